/*
 * Writes the two tax workbooks with libxlsxwriter. A TBook opens a workbook under the target name
 * plus ".part" and creates the date, time, amount and bold header formats. The two write functions
 * fill the sheets through its static cell helpers, define workbook names for single values, and
 * put SUM formulas with their precomputed results under each table. Schliessen must be the last
 * call: it closes the workbook and renames the temporary file to the target name. If anything
 * throws before that, the destructor closes the book and deletes the temporary file, so the target
 * file is not touched.
 */
#include "SteuerWorkbooks.h"

#include "CommonExceptions.h"
#include "XlsxCZahlen.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// One workbook being written under a temporary name.
class TBook {
public:
    explicit TBook(const QString& aFile)
        : FFile(aFile), FTemp(aFile + QStringLiteral(".part")), FTempName(QFile::encodeName(FTemp))
    {
        // A temporary file left over from an earlier run is removed before the new workbook is
        // created under the same name.
        QFile::remove(FTemp);
        FBook = workbook_new(FTempName.constData());
        // workbook_new returns null when the file cannot be created; the constructor then throws,
        // so no TBook exists without a book.
        if (!FBook)
            throw Exception(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(FTemp));
        // The formats belong to the workbook, so the pointers stay usable only until the book is
        // closed.
        FDatum = Format("dd.mm.yyyy");
        FZeit = Format("hh:mm");
        FBetrag = Format("#,##0.00 \"€\"");
        FKopf = workbook_add_format(FBook);
        format_set_bold(FKopf);
    }
    // Runs on every exit, including when a write throws. A book that is still open is closed, and
    // the temporary file is removed. After a successful Schliessen the file has already been
    // renamed, so nothing is left under the temporary name.
    ~TBook()
    {
        if (FBook)
            workbook_close(FBook);
        QFile::remove(FTemp);
    }
    // Copying is deleted because TBook owns FBook; a copy would close the same workbook twice.
    TBook(const TBook&) = delete;
    TBook& operator=(const TBook&) = delete;

    lxw_worksheet* Sheet(const char* aName) { return workbook_add_worksheet(FBook, aName); }
    // Defines a workbook-wide name, such as "KM1", for a cell reference; the formulas below use
    // these names instead of cell addresses.
    void Name(const char* aName, const char* aRef) { workbook_define_name(FBook, aName, aRef); }

    // Rows and columns are 0-based here; text goes to libxlsxwriter as UTF-8.
    static void Text(lxw_worksheet* s, int r, int c, const QString& t, lxw_format* f = nullptr)
    {
        const QByteArray u = t.toUtf8();
        worksheet_write_string(s, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), u.constData(), f);
    }
    static void Zahl(lxw_worksheet* s, int r, int c, double v, lxw_format* f = nullptr)
    {
        worksheet_write_number(s, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), v, f);
    }
    // Stores the formula together with its already computed result wert, so a reader that does not
    // recalculate still shows the right number.
    static void Formel(lxw_worksheet* s, int r, int c, const QString& formel, double wert, lxw_format* f = nullptr)
    {
        const QByteArray u = formel.toUtf8();
        worksheet_write_formula_num(s, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), u.constData(), f, wert);
    }
    void Kopf(lxw_worksheet* s, int r, const QStringList& aSpalten)
    {
        for (int c = 0; c < aSpalten.size(); ++c)
            Text(s, r, c, aSpalten[c], FKopf);
    }

    // Writes the file and renames it into place.
    void Schliessen()
    {
        // FBook is cleared before the checks, so the destructor never closes the book a second
        // time, even when this call throws.
        const lxw_error err = workbook_close(FBook);
        FBook = nullptr;
        if (err != LXW_NO_ERROR)
            throw Exception(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                                .arg(FFile, QString::fromUtf8(lxw_strerror(err))));
        // Only a fully written file reaches the target name; a failed rename leaves the temporary
        // file for the destructor to remove.
        if (std::rename(FTempName.constData(), QFile::encodeName(FFile).constData()) != 0)
            throw Exception(QStringLiteral("Die Datei %1 konnte nicht ersetzt werden.").arg(FFile));
    }

    lxw_format* FDatum = nullptr;
    lxw_format* FZeit = nullptr;
    lxw_format* FBetrag = nullptr;
    lxw_format* FKopf = nullptr;

private:
    lxw_format* Format(const char* aNum)
    {
        lxw_format* f = workbook_add_format(FBook);
        format_set_num_format(f, aNum);
        return f;
    }

    TCZahlen FZahlen;
    QString FFile;
    QString FTemp;
    QByteArray FTempName;
    lxw_workbook* FBook = nullptr;
};

// Gives the column letter for a 0-based index: 0 gives "A" and 3 gives "D". It covers single
// letters only, which is enough for the at most eight columns written here.
QString Spalte(int c)
{
    return QString(QChar(QLatin1Char('A').unicode() + c));
}

// "SUM(D10:D12)" over the table's column c (rows are 0-based here).
QString Summe(int c, int ersteRow, int letzteRow)
{
    // Summe(3, 9, 11) gives "=SUM(D10:D12)", because the rows are turned into the workbook's
    // 1-based numbers.
    return QStringLiteral("=SUM(%1%2:%1%3)").arg(Spalte(c)).arg(ersteRow + 1).arg(letzteRow + 1);
}

}  // namespace

void WriteFahrtenWorkbook(const QString& aFile, const TSteuerWerte& w, const std::vector<TFahrtZeile>& aFahrten)
{
    TBook b(aFile);
    lxw_worksheet* s = b.Sheet("Fahrten");
    // Columns A and B hold the From and To dates, so they are widened to 14.
    worksheet_set_column(s, 0, 1, 14, nullptr);
    const QString jahr = QStringLiteral("Jahr ") + QString::number(w.Jahr);
    const QString bem1 = w.Homebase + QStringLiteral(
                                          " = Fahrten zwischen Wohnung und Arbeitsstätte oft auch "
                                          "mehrtägiger Einsatz.");
    const QString bem2 = w.Ort.isEmpty() ? QString()
                                         : w.Ort + QStringLiteral(
                                                       " = Während eines mehrtägigen Einsatzes "
                                                       "Übernachtung in Wohnnähe. Daraus folgt "
                                                       "Heimfahrt und erneute Anfahrt.");
    TBook::Text(s, 0, 0, QStringLiteral("Fahrten zwischen Wohnung und Arbeitsstätte"), b.FKopf);
    TBook::Text(s, 0, 2, jahr, b.FKopf);
    // Each defined name points at the value cell in column C of the row just written, for example
    // KM1 at C3 with the home-base distance.
    b.Name("Jahr", "=Fahrten!$C$1");
    TBook::Text(s, 1, 0, QStringLiteral("Homebase"));
    TBook::Text(s, 1, 2, w.Homebase);
    b.Name("Ziel1", "=Fahrten!$C$2");
    TBook::Text(s, 2, 0, QStringLiteral("Entfernung Homebase (km)"));
    TBook::Zahl(s, 2, 2, w.KMHome);
    b.Name("KM1", "=Fahrten!$C$3");
    TBook::Text(s, 3, 0, QStringLiteral("Zusätzlicher Ort"));
    TBook::Text(s, 3, 2, w.Ort);
    b.Name("Ziel2", "=Fahrten!$C$4");
    TBook::Text(s, 4, 0, QStringLiteral("Entfernung zusätzlicher Ort (km)"));
    TBook::Zahl(s, 4, 2, w.KMOrt);
    b.Name("KM2", "=Fahrten!$C$5");
    TBook::Text(s, 5, 0, bem1);
    b.Name("Bem1", "=Fahrten!$A$6");
    TBook::Text(s, 6, 0, bem2);
    b.Name("Bem2", "=Fahrten!$A$7");

    // FahrtenErsteZeile is 1-based. With 10, the header sits at 0-based row 8, and the data starts
    // at 0-based row 9, which is row 10 in the workbook.
    const int kopf = FahrtenErsteZeile - 2;
    b.Kopf(s, kopf,
           {QStringLiteral("Von"), QStringLiteral("Bis"), QStringLiteral("Typ"), QStringLiteral("Tage"),
            QStringLiteral("Ziel1"), QStringLiteral("Ziel2"), QStringLiteral("Bildung")});
    int r = kopf + 1;
    // The totals are counted alongside the rows so that each SUM formula can be written with its
    // correct result.
    int tage = 0, ziel1 = 0, ziel2 = 0, bildung = 0;
    for (const TFahrtZeile& z : aFahrten) {
        TBook::Zahl(s, r, 0, z.Von, b.FDatum);
        TBook::Zahl(s, r, 1, z.Bis, b.FDatum);
        TBook::Text(s, r, 2, z.Typ);
        TBook::Zahl(s, r, 3, z.Tage);
        TBook::Zahl(s, r, 4, z.Ziel1);
        TBook::Zahl(s, r, 5, z.Ziel2);
        TBook::Zahl(s, r, 6, z.Bildung);
        tage += z.Tage;
        ziel1 += z.Ziel1;
        ziel2 += z.Ziel2;
        bildung += z.Bildung;
        ++r;
    }
    // The sums under the table, and the distance for the declaration: every
    // trip to the home base and every trip home from the additional place.
    const int erste = kopf + 1;
    // With six trips in 0-based rows 9 to 14, r ends at 15. The sums then read "=SUM(D10:D15)" and
    // stand in workbook row 16.
    const int letzte = std::max(erste, r - 1);
    TBook::Text(s, r, 0, QStringLiteral("Summe"), b.FKopf);
    TBook::Formel(s, r, 3, Summe(3, erste, letzte), tage);
    TBook::Formel(s, r, 4, Summe(4, erste, letzte), ziel1);
    TBook::Formel(s, r, 5, Summe(5, erste, letzte), ziel2);
    TBook::Formel(s, r, 6, Summe(6, erste, letzte), bildung);
    TBook::Text(s, r + 1, 0, QStringLiteral("Entfernungskilometer"), b.FKopf);
    // r + 1 is the sum row in the workbook's numbering. For example, 40 trips to the home base at
    // 30 km plus 5 at 12 km give 1260.
    TBook::Formel(s, r + 1, 4, QStringLiteral("=E%1*KM1+F%1*KM2").arg(r + 1), ziel1 * w.KMHome + ziel2 * w.KMOrt);
    b.Schliessen();
}

void WritePauschaleWorkbook(const QString& aFile, int aJahr, const std::vector<TEinsatzZeile>& aEinsatz,
                            const std::vector<TDetailZeile>& aDetail)
{
    TBook b(aFile);
    lxw_worksheet* e = b.Sheet("Einsatz");
    lxw_worksheet* d = b.Sheet("Detail");
    TBook::Text(e, 0, 0, QStringLiteral("Neuberechnung der Verpflegungspauschale"), b.FKopf);
    TBook::Text(e, 0, 6, QStringLiteral("Jahr ") + QString::number(aJahr), b.FKopf);
    b.Name("Jahr", "=Einsatz!$G$1");

    // With EinsatzErsteZeile 4, the header is at 0-based row 2 and the rotations start in workbook
    // row 4.
    const int kopfE = EinsatzErsteZeile - 2;
    b.Kopf(
        e, kopfE,
        {QStringLiteral("UmlNr"), QStringLiteral("Startdatum"), QStringLiteral("Startzeit"), QStringLiteral("Enddatum"),
         QStringLiteral("Endzeit"), QStringLiteral("Art"), QStringLiteral("Erhalten"), QStringLiteral("Tage")});
    // Columns A to H get width 12 to fit the dates, times and amounts.
    worksheet_set_column(e, 0, 7, 12, nullptr);
    int r = kopfE + 1;
    double erhalten = 0;
    int tage = 0;
    for (const TEinsatzZeile& z : aEinsatz) {
        TBook::Text(e, r, 0, z.UmlNr);
        TBook::Zahl(e, r, 1, z.Startdatum, b.FDatum);
        TBook::Zahl(e, r, 2, z.Startzeit, b.FZeit);
        TBook::Zahl(e, r, 3, z.Enddatum, b.FDatum);
        TBook::Zahl(e, r, 4, z.Endzeit, b.FZeit);
        TBook::Text(e, r, 5, z.Art);
        TBook::Zahl(e, r, 6, z.Erhalten, b.FBetrag);
        TBook::Zahl(e, r, 7, z.Tage);
        erhalten += z.Erhalten;
        tage += z.Tage;
        ++r;
    }
    TBook::Text(e, r, 0, QStringLiteral("Summe"), b.FKopf);
    // This uses the same range rule as the trip table: the sums run from the first data row to the
    // last row written.
    TBook::Formel(e, r, 6, Summe(6, kopfE + 1, std::max(kopfE + 1, r - 1)), erhalten, b.FBetrag);
    TBook::Formel(e, r, 7, Summe(7, kopfE + 1, std::max(kopfE + 1, r - 1)), tage);

    // With DetailErsteZeile 2, the Detail header is the sheet's first row.
    const int kopfD = DetailErsteZeile - 2;
    b.Kopf(d, kopfD,
           {QStringLiteral("UmlNr"), QStringLiteral("Datum"), QStringLiteral("Land"), QStringLiteral("Stunden"),
            QStringLiteral("Pauschale"), QStringLiteral("Erhalten"), QStringLiteral("Ort")});
    worksheet_set_column(d, 0, 6, 12, nullptr);
    r = kopfD + 1;
    double pauschale = 0;
    double bezahlt = 0;
    for (const TDetailZeile& z : aDetail) {
        TBook::Text(d, r, 0, z.UmlNr);
        TBook::Zahl(d, r, 1, z.Datum, b.FDatum);
        TBook::Text(d, r, 2, z.Land);
        TBook::Zahl(d, r, 3, z.Stunden);
        TBook::Zahl(d, r, 4, z.Pauschale, b.FBetrag);
        TBook::Zahl(d, r, 5, z.Erhalten, b.FBetrag);
        TBook::Text(d, r, 6, z.Ort);
        pauschale += z.Pauschale;
        bezahlt += z.Erhalten;
        ++r;
    }
    // The sums and what is left to declare: the statutory allowance less what
    // the airline paid.
    const int letzte = std::max(kopfD + 1, r - 1);
    TBook::Text(d, r, 0, QStringLiteral("Summe"), b.FKopf);
    TBook::Formel(d, r, 4, Summe(4, kopfD + 1, letzte), pauschale, b.FBetrag);
    TBook::Formel(d, r, 5, Summe(5, kopfD + 1, letzte), bezahlt, b.FBetrag);
    TBook::Text(d, r + 1, 0, QStringLiteral("Differenz"), b.FKopf);
    // The difference is what is left to declare. A statutory 280,00 against 200,00 paid gives
    // 80,00.
    TBook::Formel(d, r + 1, 4, QStringLiteral("=E%1-F%1").arg(r + 1), pauschale - bezahlt, b.FBetrag);
    b.Schliessen();
}
