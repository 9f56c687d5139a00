/*
 * Turns the crew portal's pages into the line texts the crew-list readers take. THTMLCrewParser
 * records each table cell with its column number in fSL, and CrewText joins each row's first cell
 * with the four lines after it. THTMLSimCrewParser_New collects a table's cells and headers and
 * writes that table's line when the next table starts or when the text is asked for. The SaveData
 * methods read and store through CrewsSpeichern; the two free functions only read.
 */
#include "HTMLCrewParser.h"

#include "CrewSpeichern.h"
#include "CrewText.h"
#include "ModelAktuell.h"

#include <QFileInfo>

namespace {

const QChar Tab = QLatin1Char('\t');

// With the prefix "Crew", "/x/Crew1234.htm" gives "1234.htm".
QString InfoAusName(const QString& aName, const QString& aPrefix)
{
    QString s = QFileInfo(aName).fileName();
    if (s.startsWith(aPrefix))
        s.remove(0, aPrefix.size());
    return s;
}

}  // namespace

void THTMLCrewParser::Sammeln(const QString& aName, const QByteArray& aPage)
{
    // info is filled from the name only when it is still empty after the walk.
    WalkBytes(aPage, aName);
    if (info.isEmpty())
        info = InfoAusName(aName, QStringLiteral("Crew"));
}

void THTMLCrewParser::ParseElement(const TElementInfo& aElement)
{
    if (TMyIEParser::IsTableRow(aElement)) {
        fScanRow = 0;
        // Cells count only after a first row has started.
        fScanTable = 1;
    } else if (TMyIEParser::IsTableData(aElement) && fScanTable == 1) {
        // A row's first cell counts only with text; its later cells always.
        if (fScanRow > 0 || !aElement.InnerText.trimmed().isEmpty())
            fSL << QString::number(fScanRow) + Tab + aElement.InnerText;
        // The counter advances also for a skipped empty first cell, so later cells keep their true
        // column numbers.
        ++fScanRow;
    }
}

QString THTMLCrewParser::CrewText() const
{
    QStringList zeilen;
    for (qsizetype i = 0; i < fSL.size(); ++i) {
        const QString& zeile = fSL.at(i);
        // Only first cells start a line: "0\tLH1", "1\tA", "2\tB" give "LH1\tA\tB", with section
        // dropping each later line's column number.
        if (!zeile.startsWith(QLatin1String("0\t")))
            continue;
        QString out = zeile.mid(2);
        for (qsizetype k = i + 1; k <= i + 4 && k < fSL.size(); ++k)
            out += Tab + fSL.at(k).section(Tab, 1);
        zeilen << out;
    }
    return zeilen.join(QLatin1Char('\n'));
}

bool THTMLCrewParser::SaveData()
{
    if (info.isEmpty())
        info = InfoAusName(fName, QStringLiteral("Crew"));
    TImportResult r;
    CrewTextLesen(CrewText(), GAktuell().AktDay(), r);
    // True only when the writer stored at least one crew.
    return CrewsSpeichern(r.Crews) > 0;
}

void THTMLSimCrewParser_New::ResetData()
{
    THTMLTableParser::ResetData();
    // Cleared so the next page's last table is written out again.
    FAbgeschlossen = false;
}

void THTMLSimCrewParser_New::Sammeln(const QString& aName, const QByteArray& aPage)
{
    WalkBytes(aPage, aName);
    if (info.isEmpty())
        info = InfoAusName(aName, QStringLiteral("SimCrew"));
}

void THTMLSimCrewParser_New::ParseElement(const TElementInfo& aElement)
{
    // Cells are collected per table, not per row.
    if (TMyIEParser::IsTable(aElement)) {
        // A new table first writes out the previous table's line, then clears its cells.
        NewRow();
        fTable.clear();
        FData.clear();
        FColHeader.clear();
    } else if (TMyIEParser::IsTableColumnHeader(aElement)) {
        FColHeader << aElement.InnerText;
    } else if (TMyIEParser::IsTableData(aElement)) {
        FData << aElement.InnerText;
    }
}

void THTMLSimCrewParser_New::NewRow()
{
    // Missing cells give empty strings, since value returns an empty string outside the list.
    if (FData.isEmpty() || FColHeader.size() < 2)
        return;
    fSL << FData.value(0) + Tab + FData.value(1) + Tab + FData.value(2) + Tab + FColHeader.value(0) + Tab +
               FData.value(3);
}

QString THTMLSimCrewParser_New::SimCrewText()
{
    // The guard keeps a second call from adding the last table's line twice.
    if (!FAbgeschlossen) {
        NewRow();
        FData.clear();
        FColHeader.clear();
        FAbgeschlossen = true;
    }
    return (QStringList{QStringLiteral("SIMCR") + Tab + info} + fSL).join(QLatin1Char('\n'));
}

bool THTMLSimCrewParser_New::SaveData()
{
    if (info.isEmpty())
        info = InfoAusName(fName, QStringLiteral("SimCrew"));
    TImportResult r;
    SimCrewLesen(SimCrewText(), GAktuell().AktDay(), r);
    return CrewsSpeichern(r.Crews) > 0;
}

void CrewSeiteLesen(const QByteArray& aPage, TDateTime aHeute, TImportResult& aResult)
{
    THTMLCrewParser p;
    p.Sammeln(QString(), aPage);
    CrewTextLesen(p.CrewText(), aHeute, aResult);
}

void SimCrewSeiteLesen(const QByteArray& aPage, const QString& aInfo, TDateTime aHeute, TImportResult& aResult)
{
    THTMLSimCrewParser_New p;
    // Set before the walk, so Sammeln keeps the caller's info instead of an empty name.
    p.info = aInfo;
    p.Sammeln(QString(), aPage);
    SimCrewLesen(p.SimCrewText(), aHeute, aResult);
}
