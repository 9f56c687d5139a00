#include "WebEngineWeb.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

const QString CaptchaText = QStringLiteral("Zeichenkombination");

// A page that answers JavaScript dialogs itself (no window ever opens during a run),
// opens no further windows and hands no local files to the page.
class TDriverPage : public QWebEnginePage {
public:
    TDriverPage(QWebEngineProfile* aProfile, QObject* aParent) : QWebEnginePage(aProfile, aParent) {}

protected:
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    // Page scripts may print anything, also what a user typed: nothing of it is kept.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
};

// The address exactly as given: characters already percent-encoded stay, nothing is
// encoded twice, the gateway suffix keeps its commas and plus.
QUrl ToUrl(const QString& aUrl)
{
    return QUrl::fromEncoded(aUrl.toUtf8(), QUrl::TolerantMode);
}

// A text as a JavaScript literal: JSON-escaped, so no character of it can end the literal.
QString JsLiteral(const QString& aText)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{aText}).toJson(QJsonDocument::Compact)) + QStringLiteral("[0]");
}

// True when the text of any element holds the captcha word.
QString CaptchaScript()
{
    return QStringLiteral(
               "(function(t){var all=document.getElementsByTagName('*');"
               "for(var i=0;i<all.length;i++){var s=all[i].innerText;"
               "if(typeof s==='string'&&s.indexOf(t)>=0)return true;}return false;})(%1)")
        .arg(JsLiteral(CaptchaText));
}

bool WriteFile(const QString& aFileName, const QByteArray& aBytes)
{
    QSaveFile file(aFileName);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size() && file.commit();
}

// Runs the loop until it is quit, or for at most aTimeout ms (0: no limit).
void ExecWithin(QEventLoop& aLoop, int aTimeout)
{
    QTimer timer;
    if (aTimeout > 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &aLoop, &QEventLoop::quit);
        timer.start(aTimeout);
    }
    aLoop.exec();
}

// Sends a request whose answer comes to a callback and waits for it, at most
// aTimeout ms; nothing when none came in time. An answer that comes later
// finds no one waiting and is dropped.
template <class T, class F>
std::optional<T> AntwortAbwarten(int aTimeout, F aAnfrage)
{
    QEventLoop loop;
    std::optional<T> antwort;
    QPointer<QEventLoop> guard(&loop);
    aAnfrage([&antwort, guard](const T& v) {
        if (!guard)
            return;
        antwort = v;
        guard->quit();
    });
    if (!antwort)
        ExecWithin(loop, aTimeout);
    return antwort;
}

}  // namespace

TWebEngineWeb::TWebEngineWeb(const TBrowserUmfeld& aUmfeld, QObject* aParent) : QObject(aParent), FUmfeld(aUmfeld)
{
    // A profile without a storage name is off the record: the session cookies of a log-in,
    // the cache and the pages' storage stay in memory and end with the driver.
    FProfile = new QWebEngineProfile(this);
    FProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    FProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    FProfile->setDownloadPath(FUmfeld.DownloadOrdner);
    connect(FProfile, &QWebEngineProfile::downloadRequested, this, &TWebEngineWeb::OnDownloadRequested);

    FPage = new TDriverPage(FProfile, this);
    FPage->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    connect(FPage, &QWebEnginePage::loadingChanged, this, &TWebEngineWeb::OnLoadingChanged);
    // Certificate errors are never overridden: the page fails to load.
    connect(FPage, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& aError) {
        QWebEngineCertificateError error = aError;
        error.rejectCertificate();
    });
    connect(FPage, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& aOrigin, QWebEnginePage::Feature aFeature) {
                FPage->setFeaturePermission(aOrigin, aFeature, QWebEnginePage::PermissionDeniedByUser);
            });
}

TWebEngineWeb::~TWebEngineWeb()
{
    Finish(false);
    // The page goes before its profile.
    delete FPage;
    FPage = nullptr;
}

void TWebEngineWeb::OnLoadingChanged(const QWebEngineLoadingInfo& aInfo)
{
    switch (aInfo.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            ++FGeneration;
            // Only the download ends its own wait, and a decided wait stays decided.
            if (FDownloading || FWaitDecided)
                break;
            FLoading = true;
            FLoadingOk = false;
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus: {
            // The portal's captcha page keeps the wait open: the user solves it in the window
            // and the page that follows decides. The page is asked without waiting here (a
            // wait inside the browser's own events would hold the browser up). A page that
            // starts another load once it is complete (a download, a refresh) still counts.
            const quint64 generation = FGeneration;
            FPage->runJavaScript(CaptchaScript(), QWebEngineScript::ApplicationWorld,
                                 [this, generation, guard = QPointer<QObject>(this)](const QVariant& aCaptcha) {
                                     if (!guard || FDownloading || FWaitDecided || generation <= FStale)
                                         return;
                                     if (!aCaptcha.toBool())
                                         Finish(true);
                                 });
            break;
        }
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus: {
            // A load replaced by the next one (a form that sends itself while the page
            // loads) is no failure: the next load decides.
            const quint64 generation = FGeneration;
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == FGeneration && generation > FStale && !FDownloading)
                        Finish(false);
                },
                Qt::QueuedConnection);
            break;
        }
    }
}

void TWebEngineWeb::Finish(bool aOk)
{
    if (FWaitDecided)
        return;  // the running wait has its outcome already
    FLoading = false;
    FLoadingOk = aOk;
    if (FLoop) {
        FWaitDecided = true;
        FLoop->quit();
    }
}

void TWebEngineWeb::WaitLoading()
{
    if (FLoop)
        return;  // one wait at a time
    FTimedOut = false;
    if (!FLoading)
        return;  // nothing to wait for
    QEventLoop loop;
    FLoop = &loop;
    QTimer timer;
    if (FTimeout > 0) {
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, [this] {
            FTimedOut = !FWaitDecided;
            Finish(false);
        });
        timer.start(FTimeout);
    }
    FWaitDecided = false;
    if (FLoading)
        loop.exec();
    FLoop = nullptr;
    FWaitDecided = false;
}

void TWebEngineWeb::SetLoading(bool aLoading)
{
    if (aLoading) {
        FStale = FGeneration;
        FLoading = true;
        FLoadingOk = false;
    } else {
        Finish(FLoadingOk);
    }
}

void TWebEngineWeb::StopLoading()
{
    Finish(false);
}

bool TWebEngineWeb::Navigate(const QString& aUrl)
{
    if (aUrl.isEmpty())
        return false;
    QCoreApplication::processEvents();
    FLoading = true;
    FLoadingOk = false;
    FStale = FGeneration;
    FPage->load(ToUrl(aUrl));
    WaitLoading();
    if (FLoading) {  // stopped or timed out before the page answered
        FPage->triggerAction(QWebEnginePage::Stop);
        FLoading = false;
    }
    return FLoadingOk;
}

void TWebEngineWeb::OnDownloadRequested(QWebEngineDownloadRequest* aDownload)
{
    // Only the download that Download asked for, never one a page starts by itself: the first
    // one that arrives while Download waits (its address may differ from the one asked for
    // after a redirect).
    const bool wanted = FDownloading && !FDownload && aDownload->page() == FPage && !aDownload->isSavePageDownload();
    if (!wanted) {
        aDownload->cancel();
        return;
    }
    FDownload = aDownload;
    FDownloadedFile = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".part");
    aDownload->setDownloadDirectory(FProfile->downloadPath());
    aDownload->setDownloadFileName(FDownloadedFile);
    // The server's answer is not trusted: a download that grows past the ceiling ends as failed.
    connect(aDownload, &QWebEngineDownloadRequest::receivedBytesChanged, this, [this, aDownload] {
        if (aDownload != FDownload || aDownload->isFinished() || aDownload->receivedBytes() <= FMaxDownload)
            return;
        FDownloadFehler = QStringLiteral("Der Download von %1 wurde abgebrochen: die Datei ist größer als %2.")
                              .arg(FDownloadZiel, FUmfeld.ByteText ? FUmfeld.ByteText(FMaxDownload, -1)
                                                                   : QStringLiteral("%1 Bytes").arg(FMaxDownload));
        aDownload->cancel();
    });
    connect(aDownload, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, aDownload] {
        if (aDownload->isFinished() && aDownload == FDownload)
            Finish(aDownload->state() == QWebEngineDownloadRequest::DownloadCompleted);
    });
    aDownload->accept();
}

bool TWebEngineWeb::Download(const QString& aUrl, const QString& aFileName)
{
    if (aUrl.isEmpty() || aFileName.isEmpty())
        return false;
    QDir().mkpath(FProfile->downloadPath());
    FDownloadFehler.clear();
    FDownloadZiel = QFileInfo(aFileName).fileName();
    FDownload = nullptr;
    FLoading = true;
    FLoadingOk = false;
    FDownloading = true;
    FPage->download(ToUrl(aUrl));
    WaitLoading();
    FDownloading = false;
    const bool completed = FLoadingOk;
    FLoading = false;
    FLoadingOk = false;
    if (FDownload && !FDownload->isFinished())
        FDownload->cancel();
    const QString downloaded = QDir(FProfile->downloadPath()).filePath(FDownloadedFile);
    FDownload = nullptr;
    if (!completed) {
        QFile::remove(downloaded);
        return false;
    }
    // Moved beside the target first, then renamed over it: an older file stays whole until
    // the new one is complete.
    const QString beside = aFileName + QStringLiteral(".part");
    QFile::remove(beside);
    std::error_code error;
    if (!QFile::copy(downloaded, beside)) {
        QFile::remove(downloaded);
        return false;
    }
    QFile::remove(downloaded);
    std::filesystem::rename(std::filesystem::path(beside.toStdU16String()),
                            std::filesystem::path(aFileName.toStdU16String()), error);
    if (error) {
        QFile::remove(beside);
        return false;
    }
    FLoadingOk = true;
    return true;
}

QVariant TWebEngineWeb::RunScript(const QString& aScript)
{
    return AntwortAbwarten<QVariant>(FTimeout,
                                     [&](const std::function<void(const QVariant&)>& aAntwort) {
                                         FPage->runJavaScript(aScript, QWebEngineScript::ApplicationWorld, aAntwort);
                                     })
        .value_or(QVariant());
}

QList<TWebElement> TWebEngineWeb::WebALL()
{
    static const QString script = QStringLiteral(
        "(function(){var r=[];var all=document.getElementsByTagName('*');"
        "for(var i=0;i<all.length;i++){var e=all[i];"
        "r.push([e.tagName.toUpperCase(),e.getAttribute('name')||'',(e.getAttribute('type')||'').toLowerCase(),"
        "e.getAttribute('id')||'',e.getAttribute('class')||'',"
        "typeof e.innerText==='string'?e.innerText:(e.textContent||'')]);}"
        "return r;})()");
    QList<TWebElement> elements;
    const QVariantList rows = RunScript(script).toList();
    for (const QVariant& row : rows) {
        const QVariantList f = row.toList();
        TWebElement e;
        e.Index = int(elements.size());
        e.TagName = f.value(0).toString();
        e.Name = f.value(1).toString();
        e.Type = f.value(2).toString();
        e.Id = f.value(3).toString();
        e.ClassName = f.value(4).toString();
        e.InnerText = f.value(5).toString();
        elements << e;
    }
    return elements;
}

bool TWebEngineWeb::OnElement(int aIndex, const QString& aBody)
{
    const QString script = QStringLiteral(
                               "(function(e){if(!e)return false;%1;return true;})"
                               "(document.getElementsByTagName('*')[%2])")
                               .arg(aBody)
                               .arg(aIndex);
    return aIndex >= 0 && RunScript(script).toBool();
}

bool TWebEngineWeb::SetValue(int aIndex, const QString& aValue)
{
    return OnElement(aIndex, QStringLiteral("if(e.focus)e.focus();e.value=%1;"
                                            "e.dispatchEvent(new Event('input',{bubbles:true}));"
                                            "e.dispatchEvent(new Event('change',{bubbles:true}))")
                                 .arg(JsLiteral(aValue)));
}

bool TWebEngineWeb::Focus(int aIndex)
{
    return OnElement(aIndex, QStringLiteral("if(e.focus)e.focus()"));
}

bool TWebEngineWeb::Click(int aIndex)
{
    return OnElement(aIndex, QStringLiteral("e.click()"));
}

bool TWebEngineWeb::CheckCaptcha()
{
    return RunScript(CaptchaScript()).toBool();
}

bool TWebEngineWeb::SaveHtml(const QString& aFileName, bool aWholeDocument)
{
    if (FPage->url().isEmpty())
        return false;
    if (aWholeDocument) {
        const QString html =
            AntwortAbwarten<QString>(FTimeout, [this](const std::function<void(const QString&)>& aAntwort) {
                FPage->toHtml(aAntwort);
            }).value_or(QString());
        if (html.isEmpty())
            return false;
        // UTF-8 with its byte-order mark: the mark outranks a <meta charset> of the page,
        // which named the encoding the server sent, not this file's.
        return WriteFile(aFileName, QByteArray("\xEF\xBB\xBF") + html.toUtf8());
    }
    const QVariant text =
        RunScript(QStringLiteral("(function(){var all=document.getElementsByTagName('*');var last=null;"
                                 "for(var i=0;i<all.length;i++){var t=all[i].tagName.toUpperCase();"
                                 "if(t==='BODY'||t==='PRE')last=all[i];}"
                                 "return last?last.innerText:null;})()"));
    if (text.isNull() || !text.isValid())
        return false;
    return WriteFile(aFileName, text.toString().toUtf8() + "\r\n");
}

void TWebEngineWeb::LoadFile(const QString& aFileName)
{
    FPage->load(QUrl::fromLocalFile(QFileInfo(aFileName).absoluteFilePath()));
}

QString TWebEngineWeb::DownloadDir() const
{
    return FProfile->downloadPath();
}

QString TWebEngineWeb::CurrentUrl() const
{
    return QString::fromUtf8(FPage->url().toEncoded());
}
