// Saved portal pages on a file's bytes: the first byte picks the reader (the
// element walker alone or a page parser), the rest is the page. A new page parser
// is one line in the table below.

#include "Datumsbereich.h"
#include "FuzzSupport.h"
#include "HTMLCrewParser.h"
#include "HTMLDelayParser.h"
#include "HTMLLOAParser.h"
#include "HTMLMPGParser.h"
#include "HTMLParserDatenblatt.h"
#include "HTMLParserDutyplan.h"
#include "MyIEParser.h"
#include "Ortscode.h"
#include "Seams.h"

namespace {

using tarv::fuzz::Expect;

// Every element once, in document order.
void Seite(const QByteArray& aBytes)
{
    TMyIEParser p;
    int naechster = 0;
    p.OnElement = [&](const TElementInfo& e) {
        Expect(e.SourceIndex == naechster++, "an element out of document order");
        Expect(!e.TagName.isEmpty(), "an element without a tag name");
    };
    p.ParseBytes(aBytes, QStringLiteral("page.html"));
}

void Dienstplan(const QByteArray& aBytes)
{
    TImportResult result;
    THTMLParserDutyplan().EinlesenDaten(aBytes, QStringLiteral("dutyplan2405.html"), result);
    for (const auto& f : result.Flights) {
        Expect(f && f->Typ != -1, "a refused duty in the result");
        Expect(ImpFlugMangel(*f).isEmpty(), "a duty that cannot be stored as read in the result");
        Expect(IstImportTag(f->SchichtDatum()), "a duty outside the logbook's years");
    }
}

void Crewseite(const QByteArray& aBytes)
{
    TImportResult r;
    CrewSeiteLesen(aBytes, tarv::Now(), r);
}

void SimCrewseite(const QByteArray& aBytes)
{
    TImportResult r;
    SimCrewSeiteLesen(aBytes, QStringLiteral("SIM240105"), tarv::Now(), r);
}

void Delay(const QByteArray& aBytes)
{
    QString delay;
    DelaySeiteLesen(aBytes, delay);
}

void Requesttermine(const QByteArray& aBytes)
{
    QString subcat, value;
    RequestTermineLesen(aBytes, subcat, value);
}

// A briefing that may be stored names its airport by codes of the one rule.
void Briefing(const QByteArray& aBytes)
{
    const std::unique_ptr<TLOA> loa = THTMLLOAParser::ReadPage(aBytes);
    if (loa && !loa->Lang.isEmpty() && THTMLLOAParser::Mangel(*loa, QStringLiteral("loaFRA.htm")).isEmpty())
        Expect(IstOrtCode(loa->Lang) && (loa->Kurz.isEmpty() || IstOrtCode(loa->Kurz)),
               "a briefing with a code that is no airport code");
}

void Datenblatt(const QByteArray& aBytes)
{
    TDatenblattWerte w;
    DatenblattLesen(aBytes, w);
}

const tarv::fuzz::TReader kReaders[] = {
    {"Seite", Seite},           {"Dienstplan", Dienstplan},
    {"Crewseite", Crewseite},   {"Simulator-Crewseite", SimCrewseite},
    {"Delay", Delay},           {"Requesttermine", Requesttermine},
    {"Datenblatt", Datenblatt}, {"Flughafen-Briefing", Briefing},
};

}  // namespace

TARV_FUZZ_READER_TABLE(kReaders, "LH")
