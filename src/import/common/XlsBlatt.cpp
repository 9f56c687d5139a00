#include "XlsBlatt.h"

#include "Importer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include <freexl.h>

namespace {

constexpr unsigned short MaxSpalten = 201;
constexpr unsigned int MaxZeilen = 100000;

struct TFreeXL {
    const void* Handle = nullptr;
    ~TFreeXL()
    {
        if (Handle)
            freexl_close(Handle);
    }
};

// "hh:mm:ss" as a day fraction.
bool ZeitVon(const QString& aText, TDateTime& aZeit)
{
    const QStringList teile = aText.trimmed().split(QLatin1Char(':'));
    if (teile.size() < 2)
        return false;
    bool okH = false, okM = false, okS = true;
    const int h = teile[0].toInt(&okH);
    const int m = teile[1].toInt(&okM);
    const int s = teile.size() > 2 ? teile[2].toInt(&okS) : 0;
    return okH && okM && okS && TryEncodeTime(h, m, s, 0, aZeit);
}

TXlsZelle ZelleVon(const FreeXL_CellValue& v)
{
    TXlsZelle z;
    switch (v.type) {
        case FREEXL_CELL_INT:
            z.Art = TXlsZelle::TArt::Zahl;
            z.Zahl = v.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            z.Art = TXlsZelle::TArt::Zahl;
            z.Zahl = v.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            z.Art = TXlsZelle::TArt::Text;
            z.Text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
            break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME: {
            // "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"
            const QString text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
            TDateTime d = 0, t = 0;
            if (TryIsoToDateTime(text.left(10), d)) {
                z.Art = TXlsZelle::TArt::Datum;
                z.Datum = d + (ZeitVon(text.mid(11), t) ? t : 0);
            }
            break;
        }
        case FREEXL_CELL_TIME: {
            TDateTime t = 0;
            if (ZeitVon(QString::fromUtf8(v.value.text_value ? v.value.text_value : ""), t)) {
                z.Art = TXlsZelle::TArt::Zeit;
                z.Datum = t;
            }
            break;
        }
        default:
            break;
    }
    return z;
}

}  // namespace

const TXlsZelle& TXlsBlatt::Zelle(int aZeile, int aSpalte) const
{
    static const TXlsZelle leer;
    if (aZeile < 1 || aSpalte < 1 || aZeile > static_cast<int>(FZeilen.size()))
        return leer;
    const auto& zeile = FZeilen[static_cast<size_t>(aZeile - 1)];
    if (aSpalte > static_cast<int>(zeile.size()))
        return leer;
    return zeile[static_cast<size_t>(aSpalte - 1)];
}

void TXlsBlatt::Setze(int aZeile, int aSpalte, TXlsZelle aZelle)
{
    if (aZeile < 1 || aSpalte < 1)
        return;
    if (static_cast<int>(FZeilen.size()) < aZeile)
        FZeilen.resize(static_cast<size_t>(aZeile));
    auto& zeile = FZeilen[static_cast<size_t>(aZeile - 1)];
    if (static_cast<int>(zeile.size()) < aSpalte)
        zeile.resize(static_cast<size_t>(aSpalte));
    zeile[static_cast<size_t>(aSpalte - 1)] = std::move(aZelle);
    FSpalten = std::max(FSpalten, aSpalte);
}

TXlsBlatt LeseXlsBlatt(const QString& aFile)
{
    const auto fehler = [&aFile](int aCode) {
        return EImportError(QStringLiteral("%1 ist keine lesbare Excel-Arbeitsmappe (*.xls, Fehler %2).")
                                .arg(QFileInfo(aFile).fileName())
                                .arg(aCode));
    };
    TFreeXL xls;
    int rc = freexl_open(QFile::encodeName(aFile).constData(), &xls.Handle);
    if (rc != FREEXL_OK)
        throw fehler(rc);
    rc = freexl_select_active_worksheet(xls.Handle, 0);
    unsigned int zeilen = 0;
    unsigned short spalten = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(xls.Handle, &zeilen, &spalten);
    if (rc != FREEXL_OK)
        throw fehler(rc);

    // An absurd size given by the file is cut, not allocated.
    const unsigned short maxSpalten = std::min<unsigned short>(spalten, MaxSpalten);
    const unsigned int maxZeilen = std::min<unsigned int>(zeilen, MaxZeilen);
    TXlsBlatt blatt;
    for (unsigned int r = 0; r < maxZeilen; ++r) {
        for (unsigned short c = 0; c < maxSpalten; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls.Handle, r, c, &v) != FREEXL_OK || v.type == FREEXL_CELL_NULL)
                continue;
            TXlsZelle z = ZelleVon(v);
            if (z.Art != TXlsZelle::TArt::Leer)
                blatt.Setze(static_cast<int>(r) + 1, c + 1, std::move(z));
        }
    }
    return blatt;
}

TXlsBlatt LeseXlsBlattAus(const QByteArray& aXls)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw EImportError(QStringLiteral("Kein Platz für die Arbeitsmappe: %1").arg(dir.errorString()));
    QFile f(dir.filePath(QStringLiteral("mappe.xls")));
    if (!f.open(QIODevice::WriteOnly) || f.write(aXls) != aXls.size())
        throw EImportError(QStringLiteral("Kein Platz für die Arbeitsmappe: %1").arg(f.errorString()));
    f.close();
    return LeseXlsBlatt(f.fileName());
}

QString XlsText(const TXlsZelle& aZelle)
{
    switch (aZelle.Art) {
        case TXlsZelle::TArt::Text:
            return aZelle.Text.trimmed();
        case TXlsZelle::TArt::Zahl:
            return QString::number(aZelle.Zahl, 'g', 15);
        case TXlsZelle::TArt::Datum:
            return DateToStr(aZelle.Datum);
        case TXlsZelle::TArt::Zeit:
            return FormatDateTime(QStringLiteral("hh:nn"), aZelle.Datum);
        case TXlsZelle::TArt::Leer:
            break;
    }
    return QString();
}
