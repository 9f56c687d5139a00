/*
 * Converts between a logbook entry's remark text and the fields of the remark window. SetData
 * spreads delays, bookings, hotel, check-in and check-out, crewlink and free text into fields.
 * GetData builds a fresh entry from those fields and returns its remark. Seat totals and crewlink
 * come only from SetData, so SetData must run first.
 */
#include "ViewModelBemerkung.h"

#include "CommonUtils.h"
#include "Flugbuchitem.h"
#include "ModelBuchung.h"

#include <QStringList>

namespace {

const QChar Sep = BemerkungSeparator;

// A ")" would end the tagged part early and leave its rest in the free text:
// brackets are stored as "[" and "]", as in the hotel text.
QString OhneKlammern(QString s)
{
    s.replace(QLatin1Char('('), QLatin1Char('['));
    s.replace(QLatin1Char(')'), QLatin1Char(']'));
    return s;
}

// Empty or non-numeric text counts as 0, so a bad booking entry becomes zero passengers.
int Zahl(const QString& s)
{
    int n = 0;
    return TryStrToInt(s.trimmed(), n) ? n : 0;
}

}  // namespace

QString TBemerkViewModel::DelayText(const QString& aCode)
{
    IFlugbuchCommonLookup* lookup = FlugbuchCommonLookup();
    // An empty code, or no available lookup, gives an empty text without asking the lookup.
    if (aCode.trimmed().isEmpty() || !lookup || !lookup->Available())
        return QString();
    return lookup->Finddelay(aCode);
}

void TBemerkViewModel::SetData(TFlugbuchitem* aFlug)
{
    for (int i = 0; i < 3; ++i) {
        DelayCode[static_cast<size_t>(i)].clear();
        DelayMin[static_cast<size_t>(i)].clear();
    }
    int row = 0;
    // Each item is code, slash, minutes; for example "93/15" gives code 93 and 15 minutes. An item
    // without a slash is all code. Only the first three items are kept.
    for (const QString& item : aFlug->Delay().split(Sep, Qt::SkipEmptyParts)) {
        if (row >= 3)
            break;
        const qsizetype slash = item.indexOf(QLatin1Char('/'));
        DelayCode[static_cast<size_t>(row)] = slash < 0 ? item : item.left(slash);
        DelayMin[static_cast<size_t>(row)] = slash < 0 ? QString() : item.mid(slash + 1);
        ++row;
    }
    TBuchung* b = aFlug->Buchung();
    BookF = QString::number(b->FirstClass()->Booked());
    BookC = QString::number(b->ComfortClass()->Booked());
    BookE = QString::number(b->PrimEcoClass()->Booked());
    BookM = QString::number(b->EcoClass()->Booked());
    FTotal = {b->FirstClass()->Total(), b->ComfortClass()->Total(), b->PrimEcoClass()->Total(), b->EcoClass()->Total()};
    // The stored hotel text, not its display form: confirming must give back
    // what was there.
    Hotel = GetBemerkungPart(aFlug->Bemerkung, TagHotel);
    CheckIn = aFlug->CheckIn();
    CheckOut = aFlug->CheckOut();
    FCrewlink = aFlug->Crewlink();
    Memo = aFlug->OnlyBemerkung();
    // Separators become line breaks for the editor; GetData turns them back.
    Memo.replace(Sep, QLatin1Char('\n'));
}

QString TBemerkViewModel::GetData() const
{
    QString memo = Memo;
    // Windows line ends are replaced first, so no carriage return is left in front of a separator.
    memo.replace(QStringLiteral("\r\n"), QString(Sep));
    memo.replace(QLatin1Char('\n'), Sep);
    TFlugbuchitem T;
    T.SetOnlyBemerkung(memo);
    T.SetHotel(Hotel);
    T.SetCheckIn(OhneKlammern(CheckIn));
    T.SetCheckOut(OhneKlammern(CheckOut));
    QString delay;
    // A row with an empty code is dropped even when it has minutes. Each kept row ends with Sep,
    // and the last Sep is chopped below.
    for (size_t i = 0; i < 3; ++i) {
        if (DelayCode[i].isEmpty())
            continue;
        delay += OhneKlammern(DelayCode[i]) + QLatin1Char('/') + OhneKlammern(DelayMin[i]) + Sep;
    }
    if (!delay.isEmpty())
        delay.chop(1);
    T.SetDelay(delay);
    TBuchung b;
    const std::array<TBuchungClass*, 4> klassen = {b.FirstClass(), b.ComfortClass(), b.PrimEcoClass(), b.EcoClass()};
    // Zahl turns unreadable counts into 0 before they are stored.
    const std::array<int, 4> booked = {Zahl(BookF), Zahl(BookC), Zahl(BookE), Zahl(BookM)};
    for (size_t i = 0; i < 4; ++i) {
        klassen[i]->SetBooked(booked[i]);
        // The seats the entry knew stay, as long as they hold the booked passengers.
        if (FTotal[i] > booked[i])
            klassen[i]->SetTotal(FTotal[i]);
    }
    // Only the booking's raw data goes into the entry; the TBuchung object is local.
    T.SetBuchung(b.RawData());
    T.SetCrewlink(FCrewlink);
    // The remark comes from a fresh entry that holds only the fields set above.
    return T.Bemerkung;
}
