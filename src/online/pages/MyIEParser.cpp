#include "MyIEParser.h"

#include "CommonUtils.h"

#include <gumbo.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <memory>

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

void CollectChildren(const GumboNode* aNode, bool aPre, TTextBuilder& aOut);

void Collect(const GumboNode* aNode, bool aPre, TTextBuilder& aOut)
{
    switch (aNode->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            aOut.Text(aNode->v.text.text, aPre);
            return;
        case GUMBO_NODE_ELEMENT:
            break;
        default:
            return;  // comments, templates, the document
    }
    const GumboTag tag = aNode->v.element.tag;
    if (IsUnrendered(tag))
        return;
    if (tag == GUMBO_TAG_BR) {
        aOut.Literal(QLatin1Char('\n'));
        return;
    }
    const int breaks = BlockBreaks(tag);
    aOut.Breaks(breaks);
    CollectChildren(aNode, aPre || IsPreformatted(tag), aOut);
    aOut.Breaks(breaks);
    if (IsCell(tag) && CellFollows(aNode))
        aOut.Literal(QLatin1Char('\t'));
}

void CollectChildren(const GumboNode* aNode, bool aPre, TTextBuilder& aOut)
{
    const GumboVector& children = aNode->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        Collect(static_cast<const GumboNode*>(children.data[i]), aPre, aOut);
}

// All text below the node as it stands (the inner text of an unrendered element).
void RawText(const GumboNode* aNode, QString& aOut)
{
    if (aNode->type == GUMBO_NODE_TEXT || aNode->type == GUMBO_NODE_CDATA || aNode->type == GUMBO_NODE_WHITESPACE) {
        aOut += QString::fromUtf8(aNode->v.text.text);
    } else if (IsElement(aNode)) {
        const GumboVector& children = aNode->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            RawText(static_cast<const GumboNode*>(children.data[i]), aOut);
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

void Walk(const GumboNode* aNode, int& aIndex, const TNotifyParseElement& aOnElement)
{
    if (IsElement(aNode)) {
        const GumboElement& e = aNode->v.element;
        TElementInfo info;
        info.TagName = TagNameOf(e);
        info.ClassName = Attribute(e, "class");
        info.Id = Attribute(e, "id");
        info.Title = Attribute(e, "title");
        info.Lang = Attribute(e, "lang");
        info.InnerText = InnerText(aNode);
        info.OuterText = info.InnerText;
        info.SourceIndex = aIndex++;
        if (aOnElement)
            aOnElement(info);
    }
    // The content of a TEMPLATE belongs to no document: it is not walked.
    if (aNode->type == GUMBO_NODE_DOCUMENT || aNode->type == GUMBO_NODE_ELEMENT) {
        const GumboVector& children =
            aNode->type == GUMBO_NODE_DOCUMENT ? aNode->v.document.children : aNode->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            Walk(static_cast<const GumboNode*>(children.data[i]), aIndex, aOnElement);
    }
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
    ParseText(DecodePage(bytes));
}

void TMyIEParser::ParseText(const QString& aHtml)
{
    if (aHtml.isEmpty())
        return;
    const QByteArray utf8 = aHtml.toUtf8();
    const auto destroy = [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); };
    const std::unique_ptr<GumboOutput, decltype(destroy)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), static_cast<size_t>(utf8.size())), destroy);
    int index = 0;
    Walk(output->document, index, OnElement);
}

#define TARV_IE_DEFINE_TEST(name, text)                      \
    bool TMyIEParser::Is##name(const TElementInfo& aElement) \
    {                                                        \
        return SameTag(aElement, text);                      \
    }
TARV_IE_TAG_TESTS(TARV_IE_DEFINE_TEST)
#undef TARV_IE_DEFINE_TEST
