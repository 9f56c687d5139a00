#pragma once
// Looking for a newer version of the program on the update server: the version
// file, the comparison of version texts, the date rule of the automatic check,
// and the download of a new version into a folder of its own.
//
// The server offers "/update/version2.cfg", an INI text with the sections
// [version] Programm (newest version), [files] Progfile (installer in the
// server's folder "update") and Sha256 (its check sum; without it nothing is
// downloaded), and [info] (lines of HTML shown beside the progress).

#include "DateTime.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QFile;
class QNetworkAccessManager;
class TBegrenzterAbruf;

// The program's own version, dotted ("0.1.0").
QString ProgramVersion();

// Compares one dotted part of two versions: numerically when both are whole
// numbers (a part that is no number, or negative, counts as -1), otherwise by
// character codes. 1 when a is greater, -1 when smaller, 0 when equal.
int CompareVersionPart(const QString& a, const QString& b);
// True when version a is newer than version b; only the first three parts count.
bool IsNewerVersion(const QString& a, const QString& b);

// Splits text into items separated by commas, blanks or line breaks; an item in
// double quotes may contain blanks and commas ("" stands for one quote).
QStringList SplitCommaText(const QString& text);

// What the version file says.
struct TVersionFile {
    bool HasVersionSection = false;  // false: the reply was no version file
    QString Programm = QStringLiteral("---");
    QString Progfile;
    QString Sha256;  // lower-case hex, empty when the file gives none
    QString Info;    // the lines of [info], joined with line breaks
};

// Reads the body of the version file (split as comma text, then read as INI).
TVersionFile ReadVersionFile(const QByteArray& body);

// A file name the server may name as installer: a bare name, nothing that
// leads out of the server's folder "update".
bool IsSafeDownloadName(const QString& name);

// The name a downloaded version is kept under: "tarvolin-update-", the version
// (letters, digits, dots and hyphens only) and the ending of progfile when it is
// a known package ending (.tar.gz, .tar.xz, .AppImage, .deb, .rpm, .zip), else
// ".download". The server's file name is never used as a local name, so no
// download can take the place of a file of the program (its settings, its
// databases, a restore journal).
QString UpdateFileName(const QString& version, const QString& progfile);

// SHA-256 of a file in lower-case hex; empty when the file cannot be read.
QString FileSha256(const QString& fileName);
// True for a SHA-256 sum as the version file may give it: 64 hex digits.
bool IsSha256Text(const QString& text);

// The talk with the update server. Every transfer verifies the server's
// certificate. The version file ends within the timeout from its start; the
// download ends after the timeout without data, after its deadline, or when it
// grows past its ceiling, and a download that did not end whole leaves no file.
class TUpdateClient : public QObject {
    Q_OBJECT
public:
    // serverUrl: "https://host[:port]" (a trailing slash is ignored).
    explicit TUpdateClient(const QString& serverUrl, QObject* parent = nullptr);
    ~TUpdateClient() override;

    QString ServerUrl() const { return FServer; }
    // Milliseconds without any data after which a transfer is given up.
    void SetTimeout(int ms) { FTimeoutMs = ms; }
    int Timeout() const { return FTimeoutMs; }
    // The download's ceiling in bytes and its deadline from its start.
    void SetDownloadGrenzen(qint64 maxBytes, int fristMs)
    {
        FMaxDownloadBytes = maxBytes;
        FDownloadFristMs = fristMs;
    }
    // Extra certificate authorities to trust besides the system's.
    void AddCaCertificates(const QList<QSslCertificate>& certificates);

    QUrl VersionFileUrl() const;
    QUrl DownloadUrl(const QString& progfile) const;

    // Fetches and reads the version file; false with ErrorText on any failure
    // (unreachable, TLS refused, HTTP error, timeout, not a version file).
    // Waits in a local event loop, so the windows stay painted.
    bool FetchVersionFile(TVersionFile& result);

    // Starts the download of progfile from the server's folder "update" into
    // targetFile (a name the program made; the data arrive in targetFile +
    // ".part" beside it); false when it cannot start (ErrorText says why).
    bool StartDownload(const QString& progfile, const QString& targetFile);
    // Processes events until the running download has ended, also after an error.
    void WaitDownload();
    // Stops a running download (it ends with an error, its file removed).
    void AbortDownload();

    bool DownloadinUse() const { return FDownloadinUse; }
    bool DownloadCancel() const { return FDownloadCancel; }
    QString Downloadfile() const { return FDownloadfile; }
    QString ErrorText() const { return FError; }

signals:
    void DownloadStarted();
    // Received and total bytes (total -1 when unknown), speed in bytes per second.
    void DownloadProgress(qint64 received, qint64 total, double bytesPerSecond);
    void DownloadCompleted(const QString& fileName);
    void DownloadFailed(const QString& errorText);

private:
    void PrepareRequest(class QNetworkRequest& request) const;
    void DownloadFinished();
    void FailDownload(const QString& text);

    QString FServer;
    int FTimeoutMs = 15000;
    QList<QSslCertificate> FExtraCa;
    qint64 FMaxDownloadBytes = qint64(1024) * 1024 * 1024;
    int FDownloadFristMs = 2 * 60 * 60 * 1000;
    std::unique_ptr<QNetworkAccessManager> FNet;
    QPointer<TBegrenzterAbruf> FDownload;
    std::unique_ptr<QFile> FPartFile;
    QString FTargetFile;
    qint64 FStartMs = 0;
    bool FDownloadinUse = false;
    bool FDownloadCancel = false;
    QString FDownloadfile;
    QString FError;
};

// Keeps a completed download: checks it against sha256 and puts it under its own
// name into folder, replacing a file of that name. Returns the final path;
// throws Exception when there is no sum or it does not match (the download is
// deleted) or the file cannot be moved.
QString KeepDownload(const QString& downloadfile, const QString& sha256, const QString& folder);

// What the date-driven check needs of the update window.
class IUpdateWindow {
public:
    virtual ~IUpdateWindow() = default;
    // 1 newer version, 0 none, -1 version file not fetched or not readable.
    virtual int CheckUpdateAvail() = 0;
    // The server's version after CheckUpdateAvail.
    virtual QString NewVersion() const = 0;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    // Checks again and, when there is a newer version, downloads and keeps it.
    // Throws when the download cannot be put in place.
    virtual void Update() = 0;
};

// The date-driven update check. Not due (today before cdate) or no update server
// set: -1 and nothing happens. Otherwise checks; on 1 asks whether to download
// (Yes: Update, next check in 5 days; No: in 20 days), on 0 the next check is in
// 20 days, on -1 in 1 day. When Update throws, the message is shown and the next
// date stays as it was. createWindow is called only when the check is due.
int CheckUpdate(TDateTime cdate, const QString& serverUrl, TDateTime& nextCheckUpdate,
                const std::function<std::unique_ptr<IUpdateWindow>()>& createWindow);
