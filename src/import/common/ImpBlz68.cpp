/*
 * Reads the BLZ68 block-time list from a PDF converted to positioned text and stores it.
 * TBlz68Leser takes each page's text elements in document order and puts each into a field of the
 * current row by its left coordinate. A valid-until date closes a row, and a new page or the end
 * of the document closes a row left open. BLZ68Einlesen chains conversion, the listing file,
 * BLZ68Pruefen and BLZ68Store.
 */
#include "ImpBlz68.h"

#include "CommonIniFile.h"
#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "Datumsbereich.h"
#include "Importer.h"
#include "InstallPoint.h"
#include "ModelBaseTime.h"
#include "Ortscode.h"
#include "PdfEinlesen.h"
#include "RepositoryBLZ68.h"
#include "UebersprungenText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtDebug>
#include <optional>

namespace {

// Written the same whatever the program's format settings say.
QString Blz68Datum(TDateTime aTag)
{
    return ToQDate(aTag).toString(QStringLiteral("dd.MM.yyyy"));
}

QString Blz68Uhrzeit(TDateTime aZeit)
{
    // The time is rounded to the whole second first, so a value just below a full second is not
    // shown one second short.
    return ToQTime(RoundToSecond(aZeit)).toString(QStringLiteral("hh:mm:ss"));
}

// "h:mm", "hh:mm" or "hh:mm:ss"; 0 for anything else.
TDateTime LeseZeit(const QString& aText)
{
    // Seconds are optional, and an empty third group reads as 0; TryEncodeTime refuses values such
    // as "25:00" or "1:75", giving 0.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = re.match(aText);
    TDateTime t = 0;
    if (!m.hasMatch() || !TryEncodeTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), 0, t))
        return 0;
    return t;
}

TDateTime LeseDatum(const QString& aText)
{
    TDateTime d = 0;
    return TryStrToDate(aText, d) ? d : 0;
}

class TBlz68Leser {
public:
    std::vector<TImpBlz68> Rows;

    void Page(const QDomElement& aPage)
    {
        // Closing the row first keeps the last row of the previous page, when it has a departure,
        // and stops it from merging with this page's texts.
        Finish();
        for (QDomElement t = aPage.firstChildElement(QStringLiteral("text")); !t.isNull();
             t = t.nextSiblingElement(QStringLiteral("text")))
            Text(t);
    }
    void Finish()
    {
        if (FRow && !FRow->von.isEmpty())
            Rows.push_back(*FRow);
        FRow.reset();
    }

private:
    void Text(const QDomElement& aText)
    {
        const QString t = aText.text().trimmed();
        const int top = aText.attribute(QStringLiteral("top")).toInt();
        const int left = aText.attribute(QStringLiteral("left")).toInt();
        // Texts in the page head (top 110 or less) and foot (1180 or more) belong to no row.
        if (top <= 110 || top >= 1180)
            return;
        if (!FRow)
            FRow.emplace();
        // Any other fleet text leaves Typ at 0, the A320 family.
        if (left < 150) {
            if (t == QLatin1String("B737"))
                FRow->Typ = 1;
            else if (t == QLatin1String("E190"))
                FRow->Typ = 3;
            else if (t == QLatin1String("A320"))
                FRow->Typ = 0;
        } else if (left < 220) {
            FRow->von = t;
        } else if (left < 330) {
            FRow->nach = t;
        } else if (left < 450) {
            FRow->blz68 = LeseZeit(t);
        } else if (left <= 520) {
            // not read
        } else if (left < 620) {
            FRow->from = LeseDatum(t);
        } else if (left < 730) {
            // The till column ends the row; the next text starts a new one.
            FRow->till = LeseDatum(t);
            Finish();
        }
    }

    std::optional<TImpBlz68> FRow;
};

}  // namespace

std::vector<TImpBlz68> BLZ68ReadDoc(const QDomDocument& aDoc)
{
    TBlz68Leser leser;
    const QDomElement root = aDoc.documentElement();
    for (QDomElement p = root.firstChildElement(QStringLiteral("page")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("page")))
        leser.Page(p);
    // Keeps a last row that never reached a till date.
    leser.Finish();
    return std::move(leser.Rows);
}

std::vector<TImpBlz68> BLZ68ReadXml(const QByteArray& aXml)
{
    return BLZ68ReadDoc(tarv::pdf::LoadXMLDocument(aXml));
}

std::vector<TImpBlz68> BLZ68Pruefen(const std::vector<TImpBlz68>& aRows, QStringList& aUebersprungen)
{
    std::vector<TImpBlz68> gut;
    for (const TImpBlz68& r : aRows) {
        // One cause per row, tested in order: places, then readable days, then the range of years.
        if (!IstOrtCode(r.von) || !IstOrtCode(r.nach))
            aUebersprungen << QStringLiteral("ohne lesbaren Ort");
        else if (r.from <= 0 || r.till <= 0)
            aUebersprungen << QStringLiteral("ohne lesbares Datum");
        else if (!IstImportTag(r.from) || !IstImportTag(r.till))
            aUebersprungen << QStringLiteral("mit Datum außerhalb %1").arg(ImportJahreText());
        else
            gut.push_back(r);
    }
    return gut;
}

int BLZ68Saisontyp(const TImpBlz68& aRow)
{
    // Examples: a B737 row (Typ 1) starting in July gives 1 + 7 = 8; an E190 row (Typ 3) starting
    // in January gives 3 + 1 = 4.
    return aRow.Typ + (IsSommerzeit(aRow.from + 1) ? 7 : 1);
}

QString BLZ68Liste(const std::vector<TImpBlz68>& aRows)
{
    QString text;
    for (const TImpBlz68& r : aRows)
        text += r.von + QLatin1Char(' ') + r.nach + QLatin1Char(' ') + QString::number(r.Typ) + QLatin1Char(' ') +
                Blz68Uhrzeit(r.blz68) + QLatin1Char(' ') + Blz68Datum(r.from) + QLatin1Char(' ') + Blz68Datum(r.till) +
                QLatin1Char('\n');
    return text;
}

void BLZ68Einlesen(const QString& aPdf)
{
    const std::vector<TImpBlz68> rows = BLZ68ReadDoc(tarv::pdf::PdfEinlesen(aPdf));
    // An empty read ends here, before any listing is written.
    if (rows.empty())
        throw NichtsErkannt(aPdf, QStringLiteral("keine Zeilen einer BLZ68-Liste"));

    const QFileInfo pdf(aPdf);
    // The listing goes beside the PDF with the same base name and ".txt", e.g. "blzS.pdf" gives
    // "blzS.txt"; it lists every row read, including rows later left out.
    const QString liste = pdf.dir().filePath(pdf.completeBaseName() + QStringLiteral(".txt"));
    try {
        WriteTextFileAtomic(liste, BLZ68Liste(rows));
    } catch (const EInOutError& e) {
        // The listing is a courtesy to the user; the table is what counts.
        qWarning().noquote() << "BLZ68-Liste nicht geschrieben:" << e.Message();
    }

    QStringList uebersprungen;
    const std::vector<TImpBlz68> gut = BLZ68Pruefen(rows, uebersprungen);
    // When every row is left out, the causes are raised and nothing is stored.
    if (gut.empty())
        throw EImportError(UebersprungenText(aPdf, uebersprungen) + QStringLiteral("\nEs wurde nichts eingelesen."));
    BLZ68Store(gut);
    // The info on skipped rows is shown only after the store has succeeded.
    if (!uebersprungen.isEmpty())
        ShowInfo(UebersprungenText(aPdf, uebersprungen), QStringLiteral("BLZ68"));
}

void BLZ68Store(const std::vector<TImpBlz68>& rows)
{
    RequireInstalled(Datacom != nullptr, "Datacom");
    std::vector<TBlz68Item> items;
    items.reserve(rows.size());
    for (const TImpBlz68& r : rows) {
        TBlz68Item item;
        item.Von = r.von;
        item.Nach = r.nach;
        item.Typ = BLZ68Saisontyp(r);
        item.BLZ68 = r.blz68;
        item.dvon = r.from;
        item.dbis = r.till;
        items.push_back(std::move(item));
    }
    StoreBlz68(Datacom->Connection(), items);
}
