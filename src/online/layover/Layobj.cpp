/*
 * Derives a layover file's destination code and day from its name, and falls back to the file's
 * write time for names without a date.
 */
#include "Layobj.h"

#include "CommonSettings.h"
#include "CommonUtils.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

QString TLayobj::IATA() const
{
    if (isHTML() || isJson())
        return FFileName.left(3).toUpper();
    return FIATA;
}

TDateTime TLayobj::Datum() const
{
    // The six characters after the code are read as yy, mm and dd, with yy placed in the 2000s. A
    // non-number, or an impossible day such as month 13, gives 0.
    if (isHTML() && FFileName.indexOf(QLatin1Char('1')) == 3) {
        bool okY = false, okM = false, okD = false;
        const int yy = FFileName.mid(3, 2).toInt(&okY);
        const int mm = FFileName.mid(5, 2).toInt(&okM);
        const int dd = FFileName.mid(7, 2).toInt(&okD);
        const QDate d(2000 + yy, mm, dd);
        if (!okY || !okM || !okD || !d.isValid())
            return 0;
        return FromQDate(d);
    }
    const QFileInfo info(LayoverDir + FFileName);
    if (!info.exists())
        throw EInOutError(QStringLiteral("Die Layover-Datei \"%1\" fehlt.").arg(FFileName));
    return FromQDate(info.lastModified().toLocalTime().date());
}
