#pragma once

#include <QSpinBox>

// The framework's spin box: deaf to the mouse wheel, keeps Return from
// reaching the dialog's default button, re-translated on a language change.
class HLSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit HLSpinBox(QWidget *parent = nullptr);

    virtual void retranslateUi();

signals:
    void currentNumberChanged(int val);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
};
