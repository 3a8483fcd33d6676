#pragma once

#include "framework/widgets/hlbasewidget.h"

class HLSpinBox;
class HLUiStateWidgetSettings;
class QGroupBox;
class QLabel;

// The frame both connection-method widgets share: a group box with the
// method's own field in the first row and the connection time-out in the
// second, remembered under "ConTout" in the widget's settings group.
class KaModuleManualAddParamsWidget : public HLBaseWidget
{
    Q_OBJECT

public:
    int conTout() const;

protected:
    // name: the object name and settings group; size: the initial size.
    KaModuleManualAddParamsWidget(QWidget *parent, const QString &name, const QSize &size);

    // The first row; the field's parent is the group box.
    void setField(QWidget *field);
    QWidget *fieldParent() const;
    void setTexts(const QString &title, const QString &fieldLabel);
    void setConTout(int ms);
    void loadConTout(HLUiStateWidgetSettings &store);
    void saveConTout(HLUiStateWidgetSettings &store) const;

private:
    QGroupBox *m_groupBox;
    QLabel *m_fieldLabel;
    QLabel *m_toutLabel;
    HLSpinBox *m_conTout;
};
