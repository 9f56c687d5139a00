/*
 * Reads cell values, number formats, sheet names and defined names from an .xlsx workbook so tests
 * can check them. TZip loads the whole file, indexes the central directory by entry name, and
 * inflates single entries with raw zlib. Blaetter pairs the sheets in xl/workbook.xml with their
 * targets from the workbook relationships. Zellen turns a sheet's XML into rows of cells through a
 * per-cell callback. Each public function opens the file anew and returns an empty result when the
 * file or the entry it needs cannot be read.
 */
#include "XlsxReader.h"

#include <zlib.h>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QtEndian>

namespace tarv::test {

namespace {

// The entries of a zip file by name. The reader unpacks with zlib itself: QuaZip
// brings its own copy of minizip's functions, which would stand in for those
// libxlsxwriter calls when both are in one test binary.
class TZip {
public:
    explicit TZip(const QString& path)
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            FDaten = f.readAll();
        // End of central directory: signature 0x06054b50 within the last 64 KiB.
        for (qsizetype i = FDaten.size() - 22; i >= 0 && i >= FDaten.size() - 65557; --i) {
            if (U32(i) != 0x06054b50)
                continue;
            // Offset 10 of the record holds the total entry count, and offset 16 holds where the
            // central directory starts.
            const int anzahl = U16(i + 10);
            qsizetype p = U32(i + 16);
            // Each central header is 46 fixed bytes followed by the name, extra field and comment.
            // The walk stops early at a truncated header or a wrong signature.
            for (int n = 0; n < anzahl && p + 46 <= FDaten.size() && U32(p) == 0x02014b50; ++n) {
                const int namLen = U16(p + 28), extraLen = U16(p + 30), kommLen = U16(p + 32);
                FEintraege.insert(QString::fromUtf8(FDaten.mid(p + 46, namLen)), p);
                p += 46 + namLen + extraLen + kommLen;
            }
            break;
        }
    }
    bool IsOpen() const { return !FEintraege.isEmpty(); }
    QByteArray Entry(const QString& name) const
    {
        if (!FEintraege.contains(name))
            return {};
        const qsizetype c = FEintraege.value(name);
        const int methode = U16(c + 10);
        const quint32 gepackt = U32(c + 20), groesse = U32(c + 24);
        const qsizetype l = U32(c + 42);
        if (l + 30 > FDaten.size() || U32(l) != 0x04034b50)
            return {};
        // The data starts after the local header's own name and extra lengths, which can differ
        // from those in the central header.
        const qsizetype start = l + 30 + U16(l + 26) + U16(l + 28);
        const QByteArray roh = FDaten.mid(start, gepackt);
        // Method 0 means stored and 8 means deflate; any other method gives an empty result.
        if (methode == 0)
            return roh;
        if (methode != 8)
            return {};
        QByteArray aus(static_cast<qsizetype>(groesse), Qt::Uninitialized);
        z_stream z = {};
        // Negative window bits make zlib read raw deflate data without a zlib header, which is the
        // form zip stores.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return {};
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(roh.constData()));
        z.avail_in = static_cast<uInt>(roh.size());
        z.next_out = reinterpret_cast<Bytef*>(aus.data());
        z.avail_out = static_cast<uInt>(aus.size());
        // The output buffer has exactly the uncompressed size, so a single Z_FINISH call has to
        // reach the stream end; any other result gives an empty array.
        const int r = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        return r == Z_STREAM_END ? aus : QByteArray();
    }

private:
    quint32 U32(qsizetype i) const
    {
        // A read past the end gives 0, which matches no signature, so a truncated file ends the
        // loops.
        return i + 4 <= FDaten.size() ? qFromLittleEndian<quint32>(FDaten.constData() + i) : 0;
    }
    quint16 U16(qsizetype i) const
    {
        return i + 2 <= FDaten.size() ? qFromLittleEndian<quint16>(FDaten.constData() + i) : 0;
    }
    QByteArray FDaten;
    QHash<QString, qsizetype> FEintraege;
};

QByteArray Entry(const TZip& zip, const QString& name)
{
    return zip.Entry(name);
}

// Text of every <t> below the current element, up to its end.
QString Texte(QXmlStreamReader& x)
{
    // The end tag to stop at is the current element's name, so the <t> runs inside an <si>, or
    // inside a cell's inline string, are joined.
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
        // Letters count in base 26 with A = 1: "AB3" gives 1 * 26 + 2 = 28, and minus 1 that is
        // 27. A reference with no letters gives -1.
        c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    return c - 1;
}

struct TBlatt {
    QString Name;
    QString Pfad;
};

QVector<TBlatt> Blaetter(const TZip& zip)
{
    QMap<QString, QString> ziele;
    QXmlStreamReader rels(Entry(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")) {
            QString t = rels.attributes().value(QLatin1String("Target")).toString();
            // A relative target is relative to the xl folder, so "worksheets/sheet1.xml" becomes
            // "xl/worksheets/sheet1.xml"; a leading '/' means it is relative to the package root.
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
            // The relationship id is an attribute with a namespace prefix, so it is matched by its
            // local name, whatever the prefix is.
            for (const QXmlStreamAttribute& a : wb.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            b.append({wb.attributes().value(QLatin1String("name")).toString(), ziele.value(id)});
        }
    }
    return b;
}

// The path of sheet sheetIndex (from 0) of the workbook; empty when the
// workbook cannot be read or has no such sheet.
QString BlattPfad(const TZip& zip, int sheetIndex)
{
    if (!zip.IsOpen())
        return {};
    const QVector<TBlatt> blaetter = Blaetter(zip);
    return sheetIndex >= 0 && sheetIndex < blaetter.size() ? blaetter.at(sheetIndex).Pfad : QString();
}

// The cells of a sheet's XML as rows of values: aZelle reads one cell (the
// reader at its start) into its value. Cells outside a row or with an
// unreadable reference are read and left out.
template <class T, class F>
QVector<QVector<T>> Zellen(QXmlStreamReader& x, F aZelle)
{
    QVector<QVector<T>> zeilen;
    int zeile = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            // Rows are numbered from 1, and the gaps are filled with empty rows, so index zeile is
            // row r - 1. A row without r gives -1, and its cells are skipped until the next row.
            zeile = x.attributes().value(QLatin1String("r")).toInt() - 1;
            while (zeilen.size() <= zeile)
                zeilen.append(QVector<T>());
            continue;
        }
        if (x.name() != QLatin1String("c") || zeile < 0)
            continue;
        const int spalte = Spalte(x.attributes().value(QLatin1String("r")).toString());
        // The value is read before the column check, so the reader has moved past the cell even
        // when the cell is dropped.
        T wert = aZelle(x);
        if (spalte < 0)
            continue;
        QVector<T>& z = zeilen[zeile];
        // Columns missing from the XML are filled with default values, so a lone "C7" gives a row
        // of three with two empty cells first.
        while (z.size() <= spalte)
            z.append(T());
        z[spalte] = wert;
    }
    return zeilen;
}

}  // namespace

QStringList ReadXlsxSheetNames(const QString& path)
{
    const TZip zip(path);
    if (!zip.IsOpen())
        return {};
    QStringList n;
    for (const TBlatt& b : Blaetter(zip))
        n << b.Name;
    return n;
}

QVector<QVector<QVariant>> ReadXlsxSheet(const QString& path, int sheetIndex)
{
    const TZip zip(path);
    const QString blatt = BlattPfad(zip, sheetIndex);
    if (blatt.isEmpty())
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
    QXmlStreamReader x(Entry(zip, blatt));
    // Shared-string cells hold an index into geteilt, and the other types are read from the <v>
    // text. A cell with no value and no known type gives an invalid QVariant, and "3.5" gives the
    // double 3.5.
    return Zellen<QVariant>(x, [&geteilt](QXmlStreamReader& c) -> QVariant {
        const QString typ = c.attributes().value(QLatin1String("t")).toString();
        if (typ == QLatin1String("inlineStr"))
            return Texte(c);
        QString v;
        while (!c.atEnd()) {
            c.readNext();
            if (c.isStartElement() && c.name() == QLatin1String("v"))
                v = c.readElementText();
            else if (c.isEndElement() && c.name() == QLatin1String("c"))
                break;
        }
        if (typ == QLatin1String("s"))
            return geteilt.value(v.toInt());
        if (typ == QLatin1String("str"))
            return v;
        if (typ == QLatin1String("b"))
            return v == QLatin1String("1");
        return v.isEmpty() ? QVariant() : QVariant(v.toDouble());
    });
}

QVector<QVector<QString>> ReadXlsxSheetFormats(const QString& path, int sheetIndex)
{
    const TZip zip(path);
    const QString blatt = BlattPfad(zip, sheetIndex);
    if (blatt.isEmpty())
        return {};
    // The workbook's own format codes by id, and the number format of each cell style.
    QHash<int, QString> codes;
    QVector<int> stile;
    {
        QXmlStreamReader x(Entry(zip, QStringLiteral("xl/styles.xml")));
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                             x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                inXfs = false;
            else if (inXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
                stile.append(x.attributes().value(QLatin1String("numFmtId")).toInt());
        }
    }
    QXmlStreamReader x(Entry(zip, blatt));
    return Zellen<QString>(x, [&codes, &stile](QXmlStreamReader& c) {
        // A cell's s attribute indexes cellXfs, and a cell without it uses style 0. An id with no
        // custom numFmt is reported as "builtin <id>".
        const int id = stile.value(c.attributes().value(QLatin1String("s")).toInt());
        return codes.contains(id) ? codes.value(id) : QStringLiteral("builtin %1").arg(id);
    });
}

QMap<QString, QString> ReadXlsxDefinedNames(const QString& path)
{
    const TZip zip(path);
    if (!zip.IsOpen())
        return {};
    QMap<QString, QString> namen;
    QXmlStreamReader x(Entry(zip, QStringLiteral("xl/workbook.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("definedName")) {
            const QString n = x.attributes().value(QLatin1String("name")).toString();
            // A later definedName with the same name replaces the earlier one in the map.
            namen.insert(n, x.readElementText());
        }
    }
    return namen;
}

}  // namespace tarv::test
