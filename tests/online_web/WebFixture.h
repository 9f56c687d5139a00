#pragma once
// A browser driver on a temporary data root next to a fake portal; every wait of the
// driver ends after a few seconds at most, so a fault fails the test instead of hanging it.

#include "FakePortal.h"
#include "TestEnvironment.h"
#include "WebEngineWeb.h"

#include <gtest/gtest.h>
#include <QFile>
#include <memory>

namespace tarv::test {

class WebFixture : public ::testing::Test {
protected:
    WebFixture()
    {
        Web = std::make_unique<TWebEngineWeb>();
        Web->SetTimeout(15000);
    }
    ~WebFixture() override { Web.reset(); }

    static QByteArray ReadFile(const QString& aFileName)
    {
        QFile f(aFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempRoot Root;
    TFakePortal Portal;
    std::unique_ptr<TWebEngineWeb> Web;
};

}  // namespace tarv::test
