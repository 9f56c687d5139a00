#include "BasePDFEinlesen.h"

#include "MessagesBase.h"
#include "MyMessages.h"
#include "PdfEinlesen.h"

#include <QDomNode>
#include <cstdlib>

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
    Doc = tarv::pdf::PdfEinlesen(aFile, aDetail);
    Fortschritt(QStringLiteral("Analysiere"), 50);
    AnalyseDoc();
    Fortschritt(QStringLiteral("Speichern"), 80);
    if (aSave)
        SaveImports();
}

void TBasePDFEinlesen::AnalyseDocument(const QDomDocument& aDoc)
{
    Doc = aDoc;
    AnalyseDoc();
}

void TBasePDFEinlesen::InitAnalyse()
{
    FontList.Clear();
}

void TBasePDFEinlesen::AnalyseDoc()
{
    InitAnalyse();
    for (QDomElement page = Doc.documentElement().firstChildElement(QStringLiteral("page")); !page.isNull();
         page = page.nextSiblingElement(QStringLiteral("page")))
        AnalysePage(page);
    ResetPage();
}

void TBasePDFEinlesen::AnalysePage(const QDomElement& aPage)
{
    ResetPage();
    Page = PdfAttribut(aPage, QStringLiteral("number"));
    for (QDomElement e = aPage.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("fontspec"))
            AnalyseFont(e);
        else if (e.tagName() == QLatin1String("text"))
            AnalyseText(e);
    }
}

void TBasePDFEinlesen::ResetPage() {}

TImpFontSpec* TBasePDFEinlesen::AnalyseFont(const QDomElement& aElement)
{
    auto font = std::make_unique<TImpFontSpec>();
    font->id = PdfAttribut(aElement, QStringLiteral("id"), -1);
    font->size = PdfAttribut(aElement, QStringLiteral("size"), -1);
    font->family = aElement.attribute(QStringLiteral("family"));
    font->color = aElement.attribute(QStringLiteral("color"));
    font->weight = aElement.attribute(QStringLiteral("weight"));
    font->style = aElement.attribute(QStringLiteral("style"));
    return FontList.Add(std::move(font));
}

void TBasePDFEinlesen::AnalyseText(const QDomElement&) {}

void TBasePDFEinlesen::SaveImports() {}

void TBasePDFEinlesen::Fortschritt(const QString& aText, int aPos) const
{
    if (FShowProgress)
        MessageManager().SendMessage(nullptr, new TProgressMessage(aText, aPos, 100));
}
