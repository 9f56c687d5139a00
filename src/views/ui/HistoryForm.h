#pragma once
// "Info": shows an information text of the program folder (the version history,
// the help texts of the export and the globe) as HTML or plain text.
//
// Callers set Filename and Title, then show it modally. A name ending in ".rtf"
// is looked up as ".html".

#include <QDialog>

class QLabel;
class QPushButton;
class QTextBrowser;

class THistoryForm : public QDialog {
    Q_OBJECT
public:
    explicit THistoryForm(QWidget* parent = nullptr);

    QString Filename() const { return FFilename; }
    // Loads the file; an empty name means "history.html". A missing file shows
    // "Konnte die Datei ... nicht finden" in the viewer.
    void SetFilename(const QString& value);
    QString Title() const { return FTitle; }
    void SetTitle(const QString& value);

    QLabel* LabelTitle() const { return FLabelTitle; }
    QTextBrowser* Viewer() const { return FViewer; }

private:
    QString FFilename;
    QString FTitle;
    QLabel* FLabelTitle;
    QTextBrowser* FViewer;
};

// The one information viewer, created on first use and kept; null before.
extern THistoryForm* HistoryForm;
// Creates the viewer on first use (without owner), sets file and title and shows
// it modally.
void ShowInfoFile(const QString& filename, const QString& title);
