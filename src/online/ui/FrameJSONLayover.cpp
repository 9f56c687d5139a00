/*
 * Builds the layover page from a TAPILayover document read from the file the TLayoverViewModel
 * names. SetLayover clears the old entries, fills the header from the view model and enables the
 * buttons of the categories the document has. It then walks LayCategories in order and adds one
 * TFrameLayEntry per entry, which adds one TFrameLaySec per section and one row per tag. FFirst
 * remembers the first entry panel of each category key, and the buttons scroll to it. Texts,
 * rating pictures and tag HTML come from static helpers of TLayoverViewModel.
 */
#include "FrameJSONLayover.h"

#include "APILayover.h"
#include "LayoverViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <iterator>

namespace {

// Creates a named label with the given text format. Tag values are rich text; all other labels are
// plain, so their text is never read as markup.
QLabel* NewLabel(QWidget* parent, const char* name, Qt::TextFormat format = Qt::PlainText)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(format);
    return l;
}

void SetBold(QLabel* l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
}

// The rating pictures: i gold stars of five.
QString RatingStars(int aPicture)
{
    // The number of stars drawn is RatingPictures minus one, and aPicture of them are filled. If
    // stars is 5 and aPicture is 3, the result is three gold filled stars followed by two white
    // outlined ones.
    const int stars = TLayoverViewModel::RatingPictures() - 1;
    return QStringLiteral("<span style=\"color:#ffd24a\">") + QString(aPicture, QChar(0x2605)) +
           QStringLiteral("</span><span style=\"color:#ffffff\">") + QString(stars - aPicture, QChar(0x2606)) +
           QStringLiteral("</span>");
}

// The tag pictures by icon index (5 is not used).
QString TagIcon(int aIndex)
{
    // Indexed by the value TagIconIndex returns for a tag key. An index outside the table gives an
    // empty text, and AddTag then adds no icon label for that row.
    static const char16_t icons[] = {u'\u2706', u'\u20AC', u'\u2302', u'\u260E', u'\u25F7', u' ', u'\u2709'};
    if (aIndex < 0 || aIndex >= int(std::size(icons)))
        return QString();
    return QString(QChar(icons[aIndex]));
}

}  // namespace

// ---- TFrameLaySec ---------------------------------------------------------------

TFrameLaySec::TFrameLaySec(QWidget* parent) : QFrame(parent)
{
    // White background and black text whatever the window palette says. setAutoFillBackground is
    // needed for the frame to paint the Window colour at all.
    setObjectName(QStringLiteral("FrameLaySec"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setFrameShape(QFrame::StyledPanel);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Title = NewLabel(this, "Title");
    Title->setMinimumHeight(25);
    Title->setContentsMargins(8, 2, 8, 2);
    SetBold(Title);
    Title->setStyleSheet(QStringLiteral("background:#e8edf3;"));
    l->addWidget(Title);
    Description = NewLabel(this, "Description");
    Description->setWordWrap(true);
    Description->setContentsMargins(10, 3, 10, 3);
    Description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(Description);
    PanelTags = new QWidget(this);
    PanelTags->setObjectName(QStringLiteral("PanelTags"));
    TagLayout = new QVBoxLayout(PanelTags);
    TagLayout->setContentsMargins(15, 6, 10, 6);
    TagLayout->setSpacing(2);
    l->addWidget(PanelTags);
}

// Tags are numbered from 1 in document order. The tag panel is hidden when the section has no
// tags, and the description is hidden when the section's raw description is empty.
void TFrameLaySec::SetSection(const TSectionsClass& aSection)
{
    Title->setText(aSection.title());
    Description->setText(TLayoverViewModel::DescriptionText(aSection.description()));
    Description->setVisible(!aSection.description().isEmpty());
    int n = 0;
    for (const TTagsClass& t : aSection.tags())
        AddTag(t.key(), ++n, TLayoverViewModel::TagHtml(t));
    PanelTags->setVisible(n > 0);
}

void TFrameLaySec::AddTag(const QString& aKey, int aN, const QString& aHtml)
{
    // Each tag gets a row of its own: an optional 16-pixel icon, then the value label, which wraps
    // and takes the remaining width with stretch 1.
    auto* row = new QWidget(PanelTags);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    const QString icon = TagIcon(TLayoverViewModel::TagIconIndex(aKey));
    if (!icon.isEmpty()) {
        auto* pic = NewLabel(row, "TagIcon");
        pic->setText(icon);
        pic->setFixedWidth(16);
        h->addWidget(pic);
    }
    auto* value = NewLabel(row, "TagValue", Qt::RichText);
    // The name set by NewLabel is replaced by Tag1, Tag2, and so on, so each value label of a
    // section can be found by its number.
    value->setObjectName(QStringLiteral("Tag%1").arg(aN));
    value->setText(aHtml);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    h->addWidget(value, 1);
    TagLayout->addWidget(row);
}

// ---- TFrameLayEntry -------------------------------------------------------------

TFrameLayEntry::TFrameLayEntry(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameLayEntry"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("EntryStrip"));
    strip->setFixedHeight(33);
    // WA_StyledBackground makes the plain QWidget paint its style sheet's gradient. The sheet also
    // turns every label in the strip white.
    strip->setAttribute(Qt::WA_StyledBackground, true);
    strip->setStyleSheet(
        QStringLiteral("#EntryStrip { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                       "stop:0 #0a2a5c, stop:1 #3a6ea5); } QLabel { color: white; }"));
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(10, 0, 10, 0);
    Categorie = NewLabel(strip, "Categorie");
    SetBold(Categorie);
    RatingCount = NewLabel(strip, "RatingCount");
    Rating = NewLabel(strip, "Rating", Qt::RichText);
    h->addWidget(Categorie, 1);
    h->addWidget(RatingCount);
    h->addWidget(Rating);
    l->addWidget(strip);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("PanelContent"));
    ContentLayout = new QVBoxLayout(content);
    ContentLayout->setContentsMargins(20, 5, 10, 5);
    ContentLayout->setSpacing(5);
    l->addWidget(content);
}

void TFrameLayEntry::SetEntry(const TEntryClass& aEntry)
{
    // An empty count text hides the count. A picture below 0 means no rating and hides the stars;
    // the property "picture" keeps the number the label shows.
    Categorie->setText(aEntry.category());
    const QString count = TLayoverViewModel::RatingCountText(aEntry);
    const int picture = TLayoverViewModel::RatingPicture(aEntry);
    RatingCount->setText(count);
    RatingCount->setVisible(!count.isEmpty());
    Rating->setProperty("picture", picture);
    Rating->setText(picture < 0 ? QString() : RatingStars(picture));
    Rating->setVisible(picture >= 0);
    for (const TSectionsClass& s : aEntry.sections()) {
        auto* sec = new TFrameLaySec(this);
        sec->SetSection(s);
        ContentLayout->addWidget(sec);
    }
}

// ---- TFrameJSONLayover ----------------------------------------------------------

TFrameJSONLayover::TFrameJSONLayover(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameJSONLayover"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("PanelHeader"));
    auto* hh = new QHBoxLayout(header);
    Title = NewLabel(header, "Title");
    QFont tf = Title->font();
    tf.setPixelSize(21);
    tf.setWeight(QFont::DemiBold);
    Title->setFont(tf);
    auto* rates = new QVBoxLayout();
    LabelWechselkurs = NewLabel(header, "LabelWechselkurs");
    LabelWechselkurs2 = NewLabel(header, "LabelWechselkurs2");
    rates->addWidget(LabelWechselkurs);
    rates->addWidget(LabelWechselkurs2);
    auto* times = new QVBoxLayout();
    LabelLT = NewLabel(header, "LabelLT");
    LabelHB = NewLabel(header, "LabelHB");
    LabelDiff = NewLabel(header, "LabelDiff");
    times->addWidget(LabelLT);
    times->addWidget(LabelHB);
    times->addWidget(LabelDiff);
    hh->addWidget(Title, 1);
    hh->addLayout(rates);
    hh->addSpacing(20);
    hh->addLayout(times);
    main->addWidget(header);

    auto* body = new QHBoxLayout();
    auto* buttons = new QVBoxLayout();
    struct TButton {
        const char* Caption;
        const char* Category;
    };
    // Top to bottom, each scrolling to the first entry of its category.
    static const TButton list[] = {{"Kontakte", "airline_LH"},    {"Ankunft", "arrival_LH"},
                                   {"Abflug", "departure_LH"},    {"Hotel", "accommodation_LH"},
                                   {"Essen", "food_drink"},       {"Shopping", "shopping"},
                                   {"Wellness", "leasure"},       {"Ausflüge", "city_country"},
                                   {"Sightseeing", "tour_tipps"}, {"Info", "aid_organisation"}};
    // Buttons start disabled; SetLayover enables each one whose category the loaded document has.
    // FButtons keeps this table's order, and SetLayover's enabled array must follow the same
    // order.
    for (const TButton& b : list) {
        auto* button = new QPushButton(QString::fromUtf8(b.Caption), this);
        button->setMinimumWidth(110);
        button->setEnabled(false);
        const QString category = QString::fromUtf8(b.Category);
        connect(button, &QPushButton::clicked, this, [this, category] { ScrollTo(category); });
        buttons->addWidget(button);
        FButtons.append(button);
    }
    buttons->addStretch(1);
    body->addLayout(buttons);

    ScrollContent = new QScrollArea(this);
    ScrollContent->setObjectName(QStringLiteral("ScrollContent"));
    ScrollContent->setWidgetResizable(true);
    FContent = new QWidget(ScrollContent);
    FContentLayout = new QVBoxLayout(FContent);
    FContentLayout->setContentsMargins(5, 5, 5, 5);
    FContentLayout->setSpacing(5);
    // This stretch stays the layout's last item. ClearEntries removes everything before it, and
    // SetLayover inserts the entry panels before it, so the panels stay packed at the top.
    FContentLayout->addStretch(1);
    ScrollContent->setWidget(FContent);
    body->addWidget(ScrollContent, 1);
    main->addLayout(body, 1);
}

QPushButton* TFrameJSONLayover::Button(const QString& aCaption) const
{
    for (QPushButton* b : FButtons)
        if (b->text() == aCaption)
            return b;
    return nullptr;
}

void TFrameJSONLayover::ClearEntries()
{
    FFirst.clear();
    // Takes items from the front until only the stretch is left. Deleting an entry panel also
    // deletes its section panels, which are its children.
    while (FContentLayout->count() > 1) {
        QLayoutItem* item = FContentLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
}

void TFrameJSONLayover::SetLayover(TLayoverViewModel* aVM)
{
    ClearEntries();
    FVM = aVM;
    // The page is hidden while it is rebuilt. If LoadFromFile throws, the show below is never
    // reached, so the page stays hidden with its entries already cleared.
    hide();
    std::unique_ptr<TAPILayover> doc = TAPILayover::LoadFromFile(aVM->JSONLayFile());

    Title->setText(aVM->IATA());
    LabelWechselkurs->setText(aVM->EuroWaehr());
    LabelWechselkurs2->setText(aVM->WaehrEuro());
    LabelHB->setText(aVM->HBTime());
    LabelLT->setText(aVM->LTTime());
    LabelDiff->setText(aVM->TimeDiff());

    const TLayCategorieList& c = doc->Categories();
    // Same order as the button table: index 0 is Kontakte, 3 is Hotel and 9 is Info.
    const bool enabled[] = {c.HasKontakt(),  c.HasAnkunft(),  c.HasAbflug(),    c.HasHotel(),       c.HasEssen(),
                            c.HasShopping(), c.HasWellness(), c.HasAusfluege(), c.HasSightseeing(), c.HasInfo()};
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons[i]->setEnabled(enabled[i]);

    // at counts the panels inserted so far, so each new panel goes just before the stretch.
    // Categories appear in LayCategories order, and entries in document order within each
    // category.
    int at = 0;
    for (const TLayCategorie& cat : LayCategories()) {
        const QString key = QString::fromUtf8(cat.Key);
        for (const TEntryClass* e : doc->GetEntry(key)) {
            auto* frame = new TFrameLayEntry(FContent);
            frame->SetEntry(*e);
            FContentLayout->insertWidget(at++, frame);
            // Only the first entry of a key is kept; it is the one the category's button scrolls
            // to.
            if (!FFirst.contains(key))
                FFirst.insert(key, frame);
        }
    }
    ScrollContent->verticalScrollBar()->setValue(0);
    show();
}

void TFrameJSONLayover::ScrollTo(const QString& aCategory)
{
    // The panel's y is measured inside FContent, the scroll area's widget, so it is the scroll
    // value that brings the panel to the top as far as the range allows. A category with no
    // entries does nothing.
    if (TFrameLayEntry* f = FirstFrame(aCategory))
        ScrollContent->verticalScrollBar()->setValue(f->y());
}
