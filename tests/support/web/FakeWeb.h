#pragma once
// A scripted browser for the tests of work items and view models: addresses map to
// pages, downloads to bytes or a failure; every call is written to a log, so a test
// can check what was asked in which order. Nothing here touches the network.

#include "WebInterface.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarv::test {

class TFakeWeb : public IWebInterface {
public:
    struct TPage {
        QByteArray Html;              // what SaveHtml(…, true) writes
        QList<TWebElement> Elements;  // what WebALL gives (Index is set by the fake)
    };

    // The page shown for aUrl; a later call replaces it.
    void SetPage(const QString& aUrl, const TPage& aPage);
    // A page of HTML text whose elements are given as (tag, name, type, inner text) records.
    void SetPage(const QString& aUrl, const QByteArray& aHtml, const QList<TWebElement>& aElements = {});
    // The next Navigate to aUrl first shows the captcha page; the user "solves" it and the
    // scripted page follows (its outcome is the result).
    void SetCaptcha(const QString& aUrl);
    // Download of aUrl gives these bytes / fails.
    void SetDownload(const QString& aUrl, const QByteArray& aBytes);
    void SetDownloadFailure(const QString& aUrl);
    // Called for Click(index) with the element; typically navigates with Show().
    std::function<void(const TWebElement&)> OnClick;
    // Makes aUrl the current page without a navigation call of the item (what a click loads).
    void Show(const QString& aUrl);

    // "navigate <url>", "download <url>", "save <file>", "set <index>", "focus <index>",
    // "click <index>", "captcha <url>", "wait", "stop": every call in order.
    QStringList Log;
    // Values set by SetValue, by element index (tests check the user name and password with it).
    QHash<int, QString> Values;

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
    void SetLoading(bool aLoading) override { FLoading = aLoading; }
    bool GetLoadingOk() const override { return FLoadingOk; }
    void WaitLoading() override;
    void SetTimeout(int aMilliseconds) override { FTimeout = aMilliseconds; }
    // Every scripted page answers at once: no wait runs out.
    bool TimedOut() const override { return false; }
    QString CurrentUrl() const override { return FCurrent; }

private:
    QHash<QString, TPage> FPages;
    QHash<QString, QByteArray> FDownloads;
    QSet<QString> FCaptcha;
    QString FCurrent;
    bool FShowingCaptcha = false;
    bool FLoading = false;
    bool FLoadingOk = false;
    int FTimeout = 0;
};

}  // namespace tarv::test
