// The night time of the career totals on a generated logbook of four years:
// every flight against the value the sun's full series gave for it at every
// point of the search, kept in fixtures/nachtzeit-4y.txt (written by
// `tarv_bench --child nightlegs DIR/4y-actual` after `tarv_bench --years 4
// --actuals`, whose logbook has the seed 20240615).

#include "CommonRebuild.h"
#include "DMPriv.h"
#include "Flugbuchitem.h"
#include "Flugdaten.h"
#include "LogbookGenerator.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <cmath>

namespace {

struct TNacht {
    double Minuten = 0;
    int NachtLandung = 0;
};

// "UTC start, leg, from, to" -> what the table holds for the flight.
QHash<QString, TNacht> ReadTable(const QString& aFile)
{
    QHash<QString, TNacht> table;
    QFile f(aFile);
    if (!f.open(QIODevice::ReadOnly))
        return table;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QStringList p = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (p.size() == 7)  // day and time of the start count as two
            table.insert(p.mid(0, 5).join(QLatin1Char(' ')), {p[5].toDouble(), p[6].toInt()});
    }
    return table;
}

}  // namespace

TEST(NachtzeitReferenz, EveryFlightOfAGeneratedLogbookAsBefore)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    tarv::test::FixedNow now{EncodeDateTime(2025, 6, 15, 12, 0)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));

    const QHash<QString, TNacht> table = ReadTable(QStringLiteral(TARV_APP_FIXTURES "/nachtzeit-4y.txt"));
    ASSERT_GT(table.size(), 2000);
    // The flights before "today" with actual times, the rest as planned; the
    // rotations grouped as the program keeps them (with their layover days).
    GenerateLogbook(4, 20240615, EncodeDate(2026, 1, 1), EncodeDateTime(2025, 6, 15, 12, 0));
    Rebuild(true, 0);

    auto q = DataPriv->GetNewQry();
    q->Add(QStringLiteral("select * from flugdat where Typ = 1 order by Tag, Leg"));
    q->Open();
    int found = 0, nachts = 0, landungen = 0;
    QStringList abweichend;
    for (q->First(); !q->Eof(); q->Next()) {
        const std::unique_ptr<TFlugbuchitem> f = DataPriv->ReadFlug(*q);
        const QString key =
            QStringList{DateTimeToIso(f->Plan()->UTCStart()), QString::number(f->Leg()), f->Von(), f->Nach()}.join(
                QLatin1Char(' '));
        const auto it = table.constFind(key);
        if (it == table.constEnd()) {
            abweichend << key + QStringLiteral(": not in the table");
            continue;
        }
        ++found;
        bool nachtLandung = false;
        const double minuten = 60 * CalcNachtzeit(*f, nachtLandung);
        nachts += it->Minuten > 0 ? 1 : 0;
        landungen += it->NachtLandung;
        if (std::abs(minuten - it->Minuten) > 0.5 || int(nachtLandung) != it->NachtLandung)
            abweichend << QStringLiteral("%1: %2 min, night landing %3; before %4 min, %5")
                              .arg(key)
                              .arg(minuten, 0, 'f', 4)
                              .arg(int(nachtLandung))
                              .arg(it->Minuten, 0, 'f', 4)
                              .arg(it->NachtLandung);
    }
    EXPECT_EQ(found, table.size());
    EXPECT_TRUE(abweichend.isEmpty()) << abweichend.size() << " flights differ, the first:\n"
                                      << qPrintable(abweichend.mid(0, 10).join(QLatin1Char('\n')));
    // The table covers day, night and mixed flights and landings at night.
    EXPECT_GT(nachts, 250);
    EXPECT_GT(landungen, 150);
    EndProgram();
}
