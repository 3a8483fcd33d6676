#pragma once

#include "application/qsimpleplotaxisconfig.h"
#include "framework/widgets/hldialog.h"

class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;

// The axis settings of a plot: auto-scale or a fixed range, for x and y. It
// refuses a fixed range whose minimum is not below its maximum.
class QSimplePlotConfigDialog : public HLDialog
{
    Q_OBJECT

public:
    QSimplePlotConfigDialog(QWidget *parent, const QSimplePlotAxisConfig &x,
                            const QSimplePlotAxisConfig &y, int xDecimals, int yDecimals);

    // The settings as accepted; the constructor's until then.
    QSimplePlotAxisConfig xConfig() const { return m_x; }
    QSimplePlotAxisConfig yConfig() const { return m_y; }

public slots:
    void accept() override;

protected:
    void retranslateUi() override;

private:
    struct AxisWidgets
    {
        QGroupBox *group;
        QCheckBox *autoScale;
        QLabel *minLabel;
        QDoubleSpinBox *min;
        QLabel *maxLabel;
        QDoubleSpinBox *max;
    };

    AxisWidgets buildAxis(const char *groupName, const char *formName, const char *checkName,
                          const char *minLabelName, const char *minName, const char *maxLabelName,
                          const char *maxName, const QSimplePlotAxisConfig &config, int decimals);
    static QSimplePlotAxisConfig read(const AxisWidgets &axis);
    static bool acceptable(const AxisWidgets &axis);
    void updateValidity();

    QSimplePlotAxisConfig m_x;
    QSimplePlotAxisConfig m_y;
    AxisWidgets m_xWidgets;
    AxisWidgets m_yWidgets;
    QLabel *m_rangeHint;
    QDialogButtonBox *m_buttons;
};
