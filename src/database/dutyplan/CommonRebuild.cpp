#include "CommonRebuild.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DataCrew.h"
#include "DbSavepoint.h"
#include "DutyType.h"
#include "FlugdatVortrag.h"
#include "LogCategories.h"
#include "MessagesBase.h"
#include "ModelAirport.h"
#include "ModelAktuell.h"
#include "ModelBLZ68.h"
#include "ModelCrewlist.h"
#include "ModelEinsatzplan.h"
#include "ModelHinweis.h"
#include "ModelProfil.h"
#include "ModelSpesen.h"
#include "ModelTyp.h"
#include "MyMessages.h"
#include "Seams.h"
#include "SqliteReader.h"
#include "UmlaufStoreSql.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

using namespace tarv::db;

bool RebuildLaeuft = false;
int UmlNrZaehler = 0;
bool RebuildStueckweise = true;

namespace {

// The progress window of the rebuild's steps (nothing when silent or without window).
class TSchritte {
public:
    explicit TSchritte(bool aSilent) : FSink(aSilent ? nullptr : ProgressSink()) {}
    ~TSchritte()
    {
        if (FSink && FShown)
            FSink->Finish();
    }
    void Schritt(const QString& detail, int pos)
    {
        if (RebuildSchritt)
            RebuildSchritt(detail);
        if (!FSink)
            return;
        FSink->Start(QStringLiteral("Einsätze"), detail, 100);
        FSink->Position(pos);
        FShown = true;
    }
    void Position(int pos)
    {
        if (FSink)
            FSink->Position(pos);
    }
    void Ende()
    {
        if (FSink && FShown)
            FSink->Finish();
        FShown = false;
    }

private:
    IProgressSink* FSink;
    bool FShown = false;
};

// The progress window of a repair pass over rowCount rows.
class TPassProgress {
public:
    TPassProgress(bool aShow, const QString& titel, const QString& detail, int rowCount)
        : FSink(aShow ? ProgressSink() : nullptr)
    {
        if (FSink)
            FSink->Start(titel, detail, rowCount);
        if (FSink)
            FSink->Position(0);
    }
    ~TPassProgress()
    {
        if (FSink)
            FSink->Finish();
    }
    void Row(int n)
    {
        if (FSink && n % 50 == 0)
            FSink->Position(n);
    }

private:
    IProgressSink* FSink;
};

// The rows of a repair pass over a whole table, read straight from SQLite
// without the driver's conversion of every field, and with aZaehlen their count
// for the progress window (0 without).
struct TPassZeilen {
    int Anzahl = 0;
    std::unique_ptr<TSqliteReader> Leser;
};

TPassZeilen PassZeilen(const QString& table, bool sortiert, bool aZaehlen)
{
    TDataPriv& priv = RequireDataPriv();
    TPassZeilen z;
    if (aZaehlen) {
        auto n = priv.GetNewQry();
        n->Add(QStringLiteral("select count(*) as N from ") + table);
        n->Open();
        z.Anzahl = n->AsInteger(QStringLiteral("N"));
    }
    z.Leser = std::make_unique<TSqliteReader>(
        priv.Connection(),
        QStringLiteral("select * from ") + table + (sortiert ? QStringLiteral(" order by Tag,Leg") : QString()));
    z.Leser->Open();
    return z;
}

// The corrections of one field of logbook rows that a pass found, written
// when it has read every row, each with its own statement. The key values are
// bound as read, so they match the stored form whatever it is; a row that
// cannot be corrected is left as it is.
class TFlugdatKorrekturen {
public:
    TFlugdatKorrekturen(const QString& aFeld, const char* aWas) : FFeld(aFeld), FWas(aWas) {}
    void Add(const TSqliteReader& aZeile, const QVariant& aWert)
    {
        FZeilen.push_back({aZeile.Field(QStringLiteral("Tag")), aZeile.Field(QStringLiteral("Leg")), aWert,
                           aZeile.AsString(QStringLiteral("Tag")), aZeile.AsInteger(QStringLiteral("Leg"))});
    }
    void Schreiben()
    {
        if (FZeilen.empty())
            return;
        auto upd = RequireDataPriv().GetNewQry();
        upd->Add(QStringLiteral("update flugdat set %1 = :pwert").arg(FFeld));
        upd->Add(QStringLiteral("where (Tag = :ptag) and (Leg = :pleg)"));
        for (const TZeile& z : FZeilen) {
            upd->ParamByName(QStringLiteral("pwert"), z.Wert);
            upd->ParamByName(QStringLiteral("ptag"), z.Tag);
            upd->ParamByName(QStringLiteral("pleg"), z.Leg);
            try {
                upd->ExecSQL();
            } catch (const EDatabaseError& e) {
                qCInfo(lcRebuild).noquote() << FWas << "of" << z.TagText << z.LegNr << "not corrected:" << e.Message();
            }
        }
        FZeilen.clear();
    }

private:
    struct TZeile {
        QVariant Tag, Leg, Wert;
        QString TagText;
        int LegNr = 0;
    };
    QString FFeld;
    const char* FWas;
    std::vector<TZeile> FZeilen;
};

// A rotation stored before the start and ending on or after it is regrouped
// from its own start, so that no stored rotation is cut in two.
TDateTime FruehererStart(TDateTime aStart)
{
    TDateTime start = aStart;
    for (;;) {
        auto qry = RequireDataPriv().GetNewQry();
        if (start <= 1) {
            // From the logbook's beginning: by the start, before which hardly a row lies.
            qry->Add(QStringLiteral("select min(Startdatum) as S from flugbuch"));
            qry->Add(QStringLiteral("where (typ <> -1) and (Startdatum < :pstart) and (EndDatum >= :pstart)"));
        } else {
            // From a later day: by the end (its index), so that the rotations ending on or
            // after it are read, not every one begun before it. The same rows and minimum:
            // the start's "+" only keeps its index out of the choice.
            qry->Add(QStringLiteral("select min(+Startdatum) as S from flugbuch"));
            qry->Add(QStringLiteral("where (typ <> -1) and (+Startdatum < :pstart) and (EndDatum >= :pstart)"));
        }
        qry->ParamByName(QStringLiteral("pstart"), RangeDay(start));
        qry->Open();
        const TDateTime s = qry->IsEmpty() ? 0 : qry->AsDate(QStringLiteral("S"));
        if (s <= 0 || s >= start)
            return start;
        start = s;
    }
}

void LoescheAb(TDateTime aStart)
{
    auto qry = RequireDataPriv().GetNewQry();
    qry->Add(QStringLiteral("DELETE FROM flugbuch"));
    qry->Add(QStringLiteral("WHERE (Startdatum >= :pstart) and (typ <> -1)"));
    qry->ParamByName(QStringLiteral("pstart"), RangeDay(aStart));
    qry->ExecSQL();
    qry->Clear();
    qry->Add(QStringLiteral("DELETE FROM flugdat"));
    qry->Add(QStringLiteral("WHERE (Tag >= :pstart) and (Bez = 'LAY')"));
    qry->ParamByName(QStringLiteral("pstart"), RangeDay(aStart));
    qry->ExecSQL();
}

// A larger page cache while the rebuild's transaction runs: it reads every entry
// and rewrites the rotations, and with the connection's default cache SQLite
// spills changed pages to the file before the commit. The size before is set
// again on every way out.
class TRebuildCache {
public:
    explicit TRebuildCache(const QSqlDatabase& aDb) : FDb(aDb)
    {
        QSqlQuery q(FDb);
        if (!q.exec(QStringLiteral("PRAGMA cache_size")) || !q.next())
            return;
        FAlt = q.value(0).toLongLong();
        q.finish();
        // KiB, negative; never smaller than the cache set already.
        const qint64 groesser = std::min<qint64>(FAlt < 0 ? FAlt : -FAlt * 4, -RebuildCacheKiB);
        FGesetzt = groesser != FAlt && q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(groesser));
    }
    ~TRebuildCache()
    {
        if (!FGesetzt)
            return;
        QSqlQuery q(FDb);
        if (!q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(FAlt)))
            qCWarning(lcRebuild).noquote() << "page cache size not set back:" << q.lastError().text();
    }
    TRebuildCache(const TRebuildCache&) = delete;
    TRebuildCache& operator=(const TRebuildCache&) = delete;

private:
    static constexpr qint64 RebuildCacheKiB = 32768;
    QSqlDatabase FDb;
    qint64 FAlt = 0;
    bool FGesetzt = false;
};

}  // namespace

bool GehoertZumUmlauf(const TFlugbuchitem* aFlug, const TFlugbuchitem* aVorFlug, TUmlObj* aUml)
{
    if (!aFlug)
        return false;
    if (!aVorFlug)
        return aFlug->Typ == DutyType::Flug;
    if (aFlug->isSameSchicht(aVorFlug))
        return true;
    if (!IsSchichtKompatibel(aFlug->Typ, aVorFlug->Typ))
        return false;
    if (aFlug->Von() == AktHomebase)
        return false;
    if (aVorFlug->Nach() == AktHomebase)
        return false;
    if (StundenDiff(aVorFlug->Plan()->LTStart(), aFlug->Plan()->LTStart()) >= 216)
        return false;
    if (aUml && aUml->StartBase() == aFlug->Von())
        return false;
    return true;
}

namespace {

// The stored length of a rotation number (flugbuch.UmlNr and flugdat.UmlNr).
constexpr int UmlNrLaenge = 10;

// A number for a rotation that has none: milliseconds since midnight plus the counter.
QString NeueUmlNr()
{
    const qint64 ms = std::llround(TimeOf(tarv::Now()) * MSecsPerDay);
    return QString::number(ms + UmlNrZaehler++);
}

bool OhneNummer(const QString& aNr)
{
    return aNr.isEmpty() || aNr == QLatin1String("0");
}

// The numbers the rotations of a list carry.
QSet<QString> Nummern(const TUmlaufList* aList)
{
    QSet<QString> used;
    if (aList) {
        for (const TUmlObj* u : aList->Items())
            used.insert(u->UmlNr);
    }
    return used;
}

// aNr within the stored length when no rotation uses it yet; a taken number gets
// one letter (the last place makes room for it when the number is full), the
// first of A to Z that is free; when all are taken, a new number of its own.
QString UniqueUmlNr(const QString& aNr, const QSet<QString>& aUsed)
{
    const QString nr = aNr.left(UmlNrLaenge);
    if (!aUsed.contains(nr))
        return nr;
    const QString stamm = nr.left(UmlNrLaenge - 1);
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QString r = stamm + QChar(letter);
        if (!aUsed.contains(r))
            return r;
    }
    for (;;) {
        const QString r = NeueUmlNr();
        if (!aUsed.contains(r))
            return r;
    }
}

// FinishUmlauf with the numbers the list carries, kept up to date.
void FinishUmlauf(TUmlObj* aUml, TUmlaufList* aList, QSet<QString>& aUsed)
{
    std::unique_ptr<TUmlObj> uml(aUml);
    if (!uml || uml->FlugList()->Count() == 0)
        return;
    const TFlugbuchitem* f = uml->FirstSchicht()->FirstFlug();
    TBasetime* d = uml->Datum();
    if (IsGanztagTyp(f->Typ)) {
        d->SetLTStart(DateOf(f->SchichtDatum()));
        d->SetLTEnde(d->LTStart() + GanzerTag);
    } else {
        d->SetUTCStartdatum(DateOf(f->SchichtDatum()));
        d->SetUTCStartzeit(TimeOf(f->Plan()->UTCStart()));
        d->SetUTCEnde(uml->LastSchicht()->LastFlug()->Aktuell()->UTCEnde());
    }
    // A rotation without a number gets its own, not a letter of the one before.
    uml->UmlNr = UniqueUmlNr(OhneNummer(f->umlnr) ? NeueUmlNr() : f->umlnr, aUsed);
    aUsed.insert(uml->UmlNr);
    uml->CalcBZW();
    uml->CalcUmlRZ();
    aList->Add(uml.release());
}

}  // namespace

void FinishUmlauf(TUmlObj* aUml, TUmlaufList* aList)
{
    QSet<QString> used = Nummern(aList);
    FinishUmlauf(aUml, aList, used);
}

QString UniqueUmlNr(const QString& aNr, const TUmlaufList* aList)
{
    return UniqueUmlNr(aNr, Nummern(aList));
}

namespace {

// The statements that write layover days and entry numbers, prepared once for
// all rotations of a storing run.
class TUmlaufSchreiber {
public:
    explicit TUmlaufSchreiber(TDataPriv& aPriv) : FPriv(aPriv) {}

    // From now on the days with logbook rows are looked up in memory: those
    // stored from aAb on are read once (the days asked for all lie after it),
    // and the layover days written here are added.
    void TageLesen(TDateTime aAb)
    {
        auto qry = FPriv.GetNewQry();
        qry->Add(QStringLiteral("select distinct Tag from flugdat"));
        qry->Add(QStringLiteral("Where Tag >= :pab"));
        qry->ParamByName(QStringLiteral("pab"), RangeDay(aAb));
        qry->OpenForward();
        FTage.emplace();
        for (qry->First(); !qry->Eof(); qry->Next()) {
            // A day is asked for as stored text; other stored forms never equal it.
            const QVariant tag = qry->Field(0);
            if (tag.typeId() == QMetaType::QString)
                FTage->insert(tag.toString());
        }
        qry->Close();
    }
    // The layover days written since the last call; a rotation undone takes its days back.
    void NeueTageVergessen(bool aZurueck)
    {
        if (aZurueck && FTage) {
            for (const QString& t : FNeueTage)
                FTage->remove(t);
        }
        FNeueTage.clear();
    }

    void FillLayoverTage(TUmlObj* aUml)
    {
        if (!aUml || aUml->Typ != DutyType::Flug)
            return;
        const QList<TBaseSchicht*> schichten = aUml->SchichtList()->Items();
        for (qsizetype i = 1; i < schichten.size(); ++i) {
            const TBaseSchicht* p = schichten.at(i - 1);
            const TBaseSchicht* s = schichten.at(i);
            const TFlugbuchitem* erster = s->FirstFlug();
            if (!erster)
                continue;
            const TDateTime pEnde = p->Datum()->LTEnddatum();
            const TDateTime sStart = s->Datum()->LTStartdatum();
            const QString nightstop = p->Nightstop();
            if (sStart > pEnde + 1 && !nightstop.isEmpty() && nightstop == erster->Von()) {
                for (TDateTime t = pEnde + 1; t < sStart; t += 1)
                    InsertLayoverTag(nightstop, aUml, t);
            }
        }
    }

    void InsertLayoverTag(const QString& aAirport, TUmlObj* aUml, TDateTime aDay)
    {
        const TDateTime tag = DateOf(aDay);
        const QVariant tagWert = DateValue(tag);
        if (FTage) {
            // A null day equals no row, as in the query.
            if (!tagWert.isNull() && FTage->contains(tagWert.toString()))
                return;
        } else {
            if (!FTag) {
                FTag = FPriv.GetNewQry();
                FTag->Add(QStringLiteral("select * from flugdat"));
                FTag->Add(QStringLiteral("Where Tag = :pTag"));
            }
            FTag->ParamByName(QStringLiteral("pTag"), tagWert);
            FTag->Open();
            if (!FTag->IsEmpty())
                return;
        }
        TBasetime zeit;
        zeit.SetLTStart(tag);
        zeit.SetLTEnde(tag + GanzerTag);
        try {
            if (!FLayover)
                FLayover = std::make_unique<TInsertQuery>(
                    FPriv.Connection(), QStringLiteral("flugdat"),
                    QStringList{QStringLiteral("UmlNr"), QStringLiteral("Tag"), QStringLiteral("Leg"),
                                QStringLiteral("Typ"), QStringLiteral("Bez"), QStringLiteral("Flugnr"),
                                QStringLiteral("Von"), QStringLiteral("Nach"), QStringLiteral("Ab"),
                                QStringLiteral("An")});
            FLayover->Insert({aUml ? aUml->UmlNr : QString(), tagWert, 0, DutyType::Flug, QStringLiteral("LAY"),
                              QStringLiteral("LAY"), aAirport, aAirport, TimeValue(zeit.UTCStartzeit()),
                              TimeValue(zeit.UTCEndzeit())});
            if (FTage && !tagWert.isNull()) {
                FTage->insert(tagWert.toString());
                FNeueTage.append(tagWert.toString());
            }
            if (!tagWert.isNull()) {
                FGeschrieben.insert(tagWert.toString());
                if (tagWert.toString() > FLetzterGeschrieben)
                    FLetzterGeschrieben = tagWert.toString();
            }
        } catch (const EDatabaseError& e) {
            // The day stays without a layover row.
            qCInfo(lcRebuild).noquote() << "layover day" << DateToIso(aDay) << aAirport
                                        << "not written:" << e.Message();
        }
    }

    // The days this writer wrote a layover row on (also those undone since), in
    // their stored text, and the latest of them (empty when none).
    const QSet<QString>& Geschrieben() const { return FGeschrieben; }
    const QString& LetzterGeschrieben() const { return FLetzterGeschrieben; }

    void SaveUmlNr(TBaseUmlObj* aUml)
    {
        if (!aUml)
            return;
        if (!FNummer) {
            FNummer = FPriv.GetNewQry();
            FNummer->Add(QStringLiteral("update flugdat set Umlnr = :pnr"));
            FNummer->Add(QStringLiteral("where (Tag = :pTag) and (Leg = :pLeg)"));
        }
        for (const TFlugbuchitem* f : aUml->FlugList()->Items()) {
            if (f->umlnr == aUml->UmlNr)
                continue;
            FNummer->ParamByName(QStringLiteral("pnr"), aUml->UmlNr);
            FNummer->ParamByName(QStringLiteral("pTag"), DateValue(TDataPriv::KeyTag(*f)));
            FNummer->ParamByName(QStringLiteral("pLeg"), f->Leg());
            try {
                FNummer->ExecSQL();
            } catch (const EDatabaseError& e) {
                // This entry keeps its old number.
                qCInfo(lcRebuild).noquote() << "entry" << DateToIso(TDataPriv::KeyTag(*f)) << f->Leg()
                                            << "keeps its rotation number:" << e.Message();
            }
        }
    }

private:
    TDataPriv& FPriv;
    std::optional<QSet<QString>> FTage;  // the days with rows, once read
    QStringList FNeueTage;
    QSet<QString> FGeschrieben;
    QString FLetzterGeschrieben;
    std::unique_ptr<TQuery> FTag;
    std::unique_ptr<TInsertQuery> FLayover;
    std::unique_ptr<TQuery> FNummer;
};

// The savepoint around each rotation of a storing run, its three statements
// prepared once for all rotations.
class TUmlaufSavepoint {
public:
    explicit TUmlaufSavepoint(const QSqlDatabase& aDb)
        : FBegin(aDb), FRelease(aDb), FRollback(aDb), FReleaseAfterRollback(aDb)
    {
        Prepare(FBegin, QStringLiteral("SAVEPOINT umlauf"));
        Prepare(FRelease, QStringLiteral("RELEASE umlauf"));
        Prepare(FRollback, QStringLiteral("ROLLBACK TO umlauf"));
        Prepare(FReleaseAfterRollback, QStringLiteral("RELEASE umlauf"));
    }

    void Begin()
    {
        Exec(FBegin);
        FOpen = true;
    }
    void Release()
    {
        Exec(FRelease);
        FOpen = false;
    }
    // Undoes the rotation's writes; errors of the undo are not raised.
    void Rollback() noexcept
    {
        if (!FOpen)
            return;
        FOpen = false;
        if (FRollback.exec())
            FReleaseAfterRollback.exec();
        FRollback.finish();
        FReleaseAfterRollback.finish();
    }

private:
    static void Prepare(QSqlQuery& q, const QString& sql)
    {
        if (!q.prepare(sql))
            throw EDatabaseError(sql + QStringLiteral(": ") + q.lastError().text());
    }
    static void Exec(QSqlQuery& q)
    {
        const bool ok = q.exec();
        const QString fehler = ok ? QString() : q.lastError().text();
        q.finish();
        if (!ok)
            throw EDatabaseError(q.lastQuery() + QStringLiteral(": ") + fehler);
    }

    QSqlQuery FBegin;
    QSqlQuery FRelease;
    QSqlQuery FRollback;
    QSqlQuery FReleaseAfterRollback;
    bool FOpen = false;
};

// The starts of the stored rotations (flugbuch) from a day on, with their type:
// the look-up of the rows a rotation's start would collide with. A start is
// compared in its stored text, as the key query compares it.
class TGespeicherteStarts {
public:
    TGespeicherteStarts(TDataPriv& aPriv, TDateTime aAb)
    {
        auto qry = aPriv.GetNewQry();
        qry->Add(QStringLiteral("select * from flugbuch"));
        qry->Add(QStringLiteral("where Startdatum >= :pab"));
        qry->Add(QStringLiteral("order by Startdatum, Startzeit, Enddatum"));
        qry->ParamByName(QStringLiteral("pab"), RangeDay(aAb));
        qry->OpenForward();
        const bool hasTyp = qry->HasField(QStringLiteral("Typ"));
        for (qry->First(); !qry->Eof(); qry->Next()) {
            const QVariant d = qry->Field(QStringLiteral("Startdatum"));
            const QVariant z = qry->Field(QStringLiteral("Startzeit"));
            if (d.typeId() != QMetaType::QString || z.typeId() != QMetaType::QString)
                continue;
            // The first row in key order answers, as the query's first row did.
            const QString key = Schluessel(d.toString(), z.toString());
            if (!FStarts.contains(key))
                FStarts.insert(key, hasTyp ? qry->AsInteger(QStringLiteral("Typ")) : 1);
        }
        qry->Close();
    }

    bool Find(TDateTime aStartdatum, TDateTime aStartzeit, int& aTyp) const
    {
        const QVariant d = DateValue(std::floor(aStartdatum));
        if (d.isNull())
            return false;  // a null start equals no row
        const auto it = FStarts.constFind(Schluessel(d.toString(), ZeitText(aStartzeit)));
        if (it == FStarts.constEnd())
            return false;
        aTyp = *it;
        return true;
    }
    // A start not yet in the set (Find answered false), kept until Behalten or
    // taken back by Zuruecknehmen.
    void Add(TDateTime aStartdatum, TDateTime aStartzeit, int aTyp)
    {
        const QVariant d = DateValue(std::floor(aStartdatum));
        if (d.isNull())
            return;
        const QString key = Schluessel(d.toString(), ZeitText(aStartzeit));
        FStarts.insert(key, aTyp);
        FNeu.append(key);
    }
    void Behalten() { FNeu.clear(); }
    void Zuruecknehmen()
    {
        for (const QString& key : std::as_const(FNeu))
            FStarts.remove(key);
        FNeu.clear();
    }

private:
    static QString ZeitText(TDateTime t) { return TimeValue(t - std::floor(t)).toString(); }
    static QString Schluessel(const QString& d, const QString& z) { return d + QLatin1Char('|') + z; }
    QHash<QString, int> FStarts;
    QStringList FNeu;  // added since the last Behalten
};

}  // namespace

namespace {

// A notice of the storing run, shown once the run is through.
struct TSpeicherHinweis {
    QString Titel;
    QString Detail;
};

// Stores rotations, list by list, in the caller's transaction, with the stored
// starts and the days with rows read once for all lists.
//
// Speichern stores a list in one run without a savepoint per rotation (a
// savepoint per rotation costs SQLite a copy of every page the rotation
// changes); should one of its rotations fail, the run is undone and done again
// rotation by rotation, each rotation's writes undone alone when it fails: the
// same rows and notices as storing every rotation on its own. OhneRueckweg
// stores a list without any savepoint, for a caller that undoes everything when
// a rotation fails.
class TUmlaufSpeicher {
public:
    // aAb: the earliest day the rotations to come can touch (their earliest UTC
    // start date less two days covers the local dates), or earlier.
    TUmlaufSpeicher(TDataPriv& aPriv, TDateTime aAb)
        : FPriv(aPriv), FStore(&aPriv), FSchreiber(aPriv), FStarts(aPriv, aAb)
    {
        FSchreiber.TageLesen(aAb);
    }

    // Stores the rotations of aList. Anything but a failing rotation raises, with
    // nothing of the list stored.
    void Speichern(TUmlaufList* aList)
    {
        // What a run changes in memory, for a run done again.
        QStringList nummern;
        nummern.reserve(aList->Count());
        for (const TUmlObj* r : aList->Items())
            nummern.append(r->UmlNr);
        const int zaehler = UmlNrZaehler;
        const qsizetype hinweise = FHinweise.size();

        std::optional<TSavepoint> sp(std::in_place, FPriv.Connection(), QStringLiteral("saveumlaeufe"));
        if (Lauf(aList, false)) {
            FStarts.Behalten();
            FSchreiber.NeueTageVergessen(false);
        } else {
            sp->Rollback();
            FStarts.Zuruecknehmen();
            FSchreiber.NeueTageVergessen(true);
            FHinweise.resize(hinweise);
            UmlNrZaehler = zaehler;
            for (qsizetype i = 0; i < nummern.size(); ++i)
                aList->Items().at(i)->UmlNr = nummern.at(i);
            sp.emplace(FPriv.Connection(), QStringLiteral("saveumlaeufe"));
            Lauf(aList, true);
        }
        sp->Release();
    }

    // Stores the rotations of aList in one run that has no way back of its own:
    // answers false when one of them fails, what the run wrote left for the
    // caller to undo together with everything before it.
    bool OhneRueckweg(TUmlaufList* aList)
    {
        if (!Lauf(aList, false))
            return false;
        FStarts.Behalten();
        FSchreiber.NeueTageVergessen(false);
        return true;
    }

    const TUmlaufSchreiber& Schreiber() const { return FSchreiber; }

    // The notices of all lists, in their order.
    void HinweiseZeigen()
    {
        for (const TSpeicherHinweis& n : std::as_const(FHinweise)) {
            auto* h = new THinweis();
            h->SetTitel(n.Titel);
            h->SetCategorie(cat_Alarm);
            h->SetDetail(n.Detail);
            h->AddToList();
        }
        FHinweise.clear();
    }

private:
    // One run over the list. With aJeUmlauf each rotation's writes are undone
    // alone when one of them fails, and the run goes on. Without it nothing is
    // undone: the run stops at the first failing rotation and answers false.
    bool Lauf(TUmlaufList* aList, bool aJeUmlauf)
    {
        std::optional<TUmlaufSavepoint> zeile;
        if (aJeUmlauf)
            zeile.emplace(FPriv.Connection());
        for (TUmlObj* r : aList->Items()) {
            // Home base and night stops as they were at the rotation's date.
            SelectProfil(r->Datum()->UTCStartdatum());
            TUmlaufRow row = r->GetFlugbuchRow();
            int storedTyp = 0;
            if (FStarts.Find(row.Startdatum, row.Startzeit, storedTyp)) {
                FSchreiber.FillLayoverTage(r);
                if (aJeUmlauf)
                    FSchreiber.NeueTageVergessen(false);
                FHinweise.append({QStringLiteral("Doppelter Eintrag"),
                                  QStringLiteral(" Datum :") + DateToStr(r->Datum()->UTCStartdatum()) +
                                      QLatin1Char(' ') + QString::number(storedTyp) + QLatin1Char(' ') +
                                      QString::number(r->Typ)});
                continue;
            }
            if (zeile)
                zeile->Begin();
            try {
                // The number first, so the layover days carry the one the rotation is stored with.
                if (r->UmlNr.isEmpty() || r->UmlNr == QLatin1String("0"))
                    r->UmlNr = NeueUmlNr();
                row.UmlNr = r->UmlNr;
                FSchreiber.FillLayoverTage(r);
                FStore.StoreUmlauf(row);  // looked for above, in the same transaction
                FSchreiber.SaveUmlNr(r);
                if (zeile)
                    zeile->Release();
                FStarts.Add(row.Startdatum, row.Startzeit, row.Typ);
                if (aJeUmlauf) {
                    FStarts.Behalten();
                    FSchreiber.NeueTageVergessen(false);
                }
            } catch (const std::exception& e) {
                if (!zeile)
                    return false;
                // This rotation is left out; the others go on, and the user sees which one and why.
                zeile->Rollback();
                FSchreiber.NeueTageVergessen(true);
                const QString grund = QString::fromUtf8(e.what());
                qCWarning(lcRebuild).noquote()
                    << "rotation" << DateToIso(r->Datum()->UTCStartdatum()) << r->UmlNr << "not stored:" << grund;
                FHinweise.append(
                    {QStringLiteral("Umlauf nicht gespeichert"),
                     QStringLiteral(" Datum :") + DateToStr(r->Datum()->UTCStartdatum()) + QLatin1Char(' ') + grund});
            }
        }
        return true;
    }

    TDataPriv& FPriv;
    TSqlUmlaufStore FStore;
    TUmlaufSchreiber FSchreiber;
    TGespeicherteStarts FStarts;
    QList<TSpeicherHinweis> FHinweise;
};

// The earliest day the rotations of aList can touch.
TDateTime FruehesterTag(const TUmlaufList* aList)
{
    TDateTime ab = 0;
    for (const TUmlObj* r : aList->Items()) {
        const TDateTime d = DateOf(r->Datum()->UTCStartdatum());
        if (ab == 0 || d < ab)
            ab = d;
    }
    return ab - 2;
}

}  // namespace

void SaveUmlaeufe(TUmlaufList* aList)
{
    if (!aList)
        return;
    TProfilRestorer profil;
    TUmlaufSpeicher speicher(RequireDataPriv(), FruehesterTag(aList));
    speicher.Speichern(aList);
    speicher.HinweiseZeigen();
}

namespace {

// The rotations are stored in batches of this many as soon as they are grouped,
// and freed with their entries: the rotations in work stay few at any size of
// the logbook.
constexpr int UmlaufBatch = 64;

// A rotation that storing gives a number (it has none) takes it from the counter
// after all numbers the grouping gives, as when all rotations are grouped first.
bool NummernFest(const TUmlaufList& aList)
{
    for (const TUmlObj* r : aList.Items()) {
        if (r->UmlNr.isEmpty() || r->UmlNr == QLatin1String("0"))
            return false;
    }
    return true;
}

// The entries from a day on to a year after today, as TEinsatzplan::AlleFluegeVonBis
// gives them without crews, read a few weeks at a time while the rotations grouped
// from the entries before are stored: the entries in work stay few at any size of
// the logbook. Every piece is read to
// its end before anything is written, and what the storing writes to flugdat
// never reaches an entry read later: the layover rows it wrote are passed over
// (their days had no rows), and before a batch is stored the rows its entries'
// numbers go to are read (LiesBis). An entry is made ready (normalised against
// the one read before it, under the profiles the reading selects) before the
// entry before it is handed on, as when all are read first.
class TFlugLeser {
public:
    TFlugLeser(TDataPriv& aPriv, TDateTime aStart, const TUmlaufSchreiber& aSchreiber)
        : FPriv(aPriv),
          FSchreiber(aSchreiber),
          FProfil(CaptureAktProfil()),
          FEnde(std::trunc(IncMonth(tarv::Today(), 12))),
          FVon(std::trunc(aStart) - 1),
          FQry(std::make_unique<TSqliteReader>(
              aPriv.Connection(), QStringLiteral("SELECT * FROM flugdat WHERE (Typ <> -1) AND (Tag >= :von) AND "
                                                 "(Tag < :bis) AND (Tag <= :ende) ORDER BY Tag, Leg")))
    {
        FQry->Bind(QStringLiteral("ende"), RangeDay(FEnde + 1));
        // The first piece begins on the day of the first row: none lies before it.
        TSqliteReader erste(aPriv.Connection(),
                            QStringLiteral("SELECT min(Tag) FROM flugdat WHERE (Typ <> -1) AND (Tag >= :von)"));
        erste.Bind(QStringLiteral("von"), RangeDay(FVon));
        erste.Open();
        const QVariant m = erste.Field(0);
        if (m.typeId() == QMetaType::QString) {
            const TDateTime tag = DateOf(erste.AsDate(0));
            if (tag > FVon && !(m.toString() < RangeDay(tag)))
                FVon = tag;
        }
    }

    // The next entry, the caller's from now on; nullptr after the last.
    std::unique_ptr<TFlugbuchitem> Next()
    {
        while (FPuffer.size() < 2 && FQry)
            Stueck();
        if (FPuffer.empty())
            return nullptr;
        std::unique_ptr<TFlugbuchitem> f = std::move(FPuffer.front());
        FPuffer.pop_front();
        return f;
    }

    // Reads on until every row stored under the day aTag (stored text) is read.
    void LiesBis(const QString& aTag)
    {
        while (FQry && !(aTag < RangeDay(FVon)))
            Stueck();
    }

private:
    static constexpr int StueckTage = 32;

    void Stueck()
    {
        const TDateTime bis = FVon + StueckTage;
        FQry->Bind(QStringLiteral("von"), RangeDay(FVon));
        FQry->Bind(QStringLiteral("bis"), RangeDay(bis));
        // Layover rows written since may lie in this piece only when the latest is not before it.
        const bool geschrieben =
            !FSchreiber.LetzterGeschrieben().isEmpty() && !(FSchreiber.LetzterGeschrieben() < RangeDay(FVon));
        {
            // The reading's own profile while it reads; the grouping's again afterwards.
            struct TWechsel {
                TAktProfilState& Leser;
                const TAktProfilState Aussen = CaptureAktProfil();
                explicit TWechsel(TAktProfilState& aLeser) : Leser(aLeser) { RestoreAktProfil(Leser); }
                ~TWechsel()
                {
                    Leser = CaptureAktProfil();
                    RestoreAktProfil(Aussen);
                }
            } wechsel(FProfil);
            const int tag = geschrieben ? FQry->Column(QStringLiteral("Tag")) : -1;
            for (FQry->Open(); !FQry->Eof(); FQry->Next()) {
                if (geschrieben) {
                    const QVariant t = FQry->Field(tag);
                    if (t.typeId() == QMetaType::QString && FSchreiber.Geschrieben().contains(t.toString()))
                        continue;
                }
                std::unique_ptr<TFlugbuchitem> f = FPriv.ReadFlug(*FQry);
                SelectProfil(f->Plan()->UTCStartdatum());
                f->ZeitenKorrigieren(FVor);
                if (DateOf(f->SchichtDatum()) > FEnde) {
                    FQry.reset();
                    return;
                }
                if (f->Muster.isEmpty())
                    f->FindMuster();
                FVor = f.get();
                FPuffer.push_back(std::move(f));
            }
        }
        FVon = bis;
        if (RangeDay(FVon) > RangeDay(FEnde + 1))
            FQry.reset();
    }

    TDataPriv& FPriv;
    const TUmlaufSchreiber& FSchreiber;
    TAktProfilState FProfil;  // the reading's, between pieces
    const TDateTime FEnde;
    TDateTime FVon;                       // the first day of the next piece
    std::unique_ptr<TSqliteReader> FQry;  // none once all is read
    std::deque<std::unique_ptr<TFlugbuchitem>> FPuffer;
    const TFlugbuchitem* FVor = nullptr;  // the entry read last
};

// The latest day (stored text) whose rows the storing gives the rotations'
// numbers (SaveUmlNr: the entries that carry another number).
QString LetzterNummernTag(const TUmlaufList& aList)
{
    QString letzter;
    for (TUmlObj* r : aList.Items()) {
        for (const TFlugbuchitem* f : r->FlugList()->Items()) {
            if (f->umlnr == r->UmlNr)
                continue;
            const QVariant t = DateValue(TDataPriv::KeyTag(*f));
            if (!t.isNull() && t.toString() > letzter)
                letzter = t.toString();
        }
    }
    return letzter;
}

// Deletes the old rotations, groups the entries from the start on and stores the
// rotations; aStart: the start used. With aStueckweise the rotations are stored
// in batches as they are grouped, in runs without a savepoint (a savepoint costs
// SQLite a copy of every page changed under it that the transaction changed
// before): answers false when a rotation fails, for the caller to undo all and
// do it again without aStueckweise. Without it all rotations are grouped first
// and stored as SaveUmlaeufe stores them.
bool Gruppieren(TDateTime aDate, TSchritte& schritte, bool aStueckweise, TDateTime& aStart)
{
    TDateTime s = RequireDataPriv().DeleteAlleUmlAndLayover(aDate);
    if (s <= 0)
        s = 1;
    const TDateTime frueher = FruehererStart(s);
    if (frueher < s) {
        LoescheAb(frueher);
        s = frueher;
    }

    // Every rotation starts on the start's local day or later: its UTC start
    // date is the day before at the earliest.
    TUmlaufSpeicher speicher(RequireDataPriv(), s - 3);
    TFlugLeser leser(RequireDataPriv(), s, speicher.Schreiber());
    schritte.Schritt(QStringLiteral("Erstellen"), 20);

    TUmlaufList liste;
    bool stueckweise = aStueckweise;  // until a rotation's number is left to the storing
    const auto speichern = [&] {
        TProfilRestorer profil;
        if (!aStueckweise) {
            speicher.Speichern(&liste);
        } else if (!speicher.OhneRueckweg(&liste)) {
            return false;
        }
        liste.Clear();
        return true;
    };
    std::vector<std::unique_ptr<TFlugbuchitem>> kontext;
    std::unique_ptr<TUmlObj> c = std::make_unique<TUmlObj>();
    QSet<QString> nummern;
    const TFlugbuchitem* vor = nullptr;
    for (;;) {
        // The entry before is in the open rotation or the last of kontext.
        if (stueckweise && liste.Count() >= UmlaufBatch) {
            stueckweise = NummernFest(liste);
            if (stueckweise) {
                leser.LiesBis(LetzterNummernTag(liste));
                if (!speichern())
                    return false;
                if (kontext.size() > 1)
                    kontext.erase(kontext.begin(), kontext.end() - 1);
            }
        }
        std::unique_ptr<TFlugbuchitem> f = leser.Next();
        if (!f)
            break;
        TFlugbuchitem* cur = f.get();
        cur->ZeitenKorrigieren(vor);
        SelectProfil(cur->Plan()->UTCStartdatum());
        // The day before the start only gives the first entries their context:
        // its entries belong to rotations that stay stored.
        if (DateOf(cur->SchichtDatum()) >= s) {
            if (!GehoertZumUmlauf(cur, vor, c.get())) {
                FinishUmlauf(c.release(), &liste, nummern);
                c = std::make_unique<TUmlObj>();
            }
            if (c->AddFlug(cur))
                f.release();
        }
        if (f)
            kontext.push_back(std::move(f));  // alive while the next entry is normalised
        vor = cur;
    }
    schritte.Schritt(QStringLiteral("Speichern"), 60);
    FinishUmlauf(c.release(), &liste, nummern);
    if (!speichern())
        return false;
    speicher.HinweiseZeigen();
    aStart = s;
    return true;
}

}  // namespace

// ---- rebuild ---------------------------------------------------------------------------------

void Rebuild(bool aSilent, TDateTime aDate)
{
    if (RebuildLaeuft)
        return;
    RebuildLaeuft = true;
    struct TFlag {
        ~TFlag() { RebuildLaeuft = false; }
    } flag;

    MessageManager().SendMessage(nullptr, new TCheckUpdatesPending(GAktuell().AktDay()));
    SpesenLaufVergessen();
    if (!DataPriv || !DataPriv->Connected())
        return;

    std::exception_ptr spesenFehler;
    {
        TSchritte schritte(aSilent);
        schritte.Schritt(QStringLiteral("Alte Löschen"), 0);
        TDateTime start = 0;
        QString fehler;
        {
            try {
                // The reference block times are read once for all legs.
                TBlz68Batch blz68;
                // The rest times ask for the same destinations' time differences again and again.
                TTimeDiffBatch zeitDifferenzen;
                TRebuildCache cache(RequireDataPriv().Connection());
                // Deleting the old rotations and storing the new ones stand or fall together.
                const int zaehler = UmlNrZaehler;
                const TAktProfilState profil = CaptureAktProfil();
                std::optional<TSavepoint> sp(std::in_place, RequireDataPriv().Connection(), QStringLiteral("rebuild"));
                if (!Gruppieren(aDate, schritte, RebuildStueckweise, start)) {
                    // A rotation cannot be stored: all again from the state before, each
                    // rotation's storing undone alone when it fails.
                    sp->Rollback();
                    UmlNrZaehler = zaehler;
                    RestoreAktProfil(profil);
                    sp.emplace(RequireDataPriv().Connection(), QStringLiteral("rebuild"));
                    Gruppieren(aDate, schritte, false, start);
                }
                // The sums of the months written since are made again with the rotations.
                FlugdatSummenAuffrischen(RequireDataPriv().Connection());
                sp->Release();
            } catch (const std::exception& e) {
                fehler = QString::fromUtf8(e.what());
                if (fehler.isEmpty())
                    fehler = QStringLiteral("Unbekannter Fehler");
            }
        }
        SelectProfil(tarv::Today());

        if (fehler.isEmpty()) {
            // The change this rebuild was waiting for is done with (before the per
            // diems, so that their run is the last to write).
            try {
                RequireDataPriv().RebuildErledigt(start);
            } catch (const std::exception& e) {
                qCWarning(lcDb) << "The pending rebuild stays marked:" << e.what();
            }
            schritte.Schritt(QStringLiteral("Spesen Eintragen"), 80);
            if (Settings::Spesen::Start > 0) {
                try {
                    SpesenEintragen(start);
                } catch (...) {
                    spesenFehler = std::current_exception();
                }
            }
            GAktuell().SetLastModified(0);
            schritte.Schritt(QStringLiteral("Refresh"), 90);
            schritte.Position(100);
        } else {
            schritte.Ende();
            ShowInfo(QStringLiteral("Die Einsätze konnten nicht neu gespeichert werden; die bisherigen bleiben "
                                    "erhalten.\r%1")
                         .arg(fehler),
                     QStringLiteral("Datenbank"));
        }
    }

    RebuildLaeuft = false;
    MessageManager().SendMessage(nullptr, new TReloadMessage(GAktuell().AktDay()));
    if (spesenFehler)
        std::rethrow_exception(spesenFehler);
}

std::function<void(const QString&)> RebuildSchritt;

void AusstehendenRebuildNachholen()
{
    if (!DataPriv || !DataPriv->Connected())
        return;
    const TDateTime ab = DataPriv->RebuildAusstehendAb();
    if (ab != 0)
        Rebuild(false, ab);
}

void FillLayoverTage(TUmlObj* aUml)
{
    TUmlaufSchreiber(RequireDataPriv()).FillLayoverTage(aUml);
}

void InsertLayoverTag(const QString& aAirport, TUmlObj* aUml, TDateTime aDay)
{
    TUmlaufSchreiber(RequireDataPriv()).InsertLayoverTag(aAirport, aUml, aDay);
}

void SaveUmlNr(TBaseUmlObj* aUml)
{
    if (aUml)
        TUmlaufSchreiber(RequireDataPriv()).SaveUmlNr(aUml);
}

bool Loeschen(TUmlObj* aUml, TQuery& aQry)
{
    if (!aUml)
        return false;
    const QList<TFlugbuchitem*> eintraege = aUml->FlugList()->Items();
    const TBasetime* d = aUml->Datum();
    const TDateTime start = RoundToSecond(d->UTCStart());
    // The rotation and its entries go together, or nothing goes.
    TSavepoint sp(RequireDataPriv().Connection(), QStringLiteral("loeschen"));
    aQry.Close();
    aQry.Clear();
    aQry.Add(QStringLiteral("DELETE FROM flugbuch"));
    aQry.Add(QStringLiteral("WHERE (Startdatum = :pDate) and (Startzeit = :pTime)"));
    aQry.ParamByName(QStringLiteral("pDate"), DateValue(IsGanztagTyp(aUml->Typ) ? d->LTStartdatum() : DateOf(start)));
    aQry.ParamByName(QStringLiteral("pTime"), TimeValue(TimeOf(start)));
    aQry.ExecSQL();
    for (const TFlugbuchitem* f : eintraege) {
        RequireDataPriv().DeleteFlug(TDataPriv::KeyTag(*f), f->Leg());
    }
    sp.Release();
    if (Settings::Spesen::Start > 0)
        SpesenEintragen(d->UTCStartdatum());
    return true;
}

// ---- repair passes ---------------------------------------------------------------------------

QString NormalizeAC(const QString& aAC)
{
    if (aAC.startsWith(QLatin1Char('3')))
        return QStringLiteral("A") + aAC;
    if (aAC.startsWith(QLatin1Char('7')))
        return QStringLiteral("B") + aAC;
    return QString();
}

namespace {

bool IstFlugTyp(int typ)
{
    return typ == DutyType::Flug || typ == DutyType::Sim || typ == DutyType::Ausbildung;
}

// Whether a row can be a flight of a captain without PIC minutes, from the fields
// the entry is read from: a row of another type, a deadhead, a row with PIC
// minutes and a row on no captain's day is passed over without reading the
// whole entry. A row that is not a flight starts on its day or the one before.
bool PICKandidat(const TSqliteReader& aZeile, TProfilAuswahl& aAuswahl)
{
    const int typ = aZeile.AsInteger(QStringLiteral("Typ"));
    if (!IstFlugTyp(typ) || aZeile.AsBoolean(QStringLiteral("DH")) || aZeile.AsInteger(QStringLiteral("PIC")) != 0)
        return false;
    const TDateTime tag = aZeile.AsDate(QStringLiteral("Tag"));
    aAuswahl.Select(tag);
    if (AktPosition == QLatin1String("CPT"))
        return true;
    if (typ == DutyType::Flug)
        return false;
    aAuswahl.Select(tag - 1);
    return AktPosition == QLatin1String("CPT");
}

}  // namespace

void MusterPruefen(bool aShowProgress)
{
    TDataPriv& priv = RequireDataPriv();
    // Every flight looks up its aircraft type in the common database.
    std::optional<TDatacom::TMusterPass> typen(std::in_place, Datacom);
    // Where no registration has a type, no flight finds one: the pass writes nothing.
    if (IFlugbuchCommonLookup* lookup = FlugbuchCommonLookup(); lookup && lookup->OhneMuster())
        return;
    TPassZeilen zeilen = PassZeilen(QStringLiteral("flugdat"), true, aShowProgress);
    TSqliteReader& qry = *zeilen.Leser;
    TSavepoint sp(priv.Connection(), QStringLiteral("musterpruefen"));
    TPassProgress progress(aShowProgress, QStringLiteral("Flugbuch"), QStringLiteral("Muster prüfen"), zeilen.Anzahl);
    TFlugdatKorrekturen korrekturen(QStringLiteral("Muster"), "aircraft type");
    const TDateTime heute = tarv::Today();
    std::unique_ptr<TFlugbuchitem> vor;
    int n = 0;
    for (; !qry.Eof(); qry.Next()) {
        progress.Row(++n);
        std::unique_ptr<TFlugbuchitem> f = priv.ReadFlug(qry);
        f->ZeitenKorrigieren(vor.get());
        if (IstFlugTyp(f->Typ) && !f->Layover && !f->StandbyAirport && f->Plan()->UTCStartdatum() <= heute) {
            const QString alt = qry.AsString(QStringLiteral("Muster"));
            f->Muster.clear();
            const QString muster = f->FindMuster();
            if (!muster.isEmpty()) {
                if (muster != alt)
                    korrekturen.Add(qry, muster);
            } else {
                // The aircraft code has no column: a normalised code stays in memory only.
                const QString ac = NormalizeAC(f->AC);
                if (!ac.isEmpty())
                    f->AC = ac;
            }
        }
        vor = std::move(f);
    }
    zeilen.Leser.reset();
    typen.reset();
    korrekturen.Schreiben();
    sp.Release();
}

void FktPruefen(bool aShowProgress)
{
    TDataPriv& priv = RequireDataPriv();
    TPassZeilen zeilen = PassZeilen(QStringLiteral("flugcrew"), false, aShowProgress);
    TSqliteReader& qry = *zeilen.Leser;
    TSavepoint sp(priv.Connection(), QStringLiteral("fktpruefen"));
    TPassProgress progress(aShowProgress, QStringLiteral("Crew"), QStringLiteral("Fkt prüfen"), zeilen.Anzahl);
    // The fields of the crew record the pass looks at, as a crew record reads
    // them: the function, or the second one when it is empty.
    const int position = qry.IndexOf(QStringLiteral("Position"));
    const int fktSpalte = qry.IndexOf(QStringLiteral("Fkt"));
    const int sfktSpalte = qry.IndexOf(QStringLiteral("SFkt"));
    const int pknrSpalte = qry.IndexOf(QStringLiteral("PkNr"));
    const auto text = [&qry](int col) { return col < 0 ? QString() : qry.AsString(col); };
    struct TNeu {
        QVariant FlugNr, Start, Datum, Position;
        QString Fkt, FlugNrText, DatumText;
    };
    std::vector<TNeu> neu;
    int n = 0;
    for (; !qry.Eof(); qry.Next()) {
        progress.Row(++n);
        if ((position < 0 ? 0 : qry.AsInteger(position)) <= 0 || !DataCrew)
            continue;
        QString fkt = text(fktSpalte);
        if (fkt.isEmpty())
            fkt = text(sfktSpalte);
        if (!fkt.isEmpty())
            continue;
        QString vorname, name;
        DataCrew->FillUpCrewname(text(pknrSpalte), vorname, name, fkt);
        if (fkt.isEmpty())
            continue;
        neu.push_back({qry.Field(QStringLiteral("FlugNr")), qry.Field(QStringLiteral("Start")),
                       qry.Field(QStringLiteral("Datum")), qry.Field(QStringLiteral("Position")), fkt.left(6),
                       qry.AsString(QStringLiteral("FlugNr")), qry.AsString(QStringLiteral("Datum"))});
    }
    zeilen.Leser.reset();
    if (!neu.empty()) {
        auto upd = priv.GetNewQry();
        upd->Add(QStringLiteral("update flugcrew set Fkt = :pfkt"));
        upd->Add(QStringLiteral(
            "where (FlugNr = :pflugnr) and (Start = :pstart) and (Datum = :pdatum) and (Position = :ppos)"));
        for (const TNeu& c : neu) {
            upd->ParamByName(QStringLiteral("pfkt"), c.Fkt);
            upd->ParamByName(QStringLiteral("pflugnr"), c.FlugNr);
            upd->ParamByName(QStringLiteral("pstart"), c.Start);
            upd->ParamByName(QStringLiteral("pdatum"), c.Datum);
            upd->ParamByName(QStringLiteral("ppos"), c.Position);
            try {
                upd->ExecSQL();
            } catch (const EDatabaseError& e) {
                qCInfo(lcRebuild).noquote()
                    << "crew function of" << c.FlugNrText << c.DatumText << "not corrected:" << e.Message();
            }
        }
    }
    sp.Release();
}

void PICPruefen()
{
    TProfilRestorer profil;
    TDataPriv& priv = RequireDataPriv();
    TPassZeilen zeilen = PassZeilen(QStringLiteral("flugdat"), true, false);
    TSqliteReader& qry = *zeilen.Leser;
    TFlugdatKorrekturen korrekturen(QStringLiteral("PIC"), "PIC minutes");
    // Rows in order of their days: the profile of a day is selected again only where it changes.
    TProfilAuswahl auswahl;
    for (; !qry.Eof(); qry.Next()) {
        if (!PICKandidat(qry, auswahl))
            continue;
        std::unique_ptr<TFlugbuchitem> f = priv.ReadFlug(qry);
        auswahl.Select(f->Plan()->UTCStartdatum());
        if (!IstFlugTyp(f->Typ) || AktPosition != QLatin1String("CPT") || f->DH || f->Layover || f->StandbyAirport ||
            f->PIC != 0)
            continue;
        // Whole seconds first, so that 1:59:30 is exactly 119.5 minutes (120).
        const double sekunden = std::round(f->Flugzeit() * 86400.0);
        const int pic = static_cast<int>(RoundHalfEven(sekunden / 60.0));
        if (pic == 0)
            continue;
        korrekturen.Add(qry, pic);
    }
    zeilen.Leser.reset();
    korrekturen.Schreiben();
}

void PICLoeschen(TDateTime aDate)
{
    TProfilRestorer profil;
    TDataPriv& priv = RequireDataPriv();
    TPassZeilen zeilen = PassZeilen(QStringLiteral("flugdat"), true, false);
    TSqliteReader& qry = *zeilen.Leser;
    TFlugdatKorrekturen korrekturen(QStringLiteral("PIC"), "PIC minutes");
    // Rows in order of their days: the profile of a day is selected again only where it changes.
    TProfilAuswahl auswahl;
    const TDateTime ab = DateOf(aDate);
    for (; !qry.Eof(); qry.Next()) {
        std::unique_ptr<TFlugbuchitem> f = priv.ReadFlug(qry);
        auswahl.Select(f->Plan()->UTCStartdatum());
        if (!IstFlugTyp(f->Typ) || AktPosition == QLatin1String("CPT") || f->PIC == 0 ||
            f->Plan()->UTCStartdatum() < ab)
            continue;
        korrekturen.Add(qry, 0);
    }
    zeilen.Leser.reset();
    korrekturen.Schreiben();
}

void EintraegeKorrigieren(bool aShowProgress)
{
    TProfilRestorer profil;
    TDataPriv& priv = RequireDataPriv();
    TPassZeilen zeilen = PassZeilen(QStringLiteral("flugdat"), true, aShowProgress);
    TSqliteReader& qry = *zeilen.Leser;
    TSavepoint sp(priv.Connection(), QStringLiteral("eintraegekorrigieren"));
    TPassProgress progress(aShowProgress, QStringLiteral("Flugbuch"), QStringLiteral("Einträge korrigieren"),
                           zeilen.Anzahl);
    TFlugdatKorrekturen korrekturen(QStringLiteral("Typ"), "duty type");
    int n = 0;
    for (; !qry.Eof(); qry.Next()) {
        progress.Row(++n);
        // Only the other duties are classified again; an entry's type and code
        // are its fields as read, whatever its times.
        if (qry.AsInteger(QStringLiteral("Typ")) != DutyType::Sonstiges)
            continue;
        std::unique_ptr<TFlugbuchitem> f = priv.ReadFlug(qry);
        const int t = ClassifyDutyCode(f->FlugNr(), TInputSource::Dutyplan);
        if (t != 9)
            korrekturen.Add(qry, t);
    }
    zeilen.Leser.reset();
    korrekturen.Schreiben();
    sp.Release();
}
