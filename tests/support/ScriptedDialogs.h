#pragma once
// Stand-in for message boxes and questions: records what would have been shown
// and answers questions from a script. An unscripted question fails the test.

#include "Seams.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarv::test {

struct ShownMessage {
    QString message;
    QString caption;
};

class ScriptedDialogs : public tarv::IUserDialogs {
public:
    ScriptedDialogs();  // installs itself; puts back the dialogs before it at the end
    ~ScriptedDialogs() override;

    // Queues the answers of the next questions, in order.
    void Answer(bool yes) { FAnswers.append(yes); }
    void Inform(const QString& message, const QString& caption, tarv::DialogIcon icon) override;
    bool Ask(const QString& question, const QString& caption) override;

    QList<ShownMessage> Messages;
    QList<ShownMessage> Questions;

private:
    QList<bool> FAnswers;
    tarv::IUserDialogs* FPrevious = nullptr;
};

}  // namespace tarv::test
