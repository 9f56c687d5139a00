#include "Progressform.h"
#include "ProgressformSink.h"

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

// The data layer reports a position every 50 rows; the window takes one every
// ShownEveryMs and lets events through only then, so that a long pass is not
// held up by painting. Each Start shows its new text at once.
TEST(ProgressformSink, ShowsPositionsByTimeNotByCount)
{
    qint64 now = 1000;
    TProgressformSink sink([&] { return now; });
    sink.Start("Flugbuch", "flugdat", 60000);
    TProgressform* p = Progressform;
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->titel(), "Flugbuch");
    EXPECT_EQ(p->Detail(), "flugdat");

    int passes = p->ProcessedEventPasses();
    for (int row = 50; row < 60000; row += 50)
        sink.Position(row);
    EXPECT_EQ(p->ProcessedEventPasses(), passes);  // no time has passed since the start
    EXPECT_EQ(p->Pposition(), 0);

    now += TProgressformSink::ShownEveryMs;
    sink.Position(30000);
    EXPECT_EQ(p->ProcessedEventPasses(), passes + 1);
    EXPECT_EQ(p->Pposition(), 30000);
    EXPECT_EQ(p->Progressbar()->value(), 30000);

    // A few times a second while the rows run: one shown position per interval.
    passes = p->ProcessedEventPasses();
    for (int row = 30050; row < 60000; row += 50) {
        now += 1;
        sink.Position(row);
    }
    const int shown = p->ProcessedEventPasses() - passes;
    EXPECT_EQ(shown, int((60000 - 30050) / 50 / TProgressformSink::ShownEveryMs));

    // The next step's start shows its text at once, whatever the time.
    sink.Start("Einsätze", "Umläufe", 100);
    EXPECT_EQ(p->titel(), "Einsätze");
    EXPECT_EQ(p->Detail(), "Umläufe");
    EXPECT_EQ(p->Pposition(), 0);
    sink.Finish();
    EXPECT_FALSE(p->isVisible());
}
