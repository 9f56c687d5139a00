#include "Progressform.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QProgressBar>

TEST(Progressform, PrepareCreatesOneHiddenWindowAndResetsIt)
{
    PrepareProgressform();
    TProgressform* first = Progressform;
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible());

    first->Settitel("Import");
    first->SetDetail("Zeile 3");
    first->Setmax(10);
    first->SetPposition(7);
    first->SetWait(true);
    first->move(5, 5);

    PrepareProgressform();
    EXPECT_EQ(Progressform, first);
    EXPECT_EQ(first->titel(), "");
    EXPECT_EQ(first->Detail(), "");
    EXPECT_EQ(first->LabelTitel()->text(), "");
    EXPECT_EQ(first->min(), 0);
    EXPECT_EQ(first->max(), 100);
    EXPECT_EQ(first->Pposition(), 0);
    EXPECT_FALSE(first->Wait());
    EXPECT_EQ(first->Progressbar()->maximum(), 100);  // normal style again, not marquee
    EXPECT_FALSE(first->isVisible());
}

TEST(Progressform, OnlyTextPositionAndWaitLetEventsThrough)
{
    PrepareProgressform();
    TProgressform* p = Progressform;
    int before = p->ProcessedEventPasses();
    p->Setmin(0);
    p->Setmax(50);
    EXPECT_EQ(p->ProcessedEventPasses(), before);
    p->Settitel("a");
    p->SetDetail("b");
    p->SetPposition(3);
    p->SetWait(false);
    EXPECT_EQ(p->ProcessedEventPasses(), before + 4);
    EXPECT_EQ(p->Progressbar()->value(), 3);
}

TEST(Progressform, HiddenWindowStaysHiddenUntilACallerShowsIt)
{
    PrepareProgressform();
    Progressform->setVisible(true);
    Progressform->close();  // the user's close box only hides it
    Progressform->SetPposition(10);
    EXPECT_FALSE(Progressform->isVisible());
    PrepareProgressform();
    Progressform->setVisible(true);
    EXPECT_TRUE(Progressform->isVisible());
    Progressform->setVisible(false);
}
