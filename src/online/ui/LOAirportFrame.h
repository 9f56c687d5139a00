#pragma once
// The page "Airport-Liste": every airport with a briefing, grouped by first
// letter or by qualification class and filtered by aircraft type, on the left;
// the selected airport's briefing on the right: class table with the airport
// information panel, runways, alternates, the text blocks and a map.

#include "MapView.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAirportFrame;
class TLOA;

using TMapViewFactory = std::function<std::unique_ptr<IMapView>(QWidget* aParent)>;

class TLOAirportFrame : public QWidget {
    Q_OBJECT
public:
    explicit TLOAirportFrame(QWidget* parent = nullptr);
    ~TLOAirportFrame() override;

    // Makes the map when "Grafik" is first shown; the default is the embedded
    // browser.
    static TMapViewFactory& MapViewFactory();
    // The map's address for a position (west longitudes positive).
    static QUrl MapUrl(double aLat, double aLon);

    // Loads the list on first entry (and after a briefing import), makes the
    // airport panel, fills the list view when it is empty.
    void FrameEnter();
    // Enters, sorts by the kind of code (4 letters ICAO, 3 IATA) and selects
    // the first airport whose IATA or ICAO code or name equals the code.
    void FocusIATAAirport(const QString& aIATA);
    // Enters as the menu opens the page: an airport chosen before stays; else the
    // home base is selected under its letter, or, without its briefing, no
    // airport is shown until one is chosen.
    void OpenAtHomebase();

    // Event handlers (public for the tests).
    void RadioGroup1Click(int aIndex);
    void LoaViewColumnClick(int aColumn);
    void FiltercomboChange();
    void TabshortcutChange(const QString& aCaption);
    void LoaViewSelectItem(QTreeWidgetItem* aItem);
    void AlterGridClick(int aRow);
    void LayoverbuttonClick();

    TLOA* AktLOA() const { return FAktLOA; }
    QString SortKey() const { return FSortKey; }
    QStringList TabCaptions() const;
    IMapView* MapView() const { return FMap.get(); }
    QUrl PendingMapUrl() const { return FMapUrl; }

    QTreeWidget* LoaView = nullptr;
    QComboBox* Filtercombo = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTableWidget* Qualgrid = nullptr;
    QTableWidget* RWYGrid = nullptr;
    QTableWidget* Altergrid = nullptr;
    QPlainTextEdit *MemoOps = nullptr, *MemoATC = nullptr, *MemoRST = nullptr, *MemoRMK = nullptr;
    QPushButton* Layoverbutton = nullptr;
    TAirportFrame* AirpFrame = nullptr;
    QWidget *TabKopf = nullptr, *TabRWY = nullptr, *TabAlternate = nullptr, *TAbOps = nullptr, *TABATC = nullptr,
            *TABRST = nullptr, *TABRMK = nullptr, *sTabSheet1 = nullptr;

private:
    int RadioIndex() const;
    void SetRadioIndex(int aIndex);
    void FillList();
    void BuildTabs(const QStringList& aCaptions);
    void FillQualGrid();
    void FillRunwayGrid();
    void FillAlternateGrid();
    void FillTexts();
    void UpdateLayoverButton();
    void ShowMap();
    void PageChanged();

    QWidget* Tabshortcut = nullptr;
    QGridLayout* FTabLayout = nullptr;
    QButtonGroup* FTabGroup = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;
    QString FSortKey;
    TLOA* FAktLOA = nullptr;
    QUrl FMapUrl;
    std::unique_ptr<IMapView> FMap;
};

// The page's frame on aPage (made on first use), entered; with a code that
// airport shown. The hook of the main window's airport page.
TLOAirportFrame* ShowLOAirportFrame(QWidget* aPage, const QString& aCode);
