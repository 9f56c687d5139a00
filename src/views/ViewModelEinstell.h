#pragma once
// The logic of the settings dialog: three pages (access to the crew systems,
// program options, duty colours and skin). Load copies the settings into the
// fields, Ok stores them and writes the settings file; a cancelled dialog simply
// does not call Ok. A chosen skin is applied at once, whatever button ends the
// dialog.

#include "ViewModelBase.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TEinstellViewModel : public TViewModelBase {
    Q_OBJECT
public:
    // Radio choice of the access mode, in the order of the page.
    enum TZugang { Ebase2Go = 0, LHIntern = 1, OpenAPI = 2 };
    static constexpr int FarbCount = 13;
    // The colours in the order of the pickers; reset values after
    // "Reset Default Layout".
    static const std::array<int, FarbCount> ResetFarben;
    static const QString NoSkins;    // "No skins available"
    static const QString ResetSkin;  // "Snow Leopard (internal)"

    explicit TEinstellViewModel(QObject* parent = nullptr);

    // Whenever the dialog is shown: skins, colours, access mode, check boxes.
    void Load();
    // "Reset Default Layout": the stored skin name is cleared at once, the
    // pickers take the reset colours, the reset skin is chosen when offered.
    void Reset();
    // A skin was chosen in the combo: applied to the running program at once.
    void SkinChange(const QString& aName);
    // OK: the fields into the settings, the settings file written, the duties
    // checked again. An update server that is not "https://host[:port]" is
    // refused before anything is stored (ETarvException); errors of the file
    // reach the caller.
    void Ok();

    // Captions of the thirteen pickers.
    static QStringList FarbCaptions();
    // Current value of the setting behind picker i.
    static int& FarbSetting(int i);

    // The settings' integers are red + 256 x green + 65536 x blue.
    static int ColorToInt(int r, int g, int b) { return r | (g << 8) | (b << 16); }

    // ---- the dialog's fields ----
    QString PKNr;
    TZugang Zugang = Ebase2Go;
    bool LangCrew = false;
    bool Hinweis = false, Startbild = false, Termine = false, Geburtstag = false, Request = false, AutoLandung = false,
         AutoUpdate = false;
    // [Einstell] UpdateServer; empty: the program never looks for updates.
    QString UpdateServer;
    std::array<int, FarbCount> Farben{};
    QStringList SkinNames;
    int SkinIndex = -1;         // -1: nothing selected
    bool SkinSpeichern = true;  // "Layout speichern", ticked when the dialog is made

    QString SkinText() const
    {
        return SkinIndex >= 0 && SkinIndex < SkinNames.size() ? SkinNames[SkinIndex] : QString();
    }

    // The window layer repaints with the new skin (set by the dialog).
    std::function<void()> OnSkinApplied;
};
