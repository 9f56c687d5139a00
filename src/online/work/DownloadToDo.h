#pragma once
// Work items that fetch a file through the browser's downloader instead of
// showing a page: the layover service's destination list and one layover
// document per destination, both into the Layover folder, where the layover
// scanner picks them up.

#include "ToDoItem.h"

class TDownloadToDo : public TToDoItem {
public:
    // Download; always true (the status tells how it went).
    bool Execute(IWebInterface& aWeb) override;
    // Fetches htmltext (then htmlalternate) into the item's file and analyses
    // it. An empty address fails at once without asking the browser.
    virtual void Download(IWebInterface& aWeb);
};

// The destination list "LayAll.json". Without an address (the profile's
// airline is LCAG) it fails at once.
class TAPILayoverCheck : public TDownloadToDo {
public:
    TAPILayoverCheck();
    // Reports cnAddAPILayover once per destination of the saved list, with
    // "code TAB id" in rest; a destination whose code is not three letters or
    // digits is left out. Raises EImportError when the list cannot be read.
    bool Analyse(IWebInterface& aWeb) override;
};

// One destination's document, saved as the code with ".json".
class TAPILayoverToDo : public TDownloadToDo {
public:
    TAPILayoverToDo();
    const QString& Layover() const { return FLayover; }
    // "code TAB id" (the id may be missing): the address asks for the id, the
    // file is named after the code. A code that is not three letters or digits
    // gives neither address nor file, so the item fails without a download.
    void SetLayover(const QString& aText);
    // The document is analysed later by the layover scanner.
    bool Analyse(IWebInterface& aWeb) override;

private:
    QString FLayover;
};

// Three letters or digits: the only codes that become a file name.
bool IsLayoverCode(const QString& aCode);
