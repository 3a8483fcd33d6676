#pragma once

#include <QWidget>

// Base of configuration editors: uiUpdate refreshes the controls through
// protUiUpdate and ignores calls made from inside that refresh (for example
// through a signal of a control it sets).
class HLBaseConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HLBaseConfigWidget(QWidget *parent = nullptr);

    bool isUpdating() const { return m_updating; }

public slots:
    void uiUpdate();

protected:
    virtual void protUiUpdate() { }

private:
    bool m_updating = false;
};
