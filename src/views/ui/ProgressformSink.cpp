#include "ProgressformSink.h"

#include "Progressform.h"

void TProgressformSink::Start(const QString& title, const QString& detail, int max)
{
    PrepareProgressform();
    Progressform->Settitel(title);
    Progressform->SetDetail(detail);
    Progressform->Setmax(max);
    Progressform->show();
}

void TProgressformSink::Position(int pos)
{
    if (Progressform)
        Progressform->SetPposition(pos);
}

void TProgressformSink::Finish()
{
    if (Progressform)
        Progressform->hide();
}
