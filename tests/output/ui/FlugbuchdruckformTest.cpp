// The printout dialog: its boxes and period at the start, the options read
// from the boxes, and "Drucken" with "Vorschau" ticked showing only the preview.

#include "FakeServices.h"
#include "Flugbuchdruckform.h"
#include "PersonalDb.h"
#include "print/ScriptedPrintUi.h"

#include <gtest/gtest.h>
#include <QCheckBox>

namespace {

class FlugbuchdruckformTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override { OpenPersonalDb(Use::GlobalWithCrew); }
    void TearDown() override { ClosePersonalDb(); }
    tarv::test::FixedNow now{EncodeDateTime(2024, 5, 17, 12, 0)};
    tarv::test::ScriptedPrintUi ui;
};

}  // namespace

TEST_F(FlugbuchdruckformTest, StartsWithThisYearAndTheBoxesOfAPilotsLogbook)
{
    TFlugbuchdruckform form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Flugbuch drucken"));
    EXPECT_EQ(form.Vondate(), EncodeDate(2024, 1, 1));
    EXPECT_EQ(form.Bisdate(), EncodeDate(2024, 5, 17));
    const TFlugbuchDruckOptionen o = form.Optionen();
    const TFlugbuchDruckOptionen d;  // the initial state of the boxes
    EXPECT_EQ(o.Flug, d.Flug);
    EXPECT_EQ(o.Rest, d.Rest);
    EXPECT_EQ(o.Plan, d.Plan);
    EXPECT_EQ(o.Ist, d.Ist);
    EXPECT_EQ(o.Bemerkung, d.Bemerkung);
    EXPECT_EQ(o.CrewSelected(), false);
    EXPECT_EQ(o.Vorschau, true);
    for (const char* caption : {"Flugeinsätze", "DH", "Simulator", "Ist An/Ab", "BZW", "Landungen", "LVO", "PIC"})
        EXPECT_TRUE(form.Box(QString::fromUtf8(caption))->isChecked()) << caption;
    for (const char* caption : {"Rest", "Plan An/Ab", "Bemerkung", "CPT", "SFO", "FO", "PU"})
        EXPECT_FALSE(form.Box(QString::fromUtf8(caption))->isChecked()) << caption;

    form.Box(QStringLiteral("SFO"))->setChecked(true);
    form.Box(QStringLiteral("Plan An/Ab"))->setChecked(true);
    EXPECT_TRUE(form.Optionen().SFO);
    EXPECT_TRUE(form.Optionen().Plan);

    // A from-date after the to-date moves the to-date along.
    form.SetVondate(EncodeDate(2024, 6, 1));
    EXPECT_EQ(form.Bisdate(), EncodeDate(2024, 6, 1));
}

TEST_F(FlugbuchdruckformTest, DruckenWithVorschauShowsOnlyThePreview)
{
    tarv::test::FakeAirports airports;
    tarv::test::FakeBlz68 blz68;
    TFlugbuchdruckform form;
    form.DruckbuttonClick();
    EXPECT_EQ(ui.Previews, 1);
    EXPECT_EQ(ui.PreviewPageCount, 1);  // an empty logbook: one page with the totals
    EXPECT_EQ(ui.Dialogs, 0);

    form.Box(QStringLiteral("Vorschau"))->setChecked(false);
    ui.PrintOk = false;  // the print dialog cancelled
    form.DruckbuttonClick();
    EXPECT_EQ(ui.Previews, 2);
    EXPECT_EQ(ui.Dialogs, 1);
    EXPECT_TRUE(ui.ProgressPages.isEmpty());
}
