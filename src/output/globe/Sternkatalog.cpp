/*
 * Reads the star and constellation files of the globe and converts the xplanet sources into them.
 * Both readers take lines through Zeilen, which drops blank and comment lines. They split them
 * with Zahlen at a fixed separator and keep only entries that Gueltig accepts. The converters
 * split words with Woerter, reorder xplanet's declination-first columns so that right ascension
 * comes first, and print with fixed decimals.
 */
#include "Sternkatalog.h"

#include <QList>

namespace tarv::globus {

namespace {

// The numbers of a line split at aTrenner (QByteArray::toDouble reads "." whatever the locale).
bool Zahlen(const QByteArray& aZeile, char aTrenner, int aAnzahl, QList<double>& aWerte)
{
    const QList<QByteArray> teile = aZeile.split(aTrenner);
    // A line with any other field count is rejected whole, so extra columns never pass.
    if (teile.size() != aAnzahl)
        return false;
    aWerte.clear();
    for (const QByteArray& t : teile) {
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        aWerte << v;
    }
    return true;
}

bool Gueltig(double aRA, double aDec)
{
    // Both ends are included: 0 to 24 hours and −90 to 90 degrees.
    return aRA >= 0 && aRA <= 24 && aDec >= -90 && aDec <= 90;
}

QList<QByteArray> Zeilen(const QByteArray& aDatei)
{
    QList<QByteArray> out;
    for (QByteArray z : aDatei.split('\n')) {
        z = z.trimmed();
        if (!z.isEmpty() && !z.startsWith('#'))
            out << z;
    }
    return out;
}

// The whitespace-separated words of a line before its comment.
QList<QByteArray> Woerter(QByteArray aZeile)
{
    const qsizetype kommentar = aZeile.indexOf('#');
    if (kommentar >= 0)
        aZeile.truncate(kommentar);
    // simplified turns runs of whitespace, tabs included, into single spaces. A line empty before
    // the comment yields one empty word, which the callers' size checks reject.
    return aZeile.simplified().split(' ');
}

QByteArray Zahl(double aWert, int aStellen)
{
    // 5.5 with 4 places becomes 5.5000, written with '.', which the readers parse back.
    return QByteArray::number(aWert, 'f', aStellen);
}

}  // namespace

QList<TStern> LeseSterne(const QByteArray& aDatei)
{
    QList<TStern> out;
    QList<double> w;
    for (const QByteArray& z : Zeilen(aDatei))
        if (Zahlen(z, ';', 3, w) && Gueltig(w[0], w[1]))
            out << TStern{w[0], w[1], w[2]};
    return out;
}

QList<TSternbildLinie> LeseSternbilder(const QByteArray& aDatei)
{
    QList<TSternbildLinie> out;
    QList<double> w;
    for (const QByteArray& z : Zeilen(aDatei))
        if (Zahlen(z, ',', 4, w) && Gueltig(w[0], w[1]) && Gueltig(w[2], w[3]))
            out << TSternbildLinie{w[0], w[1], w[2], w[3]};
    return out;
}

QByteArray SterneAusXplanet(const QByteArray& aKatalog)
{
    QByteArray out("# Right ascension (hours);declination (degrees);visual magnitude\n");
    for (const QByteArray& z : Zeilen(aKatalog)) {
        const QList<QByteArray> w = Woerter(z);
        // Words after the third, such as names, are ignored.
        if (w.size() < 3)
            continue;
        bool okDec = false;
        bool okRA = false;
        bool okMag = false;
        const double dec = w[0].toDouble(&okDec);
        const double ra = w[1].toDouble(&okRA);
        const double mag = w[2].toDouble(&okMag);
        if (okDec && okRA && okMag && Gueltig(ra, dec))
            out += Zahl(ra, 4) + ';' + Zahl(dec, 4) + ';' + Zahl(mag, 2) + '\n';
    }
    return out;
}

QByteArray SternbilderAusXplanet(const QByteArray& aBoegen)
{
    QByteArray out;
    for (const QByteArray& z : Zeilen(aBoegen)) {
        const QList<QByteArray> w = Woerter(z);
        if (w.size() < 4)
            continue;
        double v[4];
        bool ok = true;
        // The loop stops at the first unreadable number, and the line is then dropped.
        for (int i = 0; i < 4 && ok; ++i)
            v[i] = w[i].toDouble(&ok);
        // v holds Dec1, RA1, Dec2, RA2, so each pair is validated and written with right ascension
        // first.
        if (ok && Gueltig(v[1], v[0]) && Gueltig(v[3], v[2]))
            out += Zahl(v[1], 4) + ',' + Zahl(v[0], 4) + ',' + Zahl(v[3], 4) + ',' + Zahl(v[2], 4) + '\n';
    }
    return out;
}

}  // namespace tarv::globus
