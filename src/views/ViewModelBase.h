#pragma once
// Base of every view model. It adds nothing to the model base; the name marks
// the classes that belong to a view.

#include "ModelBase.h"

class TViewModelBase : public TModelBase {
    Q_OBJECT
public:
    using TModelBase::TModelBase;
};
