#pragma once
// The browser the online work items drive, as one synchronous interface: every call
// returns when the browser has finished (or the wait was stopped or timed out). The
// program drives a Qt WebEngine page (TWebEngineWeb); the tests of work items and view
// models use the scripted TFakeWeb of the test support.
//
// Saved pages are walked by the page parsers themselves (they read the file, no browser
// needed), so the driver has no element walker of its own.

#include <QList>
#include <QString>

// One element of the page the browser shows, in document order.
struct TWebElement {
    int Index = -1;     // position among all elements of the document (the key for SetValue, Click, Focus)
    QString TagName;    // upper case: "INPUT", "BUTTON", "BODY"
    QString Name;       // attribute name
    QString Type;       // attribute type, lower case ("submit", "password"); empty when absent
    QString Id;         // attribute id
    QString ClassName;  // attribute class
    QString InnerText;  // the text as the browser renders it
};

class IWebInterface {
public:
    virtual ~IWebInterface() = default;

    // Goes to the address and waits until the page is complete. False at once for an empty
    // address; false when the page failed to load (network error, HTTP error status, the
    // time-out, StopLoading). A captcha page ("Zeichenkombination" in its text) keeps the wait
    // open until the user has solved it and the next page completed; that page's outcome is the
    // result. The address is sent as given (its characters are not encoded again).
    virtual bool Navigate(const QString& aUrl) = 0;
    // Downloads the address in the session of the browser (its cookies) and moves the file to
    // aFileName, replacing an older file of that name. False when the download failed or was
    // stopped; the target is then left as it was.
    virtual bool Download(const QString& aUrl, const QString& aFileName) = 0;
    // Saves the current page: aWholeDocument the whole document as HTML; otherwise the text of
    // the last BODY or PRE element (document order) as one line ended by CR LF. False, with the
    // file untouched, when nothing could be saved (no page, no BODY or PRE element).
    virtual bool SaveHtml(const QString& aFileName, bool aWholeDocument) = 0;
    // True when the current page is the portal's captcha page ("Zeichenkombination" in its text).
    virtual bool CheckCaptcha() = 0;
    // Shows a local file.
    virtual void LoadFile(const QString& aFileName) = 0;

    // All elements of the current page, in document order; empty without a page.
    virtual QList<TWebElement> WebALL() = 0;
    // Sets the value of the form field at aIndex of the current page as a user's typing would
    // (value property, then input and change events). The value is handed to the page as data,
    // never as script text; it is not kept or logged. False when the page has no element there.
    virtual bool SetValue(int aIndex, const QString& aValue) = 0;
    // Focuses / clicks the element at aIndex of the current page; false when there is none. A
    // click does not wait: a log-in item calls SetLoading(true) and WaitLoading for the page
    // that the click loads.
    virtual bool Focus(int aIndex) = 0;
    virtual bool Click(int aIndex) = 0;

    // Ends any wait at once (the online window's stop and close).
    virtual void StopLoading() = 0;
    // A navigation or download is under way.
    virtual bool GetLoading() const = 0;
    virtual void SetLoading(bool aLoading) = 0;
    // The last navigation or download succeeded.
    virtual bool GetLoadingOk() const = 0;
    // Waits while loading; runs the event loop meanwhile (never spins), so the window stays usable.
    virtual void WaitLoading() = 0;
    // Longest wait of every call in milliseconds; 0 waits without limit (only StopLoading ends
    // it). A driver starts with a limit of its own.
    virtual void SetTimeout(int aMilliseconds) = 0;
    // The last wait (of Navigate, Download or WaitLoading) ended because its time ran out.
    virtual bool TimedOut() const = 0;
    // Address of the page shown now (after redirects); empty without a page.
    virtual QString CurrentUrl() const = 0;
};
