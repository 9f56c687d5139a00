/*
 * Draws the interactive globe with OpenGL, and checks beforehand whether the display's driver can
 * run it. The constructor builds one unit sphere mesh, which is reused for the earth, the moon and
 * the pick dot. initializeGL compiles the two shader programs and starts the timer. Each timer
 * tick advances the animation in Schritt and asks for a repaint. paintGL builds the textures
 * whenever SetTexturen or initializeGL has flagged them. It then draws, in this order: sky, moon,
 * earth, halo, routes, pick dot and flare. Mouse and gesture handlers only collect deltas in
 * FDmx/FDmy or change the camera distance and focal length; Schritt consumes those deltas.
 */
#include "GlobusView.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QPanGesture>
#include <QPinchGesture>
#include <QVector2D>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using namespace tarv::globus;

namespace {

// Stars and constellation points are placed at this distance, which stays inside the far plane of
// 16000 that Projektion uses.
constexpr float kSternAbstand = 1000;
constexpr double kMondAbstand = 29.6;
constexpr float kMondRadius = kErdRadius * 0.27F;

// Sphere shader modes.
enum { kTagUndNacht = 0, kGleichmaessig = 1, kSonnenlicht = 2, kEinfarbig = 3 };

// The normal goes through the model's normal matrix only, not the view, so normals stay in world
// space where uSonne is given.
const char* const kKugelVertex = R"(
attribute vec3 aPos;
attribute vec2 aUV;
uniform mat4 uMvp;
uniform mat3 uNormale;
varying vec2 vUV;
varying vec3 vNormal;
void main() {
    vUV = aUV;
    vNormal = uNormale * aPos;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* const kKugelFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform vec3 uSonne;
uniform int uModus;
uniform vec4 uFarbe;
varying vec2 vUV;
varying vec3 vNormal;
void main() {
    if (uModus == 3) {
        gl_FragColor = uFarbe;
        return;
    }
    float licht = max(dot(normalize(vNormal), uSonne), 0.0);
    vec3 tag = texture2D(uTex0, vUV).rgb;
    if (uModus == 1) {
        gl_FragColor = vec4(tag, 1.0);
    } else if (uModus == 2) {
        gl_FragColor = vec4(tag * min(0.04 + licht * 1.1, 1.0), 1.0);
    } else {
        // Day and night: the day texture (gamma 1.5) where the sun lights the
        // ground, the night texture (gamma 0.7) where it does not.
        vec3 nacht = pow(texture2D(uTex1, vUV).rgb, vec3(1.0 / 0.7));
        tag = pow(tag, vec3(1.0 / 1.5));
        float t = clamp(licht * 1.6, 0.0, 1.0);
        gl_FragColor = vec4(mix(nacht, tag * min(0.15 + licht, 1.0), t), 1.0);
    }
}
)";

// gl_PointSize only takes effect for GL_POINTS, and on desktop GL only while program point size is
// enabled, which paintGL does for the stars.
const char* const kFarbVertex = R"(
attribute vec4 aPos;
attribute vec4 aFarbe;
uniform mat4 uMvp;
uniform float uPunkt;
varying vec4 vFarbe;
void main() {
    vFarbe = aFarbe;
    gl_PointSize = uPunkt;
    gl_Position = uMvp * aPos;
}
)";

const char* const kFarbFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 vFarbe;
void main() {
    gl_FragColor = vFarbe;
}
)";

// Converts a QColor into the RGBA four-vector that the colour shader expects; the routes use the
// default alpha of 1.
QVector4D Farbe(const QColor& c, float alpha = 1)
{
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()), alpha};
}

}  // namespace

// ES needs major version 2 or higher and desktop GL needs 3 or higher; the minor version is
// ignored. So ES 2.0 and GL 3.0 pass, while desktop 2.1 fails even with every feature flag set.
bool OpenGLReichtFuerGlobus(const TOpenGLStand& aStand)
{
    const int mindestens = aStand.Es ? 2 : 3;
    if (aStand.Major < mindestens)
        return false;
    return aStand.Framebuffer && aStand.Shader && aStand.NpotTexturen && aStand.GrosseIndizes;
}

// Each early return hands back the default TOpenGLStand with every flag false, so
// OpenGLReichtFuerGlobus then rejects it. The context must be made current on a surface before
// features and extensions can be queried.
TOpenGLStand OpenGLStandErmitteln()
{
    TOpenGLStand stand;
    QOpenGLContext ctx;
    if (!ctx.create())
        return stand;
    QOffscreenSurface surface;
    surface.setFormat(ctx.format());
    surface.create();
    if (!surface.isValid() || !ctx.makeCurrent(&surface))
        return stand;
    const QSurfaceFormat format = ctx.format();
    stand.Es = ctx.isOpenGLES();
    stand.Major = format.majorVersion();
    stand.Minor = format.minorVersion();
    QOpenGLFunctions* f = ctx.functions();
    stand.Framebuffer = f->hasOpenGLFeature(QOpenGLFunctions::Framebuffers);
    stand.Shader = f->hasOpenGLFeature(QOpenGLFunctions::Shaders);
    stand.NpotTexturen = f->hasOpenGLFeature(QOpenGLFunctions::NPOTTextures);
    // ES 3 and desktop GL have 32-bit indices in core; ES 2 needs the extension. ZeichneKugel
    // draws with GL_UNSIGNED_INT indices.
    stand.GrosseIndizes =
        !stand.Es || stand.Major >= 3 || ctx.hasExtension(QByteArrayLiteral("GL_OES_element_index_uint"));
    ctx.doneCurrent();
    return stand;
}

// A reference to one static function object: assigning to it swaps the driver query for every
// later OpenGLVerfuegbar call.
std::function<TOpenGLStand()>& OpenGLStandQuelle()
{
    static std::function<TOpenGLStand()> quelle = OpenGLStandErmitteln;
    return quelle;
}

bool OpenGLVerfuegbar()
{
    return OpenGLReichtFuerGlobus(OpenGLStandQuelle()());
}

// Mouse tracking is off, so move events arrive only while a button is held. The 15 ms timer is
// connected here but only started in initializeGL, once a context exists.
TGlobusView::TGlobusView(QWidget* parent) : QOpenGLWidget(parent)
{
    setMouseTracking(false);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::PinchGesture);
    FTimer.setInterval(15);
    connect(&FTimer, &QTimer::timeout, this, &TGlobusView::Tick);
    // The mesh of a sphere of radius 0.5: 64 slices and 32 stacks, texture
    // coordinates of an equirectangular map (west on the left).
    constexpr int slices = 64;
    constexpr int stacks = 32;
    // The mesh has 33 rows of 65 vertices each, 2145 in all, at 5 floats per vertex. Columns j = 0
    // and j = 64 fall on the same meridian (longitude 180 and -180) but carry u = 0 and u = 1.
    // This keeps the texture from running backwards across the seam.
    for (int i = 0; i <= stacks; ++i) {
        const double lat = -90.0 + 180.0 * i / stacks;
        for (int j = 0; j <= slices; ++j) {
            const double lonWest = 180.0 - 360.0 * j / slices;
            const QVector3D p = LatLonToVector(lat, lonWest, 0);
            // The picture's first row is the north.
            FKugelDaten << p.x() << p.y() << p.z() << static_cast<float>(j) / slices
                        << 1.0F - static_cast<float>(i) / stacks;
        }
    }
    // For each cell, b is the same column one row further north. For i = 0, j = 0 this gives a = 0
    // and b = 65, so the triangles are (0,65,1) and (1,65,66). The grid yields 4096 triangles,
    // which is 12288 indices.
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const unsigned int a = static_cast<unsigned int>(i * (slices + 1) + j);
            const unsigned int b = a + slices + 1;
            FKugelIndex << a << b << a + 1 << a + 1 << b << b + 1;
        }
}

// The context is made current first because deleting the textures and shader programs frees GL
// objects that belong to it.
TGlobusView::~TGlobusView()
{
    FTimer.stop();
    if (context()) {
        makeCurrent();
        FTag.reset();
        FNacht.reset();
        FMond.reset();
        FKugelShader.reset();
        FFarbShader.reset();
        doneCurrent();
    }
}

void TGlobusView::SetRenderState(TRenderState aState)
{
    FRenderState = aState;
    update();
}

// The light direction depends only on the declination: it lies in the x–y plane, at that angle
// above the equator. The daily motion is expressed by turning the earth through FErdWinkel rather
// than by moving the sun. Example: sidereal time 100 and right ascension 40 give fmod(600, 360) -
// 180 = 60, so FErdWinkel becomes 30. Adding 540 keeps fmod's argument positive for differences
// down to -540.
void TGlobusView::SetSonne(double aDeklination, double aRektaszension, double aSternzeit)
{
    const double d = aDeklination * M_PI / 180.0;
    FSonne = QVector3D(static_cast<float>(std::cos(d)), static_cast<float>(std::sin(d)), 0);
    // The longitude under the sun (west positive) is the sun's hour angle at Greenwich.
    const double unterSonne = std::fmod(aSternzeit - aRektaszension + 540.0, 360.0) - 180.0;
    FErdWinkel = 90.0 - unterSonne;
    FHimmelWinkel = 90.0 - aRektaszension;
    update();
}

// The place is run through ErdMatrix so that it is looked at where the earth currently stands.
// Both cameras are set at once, so there is no smoothed flight towards it, and each keeps its own
// distance.
void TGlobusView::BlickAuf(double aLat, double aLon)
{
    const QVector3D richtung = ErdMatrix().map(LatLonToVector(aLat, aLon, 0)).normalized();
    FKamera = richtung * FKamera.length();
    FViewKamera = richtung * FViewKamera.length();
    update();
}

// Each line adds two consecutive directions, which is the pairing that GL_LINES needs in paintGL.
void TGlobusView::SetSternbilder(const QList<TSternbildLinie>& aLinien)
{
    FSternbildPunkte.clear();
    for (const TSternbildLinie& l : aLinien)
        FSternbildPunkte << HimmelsRichtung(l.RA1, l.Dec1) << HimmelsRichtung(l.RA2, l.Dec2);
}

// Only the images are stored here; the GL textures are built in paintGL, where the context is
// current.
void TGlobusView::SetTexturen(const QImage& aTag, const QImage& aNacht, const QImage& aMond)
{
    FTagBild = aTag;
    FNachtBild = aNacht;
    FMondBild = aMond;
    FTexturenNeu = true;
    update();
}

void TGlobusView::SetRouten(QList<TRoute> aRouten)
{
    FRouten = std::move(aRouten);
    update();
}

void TGlobusView::ZeigePickPunkt(const QVector3D& aPunkt)
{
    FPickPunkt = aPunkt;
    FPickSichtbar = true;
    update();
}

// Clamping to 0..0.05 s keeps a stall or a negative interval from making the earth jump.
// FErdWinkel advances by FTimeMultiplier degrees per second, and the moon by that amount divided
// by kMondFaktor. The drag deltas are applied once and then cleared.
void TGlobusView::Schritt(double aDt)
{
    const double dt = std::clamp(aDt, 0.0, 0.05);
    FErdWinkel += dt * FTimeMultiplier;
    FMondWinkel += dt * FTimeMultiplier / kMondFaktor;
    if (FDmx != 0 || FDmy != 0) {
        FKamera = UmZielBewegen(FKamera, KameraSchritt(FDmy), KameraSchritt(FDmx));
        FDmx = 0;
        FDmy = 0;
    }
    // The view follows the controller smoothly, in steps of 5 ms whatever the frame rate.
    FCameraTimeSteps += dt;
    // Each 5 ms step closes 5 % of the gap. Example: dt 0.016 runs three steps (0.016, then 0.011,
    // then 0.006 are above 0.005) and carries 0.001 over, leaving about 0.857 of the gap.
    while (FCameraTimeSteps > 0.005) {
        FViewKamera += 0.05F * (FKamera - FViewKamera);
        FCameraTimeSteps -= 0.005;
    }
    // Fades at 1 alpha per second, and the value stays within 0..0.5. Example: going from 0 to 0.3
    // with dt 0.05 takes six steps. An overshoot snaps to the target.
    if (FSternbildAlpha != FSternbildZiel) {
        const double richtung = FSternbildZiel > FSternbildAlpha ? 1 : -1;
        FSternbildAlpha = std::clamp(FSternbildAlpha + richtung * dt, 0.0, 0.5);
        if ((richtung > 0 && FSternbildAlpha > FSternbildZiel) || (richtung < 0 && FSternbildAlpha < FSternbildZiel))
            FSternbildAlpha = FSternbildZiel;
    }
}

void TGlobusView::Tick()
{
    // The clock is invalidated in initializeGL, so the first tick after it gets dt 0 and starts
    // the clock; later ticks use the milliseconds since the previous restart.
    const double dt = FUhr.isValid() ? FUhr.restart() / 1000.0 : 0;
    if (!FUhr.isValid())
        FUhr.start();
    Schritt(dt);
    update();
}

QMatrix4x4 TGlobusView::Projektion() const
{
    QMatrix4x4 m;
    // With FFocal 80, the field of view is 2·atan(25/80), about 34.7 degrees. A larger focal value
    // narrows the view. Width and height are floored at 1 so that a zero-sized widget still gives
    // a finite aspect ratio.
    const double fov = 2 * std::atan(25.0 / FFocal) * 180.0 / M_PI;
    m.perspective(static_cast<float>(fov), static_cast<float>(std::max(1, width())) / std::max(1, height()), 0.02F,
                  16000);
    return m;
}

QMatrix4x4 TGlobusView::Ansicht() const
{
    QMatrix4x4 m;
    m.lookAt(FViewKamera, QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    return m;
}

// The only matrix that turns the earth. Treffer, BlickAuf, the routes and the pick dot all go
// through it, so their points are in earth coordinates.
QMatrix4x4 TGlobusView::ErdMatrix() const
{
    QMatrix4x4 m;
    m.rotate(static_cast<float>(-FErdWinkel), 0, 1, 0);
    return m;
}

// Pixel centres are used (+0.5). For example, pixel 399 of an 800-wide widget becomes x =
// 2·399.5/800 - 1 = -0.00125. The inverse includes ErdMatrix, so the ray's near and far points,
// and therefore the hit, are in earth coordinates.
bool TGlobusView::Treffer(const QPoint& aPixel, QVector3D& aErdPunkt) const
{
    const QMatrix4x4 inv = (Projektion() * Ansicht() * ErdMatrix()).inverted();
    const float x = 2.0F * (static_cast<float>(aPixel.x()) + 0.5F) / static_cast<float>(std::max(1, width())) - 1;
    const float y = 1 - 2.0F * (static_cast<float>(aPixel.y()) + 0.5F) / static_cast<float>(std::max(1, height()));
    const QVector3D nah = inv.map(QVector3D(x, y, -1));
    const QVector3D fern = inv.map(QVector3D(x, y, 1));
    return RayTrifftKugel(nah, fern - nah, kErdRadius, aErdPunkt);
}

// FTexturenNeu is set so that paintGL builds the textures in this context, even if SetTexturen
// came before any context existed.
void TGlobusView::initializeGL()
{
    initializeOpenGLFunctions();
    FKugelShader = std::make_unique<QOpenGLShaderProgram>();
    FKugelShader->addShaderFromSourceCode(QOpenGLShader::Vertex, kKugelVertex);
    FKugelShader->addShaderFromSourceCode(QOpenGLShader::Fragment, kKugelFragment);
    FKugelShader->link();
    FFarbShader = std::make_unique<QOpenGLShaderProgram>();
    FFarbShader->addShaderFromSourceCode(QOpenGLShader::Vertex, kFarbVertex);
    FFarbShader->addShaderFromSourceCode(QOpenGLShader::Fragment, kFarbFragment);
    FFarbShader->link();
    FTexturenNeu = true;
    FUhr.invalidate();
    FTimer.start();
}

void TGlobusView::resizeGL(int, int) {}

// Unit 1 is bound first and unit 0 is left active afterwards, so that later texture calls affect
// unit 0. A null texture skips the bind. That only works in modes that do not sample, such as the
// plain colour mode 3. The vertex stride is 5 floats, with the texture coordinate at an offset of
// 3.
void TGlobusView::ZeichneKugel(const QMatrix4x4& aModell, QOpenGLTexture* aTex0, QOpenGLTexture* aTex1, int aModus,
                               const QVector4D& aFarbe)
{
    QOpenGLShaderProgram& s = *FKugelShader;
    s.bind();
    s.setUniformValue("uMvp", Projektion() * Ansicht() * aModell);
    s.setUniformValue("uNormale", aModell.normalMatrix());
    s.setUniformValue("uSonne", FSonne);
    s.setUniformValue("uModus", aModus);
    s.setUniformValue("uFarbe", aFarbe);
    s.setUniformValue("uTex0", 0);
    s.setUniformValue("uTex1", 1);
    if (aTex1) {
        glActiveTexture(GL_TEXTURE1);
        aTex1->bind();
    }
    glActiveTexture(GL_TEXTURE0);
    if (aTex0)
        aTex0->bind();
    const int pos = s.attributeLocation("aPos");
    const int uv = s.attributeLocation("aUV");
    s.enableAttributeArray(pos);
    s.setAttributeArray(pos, GL_FLOAT, FKugelDaten.constData(), 3, 5 * sizeof(float));
    // The texture-coordinate attribute is only fed when the linked program reports a location for
    // it; the position attribute is always fed.
    if (uv >= 0) {
        s.enableAttributeArray(uv);
        s.setAttributeArray(uv, GL_FLOAT, FKugelDaten.constData() + 3, 2, 5 * sizeof(float));
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(FKugelIndex.size()), GL_UNSIGNED_INT, FKugelIndex.constData());
    s.disableAttributeArray(pos);
    if (uv >= 0)
        s.disableAttributeArray(uv);
    s.release();
}

// Lifts the points to w = 1 and forwards them. Empty input returns here without binding anything.
// aFarben needs at least as many entries as there are points.
void TGlobusView::ZeichneFarbig(GLenum aArt, const QList<QVector3D>& aPunkte, const QList<QVector4D>& aFarben,
                                const QMatrix4x4& aMvp, float aPunktGroesse)
{
    if (aPunkte.isEmpty())
        return;
    QList<QVector4D> pos;
    pos.reserve(aPunkte.size());
    for (const QVector3D& p : aPunkte)
        pos << QVector4D(p, 1);
    ZeichneFarbig(aArt, pos, aFarben, aMvp, aPunktGroesse);
}

// The points are read as four floats each, so clip-space input passes through unchanged when the
// identity matrix is given.
void TGlobusView::ZeichneFarbig(GLenum aArt, const QList<QVector4D>& aPunkte, const QList<QVector4D>& aFarben,
                                const QMatrix4x4& aMvp, float aPunktGroesse)
{
    QOpenGLShaderProgram& s = *FFarbShader;
    s.bind();
    s.setUniformValue("uMvp", aMvp);
    s.setUniformValue("uPunkt", aPunktGroesse);
    const int p = s.attributeLocation("aPos");
    const int f = s.attributeLocation("aFarbe");
    s.enableAttributeArray(p);
    s.enableAttributeArray(f);
    s.setAttributeArray(p, GL_FLOAT, aPunkte.constData(), 4);
    s.setAttributeArray(f, GL_FLOAT, aFarben.constData(), 4);
    glDrawArrays(aArt, 0, static_cast<GLsizei>(aPunkte.size()));
    s.disableAttributeArray(p);
    s.disableAttributeArray(f);
    s.release();
}

// Nothing is drawn while the camera is inside the atmosphere radius. The rings lie in the plane
// through the centre that is perpendicular to the view direction. u and v span that plane; u falls
// back to the x axis when the view runs along the y axis, because the cross product with y would
// vanish there.
void TGlobusView::ZeichneHalo(const QMatrix4x4& aMvp)
{
    const QVector3D kamera = FViewKamera;
    const float abstand = kamera.length();
    if (abstand <= kAtmosphaereRadius)
        return;
    // The plane through the centre perpendicular to the view.
    const QVector3D blick = kamera / abstand;
    QVector3D u = QVector3D::crossProduct(blick, QVector3D(0, 1, 0));
    if (u.lengthSquared() < 1e-6F)
        u = QVector3D(1, 0, 0);
    u.normalize();
    const QVector3D v = QVector3D::crossProduct(u, blick).normalized();
    QList<QList<QVector3D>> ringe;
    QList<QList<QVector4D>> farben;
    for (int k = 0; k < kHaloRinge; ++k) {
        const float r = static_cast<float>(UmrissRadius(HaloBasisRadius(k), abstand));
        QList<QVector3D> punkte;
        QList<QVector4D> f;
        // The points are spaced 6 degrees apart. Each gets its own colour from HaloFarbe, and the
        // triangles blend between those colours.
        for (int i = 0; i < kHaloPunkte; ++i) {
            const double a = i * 6.0 * M_PI / 180.0;
            const QVector3D p = r * (static_cast<float>(std::cos(a)) * u + static_cast<float>(std::sin(a)) * v);
            punkte << p;
            f << HaloFarbe(k, kamera, p, FSonne);
        }
        ringe << punkte;
        farben << f;
    }
    // Ring 1 joined to ring 0 (a point) as a fan, every further ring to the one inside.
    {
        QList<QVector3D> fan{ringe[0][0]};
        QList<QVector4D> ff{farben[0][0]};
        fan << ringe[1];
        ff << farben[1];
        ZeichneFarbig(GL_TRIANGLE_FAN, fan, ff, aMvp);
    }
    // Each strip alternates the points of ring k-1 and ring k, which fills the band between the
    // two rings.
    for (int k = 2; k < kHaloRinge; ++k) {
        QList<QVector3D> strip;
        QList<QVector4D> sf;
        for (int i = 0; i < kHaloPunkte; ++i) {
            strip << ringe[k - 1][i] << ringe[k][i];
            sf << farben[k - 1][i] << farben[k][i];
        }
        ZeichneFarbig(GL_TRIANGLE_STRIP, strip, sf, aMvp);
    }
}

// Each route point is projected to clip space. Its screen tangent runs from the previous to the
// next point, clamped at the ends. The offset perpendicular to it, in pixels, is scaled to NDC and
// then multiplied by w, so that after the perspective divide it is the same number of pixels at
// any depth. Example: Breite 2 gives 1.25 px on each side; in a widget 800 wide that is 1.25/400 =
// 0.003125 in NDC.
void TGlobusView::ZeichneRouten(const QMatrix4x4& aMvp)
{
    // Routes as strips of their width in pixels: wide lines are not promised by OpenGL.
    const float halbW = static_cast<float>(std::max(1, width())) / 2;
    const float halbH = static_cast<float>(std::max(1, height())) / 2;
    QList<QVector4D> pos;
    QList<QVector4D> farben;
    for (const TRoute& r : FRouten) {
        const qsizetype n = r.Punkte.size();
        if (n < 2)
            continue;
        QList<QVector4D> clip;
        clip.reserve(n);
        for (const QVector3D& p : r.Punkte)
            clip << aMvp * QVector4D(p, 1);
        const QVector4D farbe = Farbe(r.Farbe);
        const float halb = static_cast<float>(r.Breite) / 2.0F + 0.25F;
        QList<QVector4D> strip;
        for (qsizetype i = 0; i < n; ++i) {
            const QVector4D& a = clip.at(std::max<qsizetype>(i - 1, 0));
            const QVector4D& b = clip.at(std::min(i + 1, n - 1));
            const QVector4D& c = clip.at(i);
            // If any point of the route lies at or behind the camera plane, its divide would be
            // meaningless, so the whole route is dropped.
            if (a.w() <= 1e-4F || b.w() <= 1e-4F || c.w() <= 1e-4F) {
                strip.clear();
                break;
            }
            const QVector2D sa(a.x() / a.w() * halbW, a.y() / a.w() * halbH);
            const QVector2D sb(b.x() / b.w() * halbW, b.y() / b.w() * halbH);
            QVector2D t = sb - sa;
            // Two neighbours that project to the same pixel would give a zero tangent; a
            // horizontal one is used instead.
            if (t.lengthSquared() < 1e-8F)
                t = QVector2D(1, 0);
            t.normalize();
            const QVector2D nrm(-t.y() * halb / halbW, t.x() * halb / halbH);
            const QVector4D off(nrm.x() * c.w(), nrm.y() * c.w(), 0, 0);
            strip << c + off << c - off;
        }
        if (strip.isEmpty())
            continue;
        // Degenerate triangles join the routes into one strip.
        if (!pos.isEmpty())
            pos << pos.last() << strip.first();
        if (!farben.isEmpty())
            farben << farben.last() << farbe;
        for (qsizetype i = 0; i < strip.size(); ++i)
            farben << farbe;
        pos << strip;
    }
    // Already in clip space.
    if (!pos.isEmpty())
        ZeichneFarbig(GL_TRIANGLE_STRIP, pos, farben, QMatrix4x4());
}

// w = 0 makes the camera's translation drop out of the product. A w at or below 1e-6 means the sun
// is behind the viewer. NDC is mapped to pixels with y flipped, so NDC (0, 0) becomes the widget's
// centre.
bool TGlobusView::SonnenPixel(QPointF& aPixel) const
{
    // The sun is as far as the stars: a direction, untouched by the camera's place.
    const QVector4D clip = Projektion() * Ansicht() * QVector4D(FSonne, 0);
    if (clip.w() <= 1e-6F)
        return false;
    aPixel = QPointF((clip.x() / clip.w() + 1) / 2 * width(), (1 - clip.y() / clip.w()) / 2 * height());
    return true;
}

// Everything is drawn additively in screen space, with depth off, and the state is restored at the
// end to what paintGL expects: depth test on, depth writes on, blending off.
void TGlobusView::ZeichneLinsenreflex()
{
    QPointF sonne;
    if (!SonnenPixel(sonne))
        return;
    const float w = static_cast<float>(std::max(1, width()));
    const float h = static_cast<float>(std::max(1, height()));
    // Far outside the view the flare would only show as stray secondaries.
    if (sonne.x() < -w || sonne.x() > 2 * w || sonne.y() < -h || sonne.y() > 2 * h)
        return;
    // In screen space: pixels turned into clip coordinates, sizes in parts of the height.
    const auto clip = [w, h](float x, float y) { return QVector4D(2 * x / w - 1, 1 - 2 * y / h, 0, 1); };
    const QVector2D mitte(static_cast<float>(sonne.x()), static_cast<float>(sonne.y()));
    QList<QVector4D> pos;
    QList<QVector4D> farben;
    // Each disc is a fan of the centre plus 33 rim points; the last rim point repeats the first,
    // which closes the fan. The edge colour usually has alpha 0, so the disc fades outwards.
    const auto scheibe = [&](const QVector2D& aMitte, float aRadius, const QVector4D& aInnen,
                             const QVector4D& aAussen) {
        pos.clear();
        farben.clear();
        pos << clip(aMitte.x(), aMitte.y());
        farben << aInnen;
        for (int i = 0; i <= 32; ++i) {
            const double a = i * 2 * M_PI / 32;
            pos << clip(aMitte.x() + aRadius * static_cast<float>(std::cos(a)),
                        aMitte.y() + aRadius * static_cast<float>(std::sin(a)));
            farben << aAussen;
        }
        ZeichneFarbig(GL_TRIANGLE_FAN, pos, farben, QMatrix4x4());
    };
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // light adds up

    // The glow: a white core fading to warm yellow.
    const float glut = 0.09F * h;
    scheibe(mitte, glut, QVector4D(1, 1, 1, 1), QVector4D(1, 0.85F, 0.5F, 0));
    scheibe(mitte, 0.25F * glut, QVector4D(1, 1, 1, 1), QVector4D(1, 1, 0.9F, 0.3F));

    // The streaks: thin rays of fixed random angles and lengths (the same every frame).
    unsigned int zufall = 1465;
    const auto naechste = [&zufall] {
        zufall = zufall * 1103515245U + 12345U;
        return static_cast<float>((zufall >> 16) & 0x7FFF) / 32767.0F;
    };
    pos.clear();
    farben.clear();
    // Each of the 24 streaks gets a random angle inside its own 15-degree sector and a length of
    // 1.2 to 2.8 glow radii. It is a triangle with a 3 px base at the sun and a transparent tip.
    for (int i = 0; i < 24; ++i) {
        const float winkel = static_cast<float>(2 * M_PI) * (static_cast<float>(i) + naechste()) / 24;
        const float laenge = glut * (1.2F + 1.6F * naechste());
        const QVector2D r(std::cos(winkel), std::sin(winkel));
        const QVector2D quer(-r.y(), r.x());
        const float breite = 1.5F;
        const QVector2D spitze = mitte + laenge * r;
        for (const QVector2D& p : {mitte + breite * quer, mitte - breite * quer, spitze}) {
            pos << clip(p.x(), p.y());
            farben << (p == spitze ? QVector4D(1, 0.95F, 0.8F, 0) : QVector4D(1, 1, 1, 0.6F));
        }
    }
    ZeichneFarbig(GL_TRIANGLES, pos, farben, QMatrix4x4());

    // The ring round the sun.
    pos.clear();
    farben.clear();
    const float innen = 2.2F * glut;
    const float aussen = 2.5F * glut;
    // 49 pairs of points, with the last pair repeating the first, make a closed band between 2.2
    // and 2.5 glow radii. The band fades towards its outside.
    for (int i = 0; i <= 48; ++i) {
        const double a = i * 2 * M_PI / 48;
        const QVector2D r(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
        const QVector2D p1 = mitte + innen * r;
        const QVector2D p2 = mitte + aussen * r;
        pos << clip(p1.x(), p1.y()) << clip(p2.x(), p2.y());
        farben << QVector4D(0.6F, 0.7F, 1, 0.12F) << QVector4D(0.6F, 0.7F, 1, 0);
    }
    ZeichneFarbig(GL_TRIANGLE_STRIP, pos, farben, QMatrix4x4());

    // The secondaries: faint discs on the line from the sun through the centre.
    const QVector2D bildMitte(w / 2, h / 2);
    const struct {
        float t, radius;
        QVector4D farbe;
    } nebenbilder[] = {
        {0.45F, 0.03F, {0.7F, 0.8F, 1, 0.18F}},
        {0.8F, 0.05F, {1, 0.7F, 0.4F, 0.12F}},
        {1.3F, 0.02F, {0.6F, 1, 0.6F, 0.2F}},
        {1.55F, 0.07F, {0.5F, 0.6F, 1, 0.1F}},
    };
    // t is the fraction of the way from the sun to the widget's centre: 1 lands on the centre, and
    // values above 1 land past it on the opposite side.
    for (const auto& n : nebenbilder) {
        const QVector2D p = mitte + n.t * (bildMitte - mitte);
        QVector4D rand = n.farbe;
        rand.setW(0);
        scheibe(p, n.radius * h, n.farbe, rand);
    }

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void TGlobusView::paintGL()
{
    // An image without data is replaced by a solid 4×2 texture of the fallback colour. S repeats
    // because longitude wraps around; T clamps so the poles do not bleed into each other. The new
    // unique_ptrs free the previous textures while the context is current.
    if (FTexturenNeu) {
        FTexturenNeu = false;
        const auto textur = [](const QImage& bild, QColor ersatz) {
            QImage b = bild;
            if (b.isNull()) {
                b = QImage(4, 2, QImage::Format_RGB32);
                b.fill(ersatz);
            }
            auto t = std::make_unique<QOpenGLTexture>(b.convertToFormat(QImage::Format_RGBA8888));
            t->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
            t->setMagnificationFilter(QOpenGLTexture::Linear);
            t->setWrapMode(QOpenGLTexture::DirectionS, QOpenGLTexture::Repeat);
            t->setWrapMode(QOpenGLTexture::DirectionT, QOpenGLTexture::ClampToEdge);
            return t;
        };
        // Without the pictures the earth is still an earth: sea blue by day, dark by night.
        FTag = textur(FTagBild, QColor(40, 80, 160));
        FNacht = textur(FNachtBild, QColor(8, 8, 20));
        FMond = textur(FMondBild, QColor(150, 150, 150));
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const QMatrix4x4 proj = Projektion();
    const QMatrix4x4 ansicht = Ansicht();

    // The sky: stars and constellation lines, far away and behind everything.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Clearing the view's translation column keeps the sky centred on the viewer, so camera moves
    // only turn it. FHimmelWinkel then turns it to match the sidereal time.
    QMatrix4x4 himmel = ansicht;
    himmel.setColumn(3, QVector4D(0, 0, 0, 1));
    himmel.rotate(static_cast<float>(FHimmelWinkel), 0, 1, 0);
    const QMatrix4x4 himmelMvp = proj * himmel;
    if (!FSterne.isEmpty()) {
        glEnable(0x8642);  // GL_PROGRAM_POINT_SIZE: the shader sets the size of the stars
        // Brighter stars are larger and whiter; magnitude 6 barely shows.
        for (int gross = 0; gross < 2; ++gross) {
            QList<QVector3D> p;
            QList<QVector4D> f;
            for (const TStern& s : FSterne) {
                if ((s.Mag < 1.5) != (gross == 1))
                    continue;
                const float hell = std::clamp(static_cast<float>(1.1 - s.Mag / 7.0), 0.12F, 1.0F);
                p << HimmelsRichtung(s.RA, s.Dec) * kSternAbstand;
                f << QVector4D(hell, hell, hell, 1);
            }
            ZeichneFarbig(GL_POINTS, p, f, himmelMvp, gross == 1 ? 3.0F : 1.5F);
        }
    }
    if (FSternbildAlpha > 0 && !FSternbildPunkte.isEmpty()) {
        QList<QVector3D> p;
        QList<QVector4D> f;
        for (const QVector3D& d : FSternbildPunkte) {
            p << d * kSternAbstand;
            f << QVector4D(0.608F, 0.608F, 1.0F, static_cast<float>(FSternbildAlpha));
        }
        glLineWidth(2);
        ZeichneFarbig(GL_LINES, p, f, himmelMvp);
        glLineWidth(1);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // The moon on its orbit, lit by the sun.
    QMatrix4x4 mond;
    mond.rotate(static_cast<float>(-FMondWinkel), 0, 1, 0);
    mond.translate(static_cast<float>(-kMondAbstand), 0, 0);
    mond.rotate(static_cast<float>(180 - FMondWinkel), 0, 1, 0);
    mond.scale(kMondRadius / kErdRadius);
    ZeichneKugel(mond, FMond.get(), nullptr, kSonnenlicht, {});

    // The earth.
    const QMatrix4x4 erde = ErdMatrix();
    // Only the day-and-night mode mixes two textures; the two single modes show one texture evenly
    // lit.
    switch (FRenderState) {
        case TRenderState::rdBoth:
            ZeichneKugel(erde, FTag.get(), FNacht.get(), kTagUndNacht, {});
            break;
        case TRenderState::rdDay:
            ZeichneKugel(erde, FTag.get(), nullptr, kGleichmaessig, {});
            break;
        case TRenderState::rdNight:
            ZeichneKugel(erde, FNacht.get(), nullptr, kGleichmaessig, {});
            break;
    }

    // The halo of the atmosphere: blended, writing no depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    ZeichneHalo(proj * ansicht);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // Routes and the pick dot turn with the earth.
    const QMatrix4x4 erdMvp = proj * ansicht * erde;
    ZeichneRouten(erdMvp);
    if (FPickSichtbar) {
        // The dot rides on the earth's rotation. Its size follows FPickRadius, which the zoom
        // handlers keep at 2/1000 of the camera's distance, so the dot keeps about the same size
        // on screen.
        QMatrix4x4 punkt = erde;
        punkt.translate(FPickPunkt);
        punkt.scale(static_cast<float>(FPickRadius / kErdRadius));
        ZeichneKugel(punkt, nullptr, nullptr, kEinfarbig, QVector4D(1, 0, 0, 1));
    }

    // The sun's lens flare over everything, also when the earth stands before the sun.
    if (FRenderState == TRenderState::rdBoth)
        ZeichneLinsenreflex();

    // ErstesBild is emitted once, after the first complete frame.
    if (FErstesBild) {
        FErstesBild = false;
        emit ErstesBild();
    }
}

// Gesture events are consumed here and never reach the base class.
bool TGlobusView::event(QEvent* e)
{
    if (e->type() == QEvent::Gesture) {
        Geste(static_cast<QGestureEvent*>(e));
        return true;
    }
    return QOpenGLWidget::event(e);
}

// Pan offsets become deltas against the previous offset and are added to the same FDmx/FDmy as
// mouse drags. The Started event only records the position. In a pinch, the scale factor times 200
// stands in for the finger distance. Example: going from 1.0 to 1.1 gives c = (200 - 220)/2 = -10,
// which is passed to PinchDistanz.
void TGlobusView::Geste(QGestureEvent* e)
{
    if (auto* pan = static_cast<QPanGesture*>(e->gesture(Qt::PanGesture))) {
        const QPointF lage = pan->offset();
        if (pan->state() == Qt::GestureStarted) {
            FPanAktiv = true;
        } else if (FPanAktiv) {
            FDmx += FLetztePosition.x() - lage.x();
            FDmy += FLetztePosition.y() - lage.y();
        }
        FLetztePosition = lage;
        if (pan->state() == Qt::GestureFinished || pan->state() == Qt::GestureCanceled)
            FPanAktiv = false;
    }
    if (auto* pinch = static_cast<QPinchGesture*>(e->gesture(Qt::PinchGesture))) {
        // The distance of the two fingers, as the scale of the first one.
        const double distanz = pinch->totalScaleFactor() * 200;
        if (pinch->state() != Qt::GestureStarted && FPinchAktiv) {
            const int c = static_cast<int>((FLetzteDistanz - distanz) / 2);
            const double r = FKamera.length();
            const double neu = PinchDistanz(r, c);
            if (neu != r) {
                FKamera *= static_cast<float>(neu / r);
                FPickRadius = 2.0 / 1000.0 * neu;
            }
        }
        FPinchAktiv = pinch->state() != Qt::GestureFinished && pinch->state() != Qt::GestureCanceled;
        FLetzteDistanz = distanz;
    }
    e->accept();
}

// The press position is stored before any move event, so the first drag delta is measured from the
// press point.
void TGlobusView::mousePressEvent(QMouseEvent* e)
{
    FMaus = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        QVector3D p;
        if (Treffer(FMaus, p))
            emit Gepickt(p, FMaus);
    }
}

void TGlobusView::mouseReleaseEvent(QMouseEvent*)
{
    emit Losgelassen();
}

void TGlobusView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The exact comparison means a drag with two buttons held does nothing. With the right button,
    // every 10 px of upward movement multiplies FFocal by 1.05, which zooms in; the result is
    // clamped to 5..2000.
    if (e->buttons() == Qt::LeftButton) {
        FDmx += FMaus.x() - p.x();
        FDmy += FMaus.y() - p.y();
    } else if (e->buttons() == Qt::RightButton) {
        FFocal = std::clamp(FFocal * std::pow(1.05, (FMaus.y() - p.y()) * 0.1), 5.0, 2000.0);
    }
    FMaus = p;
}

void TGlobusView::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DoppelKlick();
}

// RadDistanz gives the new camera distance. The r > 0 check keeps the scaling from dividing by
// zero. The pick radius is recomputed either way: at a distance of 3 it is 0.006.
void TGlobusView::wheelEvent(QWheelEvent* e)
{
    const double r = FKamera.length();
    const double neu = RadDistanz(r, e->angleDelta().y());
    if (neu != r && r > 0)
        FKamera *= static_cast<float>(neu / r);
    FPickRadius = 2.0 / 1000.0 * FKamera.length();
    e->accept();
}
