/*
 * Works out two folders: the root of the user's data and the folder of the shipped read-only
 * files. ResolveDataRoot tries the "--root" argument first, then TARVOLIN_ROOT, then the
 * platform's generic data location. DataRoot resolves on its first call and caches the result in
 * gDataRoot. SetDataRoot replaces that cache, or clears it so the next DataRoot call resolves
 * again. SharedDir takes TARVOLIN_SHARE, else share/tarvolin one level above the executable's
 * folder.
 */
#include "DataRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarv {

namespace {
// Empty means not resolved yet, so DataRoot resolves on its next call.
QString gDataRoot;

// A relative path is made absolute against the current directory, then ".", ".." and doubled or
// trailing slashes go: "data/../x/" from /home/u gives "/home/u/x".
QString Clean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
}  // namespace

QString ResolveDataRoot(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // The first matching option wins; a "--root" in last place has no value and is passed
        // over.
        if (a == QLatin1String("--root") && i + 1 < arguments.size())
            return Clean(arguments[i + 1]);
        if (a.startsWith(QLatin1String("--root=")))
            return Clean(a.mid(7));
    }
    const QString env = qEnvironmentVariable("TARVOLIN_ROOT");
    if (!env.isEmpty())
        return Clean(env);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // No writable location was reported, so the conventional path below the home folder is used.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return Clean(base + QStringLiteral("/Tarvolin"));
}

QString DataRoot()
{
    // Without an application object there are no arguments, so only the environment variable and
    // the default apply.
    if (gDataRoot.isEmpty())
        gDataRoot = ResolveDataRoot(QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList());
    return gDataRoot;
}

void SetDataRoot(const QString& root)
{
    gDataRoot = root.isEmpty() ? QString() : Clean(root);
}

QString SharedDir()
{
    const QString env = qEnvironmentVariable("TARVOLIN_SHARE");
    if (!env.isEmpty())
        return Clean(env);
    // Without an application object, the current directory stands in for the executable's folder.
    QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return Clean(exeDir + QStringLiteral("/../share/tarvolin"));
}

QString SharedFile(const QString& relativeName)
{
    return SharedDir() + QLatin1Char('/') + relativeName;
}

}  // namespace tarv
