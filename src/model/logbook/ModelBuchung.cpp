/*
 * Parses and writes the passenger booking text of a flight leg, and reads and rewrites the tagged
 * parts of a logbook comment. TBuchung holds one TBuchungClass per cabin class. SetRawData fills
 * them from either the "Neu" raw form or the older slash form, but RawData writes back only the
 * raw form, so a read followed by a write turns old text into new. The comment routines split the
 * text into the six tags of kAllTags and the free text. SetBemerkungBuchung joins the two halves
 * by parsing a booking and storing its raw form as the "BS(" part.
 */
#include "ModelBuchung.h"

#include "CommonSettings.h"
#include "CommonUtils.h"

#include <QStringList>

namespace {

int NumberOr0(const QString& s)
{
    int n = 0;
    // Text that TryStrToInt rejects counts as 0, so a damaged count never stops the parse.
    return TryStrToInt(s, n) ? n : 0;
}

}  // namespace

// ---- TBuchungClass ----

void TBuchungClass::SetBooked(int n)
{
    FBooked = n;
    // While no total is known, the total follows the bookings, which leaves 0 free seats; a later
    // SetTotal overrides it.
    if (FTotal == 0)
        FTotal = n;
}

void TBuchungClass::Reset()
{
    FTotal = 0;
    FBooked = 0;
}

QString TBuchungClass::ToRaw() const
{
    // Booked 2 of 10 gives "2/10//"; the closing "//" is what SetRawData splits the items on.
    return QString::number(FBooked) + QLatin1Char('/') + QString::number(FTotal) + QStringLiteral("//");
}

// ---- TBuchung ----

TBuchung::TBuchung()
    : FFirstClass(std::make_unique<TBuchungClass>()),
      FComfortClass(std::make_unique<TBuchungClass>()),
      FPrimEcoClass(std::make_unique<TBuchungClass>()),
      FEcoClass(std::make_unique<TBuchungClass>())
{
}

TBuchung::~TBuchung() = default;

void TBuchung::clear()
{
    FRawData.clear();
    FOldFrei.clear();
    FFirstClass->Reset();
    FComfortClass->Reset();
    FPrimEcoClass->Reset();
    FEcoClass->Reset();
}

void TBuchung::Assign(const TBuchung* Source)
{
    if (!Source || Source == this)
        return;
    // The source's state is taken as its regenerated raw text, so the copy goes through the same
    // parse as loaded data.
    const QString raw = Source->RawData();
    FFirstClass->Reset();
    FComfortClass->Reset();
    FPrimEcoClass->Reset();
    FEcoClass->Reset();
    SetRawData(raw);
}

QString TBuchung::RawData() const
{
    // Two first class seats booked of 10 and nothing else gives
    // "NeuF/2/10//C/0/0//E/0/0//M/0/0//".
    return QStringLiteral("Neu") + QStringLiteral("F/") + FFirstClass->ToRaw() + QStringLiteral("C/") +
           FComfortClass->ToRaw() + QStringLiteral("E/") + FPrimEcoClass->ToRaw() + QStringLiteral("M/") +
           FEcoClass->ToRaw();
}

void TBuchung::SetRawData(const QString& t)
{
    // Clearing first means no count from an earlier text survives, since the old form sets only
    // some classes.
    clear();
    FRawData = t;

    if (t.startsWith(QStringLiteral("Neu"))) {
        QString rest = t.mid(3);
        while (!rest.isEmpty()) {
            // Each item runs up to "//": "F/2/10" gives letter F, booked 2, total 10. An item with
            // an unknown letter changes no class.
            QString item = FetchTokenStr(rest, QStringLiteral("//"));
            const QString letter = FetchToken(item, QLatin1Char('/'));
            const int booked = NumberOr0(FetchToken(item, QLatin1Char('/')));
            const int total = NumberOr0(item);
            TBuchungClass* c = nullptr;
            if (letter == QLatin1String("F"))
                c = FFirstClass.get();
            else if (letter == QLatin1String("C"))
                c = FComfortClass.get();
            else if (letter == QLatin1String("E"))
                c = FPrimEcoClass.get();
            else if (letter == QLatin1String("M"))
                c = FEcoClass.get();
            if (c) {
                // SetBooked comes before SetTotal so that the given total, even 0, replaces the
                // one SetBooked may have copied.
                c->SetBooked(booked);
                c->SetTotal(total);
            }
        }
        return;
    }

    // The older form: booked counts separated by "/", then "FR" and the free seats.
    const qsizetype fr = FRawData.indexOf(QStringLiteral("FR"));
    if (fr >= 0) {
        // Only the three characters after "FR" are read and cut at "/", so the free count has at
        // most three digits; FRawData keeps just the part before "FR".
        QString frei = FRawData.mid(fr + 2, 3);
        FOldFrei = FetchToken(frei, QLatin1Char('/'));
        FRawData = FRawData.left(fr);
    }
    QString rest = FRawData;
    QStringList numbers;
    while (!rest.isEmpty() && numbers.size() < 4)
        numbers.append(FetchToken(rest, QLatin1Char('/')));
    // Fewer than four counts fill the classes from economy upward: three are first, comfort and
    // economy; two are comfort and economy; one is economy. For example, "2/12/100FR66/" books F
    // 2, C 12 and M 100.
    switch (numbers.size()) {
        case 4:
            FFirstClass->SetBooked(NumberOr0(numbers[0]));
            FComfortClass->SetBooked(NumberOr0(numbers[1]));
            FPrimEcoClass->SetBooked(NumberOr0(numbers[2]));
            FEcoClass->SetBooked(NumberOr0(numbers[3]));
            break;
        case 3:
            FFirstClass->SetBooked(NumberOr0(numbers[0]));
            FComfortClass->SetBooked(NumberOr0(numbers[1]));
            FEcoClass->SetBooked(NumberOr0(numbers[2]));
            break;
        case 2:
            FComfortClass->SetBooked(NumberOr0(numbers[0]));
            FEcoClass->SetBooked(NumberOr0(numbers[1]));
            break;
        case 1:
            FEcoClass->SetBooked(NumberOr0(numbers[0]));
            break;
        default:
            break;
    }
    // Only economy gets the free seats: its total becomes free + booked, 66 + 100 = 166 in the
    // example, while the other classes keep total = booked and 0 free.
    if (!FOldFrei.isEmpty()) {
        FEcoClass->SetTotal(NumberOr0(FOldFrei) + FEcoClass->Booked());
        FOldFrei.clear();
    }
}

int TBuchung::Frei() const
{
    // A class with more booked than total adds a negative count.
    return FFirstClass->Frei() + FComfortClass->Frei() + FPrimEcoClass->Frei() + FEcoClass->Frei();
}

QString TBuchung::Format() const
{
    QString r;
    // Classes with no bookings are left out, and the free part appears only when the sum of free
    // seats is positive.
    const auto add = [&r](QChar letter, const TBuchungClass* c) {
        if (c->Booked() > 0)
            r += letter + QLatin1Char('(') + QString::number(c->Booked()) + QLatin1Char(')');
    };
    add(QLatin1Char('F'), FFirstClass.get());
    add(QLatin1Char('C'), FComfortClass.get());
    add(QLatin1Char('E'), FPrimEcoClass.get());
    add(QLatin1Char('M'), FEcoClass.get());
    if (Frei() > 0)
        r += QStringLiteral("Frei(") + QString::number(Frei()) + QLatin1Char(')');
    return r;
}

// ---- Comment parts ----

namespace {

// The order here is the order in which SetOnlyBemerkung writes the parts back.
const QString* const kAllTags[] = {&TagDelay, &TagBuchung, &TagHotel, &TagCheckIn, &TagCheckOut, &TagCrewlink};

QString WithoutLeadingSeparators(const QString& s)
{
    qsizetype i = 0;
    // Only separators at the start are removed; those inside or at the end stay.
    while (i < s.size() && s.at(i) == BemerkungSeparator)
        ++i;
    return s.mid(i);
}

// A tag in the free text would be read back as that part and cut out of the
// text: its "(" and the ")" closing it become "[" and "]", as in a hotel text.
QString OhneTags(const QString& aFreeText)
{
    QString t = aFreeText;
    for (const QString* tag : kAllTags)
        for (qsizetype p = t.indexOf(*tag); p >= 0; p = t.indexOf(*tag, p)) {
            // Every tag ends in "(", so auf is that bracket; "Hotel(x)" becomes "Hotel[x]", which
            // no tag matches any more. The search goes on from auf, past the changed bracket.
            const qsizetype auf = p + tag->size() - 1;
            t[auf] = QLatin1Char('[');
            const qsizetype zu = t.indexOf(QLatin1Char(')'), auf);
            if (zu >= 0)
                t[zu] = QLatin1Char(']');
            p = auf;
        }
    return t;
}

}  // namespace

QString GetBemerkungPart(const QString& aBemerkung, const QString& aTag)
{
    // Extraction runs on a local copy, leaving aBemerkung untouched; an absent tag leaves value
    // empty.
    QString copy = aBemerkung;
    QString value;
    ExtractTaggedValue(copy, aTag, value);
    return value;
}

QString SetBemerkungPart(const QString& aBemerkung, const QString& aTag, const QString& aValue)
{
    return ReplaceTaggedValue(aBemerkung, aTag, aValue);
}

QString BemerkungHotel(const QString& aBemerkung)
{
    QString h = GetBemerkungPart(aBemerkung, TagHotel);
    // Each occurrence gets its own line break, so a text naming "Fax" twice breaks twice.
    h.replace(TelKennung, QStringLiteral("<br>Tel."));
    h.replace(QStringLiteral("Fax"), QStringLiteral("<br>Fax"));
    h.replace(QStringLiteral("E-M"), QStringLiteral("<br>E-M"));
    return h;
}

QString SetBemerkungHotel(const QString& aBemerkung, const QString& aHotel)
{
    QString h = aHotel;
    // Swapping the brackets keeps a ")" inside the hotel text from ending the part early.
    h.replace(QLatin1Char('('), QLatin1Char('['));
    h.replace(QLatin1Char(')'), QLatin1Char(']'));
    return SetBemerkungPart(aBemerkung, TagHotel, h);
}

QString OnlyBemerkung(const QString& aBemerkung)
{
    QString rest = aBemerkung;
    QString value;
    for (const QString* tag : kAllTags)
        ExtractTaggedValue(rest, *tag, value);
    return WithoutLeadingSeparators(rest);
}

QString SetOnlyBemerkung(const QString& aBemerkung, const QString& aFreeText)
{
    QString rest = aBemerkung;
    QString result;
    for (const QString* tag : kAllTags) {
        QString value;
        ExtractTaggedValue(rest, *tag, value);
        // Parts with an empty value are dropped, and the rest are rebuilt in kAllTags order, each
        // closed by ")" and a separator.
        if (!value.isEmpty())
            result += *tag + value + QLatin1Char(')') + BemerkungSeparator;
    }
    // Stripping matters only when no part is left and the free text itself starts with separators.
    return WithoutLeadingSeparators(result + OhneTags(aFreeText));
}

QString SetBemerkungBuchung(const QString& aBemerkung, const QString& aRaw, TBuchung* aBuchung)
{
    // aBuchung must not be null, and it keeps the parsed booking. Old text "2/12/100FR66/" is
    // stored as "NeuF/2/2//C/12/12//E/0/0//M/100/166//".
    aBuchung->SetRawData(aRaw);
    return SetBemerkungPart(aBemerkung, TagBuchung, aBuchung->RawData());
}

QString FormatDelay(const QString& aDelay, const TDelayTextLookup& aLookup)
{
    QStringList lines;
    QString rest = aDelay;
    while (!rest.isEmpty()) {
        // Each item is "code/minutes"; with no lookup, "XY/15" gives "15 min. XY".
        QString item = FetchToken(rest, BemerkungSeparator);
        const QString code = FetchToken(item, QLatin1Char('/'));
        const QString minutes = item;
        QString text;
        // A lookup that succeeds with an empty text drops the item; one that fails falls back to
        // the code.
        if (!aLookup || !aLookup(code, text))
            text = code;
        else if (text.isEmpty())
            continue;
        lines.append(minutes + QStringLiteral(" min. ") + text);
    }
    return lines.join(QLatin1Char('\n'));
}

QString BemerkungFromBytes(const QByteArray& aBytes)
{
    return DecodeUtf8Or1252(aBytes);
}
