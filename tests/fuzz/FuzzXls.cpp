// The sheet of a legacy Excel workbook as the reader tarvolin-xls prints it,
// read back by the program (XlsBlattAusText). The workbook itself is read by
// FreeXL in the reader's own process, where a fault of the library ends only
// that process; what reaches the program is this text, and the workbook
// readers take the sheet read from it (their entries in text_import).
// Whatever sheet the text gives, printed again as the reader prints it, reads
// back as the same cells.

#include "CommonUtils.h"
#include "FuzzSupport.h"
#include "XlsBlatt.h"

namespace {

QByteArray Wert(const QString& aText)
{
    QByteArray out;
    for (const char c : aText.toUtf8()) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The sheet printed as the reader prints a workbook's cells.
QByteArray AlsText(const TXlsBlatt& aBlatt)
{
    QByteArray out = "TARVOLIN-XLS 1\n";
    for (int z = 1; z <= aBlatt.LetzteZeile(); ++z)
        for (int s = 1; s <= aBlatt.LetzteSpalte(); ++s) {
            const TXlsZelle& c = aBlatt.Zelle(z, s);
            QByteArray art, wert;
            switch (c.Art) {
                case TXlsZelle::TArt::Text:
                    art = "T";
                    wert = Wert(c.Text);
                    break;
                case TXlsZelle::TArt::Zahl:
                    art = "F";
                    wert = QByteArray::number(c.Zahl, 'g', 17);
                    break;
                case TXlsZelle::TArt::Datum:
                    art = "S";
                    wert = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), c.Datum).toUtf8();
                    break;
                case TXlsZelle::TArt::Zeit:
                    art = "Z";
                    wert = FormatDateTime(QStringLiteral("hh:nn:ss"), c.Datum).toUtf8();
                    break;
                case TXlsZelle::TArt::Leer:
                    continue;
            }
            out += QByteArray::number(z) + '\t' + QByteArray::number(s) + '\t' + art + '\t' + wert + '\n';
        }
    return out + "ENDE\n";
}

// The cells as the workbook readers see them.
QString Zellen(const TXlsBlatt& aBlatt)
{
    QString s;
    for (int z = 1; z <= aBlatt.LetzteZeile(); ++z)
        for (int sp = 1; sp <= aBlatt.LetzteSpalte(); ++sp)
            if (!aBlatt.Zelle(z, sp).IsLeer())
                s += QStringLiteral("%1/%2 %3\n").arg(z).arg(sp).arg(XlsText(aBlatt.Zelle(z, sp)));
    return s;
}

void Blatt(const QByteArray& aBytes)
{
    const TXlsBlatt blatt = XlsBlattAusText(aBytes);
    tarv::fuzz::Expect(blatt.LetzteZeile() <= 100000 && blatt.LetzteSpalte() <= 201, "a cell outside the sheet");
    tarv::fuzz::ExpectEqual(Zellen(XlsBlattAusText(AlsText(blatt))), Zellen(blatt),
                            "a sheet that does not read back as printed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tarv::fuzz::Setup(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tarv::fuzz::Run([&] { Blatt(tarv::fuzz::Bytes(data, size)); });
    return 0;
}
