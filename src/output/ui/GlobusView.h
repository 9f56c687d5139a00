#pragma once
// The 3-D globe: the earth lit by the sun (day and night textures mixed by the
// light), the moon, the stars and constellation lines, the halo of the
// atmosphere, the flown routes as arcs and the pick dot. The user turns the view
// by dragging, zooms with the wheel, the right button or a pinch; a click
// reports the point of the earth it hit (earth coordinates, which turn with it).

#include "GlobusGeometrie.h"
#include "Sternkatalog.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>
#include <functional>
#include <memory>

class QOpenGLShaderProgram;
class QOpenGLTexture;
class QGestureEvent;

// What the OpenGL driver of this display offers (all zero when no context can be made).
struct TOpenGLStand {
    bool Es = false;  // OpenGL ES rather than desktop OpenGL
    int Major = 0;
    int Minor = 0;
    bool Framebuffer = false;    // framebuffer objects (the widget draws into one)
    bool Shader = false;         // GLSL programs
    bool NpotTexturen = false;   // textures of any size, with mipmaps
    bool GrosseIndizes = false;  // 32-bit element indices
};
// Whether the globe's drawing runs with that driver: desktop OpenGL 3.0 or
// OpenGL ES 2.0, with the features above. Older drivers (such as OpenGL 2.0)
// announce a context but fail inside the widget's drawing.
bool OpenGLReichtFuerGlobus(const TOpenGLStand& aStand);
// Asks the driver of this display; replaceable for tests.
TOpenGLStand OpenGLStandErmitteln();
std::function<TOpenGLStand()>& OpenGLStandQuelle();
// Whether the globe can be shown on this display.
bool OpenGLVerfuegbar();

class TGlobusView : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
public:
    enum class TRenderState { rdDay, rdNight, rdBoth };

    struct TRoute {
        QList<QVector3D> Punkte;  // the arc in earth coordinates
        QColor Farbe;
        int Breite = 1;
    };

    explicit TGlobusView(QWidget* parent = nullptr);
    ~TGlobusView() override;

    void SetRenderState(TRenderState aState);
    TRenderState RenderState() const { return FRenderState; }
    void SetTimeMultiplier(double aGradProSekunde) { FTimeMultiplier = aGradProSekunde; }
    double TimeMultiplier() const { return FTimeMultiplier; }
    // The sun seen from the earth (declination, right ascension and Greenwich
    // sidereal time in degrees): the light comes from its direction, the earth is
    // turned so that the places under the sun face it, and the sky to match.
    void SetSonne(double aDeklination, double aRektaszension, double aSternzeit);
    // Puts both cameras over the place (degrees, longitude west positive) as the
    // earth stands now, at their distance; after SetSonne, which turns the earth.
    void BlickAuf(double aLat, double aLon);
    void SetSterne(QList<tarv::globus::TStern> aSterne) { FSterne = std::move(aSterne); }
    void SetSternbilder(const QList<tarv::globus::TSternbildLinie>& aLinien);
    // The alpha the constellation lines fade to (0 hides them).
    void SetSternbildAlpha(double aAlpha) { FSternbildZiel = aAlpha; }
    void SetTexturen(const QImage& aTag, const QImage& aNacht, const QImage& aMond);
    void SetRouten(QList<TRoute> aRouten);
    int Routen() const { return static_cast<int>(FRouten.size()); }
    // The pick dot at a point in earth coordinates.
    void ZeigePickPunkt(const QVector3D& aPunkt);
    bool PickPunktSichtbar() const { return FPickSichtbar; }

    // One animation step of aDt seconds (at most 0.05 are taken).
    void Schritt(double aDt);
    // Turns the earth and the view as the animation would; for the owner's tests.
    double ErdWinkel() const { return FErdWinkel; }
    double MondWinkel() const { return FMondWinkel; }
    QVector3D Kamera() const { return FKamera; }
    QVector3D ViewKamera() const { return FViewKamera; }
    double PickRadius() const { return FPickRadius; }
    // Where the sun stands on the screen (pixels of the widget); false when it is
    // behind the viewer. The lens flare is drawn there, also when the earth hides the sun.
    bool SonnenPixel(QPointF& aPixel) const;
    // Where the ray through the pixel meets the earth, in earth coordinates.
    bool Treffer(const QPoint& aPixel, QVector3D& aErdPunkt) const;

signals:
    void Gepickt(const QVector3D& aErdPunkt, const QPoint& aPixel);
    void Losgelassen();
    void DoppelKlick();
    void ErstesBild();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void Tick();
    void Geste(QGestureEvent* e);
    QMatrix4x4 Projektion() const;
    QMatrix4x4 Ansicht() const;
    QMatrix4x4 ErdMatrix() const;
    void ZeichneKugel(const QMatrix4x4& aModell, QOpenGLTexture* aTex0, QOpenGLTexture* aTex1, int aModus,
                      const QVector4D& aFarbe);
    void ZeichneFarbig(GLenum aArt, const QList<QVector3D>& aPunkte, const QList<QVector4D>& aFarben,
                       const QMatrix4x4& aMvp, float aPunktGroesse = 1);
    // The same with points already as four-vectors (the routes' strips in clip space).
    void ZeichneFarbig(GLenum aArt, const QList<QVector4D>& aPunkte, const QList<QVector4D>& aFarben,
                       const QMatrix4x4& aMvp, float aPunktGroesse = 1);
    void ZeichneHalo(const QMatrix4x4& aMvp);
    void ZeichneRouten(const QMatrix4x4& aMvp);
    void ZeichneLinsenreflex();

    TRenderState FRenderState = TRenderState::rdBoth;
    double FTimeMultiplier = 1;
    double FErdWinkel = -150;
    double FHimmelWinkel = 0;
    double FMondWinkel = 0;
    double FCameraTimeSteps = 0;
    double FSternbildAlpha = 0;
    double FSternbildZiel = 0;
    QVector3D FKamera{2, 0.5F, 1};
    QVector3D FViewKamera{2, 0.5F, 1};
    double FFocal = 80;
    QVector3D FSonne{1, 0, 0};
    QPoint FMaus;
    double FDmx = 0;
    double FDmy = 0;
    QPointF FLetztePosition;
    double FLetzteDistanz = 0;
    bool FPanAktiv = false;
    bool FPinchAktiv = false;

    QList<tarv::globus::TStern> FSterne;
    QList<QVector3D> FSternbildPunkte;
    QList<TRoute> FRouten;
    QVector3D FPickPunkt;
    bool FPickSichtbar = false;
    double FPickRadius = 0.002;

    QImage FTagBild;
    QImage FNachtBild;
    QImage FMondBild;
    bool FTexturenNeu = false;
    std::unique_ptr<QOpenGLTexture> FTag;
    std::unique_ptr<QOpenGLTexture> FNacht;
    std::unique_ptr<QOpenGLTexture> FMond;
    std::unique_ptr<QOpenGLShaderProgram> FKugelShader;
    std::unique_ptr<QOpenGLShaderProgram> FFarbShader;
    QList<float> FKugelDaten;  // position, texture coordinate
    QList<unsigned int> FKugelIndex;
    bool FErstesBild = true;

    QTimer FTimer;
    QElapsedTimer FUhr;
};
