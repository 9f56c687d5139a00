/*
 * Keeps scripted pages, downloads and captcha addresses in hashes, plus the current address
 * FCurrent. Navigate and Show change FCurrent. SaveHtml and the element calls (WebALL, SetValue,
 * Focus, Click) act on the page stored under that address. Each interface call adds a line to Log,
 * and Download and SaveHtml write real files.
 */
#include "FakeWeb.h"

#include <QFile>
#include <QSaveFile>

namespace tarv::test {

void TFakeWeb::SetPage(const QString& aUrl, const TPage& aPage)
{
    TPage page = aPage;
    // Index is each element's position in the list, so SetValue(i), Focus(i) and Click(i) refer to
    // the element WebALL returns at i.
    for (int i = 0; i < page.Elements.size(); ++i)
        page.Elements[i].Index = i;
    FPages.insert(aUrl, page);
}

void TFakeWeb::SetPage(const QString& aUrl, const QByteArray& aHtml, const QList<TWebElement>& aElements)
{
    SetPage(aUrl, TPage{aHtml, aElements});
}

void TFakeWeb::SetCaptcha(const QString& aUrl)
{
    FCaptcha.insert(aUrl);
}

void TFakeWeb::SetDownload(const QString& aUrl, const QByteArray& aBytes)
{
    FDownloads.insert(aUrl, aBytes);
}

void TFakeWeb::SetDownloadFailure(const QString& aUrl)
{
    FDownloads.remove(aUrl);
}

void TFakeWeb::Show(const QString& aUrl)
{
    FCurrent = aUrl;
    FShowingCaptcha = false;
    // An address with no scripted page still becomes current, but it has no elements and
    // GetLoadingOk returns false.
    FLoadingOk = FPages.contains(aUrl);
    FLoading = false;
}

bool TFakeWeb::Navigate(const QString& aUrl)
{
    if (aUrl.isEmpty())
        return false;
    Log << QStringLiteral("navigate ") + aUrl;
    // Removing the address makes the captcha happen only once: a second Navigate to the same
    // address logs no captcha line.
    if (FCaptcha.remove(aUrl)) {
        FCurrent = aUrl;
        FShowingCaptcha = true;
        Log << QStringLiteral("captcha ") + aUrl;
    }
    Show(aUrl);
    return FLoadingOk;
}

bool TFakeWeb::Download(const QString& aUrl, const QString& aFileName)
{
    Log << QStringLiteral("download ") + aUrl;
    // FLoadingOk is cleared first and set only after the file has been committed, so it also
    // reports how the last download went.
    FLoadingOk = false;
    const auto it = FDownloads.constFind(aUrl);
    if (it == FDownloads.constEnd())
        return false;
    QSaveFile file(aFileName);
    // QSaveFile replaces aFileName only on commit, so a failed write leaves no partial file
    // behind.
    if (!file.open(QIODevice::WriteOnly) || file.write(*it) != it->size() || !file.commit())
        return false;
    FLoadingOk = true;
    return true;
}

bool TFakeWeb::SaveHtml(const QString& aFileName, bool aWholeDocument)
{
    Log << QStringLiteral("save ") + aFileName;
    const auto it = FPages.constFind(FCurrent);
    if (it == FPages.constEnd())
        return false;
    QByteArray bytes;
    if (aWholeDocument) {
        bytes = it->Html;
    } else {
        const TWebElement* last = nullptr;
        // The last BODY or PRE element in list order is used; its inner text is written as UTF-8
        // followed by CRLF.
        for (const TWebElement& e : it->Elements)
            if (e.TagName == QLatin1String("BODY") || e.TagName == QLatin1String("PRE"))
                last = &e;
        if (!last)
            return false;
        bytes = last->InnerText.toUtf8() + "\r\n";
    }
    QSaveFile file(aFileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool TFakeWeb::CheckCaptcha()
{
    if (FShowingCaptcha)
        return true;
    const auto it = FPages.constFind(FCurrent);
    return it != FPages.constEnd() && it->Html.contains("Zeichenkombination");
}

void TFakeWeb::LoadFile(const QString& aFileName)
{
    Log << QStringLiteral("load ") + aFileName;
}

QList<TWebElement> TFakeWeb::WebALL()
{
    return FPages.value(FCurrent).Elements;
}

bool TFakeWeb::SetValue(int aIndex, const QString& aValue)
{
    // Indexes are checked against the current page's elements; an out-of-range call fails and adds
    // no log line.
    if (aIndex < 0 || aIndex >= FPages.value(FCurrent).Elements.size())
        return false;
    Log << QStringLiteral("set %1").arg(aIndex);
    Values.insert(aIndex, aValue);
    return true;
}

bool TFakeWeb::Focus(int aIndex)
{
    if (aIndex < 0 || aIndex >= FPages.value(FCurrent).Elements.size())
        return false;
    Log << QStringLiteral("focus %1").arg(aIndex);
    return true;
}

bool TFakeWeb::Click(int aIndex)
{
    const QList<TWebElement> elements = FPages.value(FCurrent).Elements;
    if (aIndex < 0 || aIndex >= elements.size())
        return false;
    Log << QStringLiteral("click %1").arg(aIndex);
    // OnClick may call Show to switch pages, and elements was taken before that, so the element
    // passed is still from the clicked page.
    if (OnClick)
        OnClick(elements.at(aIndex));
    return true;
}

void TFakeWeb::StopLoading()
{
    Log << QStringLiteral("stop");
    FLoading = false;
}

void TFakeWeb::WaitLoading()
{
    // Whatever a click loads has been shown already; nothing runs in the background.
    Log << QStringLiteral("wait");
    FLoading = false;
}

}  // namespace tarv::test
