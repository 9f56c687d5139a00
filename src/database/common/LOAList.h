#pragma once
// All airport briefings of the common database for the briefing browser:
// sorted by a key (IATA, ICAO, name, or qualification letter of the filter
// type), filtered by aircraft type, with the first characters of the keys for
// the browser's letter tabs. The program keeps one list, loaded on first use
// and loaded anew after a briefing import.

#include "LOA.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TLOAList {
public:
    // The sort keys in the order of the browser's radio items.
    static const QStringList& LOASortKeys();

    struct TLine {
        QString Text;  // the key text
        TLOA* LOA;
    };

    // Reads every briefing airport (airports with Status 1 that have a loalh
    // row), sorted by IATA code. Raises EDatabaseError.
    void Load(const QSqlDatabase& aDb);

    // Takes the record; a line when its key text is not empty.
    void AddLoa(std::unique_ptr<TLOA> aLoa);
    // The aircraft type of the filter (empty: none); takes effect at refresh.
    void Filter(const QString& aType) { ftype = aType; }
    QString FilterType() const { return ftype; }
    // Passes the filter: no filter, or a class letter other than a blank for
    // the filter type.
    bool FilterOk(const TLOA& aLoa) const;
    QString GetKey(const TLOA& aLoa) const;
    // Rebuilds the lines from all records and the letter tabs.
    void refresh();
    // Sorts by another key; False (and nothing changes) for the current one.
    bool SortList(const QString& aKey);
    QString Key() const { return fkey; }
    void SetKey(const QString& aKey) { fkey = aKey; }

    const QList<TLine>& Lines() const { return FLines; }
    const QStringList& ShortCutList() const { return FShortCutList; }
    const std::vector<std::unique_ptr<TLOA>>& all() const { return FAll; }

private:
    void BuildShortCutList();

    QString fkey;
    QString ftype;
    QStringList FShortCutList;
    std::vector<std::unique_ptr<TLOA>> FAll;
    QList<TLine> FLines;
};

// The program's list; null until LoadLOAList.
extern TLOAList* GLOAList;
// Loads GLOAList from the common database on the first call and after
// MarkLOAListStale; otherwise returns it as it is. Records of an earlier list
// are freed then: callers drop what they hold of it first (LOAListStale).
TLOAList* LoadLOAList();
TLOAList* LoadLOAList(const QSqlDatabase& aDb);
// A briefing import changed the tables: the next LoadLOAList reads them anew.
void MarkLOAListStale();
bool LOAListStale();
// Program end.
void FreeLOAList();
