#pragma once
// What the log-in tests share: a password that would break out of any script
// text it were pasted into, the password prompt answered from a script, and a
// page of the fake portal.

#include "FakePortal.h"
#include "PortalPasswort.h"

#include <QStringList>

namespace tarv::test {

inline const QString Password = QStringLiteral("ge'heim\"</script>\\n${x}\u00e4\u2028");

class ScriptedPasswort : public IPortalPasswort {
public:
    QStringList Answers;  // one per question; empty: cancelled
    int Asked = 0;
    QString Abfragen() override
    {
        ++Asked;
        return Answers.isEmpty() ? QString() : Answers.takeFirst();
    }
};

inline TPortalResponse Page(const QByteArray& aBody)
{
    return TPortalResponse{200, "text/html; charset=utf-8", aBody, {}};
}

}  // namespace tarv::test
