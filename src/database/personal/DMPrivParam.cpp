// The smaller services of the personal database: the key-value table uparam,
// the birthdays of a day, the place of a simulator duty, the next night stop,
// compaction, and the logbook check.

#include "DMPriv.h"

#include "CommonRebuild.h"
#include "CommonUtils.h"
#include "LogCategories.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "Seams.h"
#include "UmlaufStoreSql.h"

using namespace tarv::db;

namespace {

// Month and day as stored in table geburtstag: "MMDD".
QString MonatTag(TDateTime d)
{
    // DecodeDate also yields the year, but only month and day go into the key. So 7 March of any
    // year gives "0307", and one key matches a birthday in every year.
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    return ZeroPad(m, 2) + ZeroPad(day, 2);
}

// The uparam row of cat and subcat (empty when there is none).
std::unique_ptr<TQuery> OpenParam(TDataPriv& priv, const QString& cat, const QString& subcat)
{
    // Returns the opened query so that the caller can test IsEmpty and read "value" from its
    // current row. A missing pair gives an empty result, not an error.
    auto qry = priv.GetNewQry();
    qry->Add(QStringLiteral("select * from uparam"));
    qry->Add(QStringLiteral("where (cat = :pcat)"));
    qry->Add(QStringLiteral(" and (subcat = :psubcat)"));
    qry->ParamByName(QStringLiteral("pcat"), cat);
    qry->ParamByName(QStringLiteral("psubcat"), subcat);
    qry->Open();
    return qry;
}

}  // namespace

// ---- uparam ----------------------------------------------------------------------------

namespace {

// Under this cat and subcat, uparam holds one row with the earliest day, as ISO text, from which a
// rebuild is still pending.
const QString RebuildCat = QStringLiteral("Rebuild");
const QString RebuildSubcat = QStringLiteral("Ab");

}  // namespace

void TDataPriv::MerkeRebuildAb(TDateTime aDate)
{
    // DateOf drops the time, so two calls for the same day with different times store the same
    // value. A day of 0 or earlier means no day and changes nothing.
    const TDateTime tag = DateOf(aDate);
    if (tag <= 0)
        return;
    // Only an earlier day replaces the stored one. With 10 May stored, 12 May returns here and 3
    // May overwrites it, so the mark stays the earliest day asked for since the last
    // RebuildErledigt.
    const TDateTime gemerkt = RebuildAusstehendAb();
    if (gemerkt != 0 && gemerkt <= tag)
        return;
    // UpsertRow keys on cat and subcat, so the Rebuild row is replaced rather than added a second
    // time.
    UpsertRow(Connection(), QStringLiteral("uparam"),
              {{QStringLiteral("cat"), RebuildCat}, {QStringLiteral("subcat"), RebuildSubcat}},
              {{QStringLiteral("value"), DateToIso(tag)}});
}

// Returns 0 when nothing is pending, 1 when a row exists but holds no readable date, and otherwise
// the stored day. MerkeRebuildAb and RebuildErledigt both read 0 as nothing pending.
TDateTime TDataPriv::RebuildAusstehendAb()
{
    auto qry = OpenParam(*this, RebuildCat, RebuildSubcat);
    if (qry->IsEmpty())
        return 0;
    const QString text = qry->AsString(QStringLiteral("value"));
    TDateTime tag = 0;
    // A value that is no date cannot say from when: the whole logbook.
    if (!TryIsoToDateTime(text, tag) || tag <= 0)
        return 1;
    return DateOf(tag);
}

// Clears the mark only when the finished rebuild started on or before the remembered day. A
// rebuild from 15 May leaves a mark of 10 May in place, since days 10 to 14 were not covered.
void TDataPriv::RebuildErledigt(TDateTime aStart)
{
    const TDateTime gemerkt = RebuildAusstehendAb();
    if (gemerkt == 0 || gemerkt < DateOf(aStart))
        return;
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("delete from uparam where (cat = :pcat) and (subcat = :psubcat)"));
    qry->ParamByName(QStringLiteral("pcat"), RebuildCat);
    qry->ParamByName(QStringLiteral("psubcat"), RebuildSubcat);
    qry->ExecSQL();
}

bool TDataPriv::GetParamValue(const QString& cat, const QString& subcat, QString& value)
{
    // Both a missing row and a failed read give false. A failure is also logged and shown to the
    // user as a damaged database.
    try {
        auto qry = OpenParam(*this, cat, subcat);
        if (qry->IsEmpty())
            return false;
        value = qry->AsString(QStringLiteral("value"));
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcDb).noquote() << "uparam" << cat << subcat << "not read:" << e.what();
        ShowInfo(QStringLiteral("Die Datenbank ist beschädigt!\rBitte reparieren\r") + QString::fromUtf8(e.what()),
                 QStringLiteral("Datenbank"));
        return false;
    }
}

void TDataPriv::SetParamValue(const QString& cat, const QString& subcat, const QString& value)
{
    // neu starts true, so a failure inside OpenParam itself is reported with the text for an
    // insert.
    bool neu = true;
    try {
        auto qry = OpenParam(*this, cat, subcat);
        // An existing pair is updated in place and a missing one is inserted, so this method never
        // adds a second row for the same cat and subcat.
        neu = qry->IsEmpty();
        const TFieldValues werte{
            {QStringLiteral("cat"), cat}, {QStringLiteral("subcat"), subcat}, {QStringLiteral("value"), value}};
        if (neu)
            InsertRow(Connection(), QStringLiteral("uparam"), werte);
        else
            UpdateRows(Connection(), QStringLiteral("uparam"), werte,
                       {{QStringLiteral("cat"), cat}, {QStringLiteral("subcat"), subcat}});
    } catch (const std::exception& e) {
        qCWarning(lcDb).noquote() << "uparam" << cat << subcat << "not written:" << e.what();
        ShowInfo(QStringLiteral("Parameter \"%1\" %2\rBitte reparieren\r%3")
                     .arg(cat,
                          neu ? QStringLiteral("konnten nicht eingetragen werden")
                              : QStringLiteral("konnten nicht verändert werden!"),
                          QString::fromUtf8(e.what())),
                 QStringLiteral("Datenbank"));
    }
}

// ---- birthdays -------------------------------------------------------------------------

void TDataPriv::LoadGeburtstagMonat(TDateTime aDate)
{
    // FGebWatch makes the reconnect handler be connected once per object, not once per call.
    if (!FGebWatch) {
        // A reconnect (compaction, restore) drops the month.
        connect(this, &TDataPriv::ConnectionChanged, this, [this] {
            FDGebQry.reset();
            FGebMonth = 0;
        });
        FGebWatch = true;
    }
    // Without a cached query the month is reset to unknown, so the comparison below cannot match a
    // month whose rows were dropped.
    if (!FDGebQry)
        FGebMonth = 0;
    const TDateTime m = StartOfTheMonth(DateOf(aDate));
    // Days of the month already loaded reuse the cached rows; only a date in another month reads
    // the table again.
    if (FGebMonth == m)
        return;
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("Select * from geburtstag"));
    qry->Add(QStringLiteral("Where (Tag >=:pstart) and (Tag <=:pende)"));
    qry->Add(QStringLiteral("Order by Tag, rowid"));  // within a day as entered
    // The range is text from "MM01" to the month's last day; February of a leap year gives "0201"
    // to "0229". Because the key has no year, birthdays of all years are read.
    qry->ParamByName(QStringLiteral("pstart"), MonatTag(m));
    qry->ParamByName(QStringLiteral("pende"), MonatTag(m + DaysInMonth(m) - 1));
    qry->Open();
    FDGebQry = std::move(qry);
    FGebMonth = m;
}

QString TDataPriv::GeburtstagText(TDateTime aDate, bool aHtml)
{
    // Scans the cached month for the day's key. The age is the asked year minus the stored birth
    // year, and a birth year of 1000 prints "--)" instead. Entries are joined by "<br>" or a
    // carriage return.
    if (!Connected())
        return QString();
    LoadGeburtstagMonat(aDate);
    const QString key = MonatTag(aDate);
    const int jahr = YearOf(aDate);
    QString result;
    // The cached query is shared with IsGeburtstag. Each scan begins with First, so where an
    // earlier call left the cursor does not matter.
    for (FDGebQry->First(); !FDGebQry->Eof(); FDGebQry->Next()) {
        if (FDGebQry->AsString(QStringLiteral("Tag")) != key)
            continue;
        const int geboren = FDGebQry->AsInteger(QStringLiteral("Jahr"));
        const QString alter =
            geboren == 1000 ? QStringLiteral("--)") : QString::number(jahr - geboren) + QLatin1Char(')');
        const QString name = FDGebQry->AsString(QStringLiteral("Name"));
        if (!result.isEmpty())
            result += aHtml ? QStringLiteral("<br>") : QStringLiteral("\r");
        result += aHtml ? QStringLiteral("<b>") + name + QStringLiteral("</b> (") + alter
                        : name + QStringLiteral(" (") + alter;
    }
    return result;
}

QString TDataPriv::GetGeburtstag(TDateTime aDate)
{
    return GeburtstagText(aDate, false);
}

QString TDataPriv::GetHtmlGeburtstag(TDateTime aDate)
{
    return GeburtstagText(aDate, true);
}

QList<TDataPriv::TGeburtstagRow> TDataPriv::AlleGeburtstage()
{
    QList<TGeburtstagRow> rows;
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select * from geburtstag"));
    qry->Open();
    for (qry->First(); !qry->Eof(); qry->Next())
        rows.append({qry->AsString(QStringLiteral("Tag")), qry->AsInteger(QStringLiteral("Jahr")),
                     qry->AsString(QStringLiteral("Name"))});
    return rows;
}

void TDataPriv::InsertGeburtstag(const TGeburtstagRow& aRow)
{
    auto qry = GetNewQry();
    // "insert or ignore" skips a row that would break a constraint of the table instead of
    // raising; the stored row stays as it was.
    qry->Add(QStringLiteral("insert or ignore into geburtstag (Tag, Jahr, Name)"));
    qry->Add(QStringLiteral("values (:ptag, :pjahr, :pname)"));
    qry->ParamByName(QStringLiteral("ptag"), aRow.Tag);
    qry->ParamByName(QStringLiteral("pjahr"), aRow.Jahr);
    qry->ParamByName(QStringLiteral("pname"), aRow.Name);
    qry->ExecSQL();
}

void TDataPriv::DeleteGeburtstag(const TGeburtstagRow& aRow)
{
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("Delete from Geburtstag"));
    qry->Add(QStringLiteral("where (Tag = :ptag) and (Jahr = :pjahr) and ((Name = :pname) or (Name = :pkurz))"));
    qry->ParamByName(QStringLiteral("ptag"), aRow.Tag);
    qry->ParamByName(QStringLiteral("pjahr"), aRow.Jahr);
    qry->ParamByName(QStringLiteral("pname"), aRow.Name);
    // Older versions kept the first 40 characters of a name.
    qry->ParamByName(QStringLiteral("pkurz"), aRow.Name.left(40));
    qry->ExecSQL();
}

bool TDataPriv::IsGeburtstag(TDateTime aDate)
{
    if (!Connected())
        return false;
    LoadGeburtstagMonat(aDate);
    const QString key = MonatTag(aDate);
    for (FDGebQry->First(); !FDGebQry->Eof(); FDGebQry->Next())
        if (FDGebQry->AsString(QStringLiteral("Tag")) == key)
            return true;
    return false;
}

// ---- places ----------------------------------------------------------------------------

QString TDataPriv::GetSimOrt(const QString& aFlugnr, TDateTime aDatum)
{
    // Falls back to AktHomebase when flugdat has no row of the flight on that day. With several
    // rows, the departure of the first row returned is taken.
    QString result = AktHomebase;
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select * from flugdat"));
    qry->Add(QStringLiteral("where (Flugnr = :pFlugnr) and (Tag=:pDatum)"));
    qry->ParamByName(QStringLiteral("pFlugnr"), aFlugnr);
    qry->ParamByName(QStringLiteral("pDatum"), DateValue(DateOf(aDatum)));
    qry->Open();
    if (!qry->IsEmpty())
        result = qry->AsString(QStringLiteral("Von"));
    return result;
}

QString TDataPriv::NextLayover()
{
    if (!Connected())
        return QString();
    const TDateTime heute = tarv::Today();
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select * from flugbuch"));
    qry->Add(QStringLiteral("where (startdatum > :pstart) and (startdatum < :pende) and (typ=1)"));
    qry->Add(QStringLiteral("order by startdatum"));
    // Both bounds are exclusive: duties starting after today minus 10 and before today plus 20 are
    // read, in start order.
    qry->ParamByName(QStringLiteral("pstart"), DateValue(heute - 10));
    qry->ParamByName(QStringLiteral("pende"), DateValue(heute + 20));
    qry->Open();
    QString result;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        TUmlObj uml(ReadUmlaufRow(*qry), 2);
        for (const TBaseSchicht* s : uml.SchichtList()->Items()) {
            const QString ns = s->Nightstop();
            // A shift on or before today sets the result, even to empty. A later shift fills it
            // only while it is still empty. So the first non-empty future night stop stands in
            // when the latest shift already begun has none.
            if (s->Datum()->LTStartdatum() <= heute)
                result = ns;
            else if (result.isEmpty() && !ns.isEmpty())
                result = ns;
        }
    }
    return result;
}

std::vector<std::pair<TDateTime, QString>> TDataPriv::NightStops(TDateTime aFrom, TDateTime aTo)
{
    // Unlike NextLayover, every shift is listed, including empty night stops, in row order and
    // then in each duty's shift order.
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select * from flugbuch"));
    qry->Add(QStringLiteral("where (startdatum > :pstart) and (startdatum < :pende) and (typ=1)"));
    qry->Add(QStringLiteral("order by startdatum"));
    qry->ParamByName(QStringLiteral("pstart"), DateValue(aFrom));
    qry->ParamByName(QStringLiteral("pende"), DateValue(aTo));
    qry->Open();
    std::vector<std::pair<TDateTime, QString>> result;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        TUmlObj uml(ReadUmlaufRow(*qry), 2);
        for (const TBaseSchicht* s : uml.SchichtList()->Items())
            result.emplace_back(s->Datum()->LTStartdatum(), s->Nightstop());
    }
    return result;
}

// ---- compaction and check ----------------------------------------------------------------

void TDataPriv::Shrink()
{
    // As LoadGeburtstagMonat notes, a reconnect drops cached queries such as the birthday month.
    // VACUUM then runs on the freshly opened connection.
    SetConnected(false);
    connectdatabase();
    ExecSQL(Connection(), QStringLiteral("VACUUM"));
}

void TDataPriv::CheckDatabase()
{
    // The checks run after compaction and in this order; each is passed true except PICPruefen,
    // which takes no argument here.
    Shrink();
    MusterPruefen(true);
    FktPruefen(true);
    PICPruefen();
    EintraegeKorrigieren(true);
}
