// The crew API's JSON documents on a saved file's bytes, and the answers of the
// calendar services: the first byte picks the reader, the rest is the file. A new
// JSON reader is one line in the table below.

#include "APICrewList.h"
#include "APICrewlistEinlesen.h"
#include "APIDutyplan.h"
#include "APILLEG.h"
#include "APILayover.h"
#include "FuzzCrews.h"
#include "FuzzDienste.h"
#include "FuzzSupport.h"
#include "GoogleExport.h"
#include "ImpAPIDutyplan.h"
#include "ImportZeitraum.h"
#include "JSonLayover.h"
#include "LLEGEinlesen.h"
#include "Ortscode.h"
#include "OutlookExport.h"

#include <algorithm>

namespace {

using tarv::fuzz::Expect;
using tarv::fuzz::ExpectCrews;
using tarv::fuzz::ExpectEqual;

// A record read from the file, written and read again, writes the same text.
template <class T>
void Record(const QByteArray& aBytes)
{
    // The second writing is compared with the first, not with the input bytes, so only the written
    // form has to be stable.
    const std::unique_ptr<T> r = LoadJsonRecordBytes<T>(aBytes, QStringLiteral("record.json"));
    const QString einmal = r->ToJsonString();
    ExpectEqual(T::FromJsonString(einmal)->ToJsonString(), einmal, "a record does not read back what it wrote");
}

void Dienstplan(const QByteArray& aBytes)
{
    TImportResult result;
    TImpAPIDutyplan().EinlesenDaten(aBytes, QStringLiteral("dutyplan.json"), result);
    // Built from the declared period before any check, and used only in the loop below.
    TZeitraumWache wache(result.Zeitraum);
    for (const auto& f : result.Flights) {
        // Neither a null entry nor one with Typ -1 may remain in Flights.
        Expect(f && f->Typ != -1, "a refused duty in the result");
        Expect(ImpFlugMangel(*f).isEmpty(), "a duty that cannot be stored as read in the result");
        Expect((f->Von().isEmpty() || IstOrtCode(f->Von())) && (f->Nach().isEmpty() || IstOrtCode(f->Nach())),
               "a stored place outside the place rule");
    }
    tarv::fuzz::ExpectGespeichert(result.Flights, result.Zeitraum);
    // What the merge stores of it lies in the plan's own days (a rotation
    // running past the end aside).
    if (!result.Zeitraum.Erklaert())
        return;
    std::vector<const TImpFlug*> sortiert;
    for (const auto& f : result.Flights)
        sortiert.push_back(f.get());
    // The same order as ExpectGespeichert, by planned start with equal starts kept in the reader's
    // order, so the period guard sees the duties as the writer would.
    std::stable_sort(sortiert.begin(), sortiert.end(), [](const TImpFlug* a, const TImpFlug* b) {
        return a->Plan()->UTCStart() < b->Plan()->UTCStart();
    });
    for (const TImpFlug* f : sortiert) {
        if (!wache.Erlaubt(*f))
            continue;
        // The shift date when it is set (above zero), else the UTC start date; DateOf drops the
        // time of day.
        const TDateTime tag = DateOf(f->SchichtDatum() > 0 ? f->SchichtDatum() : f->Plan()->UTCStartdatum());
        Expect(tag >= result.Zeitraum.Von, "a stored entry before the period");
        // A day past Bis is allowed only for a type that is not all-day, which covers a rotation
        // running past the end.
        Expect(tag <= result.Zeitraum.Bis || !IsGanztagTyp(f->Typ), "a stored day after the period");
        // Even a timed duty may lie at most kZeitraumLuecke days after the date of Bis.
        Expect(tag <= DateOf(result.Zeitraum.Bis) + kZeitraumLuecke,
               "a stored entry later than a week after the period");
    }
}

void Landebericht(const QByteArray& aBytes)
{
    const std::unique_ptr<TLLEG> r = LLEGLesenDaten(aBytes, QStringLiteral("LLEG240515_LH400_FRA.json"));
    // Only a non-null result is required; what the record holds is not checked.
    Expect(r != nullptr, "no record");
}

// Any JSON text through the value readers the records use.
void Werte(const QByteArray& aBytes)
{
    const QJsonDocument doc = ParseJsonBytesQuotedBool(aBytes, QStringLiteral("werte.json"));
    // An array is taken value by value. Any other document is wrapped as one object value, which
    // is empty when the document is no object.
    const QJsonArray werte = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
    for (const QJsonValue& v : werte) {
        // Each value reader runs in its own Run, so a refusal by one still lets the others try the
        // same value, and each refusal must carry a message.
        tarv::fuzz::Run([&] { (void)JsonBool(v); });
        tarv::fuzz::Run([&] { (void)JsonText(v); });
        tarv::fuzz::Run([&] { (void)JsonNumber(v); });
        tarv::fuzz::Run([&] { (void)JsonObject(v); });
        tarv::fuzz::Run([&] { (void)JsonArray(v); });
    }
}

void Layover(const QByteArray& aBytes)
{
    TAPILayover::LoadJson(aBytes, QStringLiteral("JFK.json"));
}

void LayoverListe(const QByteArray& aBytes)
{
    TJSonLayoverList().LoadJson(aBytes, QStringLiteral("LayAll.json"));
}

void CrewlisteLesen(const QByteArray& aBytes)
{
    TImportResult r;
    APICrewlistTextLesen(aBytes, r);
    // The crews read are held to the crew rule of ExpectCrews.
    ExpectCrews(r);
}

void GoogleKalender(const QByteArray& aBytes)
{
    // Every entry of a page must carry an id; an empty page passes.
    for (const TKalenderEintrag& k : TGoogleExport::KalenderSeite(aBytes).Eintraege)
        Expect(!k.ID.isEmpty(), "a calendar without id");
}

void GoogleEreignisse(const QByteArray& aBytes)
{
    for (const TGoogleEreignis& e : TGoogleExport::EreignisSeite(aBytes).Eintraege)
        Expect(!e.ID.isEmpty(), "an event without id");
}

void OutlookKalender(const QByteArray& aBytes)
{
    for (const TKalenderEintrag& k : TOutlookExport::KalenderSeite(aBytes).Eintraege)
        Expect(!k.ID.isEmpty(), "a calendar without id");
}

void OutlookTermine(const QByteArray& aBytes)
{
    for (const TGraphTermin& t : TOutlookExport::TerminSeite(aBytes).Eintraege)
        Expect(!t.ID.isEmpty(), "an appointment without id");
}

// Record is instantiated once for each document type, so each gets its own write-and-read-back
// round trip.
const tarv::fuzz::TReader kReaders[] = {
    {"Dienstplan", Dienstplan},
    {"Dienstplan-Dokument", Record<TAPIDutyplan>},
    {"Landebericht", Landebericht},
    {"Landebericht-Dokument", Record<TAPILLEGClass>},
    {"Crewliste", Record<TAPICrewlist>},
    {"Werte", Werte},
    {"Crewliste gelesen", CrewlisteLesen},
    {"Layover", Layover},
    {"Layover-Liste", LayoverListe},
    {"Google-Kalender", GoogleKalender},
    {"Google-Ereignisse", GoogleEreignisse},
    {"Outlook-Kalender", OutlookKalender},
    {"Outlook-Termine", OutlookTermine},
};

}  // namespace

TARV_FUZZ_READER_TABLE(kReaders, "LH")
