/*
 * Backs the layover window. SetLayQry hands over the query, and OpenList copies its result into
 * FRows; the row access, FCurrent and Sort all work on that copy. AktLayFile loads the current
 * destination's details into the caption, rate and time-difference fields that the getters read.
 * The static helpers only format parts of one entry.
 */
#include "LayoverViewModel.h"

#include "APILayover.h"
#include "CommonSettings.h"
#include "CommonUtils.h"
#include "DataAccess.h"
#include "ModelAirport.h"
#include "ModelWechselkurse.h"
#include "RepositoryLayover.h"
#include "Seams.h"

#include <cmath>

using namespace tarv::db;

namespace {

// Indexed by Sort's number. OpenList uses index 0 for anything outside 0–2, so Sort(7) orders by
// code.
const char* const OrderLines[] = {"ORDER BY Layover.IATA", "ORDER BY airports.Name", "ORDER BY airports.Stadt"};

}  // namespace

TLayoverViewModel::TLayoverViewModel(QObject* parent) : TViewModelBase(parent) {}

TLayoverViewModel::~TLayoverViewModel() = default;

void TLayoverViewModel::SetLayQry(std::unique_ptr<TQuery> aQry)
{
    FLayQry = std::move(aQry);
    OpenList(0);
}

void TLayoverViewModel::OpenList(int aOrder)
{
    // Cleared before the query check, so without a query the list is empty and there is no current
    // row.
    FRows.clear();
    FCurrent = -1;
    if (!FLayQry)
        return;
    FLayQry->Close();
    FLayQry->Clear();
    FLayQry->Add(
        QStringLiteral("SELECT layover.IATA, layover.Datname, layover.Datum, layover.Groesse, layover.Laden,"));
    FLayQry->Add(QStringLiteral("       airports.Name, airports.Stadt"));
    FLayQry->Add(QStringLiteral("FROM layover"));
    FLayQry->Add(QStringLiteral("   LEFT OUTER JOIN airports"));
    FLayQry->Add(QStringLiteral("   ON  (layover.IATA = airports.AIRPkurz)"));
    // Lists only destinations that the last folder scan marked present and that have a code. The
    // outer join keeps a destination even when no airport matches its code.
    FLayQry->Add(QStringLiteral("WHERE (layover.Vorhanden =  1) and (layover.IATA<>'')"));
    FLayQry->Add(QString::fromLatin1(OrderLines[aOrder >= 0 && aOrder <= 2 ? aOrder : 0]));
    FLayQry->Open();
    for (FLayQry->First(); !FLayQry->Eof(); FLayQry->Next())
        FRows.append({FLayQry->AsString(QStringLiteral("IATA")), FLayQry->AsString(QStringLiteral("Datname")),
                      FLayQry->AsString(QStringLiteral("Name")), FLayQry->AsString(QStringLiteral("Stadt"))});
    if (!FRows.isEmpty())
        FCurrent = 0;
}

int TLayoverViewModel::RowCount() const
{
    return static_cast<int>(FRows.size());
}

QString TLayoverViewModel::Cell(int aRow, int aCol) const
{
    // Any row out of range, including -1 for "no current row", yields an empty text; Sort relies
    // on this.
    if (aRow < 0 || aRow >= FRows.size())
        return QString();
    const TRow& r = FRows[aRow];
    switch (aCol) {
        case 0:
            return r.IATA;
        case 1:
            return r.Name;
        case 2:
            return r.Stadt;
        default:
            return QString();
    }
}

int TLayoverViewModel::CurrentRow() const
{
    return FCurrent;
}

void TLayoverViewModel::SetCurrentRow(int aRow)
{
    if (aRow >= 0 && aRow < FRows.size())
        FCurrent = aRow;
}

void TLayoverViewModel::SetLayover(const QString& aIATA)
{
    const QString code = aIATA.toUpper();
    // The first row is chosen before the search. The comparison is exact, so a code stored in
    // lower case is never found.
    FCurrent = FRows.isEmpty() ? -1 : 0;
    for (int i = 0; i < FRows.size(); ++i)
        if (FRows[i].IATA == code) {
            FCurrent = i;
            break;
        }
}

void TLayoverViewModel::Sort(int aIndex)
{
    // Taken before OpenList resets FCurrent. With no current row it is empty, and the first row
    // stays current.
    const QString current = Cell(FCurrent, 0);
    OpenList(aIndex);
    if (!current.isEmpty())
        SetLayover(current);
}

QString TLayoverViewModel::AktLayFile()
{
    if (FCurrent < 0 || FCurrent >= FRows.size())
        return QString();
    const TRow& r = FRows[FCurrent];
    const QString result = LayoverDir + r.Datname;
    if (RepositoryLayover)
        RepositoryLayover->CheckNeedUpdatePending(r.IATA);
    // These fields change only here, so the getters keep the previous destination's values until
    // AktLayFile runs for the new one.
    FIATA = r.IATA + QLatin1Char(' ') + r.Name;
    const std::unique_ptr<TWUK> wuk = TWUK::GetActualWuk(r.IATA);
    fEuroWaehr = wuk->EuroWaehrText();
    fWaehrEuro = wuk->WaehrEuroText();
    fInEuro = fEuroWaehr + QLatin1Char(' ') + fWaehrEuro;
    fTimeDiff = TAirport::GetTimeDiff2HB(r.IATA, tarv::Now());
    Refresh();
    return result;
}

QString TLayoverViewModel::JSONLayFile() const
{
    if (FCurrent < 0 || FCurrent >= FRows.size())
        return QString();
    return LayoverDir + FRows[FCurrent].IATA.left(3) + QStringLiteral(".json");
}

QString TLayoverViewModel::HBTime() const
{
    return FormatDateTime(QStringLiteral("hh:nn"), tarv::Now()) + QStringLiteral(" HB");
}

QString TLayoverViewModel::LTTime() const
{
    // The difference is in hours and TDateTime counts days, hence the division by 24. At 10:30 HB
    // with a difference of +6, this shows 16:30 LT.
    return FormatDateTime(QStringLiteral("hh:nn"), tarv::Now() + fTimeDiff / 24.0) + QStringLiteral(" LT");
}

QString TLayoverViewModel::TimeDiff() const
{
    return FormatUTCOffset(fTimeDiff, TNoUnit::No);
}

QString TLayoverViewModel::RatingCountText(const TEntryClass& aEntry)
{
    if (!(aEntry.ratingCount() > 0))
        return QString();
    // A count of 12.7 gives "(12)". The negated test also turns NaN into an empty text.
    return QLatin1Char('(') + QString::number(static_cast<qlonglong>(std::trunc(aEntry.ratingCount()))) +
           QLatin1Char(')');
}

int TLayoverViewModel::RatingPicture(const TEntryClass& aEntry)
{
    if (!(aEntry.ratingCount() > 0))
        return -1;
    const double whole = std::trunc(aEntry.rating());
    // A rating of 3.8 selects picture 3. A rating of 6 or more, a negative rating or NaN gives -1.
    if (!(whole >= 0 && whole < RatingPictures()))
        return -1;
    return static_cast<int>(whole);
}

QString TLayoverViewModel::DescriptionText(const QString& aDescription)
{
    QString s = aDescription;
    s.replace(QStringLiteral("/n"), QStringLiteral("\n"));
    return s;
}

int TLayoverViewModel::TagIconIndex(const QString& aKey)
{
    static const QList<QPair<QString, int>> icons = {
        {QStringLiteral("cellphone"), 0}, {QStringLiteral("card_payment"), 1}, {QStringLiteral("adr"), 2},
        {QStringLiteral("phone"), 3},     {QStringLiteral("openingtimes"), 4}, {QStringLiteral("mail"), 6},
    };
    for (const auto& i : icons)
        if (i.first == aKey)
            return i.second;
    return -1;
}

QString TLayoverViewModel::TagHtml(const TTagsClass& aTag)
{
    // Escaped before the bold tags are added, so markup in the server's text shows as plain text.
    const QString value = aTag.value().toHtmlEscaped();
    if (aTag.key() == QLatin1String("name"))
        return QStringLiteral("<b>") + value + QStringLiteral("</b>");
    return value;
}
