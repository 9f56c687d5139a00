// The flight-analysis window with its two airport panels: a logbook entry
// fills and analyses it, and the panels follow the flight date.

#include "AirportFrame.h"
#include "DutyType.h"
#include "FakeServices.h"
#include "FlugAnalForm.h"
#include "FlugAnalFrame.h"
#include "Flugbuchitem.h"
#include "ModelWechselkurse.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewModelAirport.h"
#include "ViewModelFlugAnalyse.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TEST(FlugAnalFrame, ALogbookEntryIsAnalysedAndThePanelsFollowTheDate)
{
    // Fixes "now" at noon on 5 May 2024 (the date plus half a day), so the date picker and both
    // airport panels start on that date and not on the December date of the flight.
    tarv::test::FixedNow now(EncodeDate(2024, 5, 5) + 0.5);
    tarv::test::FakeAirports airports;
    airports.Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
    airports.Add("DXB", "OMDB", 25.2528, -55.3644, "Asia/Dubai", false);
    // Message boxes are collected in dialogs.Messages instead of being shown, which is how the
    // checks below count them.
    tarv::test::ScriptedDialogs dialogs;

    TFlugAnalForm form;
    TFlugAnalFrame* frame = form.Frame();
    // Both panels get an exchange-rate source that returns a default-constructed TWUK for any
    // code.
    frame->PanelVon()->ViewModel()->ActualWuk = [](const QString&) { return std::make_unique<TWUK>(); };
    frame->PanelNach()->ViewModel()->ActualWuk = [](const QString&) { return std::make_unique<TWUK>(); };
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Flug-Analyse"));
    EXPECT_EQ(frame->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->date(), QDate(2024, 5, 5));

    TFlugbuchitem f;
    f.Typ = DutyType::Flug;
    f.SetVon(QStringLiteral("FRA"));
    f.SetNach(QStringLiteral("DXB"));
    // Planned times run from 13:00 to 19:00 UTC on 10 December; copying the plan into Ist gives
    // the six hours that LabelFlugzeit shows as "06:00".
    f.Plan()->SetUTCStart(EncodeDate(2024, 12, 10) + EncodeTime(13, 0, 0, 0));
    f.Plan()->SetUTCEnde(EncodeDate(2024, 12, 10) + EncodeTime(19, 0, 0, 0));
    f.Ist()->Assign(f.Plan());
    frame->SetFlug(f);

    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("EditDep"))->text(), QStringLiteral("FRA"));
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("LabelFlugzeit"))->text(), QStringLiteral("06:00"));
    // The distance label is compared with the view model's own string, so this check holds
    // whatever distance the view model works out; the next line only requires that it is not
    // empty.
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("Labeldistnm"))->text(), frame->ViewModel()->Labeldistnm);
    EXPECT_FALSE(frame->ViewModel()->Labeldistnm.isEmpty());
    EXPECT_EQ(frame->findChild<QFrame*>(QStringLiteral("PanelTN"))->isHidden(), false);
    EXPECT_EQ(frame->findChild<QFrame*>(QStringLiteral("PanelNT"))->isHidden(), true);
    // The panels show their airports, dated today.
    EXPECT_EQ(frame->PanelVon()->ViewModel()->LabelIATA, QStringLiteral("FRA"));
    EXPECT_EQ(frame->PanelNach()->ViewModel()->LabelIATA, QStringLiteral("DXB"));
    // SetFlug leaves the panels on the fixed "now" of 5 May, not on the flight's 10 December.
    EXPECT_EQ(frame->PanelVon()->Dat(), EncodeDate(2024, 5, 5));

    // Another flight date moves both panels to it.
    frame->SetDatum(EncodeDate(2024, 12, 11));
    // SetDatum moves both panels at once; with 11 December the departure panel's WinterBold flag
    // is set.
    EXPECT_EQ(frame->PanelVon()->Dat(), EncodeDate(2024, 12, 11));
    EXPECT_EQ(frame->PanelNach()->Dat(), EncodeDate(2024, 12, 11));
    EXPECT_TRUE(frame->PanelVon()->ViewModel()->WinterBold);

    // Without a destination the window asks for it and shows nothing.
    frame->findChild<QLineEdit*>(QStringLiteral("EditDest"))->clear();
    // EditDest is empty, so Start produces exactly one message, captioned "Analyse", and leaves
    // the flight time label blank.
    frame->findChild<QPushButton*>(QStringLiteral("BtnStart"))->click();
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages.first().caption, QStringLiteral("Analyse"));
    EXPECT_TRUE(frame->findChild<QLabel*>(QStringLiteral("LabelFlugzeit"))->text().isEmpty());
}
