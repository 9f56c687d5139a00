#pragma once
// The messages that parts of the program send each other over the bus.

#include "DateTime.h"
#include "MyMessages.h"

#include <QString>
#include <QStringList>

enum TLayoverState { ly_Reset = 0, ly_Show = 1, ly_Check = 2, ly_update = 3 };
enum TCheckTyp { Termine = 0, Landung = 1, Tailsign = 2, Geburtstag = 3, Einsatz = 4 };
enum TShowTyp { sh_Termine = 0, sh_Hinweis = 1, sh_Flugbuch = 2, sh_Aircraft = 3 };

// Rotations were rebuilt or data changed: reload.
class TReloadMessage : public TMyMessage {
public:
    explicit TReloadMessage(TDateTime aDate) : FRebuildDate(aDate) {}
    TDateTime RebuildDate() const { return FRebuildDate; }

private:
    TDateTime FRebuildDate;
};

// Data are about to be reloaded or rebuilt: views with unsaved edits save them now.
class TCheckUpdatesPending : public TReloadMessage {
public:
    using TReloadMessage::TReloadMessage;
};

class TLayoverMessage : public TMyMessage {
public:
    TLayoverMessage(TLayoverState aState, const QString& aName) : fName(aName), fState(aState) {}
    const QString& Name() const { return fName; }
    TLayoverState State() const { return fState; }

private:
    QString fName;
    TLayoverState fState;
};

class THintMessage : public TMyMessage {
public:
    THintMessage(QObject* aControl, const QString& aHint) : fControl(aControl), fHint(aHint) {}
    QObject* Control() const { return fControl; }
    const QString& Hint() const { return fHint; }
    // The receiver hides its hint instead of showing one.
    bool HideHint() const { return fControl == nullptr || fHint.isEmpty(); }

private:
    QObject* fControl;
    QString fHint;
};

class TProgressMessage : public TMyMessage {
public:
    TProgressMessage(const QString& aText, int apos, int atotal)
        : FText(aText), FPos(atotal < apos ? atotal : apos), FTotal(atotal)
    {
    }
    const QString& Text() const { return FText; }
    int pos() const { return FPos; }
    int total() const { return FTotal; }
    bool Hide() const { return FText.isEmpty(); }

private:
    QString FText;
    int FPos;
    int FTotal;
};

class TCheckMessage : public TMyMessage {
public:
    explicit TCheckMessage(TCheckTyp aTyp) : fCheckTyp(aTyp) {}
    TCheckTyp Typ() const { return fCheckTyp; }

private:
    TCheckTyp fCheckTyp;
};

class TMainShowMessage : public TMyMessage {
public:
    explicit TMainShowMessage(TShowTyp aTyp) : fShowTyp(aTyp) {}
    TShowTyp Typ() const { return fShowTyp; }

private:
    TShowTyp fShowTyp;
};

class TInfoMessage : public TMyMessage {
public:
    explicit TInfoMessage(const QString& aText) : FText(aText) {}
    const QString& Text() const { return FText; }

private:
    QString FText;
};

// Sent with ADispose = false: the sender reads Selected afterwards and frees it.
class TDirSelectMessage : public TMyMessage {
public:
    TDirSelectMessage(const QStringList& aDir, const QString& aSelected) : FDirs(aDir), FSelected(aSelected) {}
    const QStringList& Dirs() const { return FDirs; }
    const QString& Selected() const { return FSelected; }
    // Listeners receive the message as const; the answer is the one thing they may set.
    void SetSelected(const QString& value) const { FSelected = value; }

private:
    QStringList FDirs;
    mutable QString FSelected;
};

// The scale of the user interface changed.
struct TScaleData {
    int OldScale = 100;
    int NewScale = 100;
};

class TScaleMessage : public TMyMessage {
public:
    explicit TScaleMessage(const TScaleData& aScaleData) : FScaleData(aScaleData) {}
    const TScaleData& ScaleData() const { return FScaleData; }

private:
    TScaleData FScaleData;
};
