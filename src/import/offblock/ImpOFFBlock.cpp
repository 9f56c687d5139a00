/*
 * Reads an OFF-block text export into raw TImpFlug and TImpCrew records. Lese decodes the bytes,
 * gathers lines until one holds the pilcrow and hands each completed record to Datensatz, which
 * cuts it at TAB and appends one flight and one crew to the result. Import only counts what was
 * read and reports it; nothing reaches the logbook.
 */
#include "ImpOFFBlock.h"

#include "CommonUtils.h"
#include "ImportText.h"

#include <QFileInfo>

namespace {

// The pilcrow that marks the last line of a record.
const QChar Pilcrow(0x00B6);

// One record, its lines already joined with TAB; with fewer than 11 fields it adds nothing,
// neither flight nor crew.
void Datensatz(const QString& aSatz, TImportResult& aResult)
{
    const QStringList felder = aSatz.split(QLatin1Char('\t'));
    const qsizetype n = felder.size();
    if (n < 11)
        return;
    auto f = std::make_unique<TImpFlug>();
    f->SDate = felder[0];
    f->SDuty = felder[1];
    f->SetFlugNr(felder[2]);
    f->sdep = felder[3];
    f->sarr = felder[4];
    f->sab = felder[5];
    f->san = felder[6];
    f->sStops = felder[7];
    f->sAC = felder[8];
    f->sMuster = felder[9];
    // Every field from index 10 up to the crew field goes into SInfo, joined with no separator;
    // with 14 fields, fields 10 and 11 are appended and field 12 is the crew.
    for (qsizetype i = 10; i < n - 2; ++i)
        f->SInfo += felder[i];

    // The crew carries the flight's number, date and airports so it can be matched to its flight
    // later.
    auto crew = std::make_unique<TImpCrew>();
    crew->SetFlugNr(f->FlugNr());
    crew->sDate = f->SDate;
    crew->sdep = f->sdep;
    crew->sarr = f->sarr;
    crew->snames = felder[n - 2];
    // Members are split at "|", their parts at ";"; a member with fewer than four parts is
    // skipped, and parts after the fourth are ignored.
    for (const QString& mitglied : crew->snames.split(QLatin1Char('|'))) {
        const QStringList teile = mitglied.split(QLatin1Char(';'));
        if (teile.size() < 4)
            continue;
        auto name = std::make_unique<TImpCrewName>();
        name->Fkt = teile[0];
        name->id = teile[1];
        name->VorName = teile[2];
        name->Name = teile[3];
        crew->CrewName.push_back(std::move(name));
    }
    aResult.Flights.push_back(std::move(f));
    aResult.Crews.Add(std::move(crew));
}

}  // namespace

bool TImpOFFBlock::Erkennt(const QString& aFile) const
{
    const QFileInfo info(aFile);
    return info.fileName().startsWith(QLatin1String("OFF"), Qt::CaseInsensitive) &&
           info.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

void TImpOFFBlock::Einlesen(const QString& aFile, TImportResult& aResult)
{
    Lese(LeseImportDatei(aFile), aResult);
}

void TImpOFFBlock::Lese(const QByteArray& aBytes, TImportResult& aResult)
{
    QStringList satz;
    // Every line is trimmed before joining, so indentation and trailing blanks never reach a
    // field.
    for (const QString& zeile : ImportZeilen(ImportText(aBytes))) {
        satz << zeile.trimmed();
        // The line holding the pilcrow belongs to the record it ends; lines after the last pilcrow
        // stay in satz and are dropped.
        if (zeile.contains(Pilcrow)) {
            Datensatz(satz.join(QLatin1Char('\t')), aResult);
            satz.clear();
        }
    }
}

void TImpOFFBlock::Import(const QString& aFile)
{
    TImportResult gelesen;
    // A fresh reader fills a local result; nothing is kept after the message.
    TImpOFFBlock().Einlesen(aFile, gelesen);
    const auto n = static_cast<int>(gelesen.Flights.size());
    // A file that yields no record is refused, since an empty result gives the user nothing to
    // confirm.
    if (n == 0)
        throw NichtsErkannt(aFile, QStringLiteral("keine Flüge eines OFF-Block-Exports (Datensätze bis \"¶\")"));
    ShowInfo(
        QStringLiteral("%1: %2 gelesen.\nIns Flugbuch wurde nichts übernommen.")
            .arg(QFileInfo(aFile).fileName(), n == 1 ? QStringLiteral("1 Flug") : QStringLiteral("%1 Flüge").arg(n)),
        QStringLiteral("OFFBlock"));
}
