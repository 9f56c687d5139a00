#include "XlsxReader.h"

#include <QXmlStreamReader>
#include <quazip.h>
#include <quazipfile.h>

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

QStringList SharedStrings(QuaZip& zip)
{
    QStringList result;
    QXmlStreamReader x(Entry(zip, QStringLiteral("xl/sharedStrings.xml")));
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
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return rows;
    const QStringList shared = SharedStrings(zip);
    QXmlStreamReader x(Entry(zip, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetIndex + 1)));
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
                rows.append({});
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
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return names;
    QXmlStreamReader x(Entry(zip, QStringLiteral("xl/workbook.xml")));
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
