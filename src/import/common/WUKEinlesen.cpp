#include "WUKEinlesen.h"

#include "CommonUtils.h"
#include "DMComm.h"
#include "Importer.h"
#include "InstallPoint.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <freexl.h>

namespace {

constexpr int MonatsZeile = 3;
constexpr int ErsteKursZeile = 5;
constexpr int LetzteSpalte = 200;

// The month of a header cell: a date, or a number (a day serial). False for
// text and empty cells.
bool MonatDerSpalte(const TXlsZelle& aZelle, int& aJahr, int& aMonat)
{
    TDateTime d = 0;
    if (aZelle.Art == TXlsZelle::TArt::Datum)
        d = aZelle.Datum;
    else if (aZelle.Art == TXlsZelle::TArt::Zahl && aZelle.Zahl >= 1 && aZelle.Zahl < 2958466)
        d = aZelle.Zahl;
    else
        return false;
    aJahr = YearOf(d);
    aMonat = MonthOf(d);
    return true;
}

QString TextDerZelle(const TXlsZelle& aZelle)
{
    switch (aZelle.Art) {
        case TXlsZelle::TArt::Text:
            return aZelle.Text.trimmed();
        case TXlsZelle::TArt::Zahl:
            return QString::number(aZelle.Zahl, 'g', 15);
        case TXlsZelle::TArt::Datum:
            return DateToStr(aZelle.Datum);
        case TXlsZelle::TArt::Leer:
            break;
    }
    return QString();
}

int ZahlDerZelle(const TXlsZelle& aZelle)
{
    if (aZelle.Art == TXlsZelle::TArt::Zahl)
        return static_cast<int>(aZelle.Zahl);
    bool ok = false;
    const int n = TextDerZelle(aZelle).toInt(&ok);
    return ok ? n : 0;
}

// Units per euro; 0 when the cell holds none.
double KursDerZelle(const TXlsZelle& aZelle)
{
    if (aZelle.Art == TXlsZelle::TArt::Zahl)
        return aZelle.Zahl;
    if (aZelle.Art != TXlsZelle::TArt::Text)
        return 0;
    double kurs = 0;
    return TryStrToFloat(QString(aZelle.Text).remove(QLatin1Char('.')), kurs) ? kurs : 0;
}

// The cedi lost four zeros in July 2007; the sheets gave it in old cedi before.
double CediKorrektur(double aKurs, int aJahr, int aMonat)
{
    const int m = aJahr * 100 + aMonat;
    if (m <= 200303)
        return aKurs / 10000;
    if (m <= 200706)
        return aKurs / 10;
    return aKurs;
}

struct TFreeXL {
    const void* Handle = nullptr;
    ~TFreeXL()
    {
        if (Handle)
            freexl_close(Handle);
    }
};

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
            TDateTime d = 0;
            if (TryIsoToDateTime(text.left(10), d)) {
                z.Art = TXlsZelle::TArt::Datum;
                z.Datum = d;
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

    // Only the columns the sheet may use and the rows down to the first row
    // without a country are needed; an absurd size is cut, not allocated.
    const unsigned short maxSpalten = std::min<unsigned short>(spalten, LetzteSpalte + 1);
    const unsigned int maxZeilen = std::min<unsigned int>(zeilen, 100000);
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

std::vector<TWukKurs> WUKKurse(const TXlsBlatt& aBlatt)
{
    std::vector<TWukKurs> kurse;
    int c = 1;
    while (c <= LetzteSpalte && aBlatt.Zelle(MonatsZeile, c).IsLeer())
        ++c;
    while (c < LetzteSpalte && !aBlatt.Zelle(MonatsZeile, c).IsLeer()) {
        int jahr = 0, monat = 0;
        if (!MonatDerSpalte(aBlatt.Zelle(MonatsZeile, c), jahr, monat)) {
            // No month: on to the next column with a header.
            ++c;
            while (c <= LetzteSpalte && aBlatt.Zelle(MonatsZeile, c).IsLeer())
                ++c;
            continue;
        }
        for (int r = ErsteKursZeile; !aBlatt.Zelle(r, 1).IsLeer(); ++r) {
            TWukKurs k;
            k.Land = TextDerZelle(aBlatt.Zelle(r, 1));
            k.Waehrung = TextDerZelle(aBlatt.Zelle(r, 2));
            k.CoAlpha = TextDerZelle(aBlatt.Zelle(r, 3));
            k.Numcode = ZahlDerZelle(aBlatt.Zelle(r, 4));
            k.Jahr = jahr;
            k.Monat = monat;
            k.InEuro = KursDerZelle(aBlatt.Zelle(r, c));
            if (k.CoAlpha == QLatin1String("GHS"))
                k.InEuro = CediKorrektur(k.InEuro, jahr, monat);
            if (k.InEuro == 0)
                continue;
            if (k.Numcode == 978)
                k.Land = QStringLiteral("Europa");
            k.Land = k.Land.left(40);
            kurse.push_back(std::move(k));
        }
        ++c;
    }
    return kurse;
}

std::vector<TWukKurs> WUKLese(const QByteArray& aXls)
{
    // The workbook reader reads files only.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw EImportError(QStringLiteral("Kein Platz für die Arbeitsmappe: %1").arg(dir.errorString()));
    QFile f(dir.filePath(QStringLiteral("wuk.xls")));
    if (!f.open(QIODevice::WriteOnly) || f.write(aXls) != aXls.size())
        throw EImportError(QStringLiteral("Kein Platz für die Arbeitsmappe: %1").arg(f.errorString()));
    f.close();
    return WUKKurse(LeseXlsBlatt(f.fileName()));
}

void WUKEinlesen(const QString& aFile)
{
    const std::vector<TWukKurs> kurse = WUKKurse(LeseXlsBlatt(aFile));
    RequireInstalled(Datacom != nullptr, "Datacom");
    StoreWukKurse(Datacom->Connection(), kurse);
}
