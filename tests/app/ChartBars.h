#pragma once
// Finding a bar of the started program's duty-plan chart, as the user would
// point at it.

#include "EinsatzplanChart.h"
#include "Mainform.h"
#include "ModelUmlauf.h"
#include "ViewModelEinsatzplan.h"
#include "ViewMonatgrid.h"

#include <QPoint>
#include <QRect>
#include <functional>

namespace tarv::test {

// The centre of the first bar (in start order) whose rotation aPick accepts,
// which is on screen and which the chart finds again under its centre;
// (-1, -1) when there is none.
inline QPoint ChartBar(const std::function<bool(TUmlObj&)>& aPick)
{
    TFrameEinsatzplan* chart = Mainform->EinsatzplanFrame;
    TArbeitsplatz* ap = chart->Chart().Planen().GetArbeitsplatz(TEinsatzplanChart::Platz);
    if (!ap)
        return {-1, -1};
    for (TBelegt* bel : ap->Belegung().InStartOrder(1)) {
        TUmlObj* uml = TEinsatzPlanViewModel::GetUmlFromBel(bel);
        const QRect r = chart->Chart().BarRect(*bel);
        if (uml && chart->rect().contains(r.center()) && chart->Chart().BarAt(r.center().x(), r.center().y()) == bel &&
            aPick(*uml))
            return r.center();
    }
    return {-1, -1};
}

}  // namespace tarv::test
