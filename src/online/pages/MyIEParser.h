#pragma once
// The element walker over saved pages: reads an HTML file, builds its document
// and reports every element once, in document order (parents before their
// children), with its tag name, class and rendered inner text. No browser is
// involved, so every page import runs without one.

#include <QByteArray>
#include <QString>
#include <functional>

// What a page parser learns of one element. Layout values and the element's
// HTML are not filled: there is no layout without a browser, and no parser
// reads them.
struct TElementInfo {
    QString ClassName;  // the class attribute as written
    QString Id;
    QString InnerHTML;
    // The element's text as a browser renders it: white space collapsed (kept
    // in PRE, LISTING, XMP, PLAINTEXT and TEXTAREA), a line break at every BR and
    // block end (two around P), a TAB between the cells of a row, SCRIPT, STYLE
    // and the other unrendered elements left out, &nbsp; kept as U+00A0.
    QString InnerText;
    QString Lang;
    QString Language;
    int OffsetHeight = 0;
    int OffsetLeft = 0;
    int OffsetTop = 0;
    int OffsetWIdth = 0;
    QString OuterHTML;
    QString OuterText;    // as InnerText
    int SourceIndex = 0;  // index of the element in document order, from 0
    QString TagName;      // upper case: "TD"
    QString Title;
};

// The per-element callback of a walk.
using TNotifyParseElement = std::function<void(const TElementInfo&)>;

// The tests of an element's tag name, each True when TagName equals the text
// without regard to case (ASCII letters).
#define TARV_IE_TAG_TESTS(X)                  \
    X(CommentB, "!")                          \
    X(DocumentType, "!DOCTYPE")               \
    X(Anchor, "A")                            \
    X(Acronym, "ACRONYM")                     \
    X(Address, "ADDRESS")                     \
    X(Applet, "APPLET")                       \
    X(Area, "AREA")                           \
    X(Attribute, "Attribute")                 \
    X(BoldText, "B")                          \
    X(BaseURL, "BASE")                        \
    X(BaseFont, "BASEFONT")                   \
    X(BDO, "BDO")                             \
    X(BGSound, "BGSOUND")                     \
    X(Big, "BIG")                             \
    X(BlockQuote, "BLOCKQUOTE")               \
    X(Body, "BODY")                           \
    X(BR, "BR")                               \
    X(Button, "BUTTON")                       \
    X(Caption, "CAPTION")                     \
    X(Center, "CENTER")                       \
    X(Citation, "CITE")                       \
    X(Code, "CODE")                           \
    X(ColumnDefaults, "COL")                  \
    X(ColumnGroup, "COLGROUP")                \
    X(CommentA, "COMMENT")                    \
    X(DefinitionData, "DD")                   \
    X(DeletedText, "DEL")                     \
    X(DefiningInstance, "DFN")                \
    X(DirectoryList, "DIR")                   \
    X(Division, "DIV")                        \
    X(DefinitionList, "DL")                   \
    X(DefinitionTerm, "DT")                   \
    X(EmphasizedText, "EM")                   \
    X(EmbeddedDocument, "EMBED")              \
    X(FieldSet, "FIELDSET")                   \
    X(Font, "FONT")                           \
    X(Form, "FORM")                           \
    X(Frame, "FRAME")                         \
    X(FrameSet, "FRAMESET")                   \
    X(HeaderLevel1, "H1")                     \
    X(HeaderLevel2, "H2")                     \
    X(HeaderLevel3, "H3")                     \
    X(HeaderLevel4, "H4")                     \
    X(HeaderLevel5, "H5")                     \
    X(HeaderLevel6, "H6")                     \
    X(Head, "HEAD")                           \
    X(HorizontalRule, "HR")                   \
    X(DocumentA, "HTML")                      \
    X(ItalicText, "I")                        \
    X(InlineFrame, "IFRAME")                  \
    X(Image, "IMG")                           \
    X(Input, "INPUT")                         \
    X(InputButton, "INPUT type=button")       \
    X(InputCheckBox, "INPUT type=checkbox")   \
    X(InputFile, "INPUT type=file")           \
    X(InputHidden, "INPUT type=hidden")       \
    X(InputImage, "INPUT type=image")         \
    X(InputPassword, "INPUT type=password")   \
    X(InputRadio, "INPUT type=radio")         \
    X(InputReset, "INPUT type=reset")         \
    X(InputSubmit, "INPUT type=submit")       \
    X(InputText, "INPUT type=text")           \
    X(InsertedText, "INS")                    \
    X(InputDialog, "ISINDEX")                 \
    X(KeyboardText, "KBD")                    \
    X(Label, "LABEL")                         \
    X(Legend, "LEGEND")                       \
    X(ListItem, "LI")                         \
    X(Link, "LINK")                           \
    X(Listing, "LISTING")                     \
    X(Map, "MAP")                             \
    X(Marquee, "MARQUEE")                     \
    X(Menu, "MENU")                           \
    X(MetaData, "META")                       \
    X(NextId, "NEXTID")                       \
    X(NonBreakingText, "NOBR")                \
    X(NoFrames, "NOFRAMES")                   \
    X(NoScript, "NOSCRIPT")                   \
    X(Object, "OBJECT")                       \
    X(OrderedList, "OL")                      \
    X(Options, "OPTION")                      \
    X(Paragraph, "P")                         \
    X(Parameter, "PARAM")                     \
    X(Plaintext, "PLAINTEXT")                 \
    X(PreformattedText, "PRE")                \
    X(Quotation, "Q")                         \
    X(RubyText, "RT")                         \
    X(Ruby, "RUBY")                           \
    X(StrikeThroughTextA, "S")                \
    X(CodeSample, "SAMP")                     \
    X(Script, "SCRIPT")                       \
    X(Selection, "SELECT")                    \
    X(SmallText, "SMALL")                     \
    X(TextContainer, "SPAN")                  \
    X(StrikeThroughTextB, "STRIKE")           \
    X(StrongText, "STRONG")                   \
    X(Style, "STYLE")                         \
    X(SubscriptText, "SUB")                   \
    X(SuperscriptText, "SUP")                 \
    X(Table, "TABLE")                         \
    X(TableBody, "TBODY")                     \
    X(TableData, "TD")                        \
    X(TextArea, "TEXTAREA")                   \
    X(TableFooter, "TFOOT")                   \
    X(TableColumnHeader, "TH")                \
    X(TableHeader, "THEAD")                   \
    X(Title, "TITLE")                         \
    X(TableRow, "TR")                         \
    X(TableText, "TT")                        \
    X(TextNode, "TextNode")                   \
    X(TextRange, "TextRange")                 \
    X(TextRectangle, "TextRectangle")         \
    X(UnderlinedText, "U")                    \
    X(UnorderedList, "UL")                    \
    X(VariableText, "")                       \
    X(WordBreak, "WBR")                       \
    X(XMLDataIsland, "XML")                   \
    X(ExampleText, "XMP")                     \
    X(ClientInformation, "clientInformation") \
    X(ClipboardData, "clipboardData")         \
    X(CurrentStyleA, "currentStyle")          \
    X(Custom, "custom")                       \
    X(DataTransfer, "dataTransfer")           \
    X(Defaults, "defaults")                   \
    X(DocumentB, "document")                  \
    X(Event, "event")                         \
    X(ExternalObject, "external")             \
    X(History, "history")                     \
    X(Location, "location")                   \
    X(NameSpace, "namespace")                 \
    X(Navigator, "navigator")                 \
    X(Page, "page")                           \
    X(Popup, "popup")                         \
    X(Rule, "rule")                           \
    X(RuntimeStyle, "runtimeStyle")           \
    X(Screen, "screen")                       \
    X(ActiveSelection, "selection")           \
    X(CurrentStyleB, "style")                 \
    X(StyleSheet, "styleSheet")               \
    X(UserProfile, "userProfile")             \
    X(Window, "window")

class TMyIEParser {
public:
    TMyIEParser() = default;

    // Called once per element of a walk.
    TNotifyParseElement OnElement;

    // Pages nesting their elements deeper than this are refused. Real pages
    // stay far below it; the parser's time grows with the square of the depth.
    static constexpr int MaxNesting = 1000;

    // Reads the file (decoded by its byte-order mark, then its <meta> charset,
    // then as UTF-8 when it is valid UTF-8, else as Windows-1252) and walks it.
    // An empty file reports no element. A file that cannot be read raises
    // EInOutError, one nested deeper than MaxNesting ETarvException, before
    // any element is reported.
    void Parsefile(const QString& aUrl);
    // Walks the HTML text (nothing for an empty text); as Parsefile.
    void ParseText(const QString& aHtml);
    // Walks a page file's bytes held in memory, decoded as Parsefile does; aName
    // names the page in errors.
    void ParseBytes(const QByteArray& aBytes, const QString& aName);

    // The text of a page file's bytes, decoded as Parsefile does.
    static QString DecodePage(const QByteArray& aBytes);

#define TARV_IE_DECLARE_TEST(name, text) static bool Is##name(const TElementInfo& aElement);
    TARV_IE_TAG_TESTS(TARV_IE_DECLARE_TEST)
#undef TARV_IE_DECLARE_TEST

private:
    void Walk(const QString& aHtml, const QString& aName);
};
