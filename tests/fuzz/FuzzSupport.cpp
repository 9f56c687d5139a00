/*
 * Process-wide setup and checking for the fuzz targets. Setup builds a Qt core application, a
 * temporary data root, fresh settings, a single profile for the given company, a fixed clock and
 * silent dialogs. The fuzz targets call it once at start before any input is read, as FuzzIni does
 * in LLVMFuzzerInitialize. Run then wraps each reader: a refusal passes if it carries a message,
 * while a missing installation aborts the process. Fault prints what went wrong, with the seen and
 * wanted text when given, and aborts.
 */
#include "FuzzSupport.h"

#include "CommonExceptions.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DataRoot.h"
#include "DateTime.h"
#include "InstallPoint.h"
#include "ModelProfil.h"
#include "Seams.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace tarv::fuzz {

namespace {

// Messages and questions of a reader go nowhere; questions are answered No.
class TSilentDialogs : public IUserDialogs {
public:
    void Inform(const QString&, const QString&, DialogIcon) override {}
    // Answering No makes every question take its declining branch, so no run waits for input.
    bool Ask(const QString&, const QString&) override { return false; }
};

}  // namespace

void Setup(int* argc, char*** argv, const char* aFirma)
{
    // Held to the end of the process, like the application itself.
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    // Static locals, so a repeated Setup reuses the same application and data root but still
    // resets settings and profiles below.
    static QTemporaryDir* root = new QTemporaryDir();
    static TSilentDialogs dialogs;
    (void)app;
    if (!root->isValid()) {
        std::fprintf(stderr, "no temporary data root\n");
        std::abort();
    }
    SetDataRoot(root->path());
    ResetDirectories();
    ResetSettings();
    ProfilListe.Clear();
    TProfil p;
    p.Datum = EncodeDate(1990, 1, 1);
    p.Firma = QString::fromLatin1(aFirma);
    p.Position = QStringLiteral("FO");
    p.Homebase = QStringLiteral("FRA");
    p.Muster = QStringLiteral("A320");
    ProfilListe.Add(p);
    // Now is pinned to one instant, so anything a reader derives from the current time is the same
    // on every run of the same input.
    SelectProfil(EncodeDate(2024, 1, 1));
    SetNowFunction([] { return EncodeDateTime(2024, 5, 15, 12, 0); });
    SetUserDialogs(&dialogs);
}

QByteArray Bytes(const uint8_t* aData, size_t aSize)
{
    // QByteArray copies the fuzzer's buffer, so the reader may keep or change its bytes after this
    // call returns.
    return QByteArray(reinterpret_cast<const char*>(aData), static_cast<qsizetype>(aSize));
}

void Run(const std::function<void()>& aReader)
{
    try {
        aReader();
    } catch (const ENotInstalled& e) {
        std::fprintf(stderr, "the target set up too little: %s\n", e.what());
        std::abort();
    } catch (const Exception& e) {
        // Any Exception counts as a refusal of the input; it only fails when its message is blank
        // after trimming.
        Expect(!e.Message().trimmed().isEmpty(), "a refusal without a message");
    }
}

void Fault(const char* aWhat, const QString& aSeen, const QString& aWanted)
{
    std::fprintf(stderr, "FAULT: %s\n", aWhat);
    // Both default to null, so a Fault without texts prints only its one line.
    if (!aSeen.isNull() || !aWanted.isNull()) {
        // Control characters escaped, so the difference can be seen.
        const auto zeige = [](const QString& s) {
            QString r;
            for (const QChar c : s)
                r += c.unicode() < 32 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
            return r.toUtf8();
        };
        std::fprintf(stderr, "seen:   %s\nwanted: %s\n", zeige(aSeen).constData(), zeige(aWanted).constData());
    }
    std::abort();
}

}  // namespace tarv::fuzz
