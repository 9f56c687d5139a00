#pragma once
// The program's main window.

#include <QMainWindow>

class TMainform : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainform(QWidget* parent = nullptr);
};
