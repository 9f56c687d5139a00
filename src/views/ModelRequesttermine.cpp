/*
 * Reads one month's request deadlines from the stored parameter row into the single shared TMPG.
 * GetRequesttermine clears the deadlines, looks up the row keyed by the whole-number date of the
 * month's first day, and hands the text to Parse. Parse fills each deadline from the first word of
 * its value. Parse does not clear anything itself, so a key missing from the row keeps 0 only
 * because GetRequesttermine calls Clear first.
 */
#include "ModelRequesttermine.h"

#include "CommonMyDateUtils.h"
#include "DMPriv.h"

#include <QStringList>
#include <cmath>

namespace {

// Strips the characters up to U+0020 at both ends.
QString TrimCtl(const QString& s)
{
    int a = 0, e = s.size();
    while (a < e && s.at(a).unicode() <= 0x20)
        ++a;
    while (e > a && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(a, e - a);
}

TDateTime FirstWordDate(const QString& aValue)
{
    const QString t = TrimCtl(aValue);
    const int blank = t.indexOf(QLatin1Char(' '));
    TDateTime d = 0;
    // A value without a blank is taken whole. An empty or unreadable first word yields 0.
    if (!TryStrToDate(blank < 0 ? t : t.left(blank), d))
        return 0;
    return d;
}

}  // namespace

void TMPG::Clear()
{
    FStreichschluss = 0;
    FStreichschlussText.clear();
    FFixpunkt = 0;
    FRequestschluss = 0;
}

void TMPG::Parse(const QString& aValue)
{
    const QStringList f = aValue.split(QLatin1Char('\t'));
    // Pairs are read from the front. A trailing key without a value is skipped, and a later
    // duplicate key overwrites an earlier one.
    for (int i = 0; i + 1 < f.size(); i += 2) {
        const QString& key = f.at(i);
        const QString& value = f.at(i + 1);
        if (key == QLatin1String("REQUESTSCHLUSS"))
            FRequestschluss = FirstWordDate(value);
        else if (key == QLatin1String("STREICHSCHLUSS")) {
            FStreichschlussText = value;
            FStreichschluss = FirstWordDate(value);
        } else if (key == QLatin1String("FIXPUNKT"))
            FFixpunkt = FirstWordDate(value);
    }
}

bool TMPG::GetRequesttermine(TDateTime aDate)
{
    Clear();
    const TDateTime m = std::floor(StartOfTheMonth(aDate));
    QString value;
    if (!RequireDataPriv().GetParamValue(QStringLiteral("Requesttermine"), QString::number(static_cast<long long>(m)),
                                         value))
        return false;
    // FReqMonth is set only on success and is not reset by Clear, so after a failed lookup it
    // still names the last month that was found.
    FReqMonth = m;
    Parse(value);
    return true;
}

TMPG& GMPG()
{
    static TMPG instance;
    return instance;
}
