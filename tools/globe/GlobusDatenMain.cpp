// The files of the globe window, made at build time:
//   tarv_globusdaten XPLANET_DIR OUT_DIR
// writes OUT_DIR/Yale_BSC.stars and OUT_DIR/Constellations.dat converted from the
// star catalogue (stars/BSC) and constellation outlines (arcs/constellations) of
// the xplanet package, when they are there, and always OUT_DIR/moon.png, a moon
// surface drawn here (grey highlands, dark plains and craters, the same every time).

#include "Sternkatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

bool Schreiben(const QString& aPfad, const QByteArray& aInhalt)
{
    QSaveFile f(aPfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(aInhalt) != aInhalt.size() || !f.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(aPfad));
        return false;
    }
    return true;
}

bool Umwandeln(const QString& aQuelle, const QString& aZiel, QByteArray (*aWandler)(const QByteArray&))
{
    QFile q(aQuelle);
    if (!q.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s missing: %s not made\n", qPrintable(aQuelle), qPrintable(aZiel));
        return true;
    }
    return Schreiben(aZiel, aWandler(q.readAll()));
}

// An equirectangular moon: highland grey with a little grain, dark plains as
// soft blotches, craters as dark floors with bright rims.
QImage Mond()
{
    constexpr int w = 512;
    constexpr int h = 256;
    QList<float> hell(w * h, 0.62F);
    QRandomGenerator zufall(1465);
    const auto fleck = [&](double cx, double cy, double r, float tiefe, bool rand) {
        const int x0 = static_cast<int>(cx - 2 * r);
        const int x1 = static_cast<int>(cx + 2 * r);
        for (int y = std::max(0, static_cast<int>(cy - 2 * r)); y < std::min(h, static_cast<int>(cy + 2 * r)); ++y)
            for (int xx = x0; xx < x1; ++xx) {
                const int x = (xx % w + w) % w;
                const double d = std::hypot(xx - cx, y - cy) / r;
                float& v = hell[y * w + x];
                if (d < 1)
                    v -= tiefe * static_cast<float>(1 - d * d * 0.3);
                else if (rand && d < 1.3)
                    v += tiefe * 0.6F * static_cast<float>(1.3 - d) / 0.3F;
            }
    };
    for (int i = 0; i < 14; ++i)
        fleck(zufall.bounded(w), 60 + zufall.bounded(h - 120), 12 + zufall.bounded(30), 0.12F, false);
    for (int i = 0; i < 260; ++i) {
        const double r = 1.5 + std::pow(zufall.generateDouble(), 3) * 10;
        fleck(zufall.bounded(w), zufall.bounded(h), r, 0.10F, true);
    }
    QImage bild(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float korn = static_cast<float>(zufall.generateDouble() - 0.5) * 0.05F;
            const int g = std::clamp(static_cast<int>((hell[y * w + x] + korn) * 255), 0, 255);
            bild.setPixel(x, y, qRgb(g, g, g - std::min(g, 6)));
        }
    return bild;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tarv_globusdaten XPLANET_DIR OUT_DIR\n");
        return 2;
    }
    const QDir quelle(args.at(1));
    const QDir ziel(args.at(2));
    if (!QDir().mkpath(ziel.path()))
        return 1;
    bool ok = Umwandeln(quelle.filePath(QStringLiteral("stars/BSC")), ziel.filePath(QStringLiteral("Yale_BSC.stars")),
                        &tarv::globus::SterneAusXplanet);
    ok = Umwandeln(quelle.filePath(QStringLiteral("arcs/constellations")),
                   ziel.filePath(QStringLiteral("Constellations.dat")), &tarv::globus::SternbilderAusXplanet) &&
         ok;
    if (!Mond().save(ziel.filePath(QStringLiteral("moon.png")), "PNG")) {
        std::fprintf(stderr, "cannot write moon.png\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
