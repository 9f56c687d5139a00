#pragma once
// Work items of the crew API: the duty plan of a month, the crew list and the
// landing report of a flight. Each sends one GET with the bearer token, saves
// the answer as it came (plus CR LF) in its data folder and imports the file.
// Only a whole answer is saved: one cut off, too large or too late fails the
// item and leaves the file of an earlier run as it was.
//
// The crew-list item bears the name of the crew-list record of the JSON
// readers; it lives in the namespace CrewApi to keep the two apart.

#include "PortalUrls.h"
#include "ToDoItem.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class TBegrenzterAbruf;

namespace CrewApi {

// The one request channel of a run: GET below the crew API's base with the
// bearer header, each answer read within the time-out from the request's start
// and up to a ceiling on its size.
class TCrewApiRequest {
public:
    // aBearer gives the value of the Authorization header (empty: none).
    explicit TCrewApiRequest(std::function<QByteArray()> aBearer);
    ~TCrewApiRequest();
    TCrewApiRequest(const TCrewApiRequest&) = delete;
    TCrewApiRequest& operator=(const TCrewApiRequest&) = delete;

    struct TAntwort {
        int Status = 0;  // HTTP status
        QByteArray Body;
    };
    // CrewApiBaseUrl(), "/", aResource and the parameters as query (values
    // percent-encoded). Raises ETarvException naming the cause when no answer
    // came: the connection failed or broke, the body was shorter than its
    // declared length or larger than the ceiling, the time ran out, or Stop
    // ended the wait.
    TAntwort Get(const QString& aResource, const TQueryValues& aParameter);
    // Longest wait for one answer; from the settings at construction.
    void SetTimeoutMs(int aMs) { FTimeoutMs = aMs; }
    // The most one answer may hold (a month's duty plan is far smaller).
    void SetMaxBytes(qint64 aBytes) { FMaxBytes = aBytes; }
    // Ends a running wait ("Schließen").
    void Stop();

private:
    std::function<QByteArray()> FBearer;
    std::unique_ptr<QNetworkAccessManager> FNet;
    bool FGestoppt = false;
    int FTimeoutMs = 60000;
    qint64 FMaxBytes = 8 * 1024 * 1024;
};

// "yyyy-MM-dd" and "Z", as the crew API takes dates.
QString ApiDatum(TDateTime aDate);
// The crew link as a path below the API base; empty when it is none (a scheme,
// a host, "." or "..", a query, a fragment or a backslash).
QString CrewLinkPfad(const QString& aLink);

class TOpenAPIToDo : public TToDoItem {
public:
    TOpenAPIToDo();
    TCrewApiRequest* Request() const { return FRequest; }
    void SetRequest(TCrewApiRequest* aRequest) { FRequest = aRequest; }

    // "about:blank": these items open no page.
    QString SubCreateHtml(TDateTime aDate) override;
    // Sends the request, saves the answer and analyses it. An error status
    // fails the item, its body still saved and analysed; an answer its reader
    // refuses (EImportError) fails it with that cause; without a usable
    // resource the item fails without a request. Raises when no answer came.
    bool Execute(IWebInterface& aWeb) override;

    // The resource below the base; empty: none.
    virtual QString Resource() const = 0;
    virtual TQueryValues Parameter() const { return {}; }
    // Why the analysis of the answer failed; empty otherwise.
    const QString& Fehler() const { return FFehler; }

protected:
    TCrewApiRequest* FRequest = nullptr;  // not owned
    QString FFehler;
};

// The duty plan of the month of a reference date.
class TOADutyplanToDo : public TOpenAPIToDo {
public:
    explicit TOADutyplanToDo(TDateTime aRefDate);
    TDateTime RefDate() const { return fRefDate; }
    QString Resource() const override;
    TQueryValues Parameter() const override;
    // Imports the plan, rebuilds from the first day of the month and reports
    // each flight rotation of the month with cnAddUmlauf.
    bool Analyse(IWebInterface& aWeb) override;

private:
    TDateTime fRefDate = 0;
};

// The crew list of a flight, from its crew link.
class TAPICrewlist : public TOpenAPIToDo {
public:
    TAPICrewlist();
    QString GetFileName() const override;
    QString Resource() const override;
    bool Analyse(IWebInterface& aWeb) override;
    // Flights in the base window, no simulator duty, with a crew link.
    static bool CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd);
};

// The landing report of a flight.
class TAPILLEG : public TOpenAPIToDo {
public:
    TAPILLEG();
    QString GetFileName() const override;
    QString Resource() const override;
    // Flight number, the departure day in home-base local time, origin.
    TQueryValues Parameter() const override;
    bool Analyse(IWebInterface& aWeb) override;
};

}  // namespace CrewApi
