/*
 * Shows the globe of flown routes and its settings panel, or a message in place of the globe when
 * no OpenGL is available. The constructor builds both parts, wires the view's pick, release and
 * double-click signals, and then applies the start state by direct calls. It makes these calls
 * because the widgets are set before their signals are connected. Each globe call is guarded by a
 * null check on FView, so the settings panel still works without a view. LoadFluege fills
 * FFluegeList and the Frankfurt offset, which CheckActFluege later uses to name a picked airport.
 * A pick with no route airport nearby starts a TFindAirport thread, counted in FSuchen, whose
 * result arrives through SucheFertig.
 */
#include "Earthform.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataRoot.h"
#include "FindAirport.h"
#include "HistoryForm.h"
#include "ModelAirport.h"
#include "ModelBaseTime.h"
#include "ModelProfil.h"
#include "ModelTimezone.h"
#include "Seams.h"
#include "SunPosition.h"
#include "TipsAndInfo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace tarv::globus;

namespace {

// The route colours the window starts with ("Mintgrün" and "Himmelblau"; stored
// as blue, green, red bytes where they come from: $C0DCC0 and $F0CAA6).
const QColor kKurzFarbe(0xC0, 0xDC, 0xC0);
const QColor kLangFarbe(0xA6, 0xCA, 0xF0);

// Builds the path of a globe resource: the name under the shared folder's "globus/" subfolder.
QString GlobusDatei(const QString& aName)
{
    return tarv::SharedFile(QStringLiteral("globus/") + aName);
}

// An unreadable or missing file gives an empty byte array, so the star and constellation readers
// receive empty input rather than an error.
QByteArray DateiInhalt(const QString& aPfad)
{
    QFile f(aPfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Each entry carries its QColor as item data, which GewaehlteFarbe reads back. An aStart not in
// the list makes findData return -1, which leaves no item chosen.
QComboBox* FarbAuswahl(QWidget* parent, const QColor& aStart)
{
    auto* box = new QComboBox(parent);
    const QList<QPair<QString, QColor>> farben{{QStringLiteral("Mintgrün"), kKurzFarbe},
                                               {QStringLiteral("Himmelblau"), kLangFarbe},
                                               {QStringLiteral("Weiß"), Qt::white},
                                               {QStringLiteral("Gelb"), Qt::yellow},
                                               {QStringLiteral("Orange"), QColor(255, 160, 0)},
                                               {QStringLiteral("Rot"), Qt::red},
                                               {QStringLiteral("Grün"), Qt::green},
                                               {QStringLiteral("Blau"), QColor(60, 120, 255)},
                                               {QStringLiteral("Violett"), QColor(200, 100, 255)}};
    for (const auto& [name, farbe] : farben) {
        QPixmap muster(16, 12);
        muster.fill(farbe);
        box->addItem(QIcon(muster), name, farbe);
    }
    box->setCurrentIndex(box->findData(aStart));
    return box;
}

// With no item chosen, currentData is empty and the result is a default, invalid QColor.
QColor GewaehlteFarbe(const QComboBox* aBox)
{
    return aBox->currentData().value<QColor>();
}

}  // namespace

double FrankfurtUTCDiff()
{
    // The offset is taken for the present moment, so a daylight saving change shows on the next
    // load.
    const double d = TAirport::GetAirport(QStringLiteral("FRA"))->GetAirpUTCDiff(tarv::Now());
    return d == KeinUTCOffset ? 0 : d;
}

TEarthform::TEarthform(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Earthform"));
    setWindowTitle(QStringLiteral("Erde"));
    resize(1000, 700);
    auto* haupt = new QHBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);

    // The globe, or the message that there is none.
    auto* flaeche = new QWidget(this);
    flaeche->setObjectName(QStringLiteral("PanelViewer"));
    flaeche->setStyleSheet(QStringLiteral("#PanelViewer { background: black; }"));
    auto* fl = new QVBoxLayout(flaeche);
    fl->setContentsMargins(0, 0, 0, 0);
    haupt->addWidget(flaeche, 1);
    // FView stays nullptr on this branch, and every later use of the view checks it.
    if (OpenGLVerfuegbar()) {
        FView = new TGlobusView(flaeche);
        FView->setObjectName(QStringLiteral("GLSceneViewer"));
        fl->addWidget(FView);
        FWarten = new QLabel(QStringLiteral("Bitte warten..."), flaeche);
        FWarten->setObjectName(QStringLiteral("PanelWait"));
        FWarten->setAlignment(Qt::AlignCenter);
        FWarten->setFixedSize(185, 41);
        FWarten->setStyleSheet(QStringLiteral("background: #f0f0f0; color: black; border: 1px solid gray;"));
        FWarten->move(40, 40);
        FWarten->raise();
        // The waiting note covers the view only until the first frame has been drawn.
        connect(FView, &TGlobusView::ErstesBild, FWarten, &QWidget::hide);
        // As a child of the view, the label floats over the globe. Pick positions it and
        // ShowAirport fills it.
        FAirportLabel = new QLabel(FView);
        FAirportLabel->setObjectName(QStringLiteral("AirportLabel"));
        FAirportLabel->setStyleSheet(
            QStringLiteral("color: white; background: rgba(0, 0, 0, 140); padding: 2px; font-weight: bold;"));
        FAirportLabel->hide();
        connect(FView, &TGlobusView::Gepickt, this, &TEarthform::Pick);
        // Letting go of the mouse hides the label again, so it shows only while a pick is held.
        connect(FView, &TGlobusView::Losgelassen, FAirportLabel, &QWidget::hide);
        connect(FView, &TGlobusView::DoppelKlick, this, &TEarthform::DoppelKlick);
    } else {
        auto* text = new QLabel(QStringLiteral("Die Erde kann nicht gezeigt werden: Auf diesem Bildschirm steht kein "
                                               "OpenGL zur Verfügung."),
                                flaeche);
        text->setObjectName(QStringLiteral("KeinOpenGL"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: white;"));
        fl->addWidget(text);
    }

    // The settings panel, rolled in at start.
    auto* rechts = new QVBoxLayout;
    rechts->setContentsMargins(4, 4, 4, 4);
    haupt->addLayout(rechts);
    auto* rollen = new QToolButton(this);
    rollen->setObjectName(QStringLiteral("Einstellung"));
    rollen->setText(QStringLiteral("Einstellung"));
    rollen->setCheckable(true);
    rollen->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    rollen->setArrowType(Qt::LeftArrow);
    rechts->addWidget(rollen);
    FEinstellung = new QWidget(this);
    FEinstellung->setObjectName(QStringLiteral("PanelEinstellung"));
    FEinstellung->hide();
    rechts->addWidget(FEinstellung);
    rechts->addStretch(1);
    // The arrow points left while the panel is rolled in and right while it is open.
    connect(rollen, &QToolButton::toggled, this, [this, rollen](bool aAuf) {
        FEinstellung->setVisible(aAuf);
        rollen->setArrowType(aAuf ? Qt::RightArrow : Qt::LeftArrow);
    });
    auto* el = new QVBoxLayout(FEinstellung);
    el->setContentsMargins(0, 0, 0, 0);

    auto* fluege = new QGroupBox(QStringLiteral("Fluege"), FEinstellung);
    auto* gl = new QGridLayout(fluege);
    FKurz = new QCheckBox(QStringLiteral("Kurzstrecke"), fluege);
    FKurz->setObjectName(QStringLiteral("CheckKurz"));
    FKurzFarbe = FarbAuswahl(fluege, kKurzFarbe);
    FKurzFarbe->setObjectName(QStringLiteral("ColorKurz"));
    FLang = new QCheckBox(QStringLiteral("Langstrecke"), fluege);
    FLang->setObjectName(QStringLiteral("CheckLang"));
    FLangFarbe = FarbAuswahl(fluege, kLangFarbe);
    FLangFarbe->setObjectName(QStringLiteral("ColorLang"));
    gl->addWidget(FKurz, 0, 0);
    gl->addWidget(FKurzFarbe, 0, 1);
    gl->addWidget(FLang, 1, 0);
    gl->addWidget(FLangFarbe, 1, 1);
    el->addWidget(fluege);

    auto* erde = new QGroupBox(QStringLiteral("Erde"), FEinstellung);
    auto* erl = new QVBoxLayout(erde);
    FTagUndNacht = new QRadioButton(QStringLiteral("Tag und Nacht"), erde);
    FTag = new QRadioButton(QStringLiteral("Tag"), erde);
    FNacht = new QRadioButton(QStringLiteral("Nacht"), erde);
    auto* gruppe = new QButtonGroup(erde);
    // The button group makes the three choices exclusive. Each click re-reads all three in
    // RadioNachtClick.
    for (QRadioButton* r : {FTagUndNacht, FTag, FNacht}) {
        gruppe->addButton(r);
        erl->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &TEarthform::RadioNachtClick);
    }
    erl->addWidget(new QLabel(QStringLiteral("Geschwindigkeit"), erde));
    FGeschwindigkeit = new QSlider(Qt::Horizontal, erde);
    FGeschwindigkeit->setObjectName(QStringLiteral("ErdeRot"));
    FGeschwindigkeit->setRange(0, 5);
    // The value is set before valueChanged is connected, so nothing reaches the view here; the
    // constructor's last line sets the view's multiplier directly.
    FGeschwindigkeit->setValue(1);
    FGeschwindigkeit->setTickPosition(QSlider::TicksBelow);
    FGeschwindigkeit->setPageStep(1);
    erl->addWidget(FGeschwindigkeit);
    connect(FGeschwindigkeit, &QSlider::valueChanged, this, [this](int aPos) {
        if (FView)
            FView->SetTimeMultiplier(Drehgeschwindigkeit(aPos));
    });
    el->addWidget(erde);

    auto* sterne = new QHBoxLayout;
    sterne->addWidget(new QLabel(QStringLiteral("Sterne"), FEinstellung));
    sterne->addStretch(1);
    sterne->addWidget(new QLabel(QStringLiteral("Off"), FEinstellung));
    FSterne = new QSlider(Qt::Horizontal, FEinstellung);
    FSterne->setObjectName(QStringLiteral("Sterneslider"));
    FSterne->setRange(0, 1);
    FSterne->setPageStep(1);
    FSterne->setFixedWidth(40);
    sterne->addWidget(FSterne);
    sterne->addWidget(new QLabel(QStringLiteral("On"), FEinstellung));
    el->addLayout(sterne);

    auto* howto = new QPushButton(QStringLiteral("How to use"), FEinstellung);
    howto->setObjectName(QStringLiteral("ButtonHowto"));
    connect(howto, &QPushButton::clicked, this, &TEarthform::ButtonHowtoClick);
    el->addWidget(howto);
    FKoordinaten = new QLabel(FEinstellung);
    FKoordinaten->setObjectName(QStringLiteral("LabelKoordinaten"));
    FKoordinaten->setWordWrap(true);
    FKoordinaten->setFixedWidth(260);
    FKoordinaten->setMinimumHeight(90);
    FKoordinaten->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    el->addWidget(FKoordinaten);

    // What the window starts with: the stars as set, the sun of this moment, the
    // view over the home base, both kinds of routes, the constellations, day and
    // night, 1 degree a second.
    FSterne->setValue(Settings::Erde::Sterne ? 1 : 0);
    // The sun position is worked out once for the moment of opening and is not updated in this
    // file.
    if (FView) {
        const TDateTime utc = LTToUTC(tarv::Now());
        const TSunCoordinate sonne = SunCoordinate(utc);
        FView->SetSonne(sonne.Declination, sonne.RightAscension, StarTime(utc));
        // The globe opens over the home base of the current profile.
        const TAirport* heim = TAirport::GetAirport(AktHomebase);
        // EmptyAirport is the sentinel for an unknown code; with it the view keeps its own
        // starting direction.
        if (heim != TAirport::EmptyAirport())
            FView->BlickAuf(heim->Lat(), heim->Lon());
        QImage mond(GlobusDatei(QStringLiteral("moon.png")));
        // A missing image file gives a null QImage, and the view receives it as it is.
        FView->SetTexturen(QImage(GlobusDatei(QStringLiteral("earth.jpg"))),
                           QImage(GlobusDatei(QStringLiteral("night.jpg"))), mond);
        // The stars slider was set before its signal is connected at the end, so the stars are
        // loaded here directly.
        LoadSterne();
    }
    // The boxes are checked before their clicked signals are connected, and clicked is not sent
    // for changes made in code, so the routes are loaded once by the direct call that follows.
    FKurz->setChecked(true);
    FLang->setChecked(true);
    ColorKurzChange();
    for (QCheckBox* c : {FKurz, FLang})
        connect(c, &QCheckBox::clicked, this, &TEarthform::ColorKurzChange);
    for (QComboBox* c : {FKurzFarbe, FLangFarbe})
        connect(c, &QComboBox::activated, this, &TEarthform::ColorKurzChange);
    LoadConstellations();
    connect(FSterne, &QSlider::valueChanged, this, &TEarthform::SternesliderStateChanged);
    // setChecked does not send clicked, so the render state is applied by hand.
    FTagUndNacht->setChecked(true);
    RadioNachtClick();
    if (FView)
        FView->SetTimeMultiplier(1);
}

TEarthform::~TEarthform() = default;

void TEarthform::ColorKurzChange()
{
    // The old routes are removed first, so a load that throws leaves the globe without routes
    // rather than showing stale ones.
    if (FView)
        FView->SetRouten({});
    try {
        LoadFluege();
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(
            QStringLiteral("Die geflogenen Strecken konnten nicht geladen werden: ") + QString::fromUtf8(e.what()),
            QStringLiteral("Erde"), tarv::DialogIcon::Error);
    }
}

void TEarthform::LoadFluege()
{
    // The Frankfurt offset is refreshed on each load, because CheckActFluege subtracts it from
    // every airport's offset.
    FFRAUTCDiff = FrankfurtUTCDiff();
    // The list is emptied before the database is read, so after any early return or exception it
    // holds no old airports.
    FFluegeList.clear();
    const QList<tarv::db::TFlugRoute> routen = tarv::db::LadeFlugRouten(RequireDataPriv().Connection());
    // Without routes or a Datacom connection nothing is drawn: SetRouten is skipped, and the globe
    // keeps what it has, which is nothing when called from ColorKurzChange.
    if (routen.isEmpty() || !Datacom)
        return;
    QStringList codes;
    // A code can appear many times here, once for each route that touches it.
    for (const auto& r : routen)
        codes << r.Von << r.Nach;
    QMap<QString, TAirportflug> airports;
    for (const auto& a : tarv::db::LadeRoutenAirports(Datacom->Connection(), codes, LTToUTC(tarv::Now())))
        airports.insert(a.Airport, TAirportflug{a, LatLonToVector(a.Lat, a.Lon, 0)});
    const QColor kurzFarbe = GewaehlteFarbe(FKurzFarbe);
    const QColor langFarbe = GewaehlteFarbe(FLangFarbe);
    QList<TGlobusView::TRoute> linien;
    for (const auto& r : routen) {
        // A route whose departure is not known is left out with both its airports.
        const auto von = airports.constFind(r.Von);
        if (von == airports.constEnd())
            continue;
        const auto nach = airports.constFind(r.Nach);
        // An unknown arrival drops only the line; the departure is still kept at the end of the
        // loop.
        if (nach != airports.constEnd()) {
            // A route that starts and ends at the same airport draws no line, but its airport
            // stays pickable.
            if (r.Von != r.Nach) {
                // The distance is the straight chord between the two globe positions, compared
                // with kKurzstrecke to pick the class.
                const double d = (von->posAirp - nach->posAirp).length();
                const bool lang = d >= kKurzstrecke;
                if ((lang && FLang->isChecked()) || (!lang && FKurz->isChecked())) {
                    TGlobusView::TRoute linie;
                    linie.Punkte = SplinePunkte(RouteArcNodes(von->posAirp, nach->posAirp), 12);
                    linie.Farbe = d > kKurzstrecke ? langFarbe : kurzFarbe;
                    // The line width follows the class and the number of flights on the route.
                    linie.Breite = RouteLineWidth(d > kKurzstrecke, r.Anzahl);
                    linien << linie;
                }
            }
            // Airports are kept whether or not the check boxes let their route be drawn, so a
            // hidden route's airports can still be picked.
            FFluegeList.insert(nach.key(), *nach);
        }
        FFluegeList.insert(von.key(), *von);
    }
    if (FView)
        FView->SetRouten(linien);
}

bool TEarthform::CheckActFluege(const QVector3D& aPunkt)
{
    // The two lists are filled in the same order from the map, so the index NaechsterPunkt returns
    // also selects the airport.
    QList<QVector3D> punkte;
    QList<const TAirportflug*> airports;
    for (const TAirportflug& a : FFluegeList) {
        punkte << a.posAirp;
        airports << &a;
    }
    const int i = NaechsterPunkt(punkte, aPunkt, 0.01);
    // -1 means no airport lies within the chord distance given to NaechsterPunkt.
    if (i < 0)
        return false;
    const tarv::db::TRoutenAirport& a = airports.at(i)->Daten;
    // The shown time difference is relative to Frankfurt. For example, an airport at UTC+9 with
    // Frankfurt at +2 is shown as 7.
    ShowAirport(tarv::db::GlobusAirportText(a.Airport, a.Name, a.UTCDiff - FFRAUTCDiff, a.Stadt, a.Country), a.Lat,
                a.Lon);
    return true;
}

void TEarthform::ShowAirport(const QString& aText, double aLat, double aLon)
{
    // The coordinates line is written for every pick, even when no airport name came back.
    FKoordinaten->setText(QStringLiteral("lat=") + FormatFixed(aLat, 3) + QStringLiteral(" lon=") +
                          FormatFixed(aLon, 3) + QStringLiteral(" nearest Airport ") + aText);
    if (aText.isEmpty() || !FView)
        return;
    // CR LF pairs become single line feeds for the label. adjustSize then fits the label to the
    // new text before it is shown.
    FAirportLabel->setText(QString(aText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    FAirportLabel->adjustSize();
    FView->ZeigePickPunkt(LatLonToVector(aLat, aLon, 0));
    FAirportLabel->show();
}

void TEarthform::Pick(const QVector3D& aPunkt, const QPoint& aPixel)
{
    // Filled by VectorToLatLon from the picked globe point.
    double lat = 0;
    double lon = 0;
    VectorToLatLon(aPunkt, lat, lon);
    // The label is placed 10 pixels right of the click with its bottom 10 pixels above it, but not
    // above the view's top edge. This happens before the search, so both an immediate answer and a
    // later one appear beside the click.
    if (FAirportLabel)
        FAirportLabel->move(aPixel.x() + 10, std::max(0, aPixel.y() - 10 - FAirportLabel->height()));
    if (CheckActFluege(aPunkt))
        return;
    // Without the database no background search can run, and only the coordinates stay unset.
    if (!Datacom)
        return;
    auto* suche = new TFindAirport(lat, lon, FrankfurtUTCDiff(), LTToUTC(tarv::Now()), Datacom->DatabaseFile());
    // The connections use this form as their context, so Qt drops them if the form is destroyed
    // before the thread reports.
    connect(suche, &TFindAirport::Gefunden, this, &TEarthform::SucheFertig);
    connect(suche, &QThread::finished, this, [this] { --FSuchen; });
    // FSuchen goes up here and down when the thread finishes, so LaufendeSuchen counts searches
    // that have not yet ended.
    ++FSuchen;
    suche->Starten();
}

void TEarthform::SucheFertig(const QString& aAirport, double aLat, double aLon)
{
    ShowAirport(aAirport, aLat, aLon);
    emit AirportGefunden();
}

QString TEarthform::Koordinaten() const
{
    return FKoordinaten->text();
}

QString TEarthform::AirportLabel() const
{
    return FAirportLabel ? FAirportLabel->text() : QString();
}

bool TEarthform::AirportLabelSichtbar() const
{
    // isVisibleTo asks about the label relative to the view, which is independent of whether the
    // window itself is shown.
    return FAirportLabel && FAirportLabel->isVisibleTo(FView);
}

void TEarthform::RadioNachtClick()
{
    if (!FView)
        return;
    // When neither Tag nor Nacht is checked, the day-and-night state is used, and that covers the
    // third button.
    if (FTag->isChecked())
        FView->SetRenderState(TGlobusView::TRenderState::rdDay);
    else if (FNacht->isChecked())
        FView->SetRenderState(TGlobusView::TRenderState::rdNight);
    else
        FView->SetRenderState(TGlobusView::TRenderState::rdBoth);
}

void TEarthform::SternesliderStateChanged()
{
    // The setting is written at once, so the stars load below and ShowEarthform saves it when the
    // window closes.
    Settings::Erde::Sterne = FSterne->value() == 1;
    LoadSterne();
}

void TEarthform::LoadSterne()
{
    if (!FView)
        return;
    // Without the catalogue the sky stays black.
    FView->SetSterne(Settings::Erde::Sterne ? LeseSterne(DateiInhalt(GlobusDatei(QStringLiteral("Yale_BSC.stars"))))
                                            : QList<TStern>());
    // The constellation lines fade with the stars: half opacity when on, invisible when off.
    FView->SetSternbildAlpha(Settings::Erde::Sterne ? 0.5 : 0);
    FView->update();
}

void TEarthform::LoadConstellations()
{
    // The constellations are read only once, at construction. Only their opacity changes
    // afterwards, in LoadSterne.
    if (FView)
        FView->SetSternbilder(LeseSternbilder(DateiInhalt(GlobusDatei(QStringLiteral("Constellations.dat")))));
}

void TEarthform::ButtonHowtoClick()
{
    // When the help file is missing, the button does nothing and shows no message.
    if (QFileInfo(ProgramFile(QStringLiteral("infoearth.html"))).isFile())
        ShowInfoFile(QStringLiteral("infoearth.html"), QStringLiteral("How to use..."));
}

void TEarthform::DoppelKlick()
{
    // Maximized without a border, or a normal tool window with a sizeable border.
    // The new border is told to the window system directly: setting the flags on
    // the widget would hide the window first and so end its modal run.
    // The state is the window's own border, not isMaximized(): the window system
    // may carry out a maximize later, or not at all.
    const bool maximieren = !windowFlags().testFlag(Qt::FramelessWindowHint);
    // Clears the window type bits and the frameless hint, and keeps every other flag.
    Qt::WindowFlags flags = windowFlags() & ~(Qt::WindowType_Mask | Qt::FramelessWindowHint);
    flags |= maximieren ? Qt::Dialog | Qt::FramelessWindowHint : Qt::Tool;
    overrideWindowFlags(flags);
    // windowHandle can be null before the window exists. In that case only the widget's own flags
    // are changed.
    if (QWindow* w = windowHandle())
        w->setFlags(flags);
    if (maximieren)
        showMaximized();
    else
        showNormal();
}

void ShowEarthform(QWidget* aOwner)
{
    // The form lives on the stack, so it is destroyed when exec returns.
    TEarthform form(aOwner);
    form.exec();
    // Stores the settings changed while the window was open, such as the stars switch.
    SaveSettingsNow();
}
