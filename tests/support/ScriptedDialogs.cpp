/*
 * Stands in for the user dialogs for its lifetime. It records every message and question, and it
 * answers questions from a queue of scripted replies.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace tarv::test {

ScriptedDialogs::ScriptedDialogs() : FPrevious(tarv::InstalledUserDialogs())
{
    tarv::SetUserDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    tarv::SetUserDialogs(FPrevious);
}

void ScriptedDialogs::Inform(const QString& message, const QString& caption, tarv::DialogIcon)
{
    Messages.append({message, caption});
}

bool ScriptedDialogs::Ask(const QString& question, const QString& caption)
{
    Questions.append({question, caption});
    // When the script is used up, the test is marked as failed but keeps running, and the question
    // counts as answered no.
    if (FAnswers.isEmpty()) {
        ADD_FAILURE() << "unscripted question: " << question.toStdString();
        return false;
    }
    // Answers are used front first, in the order Answer queued them.
    return FAnswers.takeFirst();
}

}  // namespace tarv::test
