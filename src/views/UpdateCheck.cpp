/*
 * Checks a server for a newer program version and fetches it. TUpdateClient reads the version file
 * over HTTPS with size and time limits. ReadVersionFile parses it into program version, file name,
 * checksum and info text, which the version helpers compare with the running program.
 * StartDownload streams the file into a ".part" file beside the target, and DownloadFinished
 * either renames that file into place or deletes it. KeepDownload checks the SHA-256 sum before
 * moving the file into a folder, and CheckUpdate drives the dialog through an IUpdateWindow and
 * sets the date of the next check.
 */
#include "UpdateCheck.h"

#include "BegrenzterAbruf.h"
#include "CommonExceptions.h"
#include "CommonUtils.h"
#include "Seams.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>
#include <cmath>

QString ProgramVersion()
{
    return QStringLiteral(TARV_VERSION);
}

namespace {

// A whole number >= 0, or -1 for anything else.
qint64 VersionNumber(const QString& part)
{
    // At most 18 digits keeps toLongLong within qint64. A sign is accepted, but a negative value
    // still gives -1, so "+3" reads as 3.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    if (!number.match(part).hasMatch())
        return -1;
    qint64 n = part.toLongLong();
    return n < 0 ? -1 : n;
}

// Takes the text before the first "." off v (all of it when there is none).
QString TakeVersionPart(QString& v)
{
    // Each call consumes one part. After the last part v is empty, and further calls return empty
    // parts.
    int dot = v.indexOf(QLatin1Char('.'));
    QString part;
    if (dot < 0) {
        part = v;
        v.clear();
    } else {
        part = v.left(dot);
        v = v.mid(dot + 1);
    }
    return part;
}

constexpr qint64 MaxVersionFileBytes = 1024 * 1024;

}  // namespace

int CompareVersionPart(const QString& a, const QString& b)
{
    // Both parts must be plain numbers for a numeric comparison; otherwise both are compared as
    // case-sensitive text. For example, "10" vs "9" gives 1, but "10a" vs "9" compares as text and
    // gives -1.
    qint64 na = VersionNumber(a);
    qint64 nb = VersionNumber(b);
    if (na >= 0 && nb >= 0) {
        if (na > nb)
            return 1;
        return na < nb ? -1 : 0;
    }
    int c = QString::compare(a, b, Qt::CaseSensitive);
    if (c > 0)
        return 1;
    return c < 0 ? -1 : 0;
}

bool IsNewerVersion(const QString& a, const QString& b)
{
    QString ra = a;
    QString rb = b;
    for (int i = 0; i < 3; ++i) {
        QString pa = TakeVersionPart(ra);
        QString pb = TakeVersionPart(rb);
        int c = CompareVersionPart(pa, pb);
        if (c == 1)
            return true;
        if (c == -1)
            return false;
    }
    return false;
}

QStringList SplitCommaText(const QString& text)
{
    QStringList items;
    const int n = int(text.size());
    // Codes 1 to 32 count as blanks. NUL is not a blank and ends the whole scan in the loop below.
    auto blank = [&](int i) { return i < n && text[i].unicode() >= 1 && text[i].unicode() <= 32; };
    int p = 0;
    while (blank(p))
        ++p;
    while (p < n && text[p] != QChar(0)) {
        QString item;
        // A quoted item runs to the closing quote, with a doubled quote standing for one quote
        // character. Without a closing quote the item takes the rest of the text.
        if (text[p] == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (text[p] == QLatin1Char('"')) {
                    if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            int start = p;
            // An unquoted item stops at any blank or comma, so "a b" yields the two items "a" and
            // "b".
            while (p < n && text[p].unicode() > 32 && text[p] != QLatin1Char(','))
                ++p;
            item = text.mid(start, p - start);
        }
        items.append(item);
        while (blank(p))
            ++p;
        if (p < n && text[p] == QLatin1Char(',')) {
            // A comma as the very last character adds one empty item, so "a," gives "a" and "".
            // Two commas in a row give an empty item between them.
            if (p + 1 >= n)
                items.append(QString());
            do {
                ++p;
            } while (blank(p));
        }
    }
    return items;
}

TVersionFile ReadVersionFile(const QByteArray& body)
{
    TVersionFile result;
    // The "lines" are the items of SplitCommaText, which also splits at blanks and commas.
    // "Programm=1.2" stays one item, but "Programm = 1.2" becomes three items, none of which
    // matches a key.
    const QStringList lines = SplitCommaText(DecodeUtf8Or1252(body));
    QString section;
    QStringList infoLines;
    // The first line of a key counts, as in an INI file.
    auto keyValue = [](const QString& line, const QString& key, QString& out, bool& seen) {
        // The key is matched without regard to case or surrounding blanks. The value is everything
        // after the first '='.
        int eq = line.indexOf(QLatin1Char('='));
        if (seen || eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            return;
        out = line.mid(eq + 1);
        seen = true;
    };
    bool seenProgramm = false, seenProgfile = false, seenSha = false;
    for (const QString& raw : lines) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Section names are lower-cased, so [Version] and [VERSION] both set
            // HasVersionSection. FetchVersionFile rejects a file without that section.
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            if (section == QLatin1String("version"))
                result.HasVersionSection = true;
            continue;
        }
        if (section == QLatin1String("version")) {
            keyValue(line, QStringLiteral("Programm"), result.Programm, seenProgramm);
        } else if (section == QLatin1String("files")) {
            keyValue(line, QStringLiteral("Progfile"), result.Progfile, seenProgfile);
            keyValue(line, QStringLiteral("Sha256"), result.Sha256, seenSha);
        } else if (section == QLatin1String("info")) {
            // Info items keep their order and are joined with line breaks below.
            infoLines.append(line);
        }
    }
    // The checksum is trimmed and lower-cased here. KeepDownload decides whether it is a valid
    // sum.
    result.Sha256 = result.Sha256.trimmed().toLower();
    result.Info = infoLines.join(QLatin1Char('\n'));
    return result;
}

bool IsSafeDownloadName(const QString& name)
{
    // Refuses empty and dot names and any name with a slash, backslash, colon or control
    // character. As a result progfile can only name a file directly under /update/.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    }
    return true;
}

QString UpdateFileName(const QString& version, const QString& progfile)
{
    QString v;
    for (const QChar c : version) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits, '-' and a '.' after the first kept character are kept, and
        // the result is cut to 24 characters. For example, "../2.1 beta" gives "2.1beta".
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-' ||
            (u == '.' && !v.isEmpty()))
            v += c;
    }
    v = v.left(24);
    if (v.isEmpty())
        v = QStringLiteral("neu");
    static const QStringList endings = {QStringLiteral(".tar.gz"),   QStringLiteral(".tar.xz"),
                                        QStringLiteral(".AppImage"), QStringLiteral(".deb"),
                                        QStringLiteral(".rpm"),      QStringLiteral(".zip")};
    QString ending = QStringLiteral(".download");
    // The ending is copied from the list, so "X.TAR.GZ" gives ".tar.gz". Any other name ends in
    // ".download".
    for (const QString& e : endings)
        if (progfile.endsWith(e, Qt::CaseInsensitive)) {
            ending = e;
            break;
        }
    return QStringLiteral("tarvolin-update-") + v + ending;
}

bool IsSha256Text(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    return hex.match(text).hasMatch();
}

QString FileSha256(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the file to its end. A read failure gives an empty string, which never equals
    // a 64-digit sum.
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// ---------------------------------------------------------------------------

TUpdateClient::TUpdateClient(const QString& serverUrl, QObject* parent)
    : QObject(parent), FServer(serverUrl.trimmed()), FNet(std::make_unique<QNetworkAccessManager>())
{
    // Trailing slashes are removed so that the paths appended below start with exactly one.
    while (FServer.endsWith(QLatin1Char('/')))
        FServer.chop(1);
}

TUpdateClient::~TUpdateClient()
{
    // The fetch is disconnected first so that no signal of it reaches this object while it is
    // being destroyed.
    if (FDownload) {
        FDownload->disconnect(this);
        delete FDownload.data();
    }
    // FPartFile is set only during a download, so an unfinished download leaves no ".part" file
    // behind.
    if (FPartFile) {
        FPartFile->close();
        FPartFile->remove();
    }
}

void TUpdateClient::AddCaCertificates(const QList<QSslCertificate>& certificates)
{
    // PrepareRequest reads the list at call time, so added certificates apply to every request
    // prepared afterwards.
    FExtraCa += certificates;
}

QUrl TUpdateClient::VersionFileUrl() const
{
    return QUrl(FServer + QStringLiteral("/update/version2.cfg"));
}

QUrl TUpdateClient::DownloadUrl(const QString& progfile) const
{
    // A path already in the server address stays in front of "/update/".
    QUrl url(FServer);
    url.setPath(url.path() + QStringLiteral("/update/") + progfile);
    return url;
}

void TUpdateClient::PrepareRequest(QNetworkRequest& request) const
{
    // Peer verification is always on, and extra CAs are added to the default set. The cache is
    // bypassed, and redirects must stay on the same origin.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!FExtraCa.isEmpty())
        conf.addCaCertificates(FExtraCa);
    request.setSslConfiguration(conf);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
}

bool TUpdateClient::FetchVersionFile(TVersionFile& result)
{
    FError.clear();
    result = TVersionFile();
    QUrl url = VersionFileUrl();
    // The address is checked on each fetch because the constructor accepts any text.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        FError = QStringLiteral("Die Adresse des Update-Servers ist ungültig: ") + FServer;
        return false;
    }
    QNetworkRequest request(url);
    PrepareRequest(request);
    // A body above MaxVersionFileBytes (1024 × 1024 bytes) ends with ZuGross.
    const auto abruf = BegrenztAbrufen(*FNet, request, "GET", {}, {MaxVersionFileBytes, FTimeoutMs});
    if (abruf->Ergebnis() == TBegrenzterAbruf::ZuGross) {
        FError = QStringLiteral("Die Versionsdatei ist zu groß.");
        return false;
    }
    if (abruf->Ergebnis() == TBegrenzterAbruf::FristAbgelaufen) {
        FError = QStringLiteral("Der Update-Server antwortet nicht.");
        return false;
    }
    if (!abruf->IstGanz()) {
        FError = QStringLiteral("Die Versionsdatei kam nicht an: ") + abruf->Fehler();
        return false;
    }
    if (abruf->Status() != 200) {
        FError = QStringLiteral("Der Update-Server meldet %1.").arg(abruf->Status());
        return false;
    }
    result = ReadVersionFile(abruf->Body());
    // A 200 answer without a [version] section counts as unreadable.
    if (!result.HasVersionSection) {
        FError = QStringLiteral("Die Versionsdatei ist nicht lesbar.");
        return false;
    }
    return true;
}

bool TUpdateClient::StartDownload(const QString& progfile, const QString& targetFile)
{
    FError.clear();
    FDownloadfile.clear();
    // Only one download at a time. FailDownload and a successful DownloadFinished clear the flag.
    if (FDownloadinUse) {
        FError = QStringLiteral("Es läuft bereits ein Download.");
        return false;
    }
    if (!IsSafeDownloadName(progfile)) {
        FError = QStringLiteral("Ungültiger Dateiname des Updates: ") + progfile;
        return false;
    }
    FTargetFile = targetFile;
    // Data goes to "<target>.part" and is renamed only once the download is complete, so the
    // target never holds a partial file.
    FPartFile = std::make_unique<QFile>(FTargetFile + QStringLiteral(".part"));
    if (!FPartFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FError = FPartFile->errorString();
        FPartFile.reset();
        return false;
    }
    QNetworkRequest request(DownloadUrl(progfile));
    PrepareRequest(request);
    FDownload = new TBegrenzterAbruf(FNet->get(BegrenzteAnfrage(request)),
                                     {FMaxDownloadBytes, FDownloadFristMs, FTimeoutMs}, this);
    // The writer returns an empty text on success and the file's error text on a short write.
    FDownload->SetZiel([this](const QByteArray& chunk) {
        return FPartFile->write(chunk) == chunk.size() ? QString() : FPartFile->errorString();
    });
    FStartMs = QDateTime::currentMSecsSinceEpoch();
    FDownloadinUse = true;
    FDownloadCancel = false;
    emit DownloadStarted();
    connect(FDownload, &TBegrenzterAbruf::Fortschritt, this, [this](qint64 received, qint64 total) {
        // The rate is bytes per second since the start, and 0 while no time has passed.
        double seconds = double(QDateTime::currentMSecsSinceEpoch() - FStartMs) / 1000.0;
        emit DownloadProgress(received, total, seconds > 0 ? double(received) / seconds : 0.0);
    });
    // Queued so DownloadFinished runs from the event loop and never while StartDownload is still
    // running.
    connect(FDownload, &TBegrenzterAbruf::Beendet, this, &TUpdateClient::DownloadFinished, Qt::QueuedConnection);
    // A fetch that ended during construction has already emitted its signal, so the finish is
    // queued by hand. If both calls arrive, the second one finds FDownload null and returns.
    if (FDownload->Fertig())
        QMetaObject::invokeMethod(this, &TUpdateClient::DownloadFinished, Qt::QueuedConnection);
    return true;
}

void TUpdateClient::FailDownload(const QString& text)
{
    if (FPartFile) {
        FPartFile->close();
        FPartFile->remove();
        FPartFile.reset();
    }
    FError = text;
    FDownloadCancel = true;
    FDownloadinUse = false;
    emit DownloadFailed(text);
}

void TUpdateClient::DownloadFinished()
{
    TBegrenzterAbruf* abruf = FDownload;
    // Returns at once on a repeated call, since FDownload is cleared just below.
    if (!abruf || !FDownloadinUse)
        return;
    FDownload = nullptr;
    // deleteLater keeps abruf readable for the checks that follow.
    abruf->deleteLater();
    switch (abruf->Ergebnis()) {
        case TBegrenzterAbruf::Ganz:
            break;
        case TBegrenzterAbruf::ZuGross:
            FailDownload(QStringLiteral("Die Datei des Updates ist größer als %1; sie wurde verworfen.")
                             .arg(ByteText(FMaxDownloadBytes)));
            return;
        case TBegrenzterAbruf::FristAbgelaufen:
            FailDownload(QStringLiteral("Der Update-Server antwortet nicht (%1).").arg(abruf->Fehler()));
            return;
        case TBegrenzterAbruf::Abgebrochen:
            FailDownload(QStringLiteral("Der Download wurde abgebrochen."));
            return;
        // Every other result is reported with the fetch's own error text.
        default:
            FailDownload(QStringLiteral("Der Download kam nicht ganz an: ") + abruf->Fehler());
            return;
    }
    if (abruf->Status() != 200) {
        FailDownload(QStringLiteral("Der Update-Server meldet %1.").arg(abruf->Status()));
        return;
    }
    if (!FPartFile->flush()) {
        FailDownload(FPartFile->errorString());
        return;
    }
    FPartFile->close();
    // The old target is removed first, because QFile::rename does not overwrite an existing file.
    QFile::remove(FTargetFile);
    if (!FPartFile->rename(FTargetFile)) {
        FailDownload(FPartFile->errorString());
        return;
    }
    FPartFile.reset();
    FDownloadfile = QFileInfo(FTargetFile).absoluteFilePath();
    FDownloadinUse = false;
    emit DownloadCompleted(FDownloadfile);
}

void TUpdateClient::WaitDownload()
{
    if (!FDownloadinUse)
        return;
    // Runs a local event loop so the queued finish can arrive. The method returns at once when no
    // download is running.
    QEventLoop loop;
    connect(this, &TUpdateClient::DownloadCompleted, &loop, &QEventLoop::quit);
    connect(this, &TUpdateClient::DownloadFailed, &loop, &QEventLoop::quit);
    if (FDownloadinUse)
        loop.exec();
}

void TUpdateClient::AbortDownload()
{
    if (FDownload)
        FDownload->Abbrechen();
}

QString KeepDownload(const QString& downloadfile, const QString& sha256, const QString& folder)
{
    // Without a sum nothing says the file is the program and not, say, a log-in page.
    if (!IsSha256Text(sha256)) {
        QFile::remove(downloadfile);
        throw Exception(
            QStringLiteral("Die Versionsdatei nennt keine Prüfsumme (Sha256) des Updates; die "
                           "heruntergeladene Datei wurde gelöscht."));
    }
    QString actual = FileSha256(downloadfile);
    if (actual.compare(sha256, Qt::CaseInsensitive) != 0) {
        QFile::remove(downloadfile);
        throw Exception(
            QStringLiteral("Die heruntergeladene Datei ist beschädigt (Prüfsumme falsch) und wurde gelöscht."));
    }
    // The result of mkpath is not checked; a missing folder shows up as the move error below.
    QDir().mkpath(folder);
    // The file keeps its own name in the new folder. For example, "x.zip" moved into "upd" becomes
    // "<absolute>/upd/x.zip".
    QString dest = QFileInfo(QDir(folder).filePath(QFileInfo(downloadfile).fileName())).absoluteFilePath();
    // A file already in the target folder is left where it is.
    if (dest == QFileInfo(downloadfile).absoluteFilePath())
        return dest;
    if (!ReplaceFile(downloadfile, dest))
        throw EInOutError(QStringLiteral("Die Datei ") + downloadfile + QStringLiteral(" kann nicht nach ") + dest +
                          QStringLiteral(" verschoben werden."));
    return dest;
}

int CheckUpdate(TDateTime cdate, const QString& serverUrl, TDateTime& nextCheckUpdate,
                const std::function<std::unique_ptr<IUpdateWindow>()>& createWindow)
{
    if (serverUrl.trimmed().isEmpty())
        return -1;
    // Dates compare as whole days. A cdate on the 10th at 15:00 allows a check from the start of
    // the 10th on.
    const double today = std::floor(double(tarv::Today()));
    if (today < std::floor(double(cdate)))
        return -1;

    std::unique_ptr<IUpdateWindow> window = createWindow();
    // In the switch below, 1 offers the update and 0 moves the next check 20 days on. Any other
    // value moves it 1 day on. After an installed update the next check is 5 days on, and after a
    // declined one 20.
    int result = window->CheckUpdateAvail();
    switch (result) {
        case 1:
            window->ShowWindow();
            if (AskYesNo(QStringLiteral("Eine neue Version existiert.\n\nUpdate herunterladen und installieren?"),
                         QStringLiteral("Update ") + window->NewVersion())) {
                window->ShowWindow();
                try {
                    window->Update();
                } catch (const std::exception& e) {
                    // A failed update leaves nextCheckUpdate as it was, so the next check is not
                    // postponed.
                    ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Update"));
                    window->HideWindow();
                    return result;
                }
                window->HideWindow();
                nextCheckUpdate = today + 5;
            } else {
                nextCheckUpdate = today + 20;
                window->HideWindow();
            }
            break;
        case 0:
            nextCheckUpdate = today + 20;
            break;
        default:
            nextCheckUpdate = today + 1;
            break;
    }
    return result;
}
