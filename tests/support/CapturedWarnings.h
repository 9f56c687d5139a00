#pragma once
// Collects the warnings Qt and the program print (qWarning, qCritical and
// their categories) while it lives, instead of printing them (debug and info
// messages go on as before); the handler installed before comes back at the end.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tarv::test {

class CapturedWarnings {
public:
    CapturedWarnings() : FPrevious(qInstallMessageHandler(&Handle)), FOuter(Active()) { Active() = this; }
    ~CapturedWarnings()
    {
        Active() = FOuter;
        qInstallMessageHandler(FPrevious);
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;

    // "category: text" of every warning so far.
    QStringList Warnings;

private:
    static CapturedWarnings*& Active()
    {
        static CapturedWarnings* active = nullptr;
        return active;
    }
    static void Handle(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText)
    {
        CapturedWarnings* self = Active();
        if (aType == QtDebugMsg || aType == QtInfoMsg || !self) {
            if (self && self->FPrevious)
                self->FPrevious(aType, aContext, aText);
            return;
        }
        self->Warnings << QString::fromUtf8(aContext.category ? aContext.category : "default") + QStringLiteral(": ") +
                              aText;
    }

    QtMessageHandler FPrevious;
    CapturedWarnings* FOuter;
};

}  // namespace tarv::test
