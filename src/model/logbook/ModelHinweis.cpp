/*
 * Keeps notices in one global list sorted case-insensitively by category name, and updates a
 * notice's alert window when its title or detail changes. A notice enters the list through
 * AddToList, which hands ownership to the list and shows the window for every category except
 * Einsatz, Landung and Request. LoescheHinweise removes every notice of one category.
 */
#include "ModelHinweis.h"

#include <algorithm>
#include <stdexcept>

THinweisListe HinweisListe;

void THinweis::SetTitel(const QString& value)
{
    FTitel = value;
    if (FAlertWindow)
        FAlertWindow->SetHeaderText(value);
}

void THinweis::SetDetail(const QString& value)
{
    FDetail = value;
    if (FAlertWindow)
        FAlertWindow->SetMessageText(value);
}

QString THinweis::ID() const
{
    switch (fCategorie) {
        case cat_Alarm:
            return QStringLiteral("Alarm");
        case cat_Einsatz:
            return QStringLiteral("Einsatz");
        case cat_Geburtstag:
            return QStringLiteral("Geburtstag");
        case cat_Termine:
            return QStringLiteral("Termine");
        case cat_Landung:
            return QStringLiteral("Landungen");
        default:
            return QStringLiteral("Sonstiges");
    }
}

QString THinweis::UID() const
{
    return ID() + FTitel + FDetail;
}

void THinweis::AddToList()
{
    const THinweiscategorie category = fCategorie;
    TMyAlertWindow* window = FAlertWindow.get();
    // The list takes ownership of this, so the notice must be heap-allocated and owned by nothing
    // else; the category and window are read beforehand.
    HinweisListe.AddObject(ID(), std::unique_ptr<THinweis>(this));
    if (window && category != cat_Einsatz && category != cat_Landung && category != cat_Request)
        window->Execute();
}

int THinweisListe::AddObject(const QString& key, std::unique_ptr<THinweis> hinweis)
{
    // lower_bound places a new notice before others with the same key, so the newest comes first;
    // the returned index is its position.
    auto pos = std::lower_bound(FItems.begin(), FItems.end(), key, [](const auto& item, const QString& k) {
        return QString::compare(item.first, k, Qt::CaseInsensitive) < 0;
    });
    pos = FItems.emplace(pos, key, std::move(hinweis));
    return static_cast<int>(pos - FItems.begin());
}

void THinweisListe::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("THinweisListe::Delete: index out of range");
    FItems.erase(FItems.begin() + index);
}

void LoescheHinweise(THinweiscategorie aCategorie)
{
    // Walking backwards keeps the indices still to be visited valid after a deletion.
    for (int i = HinweisListe.Count() - 1; i >= 0; --i) {
        THinweis* h = HinweisListe.Objects(i);
        if (h && h->Categorie() == aCategorie)
            HinweisListe.Delete(i);
    }
}
