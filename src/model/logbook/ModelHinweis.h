#pragma once
// Notices of the start page and the one process-wide notice list.

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum THinweiscategorie {
    cat_Alarm,
    cat_Einsatz,
    cat_Geburtstag,
    cat_Termine,
    cat_Landung,
    cat_Tailsign,
    cat_Meldung,
    cat_Request,
};

// Called when a notice is activated.
using TLinkhinweis = std::function<void()>;

// A pop-up that may be attached to a notice; nothing attaches one yet and
// showing it does nothing.
class TMyAlertWindow {
public:
    virtual ~TMyAlertWindow() = default;
    QString MessageText() const { return FMessageText; }
    void SetMessageText(const QString& value) { FMessageText = value; }
    QString HeaderText() const { return FHeaderText; }
    void SetHeaderText(const QString& value) { FHeaderText = value; }
    virtual void Execute() {}

private:
    QString FMessageText;
    QString FHeaderText;
};

class THinweis {
public:
    THinweis() = default;
    THinweis(const THinweis&) = delete;
    THinweis& operator=(const THinweis&) = delete;

    QString Titel() const { return FTitel; }
    void SetTitel(const QString& value);
    QString Detail() const { return FDetail; }
    void SetDetail(const QString& value);
    QString Hint() const { return fHint; }
    void SetHint(const QString& value) { fHint = value; }
    THinweiscategorie Categorie() const { return fCategorie; }
    void SetCategorie(THinweiscategorie value) { fCategorie = value; }
    const TLinkhinweis& Link() const { return FLink; }
    void SetLink(TLinkhinweis value) { FLink = std::move(value); }

    // The notice owns an attached window.
    TMyAlertWindow* AlertWindow() const { return FAlertWindow.get(); }
    void SetAlertWindow(std::unique_ptr<TMyAlertWindow> value) { FAlertWindow = std::move(value); }

    // The category's name, the key of the notice in the list.
    QString ID() const;
    // ID, title and detail: tells notices apart.
    QString UID() const;

    // Hands the notice (created with new) over to HinweisListe, which owns it from
    // then on. An attached window is shown, except for duties, landings and
    // request deadlines.
    void AddToList();

private:
    QString FTitel;
    THinweiscategorie fCategorie = cat_Alarm;
    QString FDetail;
    QString fHint;
    TLinkhinweis FLink;
    std::unique_ptr<TMyAlertWindow> FAlertWindow;
};

// A list of notices sorted by key (letters compared without regard to case),
// duplicates accepted; it owns its notices.
class THinweisListe {
public:
    THinweisListe() = default;
    THinweisListe(const THinweisListe&) = delete;
    THinweisListe& operator=(const THinweisListe&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    QString Strings(int index) const { return FItems.at(index).first; }
    THinweis* Objects(int index) const { return FItems.at(index).second.get(); }

    // Inserts the notice under the key (before entries with an equal key) and
    // takes ownership; returns its position.
    int AddObject(const QString& key, std::unique_ptr<THinweis> hinweis);
    // Removes and frees the entry at index.
    void Delete(int index);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::pair<QString, std::unique_ptr<THinweis>>> FItems;
};

// The notice list of the start page. Used on the main thread only.
extern THinweisListe HinweisListe;

// Removes and frees every notice of the category from HinweisListe.
void LoescheHinweise(THinweiscategorie aCategorie);
