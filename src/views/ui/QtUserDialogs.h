#pragma once
// Message boxes and questions as the running program shows them.

#include "Seams.h"

class TQtUserDialogs : public tarv::IUserDialogs {
public:
    void Inform(const QString& message, const QString& caption, tarv::DialogIcon icon) override;
    bool Ask(const QString& question, const QString& caption) override;
};
