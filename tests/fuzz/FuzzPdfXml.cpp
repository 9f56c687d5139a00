// The readers of converted PDF documents on the converter's XML: the first byte
// picks the reader (the roster printout with each airline's preset), the rest is
// the document. Each reader takes the XML through the entry the program uses
// after the conversion, the nesting limit and the refusal of a broken document
// included. One more entry reads the pages straight from the bytes and checks
// that whatever that reading takes, Qt's XML reader reads alike.

#include "BCRLPDFEinlesen.h"
#include "BasePDFEinlesen.h"
#include "Datumsbereich.h"
#include "FuzzSupport.h"
#include "ImpBlz68.h"
#include "ImportZeitraum.h"
#include "NetLinePDF.h"
#include "Ortscode.h"
#include "Seams.h"

namespace {

using tarv::fuzz::Expect;

template <const char* Firma>
void Roster(const QByteArray& aBytes)
{
    TNetLinePDF r;
    r.company = QString::fromLatin1(Firma);
    r.AnalyseXml(aBytes);
    for (const auto& f : r.Fluglist)
        Expect(f && f->Typ != -1, "a listed duty the completion refused");
    // What storing would take: only with a period, only places of the rule,
    // nothing that starts before the period or after it but for a rotation
    // running past its end.
    if (r.Start <= 0 || r.Ende < r.Start)
        return;
    TZeitraumWache wache(TImportZeitraum{r.Start, r.Ende});
    for (TImpFlug* f : r.NachOrtsregel()) {
        Expect((f->Von().isEmpty() || IstOrtCode(f->Von())) && (f->Nach().isEmpty() || IstOrtCode(f->Nach())),
               "a stored place outside the place rule");
        if (!wache.Erlaubt(*f))
            continue;
        Expect(f->SchichtDatum() >= DateOf(r.Start), "a stored entry before the period");
        Expect(f->SchichtDatum() < DateOf(r.Ende) + 1 || !IsGanztagTyp(f->Typ), "a stored day after the period");
        Expect(f->SchichtDatum() <= DateOf(r.Ende) + kZeitraumLuecke,
               "a stored entry later than a week after the period");
    }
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
    QStringList uebersprungen;
    const std::vector<TImpBlz68> rows = BLZ68ReadXml(aBytes);
    const std::vector<TImpBlz68> gut = BLZ68Pruefen(rows, uebersprungen);
    Expect(gut.size() + static_cast<size_t>(uebersprungen.size()) == rows.size(), "a row neither kept nor counted");
    for (const TImpBlz68& r : gut) {
        Expect(IstOrtCode(r.von) && IstOrtCode(r.nach), "a stored place outside the place rule");
        Expect(IstImportTag(r.from) && IstImportTag(r.till), "a stored day outside the years of a logbook");
    }
}

QString Dump(const TPdfSeiten& aSeiten)
{
    QString out;
    for (const TPdfSeite& s : aSeiten) {
        out += QStringLiteral("page %1\n").arg(s.number);
        for (const auto& teil : s.Teile) {
            if (const auto* f = std::get_if<TPdfFont>(&teil))
                out += QStringLiteral("font %1 %2 [%3] [%4] [%5] [%6]\n")
                           .arg(f->id)
                           .arg(f->size)
                           .arg(f->family, f->color, f->weight, f->style);
            else if (const auto* t = std::get_if<TPdfText>(&teil))
                out += QStringLiteral("text %1 %2 %3 %4 %5 [%6]\n")
                           .arg(t->top)
                           .arg(t->left)
                           .arg(t->width)
                           .arg(t->height)
                           .arg(t->font)
                           .arg(t->text);
        }
    }
    return out;
}

void Seiten(const QByteArray& aBytes)
{
    const std::optional<TPdfSeiten> direkt = PdfSeitenSchnell(aBytes);
    if (!direkt)
        return;
    QString strom;
    try {
        strom = Dump(PdfSeitenStrom(aBytes));
    } catch (const EImportError& e) {
        tarv::fuzz::Fault("read from the bytes what the XML reader refuses", Dump(*direkt), e.Message());
    }
    tarv::fuzz::ExpectEqual(Dump(*direkt), strom, "read from the bytes otherwise than by the XML reader");
}

// A new reader of converted PDF XML is one line here.
const tarv::fuzz::TReader kReaders[] = {
    {"Dienstplan CFG", Roster<kCFG>},
    {"Dienstplan CIB", Roster<kCIB>},
    {"Dienstplan CLH", Roster<kCLH>},
    {"Dienstplan GWI", Roster<kGWI>},
    {"Dienstplan LHI", Roster<kLHI>},
    {"Dienstplan BOX", Roster<kBOX>},
    {"Crewliste", Crewliste},
    {"BLZ68", Blz68},
    {"Seiten", Seiten},
};

}  // namespace

TARV_FUZZ_READER_TABLE(kReaders, "GW")
