#include "BasePDFEinlesen.h"

#include "MessagesBase.h"
#include "MyMessages.h"
#include "PdfEinlesen.h"

#include <QDomNode>
#include <QXmlStreamReader>
#include <cstdlib>

namespace {

int Zahl(QStringView aWert, int aDefault)
{
    bool ok = false;
    const int v = aWert.trimmed().toInt(&ok);
    return ok ? v : aDefault;
}

}  // namespace

int PdfAttribut(const QDomElement& aElement, const QString& aName, int aDefault)
{
    bool ok = false;
    const int v = aElement.attribute(aName).trimmed().toInt(&ok);
    return ok ? v : aDefault;
}

TPdfText PdfText(const QDomElement& aElement)
{
    TPdfText t;
    t.top = PdfAttribut(aElement, QStringLiteral("top"));
    t.left = PdfAttribut(aElement, QStringLiteral("left"));
    t.width = PdfAttribut(aElement, QStringLiteral("width"));
    t.height = PdfAttribut(aElement, QStringLiteral("height"));
    t.font = PdfAttribut(aElement, QStringLiteral("font"), -1);
    t.text = aElement.text();
    return t;
}

TPdfFont PdfFont(const QDomElement& aElement)
{
    TPdfFont f;
    f.id = PdfAttribut(aElement, QStringLiteral("id"), -1);
    f.size = PdfAttribut(aElement, QStringLiteral("size"), -1);
    f.family = aElement.attribute(QStringLiteral("family"));
    f.color = aElement.attribute(QStringLiteral("color"));
    f.weight = aElement.attribute(QStringLiteral("weight"));
    f.style = aElement.attribute(QStringLiteral("style"));
    return f;
}

TPdfSeiten PdfSeiten(const QDomDocument& aDoc)
{
    TPdfSeiten seiten;
    for (QDomElement page = aDoc.documentElement().firstChildElement(QStringLiteral("page")); !page.isNull();
         page = page.nextSiblingElement(QStringLiteral("page"))) {
        TPdfSeite& seite = seiten.emplace_back();
        seite.number = PdfAttribut(page, QStringLiteral("number"));
        for (QDomElement e = page.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() == QLatin1String("fontspec"))
                seite.Teile.emplace_back(PdfFont(e));
            else if (e.tagName() == QLatin1String("text"))
                seite.Teile.emplace_back(PdfText(e));
        }
    }
    return seiten;
}

TPdfSeiten PdfSeiten(const QByteArray& aXml)
{
    tarv::pdf::CheckXmlNesting(aXml);
    // One pass of the XML reader the DOM document is built with, taking what the
    // document gives: an element's text is that of its text and CDATA pieces,
    // pieces of blanks only left out. A document type with declarations of its
    // own, an entity left unresolved or an error go the DOM document's way.
    TPdfSeiten seiten;
    QXmlStreamReader r(aXml);
    r.setNamespaceProcessing(false);
    int tiefe = 0;
    bool inSeite = false;
    int textTiefe = 0;  // depth of the text element being read, 0 outside one
    bool ueberDom = false;
    while (!r.atEnd() && !ueberDom) {
        switch (r.readNext()) {
            case QXmlStreamReader::StartElement: {
                ++tiefe;
                const QStringView name = r.qualifiedName();
                const QXmlStreamAttributes a = r.attributes();
                if (tiefe == 2 && name == u"page") {
                    seiten.emplace_back().number = Zahl(a.value(QLatin1String("number")), 0);
                    inSeite = true;
                } else if (tiefe == 3 && inSeite && name == u"fontspec") {
                    TPdfFont f;
                    f.id = Zahl(a.value(QLatin1String("id")), -1);
                    f.size = Zahl(a.value(QLatin1String("size")), -1);
                    f.family = a.value(QLatin1String("family")).toString();
                    f.color = a.value(QLatin1String("color")).toString();
                    f.weight = a.value(QLatin1String("weight")).toString();
                    f.style = a.value(QLatin1String("style")).toString();
                    seiten.back().Teile.emplace_back(std::move(f));
                } else if (tiefe == 3 && inSeite && name == u"text") {
                    TPdfText t;
                    t.top = Zahl(a.value(QLatin1String("top")), 0);
                    t.left = Zahl(a.value(QLatin1String("left")), 0);
                    t.width = Zahl(a.value(QLatin1String("width")), 0);
                    t.height = Zahl(a.value(QLatin1String("height")), 0);
                    t.font = Zahl(a.value(QLatin1String("font")), -1);
                    seiten.back().Teile.emplace_back(std::move(t));
                    textTiefe = tiefe;
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                if (tiefe == textTiefe)
                    textTiefe = 0;
                if (tiefe == 2)
                    inSeite = false;
                --tiefe;
                break;
            case QXmlStreamReader::Characters:
                if (textTiefe > 0 && (r.isCDATA() || !r.text().trimmed().isEmpty()))
                    std::get<TPdfText>(seiten.back().Teile.back()).text += r.text();
                break;
            case QXmlStreamReader::DTD:
                ueberDom = r.text().contains(u'[');
                break;
            case QXmlStreamReader::EntityReference:
                ueberDom = true;
                break;
            default:
                break;
        }
    }
    if (ueberDom || r.hasError())
        return PdfSeiten(tarv::pdf::LoadXMLDocument(aXml));
    return seiten;
}

bool RowChanged(int a, int b)
{
    return std::abs(a - b) >= 3;
}

bool RowChangedBy(int a, int b, int aTolerance)
{
    return std::abs(a - b) >= aTolerance;
}

QString AppendWithBlank(const QString& aText, const QString& aMore)
{
    return aText.isEmpty() ? aMore : aText + QLatin1Char(' ') + aMore;
}

void TBasePDFEinlesen::Einlesen(const QString& aFile, bool aDetail, bool aShowProgress, bool aSave)
{
    FShowProgress = aShowProgress;
    FDetail = aDetail;
    FName = aFile;
    Fortschritt(QStringLiteral("Einlesen"), 20);
    Seiten = PdfSeiten(tarv::pdf::PdfXml(aFile, aDetail));
    Fortschritt(QStringLiteral("Analysiere"), 50);
    AnalyseDoc();
    Fortschritt(QStringLiteral("Speichern"), 80);
    if (aSave)
        SaveImports();
}

void TBasePDFEinlesen::AnalyseDocument(const QDomDocument& aDoc)
{
    AnalyseDocument(PdfSeiten(aDoc));
}

void TBasePDFEinlesen::AnalyseDocument(TPdfSeiten aSeiten)
{
    Seiten = std::move(aSeiten);
    AnalyseDoc();
}

void TBasePDFEinlesen::InitAnalyse()
{
    FontList.Clear();
}

void TBasePDFEinlesen::AnalyseDoc()
{
    InitAnalyse();
    for (const TPdfSeite& page : Seiten)
        AnalysePage(page);
    ResetPage();
}

void TBasePDFEinlesen::AnalysePage(const TPdfSeite& aPage)
{
    ResetPage();
    Page = aPage.number;
    for (const auto& teil : aPage.Teile) {
        if (const auto* font = std::get_if<TPdfFont>(&teil))
            AnalyseFont(*font);
        else
            AnalyseText(std::get<TPdfText>(teil));
    }
}

void TBasePDFEinlesen::ResetPage() {}

TImpFontSpec* TBasePDFEinlesen::AnalyseFont(const TPdfFont& aFont)
{
    auto font = std::make_unique<TImpFontSpec>();
    static_cast<TPdfFont&>(*font) = aFont;
    return FontList.Add(std::move(font));
}

void TBasePDFEinlesen::AnalyseText(const TPdfText&) {}

void TBasePDFEinlesen::SaveImports() {}

void TBasePDFEinlesen::Fortschritt(const QString& aText, int aPos) const
{
    if (FShowProgress)
        MessageManager().SendMessage(nullptr, new TProgressMessage(aText, aPos, 100));
}
