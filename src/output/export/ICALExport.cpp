#include "ICALExport.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "Flugbuchitem.h"
#include "Seams.h"
#include "VCalendar.h"

#include <QDir>
#include <QFileInfo>

const QString TICALExport::UidSuffix = QStringLiteral("dienstplan.tarvolin.local");

TICALExport::TICALExport() = default;
TICALExport::~TICALExport() = default;

QString TICALExport::Escape(const QString& aText)
{
    QString out;
    out.reserve(aText.size() + 8);
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        if (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\') + c;
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\n");
            if (i + 1 < aText.size() && aText.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString TICALExport::ZielDatei() const
{
    return WithSlash(Settings::Path::ICAL) + FParam.fname;
}

void TICALExport::Connect()
{
    iCalender = std::make_unique<TVCalendar>();
    iCalender->VVersion = QStringLiteral("2.0");
    iCalender->VMethode = QStringLiteral("PUBLISH");
    iStorage = std::make_unique<TVObjStorage>();
    FUids.clear();
    FGeschrieben = false;
    Info(QStringLiteral("Verbunden"));
}

void TICALExport::SaveIt(TExportItem& aItem)
{
    if (!iCalender)
        return;
    Info(ExportTypCaption(aItem.typ) + QLatin1Char(' ') +
         FormatDateTime(QStringLiteral("dd.mmm.yy - hh:nn"), aItem.UTCStart()) + QLatin1Char(' ') + aItem.asubject +
         QLatin1Char(' ') + FormatDateTime(QStringLiteral("hh:nn - dd.mmm.yy"), aItem.UTCEnde()));

    auto ev = std::make_unique<TVCalEntity>();
    ev->VType.SetEntityType(TVType::tenVEvent);

    // Two entries of the same UTC minute would replace each other in the
    // user's calendar: the later ones get "-2", "-3" ...
    const QString stamm = FormatDateTime(QStringLiteral("yyyymmddhhnn"), aItem.UTCStart());
    QString uid = stamm + QLatin1Char('@') + UidSuffix;
    for (int n = 2; FUids.contains(uid); ++n)
        uid = stamm + QLatin1Char('-') + QString::number(n) + QLatin1Char('@') + UidSuffix;
    FUids.insert(uid);

    if (IsGanztagTyp(aItem.typ)) {
        const TDateTime tag = DateOf(aItem.LTStart());
        ev->VDtStart.Params() << QStringLiteral("VALUE=DATE");
        ev->VDtStart.SetDateTime(tag);
        ev->VDtEnd.Params() << QStringLiteral("VALUE=DATE");
        ev->VDtEnd.SetDateTime(tag + 1);
    } else {
        ev->VDtStart.SetDateTime(aItem.UTCStart());
        ev->VDtStart.SetIsUtc(true);
        ev->VDtEnd.SetDateTime(aItem.UTCEnde());
        ev->VDtEnd.SetIsUtc(true);
    }
    ev->VDTStamp.SetDateTime(DateOf(tarv::Now()));
    ev->VDTStamp.SetIsUtc(true);
    ev->VUID.SetPropertyValue(uid);
    ev->VDescription.SetPropertyValue(Escape(aItem.aBody));
    ev->VCategories.SetPropertyValue(ExportTypCaption(aItem.typ));
    ev->VSummary.SetPropertyValue(Escape(aItem.asubject));
    iCalender->Add(std::move(ev));
}

void TICALExport::Save()
{
    if (!iStorage || !iCalender)
        return;
    iStorage->Add(std::move(iCalender));
    const QString ziel = ZielDatei();
    const QString ordner = QFileInfo(ziel).absolutePath();
    if (!QDir().mkpath(ordner))
        throw EInOutError(QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(ordner));
    iStorage->SaveToFile(ziel);
    FGeschrieben = true;
}

void TICALExport::Disconnect()
{
    iStorage.reset();
    iCalender.reset();
    if (FGeschrieben)
        Info(QStringLiteral("Datei erzeugt: ") + ZielDatei());
}
