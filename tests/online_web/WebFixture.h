#pragma once
// The browser driver of the test binary next to a fake portal. The driver is made once for
// the whole binary (below a data root of its own), because a new browser page needs a long
// time before its first pages load; every wait of it ends after a few seconds at most, so a
// fault fails the test instead of hanging it.

#include "BrowserModule.h"
#include "FakePortal.h"
#include "TestEnvironment.h"
#include "WebEngineWeb.h"

#include <gtest/gtest.h>
#include <QFile>

namespace tarv::test {

// The driver of the binary, made and started by the test environment in main.
TWebEngineWeb& SharedWeb();

class WebFixture : public ::testing::Test {
protected:
    // The time-out is a safety net only: every wait ends with its page, however busy the machine.
    WebFixture() : Web(&SharedWeb()) { Web->SetTimeout(120000); }
    ~WebFixture() override { Web->StopLoading(); }

    static QByteArray ReadFile(const QString& aFileName)
    {
        QFile f(aFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempRoot Root;
    TFakePortal Portal;
    TWebEngineWeb* Web;
};

}  // namespace tarv::test
