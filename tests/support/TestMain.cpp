// Runs the tests inside a headless application, so that widgets, timers and
// plug-ins work without a screen.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLocale>
#include <clocale>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // QApplication took the locale from the environment. One that was asked for
    // but is not installed leaves the C locale, and the run would not test what
    // it claims to (tools/deps.sh installs de_DE.UTF-8).
    const QByteArray wanted = qgetenv("LC_ALL");
    if (!wanted.isEmpty() && wanted != "C" && wanted != "POSIX" &&
        std::strcmp(std::setlocale(LC_NUMERIC, nullptr), "C") == 0) {
        std::fprintf(stderr, "locale %s is not installed (tools/deps.sh installs it)\n", wanted.constData());
        return 1;
    }
    return RUN_ALL_TESTS();
}
