/*
 * Builds pdftohtml-style XML in one string. Each call appends a fragment and returns the builder
 * so calls can be chained. Page and Xml close any open page first, so page elements never nest.
 */
#include "PdfXmlBuilder.h"

namespace tarv::test {

PdfXmlBuilder& PdfXmlBuilder::Page(int number)
{
    // Because the open page is closed first, a test can call Page again and again without calling
    // EndPage between pages.
    EndPage();
    FBody += QStringLiteral(
                 "<page number=\"%1\" position=\"absolute\" top=\"0\" left=\"0\" height=\"1263\" "
                 "width=\"892\">\n")
                 .arg(number);
    FPageOpen = true;
    return *this;
}

PdfXmlBuilder& PdfXmlBuilder::Font(int id, int size, const QString& family, const QString& weight, const QString& style)
{
    QString extra;
    // An empty weight or style leaves that attribute out entirely instead of writing an empty
    // value.
    if (!weight.isEmpty())
        extra += QStringLiteral(" weight=\"%1\"").arg(weight);
    if (!style.isEmpty())
        extra += QStringLiteral(" style=\"%1\"").arg(style);
    FBody += QStringLiteral("\t<fontspec id=\"%1\" size=\"%2\" family=\"%3\" color=\"#000000\"%4/>\n")
                 .arg(id)
                 .arg(size)
                 .arg(family, extra);
    return *this;
}

PdfXmlBuilder& PdfXmlBuilder::Text(int top, int left, int width, int height, int font, const QString& innerXml)
{
    // innerXml goes in unescaped, so markup passes through and any literal '<' or '&' must already
    // be escaped by the caller.
    FBody += QStringLiteral("<text top=\"%1\" left=\"%2\" width=\"%3\" height=\"%4\" font=\"%5\">%6</text>\n")
                 .arg(top)
                 .arg(left)
                 .arg(width)
                 .arg(height)
                 .arg(font)
                 .arg(innerXml);
    return *this;
}

PdfXmlBuilder& PdfXmlBuilder::Raw(const QString& xml)
{
    FBody += xml + QLatin1Char('\n');
    return *this;
}

PdfXmlBuilder& PdfXmlBuilder::EndPage()
{
    if (FPageOpen)
        FBody += QStringLiteral("</page>\n");
    FPageOpen = false;
    return *this;
}

QByteArray PdfXmlBuilder::Xml()
{
    // Xml closes the last page but keeps FBody, so calling it twice gives the same document, and
    // later calls keep appending to the same body.
    EndPage();
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE pdf2xml SYSTEM \"pdf2xml.dtd\">\n\n"
                           "<pdf2xml producer=\"poppler\" version=\"22.12.0\">\n") +
            FBody + QStringLiteral("</pdf2xml>\n"))
        .toUtf8();
}

}  // namespace tarv::test
