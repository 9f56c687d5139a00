#pragma once
// The store of analysed layover documents (table layinfo of the common database)
// and the index of downloaded documents (table layover). Before every answer it
// asks the layover scanner to analyse a still pending document of the airport,
// so answers are never older than the documents on disk.

#include "DataAccess.h"

#include <QString>
#include <memory>

class TRepositoryLayover {
public:
    // Keeps (and owns) the query it works on.
    explicit TRepositoryLayover(std::unique_ptr<tarv::db::TQuery> qry);
    ~TRepositoryLayover();
    TRepositoryLayover(const TRepositoryLayover&) = delete;
    TRepositoryLayover& operator=(const TRepositoryLayover&) = delete;

    // Inserts or updates one section; failures are dropped silently.
    void AddLaySection(const QString& IATA, const QString& Section, const QString& SubSection, const QString& info,
                       int pos);
    // Sends the layover message "update" for the airport (answered synchronously).
    void CheckNeedUpdatePending(const QString& IATA);
    bool ExistsLayover(const QString& IATA);
    // A present document of that file name or airport dated on or after the date.
    bool ExistsNewerLayover(const QString& nameOrIata, TDateTime date);
    // The store's query opened on the airport's exit or entry sections; the caller
    // walks it and does not free it.
    tarv::db::TQuery& GetDSAusreise(const QString& IATA);
    tarv::db::TQuery& GetDSEinreise(const QString& IATA);
    void GetAusreise(const QString& IATA, bool html, QString& result);
    void GetEinreise(const QString& IATA, bool html, QString& result);
    void GetHotel(const QString& IATA, bool html, QString& result);

    // One stored info text as HTML paragraphs or as plain lines.
    static QString LayInfoToHtml(const QString& text, bool html);
    // Stored texts arrive as UTF-8 bytes, one character per byte; this decodes them
    // (a text that is not such a byte string is returned unchanged).
    static QString DecodeInfo(const QString& stored);
    // The telephone label of the documents that is written "Tel." in the store.
    static const QString& TelephoneLabel();

private:
    tarv::db::TQuery& OpenSections(const QString& IATA, const QString& like);
    void GetSections(tarv::db::TQuery& ds, bool html, QString& result);

    std::unique_ptr<tarv::db::TQuery> fQry;
};

// The one store of the running program, made by the common-database module.
extern TRepositoryLayover* RepositoryLayover;
