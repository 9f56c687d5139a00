#pragma once
// The small window that shows what the program is doing while it starts: its
// name, its version and the text of the latest information message.

#include <QWidget>

class QLabel;

class TStartInfoForm : public QWidget {
    Q_OBJECT
public:
    explicit TStartInfoForm(QWidget* parent = nullptr);
    ~TStartInfoForm() override;

    QString Info() const;
    QLabel* InfoLabel() const { return FInfo; }

private:
    QLabel* FInfo;
    int FSubID = 0;
};

// The status window of the start, or null (it lives until the main window is created).
extern TStartInfoForm* StartInfoForm;
