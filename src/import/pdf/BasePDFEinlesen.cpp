/*
 * Turns the XML that the PDF converter writes into pages of font and text parts, and walks them
 * for a PDF reader. PdfSeiten tries TKonverterXml, a byte-level reading of the converter's own
 * form; when that is unsure it takes PdfSeitenStrom, a QXmlStreamReader pass, which in turn hands
 * documents it cannot follow to the DOM reading. All three yield the same TPdfSeiten.
 * TBasePDFEinlesen::Einlesen converts the file, parses it, visits every page part in order through
 * ResetPage, BeginPage, AnalyseFont and AnalyseText, then SaveImports, sending progress messages
 * between the steps.
 */
#include "BasePDFEinlesen.h"

#include "MessagesBase.h"
#include "MyMessages.h"
#include "PdfEinlesen.h"

#include <QDomNode>
#include <QXmlStreamReader>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Reads an integer after trimming blanks; anything that is not one gives aDefault, so " 12 "
// yields 12 while "" or "1.5" yield aDefault.
int Zahl(QStringView aWert, int aDefault)
{
    bool ok = false;
    const int v = aWert.trimmed().toInt(&ok);
    return ok ? v : aDefault;
}

}  // namespace

// A missing attribute reads as the empty string and so gives aDefault too.
int PdfAttribut(const QDomElement& aElement, const QString& aName, int aDefault)
{
    bool ok = false;
    const int v = aElement.attribute(aName).trimmed().toInt(&ok);
    return ok ? v : aDefault;
}

// The element's text is all text below it, nested elements included; a missing font attribute
// becomes -1.
TPdfText PdfText(const QDomElement& aElement)
{
    TPdfText t;
    t.top = PdfAttribut(aElement, QStringLiteral("top"));
    t.left = PdfAttribut(aElement, QStringLiteral("left"));
    t.width = PdfAttribut(aElement, QStringLiteral("width"));
    t.height = PdfAttribut(aElement, QStringLiteral("height"));
    t.font = PdfAttribut(aElement, QStringLiteral("font"), -1);
    t.text = aElement.text();
    return t;
}

TPdfFont PdfFont(const QDomElement& aElement)
{
    TPdfFont f;
    // Id and size fall back to -1 when absent or not numbers.
    f.id = PdfAttribut(aElement, QStringLiteral("id"), -1);
    f.size = PdfAttribut(aElement, QStringLiteral("size"), -1);
    f.family = aElement.attribute(QStringLiteral("family"));
    f.color = aElement.attribute(QStringLiteral("color"));
    f.weight = aElement.attribute(QStringLiteral("weight"));
    f.style = aElement.attribute(QStringLiteral("style"));
    return f;
}

// Only "page" children of the root count, in document order; within a page only direct "fontspec"
// and "text" children are kept, other elements are skipped.
TPdfSeiten PdfSeiten(const QDomDocument& aDoc)
{
    TPdfSeiten seiten;
    for (QDomElement page = aDoc.documentElement().firstChildElement(QStringLiteral("page")); !page.isNull();
         page = page.nextSiblingElement(QStringLiteral("page"))) {
        // The page is appended first and filled in place.
        TPdfSeite& seite = seiten.emplace_back();
        seite.number = PdfAttribut(page, QStringLiteral("number"));
        for (QDomElement e = page.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() == QLatin1String("fontspec"))
                seite.Teile.emplace_back(PdfFont(e));
            else if (e.tagName() == QLatin1String("text"))
                seite.Teile.emplace_back(PdfText(e));
        }
    }
    return seiten;
}

namespace {

// The bytes that end a plain run of character data: markup, references, the
// "]]>" that content must not hold, control characters and every byte of a
// multi-byte UTF-8 sequence.
constexpr std::array<bool, 256> BesondereBytes()
{
    // A carriage return falls under the control characters here, so a file with CR line ends
    // leaves the byte reading and goes to the XML reader.
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = c == '<' || c == '&' || c == ']' || c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n');
    return t;
}
constexpr std::array<bool, 256> kBesonders = BesondereBytes();

// The same for an attribute value: its end, markup, references, the blanks a
// value normalises and what is not plain ASCII.
constexpr std::array<bool, 256> BesondereWertBytes()
{
    std::array<bool, 256> t{};
    // Both quote bytes are special because either may close a value; tab and line feed are special
    // because a value turns them into blanks.
    for (int c = 0; c < 256; ++c)
        t[c] = c == '"' || c == '\'' || c == '<' || c == '&' || c >= 0x80 || c < 0x20;
    return t;
}
constexpr std::array<bool, 256> kBesondersImWert = BesondereWertBytes();

// ASCII letters and underscore only; a colon is no name byte, so a prefixed name ends the byte
// reading.
bool NameAnfang(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool NameZeichen(uchar c)
{
    return NameAnfang(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A character XML allows.
bool XmlZeichen(char32_t z)
{
    // The characters of the XML 1.0 Char rule; surrogates, U+FFFE and U+FFFF are not among them.
    return z == 0x9 || z == 0xA || z == 0xD || (z >= 0x20 && z <= 0xD7FF) || (z >= 0xE000 && z <= 0xFFFD) ||
           (z >= 0x10000 && z <= 0x10FFFF);
}

// UTF-8 bytes as text, byte order marks at their start included (QString::fromUtf8
// drops them there, the XML reader keeps them).
QString Utf8(const char* aBytes, qsizetype aLaenge)
{
    QString text;
    // Each leading mark is taken off and added as U+FEFF itself, so fromUtf8 never sees one to
    // drop; three marks then one letter give three U+FEFF and the letter.
    while (aLaenge >= 3 && std::memcmp(aBytes, "\xEF\xBB\xBF", 3) == 0) {
        text += QChar(0xFEFF);
        aBytes += 3;
        aLaenge -= 3;
    }
    // Without a leading mark the text is converted in one step.
    if (text.isEmpty())
        return QString::fromUtf8(aBytes, aLaenge);
    return text + QString::fromUtf8(aBytes, aLaenge);
}

void Anhaengen(QString& aText, char32_t aZeichen)
{
    if (aZeichen < 0x10000) {
        aText += QChar(static_cast<char16_t>(aZeichen));
    } else {
        // A character above U+FFFF takes a surrogate pair, e.g. U+1F600 becomes D83D DE00.
        aText += QChar(QChar::highSurrogate(aZeichen));
        aText += QChar(QChar::lowSurrogate(aZeichen));
    }
}

// The converter's XML read straight from its bytes, for the form the converter
// writes: the declaration, a document type without declarations of its own,
// elements with attributes in either quote, comments, the five predefined
// entities and character references, UTF-8 text. The result is the XML reader's
// (PdfSeitenStrom): the same pages, texts and blanks. Whatever this reading is not
// sure of (CDATA, processing instructions, other entities, names with a prefix or
// beyond ASCII, a carriage return, bytes that are not UTF-8, any error) ends it
// without a result, and the XML reader takes the whole document.
class TKonverterXml {
public:
    // p and n point into aXml's bytes; the array must live as long as this reader.
    explicit TKonverterXml(const QByteArray& aXml) : p(aXml.constData()), n(aXml.size()) {}

    // Declaration, prolog, one root element with its content, then trailing comments; every step
    // that returns false yields no result at all, never a partial one.
    std::optional<TPdfSeiten> Seiten()
    {
        if (!Deklaration())
            return std::nullopt;
        // Before the root element: blanks, comments and at most one document type.
        bool dokumenttyp = false;
        for (;;) {
            Leer();
            if (Beginnt("<!--")) {
                if (!Kommentar())
                    return std::nullopt;
            } else if (!dokumenttyp && Beginnt("<!DOCTYPE")) {
                if (!Dokumenttyp())
                    return std::nullopt;
                dokumenttyp = true;
            } else {
                break;
            }
        }
        // The root must be an element; any other markup here ends the reading.
        if (!Beginnt("<") || !StartTag())
            return std::nullopt;
        while (!offen.empty()) {
            // Each step reads character data up to the next '<' and needs at least one byte after
            // it.
            if (!Zeichendaten() || i + 1 >= n)
                return std::nullopt;
            // After '<', "/" means an end tag and "<!--" a comment; all else goes to StartTag,
            // where "<!", "<?" or CDATA fail at the name and end the reading.
            const bool gut = p[i + 1] == '/' ? EndTag() : Beginnt("<!--") ? Kommentar() : StartTag();
            if (!gut)
                return std::nullopt;
        }
        // After it: blanks and comments.
        for (Leer(); i < n; Leer()) {
            // Text or any markup but a comment after the root ends the reading.
            if (!Beginnt("<!--") || !Kommentar())
                return std::nullopt;
        }
        return std::move(seiten);
    }

private:
    // Offsets into p for the name and the raw value, so a plain value is converted only when asked
    // for.
    struct TAttribut {
        qsizetype name = 0;
        qsizetype nameLaenge = 0;
        qsizetype wert = 0;
        qsizetype wertLaenge = 0;
        bool roh = true;  // the value is its bytes as they stand
        QString text;     // else the value, references resolved and blanks normalised
    };

    // Compares without moving i.
    bool Beginnt(const char* aText) const
    {
        const qsizetype len = static_cast<qsizetype>(qstrlen(aText));
        return n - i >= len && std::memcmp(p + i, aText, static_cast<size_t>(len)) == 0;
    }

    uchar Byte(qsizetype k) const { return static_cast<uchar>(p[k]); }

    // Only space, tab and line feed count as blanks here.
    void Leer()
    {
        while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\n'))
            ++i;
    }

    bool Deklaration()
    {
        // A document without a declaration is allowed.
        if (!Beginnt("<?xml"))
            return true;
        // Only these exact byte forms pass; any other declaration (standalone, single quotes,
        // another encoding, extra blanks) ends the reading.
        for (const char* form : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml version=\"1.0\"?>"}) {
            if (Beginnt(form)) {
                i += static_cast<qsizetype>(qstrlen(form));
                return true;
            }
        }
        return false;
    }

    // "<!DOCTYPE name>" or "<!DOCTYPE name SYSTEM "literal">", the literal a file
    // name or address of letters, digits and ".-_/:".
    bool Dokumenttyp()
    {
        // Steps over "<!DOCTYPE"; a blank must follow before the name.
        i += 9;
        qsizetype vor = i;
        Leer();
        qsizetype laenge = 0;
        if (i == vor || !Name(laenge))
            return false;
        vor = i;
        Leer();
        // SYSTEM is taken only after a blank; PUBLIC or an internal subset fail at the closing '>'
        // check.
        if (i > vor && Beginnt("SYSTEM")) {
            i += 6;
            vor = i;
            Leer();
            if (i == vor || i >= n || (p[i] != '"' && p[i] != '\''))
                return false;
            const char quote = p[i];
            // The literal may be empty; any byte beyond letters, digits and ".-_/:" ends the
            // reading.
            for (++i; i < n && p[i] != quote; ++i) {
                if (!NameZeichen(Byte(i)) && p[i] != '/' && p[i] != ':')
                    return false;
            }
            if (i >= n)
                return false;
            ++i;
            Leer();
        }
        if (i >= n || p[i] != '>')
            return false;
        ++i;
        return true;
    }

    bool Kommentar()
    {
        // Steps over "<!--"; each character inside is checked as content would be.
        i += 4;
        while (i < n) {
            if (p[i] == '-') {
                // Two hyphens must close the comment at once, as XML forbids "--" inside one.
                if (i + 1 < n && p[i + 1] == '-') {
                    if (i + 2 < n && p[i + 2] == '>') {
                        i += 3;
                        return true;
                    }
                    return false;
                }
                ++i;
            } else if (!ZeichenWeiter()) {
                return false;
            }
        }
        return false;
    }

    // Steps over one character that content may hold as it stands, a UTF-8
    // sequence included.
    bool ZeichenWeiter()
    {
        // ASCII control bytes other than tab and line feed are refused, carriage return included.
        const uchar c = Byte(i);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n')
                return false;
            ++i;
            return true;
        }
        int laenge = 0;
        char32_t z = 0;
        // Lead bytes decide the length; C0, C1, F5 to FF and stray continuation bytes are refused
        // as leads.
        if (c >= 0xC2 && c <= 0xDF) {
            laenge = 2;
            z = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            laenge = 3;
            z = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            laenge = 4;
            z = c & 0x07;
        } else {
            return false;
        }
        if (n - i < laenge)
            return false;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        for (int k = 1; k < laenge; ++k) {
            const uchar d = Byte(i + k);
            if ((d & 0xC0) != 0x80)
                return false;
            z = (z << 6) | (d & 0x3F);
        }
        // Overlong three- and four-byte forms are refused here, two-byte ones by the lead range;
        // surrogates and values past U+10FFFF fail XmlZeichen.
        if ((laenge == 3 && z < 0x800) || (laenge == 4 && z < 0x10000) || !XmlZeichen(z))
            return false;
        i += laenge;
        return true;
    }

    // On success i stands after the name and aLaenge holds its byte count.
    bool Name(qsizetype& aLaenge)
    {
        const qsizetype anfang = i;
        if (i >= n || !NameAnfang(Byte(i)))
            return false;
        for (++i; i < n && NameZeichen(Byte(i)); ++i) {
        }
        aLaenge = i - anfang;
        return true;
    }

    // A reference at '&', resolved into aZeichen.
    bool Referenz(char32_t& aZeichen)
    {
        // Numeric references: decimal, or hex after a lowercase "x" only; "&#x41;" yields 0x41 and
        // leaves i after the ';'.
        qsizetype k = i + 1;
        if (k < n && p[k] == '#') {
            ++k;
            const bool hex = k < n && p[k] == 'x';
            if (hex)
                ++k;
            const qsizetype ziffern = k;
            char32_t wert = 0;
            for (; k < n && p[k] != ';'; ++k) {
                const uchar c = Byte(k);
                int ziffer = -1;
                if (c >= '0' && c <= '9')
                    ziffer = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    ziffer = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    ziffer = c - 'A' + 10;
                if (ziffer < 0)
                    return false;
                wert = wert * (hex ? 16 : 10) + static_cast<char32_t>(ziffer);
                // Checking after each digit keeps wert from overflowing on long digit runs.
                if (wert > 0x10FFFF)
                    return false;
            }
            // No digits, no ';' before the end or a character XML refuses (such as "&#0;") end the
            // reading.
            if (k >= n || k == ziffern || !XmlZeichen(wert))
                return false;
            aZeichen = wert;
            i = k + 1;
            return true;
        }
        static constexpr struct {
            const char* name;
            char32_t zeichen;
        } kEntitaeten[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
        // Only the five predefined entities, each matched with its ';'; any other name ends the
        // reading.
        for (const auto& e : kEntitaeten) {
            const qsizetype len = static_cast<qsizetype>(qstrlen(e.name));
            if (n - k >= len && std::memcmp(p + k, e.name, static_cast<size_t>(len)) == 0) {
                aZeichen = e.zeichen;
                i = k + len;
                return true;
            }
        }
        return false;
    }

    // An attribute value at its opening quote.
    bool Wert(TAttribut& a)
    {
        // a.wert marks the first byte after the quote; stueck the first byte not yet copied to
        // a.text.
        const char quote = p[i++];
        a.wert = i;
        qsizetype stueck = i;  // the bytes from here on are not yet in a.text
        while (i < n && p[i] != quote) {
            const char c = p[i];
            // The other quote byte is plain here, since the closing one is caught by the loop
            // condition first.
            if (!kBesondersImWert[Byte(i)] || c == '"' || c == '\'') {
                ++i;
                continue;
            }
            if (c == '<')
                return false;
            // Non-ASCII bytes and control bytes must be valid characters; a carriage return fails
            // here.
            if (c != '&' && c != '\t' && c != '\n') {
                if (!ZeichenWeiter())
                    return false;
                continue;
            }
            // A reference or a tab or line feed makes the value differ from its bytes, so the raw
            // part so far is copied first; "a&amp;b" gives "a", "&", then "b" at the end.
            a.text += Utf8(p + stueck, i - stueck);
            a.roh = false;
            if (c == '&') {
                char32_t z = 0;
                if (!Referenz(z))
                    return false;
                Anhaengen(a.text, z);
            } else {
                // A tab or line feed in a value reads as a blank.
                a.text += QLatin1Char(' ');
                ++i;
            }
            stueck = i;
        }
        // A value with no closing quote ends the reading.
        if (i >= n)
            return false;
        // wertLaenge keeps the raw length even when the value was rebuilt in a.text.
        a.wertLaenge = i - a.wert;
        if (!a.roh)
            a.text += Utf8(p + stueck, i - stueck);
        ++i;
        return true;
    }

    bool StartTag()
    {
        ++i;
        const qsizetype name = i;
        qsizetype laenge = 0;
        if (!Name(laenge))
            return false;
        // Only the current tag's attributes are kept; Element reads them before the next tag.
        attribute.clear();
        bool leer = false;
        for (;;) {
            const qsizetype vor = i;
            Leer();
            if (i >= n)
                return false;
            if (p[i] == '>') {
                ++i;
                break;
            }
            if (p[i] == '/') {
                if (i + 1 >= n || p[i + 1] != '>')
                    return false;
                i += 2;
                leer = true;
                break;
            }
            // Attributes must be set off by blanks, so a="1"b="2" ends the reading.
            if (i == vor)
                return false;
            TAttribut& a = attribute.emplace_back();
            a.name = i;
            if (!Name(a.nameLaenge))
                return false;
            Leer();
            if (i >= n || p[i] != '=')
                return false;
            ++i;
            Leer();
            if (i >= n || (p[i] != '"' && p[i] != '\''))
                return false;
            if (!Wert(a))
                return false;
            // A name repeated in one tag ends the reading, as XML forbids it.
            for (size_t k = 0; k + 1 < attribute.size(); ++k) {
                if (Gleich(attribute[k].name, attribute[k].nameLaenge, a.name, a.nameLaenge))
                    return false;
            }
        }
        // The element is pushed before Element runs, so depths count it: the root is 1, a page 2.
        offen.emplace_back(name, laenge);
        // Deeper nesting goes the way that refuses it with its message.
        if (!leer && offen.size() > static_cast<size_t>(tarv::pdf::MaxXmlNesting))
            return false;
        Element(name, laenge);
        // An empty element closes at once, so an empty "text" keeps its part with no text.
        if (leer)
            Ende();
        return true;
    }

    bool EndTag()
    {
        i += 2;
        const qsizetype name = i;
        qsizetype laenge = 0;
        // The name must match the innermost open element; the loop in Seiten calls this only while
        // one is open.
        if (!Name(laenge) || !Gleich(offen.back().first, offen.back().second, name, laenge))
            return false;
        Leer();
        if (i >= n || p[i] != '>')
            return false;
        ++i;
        Ende();
        return true;
    }

    // Byte comparison of two names held in p.
    bool Gleich(qsizetype a, qsizetype aLaenge, qsizetype b, qsizetype bLaenge) const
    {
        return aLaenge == bLaenge && std::memcmp(p + a, p + b, static_cast<size_t>(aLaenge)) == 0;
    }

    bool Ist(qsizetype aName, qsizetype aLaenge, QByteArrayView aWort) const
    {
        return aLaenge == aWort.size() && std::memcmp(p + aName, aWort.data(), static_cast<size_t>(aLaenge)) == 0;
    }

    // The first attribute with that name; repeats were already refused.
    const TAttribut* Attribut(QByteArrayView aName) const
    {
        for (const TAttribut& a : attribute) {
            if (Ist(a.name, a.nameLaenge, aName))
                return &a;
        }
        return nullptr;
    }

    QString Text(const TAttribut* a) const
    {
        if (!a)
            return QString();
        // A plain value is converted from its bytes only now; a missing one gives an empty string.
        return a->roh ? Utf8(p + a->wert, a->wertLaenge) : a->text;
    }

    int ZahlWert(const TAttribut* a, int aDefault) const
    {
        // Up to nine digits always fit in an int, so no overflow check is needed: "-42" yields
        // -42.
        if (a && a->roh) {
            // The usual form: digits, perhaps after a minus.
            const char* s = p + a->wert;
            const bool minus = a->wertLaenge > 0 && s[0] == '-';
            const qsizetype ziffern = a->wertLaenge - (minus ? 1 : 0);
            if (ziffern >= 1 && ziffern <= 9) {
                int v = 0;
                qsizetype k = minus ? 1 : 0;
                for (; k < a->wertLaenge && s[k] >= '0' && s[k] <= '9'; ++k)
                    v = v * 10 + (s[k] - '0');
                if (k == a->wertLaenge)
                    return minus ? -v : v;
            }
        }
        // Other forms (a plus sign, blanks, longer numbers, references, a lone "-") go through
        // Zahl, the same as the stream reading.
        return ::Zahl(Text(a), aDefault);
    }

    // The reading of an element that has just begun, as the XML reader's pass does it.
    void Element(qsizetype aName, qsizetype aLaenge)
    {
        // Read with the element already counted, the same depths and defaults as PdfSeitenStrom;
        // the root's name is not checked.
        const size_t tiefe = offen.size();
        if (tiefe == 2 && Ist(aName, aLaenge, "page")) {
            seiten.emplace_back().number = ZahlWert(Attribut("number"), 0);
            inSeite = true;
        } else if (tiefe == 3 && inSeite && Ist(aName, aLaenge, "fontspec")) {
            TPdfFont f;
            f.id = ZahlWert(Attribut("id"), -1);
            f.size = ZahlWert(Attribut("size"), -1);
            f.family = Text(Attribut("family"));
            f.color = Text(Attribut("color"));
            f.weight = Text(Attribut("weight"));
            f.style = Text(Attribut("style"));
            seiten.back().Teile.emplace_back(std::move(f));
        } else if (tiefe == 3 && inSeite && Ist(aName, aLaenge, "text")) {
            TPdfText t;
            t.top = ZahlWert(Attribut("top"), 0);
            t.left = ZahlWert(Attribut("left"), 0);
            t.width = ZahlWert(Attribut("width"), 0);
            t.height = ZahlWert(Attribut("height"), 0);
            t.font = ZahlWert(Attribut("font"), -1);
            seiten.back().Teile.emplace_back(std::move(t));
            // textTiefe makes Zeichendaten collect text until this element closes, nested
            // elements' text included.
            textTiefe = tiefe;
        }
    }

    void Ende()
    {
        // Depth is taken before the pop so it matches the one Element saw.
        const size_t tiefe = offen.size();
        if (tiefe == textTiefe)
            textTiefe = 0;
        if (tiefe == 2)
            inSeite = false;
        offen.pop_back();
    }

    // Character data up to the next markup. Inside a text element it is added to
    // the element's text unless it is blanks only (the XML reader hands it over
    // as one piece from markup to markup, references resolved).
    bool Zeichendaten()
    {
        const qsizetype anfang = i;
        qsizetype stueck = i;  // the bytes from here on are not yet in text
        QString text;
        // roh stays true while no reference was met, so the whole run can be converted in one go.
        bool roh = true;
        while (i < n) {
            const uchar c = Byte(i);
            if (!kBesonders[c]) {
                ++i;
            } else if (c == '<') {
                break;
            } else if (c == '&') {
                char32_t z = 0;
                // Text is only built inside a text element; elsewhere the bytes are merely
                // checked.
                if (textTiefe > 0)
                    text += Utf8(p + stueck, i - stueck);
                if (!Referenz(z))
                    return false;
                if (textTiefe > 0)
                    Anhaengen(text, z);
                stueck = i;
                roh = false;
            } else if (c == ']') {
                // "]]>" is refused in content, as XML does.
                if (n - i >= 3 && p[i + 1] == ']' && p[i + 2] == '>')
                    return false;
                ++i;
            } else if (!ZeichenWeiter()) {
                return false;
            }
        }
        if (textTiefe > 0 && i > anfang) {
            if (roh)
                text = Utf8(p + anfang, i - anfang);
            else
                text += Utf8(p + stueck, i - stueck);
            // A run of blanks only is dropped; " A &amp; B " is kept whole with its blanks as " A
            // & B ".
            if (!QStringView(text).trimmed().isEmpty())
                std::get<TPdfText>(seiten.back().Teile.back()).text += text;
        }
        return true;
    }

    const char* p;
    qsizetype n;
    qsizetype i = 0;
    // Offset and length of each open element's name in p, innermost last.
    std::vector<std::pair<qsizetype, qsizetype>> offen;  // name of each open element
    std::vector<TAttribut> attribute;                    // of the start tag being read
    TPdfSeiten seiten;
    bool inSeite = false;
    size_t textTiefe = 0;  // depth of the text element being read, 0 outside one
};

}  // namespace

// No result means the byte reading was unsure and the document needs another reader.
std::optional<TPdfSeiten> PdfSeitenSchnell(const QByteArray& aXml)
{
    return TKonverterXml(aXml).Seiten();
}

// The fast reading first; the stream reading covers all it refuses.
TPdfSeiten PdfSeiten(const QByteArray& aXml)
{
    if (std::optional<TPdfSeiten> seiten = PdfSeitenSchnell(aXml))
        return std::move(*seiten);
    return PdfSeitenStrom(aXml);
}

TPdfSeiten PdfSeitenStrom(const QByteArray& aXml)
{
    // The nesting check runs before the reader, so deep documents meet its message here rather
    // than in the reader.
    tarv::pdf::CheckXmlNesting(aXml);
    // One pass of the XML reader the DOM document is built with, taking what the
    // document gives: an element's text is that of its text and CDATA pieces,
    // pieces of blanks only left out. A document type with declarations of its
    // own, an entity left unresolved or an error go the DOM document's way.
    TPdfSeiten seiten;
    QXmlStreamReader r(aXml);
    // Without namespace processing qualifiedName is the name as written, prefixes included.
    r.setNamespaceProcessing(false);
    int tiefe = 0;
    bool inSeite = false;
    int textTiefe = 0;  // depth of the text element being read, 0 outside one
    bool ueberDom = false;
    while (!r.atEnd() && !ueberDom) {
        switch (r.readNext()) {
            case QXmlStreamReader::StartElement: {
                ++tiefe;
                const QStringView name = r.qualifiedName();
                const QXmlStreamAttributes a = r.attributes();
                if (tiefe == 2 && name == u"page") {
                    seiten.emplace_back().number = Zahl(a.value(QLatin1String("number")), 0);
                    inSeite = true;
                } else if (tiefe == 3 && inSeite && name == u"fontspec") {
                    TPdfFont f;
                    f.id = Zahl(a.value(QLatin1String("id")), -1);
                    f.size = Zahl(a.value(QLatin1String("size")), -1);
                    f.family = a.value(QLatin1String("family")).toString();
                    f.color = a.value(QLatin1String("color")).toString();
                    f.weight = a.value(QLatin1String("weight")).toString();
                    f.style = a.value(QLatin1String("style")).toString();
                    seiten.back().Teile.emplace_back(std::move(f));
                } else if (tiefe == 3 && inSeite && name == u"text") {
                    TPdfText t;
                    t.top = Zahl(a.value(QLatin1String("top")), 0);
                    t.left = Zahl(a.value(QLatin1String("left")), 0);
                    t.width = Zahl(a.value(QLatin1String("width")), 0);
                    t.height = Zahl(a.value(QLatin1String("height")), 0);
                    t.font = Zahl(a.value(QLatin1String("font")), -1);
                    seiten.back().Teile.emplace_back(std::move(t));
                    textTiefe = tiefe;
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                // The text element's end is seen at its own depth, before the count drops.
                if (tiefe == textTiefe)
                    textTiefe = 0;
                if (tiefe == 2)
                    inSeite = false;
                --tiefe;
                break;
            case QXmlStreamReader::Characters:
                // CDATA is kept even when blanks only; plain character pieces only when they hold
                // more than blanks.
                if (textTiefe > 0 && (r.isCDATA() || !r.text().trimmed().isEmpty()))
                    std::get<TPdfText>(seiten.back().Teile.back()).text += r.text();
                break;
            case QXmlStreamReader::DTD:
                // A '[' in the document type means declarations of its own, which only the DOM
                // document resolves.
                ueberDom = r.text().contains(u'[');
                break;
            case QXmlStreamReader::EntityReference:
                ueberDom = true;
                break;
            default:
                break;
        }
    }
    // The pages gathered so far are dropped and the whole document is read again through the DOM.
    if (ueberDom || r.hasError())
        return PdfSeiten(tarv::pdf::LoadXMLDocument(aXml));
    return seiten;
}

// Positions differing by 3 or more count as another row: 100 and 102 share a row, 100 and 103 do
// not.
bool RowChanged(int a, int b)
{
    return std::abs(a - b) >= 3;
}

bool RowChangedBy(int a, int b, int aTolerance)
{
    return std::abs(a - b) >= aTolerance;
}

// An empty aText gives aMore alone; "A" and "B" give "A B", and "A" with an empty aMore gives "A "
// with a trailing blank.
QString AppendWithBlank(const QString& aText, const QString& aMore)
{
    return aText.isEmpty() ? aMore : aText + QLatin1Char(' ') + aMore;
}

void TBasePDFEinlesen::Einlesen(const QString& aFile, bool aDetail, bool aShowProgress, bool aSave)
{
    // The flags are set before the first progress message so Fortschritt sees aShowProgress.
    FShowProgress = aShowProgress;
    FDetail = aDetail;
    FName = aFile;
    Fortschritt(QStringLiteral("Einlesen"), 20);
    // The converter turns the PDF into XML; aDetail is passed on to it.
    const QByteArray xml = tarv::pdf::PdfXml(aFile, aDetail);
    Fortschritt(QStringLiteral("Analysiere"), 50);
    // What cannot be read of the converted document names the PDF; what the
    // reader's steps refuse names it on its own.
    TPdfSeiten seiten = [&] {
        // Only parsing errors are rewrapped to name the PDF; errors from the analysis below reach
        // the caller unchanged.
        try {
            return PdfSeiten(xml);
        } catch (const EImportError& e) {
            throw tarv::pdf::MitPdfDatei(aFile, e);
        }
    }();
    AnalyseDocument(std::move(seiten));
    Fortschritt(QStringLiteral("Speichern"), 80);
    // Without aSave the results stay in the reader for the caller.
    if (aSave)
        SaveImports();
}

// Reads XML that is already converted, with no progress and no saving.
void TBasePDFEinlesen::AnalyseXml(const QByteArray& aXml)
{
    AnalyseDocument(PdfSeiten(aXml));
}

void TBasePDFEinlesen::AnalyseDocument(const QDomDocument& aDoc)
{
    AnalyseDocument(PdfSeiten(aDoc));
}

void TBasePDFEinlesen::AnalyseDocument(TPdfSeiten aSeiten)
{
    // The pages are kept in Seiten so the hooks can look at any page during the walk.
    Seiten = std::move(aSeiten);
    AnalyseDoc();
}

void TBasePDFEinlesen::InitAnalyse()
{
    // Fonts of an earlier reading are cleared so ids do not carry over.
    FontList.Clear();
}

void TBasePDFEinlesen::AnalyseDoc()
{
    InitAnalyse();
    for (const TPdfSeite& page : Seiten)
        AnalysePage(page);
    // ResetPage also runs after the last page, closing it as each page before was.
    ResetPage();
}

void TBasePDFEinlesen::AnalysePage(const TPdfSeite& aPage)
{
    // Page holds the new number before BeginPage, so the hook can use it.
    ResetPage();
    Page = aPage.number;
    BeginPage(aPage);
    // Parts come in document order, so a font is registered before the texts that follow it.
    for (const auto& teil : aPage.Teile) {
        if (const auto* font = std::get_if<TPdfFont>(&teil))
            AnalyseFont(*font);
        else
            AnalyseText(std::get<TPdfText>(teil));
    }
}

// Empty here, like BeginPage, AnalyseText and SaveImports below.
void TBasePDFEinlesen::ResetPage() {}

void TBasePDFEinlesen::BeginPage(const TPdfSeite&) {}

TImpFontSpec* TBasePDFEinlesen::AnalyseFont(const TPdfFont& aFont)
{
    auto font = std::make_unique<TImpFontSpec>();
    // Only the TPdfFont part of the new spec is set from aFont; FontList takes ownership and Add's
    // result is returned.
    static_cast<TPdfFont&>(*font) = aFont;
    return FontList.Add(std::move(font));
}

void TBasePDFEinlesen::AnalyseText(const TPdfText&) {}

void TBasePDFEinlesen::SaveImports() {}

void TBasePDFEinlesen::Fortschritt(const QString& aText, int aPos) const
{
    // Positions run 20, 50 and 80 out of 100 in Einlesen; nothing is sent when progress is off.
    if (FShowProgress)
        MessageManager().SendMessage(nullptr, new TProgressMessage(aText, aPos, 100));
}
