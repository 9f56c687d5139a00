#pragma once
// What the comment dialog edits of one logbook entry: the free text, up to
// three delays, the booked passengers of the four classes, the layover hotel
// and the check-in and check-out times. Confirming builds the whole comment
// anew from these; the crew link and the seat totals, which the dialog does not
// show, are kept as the entry had them.

#include <QString>
#include <array>

class TFlugbuchitem;

class TBemerkViewModel {
public:
    // Fills the fields from the entry (the entry is only read).
    void SetData(TFlugbuchitem* aFlug);
    // The complete new comment.
    QString GetData() const;

    // The description of a delay code from the common database; empty when unknown.
    static QString DelayText(const QString& aCode);

    QString Memo;  // free text, one line per line ("\n")
    std::array<QString, 3> DelayCode;
    std::array<QString, 3> DelayMin;
    QString BookF, BookC, BookE, BookM;
    QString Hotel, CheckIn, CheckOut;

private:
    // Kept from the entry: the dialog shows neither.
    QString FCrewlink;
    std::array<int, 4> FTotal{};  // seats of F, C, E, M
};
