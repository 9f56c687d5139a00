/*
 * Dialog for the Excel import, done in two clicks. EinlesenClick opens the sheet with LeseXlsBlatt
 * into FBlatt and lists its header cells from XLSKoepfe beside a fixed list of logbook fields.
 * StartClick converts FBlatt into flights with XLSFluege, reports skipped rows or replaced places,
 * and passes the flights to UebernimmFremdFluege. FBlatt carries the state between the two steps:
 * Start is enabled only after a sheet was read, and each Einlesen of an existing file clears the
 * old sheet first. ShowFormXLSImport keeps a single instance, and FreeFormXLSImport deletes it.
 */
#include "FormXLSImport.h"

#include "CommonUtils.h"
#include "FormImport.h"
#include "FremdFluegeSpeichern.h"
#include "Importer.h"
#include "Seams.h"
#include "XLSFluege.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Becomes null when the dialog is deleted, so the next show builds a new one.
QPointer<TFormXLSImport> gFormXLSImport;

const QString kXlsTitel = QStringLiteral("Import Exceldatei");

}  // namespace

TFormXLSImport::TFormXLSImport(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kXlsTitel);
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    auto* datei = new QHBoxLayout();
    datei->addWidget(new QLabel(QStringLiteral("Excel-Datei"), this));
    FDatei = new QLineEdit(this);
    datei->addWidget(FDatei, 1);
    auto* waehlen = new QToolButton(this);
    waehlen->setText(QStringLiteral("..."));
    datei->addWidget(waehlen);
    layout->addLayout(datei);
    layout->addWidget(
        new QLabel(QStringLiteral("Wichtig: In der 1.Zeile müssen die Spaltenüberschriften stehen!"), this));
    auto* listen = new QHBoxLayout();
    FKoepfe = new QListWidget(this);
    FFelder = new QListWidget(this);
    // A fixed list of the logbook's fields, shown beside the workbook's headers.
    FFelder->addItems({QStringLiteral("Datum(Tag)"), QStringLiteral("Typ"), QStringLiteral("Dep (3 od 4 Lettercode)"),
                       QStringLiteral("Dest (3 od 4 Lettercode)"), QStringLiteral("Abflug geplant"),
                       QStringLiteral("Ankunft geplant"), QStringLiteral("Abflug tatsächlich"),
                       QStringLiteral("Ankunft tatsächlich"), QStringLiteral("Landung"), QStringLiteral("Crew"),
                       QStringLiteral("Bemerkung")});
    listen->addWidget(FKoepfe);
    listen->addWidget(FFelder);
    layout->addLayout(listen, 1);
    auto* knoepfe = new QHBoxLayout();
    auto* einlesen = new QPushButton(QStringLiteral("Einlesen"), this);
    FStart = new QPushButton(QStringLiteral("Start"), this);
    FStart->setEnabled(false);
    // Return in the file field starts nothing; each step is a click.
    einlesen->setAutoDefault(false);
    FStart->setAutoDefault(false);
    knoepfe->addStretch(1);
    knoepfe->addWidget(einlesen);
    knoepfe->addWidget(FStart);
    layout->addLayout(knoepfe);

    connect(waehlen, &QToolButton::clicked, this, [this] { Waehlen(); });
    connect(einlesen, &QPushButton::clicked, this, [this] { EinlesenClick(); });
    connect(FStart, &QPushButton::clicked, this, [this] { StartClick(); });
}

void TFormXLSImport::SetDatei(const QString& aFile)
{
    FDatei->setText(aFile);
}

// Choosing only fills the field; the workbook is read by "Einlesen".
void TFormXLSImport::Waehlen()
{
    const QString datei =
        QFileDialog::getOpenFileName(this, QStringLiteral("Excel-Datei"), FDatei->text(),
                                     QStringLiteral("Exceldatei (*.xls)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (!datei.isEmpty())
        FDatei->setText(datei);
}

void TFormXLSImport::EinlesenClick()
{
    const QString datei = FDatei->text();
    // An empty path or one that is no regular file returns silently, and the previous sheet,
    // headers and Start state stay.
    if (datei.isEmpty() || !QFileInfo(datei).isFile())
        return;
    // Clearing before the read means a failed read leaves no old sheet, no headers and Start
    // disabled.
    FBlatt.reset();
    FKoepfe->clear();
    FStart->setEnabled(false);
    try {
        FBlatt = LeseXlsBlatt(datei, QStringLiteral("eine Tabelle von Flügen"));
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), kXlsTitel, tarv::DialogIcon::Error);
        return;
    }
    FKoepfe->addItems(XLSKoepfe(*FBlatt));
    FStart->setEnabled(true);
}

void TFormXLSImport::StartClick()
{
    // Without a sheet read by Einlesen there is nothing to convert.
    if (!FBlatt)
        return;
    std::vector<TFremdFlug> fluege;
    QStringList uebersprungen;
    int orteErsetzt = 0;
    try {
        // FBlatt is kept, so Start can be pressed again on the same sheet.
        fluege = XLSFluege(*FBlatt, &uebersprungen, &orteErsetzt);
    } catch (const std::exception& e) {
        // The sheet's reading names the row and column; the file is named here.
        tarv::UserDialogs().Inform(
            QFileInfo(FDatei->text()).fileName() + QStringLiteral(", ") + QString::fromUtf8(e.what()), kXlsTitel,
            tarv::DialogIcon::Error);
        return;
    }
    // A sheet without a flight row is no flight workbook: nothing is taken over.
    if (fluege.empty()) {
        QString text =
            NichtsErkannt(FDatei->text(), QStringLiteral("keine Flüge (eine Zeile je Flug unter der Kopfzeile)"))
                .Message();
        // The skipped-rows note is added so the user sees which rows were rejected when none
        // remained.
        if (!uebersprungen.isEmpty())
            text += QLatin1Char('\n') + XLSFluegeHinweis(FDatei->text(), uebersprungen, orteErsetzt);
        tarv::UserDialogs().Inform(text, kXlsTitel, tarv::DialogIcon::Error);
        return;
    }
    // This note is shown before the take-over, which the user can still decline at the question
    // that follows.
    if (!uebersprungen.isEmpty() || orteErsetzt > 0)
        tarv::UserDialogs().Inform(XLSFluegeHinweis(FDatei->text(), uebersprungen, orteErsetzt), kXlsTitel,
                                   tarv::DialogIcon::Information);
    UebernimmFremdFluege(fluege, QStringLiteral("dieser Arbeitsmappe"), kXlsTitel);
}

void ShowFormXLSImport(QWidget* aOwner)
{
    if (!gFormXLSImport)
        gFormXLSImport = new TFormXLSImport(aOwner);
    // exec runs modally. The dialog, with its file field and sheet, is kept for the next call.
    gFormXLSImport->exec();
}

void FreeFormXLSImport()
{
    // delete does nothing on null, and the QPointer becomes null afterwards.
    delete gFormXLSImport.data();
}
