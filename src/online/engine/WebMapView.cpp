#include "WebMapView.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

TWebMapView::TWebMapView(QWidget* aParent) : FView(new QWebEngineView(aParent))
{
    FView->setObjectName(QStringLiteral("googlewb"));
    // Made after the view on the same parent, so the view and its page go first.
    auto* profile = new QWebEngineProfile(aParent);
    FView->setPage(new QWebEnginePage(profile, FView));
}

QWidget* TWebMapView::Widget()
{
    return FView;
}

QUrl TWebMapView::Url() const
{
    return FView->url();
}

void TWebMapView::Load(const QUrl& aUrl)
{
    FView->load(aUrl);
}
