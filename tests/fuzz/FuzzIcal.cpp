// The iCalendar text model and the airline's iCalendar roster on a file's bytes:
// the first byte picks the reader, the rest is the file.

#include "CommonUtils.h"
#include "FuzzDienste.h"
#include "FuzzSupport.h"
#include "ICALEinlesen.h"
#include "IcalKalenderLesen.h"
#include "Importer.h"
#include "ModelBaseTime.h"
#include "Ortscode.h"
#include "VCalendar.h"
#include "VObjStorage.h"

#include <algorithm>
#include <functional>
#include <typeinfo>

namespace {

using tarv::fuzz::Expect;
using tarv::fuzz::ExpectEqual;

// The lines made one at a time are those of the whole text decoded and unfolded.
void Zeilen(const QByteArray& aBytes)
{
    TVFileLines lines(aBytes);
    QStringList made;
    QString l;
    while (lines.Next(l))
        made << l;
    ExpectEqual(made.join(QLatin1Char('\n')),
                TVObjStorage::Unfold(TVObjStorage::DecodeFile(aBytes)).join(QLatin1Char('\n')),
                "the lines read one at a time differ from the unfolded text");
}

// The text model: read, written back and read again gives the same text.
void Textmodell(const QByteArray& aBytes)
{
    Zeilen(aBytes);
    TVObjStorage storage;
    storage.LoadFromBytes(aBytes);
    const QStringList einmal = storage.Raw();
    TVObjStorage wieder;
    wieder.SetRaw(einmal);
    ExpectEqual(wieder.Raw().join(QLatin1Char('\n')), einmal.join(QLatin1Char('\n')),
                "the text model does not read back what it wrote");
}

// What a read kept, or the exception it raised.
QString Ausgang(const std::function<std::pair<std::vector<std::unique_ptr<TIcalFlug>>, int>()>& aLesen)
{
    try {
        const auto [items, ohne] = aLesen();
        QString s = TICALEinlesen::Listing(items) + QString::number(ohne);
        for (const auto& f : items)
            s += QLatin1Char('\n') + f->SInfo + QLatin1Char('|') + f->sreq + QLatin1Char('|') + f->sdep +
                 QLatin1Char('|') + f->Bemerkung;
        return s;
    } catch (const Exception& e) {
        // The import names the file and the place of a failure; the read
        // through the calendar gives the cause alone.
        QString m = e.Message();
        const QString datei = QStringLiteral("Die Datei \"roster.ics\", ");
        const QString schluss = QStringLiteral("; es wurde nichts eingelesen.");
        if (m.startsWith(datei) && m.endsWith(schluss) && m.indexOf(QStringLiteral(": ")) > 0) {
            m = m.mid(m.indexOf(QStringLiteral(": ")) + 2);
            m.chop(schluss.size());
        }
        return QString::fromLatin1(typeid(e).name()) + QStringLiteral(": ") + m;
    }
}

// The roster read through the whole calendar, written out and read back.
std::pair<std::vector<std::unique_ptr<TIcalFlug>>, int> DurchDenKalender(const QByteArray& aBytes)
{
    std::vector<std::unique_ptr<TIcalFlug>> kept;
    TVObjStorage storage;
    storage.SetRaw(TVObjStorage::Unfold(TVObjStorage::DecodeFile(aBytes)));
    if (!storage.FehlendesEnde().isEmpty())
        throw EImportError(
            QStringLiteral("Die Datei \"%1\" endet vorzeitig (\"%2\" fehlt); es wurde nichts eingelesen.")
                .arg(QStringLiteral("roster.ics"), storage.FehlendesEnde()));
    int kalender = 0;
    for (int i = 0; i < storage.Count(); ++i)
        if (dynamic_cast<TVCalendar*>(storage.Item(i)))
            ++kalender;
    if (kalender == 0)
        throw NichtsErkannt(QStringLiteral("roster.ics"),
                            QStringLiteral("keinen iCalendar-Dienstplan (BEGIN:VCALENDAR)"));
    if (storage.Count() != 1)
        throw EImportError(QStringLiteral("Die Datei \"%1\" enthält %2 Elemente statt eines Kalenders; es wurde "
                                          "nichts eingelesen.")
                               .arg(QStringLiteral("roster.ics"))
                               .arg(storage.Count()));
    if (static_cast<const TVCalendar*>(storage.Item(0))->IstEigenerExport())
        throw EImportError(
            QStringLiteral("%1 ist ein Kalender-Export dieses Programms, kein Dienstplan, und wird nicht eingelesen.")
                .arg(QStringLiteral("roster.ics")));
    TVCalendar cal;
    cal.SetRaw(storage.Item(0)->Raw());
    int ohne = 0;
    kept = tarv::test::IcalKalenderLesen(cal, ohne);
    return {std::move(kept), ohne};
}

void Dienstplan(const QByteArray& aBytes)
{
    // The read event by event gives what the read through the whole calendar gave.
    ExpectEqual(Ausgang([&] {
                    TICALEinlesen r;
                    auto items = r.LesenDaten(aBytes, QStringLiteral("roster.ics"));
                    return std::make_pair(std::move(items), r.OhneBeginn());
                }),
                Ausgang([&] { return DurchDenKalender(aBytes); }),
                "the roster read event by event differs from the read through the calendar");

    TICALEinlesen r;
    const auto items = r.LesenDaten(aBytes, QStringLiteral("roster.ics"));
    Expect(r.OhneBeginn() >= 0, "a negative count of skipped events");
    for (size_t i = 1; i < items.size(); ++i)
        Expect(items[i - 1]->Plan()->UTCStart() <= items[i]->Plan()->UTCStart(),
               "duties out of the order of their start");
    for (const auto& f : items) {
        Expect(ImpFlugMangel(*f).isEmpty(), "a duty that cannot be stored as read");
        Expect((f->Von().isEmpty() || IstOrtCode(f->Von())) && (f->Nach().isEmpty() || IstOrtCode(f->Nach())),
               "a stored place outside the place rule");
        if (f->crew)
            for (const TIcalCrewName& m : f->crew->CrewName)
                Expect(!HatSteuerzeichen(m.Fkt() + m.id() + m.Name() + m.VorName()),
                       "a crew member with control characters");
    }
    // The import declares no period: its kept events are stored as they are.
    tarv::fuzz::ExpectGespeichert(items, TImportZeitraum{});
    (void)TICALEinlesen::Listing(items);
}

const tarv::fuzz::TReader kReaders[] = {
    {"Textmodell", Textmodell},
    {"Dienstplan", Dienstplan},
};

}  // namespace

TARV_FUZZ_READER_TABLE(kReaders, "LH")
