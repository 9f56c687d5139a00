#pragma once
// A minimal PDF file: pages of A4 with texts in Helvetica (a base-14 font, so
// nothing is embedded) at given positions, for tests that run the real converter.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarv::test {

struct MiniPdfText {
    double x = 0;  // points from the left edge
    double y = 0;  // points from the top edge to the baseline
    QString text;  // Latin-1 characters
    double size = 10;
    bool bold = false;  // Helvetica-Bold
};

QByteArray MiniPdf(const QList<QList<MiniPdfText>>& pages);

}  // namespace tarv::test
