#pragma once
// Messages that ask the main window to show or print a rotation.

#include "MyMessages.h"

class TUmlObj;

class TDetailMessage : public TMyMessage {
public:
    explicit TDetailMessage(TUmlObj* aUml) : FUml(aUml) {}
    TUmlObj* Umlauf() const { return FUml; }

private:
    TUmlObj* FUml;  // not owned
};

class TDruckMessage : public TDetailMessage {
public:
    using TDetailMessage::TDetailMessage;
};
