#include "TestEnvironment.h"

#include "DataRoot.h"
#include "Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarv::test {

TempRoot::TempRoot() : FPreviousRoot(tarv::DataRoot())
{
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary data root");
    tarv::SetDataRoot(FDir.path());
}

TempRoot::~TempRoot()
{
    tarv::SetDataRoot(FPreviousRoot);
}

QString TempRoot::Write(const QString& relative, const QByteArray& content) const
{
    const QString path = File(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write test file");
    f.write(content);
    return path;
}

FixedNow::FixedNow(TDateTime now) : FNow(std::make_shared<TDateTime>(now))
{
    auto value = FNow;
    tarv::SetNowFunction([value] { return *value; });
}

FixedNow::~FixedNow()
{
    tarv::SetNowFunction({});
}

}  // namespace tarv::test
