#pragma once
// The map of the layover window's "Grafik" page: the embedded browser in the
// program (TWebMapView of the browser module), a label where the browser cannot
// start, a fake in tests.

#include <QUrl>

class QWidget;

class IMapView {
public:
    virtual ~IMapView() = default;
    virtual QWidget* Widget() = 0;
    virtual QUrl Url() const = 0;
    virtual void Load(const QUrl& aUrl) = 0;
};
