// The entry of the browser module: what the program asks of it (BrowserModule.h).

#include "BrowserModule.h"
#include "WebEngineWeb.h"
#include "WebMapView.h"

#include <QWebEngineView>
#include <memory>

namespace {

IWebInterface* NeuerBrowser(const TBrowserUmfeld& aUmfeld, QWidget* aParent, QWidget** aView)
{
    // The unique_ptr frees the driver if making the view throws; ownership passes to the caller
    // only at release, after *aView is set.
    auto web = std::make_unique<TWebEngineWeb>(aUmfeld);
    auto* view = new QWebEngineView(aParent);
    view->setObjectName(QStringLiteral("EmbeddedWB1"));
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // The view shows the driver's page but does not own it.
    view->setPage(web->Page());
    *aView = view;
    return web.release();
}

IMapView* NeueKarte(QWidget* aParent)
{
    return new TWebMapView(aParent);
}

const TBrowserModul Modul{BrowserModulVersion, NeuerBrowser, NeueKarte};

}  // namespace

// The unmangled name matches BrowserModulEintrag, so the program finds it by that string.
extern "C" Q_DECL_EXPORT const TBrowserModul* TarvolinBrowserModul()
{
    return &Modul;
}
