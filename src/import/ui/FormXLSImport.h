#pragma once
// The window "Import Exceldatei": a workbook of flights is chosen
// ("Excel-Datei"), "Einlesen" lists its column headers beside the logbook's
// fields they fill, "Start" takes its flights over into the logbook. The
// workbook is only read. Made once on first use and kept.

#include "XlsBlatt.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;

class TFormXLSImport : public QDialog {
    Q_OBJECT
public:
    explicit TFormXLSImport(QWidget* parent = nullptr);

    void SetDatei(const QString& aFile);
    // "Einlesen": opens the workbook of the file field and lists its headers;
    // nothing when the file does not exist; a file that is no workbook is told.
    void EinlesenClick();
    // "Start": reads the flights of the opened workbook; a cell of the wrong
    // kind is told with its row and nothing is stored. When the logbook holds
    // entries on those days already, asks first; ends with "Import beendet".
    void StartClick();

    QListWidget* Koepfe() const { return FKoepfe; }
    QPushButton* StartButton() const { return FStart; }

private:
    void Waehlen();

    QLineEdit* FDatei;
    QListWidget* FKoepfe;
    QListWidget* FFelder;
    QPushButton* FStart;
    std::optional<TXlsBlatt> FBlatt;
};

void ShowFormXLSImport(QWidget* aOwner);
void FreeFormXLSImport();
