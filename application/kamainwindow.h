#pragma once

#include <QMainWindow>

// The program's main window; the module views, menus and discovery come
// with their own classes.
class KaMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit KaMainWindow(QWidget *parent = nullptr);
};
