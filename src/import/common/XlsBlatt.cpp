#include "XlsBlatt.h"

#include "Importer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace {

const char* const kLeserName = "tarvolin-xls";
constexpr int kWartezeit = 60000;  // ms for one workbook
constexpr int kMaxSpalten = 201;
constexpr int kMaxZeilen = 100000;
// The reader's output a workbook may give: a cell's text stands once in the
// file however many cells show it, so the output of a sheet the limits above
// allow may exceed any memory. A table the program reads gives about as much
// text as its file holds; the ceiling leaves it room many times over.
constexpr qint64 kMindestAusgabe = 4 * 1024 * 1024;
constexpr qint64 kAusgabeJeByte = 16;

QString& LeserProgramm()
{
    static QString programm;
    return programm;
}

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

// A text value of the reader's output with its escapes resolved; false for an
// escape the reader does not write.
bool Entschluesselt(QByteArrayView aWert, QByteArray& aText)
{
    aText.clear();
    aText.reserve(aWert.size());
    for (qsizetype i = 0; i < aWert.size(); ++i) {
        const char c = aWert[i];
        if (c != '\\') {
            aText += c;
            continue;
        }
        if (++i == aWert.size())
            return false;
        switch (aWert[i]) {
            case '\\':
                aText += '\\';
                break;
            case 't':
                aText += '\t';
                break;
            case 'n':
                aText += '\n';
                break;
            case 'r':
                aText += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

// The cell of one kind and value as the reader writes them; false for a kind
// it does not write or a value that does not fit it.
bool ZelleVon(char aArt, const QString& aText, TXlsZelle& aZelle)
{
    aZelle = TXlsZelle();
    switch (aArt) {
        case 'I':
        case 'F': {
            // A number that is none (NaN, infinity) is no value of a cell.
            if (aArt == 'F' && (aText == QLatin1String("nan") || aText == QLatin1String("-nan") ||
                                aText == QLatin1String("inf") || aText == QLatin1String("-inf")))
                return true;
            bool ok = false;
            const double zahl = aArt == 'I' ? double(aText.toInt(&ok)) : aText.toDouble(&ok);
            if (!ok)
                return false;
            if (std::isfinite(zahl)) {
                aZelle.Art = TXlsZelle::TArt::Zahl;
                aZelle.Zahl = zahl;
            }
            return true;
        }
        case 'T':
            aZelle.Art = TXlsZelle::TArt::Text;
            aZelle.Text = aText;
            return true;
        case 'D':
        case 'S': {
            // "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"; a date that is none leaves the cell empty.
            TDateTime d = 0, t = 0;
            if (TryIsoToDateTime(aText.left(10), d)) {
                aZelle.Art = TXlsZelle::TArt::Datum;
                aZelle.Datum = d + (ZeitVon(aText.mid(11), t) ? t : 0);
            }
            return true;
        }
        case 'Z': {
            TDateTime t = 0;
            if (ZeitVon(aText, t)) {
                aZelle.Art = TXlsZelle::TArt::Zeit;
                aZelle.Datum = t;
            }
            return true;
        }
        default:
            return false;
    }
}

// What the reader has printed so far, appended to aAusgabe in pieces, up to
// one byte past aGrenze (enough to know the ceiling was passed).
void Uebernimm(QProcess& aLeser, QByteArray& aAusgabe, qint64 aGrenze)
{
    char stueck[64 * 1024];
    while (aAusgabe.size() <= aGrenze) {
        const qint64 n = aLeser.read(stueck, std::min<qint64>(sizeof stueck, aGrenze + 1 - aAusgabe.size()));
        if (n <= 0)
            return;
        aAusgabe.append(stueck, n);
    }
}

}  // namespace

void SetXlsLeser(const QString& aProgramm)
{
    LeserProgramm() = aProgramm;
}

QString XlsLeser()
{
    if (!LeserProgramm().isEmpty())
        return LeserProgramm();
    // Installed beside the program (in the build tree beside the tests too).
    if (QCoreApplication::instance()) {
        const QString daneben = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kLeserName));
        if (QFileInfo(daneben).isExecutable())
            return daneben;
    }
    return QStandardPaths::findExecutable(QString::fromLatin1(kLeserName));
}

TXlsBlatt XlsBlattAusText(const QByteArray& aText)
{
    const auto fehler = [](qsizetype aZeile) {
        return EImportError(
            QStringLiteral("Die Ausgabe des Lesers der Arbeitsmappe ist fehlerhaft (Zeile %1).").arg(aZeile));
    };
    // The lines are walked in place: the text may be large, and a copy of
    // every line would hold it twice.
    const QByteArrayView text(aText);
    qsizetype pos = 0;
    qsizetype nummer = 0;
    const auto naechsteZeile = [&text, &pos, &nummer](QByteArrayView& aZeile) {
        if (pos > text.size())
            return false;
        qsizetype ende = text.indexOf('\n', pos);
        if (ende < 0)
            ende = text.size();
        aZeile = text.sliced(pos, ende - pos);
        pos = ende + 1;
        ++nummer;
        return true;
    };
    QByteArrayView z;
    if (!naechsteZeile(z) || z != QByteArrayView("TARVOLIN-XLS 1"))
        throw fehler(1);
    TXlsBlatt blatt;
    QByteArray wert;
    int letzteZeile = 0, letzteSpalte = 0;
    while (naechsteZeile(z)) {
        if (z == QByteArrayView("ENDE")) {
            // Only the empty rest after the last line break may follow.
            if (pos != text.size())
                throw fehler(nummer);
            return blatt;
        }
        QByteArrayView felder[4];
        qsizetype anfang = 0;
        int n = 0;
        for (; n < 4; ++n) {
            const qsizetype tab = n < 3 ? z.indexOf('\t', anfang) : -1;
            if (n < 3 && tab < 0)
                throw fehler(nummer);
            felder[n] = z.sliced(anfang, (n < 3 ? tab : z.size()) - anfang);
            anfang = tab + 1;
        }
        if (felder[3].contains('\t') || felder[2].size() != 1)
            throw fehler(nummer);
        bool okZ = false, okS = false;
        const int zeile = felder[0].toInt(&okZ);
        const int spalte = felder[1].toInt(&okS);
        // Cells come row by row, each once, inside the sheet the reader walks.
        if (!okZ || !okS || zeile < 1 || zeile > kMaxZeilen || spalte < 1 || spalte > kMaxSpalten ||
            zeile < letzteZeile || (zeile == letzteZeile && spalte <= letzteSpalte))
            throw fehler(nummer);
        letzteZeile = zeile;
        letzteSpalte = spalte;
        TXlsZelle zelle;
        if (!Entschluesselt(felder[3], wert) || !ZelleVon(felder[2][0], QString::fromUtf8(wert), zelle))
            throw fehler(nummer);
        if (zelle.Art != TXlsZelle::TArt::Leer)
            blatt.Setze(zeile, spalte, std::move(zelle));
    }
    // Without its last line the output was cut short.
    throw fehler(nummer);
}

qint64 XlsAusgabeGrenze(qint64 aMappe)
{
    return std::max<qint64>(kMindestAusgabe, kAusgabeJeByte * std::max<qint64>(aMappe, 0));
}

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

TXlsBlatt LeseXlsBlatt(const QString& aFile, const QString& aWas)
{
    const QString name = QFileInfo(aFile).fileName();
    const QString leser = XlsLeser();
    if (leser.isEmpty())
        throw EImportError(QStringLiteral("%1 kann nicht gelesen werden: das Programm %2 fehlt in der Installation.")
                               .arg(name, QString::fromLatin1(kLeserName)));
    const qint64 grenze = XlsAusgabeGrenze(QFileInfo(aFile).size());
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(leser, {QFileInfo(aFile).absoluteFilePath()});
    if (!p.waitForStarted())
        throw EImportError(QStringLiteral("%1 kann nicht gelesen werden: das Programm %2 startet nicht (%3).")
                               .arg(name, leser, p.errorString()));
    const auto beende = [&p] {
        p.kill();
        p.waitForFinished();
    };
    // The output is taken as it comes, up to its ceiling: past it the reader
    // is ended before the program holds more.
    QByteArray ausgabe;
    const auto zuGross = [&] {
        return EImportError(QStringLiteral("%1 ist zu groß für %2: die Arbeitsmappe zeigt mehr als %3 MB Text; es "
                                           "wurde nichts eingelesen.")
                                .arg(name, aWas)
                                .arg(grenze / (1024 * 1024)));
    };
    QDeadlineTimer frist(kWartezeit);
    while (p.state() != QProcess::NotRunning) {
        if (frist.hasExpired()) {
            beende();
            throw EImportError(
                QStringLiteral("%1 ist keine lesbare Excel-Arbeitsmappe: keine Antwort des Lesers.").arg(name));
        }
        p.waitForReadyRead(static_cast<int>(std::min<qint64>(frist.remainingTime(), 1000)));
        Uebernimm(p, ausgabe, grenze);
        if (ausgabe.size() > grenze) {
            beende();
            throw zuGross();
        }
    }
    Uebernimm(p, ausgabe, grenze);
    if (ausgabe.size() > grenze)
        throw zuGross();
    // A fault of the library inside the reader ends the reader, not the program.
    if (p.exitStatus() != QProcess::NormalExit)
        throw EImportError(
            QStringLiteral("%1 ist keine lesbare Excel-Arbeitsmappe (*.xls): der Leser ist abgestürzt.").arg(name));
    if (p.exitCode() != 0) {
        QString grund = QString::fromUtf8(p.readAllStandardError()).trimmed();
        // The library's own refusal is one line ("Fehler -N"); a sanitizer's report is not shown.
        if (grund.contains(QLatin1Char('\n')) || grund.size() > 80)
            grund = QStringLiteral("Leser beendet mit %1").arg(p.exitCode());
        throw EImportError(
            QStringLiteral("%1 ist keine lesbare Excel-Arbeitsmappe (*.xls, %2).")
                .arg(name, grund.isEmpty() ? QStringLiteral("Leser beendet mit %1").arg(p.exitCode()) : grund));
    }
    try {
        return XlsBlattAusText(ausgabe);
    } catch (const EImportError& e) {
        throw EImportError(QStringLiteral("%1 ist keine lesbare Excel-Arbeitsmappe: %2").arg(name, e.Message()));
    }
}

TXlsBlatt LeseXlsBlattAus(const QByteArray& aXls, const QString& aWas)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw EImportError(QStringLiteral("Kein Platz für die Arbeitsmappe: %1").arg(dir.errorString()));
    QFile f(dir.filePath(QStringLiteral("mappe.xls")));
    if (!f.open(QIODevice::WriteOnly) || f.write(aXls) != aXls.size())
        throw EImportError(QStringLiteral("Kein Platz für die Arbeitsmappe: %1").arg(f.errorString()));
    f.close();
    return LeseXlsBlatt(f.fileName(), aWas);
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
