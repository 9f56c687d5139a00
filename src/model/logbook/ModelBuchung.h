#pragma once
// Passenger bookings of a flight, and the tagged parts of a logbook entry's
// comment text in which the extra data of the entry travels.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// Seats and booked passengers of one cabin class.
class TBuchungClass {
public:
    int Total() const { return FTotal; }
    void SetTotal(int n) { FTotal = n; }
    int Booked() const { return FBooked; }
    // Also sets the total while it is 0.
    void SetBooked(int n);
    int Frei() const { return FTotal - FBooked; }
    // Sets the total to the free seats + booked.
    void SetFrei(int n) { FTotal = n + FBooked; }
    void Reset();
    // Booked, "/", total, "//".
    QString ToRaw() const;

private:
    int FTotal = 0;
    int FBooked = 0;
};

class TBuchung {
public:
    TBuchung();
    virtual ~TBuchung();
    TBuchung(const TBuchung&) = delete;
    TBuchung& operator=(const TBuchung&) = delete;

    TBuchungClass* FirstClass() const { return FFirstClass.get(); }
    TBuchungClass* ComfortClass() const { return FComfortClass.get(); }
    TBuchungClass* PrimEcoClass() const { return FPrimEcoClass.get(); }
    TBuchungClass* EcoClass() const { return FEcoClass.get(); }

    // "Neu", then for F, C, E and M the letter, "/" and the class's raw form.
    QString RawData() const;
    // Reads the raw form or the older form of the booking text.
    void SetRawData(const QString& t);
    // The raw text last given to SetRawData.
    const QString& GivenRawData() const { return FRawData; }
    // Free seats of all four classes.
    int Frei() const;

    void clear();
    virtual void Assign(const TBuchung* Source);
    // "F(2)C(12)M(100)Frei(66)": the booked classes, then the free seats.
    QString Format() const;

private:
    std::unique_ptr<TBuchungClass> FFirstClass;
    std::unique_ptr<TBuchungClass> FComfortClass;
    std::unique_ptr<TBuchungClass> FPrimEcoClass;
    std::unique_ptr<TBuchungClass> FEcoClass;
    QString FRawData;
    QString FOldFrei;
};

// ---- Tagged parts of the comment text (Bemerkung) ----
//
// The comment is a row of tagged parts, each the tag with its "(", the value and
// ")", each followed as a rule by the separator (code 6), then the free text.
// A logbook entry reads and writes its parts only through these routines.

inline const QChar BemerkungSeparator = QChar(6);
inline const QString TagDelay = QStringLiteral("Delay(");
inline const QString TagBuchung = QStringLiteral("BS(");
inline const QString TagHotel = QStringLiteral("Hotel(");
inline const QString TagCheckIn = QStringLiteral("CheckIn(");
inline const QString TagCheckOut = QStringLiteral("CheckOut(");
inline const QString TagCrewlink = QStringLiteral("Crewlink(");

// The value of one part (empty when the tag is absent).
QString GetBemerkungPart(const QString& aBemerkung, const QString& aTag);
// The comment with the part of the tag replaced (removed for an empty value).
QString SetBemerkungPart(const QString& aBemerkung, const QString& aTag, const QString& aValue);
// The hotel part for display as HTML: telephone, fax and mail on lines of their own.
QString BemerkungHotel(const QString& aBemerkung);
// The hotel part written: "(" and ")" of the text become "[" and "]".
QString SetBemerkungHotel(const QString& aBemerkung, const QString& aHotel);
// The free text: the comment without its six parts and without leading separators.
QString OnlyBemerkung(const QString& aBemerkung);
// The comment rebuilt from its parts and a new free text. A tag in the free
// text gets "[" and "]" for its brackets, so that it stays free text.
QString SetOnlyBemerkung(const QString& aBemerkung, const QString& aFreeText);
// The booking part normalised: parsed and written back in the raw form.
QString SetBemerkungBuchung(const QString& aBemerkung, const QString& aRaw, TBuchung* aBuchung);

// The text of a delay code; has(code) false when the common database is not available.
using TDelayTextLookup = std::function<bool(const QString& aCode, QString& aText)>;
// The delay items as lines "minutes min. text"; without a database the code itself
// stands for the text, a code the database does not know gives no line.
QString FormatDelay(const QString& aDelay, const TDelayTextLookup& aLookup);

// Comment text read from a database or file: UTF-8, or Windows-1252 from older
// installations.
QString BemerkungFromBytes(const QByteArray& aBytes);
