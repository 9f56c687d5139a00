// The INI reader on a file's bytes, decoded as the settings file is: whatever it
// keeps, written out and read again, gives the same sections, keys and values.

#include "CommonIniFile.h"
#include "CommonUtils.h"
#include "FuzzSupport.h"

namespace {

using tarv::fuzz::Expect;
using tarv::fuzz::ExpectEqual;

// Every section with its keys and values, keys in their order, sections sorted (the
// nameless one is written first). A section without keys holds nothing (the nameless
// one is not even written).
QString Inhalt(const TIniFile& aIni)
{
    QStringList sektionen;
    for (const QString& sektion : aIni.ReadSections()) {
        Expect(aIni.SectionExists(sektion), "a listed section that does not exist");
        QString s;
        if (!aIni.ReadSection(sektion).isEmpty())
            s += QLatin1Char('[') + sektion + QStringLiteral("]\n");
        for (const QString& k : aIni.ReadSection(sektion)) {
            if (!aIni.ValueExists(sektion, k))
                tarv::fuzz::Fault("a listed key that does not exist", sektion + QLatin1Char('/') + k);
            s += k + QLatin1Char('=') + aIni.ReadString(sektion, k, QString()) + QLatin1Char('\n');
            (void)aIni.ReadInteger(sektion, k, 0);
            (void)aIni.ReadFloat(sektion, k, 0);
            (void)aIni.ReadDate(sektion, k, 0);
        }
        sektionen << s;
    }
    sektionen.sort();
    return sektionen.join(QString());
}

void Ini(const QByteArray& aBytes)
{
    TIniFile ini{QString()};
    ini.LoadFromBytes(aBytes);
    Expect(ini.Damage().isEmpty() == (ini.DamagedLine() == 0), "a damage without its line");
    TIniFile wieder{QString()};
    wieder.LoadFromText(ini.ToText());
    ExpectEqual(Inhalt(wieder), Inhalt(ini), "an INI text that does not read back as written");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tarv::fuzz::Setup(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tarv::fuzz::Run([&] { Ini(tarv::fuzz::Bytes(data, size)); });
    return 0;
}
