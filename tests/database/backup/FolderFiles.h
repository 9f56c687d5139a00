#pragma once
// Whole files and whole folders as bytes, hand-made archives and small
// logbook databases, for the tests of backup and restore.

#include "DMPriv.h"
#include "DataAccess.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QtEndian>

namespace tarv::test {

// The file's bytes; "<missing>" when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Writes the file, creating its folder.
inline void WriteAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Every file below the folder (hidden ones too) by its relative path.
inline QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), ReadAll(path));
    }
    return files;
}

// Hand-made archives, for names and damage the writer never produces: the
// header with the given total size and file count, then the entries, each
// stored in chunks.
class ArchiveBuilder {
public:
    explicit ArchiveBuilder(qint32 total, qint32 count, const QByteArray& title = QByteArray())
    {
        FData = Int32(qint32(title.size())) + title + Int32(total) + Int32(count);
    }
    ArchiveBuilder& Entry(const QByteArray& name, const QByteArray& content, qint32 date = -1)
    {
        FData += Int32(qint32(name.size())) + name + Int32(date) + QByteArray("EC2\0", 4);
        for (qsizetype i = 0; i < content.size(); i += 16384) {
            const QByteArray chunk = content.mid(i, 16384);
            FData += Int32(-qint32(chunk.size())) + chunk;
        }
        FData += Int32(0);
        return *this;
    }
    QByteArray End() const { return FData + Int32(0); }

    // A complete archive of the entries (name, content) with a matching header.
    static QByteArray Of(const QList<QPair<QByteArray, QByteArray>>& entries)
    {
        qint32 total = 0;
        for (const auto& e : entries)
            total += qint32(e.second.size());
        ArchiveBuilder b(total, qint32(entries.size()));
        for (const auto& e : entries)
            b.Entry(e.first, e.second);
        return b.End();
    }

private:
    static QByteArray Int32(qint32 v)
    {
        char buf[4];
        qToLittleEndian<qint32>(v, buf);
        return QByteArray(buf, 4);
    }
    QByteArray FData;
};

// A small logbook database at path (replacing the file): the tables the
// program's schema steps lay out, with the marker as the "Probe" row of user.
inline void WriteLogbook(const QString& path, const QString& marker)
{
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString name = QStringLiteral("testlogbook");
    {
        const QSqlDatabase db = tarv::db::OpenSqlite(name, path);
        tarv::db::TQuery schema(db);
        TDataPriv::ApplySchemaSteps(db, schema);
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO user VALUES ('Probe', 1, :info)")));
        q.bindValue(QStringLiteral(":info"), marker);
        ASSERT_TRUE(q.exec());
    }
    tarv::db::CloseConnection(name);
}

// The marker of a logbook written by WriteLogbook; "<missing>" without the
// file, "<damaged>" when it cannot be read.
inline QString LogbookMarker(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("<missing>");
    const QString name = QStringLiteral("testlogbookread");
    QString marker = QStringLiteral("<damaged>");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT Info FROM user WHERE Name = 'Probe'")) && q.next())
                marker = q.value(0).toString();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return marker;
}

}  // namespace tarv::test
