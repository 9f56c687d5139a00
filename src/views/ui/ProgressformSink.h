#pragma once
// Shows the data layer's long operations (the database update at start-up) in
// the shared progress window.

#include "DataAccess.h"

class TProgressformSink : public tarv::db::IProgressSink {
public:
    void Start(const QString& title, const QString& detail, int max) override;
    void Position(int pos) override;
    void Finish() override;
};
