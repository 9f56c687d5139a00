/*
 * Reads a delay page of the crew portal and writes its delay text into a logbook flight.
 * ParseElement records each row as "Row" and its text and each cell as its column number and text
 * in fSL; Analyse picks the three delay entries at fixed distances from the heading cells, and
 * DelayText joins them with the separator character 6. The flight's day and number come from the
 * file name (DelayDateiFlug); SaveData and DelayEinlesen load that flight, set its delay and store
 * it, while DelaySeiteLesen only reads.
 */
#include "HTMLDelayParser.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "Flugbuchitem.h"
#include "Importer.h"
#include "InstallPoint.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "Seams.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QChar DelayTab = QLatin1Char('\t');
const QChar Trenner = QChar(6);

// A collected line without its prefix (column number or "Row").
QString OhnePrefix(const QString& aZeile)
{
    const qsizetype p = aZeile.indexOf(DelayTab);
    return p < 0 ? aZeile : aZeile.mid(p + 1);
}

// An entry without everything up to its first TAB; empty without one.
QString NachTab(const QString& aEintrag)
{
    const qsizetype p = aEintrag.indexOf(DelayTab);
    return p < 0 ? QString() : aEintrag.mid(p + 1);
}

}  // namespace

void THTMLDelayParser::ResetData()
{
    THTMLStatusParser::ResetData();
    // Cleared so a parser used for several pages does not report an earlier page as recognised.
    FErkannt = false;
    fDel1.clear();
    fDel2.clear();
    fDel3.clear();
}

void THTMLDelayParser::ParseElement(const TElementInfo& aElement)
{
    if (TMyIEParser::IsTableRow(aElement)) {
        fSL << QStringLiteral("Row") + DelayTab + aElement.InnerText;
        fScanCol = 0;
    } else if (TMyIEParser::IsTableData(aElement)) {
        fSL << QString::number(fScanCol) + DelayTab + aElement.InnerText;
        ++fScanCol;
    }
}

bool THTMLDelayParser::Analyse()
{
    fDel1.clear();
    fDel2.clear();
    fDel3.clear();
    // A page without the delay table's headings holds no delay to read.
    bool tabelle = false;
    const qsizetype n = fSL.size();
    // Reads line i trimmed with its prefix still on; false past the end. NachTab drops the prefix
    // afterwards.
    const auto zeile = [&](qsizetype i, QString& aZiel) {
        if (i >= n)
            return false;
        aZiel = fSL.at(i).trimmed();
        return true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QString text = OhnePrefix(fSL.at(i));
        const QString gross = text.toUpper();
        if (text == QLatin1String("DEPT") || gross.contains(QLatin1String("DELAY 1")) ||
            gross.contains(QLatin1String("DELAY 2")))
            tabelle = true;
        if (text == QLatin1String("DEPT")) {
            // A "DEPT" with fewer than five lines after it ends the analysis as not readable.
            if (i + 5 >= n)
                return false;
            // When the fifth line after "DEPT" is "DEL", the next three hold the delays: "DEPT" at
            // 10 gives "DEL" at 15 and delays at 16, 17 and 18.
            if (OhnePrefix(fSL.at(i + 5)) == QLatin1String("DEL") &&
                !(zeile(i + 6, fDel1) && zeile(i + 7, fDel2) && zeile(i + 8, fDel3)))
                return false;
        }
        // The loop goes on after a match, so a later heading overwrites an earlier delay.
        if (gross.contains(QLatin1String("DELAY 1")) && !zeile(i + 4, fDel1))
            return false;
        if (gross.contains(QLatin1String("DELAY 2"))) {
            if (!zeile(i + 3, fDel2))
                return false;
            // When three lines after "DELAY 2" is a row line, the line two after is taken instead.
            if (fDel2.startsWith(QLatin1String("Row")) && !zeile(i + 2, fDel2))
                return false;
        }
    }
    // An entry without a TAB, such as a bare "Row", becomes empty.
    fDel1 = NachTab(fDel1);
    fDel2 = NachTab(fDel2);
    fDel3 = NachTab(fDel3);
    return tabelle;
}

QString THTMLDelayParser::DelayText() const
{
    QString s = fDel1 + Trenner + fDel2 + Trenner + fDel3;
    // Trailing separators go, so "15", "" and "" give "15", while an empty middle part keeps its
    // place.
    while (s.endsWith(Trenner))
        s.chop(1);
    return s;
}

void THTMLDelayParser::Sammeln(const QString& aName, const QByteArray& aPage)
{
    WalkBytes(aPage, aName);
}

bool DelayDateiFlug(const QString& aFile, QString& aFlugNr, TDateTime& aTag, TDateTime aHeute)
{
    const QString name = QFileInfo(aFile).fileName();
    if (!name.startsWith(QLatin1String("Delay")))
        return false;
    try {
        // The name is "Delay" and YYMMDD; the pieces are rearranged as DD.MM.YY for ParseDate,
        // with aHeute as reference day.
        aTag =
            ParseDate(name.mid(9, 2) + QLatin1Char('.') + name.mid(7, 2) + QLatin1Char('.') + name.mid(5, 2), aHeute);
    } catch (const EConvertError&) {
        return false;  // no day of the calendar
    }
    QString rest = TextAfter(QStringLiteral("_"), name);
    // The flight number ends at the next "_" or "."; "_LH400.htm" gives "LH400".
    const qsizetype ende = rest.indexOf(QRegularExpression(QStringLiteral("[_.]")));
    aFlugNr = ende < 0 ? rest : rest.left(ende);
    return aTag > 0 && !aFlugNr.isEmpty();
}

bool THTMLDelayParser::SaveData()
{
    // Kept in FErkannt so the caller can tell a page without delay table from a flight that was
    // not stored.
    FErkannt = Analyse();
    if (!FErkannt)
        return false;
    QString flugnr;
    TDateTime tag = 0;
    if (!DelayDateiFlug(fName, flugnr, tag, tarv::Today()))
        return false;
    RequireInstalled(DataPriv != nullptr, "DataPriv");
    // A flight missing from the logbook comes back empty and the page is dropped without a
    // message.
    std::unique_ptr<TFlugbuchitem> flug = DataPriv->LoadFlug(tag, flugnr, QString());
    if (!flug)
        return false;  // a flight that is not in the logbook: nothing to say
    flug->SetDelay(DelayText());
    return DataPriv->SaveFlug(flug.get());
}

bool DelaySeiteLesen(const QByteArray& aPage, QString& aDelay)
{
    THTMLDelayParser p;
    p.Sammeln(QString(), aPage);
    // On false aDelay is left as it was.
    if (!p.Analyse())
        return false;
    aDelay = p.DelayText();
    return true;
}

void DelayEinlesen(const QString& aFile)
{
    QString flugnr;
    TDateTime tag = 0;
    // The name is checked before the file is read, so a name without flight reads nothing.
    if (!DelayDateiFlug(aFile, flugnr, tag, tarv::Today()))
        throw EImportError(QStringLiteral("Der Name der Datei \"%1\" nennt keinen Flug (\"Delay\", Datum JJMMTT, "
                                          "\"_\", Flugnummer); es wurde nichts eingelesen.")
                               .arg(QFileInfo(aFile).fileName()));
    THTMLDelayParser p;
    // Parse's result tells whether a flight was stored; the reload message below is sent only
    // then.
    const bool gespeichert = p.Parse(aFile);
    if (!p.Erkannt())
        throw NichtsErkannt(aFile, QStringLiteral("keine Delay-Seite des Crew-Portals (Tabelle mit \"DEPT\" "
                                                  "oder \"DELAY 1\")"));
    // The logbook views show the new delay with their next reload.
    if (gespeichert)
        MessageManager().SendMessage(nullptr, new TReloadMessage(GAktuell().AktDay()));
}
