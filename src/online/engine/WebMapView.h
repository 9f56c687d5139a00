#pragma once
// The map of the layover window in the embedded browser, in a profile of its
// own that keeps nothing on disk.

#include "MapView.h"

class QWebEngineView;

class TWebMapView : public IMapView {
public:
    explicit TWebMapView(QWidget* aParent);
    QWidget* Widget() override;
    QUrl Url() const override;
    void Load(const QUrl& aUrl) override;

private:
    QWebEngineView* FView;
};
