#include "VObjStorage.h"

#include "CommonUtils.h"
#include "Importer.h"
#include "VCalendar.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <cctype>

namespace {

const QString kTypeTexts[] = {QStringLiteral("VUNKNOWN"), QStringLiteral("VCARD"), QStringLiteral("VCALENDAR"),
                              QStringLiteral("VTODO"), QStringLiteral("VEVENT")};

// A parameter is written in double quotes when it holds one of these.
bool NeedsQuotes(const QString& aParam)
{
    for (QChar c : aParam)
        if (c.unicode() <= 0x20 || c == QLatin1Char(';') || c == QLatin1Char('"'))
            return true;
    return false;
}

// A parameter as written: in double quotes, inner quotes doubled, when it needs them.
QString ParamText(const QString& aParam)
{
    if (!NeedsQuotes(aParam))
        return aParam;
    QString q = aParam;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The parameter text between the name and the ":": split at ";" and, outside
// double quotes, at blanks; quoted parameters lose their quotes.
QStringList SplitParams(const QString& aText)
{
    QStringList result;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < aText.size() && aText.at(i + 1) == QLatin1Char('"')) {
                cur += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && (c == QLatin1Char(';') || c == QLatin1Char(' '))) {
            if (!cur.isEmpty())
                result << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        result << cur;
    return result;
}

bool IsEmptyLine(const QString& aLine)
{
    return TrimControl(aLine).isEmpty();
}

// The lines of a block that opens with aFirst (of type aType): up to and
// including the first line that begins with "END:" + aType exactly, or to the
// end of aLines. aFehlt receives the END line when the lines ended before it
// (else it stays as it was).
QStringList TakeBlock(TVLineSource& aLines, const QString& aFirst, const QString& aType, QString& aFehlt)
{
    const QString ende = QStringLiteral("END:") + aType;
    QStringList block;
    block << aFirst;
    QString l;
    bool geschlossen = false;
    while (aLines.Next(l)) {
        block << l;
        if (l.startsWith(ende)) {
            geschlossen = true;
            break;
        }
    }
    if (!geschlossen && aFehlt.isEmpty())
        aFehlt = ende;
    return block;
}

// The lines of a block read from the lines of its parent, aFirst first: they
// end with the first line behind it that begins with "END:" + aType exactly.
class TBlockLines : public TVLineSource {
public:
    TBlockLines(TVLineSource& aParent, const QString& aFirst, const QString& aType)
        : FParent(aParent), FFirst(aFirst), FEnde(QStringLiteral("END:") + aType)
    {
    }
    // Reads what is left of the block.
    void Drain()
    {
        QString l;
        while (Next(l)) {
        }
    }
    bool Geschlossen() const { return FGeschlossen; }
    const QString& Ende() const { return FEnde; }

protected:
    bool Read(QString& aLine) override
    {
        if (FErste) {
            FErste = false;
            aLine = FFirst;
            return true;
        }
        if (FGeschlossen || !FParent.Next(aLine))
            return false;
        FGeschlossen = aLine.startsWith(FEnde);
        return true;
    }

private:
    TVLineSource& FParent;
    QString FFirst;
    QString FEnde;
    bool FErste = true;
    bool FGeschlossen = false;
};

// Windows-1252: Latin-1 apart from the bytes 0x80 to 0x9F.
QString Decode1252(QByteArrayView aBytes)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(aBytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : aBytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b >= 0x80 && b <= 0x9F ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

constexpr qsizetype kPiece = 1 << 16;

// Checks a file for strict UTF-8 piece by piece: a piece ends behind an ASCII
// byte, which is never part of a longer character.
class TUtf8Check {
public:
    void Add(QByteArrayView aBytes)
    {
        if (!FOk)
            return;
        FRest.append(aBytes);
        qsizetype cut = FRest.size();
        while (cut > 0 && static_cast<unsigned char>(FRest.at(cut - 1)) >= 0x80)
            --cut;
        if (cut == 0)
            return;
        // The decoder works when its result is taken.
        const QString text = FUtf8.decode(QByteArrayView(FRest).first(cut));
        FOk = !FUtf8.hasError();
        FRest.remove(0, cut);
    }
    bool Failed() const { return !FOk; }
    // After the last piece.
    bool Ok()
    {
        if (FOk && !FRest.isEmpty()) {
            const QString text = FUtf8.decode(QByteArrayView(FRest));
            FOk = !FUtf8.hasError();
            FRest.clear();
        }
        return FOk;
    }

private:
    QStringDecoder FUtf8{QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    QByteArray FRest;
    bool FOk = true;
};

// The value as UTF-8 bytes held one per character (decoded from quoted-printable
// or read as Windows-1252); false when it is no such byte string.
bool DecodeUtf8Chars(const QString& aValue, QString& aResult)
{
    for (QChar c : aValue)
        if (c.unicode() > 0xFF)
            return false;
    const QByteArray bytes = aValue.toLatin1();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    aResult = utf8.decode(bytes);
    return !utf8.hasError();
}

}  // namespace

QString VTypeText(TVType aType)
{
    return kTypeTexts[static_cast<int>(aType)];
}

// ---- TVLineSource ----

bool TVLineSource::Fill()
{
    if (!FHasAhead && !FAtEnd) {
        FHasAhead = Read(FAhead);
        FAtEnd = !FHasAhead;
        if (FHasAhead)
            ++FGelesen;
    }
    return FHasAhead;
}

bool TVLineSource::Next(QString& aLine)
{
    if (!Fill())
        return false;
    aLine = std::move(FAhead);
    FAhead = QString();
    FHasAhead = false;
    return true;
}

bool TVLineSource::HasNext()
{
    return Fill();
}

bool TVLineSource::NextBeginsWithBlank()
{
    return Fill() && FAhead.startsWith(QLatin1Char(' '));
}

bool TVListLines::Read(QString& aLine)
{
    if (FPos >= FLines.size())
        return false;
    aLine = FLines.at(FPos++);
    return true;
}

TVFileLines::TVFileLines(const QByteArray& aBytes) : FBytes(aBytes)
{
    if (FBytes.startsWith("\xFF\xFE") || FBytes.startsWith("\xFE\xFF")) {
        FText = TVObjStorage::DecodeFile(FBytes);
        FBytes = QByteArray();
        FMode = TMode::Text;
        return;
    }
    TUtf8Check check;
    for (qsizetype pos = 0; pos < FBytes.size(); pos += kPiece)
        check.Add(QByteArrayView(FBytes).sliced(pos, std::min(kPiece, FBytes.size() - pos)));
    if (!check.Ok())
        FMode = TMode::Win1252;
    // The decoder drops a byte-order mark at the start of the file only.
    else if (FBytes.startsWith("\xEF\xBB\xBF"))
        FPos = 3;
}

TVFileLines::TVFileLines(QIODevice& aFile, const QString& aName) : FFile(&aFile), FName(aName)
{
    const QByteArray kopf = ReadPiece(kPiece);
    if (kopf.startsWith("\xFF\xFE") || kopf.startsWith("\xFE\xFF")) {
        QByteArray alles = kopf;
        for (QByteArray p = ReadPiece(kPiece); !p.isEmpty(); p = ReadPiece(kPiece))
            alles += p;
        FText = TVObjStorage::DecodeFile(alles);
        FMode = TMode::Text;
        FFile = nullptr;
        return;
    }
    TUtf8Check check;
    check.Add(kopf);
    for (QByteArray p = ReadPiece(kPiece); !p.isEmpty() && !check.Failed(); p = ReadPiece(kPiece))
        check.Add(p);
    const bool utf8 = check.Ok();
    if (!utf8)
        FMode = TMode::Win1252;
    // The decoder drops a byte-order mark at the start of the file only.
    if (!aFile.seek(utf8 && kopf.startsWith("\xEF\xBB\xBF") ? 3 : 0))
        throw EInOutError(
            QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2").arg(FName, aFile.errorString()));
    FAllRead = false;
}

QByteArray TVFileLines::ReadPiece(qsizetype aMax)
{
    QByteArray b(aMax, Qt::Uninitialized);
    const qint64 n = FFile->read(b.data(), aMax);
    if (n < 0)
        throw EInOutError(
            QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2").arg(FName, FFile->errorString()));
    b.truncate(n);
    return b;
}

void TVFileLines::ReadMore()
{
    // A line longer than a piece doubles what is read: it is looked through a
    // few times only.
    FBytes.remove(0, FPos);
    FPos = 0;
    const QByteArray neu = ReadPiece(std::max(kPiece, FBytes.size()));
    FAllRead = neu.isEmpty();
    FBytes += neu;
}

QString TVFileLines::Decode(QByteArrayView aBytes) const
{
    if (FMode == TMode::Win1252)
        return Decode1252(aBytes);
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(aBytes);
}

bool TVFileLines::Read(QString& aLine)
{
    for (;;) {
        const int r = FMode == TMode::Text ? Take(QStringView(FText), aLine) : Take(QByteArrayView(FBytes), aLine);
        if (r >= 0)
            return r > 0;
        ReadMore();
    }
}

template <typename View>
int TVFileLines::Take(View aText, QString& aLine)
{
    // The text splits into pieces at CR LF, LF and CR; a piece that begins
    // with a blank continues the line before it (not so the first piece).
    if (FDone)
        return 0;
    const qsizetype size = aText.size();
    qsizetype pos = FPos;
    bool done = false;
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 4> teile;
    qsizetype start = pos;
    for (;;) {
        qsizetype e = start;
        while (e < size && aText[e] != u'\r' && aText[e] != u'\n')
            ++e;
        if (e == size) {
            if (!FAllRead)
                return -1;
            teile.append({start, e});
            pos = size;
            done = true;
            break;
        }
        // A CR at the end of what was read may be followed by its LF.
        if (aText[e] == u'\r' && e + 1 == size && !FAllRead)
            return -1;
        teile.append({start, e});
        pos = e + (aText[e] == u'\r' && e + 1 < size && aText[e + 1] == u'\n' ? 2 : 1);
        if (pos == size && !FAllRead)
            return -1;
        if (pos == size || aText[pos] != u' ')
            break;
        start = pos + 1;
    }
    FPos = pos;
    FDone = done;
    if (teile.size() == 1) {
        const auto [from, end] = teile.front();
        if constexpr (std::is_same_v<View, QStringView>)
            aLine = aText.sliced(from, end - from).toString();
        else
            aLine = Decode(aText.sliced(from, end - from));
        return 1;
    }
    // Continued: the bytes are joined first, a character may be split by the fold.
    std::conditional_t<std::is_same_v<View, QStringView>, QString, QByteArray> joined;
    for (const auto& [from, end] : teile)
        joined.append(aText.sliced(from, end - from));
    if constexpr (std::is_same_v<View, QStringView>)
        aLine = std::move(joined);
    else
        aLine = Decode(joined);
    return 1;
}

// ---- TVProperty ----

TVProperty::TVProperty(TVBaseObj* aOwner) : FOwner(aOwner) {}

QString TVProperty::Text() const
{
    if (!FIsSet)
        return QString();
    QString s = PropertyName();
    for (const QString& p : FPropertyParams)
        s += QLatin1Char(';') + ParamText(p);
    return s + QLatin1Char(':') + PropertyValue();
}

void TVProperty::SetText(const QString& aLine)
{
    const QString line = TrimControl(aLine);
    if (line.isEmpty()) {
        FIsSet = false;
        return;
    }
    FIsSet = true;
    const qsizetype s = line.indexOf(QLatin1Char(';'));
    const qsizetype c = line.indexOf(QLatin1Char(':'));
    qsizetype sep = c;
    if (s >= 0 && c > s) {
        FPropertyParams = SplitParams(line.mid(s + 1, c - s - 1).toUpper());
        sep = s;
    } else {
        FPropertyParams.clear();
    }
    if (c < 0) {
        SetPropertyName(QString());
        SetPropertyValue(line);
        return;
    }
    SetPropertyName(TrimControl(line.left(sep).toUpper()));
    SetPropertyValue(line.mid(c + 1));
}

void TVProperty::SetEncodedText(const QString& aLine)
{
    SetText(aLine);
    CheckUTFs();
}

void TVProperty::SetPropertyValue(const QString& aValue)
{
    FPropertyValue = aValue;
    FIsSet = !aValue.isEmpty();
}

int TVProperty::FindParam(const QString& aText) const
{
    for (int i = 0; i < FPropertyParams.size(); ++i)
        if (FPropertyParams.at(i).contains(aText, Qt::CaseInsensitive))
            return i;
    return -1;
}

void TVProperty::Clear()
{
    FIsSet = false;
    FPropertyName.clear();
    FPropertyValue.clear();
    FPropertyParams.clear();
}

void TVProperty::CheckUTFs()
{
    int p = FindParam(QStringLiteral("UTF-7"));
    if (p < 0)
        p = FindParam(QStringLiteral("UTF-8"));
    if (p < 0)
        return;
    QString decoded;
    // Text read from a UTF-8 file is decoded already; bytes held one per
    // character (quoted-printable, Windows-1252) are decoded here.
    if (DecodeUtf8Chars(FPropertyValue, decoded))
        FPropertyValue = decoded;
    FPropertyParams.removeAt(p);
}

QString TVProperty::EncodedText() const
{
    if (!FIsSet)
        return QString();
    QString name = PropertyName();
    QString value = PropertyValue();
    const TVCalCharSet set = FOwner ? FOwner->OutputCharSet() : TVCalCharSet::tecNone;
    if (set != TVCalCharSet::tecNone && FindParam(QStringLiteral("UTF-8")) < 0 &&
        FindParam(QStringLiteral("QUOTED-PRINTABLE")) < 0) {
        const bool utf8 = set == TVCalCharSet::tecUtf8 || set == TVCalCharSet::tecUtf8Ascii;
        const bool qp = set == TVCalCharSet::tecAscii || set == TVCalCharSet::tecUtf8Ascii;
        bool nonAscii = false;
        for (QChar c : value)
            nonAscii = nonAscii || c.unicode() > 127;
        if (utf8 && nonAscii) {
            name += QStringLiteral(";CHARSET=UTF-8");
            // The file is UTF-8 anyway; quoted-printable encodes the bytes.
            if (qp)
                value = QString::fromLatin1(value.toUtf8());
        }
        if (qp) {
            const QString enc = EncodeQuotedPrintable(value);
            if (enc != value) {
                value = enc;
                name += QStringLiteral(";ENCODING=QUOTED-PRINTABLE");
            }
        }
    }
    QString s = name;
    for (const QString& p : FPropertyParams)
        s += QLatin1Char(';') + ParamText(p);
    return s + QLatin1Char(':') + value;
}

// ---- TVEntityType ----

void TVEntityType::SetEntityType(TVType aType)
{
    FEntityType = aType;
    FPropertyValue = VTypeText(aType);
    FIsSet = aType != TVType::tenVUnknown;
}

QString TVEntityType::PropertyValue() const
{
    return FIsSet ? VTypeText(FEntityType) : QString();
}

void TVEntityType::SetPropertyValue(const QString& aValue)
{
    for (int i = 0; i < 5; ++i)
        if (aValue.compare(kTypeTexts[i], Qt::CaseInsensitive) == 0) {
            FEntityType = static_cast<TVType>(i);
            FPropertyValue = aValue;
            FIsSet = true;
            return;
        }
    FEntityType = TVType::tenVUnknown;
    FIsSet = false;
}

void TVEntityType::Clear()
{
    TVProperty::Clear();
    FEntityType = TVType::tenVUnknown;
}

// ---- Quoted-printable ----

QString DecodeQuotedPrintable(const QString& aValue)
{
    const QString v = TrimControl(aValue);
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) != QLatin1Char('=')) {
            out += v.at(i);
            continue;
        }
        if (i + 2 >= v.size())
            continue;  // fewer than two characters follow: the "=" is dropped
        const QString hex = v.mid(i + 1, 2);
        for (QChar h : hex)
            if (h.unicode() > 127 || !std::isxdigit(static_cast<unsigned char>(h.toLatin1())))
                throw EConvertError(QStringLiteral("%1 ist kein gültiger Hexadezimalwert").arg(ImportAuszug(hex)));
        const int code = hex.toInt(nullptr, 16);
        out += QChar(code);
        i += 2;
    }
    return out;
}

QString EncodeQuotedPrintable(const QString& aValue)
{
    QString out;
    int lineLen = 0;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < aValue.size(); ++i) {
        const QChar c = aValue.at(i);
        const ushort u = c.unicode();
        if (c == QLatin1Char('=') || u < 32 || u > 126) {
            out += QLatin1Char('=') + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            lineLen += 3;
        } else {
            out += c;
            lineLen += 1;
        }
        if (lineLen > 73 && i < aValue.size() - 1) {
            // Break behind the last blank of the line: a line that began with a
            // blank would read as the continuation of the line before.
            const qsizetype blank = out.lastIndexOf(QLatin1Char(' '));
            if (blank >= lineStart) {
                out.insert(blank + 1, QStringLiteral("=\r\n"));
                lineStart = blank + 4;
                lineLen = static_cast<int>(out.size() - lineStart);
            }
        }
    }
    return out;
}

// ---- TVBaseObj ----

TVBaseObj::TVBaseObj() : VType(this) {}

TVBaseObj::~TVBaseObj() = default;

TVCalCharSet TVBaseObj::OutputCharSet() const
{
    const TVBaseObj* o = this;
    while (o->FOwner)
        o = o->FOwner;
    return o->FCalCharSet;
}

int TVBaseObj::Add(std::unique_ptr<TVBaseObj> aChild)
{
    aChild->FItemIndex = FItemCounter++;
    aChild->FOwner = this;
    FItems.push_back(std::move(aChild));
    return static_cast<int>(FItems.size()) - 1;
}

TVBaseObj* TVBaseObj::GetByItemIndex(int n) const
{
    // Children are numbered in the order they are added, so the number is
    // normally the list position; a renumbered child is searched for.
    if (n >= 0 && n < Count() && FItems[static_cast<size_t>(n)]->FItemIndex == n)
        return FItems[static_cast<size_t>(n)].get();
    for (const auto& c : FItems)
        if (c->FItemIndex == n)
            return c.get();
    return nullptr;
}

void TVBaseObj::Clear()
{
    FItems.clear();
    FItemIndex = 0;
    FItemCounter = 0;
    VType.Clear();
    VVersion.clear();
    VFmaState = 3;
    FStrList.clear();
    FFehlendesEnde.clear();
}

void TVBaseObj::ReadProperty(TVProperty& aLine)
{
    // Names of another length never match, whatever their case.
    const QString name = aLine.PropertyName();
    const QLatin1String version("VERSION");
    const QLatin1String fmaState("X-FMA-STATE");
    if (name.size() == version.size() && name.compare(version, Qt::CaseInsensitive) == 0) {
        VVersion = aLine.PropertyValue();
    } else if (name.size() == fmaState.size() && name.compare(fmaState, Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int v = aLine.PropertyValue().trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(
                QStringLiteral("%1 ist kein gültiger Integerwert").arg(ImportAuszug(aLine.PropertyValue())));
        VFmaState = v;
    }
}

QStringList TVBaseObj::Raw()
{
    const QString type = VType.PropertyValue();
    QStringList lines;
    lines << QStringLiteral("BEGIN:") + type;
    if (!VVersion.isEmpty())
        lines << QStringLiteral("VERSION:") + VVersion;
    for (const QString& l : std::as_const(FStrList)) {
        QString t = l;
        while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
            t.chop(1);
        lines << t;
    }
    if (VFmaState != 3)
        lines << QStringLiteral("X-FMA-STATE:") + QString::number(VFmaState);
    for (const auto& c : FItems)
        lines << c->Raw();
    lines << QStringLiteral("END:") + type;
    FStrList = lines;
    return lines;
}

void TVBaseObj::SetRaw(const QStringList& aLines)
{
    TVListLines lines(aLines);
    ReadLines(lines);
}

void TVBaseObj::ChildRead(std::unique_ptr<TVBaseObj> aChild)
{
    Add(std::move(aChild));
}

void TVBaseObj::ReadLines(TVLineSource& aLines)
{
    FItems.clear();
    FItemCounter = 0;
    FFehlendesEnde.clear();
    TVProperty line(this);
    QString raw;
    bool erste = true;
    while (aLines.Next(raw)) {
        // The first line opens the object unless a quoted-printable value ran on.
        bool amAnfang = erste;
        erste = false;
        if (IsEmptyLine(raw))
            continue;
        line.Clear();
        line.SetText(raw);
        if (line.FindParam(QStringLiteral("QUOTED-PRINTABLE")) >= 0) {
            QString value = line.PropertyValue();
            while (value.endsWith(QLatin1Char('=')) && aLines.Next(raw)) {
                value.chop(1);
                value += raw;
                amAnfang = false;
            }
            line.SetPropertyValue(DecodeQuotedPrintable(value));
            QStringList params = line.PropertyParams();
            for (qsizetype k = params.size() - 1; k >= 0; --k)
                if (params.at(k).contains(QLatin1String("QUOTED-PRINTABLE"))) {
                    params.removeAt(k);
                    break;
                }
            line.SetPropertyParams(params);
        }
        const QString name = line.PropertyName();
        if (name.startsWith(QLatin1String("BEGIN"))) {
            if (amAnfang) {
                VType.SetPropertyValue(line.PropertyValue());
                continue;
            }
            // A nested block begins with the last line read.
            const QString type = line.PropertyValue();
            const QStringList block = TakeBlock(aLines, raw, type, FFehlendesEnde);
            if (auto child = CreateChild(type)) {
                child->SetRaw(block);
                if (FFehlendesEnde.isEmpty())
                    FFehlendesEnde = child->FehlendesEnde();
                ChildRead(std::move(child));
            }
            continue;
        }
        if (name.startsWith(QLatin1String("END")) && line.PropertyValue() == VType.PropertyValue())
            break;
        // Lines given without unfolding still continue here.
        QString text = raw;
        bool more = false;
        while (aLines.NextBeginsWithBlank()) {
            aLines.Next(raw);
            text += QStringView(raw).mid(1);
            more = true;
        }
        if (more) {
            line.Clear();
            line.SetText(text);
        }
        line.CheckUTFs();
        ReadProperty(line);
    }
}

// ---- TVObjStorage ----

void TVObjStorage::Clear()
{
    FItems.clear();
    FItemCounter = 0;
    FFehlendesEnde.clear();
}

int TVObjStorage::Add(std::unique_ptr<TVBaseObj> aObj)
{
    aObj->SetItemIndex(FItemCounter++);
    aObj->SetOwner(nullptr);
    FItems.push_back(std::move(aObj));
    return static_cast<int>(FItems.size()) - 1;
}

std::unique_ptr<TVBaseObj> TVObjStorage::CreateChild(const QString& aType)
{
    if (aType.compare(QLatin1String("VCALENDAR"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TVCalendar>();
    return nullptr;
}

QStringList TVObjStorage::Raw()
{
    QStringList lines;
    for (const auto& o : FItems)
        lines << o->Raw();
    return lines;
}

void TVObjStorage::SetRaw(const QStringList& aLines)
{
    TVListLines lines(aLines);
    ReadLines(lines);
}

void TVObjStorage::ReadLines(TVLineSource& aLines)
{
    Clear();
    TVProperty line(nullptr);
    QString raw;
    while (aLines.Next(raw)) {
        if (IsEmptyLine(raw))
            continue;
        line.Clear();
        line.SetText(raw);
        if (!line.PropertyName().startsWith(QLatin1String("BEGIN")))
            continue;
        // The object reads its own lines; the rest of its block is passed over.
        TBlockLines block(aLines, raw, line.PropertyValue());
        auto obj = CreateChild(line.PropertyValue());
        if (obj)
            obj->ReadLines(block);
        block.Drain();
        if (!block.Geschlossen() && FFehlendesEnde.isEmpty())
            FFehlendesEnde = block.Ende();
        if (obj) {
            if (FFehlendesEnde.isEmpty())
                FFehlendesEnde = obj->FehlendesEnde();
            Add(std::move(obj));
        }
    }
}

QString TVObjStorage::DecodeFile(const QByteArray& aBytes)
{
    if (aBytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(aBytes.mid(2));
    if (aBytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(aBytes.mid(2));
    return DecodeUtf8Or1252(aBytes);
}

QStringList TVObjStorage::Unfold(const QString& aText)
{
    // Split by hand at CR LF, LF and CR: a regular expression matches nothing in
    // a text with a lone surrogate (a damaged UTF-16 file), which would make one
    // line of the whole file.
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        qsizetype e = start;
        while (e < aText.size() && aText[e] != u'\r' && aText[e] != u'\n')
            ++e;
        const QStringView l = QStringView(aText).sliced(start, e - start);
        if (!lines.isEmpty() && l.startsWith(u' '))
            lines.last() += l.mid(1);
        else
            lines << l.toString();
        if (e == aText.size())
            break;
        start = e + (aText[e] == u'\r' && e + 1 < aText.size() && aText[e + 1] == u'\n' ? 2 : 1);
    }
    return lines;
}

QStringList TVObjStorage::Fold(const QString& aLine)
{
    QStringList out;
    QString cur;
    int octets = 0;
    for (qsizetype i = 0; i < aLine.size(); ++i) {
        // A character with its low surrogate stays in one piece.
        const char16_t u = aLine.at(i).unicode();
        qsizetype n = 1;
        int len = 3;
        if (u < 0x80) {
            len = 1;
        } else if (u < 0x800) {
            len = 2;
        } else if (QChar::isSurrogate(u)) {
            if (QChar::isHighSurrogate(u) && i + 1 < aLine.size())
                n = 2;
            len = static_cast<int>(QStringView(aLine).mid(i, n).toUtf8().size());
        }
        if (octets + len > 75) {
            out << cur;
            cur = QStringLiteral(" ");
            octets = 1;
        }
        cur += QStringView(aLine).mid(i, n);
        octets += len;
        i += n - 1;
    }
    if (!cur.isEmpty() && cur != QLatin1String(" "))
        out << cur;
    return out;
}

void TVObjStorage::SaveToFile(const QString& aFile)
{
    QByteArray bytes;
    for (const QString& l : Raw()) {
        // Values encoded with soft line breaks hold their own line ends.
        for (const QString& part : l.split(QStringLiteral("\r\n"))) {
            if (part.isEmpty())
                continue;
            for (const QString& f : Fold(part))
                bytes += f.toUtf8() + "\r\n";
        }
    }
    QSaveFile file(aFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(
            QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(aFile, file.errorString()));
}

void TVObjStorage::LoadFromFile(const QString& aFile)
{
    QFile file(aFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("Die Datei %1 konnte nicht geöffnet werden: %2").arg(aFile, file.errorString()));
    TVFileLines lines(file, aFile);
    ReadLines(lines);
}

void TVObjStorage::LoadFromBytes(const QByteArray& aBytes)
{
    // The lines are made one at a time as the objects take them.
    TVFileLines lines(aBytes);
    ReadLines(lines);
}
