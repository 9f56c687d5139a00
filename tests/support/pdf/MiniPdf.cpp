/*
 * Assembles a whole PDF 1.4 file in memory: MiniPdf gives its objects fixed numbers and writes
 * each one, noting its byte offset. It then ends the file with the cross-reference table and
 * trailer built from those offsets. Escape makes text fit inside a PDF string literal.
 */
#include "MiniPdf.h"

namespace tarv::test {

namespace {

constexpr double PageWidth = 595;
constexpr double PageHeight = 842;

QByteArray Escape(const QString& s)
{
    QByteArray out;
    // Parentheses and backslashes would end or change a literal string, so each one gets a
    // backslash before it.
    for (char c : s.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

QByteArray MiniPdf(const QList<QList<MiniPdfText>>& pages)
{
    // Objects: 1 catalog, 2 page tree, 3 and 4 fonts, then per page its page and its content.
    QList<QByteArray> objects;
    QByteArray kids;
    // Page i is object 5 + 2i and its content stream is 6 + 2i; with two pages the Kids are 5 and
    // 7 and the contents are 6 and 8.
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(5 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>";
    for (int i = 0; i < pages.size(); ++i) {
        QByteArray content;
        for (const MiniPdfText& t : pages[i]) {
            // y is measured from the top, so y = 100 becomes 742 from the bottom; F1 and F2 are
            // the fonts in objects 3 and 4.
            content += "BT /" + QByteArray(t.bold ? "F2 " : "F1 ") + QByteArray::number(t.size) + " Tf " +
                       QByteArray::number(t.x) + " " + QByteArray::number(PageHeight - t.y) + " Td (" + Escape(t.text) +
                       ") Tj ET\n";
        }
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(PageWidth) + " " +
                       QByteArray::number(PageHeight) + "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> " +
                       "/Contents " + QByteArray::number(6 + 2 * i) + " 0 R >>";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream";
    }

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Objects are written in order, so offset i belongs to object i + 1, which is the entry
        // after the free entry 0.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry is exactly 20 bytes: a 10-digit offset, a space, the generation, a space, n, a
    // space and a newline.
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace tarv::test
