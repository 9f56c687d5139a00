#pragma once
// The fonts of a converted PDF, by their id. The readers record them; their
// decisions rest on positions and texts.

#include <QDomElement>
#include <QString>
#include <map>
#include <memory>

// A font a page declares (a fontspec element); -1 for a missing or wrong number.
struct TPdfFont {
    int id = -1;
    int size = -1;
    QString family;
    QString color;
    QString weight;
    QString style;
};

class TImpFontSpec : public TPdfFont {
public:
    int category = 3;

    bool bold() const { return weight == QLatin1String("bold"); }
    bool italic() const { return style == QLatin1String("italic"); }
};

class TImpFontList {
public:
    // Takes the font; a font with an id already listed replaces the earlier one.
    TImpFontSpec* Add(std::unique_ptr<TImpFontSpec> aFont);
    // nullptr when the id is not listed.
    TImpFontSpec* Find(int aId) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }
    // -1 when the id is not listed.
    int GetCategorie(int aId) const;
    // Ignored when the id is not listed.
    void SetCategorie(int aId, int aValue);

private:
    std::map<int, std::unique_ptr<TImpFontSpec>> FItems;
};
