// OFF-block exports: records that span lines up to their pilcrow, their fields
// and crews, and the main window's command, which reads and stores nothing.

#include "ImpOFFBlock.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewModelMain.h"

#include <gtest/gtest.h>

namespace {

// Two records: the first spread over five lines (Windows-1252, as the
// application writes it), the second on one line; then text after the last
// pilcrow and a record of too few fields.
QByteArray Export()
{
    return QByteArray(
        "01.06.2024\tFLT\tlh100\tFRA\tMUC\r\n"
        "06:02\t07:01\t\tD-AIZA\r\n"
        "  A320\tBlock \t\r\n"
        "Info\r\n"
        "CP;123456;Hans;M\xFCller|FO;654321;Eva|PU;111;Anna;Schmidt\t\xB6\r\n"
        "kurz\tFLT\tLH1\t\xB6\r\n"
        "02.06.2024\tDH\tLH101\tMUC\tFRA\t08:00\t09:05\t1\tD-AIZB\tA321\t\t\t\xB6\n"
        "03.06.2024\tFLT\tLH102\tFRA\tMUC\t08:00\t09:05\t\tD-AIZC\tA320\tX\tCP;1;A;B\n");
}

TEST(ImpOFFBlock, ReadsRecordsUpToTheirPilcrow)
{
    TImportResult r;
    TImpOFFBlock::Lese(Export(), r);
    ASSERT_EQ(r.Flights.size(), 2u);
    QStringList felder;
    for (const auto& f : r.Flights)
        felder << QStringList({f->SDate, f->SDuty, f->FlugNr(), f->sdep, f->sarr, f->sab, f->san, f->sStops, f->sAC,
                               f->sMuster, f->SInfo})
                      .join(QLatin1Char('|'));
    // Each line break counts as a TAB; the info texts are joined.
    EXPECT_EQ(felder, QStringList({"01.06.2024|FLT|LH100|FRA|MUC|06:02|07:01||D-AIZA|A320|BlockInfo",
                                   "02.06.2024|DH|LH101|MUC|FRA|08:00|09:05|1|D-AIZB|A321|"}));

    ASSERT_EQ(r.Crews.Count(), 2);
    QStringList crew;
    for (const auto& n : r.Crews.At(0)->CrewName)
        crew << n->Fkt + QLatin1Char(' ') + n->id + QLatin1Char(' ') + n->VorName + QLatin1Char(' ') + n->Name;
    // A member of fewer than four parts is left out.
    EXPECT_EQ(crew, QStringList({QString::fromUtf8("CP 123456 Hans Müller"), "PU 111 Anna Schmidt"}));
    EXPECT_TRUE(r.Crews.At(1)->CrewName.empty());
}

TEST(ImpOFFBlock, TheCommandTellsWhatItReadAndStoresNothing)
{
    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    tarv::test::ScopedValue imports(ImportServices());
    ImportServices().OffBlockEinlesen = [](const QString& aFile) { TImpOFFBlock::Import(aFile); };
    // The command regroups afterwards: a change date another test left must not matter.
    tarv::test::ScopedValue services(LogbookServices());
    LogbookServices().Rebuild = [](bool, TDateTime) {};
    const QString datei = root.Write(QStringLiteral("OFF_Juni.txt"), Export());
    TMainViewModel main;
    TMainActions actions(&main);
    ASSERT_TRUE(actions.Available(TMainImport::OffBlock));
    actions.ChooseFiles = [datei](int aFilter, const QString&) {
        EXPECT_EQ(TMainActions::Filters().value(aFilter - 1).Muster, QStringList({"OFF*.txt"}));
        return QStringList({datei});
    };
    actions.Run(TMainImport::OffBlock);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("OFFBlock"));
    EXPECT_EQ(dialogs.Messages[0].message,
              QString::fromUtf8("OFF_Juni.txt: 2 Flüge gelesen.\nIns Flugbuch wurde nichts übernommen."));

    // A file that cannot be read is named with its cause.
    actions.ChooseFiles = [&root](int, const QString&) { return QStringList({root.File("OFF_fehlt.txt")}); };
    try {
        actions.Run(TMainImport::OffBlock);
        ADD_FAILURE() << "no error";
    } catch (const ETarvException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("OFF_fehlt.txt"))) << e.Message().toStdString();
    }
}

}  // namespace
