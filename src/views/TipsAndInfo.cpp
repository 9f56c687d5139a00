/*
 * Finds program files, reads tip lists and steps through them, and maps information file names to
 * the form the viewer shows. ProgramFile prefers a file in the data root over the shared folder.
 * EinlesenTipliste reads a file and hands its text to ParseTips. The index helpers wrap around the
 * list.
 */
#include "TipsAndInfo.h"

#include "CommonIniFile.h"
#include "CommonUtils.h"
#include "DataRoot.h"

#include <QFileInfo>

QString ProgramFile(const QString& name)
{
    const QString own = FindPathNoCase(tarv::DataRoot(), name);
    if (QFileInfo(own).isFile())
        return own;
    return FindPathNoCase(tarv::SharedDir(), name);
}

QStringList ParseTips(const QString& text)
{
    QStringList tips;
    QStringList lines = text.split(QLatin1Char('\n'));
    bool inTip = false;
    QString tip;
    // A tip still open at the end of the text is dropped. A "<tip>" line inside an open tip is
    // added to the tip as text.
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!inTip) {
            if (line.compare(QLatin1String("<tip>"), Qt::CaseInsensitive) == 0) {
                inTip = true;
                tip.clear();
            }
        } else if (line.compare(QLatin1String("</tip>"), Qt::CaseInsensitive) == 0) {
            tips.append(tip);
            inTip = false;
        } else {
            tip += TrimControl(line);
        }
    }
    return tips;
}

QStringList EinlesenTipliste(const QString& fileName)
{
    QString text;
    if (!QFileInfo(fileName).isFile() || !ReadTextFileUtf8Or1252(fileName, text))
        return {};
    return ParseTips(text);
}

int NextTippIndex(int current, int count)
{
    int i = current + 1;
    // The check i < 0 also catches a current below -1. For example, current 4 with count 5 gives i
    // = 5 > 4, so the result is 0.
    if (i > count - 1 || i < 0)
        i = 0;
    return i;
}

int PriorTippIndex(int current, int count)
{
    int i = current - 1;
    if (i > count - 1)
        i = 0;
    // For example, current 0 with count 3 gives i = -1, so the result is 2. An index past the end
    // goes to 0, not to the last tip.
    if (i < 0)
        i = count - 1;
    return i;
}

QString InfoFileName(const QString& name)
{
    // Only the last four characters are replaced, so "Hilfe.RTF" becomes "Hilfe.html".
    if (name.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
        return name.left(name.size() - 4) + QStringLiteral(".html");
    return name;
}

bool IsHtmlInfoFile(const QString& name)
{
    return name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}
