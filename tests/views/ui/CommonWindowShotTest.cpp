/*
 * Checks SaveWindowShot: it writes a BMP at least as large as the shown window, readable by
 * neither group nor others, and returns false when there is no window or the target folder does
 * not exist.
 */
#include "CommonWindowShot.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QWidget>

TEST(CommonWindowShot, SavesABitmapOfTheWindow)
{
    tarv::test::TempRoot root;
    QWidget w;
    w.resize(120, 80);
    w.show();
    const QString file = root.File("start.bmp");
    ASSERT_TRUE(SaveWindowShot(file, &w));
    QImage img;
    ASSERT_TRUE(img.load(file, "BMP"));
    EXPECT_GE(img.width(), 120);
    EXPECT_GE(img.height(), 80);
    // it shows personal data
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    EXPECT_FALSE(SaveWindowShot(file, nullptr));
    EXPECT_FALSE(SaveWindowShot(root.File("no/such/folder/start.bmp"), &w));
}
