#pragma once
// The browser driver of the running program: one Qt WebEngine page in an off-the-record
// profile of its own: cookies, cache and storage of the portal and the log-in servers live
// in memory only and end with the driver; nothing of a log-in is written to disk. The
// online window shows the page in its view; the driver drives it. Every wait runs a local event loop (the window stays
// usable) and ends by the browser's events, StopLoading or the time-out.

#include "BrowserModule.h"
#include "WebInterface.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QEventLoop;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineLoadingInfo;

class TWebEngineWeb : public QObject, public IWebInterface {
public:
    // The caller has asked BrowserKannStarten: the engine would end the whole process otherwise.
    explicit TWebEngineWeb(const TBrowserUmfeld& aUmfeld, QObject* aParent = nullptr);
    ~TWebEngineWeb() override;

    // The page the driver works on; a view may show it (the driver keeps ownership).
    QWebEnginePage* Page() const { return FPage; }
    // The browser profile (off the record).
    const QWebEngineProfile* Profile() const { return FProfile; }
    // Where downloads arrive before they are moved to their target.
    QString DownloadDir() const;

    bool Navigate(const QString& aUrl) override;
    bool Download(const QString& aUrl, const QString& aFileName) override;
    bool SaveHtml(const QString& aFileName, bool aWholeDocument) override;
    bool CheckCaptcha() override;
    void LoadFile(const QString& aFileName) override;
    QList<TWebElement> WebALL() override;
    bool SetValue(int aIndex, const QString& aValue) override;
    bool Focus(int aIndex) override;
    bool Click(int aIndex) override;
    void StopLoading() override;
    bool GetLoading() const override { return FLoading; }
    void SetLoading(bool aLoading) override;
    bool GetLoadingOk() const override { return FLoadingOk; }
    void WaitLoading() override;
    // A download larger than this is cancelled and fails (DownloadFehler says why).
    void SetMaxDownload(qint64 aBytes) { FMaxDownload = aBytes; }
    // Why the last Download failed, in German; empty when it went through or no reason is known.
    const QString& DownloadFehler() const { return FDownloadFehler; }
    void SetTimeout(int aMilliseconds) override { FTimeout = aMilliseconds; }
    int Timeout() const { return FTimeout; }
    bool TimedOut() const override { return FTimedOut; }
    QString CurrentUrl() const override;

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& aInfo);
    void OnDownloadRequested(QWebEngineDownloadRequest* aDownload);
    // Ends the running wait with the given outcome.
    void Finish(bool aOk);
    // Runs a script in the driver's own script world and waits for its result (invalid on
    // time-out or stop).
    QVariant RunScript(const QString& aScript);
    // Runs a script on the element at aIndex (variable e); false when there is none.
    bool OnElement(int aIndex, const QString& aBody);

    QWebEngineProfile* FProfile = nullptr;
    QWebEnginePage* FPage = nullptr;
    QEventLoop* FLoop = nullptr;
    bool FLoading = false;
    bool FLoadingOk = false;
    // Every wait ends after two minutes unless a caller sets another limit: no page of the
    // portal takes that long, and a captcha is solved within it.
    int FTimeout = 120000;
    bool FTimedOut = false;
    // Counts the loads started; an outcome that arrives for an older load is dropped.
    quint64 FGeneration = 0;
    // Loads up to this one belong to earlier calls: their outcomes are dropped.
    quint64 FStale = 0;
    // Download waits: the first download that arrives now is the one asked for; any other is refused.
    bool FDownloading = false;
    // The running wait has its outcome; later events of the page do not change it.
    bool FWaitDecided = false;
    QPointer<QWebEngineDownloadRequest> FDownload;
    // A file of the portal (a layover's PDF, a roster) is far smaller.
    qint64 FMaxDownload = 64 * 1024 * 1024;
    TBrowserUmfeld FUmfeld;
    QString FDownloadZiel;  // the target's file name, for the message
    QString FDownloadFehler;
    QString FDownloadedFile;
};
