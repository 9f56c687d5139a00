#pragma once
// One destination's layover document as a scrollable page: a header with the
// destination, its exchange rate and the times at home base and there, a column
// of buttons that scroll to a category, and one entry panel per entry, grouped
// by category in a fixed order. Each entry panel has a strip with the category
// and the rating and one panel per section (title, description, tags).

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPushButton>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TEntryClass;
class TLayoverViewModel;
class TSectionsClass;

// One section: title strip, description, tags.
class TFrameLaySec : public QFrame {
    Q_OBJECT
public:
    explicit TFrameLaySec(QWidget* parent = nullptr);
    void SetSection(const TSectionsClass& aSection);

private:
    void AddTag(const QString& aKey, int aN, const QString& aHtml);

    QLabel* Title;
    QLabel* Description;
    QWidget* PanelTags;
    QVBoxLayout* TagLayout;
};

// One entry: strip with category, number of ratings and rating picture; below
// it the sections.
class TFrameLayEntry : public QFrame {
    Q_OBJECT
public:
    explicit TFrameLayEntry(QWidget* parent = nullptr);
    void SetEntry(const TEntryClass& aEntry);

    QLabel* Categorie;
    QLabel* RatingCount;
    QLabel* Rating;  // property "picture": the picture shown, -1 for none

private:
    QVBoxLayout* ContentLayout;
};

class TFrameJSONLayover : public QWidget {
    Q_OBJECT
public:
    explicit TFrameJSONLayover(QWidget* parent = nullptr);

    // Loads the view model's JSON document and shows it; raises the reader's
    // error (the page then stays hidden).
    void SetLayover(TLayoverViewModel* aVM);

    // The first entry panel of a category; nullptr when it has none.
    TFrameLayEntry* FirstFrame(const QString& aCategory) const { return FFirst.value(aCategory); }
    QPushButton* Button(const QString& aCaption) const;
    QScrollArea* ScrollContent;

private:
    void ClearEntries();
    void ScrollTo(const QString& aCategory);

    TLayoverViewModel* FVM = nullptr;
    QLabel *Title, *LabelWechselkurs, *LabelWechselkurs2, *LabelLT, *LabelHB, *LabelDiff;
    QWidget* FContent;
    QVBoxLayout* FContentLayout;
    QList<QPushButton*> FButtons;
    QHash<QString, TFrameLayEntry*> FFirst;
};
