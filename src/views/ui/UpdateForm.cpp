/*
 * Runs one update check and download in a dialog that implements IUpdateWindow for the date-driven
 * CheckUpdate. CheckUpdateAvail fetches the version file through a TUpdateClient, shows the
 * server's version and info text, and keeps the program file name and its Sha256 for Update.
 * Update checks the form of the sum, creates the update folder and downloads while the client
 * reports to OnProgress and OnError. It then hands the finished file and the sum to KeepDownload.
 * The free functions derive the update folder from the program folder and pass CheckUpdate a
 * factory for this dialog.
 */
#include "UpdateForm.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DataRoot.h"
#include "Seams.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <cmath>

TUpdateForm::TUpdateForm(const QString& serverUrl, const QString& updateDir, QWidget* parent)
    : QDialog(parent), FClient(std::make_unique<TUpdateClient>(serverUrl)), FUpdateDir(WithSlash(updateDir))
{
    setWindowTitle(QStringLiteral("Update tarvolin"));
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Aktuelle Version")), row, 0);
    FLabelVersion = new QLabel(ProgramVersion());
    grid->addWidget(FLabelVersion, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Neue Version")), row, 0);
    FLabelNew = new QLabel(QStringLiteral("-prüfen-"));
    grid->addWidget(FLabelNew, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Download")), row, 0);
    FDownloadprogress = new QProgressBar;
    FDownloadprogress->setRange(0, 100);
    FDownloadprogress->setValue(0);
    grid->addWidget(FDownloadprogress, row++, 1);
    FLabelDownload = new QLabel;
    grid->addWidget(FLabelDownload, row, 0);
    FSpeedGauge = new QProgressBar;
    FSpeedGauge->setRange(0, 100);
    FSpeedGauge->setValue(0);
    FSpeedGauge->setTextVisible(false);
    grid->addWidget(FSpeedGauge, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Installieren")), row, 0);
    // Install progress moves in fixed steps: 40 when the download starts, 70 before keeping the
    // file, 100 when done.
    FGlobalProgress = new QProgressBar;
    FGlobalProgress->setRange(0, 100);
    FGlobalProgress->setValue(0);
    grid->addWidget(FGlobalProgress, row++, 1);
    FLabelerror = new QLabel;
    FLabelerror->setWordWrap(true);
    FLabelerror->setStyleSheet(QStringLiteral("color: #b00000;"));
    grid->addWidget(FLabelerror, row++, 0, 1, 2);

    FInfoPanel = new QTextBrowser;
    FInfoPanel->setOpenExternalLinks(true);
    FInfoPanel->setMinimumHeight(160);

    FAbbrechen = new QPushButton(QStringLiteral("Abbrechen"));
    FAbbrechen->setObjectName(QStringLiteral("AbbrechenButton"));
    FAbbrechen->setEnabled(false);
    // Enabled only for the time of WaitDownload in Update.
    connect(FAbbrechen, &QPushButton::clicked, this, [this] { FClient->AbortDownload(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(FInfoPanel, 1);
    layout->addWidget(FAbbrechen, 0, Qt::AlignRight);
    resize(480, 420);

    // OnError also takes the messages Update produces itself, so every failure lands in the same
    // label and message box.
    connect(FClient.get(), &TUpdateClient::DownloadProgress, this, &TUpdateForm::OnProgress);
    connect(FClient.get(), &TUpdateClient::DownloadFailed, this, &TUpdateForm::OnError);
}

TUpdateForm::~TUpdateForm() = default;

QString TUpdateForm::NewVersion() const
{
    return FLabelNew->text();
}

void TUpdateForm::ShowWindow()
{
    if (!isVisible())
        show();
}

void TUpdateForm::HideWindow()
{
    hide();
}

// Earlier results are cleared first, so a failed fetch leaves no program file or sum of a previous
// check. It returns -1 on failure, showing the client's error, 1 when IsNewerVersion finds the
// server version newer than the running one, and 0 otherwise.
int TUpdateForm::CheckUpdateAvail()
{
    FLabelerror->clear();
    Fprogfile.clear();
    FSha256.clear();
    TVersionFile file;
    if (!FClient->FetchVersionFile(file)) {
        FLabelerror->setText(FClient->ErrorText());
        return -1;
    }
    FLabelNew->setText(file.Programm);
    Fprogfile = file.Progfile;
    FSha256 = file.Sha256;
    FInfoPanel->setHtml(file.Info);
    // Compares the label texts, so NewVersion() and this result always agree.
    return IsNewerVersion(FLabelNew->text(), FLabelVersion->text()) ? 1 : 0;
}

void TUpdateForm::Update()
{
    ShowWindow();
    // Both a failed check (-1) and no newer version (0) stop here with nothing downloaded.
    if (CheckUpdateAvail() != 1)
        return;
    // Without a sum nothing could tell the program from whatever the server sends.
    if (!IsSha256Text(FSha256)) {
        OnError(
            QStringLiteral("Die Versionsdatei nennt keine Prüfsumme (Sha256) des Updates; es wird nicht "
                           "heruntergeladen."));
        return;
    }
    // The info panel is hidden during the download and shown again afterwards, whatever the
    // outcome.
    FInfoPanel->hide();
    FGlobalProgress->setValue(40);
    // The server names the file to fetch, never the file it is kept as.
    const bool folder = MakeOwnerOnlyPath(FUpdateDir);
    const bool started =
        folder && FClient->StartDownload(Fprogfile, FUpdateDir + UpdateFileName(FLabelNew->text(), Fprogfile));
    if (started) {
        FAbbrechen->setEnabled(true);
        // The abort button is enabled only while this wait runs.
        FClient->WaitDownload();
        FAbbrechen->setEnabled(false);
    } else
        OnError(folder ? FClient->ErrorText()
                       : QStringLiteral("Der Ordner für das Update kann nicht angelegt werden: ") + FUpdateDir);
    FInfoPanel->show();
    // Keeps the file only when the download started and the client does not report it as
    // cancelled.
    if (started && !FClient->DownloadCancel())
        InstallUpdate();
}

void TUpdateForm::InstallUpdate()
{
    FGlobalProgress->setValue(70);
    // A downloaded program is never started from here: it is checked, kept in the
    // program folder, and the user installs it.
    FKeptFile = KeepDownload(FClient->Downloadfile(), FSha256, FUpdateDir);
    FGlobalProgress->setValue(100);
    ShowInfo(QStringLiteral("Die neue Version ") + FLabelNew->text() + QStringLiteral(" wurde heruntergeladen:\n") +
                 QDir::toNativeSeparators(FKeptFile) + QStringLiteral("\n\nBitte installieren Sie sie von dort aus."),
             QStringLiteral("Update"));
}

void TUpdateForm::reject()
{
    // The download is aborted before the dialog closes, so closing by Escape or the title bar does
    // not leave it running.
    FClient->AbortDownload();
    QDialog::reject();
}

// Example: 51200 B/s gives 50.0 kB/s and a gauge of int(0.5) = 0; the gauge fills at 10000 kB/s.
// For total 3145728 and received 1048576, the bar's maximum is 3072 and its value 1024. A total
// below 1024 still gets maximum 1. An unknown total (0 or less) leaves the bar unchanged.
void TUpdateForm::OnProgress(qint64 received, qint64 total, double bytesPerSecond)
{
    double kb = bytesPerSecond / 1024.0;
    FLabelDownload->setText(FormatFixed(kb, 1) + QStringLiteral(" kB/s"));
    FSpeedGauge->setValue(int(std::min(100.0, kb / 100.0)));
    // The bar counts kilobytes so that large files fit its range.
    if (total > 0) {
        FDownloadprogress->setMaximum(int(std::max<qint64>(1, total / 1024)));
        FDownloadprogress->setValue(int(std::min(total, received) / 1024));
    }
}

void TUpdateForm::OnError(const QString& text)
{
    FLabelerror->setText(text);
    ShowInfo(QStringLiteral("Ein Fehler ist aufgetreten\n>>") + text + QStringLiteral("<<"), QStringLiteral("Fehler"));
}

int CheckUpdate(QWidget* owner, TDateTime cdate, const QString& serverUrl, TDateTime& nextCheckUpdate)
{
    // An empty ProgDir falls back to the data root, and the slash keeps the "Update/" join valid.
    const QString progDir = ProgDir.isEmpty() ? tarv::DataRoot() + QLatin1Char('/') : ProgDir;
    const QString updateDir = progDir + QStringLiteral("Update/");
    // The factory builds the dialog from the server, the update folder and the owner. The inner
    // CheckUpdate receives it as a unique_ptr.
    return CheckUpdate(cdate, serverUrl, nextCheckUpdate, [&]() -> std::unique_ptr<IUpdateWindow> {
        return std::make_unique<TUpdateForm>(serverUrl, updateDir, owner);
    });
}

int CheckUpdate(QWidget* owner, TDateTime cdate)
{
    // Uses the update server and next-check date from the settings.
    return CheckUpdate(owner, cdate, Settings::Einstell::UpdateServer, Settings::Start::NextCheckUpdate);
}

int UpdateSuchen(QWidget* owner, const QString& serverUrl, TDateTime& nextCheckUpdate)
{
    // A blank or whitespace-only server is reported without any network access and counts as -1.
    if (serverUrl.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral(
                     "Es ist kein Update-Server eingestellt.\nEr wird unter Einstellungen → Programm eingetragen."),
                 QStringLiteral("Update"));
        return -1;
    }
    // Passing today as cdate makes the check due at once.
    int result = CheckUpdate(owner, tarv::Today(), serverUrl, nextCheckUpdate);
    // Result 1 gets no message here; the update window has already shown the outcome.
    if (result == -1)
        ShowInfo(QStringLiteral("automatische Update-Prüfung nicht möglich.\nVersuchen Sie es manuell unter\n") +
                     serverUrl.trimmed(),
                 QStringLiteral("Update"));
    else if (result == 0)
        ShowInfo(QStringLiteral("Sie nutzen die aktuellste Version."), QStringLiteral("Update"));
    return result;
}

int UpdateSuchen(QWidget* owner)
{
    return UpdateSuchen(owner, Settings::Einstell::UpdateServer, Settings::Start::NextCheckUpdate);
}
