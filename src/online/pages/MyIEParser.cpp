#include "MyIEParser.h"

#include "CommonExceptions.h"
#include "CommonUtils.h"

#include <gumbo.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace {

// ---- Decoding ----

QString Decode1252(const QByteArray& aBytes)
{
    // Latin-1 apart from the bytes 0x80 to 0x9F.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    text.reserve(aBytes.size());
    for (char c : aBytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(high[b - 0x80]) : QChar(b));
    }
    return text;
}

// The charset a <meta> element near the start of the page names; empty when none.
QString MetaCharset(const QByteArray& aBytes)
{
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:\\-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = meta.match(QString::fromLatin1(aBytes.left(4096)));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// ---- Inner text ----

bool IsOneOf(GumboTag aTag, std::initializer_list<GumboTag> aTags)
{
    return std::find(aTags.begin(), aTags.end(), aTag) != aTags.end();
}

// Elements whose content a browser does not render as text.
bool IsUnrendered(GumboTag aTag)
{
    return IsOneOf(aTag, {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE,  GUMBO_TAG_NOSCRIPT, GUMBO_TAG_TEMPLATE, GUMBO_TAG_HEAD,
                          GUMBO_TAG_TITLE,  GUMBO_TAG_META,   GUMBO_TAG_LINK,     GUMBO_TAG_BASE,     GUMBO_TAG_PARAM,
                          GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK,  GUMBO_TAG_TEXTAREA, GUMBO_TAG_SELECT,   GUMBO_TAG_INPUT,
                          GUMBO_TAG_IMG,    GUMBO_TAG_IFRAME, GUMBO_TAG_OBJECT,   GUMBO_TAG_EMBED,    GUMBO_TAG_VIDEO,
                          GUMBO_TAG_AUDIO,  GUMBO_TAG_CANVAS});
}

// Elements that keep their white space.
bool IsPreformatted(GumboTag aTag)
{
    return IsOneOf(aTag, {GUMBO_TAG_PRE, GUMBO_TAG_LISTING, GUMBO_TAG_XMP, GUMBO_TAG_PLAINTEXT, GUMBO_TAG_TEXTAREA});
}

bool IsCell(GumboTag aTag)
{
    return aTag == GUMBO_TAG_TD || aTag == GUMBO_TAG_TH;
}

// Line breaks around the element: 2 for P, 1 for block elements, else 0.
int BlockBreaks(GumboTag aTag)
{
    if (aTag == GUMBO_TAG_P)
        return 2;
    const bool block = IsOneOf(
        aTag, {GUMBO_TAG_HTML,       GUMBO_TAG_BODY,    GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,
               GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_CENTER,  GUMBO_TAG_DETAILS, GUMBO_TAG_DIR,      GUMBO_TAG_DIV,
               GUMBO_TAG_DL,         GUMBO_TAG_DT,      GUMBO_TAG_DD,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION,
               GUMBO_TAG_FIGURE,     GUMBO_TAG_FOOTER,  GUMBO_TAG_FORM,    GUMBO_TAG_H1,       GUMBO_TAG_H2,
               GUMBO_TAG_H3,         GUMBO_TAG_H4,      GUMBO_TAG_H5,      GUMBO_TAG_H6,       GUMBO_TAG_HEADER,
               GUMBO_TAG_HGROUP,     GUMBO_TAG_HR,      GUMBO_TAG_LEGEND,  GUMBO_TAG_LI,       GUMBO_TAG_LISTING,
               GUMBO_TAG_MAIN,       GUMBO_TAG_MENU,    GUMBO_TAG_NAV,     GUMBO_TAG_OL,       GUMBO_TAG_PLAINTEXT,
               GUMBO_TAG_PRE,        GUMBO_TAG_SECTION, GUMBO_TAG_SUMMARY, GUMBO_TAG_UL,       GUMBO_TAG_XMP,
               GUMBO_TAG_TABLE,      GUMBO_TAG_CAPTION, GUMBO_TAG_TR});
    return block ? 1 : 0;
}

bool IsHtmlWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Collects rendered text: white space becomes one pending blank, block ends
// pending line breaks; both are written only when text follows, so nothing
// hangs at the start or the end, or around a line break or a TAB.
class TTextBuilder {
public:
    void Text(const char* aUtf8, bool aPre)
    {
        if (aPre) {
            const QString text = QString::fromUtf8(aUtf8);
            if (!text.isEmpty()) {
                Flush();
                FOut += text;
            }
            return;
        }
        const char* start = aUtf8;
        const char* p = aUtf8;
        for (;; ++p) {
            if (*p == 0 || IsHtmlWhite(*p)) {
                if (p > start) {
                    Flush();
                    FOut += QString::fromUtf8(start, p - start);
                }
                if (*p == 0)
                    break;
                FSpace = true;
                start = p + 1;
            }
        }
    }
    void Breaks(int aCount)
    {
        if (aCount == 0)
            return;
        FBreaks = std::max(FBreaks, aCount);
        FSpace = false;
    }
    // A character written as it stands (the line break of BR, the TAB after a cell).
    void Literal(QChar aChar)
    {
        FSpace = false;
        Flush();
        FOut += aChar;
    }
    const QString& Result() const { return FOut; }

private:
    void Flush()
    {
        if (FBreaks > 0) {
            if (!FOut.isEmpty())
                FOut += QString(FBreaks, QLatin1Char('\n'));
        } else if (FSpace && !FOut.isEmpty() && !FOut.endsWith(QLatin1Char('\n')) &&
                   !FOut.endsWith(QLatin1Char('\t'))) {
            FOut += QLatin1Char(' ');
        }
        FBreaks = 0;
        FSpace = false;
    }

    QString FOut;
    bool FSpace = false;
    int FBreaks = 0;
};

bool IsElement(const GumboNode* aNode)
{
    return aNode->type == GUMBO_NODE_ELEMENT || aNode->type == GUMBO_NODE_TEMPLATE;
}

// A cell that another cell follows in its row.
bool CellFollows(const GumboNode* aCell)
{
    const GumboVector& siblings = aCell->parent->v.element.children;
    for (unsigned i = static_cast<unsigned>(aCell->index_within_parent) + 1; i < siblings.length; ++i) {
        const auto* s = static_cast<const GumboNode*>(siblings.data[i]);
        if (IsElement(s) && IsCell(s->v.element.tag))
            return true;
    }
    return false;
}

const GumboVector& ChildrenOf(const GumboNode* aNode)
{
    return aNode->type == GUMBO_NODE_DOCUMENT ? aNode->v.document.children : aNode->v.element.children;
}

// The rendered text of the children of aNode. Walked with a list of its own
// rather than by recursion, so that no nesting reaches the end of the stack.
void CollectChildren(const GumboNode* aNode, bool aPre, TTextBuilder& aOut)
{
    struct TStep {
        const GumboNode* Node;
        bool Pre;
        bool Leave;  // the element's content is done: its closing breaks and TAB
    };
    std::vector<TStep> todo;
    const auto pushChildren = [&todo](const GumboNode* aParent, bool aParentPre) {
        const GumboVector& children = aParent->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            todo.push_back({static_cast<const GumboNode*>(children.data[i]), aParentPre, false});
    };
    pushChildren(aNode, aPre);
    while (!todo.empty()) {
        const TStep step = todo.back();
        todo.pop_back();
        const GumboNode* node = step.Node;
        if (step.Leave) {
            const GumboTag tag = node->v.element.tag;
            aOut.Breaks(BlockBreaks(tag));
            if (IsCell(tag) && CellFollows(node))
                aOut.Literal(QLatin1Char('\t'));
            continue;
        }
        switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA:
            case GUMBO_NODE_WHITESPACE:
                aOut.Text(node->v.text.text, step.Pre);
                continue;
            case GUMBO_NODE_ELEMENT:
                break;
            default:
                continue;  // comments, templates, the document
        }
        const GumboTag tag = node->v.element.tag;
        if (IsUnrendered(tag))
            continue;
        if (tag == GUMBO_TAG_BR) {
            aOut.Literal(QLatin1Char('\n'));
            continue;
        }
        aOut.Breaks(BlockBreaks(tag));
        todo.push_back({node, step.Pre, true});
        pushChildren(node, step.Pre || IsPreformatted(tag));
    }
}

// All text below the node as it stands (the inner text of an unrendered element).
void RawText(const GumboNode* aNode, QString& aOut)
{
    std::vector<const GumboNode*> todo{aNode};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA || node->type == GUMBO_NODE_WHITESPACE) {
            aOut += QString::fromUtf8(node->v.text.text);
        } else if (IsElement(node)) {
            const GumboVector& children = node->v.element.children;
            for (unsigned i = children.length; i-- > 0;)
                todo.push_back(static_cast<const GumboNode*>(children.data[i]));
        }
    }
}

QString InnerText(const GumboNode* aElement)
{
    const GumboTag tag = aElement->v.element.tag;
    if (IsUnrendered(tag) || aElement->type == GUMBO_NODE_TEMPLATE) {
        QString raw;
        RawText(aElement, raw);
        return raw;
    }
    bool pre = false;
    for (const GumboNode* n = aElement; n && IsElement(n); n = n->parent)
        pre = pre || IsPreformatted(n->v.element.tag);
    TTextBuilder out;
    CollectChildren(aElement, pre, out);
    return out.Result();
}

QString TagNameOf(const GumboElement& aElement)
{
    if (aElement.tag != GUMBO_TAG_UNKNOWN)
        return UpperAscii(QString::fromUtf8(gumbo_normalized_tagname(aElement.tag)));
    GumboStringPiece original = aElement.original_tag;
    gumbo_tag_from_original_text(&original);
    return UpperAscii(QString::fromUtf8(original.data, static_cast<qsizetype>(original.length)));
}

QString Attribute(const GumboElement& aElement, const char* aName)
{
    const GumboAttribute* a = gumbo_get_attribute(&aElement.attributes, aName);
    return a ? QString::fromUtf8(a->value) : QString();
}

// Reports every element below the document in document order, parents first.
void WalkElements(const GumboNode* aDocument, const TNotifyParseElement& aOnElement)
{
    int index = 0;
    std::vector<const GumboNode*> todo{aDocument};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (IsElement(node)) {
            const GumboElement& e = node->v.element;
            TElementInfo info;
            info.TagName = TagNameOf(e);
            info.ClassName = Attribute(e, "class");
            info.Id = Attribute(e, "id");
            info.Title = Attribute(e, "title");
            info.Lang = Attribute(e, "lang");
            info.InnerText = InnerText(node);
            info.OuterText = info.InnerText;
            info.SourceIndex = index++;
            if (aOnElement)
                aOnElement(info);
        }
        // The content of a TEMPLATE belongs to no document: it is not walked.
        if (node->type == GUMBO_NODE_DOCUMENT || node->type == GUMBO_NODE_ELEMENT) {
            const GumboVector& children = ChildrenOf(node);
            for (unsigned i = children.length; i-- > 0;)
                todo.push_back(static_cast<const GumboNode*>(children.data[i]));
        }
    }
}

// ---- Nesting ----

// What the depth estimate needs to know of a tag name.
struct TTagKind {
    bool Void = false;        // holds nothing
    bool Special = false;     // ends the search of an end tag of another name
    bool Scope = false;       // bounds an element's scope
    bool Formatting = false;  // an end tag that other elements stand above keeps the depth
    bool RawText = false;     // its content is text up to its own end tag
    bool ClosesP = false;     // its start closes an open P
    bool Foreign = false;     // SVG or MathML: "/>" ends an element
};

const QHash<QString, TTagKind>& TagKinds()
{
    static const QHash<QString, TTagKind> kinds = [] {
        QHash<QString, TTagKind> k;
        const auto set = [&k](std::initializer_list<const char*> aNames, bool TTagKind::*aFlag) {
            for (const char* n : aNames)
                k[QLatin1String(n)].*aFlag = true;
        };
        set({"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input", "keygen",
             "link", "meta", "param", "source", "track", "wbr", "isindex"},
            &TTagKind::Void);
        set({"address",    "applet",  "area",   "article", "aside",     "base",     "basefont", "bgsound",
             "blockquote", "body",    "br",     "button",  "caption",   "center",   "col",      "colgroup",
             "dd",         "details", "dir",    "div",     "dl",        "dt",       "embed",    "fieldset",
             "figcaption", "figure",  "footer", "form",    "frame",     "frameset", "h1",       "h2",
             "h3",         "h4",      "h5",     "h6",      "head",      "header",   "hgroup",   "hr",
             "html",       "iframe",  "img",    "input",   "keygen",    "li",       "link",     "listing",
             "main",       "marquee", "menu",   "meta",    "nav",       "noembed",  "noframes", "noscript",
             "object",     "ol",      "p",      "param",   "plaintext", "pre",      "script",   "section",
             "select",     "source",  "style",  "summary", "table",     "tbody",    "td",       "template",
             "textarea",   "tfoot",   "th",     "thead",   "title",     "tr",       "track",    "ul",
             "wbr",        "xmp"},
            &TTagKind::Special);
        set({"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"}, &TTagKind::Scope);
        set({"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"},
            &TTagKind::Formatting);
        set({"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"},
            &TTagKind::RawText);
        set({"address", "article", "aside",    "blockquote", "center", "details", "dialog",  "dir",
             "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "form",    "h1",
             "h2",      "h3",      "h4",       "h5",         "h6",     "header",  "hgroup",  "hr",
             "main",    "menu",    "nav",      "ol",         "p",      "pre",     "section", "summary",
             "table",   "ul",      "li",       "dd",         "dt",     "listing", "xmp",     "plaintext"},
            &TTagKind::ClosesP);
        set({"svg", "math"}, &TTagKind::Foreign);
        return k;
    }();
    return kinds;
}

bool IsTagChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char(':');
}

bool IsLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// How deep the element tree of an HTML text nests, estimated from its tags
// the way a browser's parser builds the tree: end tags close what was opened
// since (unless a block stands above an inline element), elements with an
// optional end tag close their open sibling, void elements hold nothing, and
// formatting elements that a block end closed count as open, for the parser
// opens them again before the next text. Linear in the text apart from the
// searches of end tags; counting stops past aLimit.
class TNestingScan {
public:
    int Depth(const QString& aHtml, int aLimit);

private:
    struct TOpen {
        QString Name;
        TTagKind Kind;
        int Formatting = -1;  // its entry among the formatting elements, or -1
    };
    // An entry of the list of formatting elements: open, closed by another
    // element's end (to be opened again), or a marker of a cell or caption.
    struct TFormatting {
        int Id;
        QString Key;  // name and attributes
        bool Open;
        bool Marker;
    };
    bool Top(std::initializer_list<const char*> aNames) const;
    void Pop();
    void PopTo(size_t aSize);
    // Pops down to and including the nearest open element named in aNames;
    // the search ends at an element for which aStop holds.
    template <class Stop>
    bool CloseTo(std::initializer_list<const char*> aNames, Stop aStop);
    void Start(const QString& aName, const TTagKind& aKind, const QString& aAttributes);
    void End(const QString& aName, const TTagKind& aKind);
    // The last entry after the last marker whose key starts with aName + ' '.
    qsizetype FindFormatting(const QString& aName) const;
    void RemoveFormatting(qsizetype aIndex);

    std::vector<TOpen> FOpen;
    std::vector<TFormatting> FList;
    int FNextId = 0;
    int FClosed = 0;  // entries of FList closed, not markers
    int FForeign = 0;
};

bool TNestingScan::Top(std::initializer_list<const char*> aNames) const
{
    if (FOpen.empty())
        return false;
    for (const char* n : aNames)
        if (FOpen.back().Name == QLatin1String(n))
            return true;
    return false;
}

bool IsMarkerElement(const QString& aName)
{
    return aName == QLatin1String("td") || aName == QLatin1String("th") || aName == QLatin1String("caption") ||
           aName == QLatin1String("applet") || aName == QLatin1String("object") || aName == QLatin1String("marquee") ||
           aName == QLatin1String("template");
}

void TNestingScan::Pop()
{
    const TOpen o = FOpen.back();
    FOpen.pop_back();
    FForeign -= o.Kind.Foreign ? 1 : 0;
    if (o.Formatting >= 0) {
        for (auto k = FList.size(); k-- > 0;) {
            if (FList[k].Id == o.Formatting) {
                FList[k].Open = false;
                ++FClosed;
                break;
            }
        }
    }
    if (IsMarkerElement(o.Name)) {
        // The cell's formatting ends with it.
        while (!FList.empty()) {
            const TFormatting f = FList.back();
            FList.pop_back();
            FClosed -= !f.Marker && !f.Open ? 1 : 0;
            if (f.Marker)
                break;
        }
    }
}

void TNestingScan::PopTo(size_t aSize)
{
    while (FOpen.size() > aSize)
        Pop();
}

template <class Stop>
bool TNestingScan::CloseTo(std::initializer_list<const char*> aNames, Stop aStop)
{
    for (auto k = FOpen.size(); k-- > 0;) {
        for (const char* n : aNames) {
            if (FOpen[k].Name == QLatin1String(n)) {
                PopTo(k);
                return true;
            }
        }
        if (aStop(FOpen[k]))
            return false;
    }
    return false;
}

qsizetype TNestingScan::FindFormatting(const QString& aName) const
{
    for (auto k = FList.size(); k-- > 0;) {
        if (FList[k].Marker)
            return -1;
        if (FList[k].Key.startsWith(aName) && FList[k].Key.size() > aName.size() &&
            FList[k].Key[aName.size()] == QLatin1Char(' '))
            return static_cast<qsizetype>(k);
    }
    return -1;
}

void TNestingScan::RemoveFormatting(qsizetype aIndex)
{
    const TFormatting f = FList[static_cast<size_t>(aIndex)];
    FList.erase(FList.begin() + aIndex);
    if (!f.Open) {
        --FClosed;
        return;
    }
    for (auto k = FOpen.size(); k-- > 0;) {
        if (FOpen[k].Formatting == f.Id) {
            FOpen[k].Formatting = -1;
            return;
        }
    }
}

void TNestingScan::Start(const QString& aName, const TTagKind& aKind, const QString& aAttributes)
{
    const auto scope = [](const TOpen& o) { return o.Kind.Scope; };
    const auto buttonScope = [](const TOpen& o) { return o.Kind.Scope || o.Name == QLatin1String("button"); };
    const auto listScope = [](const TOpen& o) {
        return o.Kind.Special && o.Name != QLatin1String("address") && o.Name != QLatin1String("div") &&
               o.Name != QLatin1String("p");
    };
    const auto tableScope = [](const TOpen& o) {
        return o.Name == QLatin1String("table") || o.Name == QLatin1String("html");
    };
    if (aKind.ClosesP)
        CloseTo({"p"}, buttonScope);
    if (aName == QLatin1String("li")) {
        CloseTo({"li"}, listScope);
    } else if (aName == QLatin1String("dd") || aName == QLatin1String("dt")) {
        CloseTo({"dd", "dt"}, listScope);
    } else if (aName.size() == 2 && aName[0] == QLatin1Char('h') && aName[1] >= QLatin1Char('1') &&
               aName[1] <= QLatin1Char('6')) {
        if (Top({"h1", "h2", "h3", "h4", "h5", "h6"}))
            Pop();
    } else if (aName == QLatin1String("option")) {
        if (Top({"option"}))
            Pop();
    } else if (aName == QLatin1String("optgroup")) {
        if (Top({"option"}))
            Pop();
        if (Top({"optgroup"}))
            Pop();
    } else if (aName == QLatin1String("td") || aName == QLatin1String("th")) {
        CloseTo({"td", "th"},
                [](const TOpen& o) { return o.Name == QLatin1String("tr") || o.Name == QLatin1String("table"); });
    } else if (aName == QLatin1String("tr")) {
        CloseTo({"tr"}, tableScope);
    } else if (aName == QLatin1String("thead") || aName == QLatin1String("tbody") || aName == QLatin1String("tfoot")) {
        CloseTo({"thead", "tbody", "tfoot"}, tableScope);
    } else if (aName == QLatin1String("rb") || aName == QLatin1String("rt") || aName == QLatin1String("rp") ||
               aName == QLatin1String("rtc")) {
        while (Top({"rb", "rt", "rp", "rtc"}))
            Pop();
    } else if (aName == QLatin1String("button")) {
        CloseTo({"button"}, scope);
    }
    TOpen open{aName, aKind};
    if (aKind.Formatting) {
        // At most three equal entries after the last marker: the earliest goes.
        const QString key = aName + QLatin1Char(' ') + aAttributes;
        int equal = 0;
        qsizetype earliest = -1;
        for (auto k = FList.size(); k-- > 0 && !FList[k].Marker;) {
            if (FList[k].Key == key) {
                ++equal;
                earliest = static_cast<qsizetype>(k);
            }
        }
        if (equal >= 3)
            RemoveFormatting(earliest);
        open.Formatting = FNextId++;
        FList.push_back({open.Formatting, key, true, false});
    } else if (IsMarkerElement(aName)) {
        FList.push_back({FNextId++, QString(), true, true});
    }
    FOpen.push_back(open);
    FForeign += aKind.Foreign ? 1 : 0;
}

void TNestingScan::End(const QString& aName, const TTagKind& aKind)
{
    if (aKind.Formatting) {
        const qsizetype entry = FindFormatting(aName);
        if (entry >= 0) {
            const int id = FList[static_cast<size_t>(entry)].Id;
            if (!FList[static_cast<size_t>(entry)].Open) {
                RemoveFormatting(entry);
                return;
            }
            // Closed with what was opened in it, unless a block stands above
            // it: the parser then moves the block out and opens a copy of the
            // element in it, which keeps the depth.
            bool block = false;
            for (auto k = FOpen.size(); k-- > 0;) {
                if (FOpen[k].Formatting == id) {
                    RemoveFormatting(entry);
                    if (!block)
                        PopTo(k);
                    return;
                }
                if (FOpen[k].Kind.Scope)
                    return;  // out of scope: the end tag is ignored
                block = block || FOpen[k].Kind.Special;
            }
            RemoveFormatting(entry);
            return;
        }
    }
    const bool tablePart = aName == QLatin1String("table") || aName == QLatin1String("tr") ||
                           aName == QLatin1String("tbody") || aName == QLatin1String("thead") ||
                           aName == QLatin1String("tfoot");
    for (auto k = FOpen.size(); k-- > 0;) {
        const TOpen& o = FOpen[k];
        if (o.Name == aName) {
            PopTo(k);
            return;
        }
        if (aKind.Special) {
            if (tablePart ? o.Name == QLatin1String("table") || o.Name == QLatin1String("html") : o.Kind.Scope)
                return;
        } else if (o.Kind.Special) {
            return;  // the end tag of an inline element stops at a block
        }
    }
}

int TNestingScan::Depth(const QString& aHtml, int aLimit)
{
    FOpen.clear();
    FList.clear();
    FClosed = 0;
    FForeign = 0;
    const QHash<QString, TTagKind>& kinds = TagKinds();
    int deepest = 0;
    const qsizetype n = aHtml.size();
    qsizetype i = 0;
    while ((i = aHtml.indexOf(QLatin1Char('<'), i)) >= 0 && i + 1 < n) {
        if (QStringView(aHtml).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = aHtml.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const QChar next = aHtml[i + 1];
        const bool closing = next == QLatin1Char('/');
        qsizetype k = closing ? i + 2 : i + 1;
        if (k >= n || !IsLetter(aHtml[k])) {
            // "<!DOCTYPE ...>", "<?...>" and the like are no elements; a lone "<" is text.
            if (next == QLatin1Char('!') || next == QLatin1Char('?') || closing) {
                const qsizetype end = aHtml.indexOf(QLatin1Char('>'), i + 1);
                i = end < 0 ? n : end + 1;
            } else {
                ++i;
            }
            continue;
        }
        const qsizetype nameStart = k;
        while (k < n && IsTagChar(aHtml[k]))
            ++k;
        const QString name = aHtml.mid(nameStart, k - nameStart).toLower();
        // The end of the tag, past quoted attribute values.
        const qsizetype attributesStart = k;
        QChar quote;
        while (k < n && (!quote.isNull() || aHtml[k] != QLatin1Char('>'))) {
            const QChar c = aHtml[k];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            }
            ++k;
        }
        const bool selfClosing = k < n && aHtml[k - 1] == QLatin1Char('/');
        const qsizetype attributesEnd = selfClosing ? k - 1 : k;
        i = k + 1;
        const TTagKind kind = kinds.value(name);
        if (closing) {
            End(name, kind);
            continue;
        }
        // In HTML "/>" closes nothing; in SVG and MathML it does.
        if (kind.Void || (selfClosing && FForeign > 0))
            continue;
        if (kind.RawText) {
            deepest = qMax(deepest, static_cast<int>(FOpen.size()) + FClosed + 1);
            const qsizetype end = aHtml.indexOf(QLatin1String("</") + name, i, Qt::CaseInsensitive);
            i = end < 0 ? n : end;
            continue;
        }
        Start(name, kind,
              kind.Formatting ? aHtml.mid(attributesStart, attributesEnd - attributesStart).simplified() : QString());
        deepest = qMax(deepest, static_cast<int>(FOpen.size()) + FClosed);
        if (deepest > aLimit || name == QLatin1String("plaintext"))
            break;  // the rest of a PLAINTEXT is text
    }
    return deepest;
}

// The depth of the built document, counted without recursion.
int TreeDepth(const GumboNode* aDocument)
{
    int deepest = 0;
    std::vector<std::pair<const GumboNode*, int>> todo{{aDocument, 0}};
    while (!todo.empty()) {
        const auto [node, depth] = todo.back();
        todo.pop_back();
        deepest = qMax(deepest, depth);
        if (node->type != GUMBO_NODE_DOCUMENT && node->type != GUMBO_NODE_ELEMENT)
            continue;
        const GumboVector& children = ChildrenOf(node);
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (IsElement(child))
                todo.push_back({child, depth + 1});
        }
    }
    return deepest;
}

// The memory of one parse. Gumbo's own clean-up walks the tree by recursion,
// which a deep tree would take to the end of the stack; the blocks are kept
// here instead and freed at once.
class TGumboMemory {
public:
    TGumboMemory() = default;
    TGumboMemory(const TGumboMemory&) = delete;
    TGumboMemory& operator=(const TGumboMemory&) = delete;
    ~TGumboMemory()
    {
        for (void* p : FBlocks)
            std::free(p);
    }
    GumboOptions Options()
    {
        GumboOptions o = kGumboDefaultOptions;
        o.allocator = &Allocate;
        o.deallocator = &Deallocate;
        o.userdata = this;
        return o;
    }

private:
    static void* Allocate(void* aSelf, size_t aSize)
    {
        // As gumbo's own allocator: plain malloc.
        void* p = std::malloc(aSize);
        if (p)
            static_cast<TGumboMemory*>(aSelf)->FBlocks.insert(p);
        return p;
    }
    static void Deallocate(void* aSelf, void* aBlock)
    {
        if (!aBlock)
            return;
        static_cast<TGumboMemory*>(aSelf)->FBlocks.erase(aBlock);
        std::free(aBlock);
    }

    std::unordered_set<void*> FBlocks;
};

[[noreturn]] void RefuseNesting(const QString& aName)
{
    const QString seite = aName.isEmpty() ? QStringLiteral("Die Seite")
                                          : QStringLiteral("Die Seite \"%1\"").arg(QDir::toNativeSeparators(aName));
    throw ETarvException(seite +
                         QStringLiteral(" ist zu tief verschachtelt (mehr als %1 Ebenen) und wird nicht gelesen.")
                             .arg(TMyIEParser::MaxNesting));
}

bool SameTag(const TElementInfo& aElement, const char* aName)
{
    return UpperAscii(aElement.TagName) == UpperAscii(QString::fromUtf8(aName));
}

}  // namespace

QString TMyIEParser::DecodePage(const QByteArray& aBytes)
{
    if (aBytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(aBytes.mid(3));
    if (aBytes.startsWith("\xFF\xFE") || aBytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(aBytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16.decode(aBytes.mid(2));
    }
    const QString charset = MetaCharset(aBytes);
    if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8"))
        return QString::fromUtf8(aBytes);
    static const char* const latin[] = {"windows-1252", "cp1252",     "x-cp1252", "iso-8859-1", "iso8859-1",
                                        "latin1",       "iso_8859-1", "l1",       "us-ascii",   "ascii"};
    for (const char* l : latin)
        if (charset == QLatin1String(l))
            return Decode1252(aBytes);
    if (!charset.isEmpty()) {
        QStringDecoder named(charset.toLatin1().constData());
        if (named.isValid()) {
            const QString text = named.decode(aBytes);
            if (!named.hasError())
                return text;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(aBytes);
    return utf8.hasError() ? Decode1252(aBytes) : text;
}

void TMyIEParser::Parsefile(const QString& aUrl)
{
    QFile file(aUrl);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden: %2").arg(aUrl, file.errorString()));
    const QByteArray bytes = file.readAll();
    ParseBytes(bytes, aUrl);
}

void TMyIEParser::ParseBytes(const QByteArray& aBytes, const QString& aName)
{
    Walk(DecodePage(aBytes), aName);
}

void TMyIEParser::ParseText(const QString& aHtml)
{
    Walk(aHtml, QString());
}

void TMyIEParser::Walk(const QString& aHtml, const QString& aName)
{
    if (aHtml.isEmpty())
        return;
    // Before the parser, whose time grows with the square of the depth.
    if (TNestingScan().Depth(aHtml, MaxNesting) > MaxNesting)
        RefuseNesting(aName);
    const QByteArray utf8 = aHtml.toUtf8();
    TGumboMemory memory;
    const GumboOptions options = memory.Options();
    const GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), static_cast<size_t>(utf8.size()));
    // The estimate reads tags only; the walk, whose time grows with the depth
    // too, takes nothing deeper than the limit either.
    if (TreeDepth(output->document) > MaxNesting + 2)
        RefuseNesting(aName);
    WalkElements(output->document, OnElement);
}

#define TARV_IE_DEFINE_TEST(name, text)                      \
    bool TMyIEParser::Is##name(const TElementInfo& aElement) \
    {                                                        \
        return SameTag(aElement, text);                      \
    }
TARV_IE_TAG_TESTS(TARV_IE_DEFINE_TEST)
#undef TARV_IE_DEFINE_TEST
