#pragma once
// The layover window's logic: the list of destinations whose document is in
// the Layover folder (code, airport name, city; sortable), the current one,
// and for it the document's path, exchange rate, home-base and local time.
// Also the texts of one entry and one tag as the window shows them.

#include "ViewModelBase.h"

#include <QList>
#include <QString>
#include <memory>

class TEntryClass;
class TTagsClass;

namespace tarv::db {
class TQuery;
}

class TLayoverViewModel : public TViewModelBase {
    Q_OBJECT
public:
    explicit TLayoverViewModel(QObject* parent = nullptr);
    ~TLayoverViewModel() override;

    // Takes the list query (on the common database), gives it the list's text
    // and opens it.
    void SetLayQry(std::unique_ptr<tarv::db::TQuery> aQry);
    tarv::db::TQuery* LayQry() const { return FLayQry.get(); }

    // The list: one row per present destination.
    int RowCount() const;
    // Column 0 code, 1 airport name, 2 city.
    QString Cell(int aRow, int aCol) const;
    int CurrentRow() const;
    void SetCurrentRow(int aRow);

    // Makes the destination of the code (upper-cased) current; the first row
    // when the list does not have it.
    void SetLayover(const QString& aIATA);
    // Orders the list by code (0), airport name (1) or city (2); any other
    // index orders by code. The current row stays the same destination.
    void Sort(int aIndex);

    // The current destination's document path, empty without one. Has the
    // store analyse a pending document of the code first, then sets the
    // caption, the exchange rate and the time difference and refreshes.
    QString AktLayFile();
    // The JSON document of the current destination; empty without one.
    QString JSONLayFile() const;

    const QString& IATA() const { return FIATA; }
    const QString& InEuro() const { return fInEuro; }
    const QString& EuroWaehr() const { return fEuroWaehr; }
    const QString& WaehrEuro() const { return fWaehrEuro; }
    bool VisibleLabel() const { return !fInEuro.isEmpty(); }
    // Now at home base ("hh:mm HB") and at the destination ("hh:mm LT").
    QString HBTime() const;
    QString LTTime() const;
    // The difference as "+6 Std.".
    QString TimeDiff() const;
    double TimeDiffHours() const { return fTimeDiff; }

    // ---- one entry of the document ----
    // "(n)" with the whole number of ratings; empty without ratings.
    static QString RatingCountText(const TEntryClass& aEntry);
    // Number of rating pictures; picture i shows i of RatingPictures()-1 stars.
    static int RatingPictures() { return 6; }
    // The picture of the whole part of the rating; -1 without ratings or when
    // the rating lies outside the pictures.
    static int RatingPicture(const TEntryClass& aEntry);
    // "/n" in a description becomes a line break.
    static QString DescriptionText(const QString& aDescription);
    // The icon of a tag's key: cellphone 0, card_payment 1, adr 2, phone 3,
    // openingtimes 4, mail 6; -1 for any other key.
    static int TagIconIndex(const QString& aKey);
    // A tag's value as rich text: the server's text escaped, in bold for "name".
    static QString TagHtml(const TTagsClass& aTag);

private:
    void OpenList(int aOrder);

    struct TRow {
        QString IATA, Datname, Name, Stadt;
    };
    std::unique_ptr<tarv::db::TQuery> FLayQry;
    QList<TRow> FRows;
    int FCurrent = -1;
    QString FIATA;
    QString fInEuro;
    QString fEuroWaehr;
    QString fWaehrEuro;
    double fTimeDiff = 0;
};
