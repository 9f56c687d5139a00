#pragma once
// The converter's XML for reader tests: pages with fonts and texts at given
// positions, in the layout pdftohtml -xml writes.

#include <QByteArray>
#include <QString>

namespace tarv::test {

class PdfXmlBuilder {
public:
    PdfXmlBuilder& Page(int number);
    PdfXmlBuilder& Font(int id, int size, const QString& family, const QString& weight = QString(),
                        const QString& style = QString());
    // innerXml is written as it stands, so it may hold <b> and <i> elements.
    PdfXmlBuilder& Text(int top, int left, int width, int height, int font, const QString& innerXml);
    // Anything else, at the current place (inside the open page, if any).
    PdfXmlBuilder& Raw(const QString& xml);
    PdfXmlBuilder& EndPage();
    QByteArray Xml();

private:
    QString FBody;
    bool FPageOpen = false;
};

}  // namespace tarv::test
