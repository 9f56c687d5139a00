#pragma once
// Keeps the layover store of the common database in step with the documents in
// the Layover folder. A scan compares the folder with table layover: a document
// that is new or changed is remembered as pending, a file older than the
// store's document of its code is deleted. A pending document is analysed into
// the store only when the store is first asked about its destination (the
// store's "update" message arrives before every read). Everything runs on the
// main thread inside the bus's synchronous dispatch.

#include "Layobj.h"

#include <QString>
#include <memory>
#include <vector>

class TAPILayover;

namespace tarv::db {
class TQuery;
}

class TPendingLayover {
public:
    // Subscribes to the layover messages for the life of the object.
    TPendingLayover();
    ~TPendingLayover();
    TPendingLayover(const TPendingLayover&) = delete;
    TPendingLayover& operator=(const TPendingLayover&) = delete;

    // The scan. Without a connected common database it changes nothing. Raises
    // the database's or the file system's error; the scan then counts as not
    // done, and the store is left as it was before it.
    void CheckLayoverfiles();
    // A pending document has exactly this code.
    bool isPending(const QString& aIATA) const;
    // Analyses the first pending document of the code into the store and drops
    // it from the pending list; nothing when none is pending. Raises when the
    // document cannot be read (it then stays pending).
    void StorePending(const QString& aIATA);

    const std::vector<std::unique_ptr<TLayobj>>& Pending() const { return FList; }
    bool ScanDone() const { return FScanDone; }

private:
    void OnMessage(int aState, const QString& aName);
    void ResetVorhanden(tarv::db::TQuery& aQry);
    // Whether the file is pending; marks it outdated when the store holds a
    // newer document of its code.
    bool CheckFile(tarv::db::TQuery& aQry, TLayobj& aObj);
    void StoreOne(const TLayobj& aObj);
    void SetStored(const TLayobj& aObj);

    std::vector<std::unique_ptr<TLayobj>> FList;
    bool FScanDone = false;
    bool FScanRunning = false;
    int FSubscription = 0;
};

// Stores one JSON document: the entries of the categories with a section name
// (arrival, departure, accommodation) through the layover store, positions
// counted on across the three.
class TAnalyseAPILayover {
public:
    void Analyse(const TLayobj& aObj);
};

// The one scanner of the running program (installed at start, nullptr before).
extern TPendingLayover* PendingLayover;
