#include "XlsxReader.h"

#include <zlib.h>
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <cstring>

namespace tarv::test {

namespace {

// The parts of a workbook by name. The archive is read with zlib alone: a
// second minizip in the process (QuaZip bundles its own) would take over the
// one libxlsxwriter writes with.
class TZip {
public:
    explicit TZip(const QString& path)
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            FData = f.readAll();
        // End of the central directory: its signature, searched from the end.
        const int eocd = FData.lastIndexOf(QByteArray("PK\x05\x06", 4));
        if (eocd < 0 || eocd + 22 > FData.size())
            return;
        const int count = U16(eocd + 10);
        int p = static_cast<int>(U32(eocd + 16));
        for (int i = 0; i < count && p + 46 <= FData.size(); ++i) {
            if (U32(p) != 0x02014b50)
                break;
            const int nameLen = U16(p + 28);
            const int extraLen = U16(p + 30);
            const int commentLen = U16(p + 32);
            TEntry e;
            e.Methode = U16(p + 10);
            e.Gepackt = U32(p + 20);
            e.Groesse = U32(p + 24);
            e.Lokal = U32(p + 42);
            FEntries.insert(QString::fromUtf8(FData.mid(p + 46, nameLen)), e);
            p += 46 + nameLen + extraLen + commentLen;
        }
    }
    bool Ok() const { return !FEntries.isEmpty(); }

    QByteArray Entry(const QString& name) const
    {
        if (!FEntries.contains(name))
            return {};
        const TEntry e = FEntries.value(name);
        const int l = static_cast<int>(e.Lokal);
        if (l + 30 > FData.size() || U32(l) != 0x04034b50)
            return {};
        const int start = l + 30 + U16(l + 26) + U16(l + 28);
        const QByteArray packed = FData.mid(start, static_cast<int>(e.Gepackt));
        if (e.Methode == 0)
            return packed;
        if (e.Methode != 8)
            return {};
        QByteArray out(static_cast<int>(e.Groesse), Qt::Uninitialized);
        z_stream z;
        std::memset(&z, 0, sizeof z);
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return {};
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        z.avail_in = static_cast<uInt>(packed.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        return rc == Z_STREAM_END ? out : QByteArray();
    }

private:
    struct TEntry {
        int Methode = 0;
        quint32 Gepackt = 0;
        quint32 Groesse = 0;
        quint32 Lokal = 0;
    };
    int U16(int p) const { return static_cast<quint8>(FData[p]) | (static_cast<quint8>(FData[p + 1]) << 8); }
    quint32 U32(int p) const { return static_cast<quint32>(U16(p)) | (static_cast<quint32>(U16(p + 2)) << 16); }

    QByteArray FData;
    QMap<QString, TEntry> FEntries;
};

QStringList SharedStrings(const TZip& zip)
{
    QStringList result;
    QXmlStreamReader x(zip.Entry(QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si")) {
            inSi = true;
            current.clear();
        } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
            current += x.readElementText();
        } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
            inSi = false;
            result.append(current);
        }
    }
    return result;
}

// "C12" -> column 2 (0-based), row 11.
void CellRef(const QString& ref, int& row, int& col)
{
    col = 0;
    int i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    col -= 1;
    row = ref.mid(i).toInt() - 1;
}

}  // namespace

QVector<QVector<QVariant>> ReadXlsxSheet(const QString& path, int sheetIndex)
{
    QVector<QVector<QVariant>> rows;
    const TZip zip(path);
    if (!zip.Ok())
        return rows;
    const QStringList shared = SharedStrings(zip);
    QXmlStreamReader x(zip.Entry(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetIndex + 1)));
    int row = 0, col = 0;
    QString type;
    QVariant value;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            CellRef(x.attributes().value(QLatin1String("r")).toString(), row, col);
            type = x.attributes().value(QLatin1String("t")).toString();
            value = QVariant();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            if (type == QLatin1String("s"))
                value = shared.value(v.toInt());
            else if (type == QLatin1String("str") || type == QLatin1String("e"))
                value = v;
            else if (type == QLatin1String("b"))
                value = v.toDouble();
            else
                value = v.toDouble();
        } else if (x.isStartElement() && x.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            value = value.toString() + x.readElementText();
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            if (!value.isValid())
                continue;
            while (rows.size() <= row)
                rows.append(QVector<QVariant>());
            QVector<QVariant>& r = rows[row];
            while (r.size() <= col)
                r.append(QVariant());
            r[col] = value;
        }
    }
    return rows;
}

QMap<QString, QString> ReadXlsxDefinedNames(const QString& path)
{
    QMap<QString, QString> names;
    const TZip zip(path);
    if (!zip.Ok())
        return names;
    QXmlStreamReader x(zip.Entry(QStringLiteral("xl/workbook.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("definedName")) {
            const QString name = x.attributes().value(QLatin1String("name")).toString();
            names.insert(name, x.readElementText());
        }
    }
    return names;
}

}  // namespace tarv::test
