/*
 * Dialog that reads a foreign database with MdbLese, converts it with FremdFluege into FFluege,
 * and shows it in two grids: the flights, and the crew of the current flight row. Both the "..."
 * button and finishing the edit of the file field lead to DateiGewaehlt, which first clears all
 * state, so FFluege, the grids and the start button always describe the last file read. StartClick
 * passes FFluege to UebernimmFremdFluege, which the Excel import also uses. That function asks
 * before replacing entries on occupied days and then stores the flights with FremdFluegeSpeichern.
 * ShowFormImport keeps a single instance for reuse, and FreeFormImport deletes it.
 */
#include "FormImport.h"

#include "CommonUtils.h"
#include "FremdFluegeSpeichern.h"
#include "Importer.h"
#include "MdbDatei.h"
#include "Seams.h"
#include "UebersprungenText.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The QPointer becomes null when the dialog is deleted, by FreeFormImport or by its owner, so the
// next ShowFormImport builds a new one.
QPointer<TFormImport> gFormImport;

const QString kTitel = QStringLiteral("Import Flugbuch");

QString Zeit(TDateTime t)
{
    return FormatDateTime(QStringLiteral("hh:nn"), t);
}

void Zelle(QTableWidget* aGrid, int aZeile, int aSpalte, const QString& aText)
{
    // The table takes ownership of the new item and replaces any item already in that cell.
    aGrid->setItem(aZeile, aSpalte, new QTableWidgetItem(aText));
}

}  // namespace

TFormImport::TFormImport(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Import externe Datenbanken"));
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QGridLayout();
    kopf->addWidget(new QLabel(QStringLiteral("1. Datei auswählen"), this), 0, 0);
    FDatei = new QLineEdit(this);
    FDatei->setObjectName(QStringLiteral("sFilenameEdit1"));
    kopf->addWidget(FDatei, 0, 1);
    auto* waehlen = new QToolButton(this);
    waehlen->setText(QStringLiteral("..."));
    kopf->addWidget(waehlen, 0, 2);
    kopf->addWidget(new QLabel(QStringLiteral("2. \"START\" drücken"), this), 1, 0);
    FStart = new QPushButton(QStringLiteral("start"), this);
    // Stays disabled until a file has yielded at least one flight.
    FStart->setEnabled(false);
    // Return in the file field reads the file; only a click starts the take-over.
    FStart->setAutoDefault(false);
    kopf->addWidget(FStart, 1, 1, Qt::AlignLeft);
    layout->addLayout(kopf);
    FInfo = new QLabel(this);
    layout->addWidget(FInfo);

    FGrid = new QTableWidget(0, 10, this);
    FGrid->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("FlugNr"), QStringLiteral("Von"),
                                      QStringLiteral("Nach"), QStringLiteral("Ab"), QStringLiteral("An"),
                                      QStringLiteral("Typ"), QStringLiteral("Kennz."), QStringLiteral("Muster"),
                                      QStringLiteral("Bemerkung")});
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    // The stretch factors 3 and 1 give the flight grid three times the spare height of the crew
    // grid.
    layout->addWidget(FGrid, 3);
    FCrewGrid = new QTableWidget(0, 4, this);
    FCrewGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Pk"), QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Fkt")});
    FCrewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FCrewGrid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(FCrewGrid, 1);

    connect(waehlen, &QToolButton::clicked, this, [this] { Waehlen(); });
    // editingFinished fires on Return and also when the field loses focus, so leaving a filled
    // field reads the file again. An empty field is ignored.
    connect(FDatei, &QLineEdit::editingFinished, this, [this] {
        if (!FDatei->text().isEmpty())
            DateiGewaehlt(FDatei->text());
    });
    connect(FStart, &QPushButton::clicked, this, [this] { StartClick(); });
    // When there is no current row, Qt passes -1, and ZeigeCrew then leaves the crew grid empty.
    connect(FGrid, &QTableWidget::currentCellChanged, this, [this](int aZeile, int, int, int) { ZeigeCrew(aZeile); });
}

void TFormImport::SetFilterIndex(int aIndex)
{
    // Every value other than 1 becomes 0, so FFilter always indexes the two-entry list in Waehlen.
    FFilter = aIndex == 1 ? 1 : 0;
}

void TFormImport::Waehlen()
{
    const QStringList filter = {QStringLiteral("Access-Datenbank (*.mdb)"), QStringLiteral("Flugbuch alt (*.db)")};
    // Preselects the filter of FFilter. The dialog writes the user's choice back into gewaehlt,
    // but FFilter is not changed by it.
    QString gewaehlt = filter[FFilter];
    const QString datei =
        QFileDialog::getOpenFileName(this, QStringLiteral("Datei auswählen"), FDatei->text(),
                                     filter.join(QStringLiteral(";;")), &gewaehlt, QFileDialog::DontUseNativeDialog);
    // Cancelling the dialog gives an empty name, and the current file and grids stay as they were.
    if (datei.isEmpty())
        return;
    FDatei->setText(datei);
    DateiGewaehlt(datei);
}

void TFormImport::Leeren()
{
    FFluege.clear();
    FGrid->setRowCount(0);
    FCrewGrid->setRowCount(0);
    FStart->setEnabled(false);
    FInfo->clear();
}

void TFormImport::DateiGewaehlt(const QString& aFile)
{
    // Clearing first means a failed or empty read leaves no rows of an earlier file and keeps
    // "start" disabled.
    Leeren();
    // Keeps the field in step with the file when this is called directly rather than from the
    // field.
    if (FDatei->text() != aFile)
        FDatei->setText(aFile);
    const QString name = QFileInfo(aFile).fileName();
    QStringList uebersprungen;
    int orteErsetzt = 0;
    try {
        // uebersprungen collects the rows left out and orteErsetzt counts the places that could
        // not be read. Both are shown in FInfo.
        FFluege = FremdFluege(MdbLese(aFile), uebersprungen, &orteErsetzt);
    } catch (const std::exception& e) {
        FFluege.clear();
        // The message names the file the user chose.
        const QString text = QString::fromUtf8(e.what());
        // The file name is prefixed only when the message lacks it, as in "x.mdb: cause", so it
        // does not appear twice.
        tarv::UserDialogs().Inform(text.contains(name) ? text : QStringLiteral("%1: %2").arg(name, text), kTitel,
                                   tarv::DialogIcon::Error);
        return;
    }
    // A file without flights counts as an error: the grids stay empty and "start" stays disabled.
    if (FFluege.empty()) {
        tarv::UserDialogs().Inform(NichtsErkannt(aFile, QStringLiteral("keine Flüge")).Message(), kTitel,
                                   tarv::DialogIcon::Error);
        return;
    }
    FGrid->setRowCount(static_cast<int>(FFluege.size()));
    for (int i = 0; i < static_cast<int>(FFluege.size()); ++i) {
        const TFremdFlug& f = FFluege[static_cast<size_t>(i)];
        Zelle(FGrid, i, 0, DateToStr(f.Datum));
        Zelle(FGrid, i, 1, f.FlugNr);
        Zelle(FGrid, i, 2, f.Von);
        Zelle(FGrid, i, 3, f.Nach);
        Zelle(FGrid, i, 4, Zeit(f.Ab));
        Zelle(FGrid, i, 5, Zeit(f.An));
        Zelle(FGrid, i, 6, QString::number(f.Typ));
        Zelle(FGrid, i, 7, f.KZ);
        Zelle(FGrid, i, 8, f.Muster);
        Zelle(FGrid, i, 9, f.Bemerkung);
    }
    // Rows left out are told beside the count, before anything is taken over.
    const QString ausgelassen = UebersprungenText(name, uebersprungen);
    // Shows the count, as in "12 Einträge", then the skipped-rows text and the unreadable-places
    // note, each on its own line and each only when present.
    FInfo->setText(QStringLiteral("%1 Einträge").arg(FFluege.size()) +
                   (ausgelassen.isEmpty() ? QString() : QLatin1Char('\n') + ausgelassen) +
                   (orteErsetzt > 0 ? QLatin1Char('\n') + OrteNichtLesbar(orteErsetzt) : QString()));
    FStart->setEnabled(!FFluege.empty());
    if (!FFluege.empty())
        FGrid->setCurrentCell(0, 0);
}

void TFormImport::ZeigeCrew(int aZeile)
{
    // The grid is emptied first, so a row outside FFluege, such as -1, leaves it empty.
    FCrewGrid->setRowCount(0);
    if (aZeile < 0 || aZeile >= static_cast<int>(FFluege.size()))
        return;
    const auto& crew = FFluege[static_cast<size_t>(aZeile)].Crew;
    FCrewGrid->setRowCount(static_cast<int>(crew.size()));
    for (int i = 0; i < static_cast<int>(crew.size()); ++i) {
        const TFremdCrew& m = crew[static_cast<size_t>(i)];
        Zelle(FCrewGrid, i, 0, m.PkNr);
        Zelle(FCrewGrid, i, 1, m.Name);
        Zelle(FCrewGrid, i, 2, m.Vorname);
        Zelle(FCrewGrid, i, 3, m.Fkt);
    }
}

void TFormImport::StartClick()
{
    if (!FFluege.empty())
        UebernimmFremdFluege(FFluege, QStringLiteral("dieser Datenbank"), kTitel);
}

void UebernimmFremdFluege(const std::vector<TFremdFlug>& aFluege, const QString& aQuelle, const QString& aTitel)
{
    QStringList uebersprungen;
    try {
        // The database is queried for occupied days only when there are flights to check.
        const int belegt = aFluege.empty() ? 0 : FremdTageBelegt(aFluege);
        // When the user answers No, the function returns before anything is written.
        if (belegt > 0 &&
            !AskYesNo(QStringLiteral("Das Flugbuch enthält an den Tagen %1 schon %2 Einträge. "
                                     "Einträge mit demselben Tag und Leg werden ersetzt, auch geflogene und "
                                     "bearbeitete.\nTrotzdem übernehmen?")
                          .arg(aQuelle)
                          .arg(belegt),
                      aTitel))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor on a normal end and during unwinding. Because that
        // happens before the catch block runs, the error message is shown with the normal cursor.
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        // Rows that could not be stored are added to uebersprungen and reported in the closing
        // message.
        FremdFluegeSpeichern(aFluege, &uebersprungen);
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), aTitel, tarv::DialogIcon::Error);
        return;
    }
    // ImportNachtrag appends its note on the skipped rows to "Import beendet".
    ShowInfo(QStringLiteral("Import beendet") + ImportNachtrag(uebersprungen, 0), aTitel);
}

void ShowFormImport(QWidget* aOwner, int aFilter)
{
    // The owner is used only when the dialog is first built. Later owners are ignored.
    if (!gFormImport)
        gFormImport = new TFormImport(aOwner);
    // The filter is set on every call, so each format opens its own file type.
    gFormImport->SetFilterIndex(aFilter);
    // exec runs modally. The dialog is kept afterwards, so the last file and the grids remain for
    // the next call.
    gFormImport->exec();
}

void FreeFormImport()
{
    // delete does nothing on null, and the QPointer becomes null after deletion.
    delete gFormImport.data();
}
