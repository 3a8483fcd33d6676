#pragma once

#include <QWidget>

// Base of the program's views: re-translates its texts when the UI language
// changes.
class HLBaseWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HLBaseWidget(QWidget *parent = nullptr);

protected:
    virtual void retranslateUi() { }
    void changeEvent(QEvent *event) override;
};
