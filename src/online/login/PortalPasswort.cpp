/*
 * Reaches the installed password prompt and builds the gateway user name from a staff number.
 */
#include "PortalPasswort.h"

TInstallPoint<IPortalPasswort>& PortalPasswortService()
{
    static TInstallPoint<IPortalPasswort> point("IPortalPasswort");
    return point;
}

QString GetPortalPasswort()
{
    return PortalPasswortService().Require().Abfragen();
}

QString PKNrToGatewayUser(const QString& aPKNr)
{
    // qMax keeps the count at zero for an empty number.
    return QStringLiteral("U") + aPKNr.left(qMax<qsizetype>(0, aPKNr.size() - 1)).rightJustified(6, QLatin1Char('0'));
}
