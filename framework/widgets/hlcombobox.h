#pragma once

#include <QComboBox>

// The framework's combo box: sized to its contents, deaf to the mouse wheel
// (so scrolling a form never changes a value), re-translated on a language change.
class HLComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit HLComboBox(QWidget *parent = nullptr);

    virtual void retranslateUi();

signals:
    void currentItemChanged(int idx);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;
};
