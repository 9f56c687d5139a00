// The printout dialog: its boxes and period at the start, the period strip
// choosing the period of a run, the options read from the boxes, and "Drucken"
// with "Vorschau" ticked showing only the preview.

#include "FakeServices.h"
#include "Flugbuchdruckform.h"
#include "LogbookEntries.h"
#include "PersonalDb.h"
#include "Zeitraumframe.h"
#include "print/ScriptedPrintUi.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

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

    // A from-date after the to-date moves the to-date along, and back.
    form.SetVondate(EncodeDate(2024, 6, 1));
    EXPECT_EQ(form.Bisdate(), EncodeDate(2024, 6, 1));
    form.SetBisdate(EncodeDate(2024, 3, 2));
    EXPECT_EQ(form.Vondate(), EncodeDate(2024, 3, 2));
}

TEST_F(FlugbuchdruckformTest, ThePeriodStripChoosesThePeriodOfARun)
{
    tarv::test::FakeAirports airports;
    tarv::test::FakeBlz68 blz68;
    for (const auto& [nr, ab] : {std::pair{"LH100", EncodeDateTime(2024, 3, 31, 8, 0)},
                                 {"LH102", EncodeDateTime(2024, 4, 2, 8, 0)},
                                 {"LH104", EncodeDateTime(2024, 5, 10, 8, 0)}}) {
        auto f = tarv::test::PlannedEntry(1, QString::fromLatin1(nr), QStringLiteral("FRA"), QStringLiteral("MUC"), ab,
                                          ab + 1.0 / 24);
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    }
    TFlugbuchdruckform form;
    form.show();
    TZeitraumframe* strip = form.Zeitraum();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FALSE(strip->Startbutton()->isVisible());  // the dialog has "Drucken" instead
    EXPECT_TRUE(strip->SchliessButton()->isVisible());
    EXPECT_EQ(strip->Vdate()->text(), QStringLiteral("01.01.2024"));
    EXPECT_EQ(strip->bdate()->text(), QStringLiteral("17.05.2024"));

    auto gedruckt = [&form] {
        form.DruckbuttonClick();
        QStringList nr;
        for (const auto& f : form.Druck().FlugList())
            nr << f->FlugNr();
        return nr;
    };
    // "Quartal" takes the quarter of the to-date: April to June.
    strip->QuartalButton()->click();
    EXPECT_EQ(form.Vondate(), EncodeDate(2024, 4, 1));
    EXPECT_EQ(form.Bisdate(), EncodeDate(2024, 6, 30));
    EXPECT_EQ(gedruckt(), QStringList({QStringLiteral("LH102"), QStringLiteral("LH104")}));
    EXPECT_EQ(ui.Previews, 1);

    // "Monat" then "Jahr": the month of the to-date, then its year.
    strip->Monatbutton()->click();
    EXPECT_EQ(form.Vondate(), EncodeDate(2024, 6, 1));
    EXPECT_FALSE(strip->Vdate()->isVisible());
    EXPECT_TRUE(gedruckt().isEmpty());
    strip->Jahrbutton()->click();
    EXPECT_EQ(form.Vondate(), EncodeDate(2024, 1, 1));
    EXPECT_EQ(form.Bisdate(), EncodeDate(2024, 12, 31));
    EXPECT_EQ(gedruckt().size(), 3);

    // The strip's close button closes the dialog.
    strip->SchliessButton()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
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
