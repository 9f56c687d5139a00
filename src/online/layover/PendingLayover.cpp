/*
 * Keeps the layover table in step with the JSON files in the Layover folder and stores their
 * contents on demand. Messages drive it. ly_Check runs one scan per reset: it marks every row
 * absent, checks each file against the table, and collects in FList the files whose contents still
 * need storing. ly_update for a listed code analyses that file into the layover store and marks
 * its row stored. FScanDone and FScanRunning keep a scan from repeating or nesting.
 */
#include "PendingLayover.h"

#include "APILayover.h"
#include "CommonSettings.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "InstallPoint.h"
#include "LogCategories.h"
#include "MessagesBase.h"
#include "RepositoryLayover.h"

#include <QDir>
#include <QFile>
#include <cmath>

using namespace tarv::db;

TPendingLayover* PendingLayover = nullptr;

namespace {

bool Connected()
{
    return Datacom && Datacom->Connected();
}

// The destination list lies in the same folder but is no destination's document.
const QString ListFile = QStringLiteral("LayAll.json");

double Day(TDateTime aValue)
{
    // Drops the time part, e.g. 45000.75 becomes 45000, so file and table dates compare by day.
    return std::floor(aValue);
}

void Progress(const QString& aText)
{
    MessageManager().SendMessage(nullptr, new TProgressMessage(aText, 0, 0));
}

}  // namespace

TPendingLayover::TPendingLayover()
{
    // The lambda captures this, so the destructor must unsubscribe before the object goes away.
    FSubscription = MessageManager().SubscribeToMessage<TLayoverMessage>(
        [this](QObject*, const TLayoverMessage& m) { OnMessage(m.State(), m.Name()); });
}

TPendingLayover::~TPendingLayover()
{
    MessageManager().Unsubscribe<TLayoverMessage>(FSubscription);
}

void TPendingLayover::OnMessage(int aState, const QString& aName)
{
    switch (aState) {
        case ly_Reset:
            FScanDone = false;
            break;
        case ly_Check:
            if (!FScanDone && !FScanRunning)
                CheckLayoverfiles();
            break;
        case ly_update:
            // Codes not collected by the last scan are ignored, so a question about an up-to-date
            // destination costs nothing.
            if (!isPending(aName))
                break;
            // The store is about to answer a question about the destination; a
            // document that cannot be read leaves it with what it holds, and the
            // next question tries again.
            try {
                // StorePending erases the file from FList only after StoreOne returns, so a failed
                // analysis leaves it listed for the retry.
                StorePending(aName);
            } catch (const std::exception& e) {
                qCWarning(lcDb).noquote() << "layover document of" << aName << "not analysed:" << e.what();
            }
            break;
        default:
            break;
    }
}

void TPendingLayover::CheckLayoverfiles()
{
    // Refuses a nested call. The TRunning destructor clears the flag on every exit, thrown errors
    // included.
    if (FScanRunning)
        return;
    FScanRunning = true;
    struct TRunning {
        bool& Flag;
        ~TRunning() { Flag = false; }
    } running{FScanRunning};

    Progress(QStringLiteral("Layover Scanning..."));
    // Cleared up front, so offline no file is pending, yet the scan still counts as done.
    FList.clear();
    if (Connected()) {
        // Case-sensitive pattern in name order. Names ending in ".JSON" and HTML documents take no
        // part in the scan.
        const QFileInfoList files =
            QDir(LayoverDir).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        std::vector<std::unique_ptr<TLayobj>> pending;
        QStringList outdated;
        auto qry = Datacom->GetNewQry();
        {
            // The marks of one scan are written together or not at all.
            TTransactionGuard guard(qry->Connection());
            // Every row starts absent, and CheckFile marks the rows it finds again. Rows whose
            // file is gone stay absent and drop out of the window's list.
            ResetVorhanden(*qry);
            for (const QFileInfo& file : files) {
                if (file.fileName().compare(ListFile, Qt::CaseInsensitive) == 0)
                    continue;
                auto obj = std::make_unique<TLayobj>(file.fileName());
                if (CheckFile(*qry, *obj))
                    pending.push_back(std::move(obj));
                else if (obj->Outdated())
                    outdated << obj->FileName();
            }
            guard.Commit();
        }
        // Replaced only after the commit, so a failed transaction leaves no file pending.
        FList = std::move(pending);
        // Files are deleted only once the store no longer points to them.
        QStringList notDeleted;
        for (const QString& name : outdated) {
            QFile f(LayoverDir + name);
            if (!f.remove())
                notDeleted << name + QStringLiteral(": ") + f.errorString();
        }
        // Raised after the marks are committed. FScanDone then stays false, so the next ly_Check
        // scans again.
        if (!notDeleted.isEmpty())
            throw EInOutError(QStringLiteral("Veraltete Layover-Dateien konnten nicht gelöscht werden:\n") +
                              notDeleted.join(QLatin1Char('\n')));
    }
    Progress(QString());
    FScanDone = true;
}

void TPendingLayover::ResetVorhanden(TQuery& aQry)
{
    aQry.Clear();
    aQry.Add(QStringLiteral("update layover set Vorhanden='N'"));
    aQry.ExecSQL();
}

bool TPendingLayover::CheckFile(TQuery& aQry, TLayobj& aObj)
{
    const QString name = aObj.FileName();
    const QString code = aObj.IATA();
    const double fileDay = Day(aObj.Datum());
    aQry.Clear();
    // Matches by file name or by code, so the query may yield one row for this file and another
    // for a different file of the same code.
    aQry.Add(QStringLiteral("select rowid as rid, * from layover"));
    aQry.Add(QStringLiteral("where (Datname = :pName) or (IATA = :pIATA)"));
    aQry.ParamByName(QStringLiteral("pName"), name);
    aQry.ParamByName(QStringLiteral("pIATA"), code);
    aQry.Open();
    if (aQry.IsEmpty()) {
        InsertRow(aQry.Connection(), QStringLiteral("layover"),
                  {{QStringLiteral("IATA"), code},
                   {QStringLiteral("Datname"), name},
                   {QStringLiteral("Datum"), DateTimeValue(fileDay)},
                   {QStringLiteral("Vorhanden"), BoolValue(true)},
                   {QStringLiteral("Laden"), BoolValue(true)},
                   {QStringLiteral("Pending"), BoolValue(true)}});
        return true;
    }
    struct TRow {
        qlonglong Id;
        double Day;
        QString Datname;
        bool Pending;
    };
    QList<TRow> rows;
    // All rows are read before any update runs, so no update changes rows while aQry is still
    // walking them.
    for (aQry.First(); !aQry.Eof(); aQry.Next())
        rows.append({aQry.Field(QStringLiteral("rid")).toLongLong(), Day(aQry.AsDateTime(QStringLiteral("Datum"))),
                     aQry.AsString(QStringLiteral("Datname")), aQry.AsBoolean(QStringLiteral("Pending"))});

    TQuery upd(aQry.Connection());
    bool result = false;
    for (const TRow& row : rows) {
        // A row dated after the file means the table holds a newer document. The file is marked
        // outdated and this row stays absent; the file is deleted after the scan unless a later
        // row makes the result true.
        if (row.Day > fileDay) {
            aObj.SetOutdated(true);
            result = false;
            continue;
        }
        upd.Clear();
        upd.ParamByName(QStringLiteral("prid"), row.Id);
        // Same file, same day and already analysed: only the presence mark is restored. In any
        // other case the row is pointed at this file and made pending, e.g. when the row is dated
        // three days before the file.
        if (row.Datname == name && row.Day == fileDay && !row.Pending) {
            upd.Add(QStringLiteral("update layover set Vorhanden = 1 where rowid = :prid"));
            result = false;
        } else {
            upd.Add(QStringLiteral("update layover set Vorhanden = 1, Datname = :pname, Datum = :pdatum,"));
            upd.Add(QStringLiteral("  Pending = 1 where rowid = :prid"));
            upd.ParamByName(QStringLiteral("pname"), name);
            upd.ParamByName(QStringLiteral("pdatum"), DateTimeValue(fileDay));
            result = true;
        }
        upd.ExecSQL();
    }
    // The result follows the last row processed, so with several matching rows the query's row
    // order decides it.
    return result;
}

bool TPendingLayover::isPending(const QString& aIATA) const
{
    for (const auto& obj : FList)
        if (obj->IATA() == aIATA)
            return true;
    return false;
}

void TPendingLayover::StorePending(const QString& aIATA)
{
    for (auto it = FList.begin(); it != FList.end(); ++it) {
        if ((*it)->IATA() != aIATA)
            continue;
        StoreOne(**it);
        // Erasing invalidates the iterator, hence the immediate return. Only the first file with
        // the code is handled.
        FList.erase(it);
        return;
    }
}

void TPendingLayover::StoreOne(const TLayobj& aObj)
{
    TAnalyseAPILayover().Analyse(aObj);
    // Runs only after a successful analysis, so a document that fails keeps its row pending.
    SetStored(aObj);
}

void TPendingLayover::SetStored(const TLayobj& aObj)
{
    const QString code = aObj.IATA();
    if (code.trimmed().isEmpty() || !Connected())
        return;
    const TDateTime datum = Day(aObj.Datum());
    const TFieldValues values = {{QStringLiteral("IATA"), code},
                                 {QStringLiteral("Datname"), aObj.FileName()},
                                 {QStringLiteral("Datum"), DateTimeValue(datum)},
                                 {QStringLiteral("Vorhanden"), BoolValue(true)},
                                 {QStringLiteral("Laden"), BoolValue(true)},
                                 {QStringLiteral("Pending"), BoolValue(false)}};
    auto qry = Datacom->GetNewQry();
    TTransactionGuard guard(qry->Connection());
    qry->Add(QStringLiteral("select rowid as rid from layover where IATA = :piata"));
    qry->ParamByName(QStringLiteral("piata"), code);
    qry->Open();
    // Upsert by code: without a row a new one is inserted; otherwise the first row found is
    // rewritten with this file, its day and Pending 0.
    if (qry->IsEmpty()) {
        InsertRow(qry->Connection(), QStringLiteral("layover"), values);
    } else {
        TQuery upd(qry->Connection());
        upd.Add(QStringLiteral("update layover set IATA = :piata, Datname = :pname, Datum = :pdatum,"));
        upd.Add(QStringLiteral("  Vorhanden = 1, Laden = 1, Pending = 0 where rowid = :prid"));
        upd.ParamByName(QStringLiteral("piata"), code);
        upd.ParamByName(QStringLiteral("pname"), aObj.FileName());
        upd.ParamByName(QStringLiteral("pdatum"), DateTimeValue(datum));
        upd.ParamByName(QStringLiteral("prid"), qry->Field(QStringLiteral("rid")));
        upd.ExecSQL();
    }
    guard.Commit();
}

void TAnalyseAPILayover::Analyse(const TLayobj& aObj)
{
    const std::unique_ptr<TAPILayover> doc = TAPILayover::LoadFromFile(LayoverDir + aObj.FileName());
    // Checked after the file is read, so an unreadable document raises its import error even when
    // the store is missing.
    if (!RepositoryLayover)
        throw ENotInstalled("RepositoryLayover");
    // pos runs on across all categories, so sections are numbered from 0 in table order, then
    // document order.
    int pos = 0;
    int steuerzeichen = 0;
    for (const TLayCategorie& c : LayCategories()) {
        // Of the table, only arrival, departure and accommodation have a section name; all other
        // categories are skipped.
        if (!*c.Section)
            continue;
        for (const TEntryClass* e : doc->GetEntry(QString::fromUtf8(c.Key))) {
            // The store keeps the document's texts as UTF-8 bytes, one character
            // each; a section's text keeps tab and line breaks, no other
            // control character.
            const QString text = FreierText(e->ToString(), &steuerzeichen);
            // E.g. a "ü" becomes two characters, the values of its two UTF-8 bytes.
            RepositoryLayover->AddLaySection(aObj.IATA(), QString::fromUtf8(c.Section), QString(),
                                             QString::fromLatin1(text.toUtf8()), pos);
            ++pos;
        }
    }
    if (steuerzeichen > 0)
        qCWarning(lcDb).noquote() << "layover" << aObj.FileName() << ":" << steuerzeichen
                                  << "control characters dropped";
}
