/*
 * Builds the frameless tool window shown during start: the program name in bold at twice the
 * normal point size, the version, and a label that always holds the text of the latest
 * TInfoMessage. The constructor subscribes to those messages, and the destructor drops that
 * subscription and clears the global StartInfoForm when it points at this window.
 */
#include "StartInfoForm.h"

#include "MessagesBase.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TStartInfoForm* StartInfoForm = nullptr;

TStartInfoForm::TStartInfoForm(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("StartInfoForm"));
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    auto* name = new QLabel(QStringLiteral("Tarvolin"), frame);
    QFont big = name->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    name->setFont(big);
    auto* version = new QLabel(QStringLiteral("Version ") + QStringLiteral(TARV_VERSION), frame);
    FInfo = new QLabel(frame);
    FInfo->setMinimumWidth(260);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(FInfo);
    // Each message replaces the label text and then processes pending events, so the new text is
    // painted at once even when the caller keeps the event loop busy. FSubID is kept so the
    // destructor can unsubscribe.
    FSubID = MessageManager().SubscribeToMessage<TInfoMessage>([this](QObject*, const TInfoMessage& m) {
        FInfo->setText(m.Text());
        QApplication::processEvents();
    });
}

TStartInfoForm::~TStartInfoForm()
{
    MessageManager().Unsubscribe<TInfoMessage>(FSubID);
    if (StartInfoForm == this)
        StartInfoForm = nullptr;
}

QString TStartInfoForm::Info() const
{
    return FInfo->text();
}
