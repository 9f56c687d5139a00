#pragma once
// The roster request deadlines of one month as the crew-portal import stored
// them (key-value row "Requesttermine" / first day of the month): the strike
// deadline, the fix point and the request deadline.

#include "DateTime.h"

#include <QString>

class TMPG {
public:
    // Clears the deadlines, reads the row of aDate's month; false when there is
    // none. Database errors reach the caller.
    bool GetRequesttermine(TDateTime aDate);
    // Takes the deadlines from a stored value: TAB-separated pairs of key and
    // value; a value's first word is a date "dd.mm.yyyy" (0 when it is none).
    void Parse(const QString& aValue);
    void Clear();

    TDateTime ReqMonth() const { return FReqMonth; }
    TDateTime Streichschluss() const { return FStreichschluss; }
    const QString& Streichschlusstext() const { return FStreichschlussText; }
    TDateTime Fixpunkt() const { return FFixpunkt; }
    TDateTime Requestschluss() const { return FRequestschluss; }

private:
    TDateTime FReqMonth = 0;
    TDateTime FStreichschluss = 0;
    QString FStreichschlussText;
    TDateTime FFixpunkt = 0;
    TDateTime FRequestschluss = 0;
};

// The program's one instance, shared by the duty-plan chart and the notices.
TMPG& GMPG();
