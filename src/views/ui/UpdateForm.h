#pragma once
// The update window: shows the own and the server's version, the download and
// the server's information text while a new version is fetched.
//
// Entry points for the main window:
//   CheckUpdate(owner, Settings::Start::NextCheckUpdate)  the automatic check of the start timer
//   UpdateSuchen(owner)                         the menu item "Update suchen"
// Both read the update server from [Einstell] UpdateServer and keep the date of
// the next automatic check in [Start] NextCheckUpdate.

#include "DateTime.h"
#include "UpdateCheck.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

class TUpdateForm : public QDialog, public IUpdateWindow {
    Q_OBJECT
public:
    // updateDir, a folder of its own, receives and keeps the downloaded version under a
    // name the program makes (UpdateFileName); it is made for the owner only.
    TUpdateForm(const QString& serverUrl, const QString& updateDir, QWidget* parent = nullptr);
    ~TUpdateForm() override;

    int CheckUpdateAvail() override;
    QString NewVersion() const override;
    void ShowWindow() override;
    void HideWindow() override;
    void Update() override;

    TUpdateClient& Client() { return *FClient; }
    QString progfile() const { return Fprogfile; }
    // Where the last completed download was kept (empty when none).
    QString KeptFile() const { return FKeptFile; }

    QLabel* LabelVersion() const { return FLabelVersion; }
    QLabel* LabelNew() const { return FLabelNew; }
    QLabel* LabelDownload() const { return FLabelDownload; }
    QLabel* Labelerror() const { return FLabelerror; }
    QProgressBar* Downloadprogress() const { return FDownloadprogress; }
    QProgressBar* GlobalProgress() const { return FGlobalProgress; }
    QTextBrowser* InfoPanel() const { return FInfoPanel; }
    // Stops a running download; enabled only while one runs.
    QPushButton* AbbrechenButton() const { return FAbbrechen; }
    // Closing the window during a download stops it.
    void reject() override;

private:
    void InstallUpdate();
    void OnProgress(qint64 received, qint64 total, double bytesPerSecond);
    void OnError(const QString& text);

    std::unique_ptr<TUpdateClient> FClient;
    QString FUpdateDir;
    QString Fprogfile;
    QString FSha256;
    QString FKeptFile;
    QLabel* FLabelVersion = nullptr;
    QLabel* FLabelNew = nullptr;
    QLabel* FLabelDownload = nullptr;
    QLabel* FLabelerror = nullptr;
    QProgressBar* FDownloadprogress = nullptr;
    QProgressBar* FGlobalProgress = nullptr;
    QProgressBar* FSpeedGauge = nullptr;
    QTextBrowser* FInfoPanel = nullptr;
    QPushButton* FAbbrechen = nullptr;
};

// The date-driven check: due when today is not before cdate. Returns -1 (not due,
// no update server set, or check failed), 0 (no newer version) or 1 (a newer
// version, downloaded or declined); sets nextCheckUpdate as the check demands.
int CheckUpdate(QWidget* owner, TDateTime cdate, const QString& serverUrl, TDateTime& nextCheckUpdate);
// The same with the settings [Einstell] UpdateServer and [Start] NextCheckUpdate.
int CheckUpdate(QWidget* owner, TDateTime cdate);

// "Update suchen": checks now and tells the user the outcome.
int UpdateSuchen(QWidget* owner, const QString& serverUrl, TDateTime& nextCheckUpdate);
int UpdateSuchen(QWidget* owner);
