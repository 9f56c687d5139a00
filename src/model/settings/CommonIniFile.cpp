#include "CommonIniFile.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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

    Impl() { ini.SetSpaces(false); }
};

TIniFile::TIniFile(const QString& FileName) : FImpl(std::make_unique<Impl>()), FFileName(FileName)
{
    QString text;
    if (QFileInfo(FileName).isFile()) {
        if (ReadTextFileUtf8Or1252(FileName, text))
            LoadFromText(text);
        else
            FUnreadable = true;
    }
}

TIniFile::~TIniFile() = default;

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

void TIniFile::UpdateFile()
{
    if (!FModified)
        return;
    if (FUnreadable)
        throw EInOutError(QStringLiteral("Die Datei kann nicht gelesen werden und wird deshalb nicht überschrieben: ") +
                          FFileName);
    WriteTextFileAtomic(FFileName, ToText());
    FModified = false;
}
