#include "XlsxReader.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QXmlStreamReader>

namespace tarv::test {

namespace {

QByteArray Entry(QuaZip& zip, const QString& name)
{
    if (!zip.setCurrentFile(name))
        return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Text of every <t> below the current element, up to its end.
QString Texte(QXmlStreamReader& x)
{
    const QString ende = x.name().toString();
    QString s;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            s += x.readElementText();
        else if (x.isEndElement() && x.name() == ende)
            break;
    }
    return s;
}

// Column index of a cell reference ("C7" -> 2).
int Spalte(const QString& ref)
{
    int c = 0;
    for (const QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    return c - 1;
}

struct TBlatt {
    QString Name;
    QString Pfad;
};

QVector<TBlatt> Blaetter(QuaZip& zip)
{
    QMap<QString, QString> ziele;
    QXmlStreamReader rels(Entry(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")) {
            QString t = rels.attributes().value(QLatin1String("Target")).toString();
            t = t.startsWith(QLatin1Char('/')) ? t.mid(1) : QStringLiteral("xl/") + t;
            ziele.insert(rels.attributes().value(QLatin1String("Id")).toString(), t);
        }
    }
    QVector<TBlatt> b;
    QXmlStreamReader wb(Entry(zip, QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == QLatin1String("sheet")) {
            QString id;
            for (const QXmlStreamAttribute& a : wb.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            b.append({wb.attributes().value(QLatin1String("name")).toString(), ziele.value(id)});
        }
    }
    return b;
}

}  // namespace

QStringList ReadXlsxSheetNames(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    QStringList n;
    for (const TBlatt& b : Blaetter(zip))
        n << b.Name;
    return n;
}

QVector<QVector<QVariant>> ReadXlsxSheet(const QString& path, int sheetIndex)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    const QVector<TBlatt> blaetter = Blaetter(zip);
    if (sheetIndex < 0 || sheetIndex >= blaetter.size())
        return {};
    QStringList geteilt;
    {
        QXmlStreamReader x(Entry(zip, QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                geteilt << Texte(x);
        }
    }
    QVector<QVector<QVariant>> zeilen;
    QXmlStreamReader x(Entry(zip, blaetter.at(sheetIndex).Pfad));
    int zeile = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            zeile = x.attributes().value(QLatin1String("r")).toInt() - 1;
            while (zeilen.size() <= zeile)
                zeilen.append({});
            continue;
        }
        if (x.name() != QLatin1String("c") || zeile < 0)
            continue;
        const int spalte = Spalte(x.attributes().value(QLatin1String("r")).toString());
        const QString typ = x.attributes().value(QLatin1String("t")).toString();
        QVariant wert;
        if (typ == QLatin1String("inlineStr")) {
            wert = Texte(x);
        } else {
            QString v;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v"))
                    v = x.readElementText();
                else if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
            }
            if (typ == QLatin1String("s"))
                wert = geteilt.value(v.toInt());
            else if (typ == QLatin1String("str"))
                wert = v;
            else if (typ == QLatin1String("b"))
                wert = v == QLatin1String("1");
            else if (!v.isEmpty())
                wert = v.toDouble();
        }
        if (spalte < 0)
            continue;
        QVector<QVariant>& z = zeilen[zeile];
        while (z.size() <= spalte)
            z.append(QVariant());
        z[spalte] = wert;
    }
    return zeilen;
}

QMap<QString, QString> ReadXlsxDefinedNames(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    QMap<QString, QString> namen;
    QXmlStreamReader x(Entry(zip, QStringLiteral("xl/workbook.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("definedName")) {
            const QString n = x.attributes().value(QLatin1String("name")).toString();
            namen.insert(n, x.readElementText());
        }
    }
    return namen;
}

}  // namespace tarv::test
