/*
 * Copies the program settings into plain fields for the settings dialog and writes them back on
 * confirmation. Colours go through FarbSetting, which ties each picker index to one colour
 * setting; FarbCaptions and ResetFarben use the same index order. Load must run before the fields
 * hold anything. Ok first checks the update server address, then stores everything, writes the
 * file and asks for the duties to be checked again. Skins take a separate path: SkinChange applies
 * one to the running program at once.
 */
#include "ViewModelEinstell.h"

#include "CommonExceptions.h"
#include "CommonSettingsFile.h"
#include "MessagesBase.h"
#include "MyMessages.h"
#include "SkinManager.h"

#include <QUrl>

const std::array<int, TEinstellViewModel::FarbCount> TEinstellViewModel::ResetFarben = {
    8388608, 16711680, 16711680, 255, 32896, 0, 12632256, 255, 255, 65535, 32896, 8421376, 8388608};
const QString TEinstellViewModel::NoSkins = QStringLiteral("No skins available");
const QString TEinstellViewModel::ResetSkin = QStringLiteral("Snow Leopard (internal)");

TEinstellViewModel::TEinstellViewModel(QObject* parent) : TViewModelBase(parent) {}

QStringList TEinstellViewModel::FarbCaptions()
{
    return {QStringLiteral("Simulator"),  QStringLiteral("Urlaub"),
            QStringLiteral("Teilzeit"),   QStringLiteral("EM"),
            QStringLiteral("Dienstlich"), QStringLiteral("SB/RES"),
            QStringLiteral("OFF"),        QStringLiteral("Medical"),
            QStringLiteral("Krank"),      QStringLiteral("Unbez. Urlaub"),
            QStringLiteral("Sonstiges"),  QStringLiteral("Umlauf"),
            QStringLiteral("Layover")};
}

int& TEinstellViewModel::FarbSetting(int i)
{
    namespace F = Settings::Farben;
    // The order here must match FarbCaptions and ResetFarben; i must lie in 0..FarbCount-1, as the
    // array is indexed directly.
    int* const all[FarbCount] = {&F::Sim, &F::Urlaub, &F::Teilzeit, &F::EM,        &F::DP,      &F::SB,     &F::OFF,
                                 &F::MED, &F::Krank,  &F::UBUrlaub, &F::Sonstiges, &F::Einsatz, &F::Layover};
    return *all[i];
}

void TEinstellViewModel::Load()
{
    // Skins: every name the manager offers, the current one selected.
    SkinNames = sSkinManager1().SkinNames();
    if (SkinNames.isEmpty()) {
        SkinNames << NoSkins;
        SkinIndex = 0;
    } else {
        // indexOf gives -1 when the current skin is not among the offered names, which leaves
        // nothing selected.
        SkinIndex = static_cast<int>(SkinNames.indexOf(sSkinManager1().SkinName()));
    }
    for (int i = 0; i < FarbCount; ++i)
        Farben[i] = FarbSetting(i);

    PKNr = Settings::User::PKNr;
    // Stored values 3 and 5 select the second and third access mode; any other value, including
    // the 4 that Ok writes, selects the first.
    switch (Settings::Online::Via) {
        case 3:
            Zugang = LHIntern;
            break;
        case 5:
            Zugang = OpenAPI;
            break;
        default:
            Zugang = Ebase2Go;
    }
    LangCrew = Settings::Online::LangCrew;
    Hinweis = Settings::Einstell::Hinweis;
    Startbild = Settings::Einstell::Startbild;
    Termine = Settings::Einstell::Termine;
    Geburtstag = Settings::Einstell::Geburtstag;
    Request = Settings::Einstell::Request;
    AutoLandung = Settings::Einstell::AutoLandung;
    AutoUpdate = Settings::Einstell::AutoUpdate;
    UpdateServer = Settings::Einstell::UpdateServer;
}

void TEinstellViewModel::SkinChange(const QString& aName)
{
    // The placeholder shown when no skins exist is not a skin and is ignored.
    if (aName.isEmpty() || aName == NoSkins)
        return;
    sSkinManager1().SetSkinName(aName);
    if (OnSkinApplied)
        OnSkinApplied();
}

void TEinstellViewModel::Reset()
{
    // The stored skin is cleared at once, not only on Ok; the reset colours below reach the
    // settings only through Ok.
    Settings::Einstell::Skin.clear();
    SkinIndex = static_cast<int>(SkinNames.indexOf(ResetSkin));
    // When the reset skin is not offered, SkinIndex stays -1 and the current skin stays applied.
    if (SkinIndex >= 0)
        SkinChange(SkinNames[SkinIndex]);
    Farben = ResetFarben;
}

void TEinstellViewModel::Ok()
{
    QString server = UpdateServer.trimmed();
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    if (!server.isEmpty()) {
        const QUrl url(server, QUrl::StrictMode);
        // Only an https address with a host and without query, fragment or user info passes; an
        // empty address skips the check.
        if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
            url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
            throw ETarvException(QStringLiteral("Die Adresse des Update-Servers ist ungültig: ") + UpdateServer +
                                 QStringLiteral("\nErwartet wird https://host oder https://host:port."));
    }
    switch (Zugang) {
        case LHIntern:
            Settings::Online::Via = 3;
            break;
        case OpenAPI:
            Settings::Online::Via = 5;
            break;
        default:
            Settings::Online::Via = 4;
    }
    // These three are set to fixed values, whatever the dialog shows.
    Settings::Online::LANconnect = true;
    Settings::Online::AutoConnect = false;
    Settings::Online::AutoDisconnect = false;
    Settings::Online::LangCrew = LangCrew;
    Settings::Einstell::Hinweis = Hinweis;
    Settings::Einstell::Termine = Termine;
    Settings::Einstell::Geburtstag = Geburtstag;
    Settings::Einstell::AutoLandung = AutoLandung;
    Settings::Einstell::AutoUpdate = AutoUpdate;
    Settings::Einstell::Startbild = Startbild;
    Settings::Einstell::Request = Request;
    Settings::Einstell::UpdateServer = server;
    for (int i = 0; i < FarbCount; ++i)
        FarbSetting(i) = Farben[i];
    // With nothing selected, SkinText is empty, which differs from the placeholder, so an empty
    // skin name is stored.
    if (SkinSpeichern && SkinText() != NoSkins)
        Settings::Einstell::Skin = SkinText();
    SaveSettings();
    // Sent only when SaveSettings returned without raising.
    MessageManager().SendMessage(this, new TCheckMessage(TCheckTyp::Einsatz));
}
