// The readers of converted PDF documents on the converter's XML: the first byte
// picks the reader (the roster printout with each airline's preset), the rest is
// the document. What the XML parser refuses never reaches a reader (the import
// refuses such a file before).

#include "BCRLPDFEinlesen.h"
#include "FuzzSupport.h"
#include "ImpBlz68.h"
#include "NetLinePDF.h"
#include "Seams.h"

#include <QDomDocument>

namespace {

using tarv::fuzz::Expect;

QDomDocument Dokument(const QByteArray& aBytes, bool& aOk)
{
    QDomDocument doc;
    aOk = static_cast<bool>(doc.setContent(aBytes));
    return doc;
}

template <const char* Firma>
void Roster(const QByteArray& aBytes)
{
    bool ok = false;
    const QDomDocument doc = Dokument(aBytes, ok);
    if (!ok)
        return;
    TNetLinePDF r;
    r.company = QString::fromLatin1(Firma);
    r.AnalyseDocument(doc);
    for (const auto& f : r.Fluglist)
        Expect(f && f->Typ != -1, "a listed duty the completion refused");
}

constexpr char kCFG[] = "CFG";
constexpr char kCIB[] = "CIB";
constexpr char kCLH[] = "CLH";
constexpr char kGWI[] = "GWI";
constexpr char kLHI[] = "LHI";
constexpr char kBOX[] = "BOX";

void Crewliste(const QByteArray& aBytes)
{
    TImportResult r;
    BCRLXmlLesen(aBytes, tarv::Now(), r);
    for (int i = 0; i < r.Crews.Count(); ++i) {
        const TImpCrew* c = r.Crews.At(i);
        Expect(!c->FlugNr().trimmed().isEmpty() && c->Plan()->UTCStartdatum() > 0, "a crew without flight or day");
    }
}

void Blz68(const QByteArray& aBytes)
{
    BLZ68ReadXml(aBytes);
}

// A new reader of converted PDF XML is one line here.
const tarv::fuzz::TReader kReaders[] = {
    {"Dienstplan CFG", Roster<kCFG>}, {"Dienstplan CIB", Roster<kCIB>},
    {"Dienstplan CLH", Roster<kCLH>}, {"Dienstplan GWI", Roster<kGWI>},
    {"Dienstplan LHI", Roster<kLHI>}, {"Dienstplan BOX", Roster<kBOX>},
    {"Crewliste", Crewliste},         {"BLZ68", Blz68},
};

}  // namespace

TARV_FUZZ_READER_TABLE(kReaders, "GW")
