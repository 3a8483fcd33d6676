#pragma once

#include <QDialog>

// Base of the program's dialogs: hooks for Enter, Escape and accepting, and
// re-translation on a UI language change.
class HLDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HLDialog(QWidget *parent = nullptr);

public slots:
    // Closes the dialog only when checkAccept() agrees.
    void accept() override;

protected:
    virtual bool enterKeyAccepts() const { return true; }
    virtual bool escapeKeyRejects() const { return true; }
    virtual bool checkAccept() { return true; }
    virtual void retranslateUi() { }

    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
};
