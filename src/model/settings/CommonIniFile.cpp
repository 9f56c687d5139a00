#include "CommonIniFile.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "Seams.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

// Used header-only, in this file alone, with UTF-8 text in plain char strings.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace {

std::string Utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

// A name or value as the file holds it: a leading U+FEFF (a byte-order mark left
// inside the file) stays, so the name finds its entry again.
QString Text(const char* s)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(QByteArrayView(s));
}

}  // namespace

bool ReadTextFileUtf8Or1252(const QString& FileName, QString& Text)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    if (f.error() != QFile::NoError)
        return false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    Text = DecodeUtf8Or1252(bytes);
    return true;
}

void WriteTextFileAtomic(const QString& FileName, const QString& Text)
{
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Datei kann nicht geschrieben werden: ") + FileName);
    // Settings hold personal data and tokens: readable by the owner only, from
    // the first byte on (the permissions go with the rename).
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = Text.toUtf8();
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw EInOutError(QStringLiteral("Datei kann nicht geschrieben werden: ") + FileName);
}

struct TIniFile::Impl {
    CSimpleIniA ini{true, false, false};  // UTF-8, single keys, no multi-line values
    QByteArray original;                  // the file's bytes as read, while they may have to be kept

    Impl() { ini.SetSpaces(false); }
};

namespace {

// A settings file's text without its damaged lines, the lines left out
// (from 1) and what is wrong with the first of them.
struct TIniText {
    QString Text;
    QString Encoding;
    QList<int> DamagedLines;
    QString Damage;
};

// No text holds NUL or other control characters than TAB and the line breaks.
bool IsNoTextChar(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
}

TIniText DecodeIniBytes(const QByteArray& Bytes)
{
    TIniText r;
    QString text;
    bool utf16Fehler = false;
    const bool le = Bytes.startsWith("\xFF\xFE");
    if (le || Bytes.startsWith("\xFE\xFF")) {
        r.Encoding = le ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE");
        QStringDecoder utf16(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        text = utf16.decode(QByteArrayView(Bytes).sliced(2));
        utf16Fehler = utf16.hasError() || Bytes.size() % 2 != 0;
    } else {
        text = DecodeUtf8Or1252(Bytes.startsWith("\xEF\xBB\xBF") ? Bytes.mid(3) : Bytes);
    }
    // A byte that is no UTF-16 shows as a replacement character; without one,
    // the last line holds the odd byte.
    const bool endeBeschaedigt = utf16Fehler && !text.contains(QChar::ReplacementCharacter);
    // Only the damaged lines are left out: a value cut there would be read as
    // the user's, and every other line is as the user's settings were written.
    // A damaged line that may have been a section's head takes the lines of
    // that section with it, up to the next sound head: they would be read as
    // keys of the section before.
    bool kopfVerloren = false;
    int zeile = 1;
    for (qsizetype anfang = 0;; ++zeile) {
        qsizetype ende = text.indexOf(QLatin1Char('\n'), anfang);
        const bool letzte = ende < 0;
        if (letzte)
            ende = text.size();
        const QStringView line = QStringView(text).sliced(anfang, ende - anfang);
        qsizetype schaden = -1;
        for (qsizetype i = 0; i < line.size() && schaden < 0; ++i)
            if (IsNoTextChar(line[i].unicode()) || (utf16Fehler && line[i] == QChar::ReplacementCharacter))
                schaden = i;
        QStringView sichtbar = line;
        while (!sichtbar.isEmpty() && (sichtbar.front().isSpace() || IsNoTextChar(sichtbar.front().unicode()) ||
                                       sichtbar.front() == QChar(0xFEFF)))
            sichtbar = sichtbar.sliced(1);
        const bool kopf = sichtbar.startsWith(QLatin1Char('['));
        const bool beschaedigt = schaden >= 0 || (letzte && endeBeschaedigt);
        if (beschaedigt) {
            if (r.DamagedLines.isEmpty())
                r.Damage = schaden >= 0 && line[schaden].isNull() ? QStringLiteral("enthält Null-Bytes")
                                                                  : QStringLiteral("ist keine Textdatei");
            r.DamagedLines << zeile;
            kopfVerloren = kopfVerloren || kopf;
        } else if (kopf) {
            kopfVerloren = false;
        } else if (kopfVerloren && !sichtbar.trimmed().isEmpty()) {
            r.DamagedLines << zeile;
        }
        if (!beschaedigt && (kopf || !kopfVerloren)) {
            r.Text += line;
            if (!letzte)
                r.Text += QLatin1Char('\n');
        }
        if (letzte)
            break;
        anfang = ende + 1;
    }
    return r;
}

}  // namespace

TIniFile::TIniFile(const QString& FileName) : FImpl(std::make_unique<Impl>()), FFileName(FileName)
{
    if (!QFileInfo(FileName).isFile())
        return;
    QFile f(FileName);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    if (!f.isOpen() || f.error() != QFile::NoError) {
        FUnreadable = true;
        return;
    }
    LoadFromBytes(bytes);
}

void TIniFile::LoadFromBytes(const QByteArray& Bytes)
{
    const TIniText t = DecodeIniBytes(Bytes);
    FEncoding = t.Encoding;
    FDamage = t.Damage;
    FDamagedLines = t.DamagedLines;
    FKept.clear();
    FImpl->original = KeptBeforeWriting() ? Bytes : QByteArray();
    LoadFromText(t.Text);
}

TIniFile::~TIniFile() = default;

QString TIniFile::DamagedLinesText() const
{
    QStringList teile;
    for (qsizetype i = 0; i < FDamagedLines.size();) {
        qsizetype j = i;
        while (j + 1 < FDamagedLines.size() && FDamagedLines[j + 1] == FDamagedLines[j] + 1)
            ++j;
        teile << (j == i ? QString::number(FDamagedLines[i])
                         : QStringLiteral("%1–%2").arg(FDamagedLines[i]).arg(FDamagedLines[j]));
        i = j + 1;
    }
    return (FDamagedLines.size() == 1 ? QStringLiteral("Zeile ") : QStringLiteral("Zeilen ")) +
           teile.join(QStringLiteral(", "));
}

void TIniFile::LoadFromText(const QString& Text)
{
    FImpl->ini.Reset();
    // Every line break as LF, byte-order marks at the start of a line (files put
    // one after another), also among the blanks and TABs before a key, dropped
    // with those blanks, and a section line without its "]" left out: the INI
    // parser reads a section name on to the next "]", across lines, skips a mark
    // only at the start of the text and blanks only before a name, so what it
    // then wrote would read back as other sections and keys.
    QString text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen = text.split(QLatin1Char('\n'));
    const auto vorweg = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xFEFF); };
    for (QString& z : zeilen) {
        qsizetype n = 0;
        while (n < z.size() && vorweg(z[n]))
            ++n;
        z.remove(0, n);
    }
    zeilen.removeIf([](const QString& z) {
        const QString t = z.trimmed();
        return t.startsWith(QLatin1Char('[')) && !t.contains(QLatin1Char(']'));
    });
    const std::string data = Utf8(zeilen.join(QLatin1Char('\n')));
    FImpl->ini.LoadData(data.data(), data.size());
}

QString TIniFile::ToText() const
{
    std::string out;
    FImpl->ini.Save(out, false);
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

bool TIniFile::SectionExists(const QString& Section) const
{
    return FImpl->ini.GetSection(Utf8(Section).c_str()) != nullptr;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Key) const
{
    return FImpl->ini.GetValue(Utf8(Section).c_str(), Utf8(Key).c_str(), nullptr) != nullptr;
}

QStringList TIniFile::ReadSections() const
{
    CSimpleIniA::TNamesDepend names;
    FImpl->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList r;
    for (const auto& n : names)
        r << Text(n.pItem);
    return r;
}

QStringList TIniFile::ReadSection(const QString& Section) const
{
    CSimpleIniA::TNamesDepend names;
    FImpl->ini.GetAllKeys(Utf8(Section).c_str(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList r;
    for (const auto& n : names)
        r << Text(n.pItem);
    return r;
}

QString TIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    const char* v = FImpl->ini.GetValue(Utf8(Section).c_str(), Utf8(Key).c_str(), nullptr);
    return v ? Text(v) : Default;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Key, int Default) const
{
    return StrToIntDef(ReadString(Section, Key, QString()), Default);
}

bool TIniFile::ReadBool(const QString& Section, const QString& Key, bool Default) const
{
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& Section, const QString& Key, double Default) const
{
    return StrToFloatDef(ReadString(Section, Key, QString()), Default);
}

TDateTime TIniFile::ReadDate(const QString& Section, const QString& Key, TDateTime Default) const
{
    TDateTime v = 0;
    return TryStrToDate(ReadString(Section, Key, QString()), v) ? v : Default;
}

void TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    // A value is one line; line breaks would end it early when read back.
    QString v = Value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const std::string sec = Utf8(Section), key = Utf8(Key), val = Utf8(v);
    const char* old = FImpl->ini.GetValue(sec.c_str(), key.c_str(), nullptr);
    if (old && val == old)
        return;
    FImpl->ini.SetValue(sec.c_str(), key.c_str(), val.c_str());
    FModified = true;
}

void TIniFile::WriteInteger(const QString& Section, const QString& Key, int Value)
{
    WriteString(Section, Key, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Key, bool Value)
{
    WriteString(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& Section, const QString& Key, double Value)
{
    WriteString(Section, Key, FloatToStr(Value));
}

void TIniFile::WriteDate(const QString& Section, const QString& Key, TDateTime Value)
{
    WriteString(Section, Key, FormatDateTime(QStringLiteral("dd.mm.yyyy"), Value));
}

void TIniFile::EraseSection(const QString& Section)
{
    if (FImpl->ini.Delete(Utf8(Section).c_str(), nullptr))
        FModified = true;
}

void TIniFile::DeleteKey(const QString& Section, const QString& Key)
{
    if (FImpl->ini.Delete(Utf8(Section).c_str(), Utf8(Key).c_str()))
        FModified = true;
}

QString TIniFile::KeepOriginal(TDateTime Day)
{
    if (!FKept.isEmpty())
        return FKept;
    const QString base = FFileName + QStringLiteral(".defekt-") + FormatDateTime(QStringLiteral("yyyymmdd"), Day);
    for (int nr = 1; nr <= 99; ++nr) {
        const QString name = nr == 1 ? base : base + QLatin1Char('-') + QString::number(nr);
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink()) {
            QFile da(name);
            if (QFileInfo(name).isFile() && !QFileInfo(name).isSymLink() && da.open(QIODevice::ReadOnly) &&
                da.size() == FImpl->original.size() && da.readAll() == FImpl->original) {
                FKept = name;
                return FKept;
            }
            continue;
        }
        QSaveFile f(name);
        if (!f.open(QIODevice::WriteOnly))
            throw EInOutError(QStringLiteral("Die Kopie kann nicht geschrieben werden: ") + name);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (f.write(FImpl->original) != FImpl->original.size() || !f.commit())
            throw EInOutError(QStringLiteral("Die Kopie kann nicht geschrieben werden: ") + name);
        FKept = name;
        return FKept;
    }
    throw EInOutError(QStringLiteral("Die Kopie kann nicht geschrieben werden: ") + base);
}

void TIniFile::UpdateFile()
{
    if (!FModified)
        return;
    if (FUnreadable)
        throw EInOutError(QStringLiteral("Die Datei kann nicht gelesen werden und wird deshalb nicht überschrieben: ") +
                          FFileName);
    if (KeptBeforeWriting()) {
        try {
            KeepOriginal(tarv::Today());
        } catch (const EInOutError& e) {
            throw EInOutError(QStringLiteral("Die Datei ") + FFileName +
                              QStringLiteral(" ist beschädigt oder in UTF-16 gespeichert und kann nicht unverändert "
                                             "aufbewahrt werden; sie wird deshalb nicht überschrieben.\n") +
                              e.Message());
        }
    }
    WriteTextFileAtomic(FFileName, ToText());
    FModified = false;
}
