/*
 * Builds one group box per axis through buildAxis(), each with an auto-scale box and two spin
 * boxes, and re-checks both axes whenever any of these change. A failed check disables Ok, puts
 * the reason in the tooltips of the failing axis's spin boxes and names one failing axis in the
 * hint below. The values the caller reads back change only in accept(), so a cancelled dialog
 * returns the configs it was given.
 */
#include "application/qsimpleplotconfigdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Limits both spin boxes; a value beyond them is clamped as it is shown, so 5e9, for example,
// becomes 1e9.
constexpr double spinLimit = 1e9;
}

QSimplePlotConfigDialog::QSimplePlotConfigDialog(QWidget *parent, const QSimplePlotAxisConfig &x,
                                                 const QSimplePlotAxisConfig &y, int xDecimals,
                                                 int yDecimals)
    : HLDialog(parent)
    , m_x(x)
    , m_y(y)
{
    resize(361, 344);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_xWidgets = buildAxis("XGroup", "formLayout", "XScaleAuto", "label", "XMin", "label_2", "XMax",
                           x, xDecimals);
    m_yWidgets = buildAxis("YGroup", "formLayout_2", "YScaleAuto", "label_4", "YMin", "label_3",
                           "YMax", y, yDecimals);
    layout->addWidget(m_xWidgets.group);
    layout->addWidget(m_yWidgets.group);
    // Says why OK is refused; empty while the ranges are fine.
    m_rangeHint = new QLabel(this);
    m_rangeHint->setObjectName(QStringLiteral("rangeHint"));
    m_rangeHint->setWordWrap(true);
    QPalette hintPalette = m_rangeHint->palette();
    hintPalette.setColor(QPalette::WindowText, Qt::darkRed);
    m_rangeHint->setPalette(hintPalette);
    layout->addWidget(m_rangeHint);
    // Takes the spare height, keeping the buttons at the bottom.
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                     Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QSimplePlotConfigDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QSimplePlotConfigDialog::reject);
    // retranslateUi() also calls updateValidity(), which needs m_buttons and m_rangeHint, so both
    // calls come last.
    retranslateUi();
    updateValidity();
}

QSimplePlotConfigDialog::AxisWidgets QSimplePlotConfigDialog::buildAxis(
        const char *groupName, const char *formName, const char *checkName,
        const char *minLabelName, const char *minName, const char *maxLabelName,
        const char *maxName, const QSimplePlotAxisConfig &config, int decimals)
{
    AxisWidgets axis;
    axis.group = new QGroupBox(this);
    axis.group->setObjectName(QLatin1String(groupName));
    auto *form = new QFormLayout(axis.group);
    form->setObjectName(QLatin1String(formName));
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    axis.autoScale = new QCheckBox(axis.group);
    axis.autoScale->setObjectName(QLatin1String(checkName));
    axis.autoScale->setChecked(config.autoScale);
    form->setWidget(0, QFormLayout::SpanningRole, axis.autoScale);

    // Captures by reference, which holds because the lambda is used only inside buildAxis; every
    // box revalidates the dialog on each change.
    const auto spin = [&](const char *name, double value) {
        auto *box = new QDoubleSpinBox(axis.group);
        box->setObjectName(QLatin1String(name));
        box->setRange(-spinLimit, spinLimit);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Decimals go in before the value because the box rounds a value to its decimals as it
        // takes it, so 0.12345 keeps all five digits here.
        box->setDecimals(decimals);
        box->setValue(value);
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &QSimplePlotConfigDialog::updateValidity);
        return box;
    };
    axis.minLabel = new QLabel(axis.group);
    axis.minLabel->setObjectName(QLatin1String(minLabelName));
    axis.min = spin(minName, config.min);
    axis.minLabel->setBuddy(axis.min);
    form->addRow(axis.minLabel, axis.min);
    axis.maxLabel = new QLabel(axis.group);
    axis.maxLabel->setObjectName(QLatin1String(maxLabelName));
    axis.max = spin(maxName, config.max);
    axis.maxLabel->setBuddy(axis.max);
    form->addRow(axis.maxLabel, axis.max);
    // Ticking auto-scale makes any range acceptable, so the check reruns on it too.
    connect(axis.autoScale, &QCheckBox::toggled, this, &QSimplePlotConfigDialog::updateValidity);
    return axis;
}

void QSimplePlotConfigDialog::retranslateUi()
{
    setWindowTitle(tr("Настройки графика"));
    m_xWidgets.group->setTitle(tr("Ось X"));
    m_yWidgets.group->setTitle(tr("Ось Y"));
    for (const AxisWidgets *axis : {&m_xWidgets, &m_yWidgets}) {
        axis->autoScale->setText(tr("Автомасштаб"));
        axis->minLabel->setText(tr("Минимальное значение"));
        axis->maxLabel->setText(tr("Максимальное значение"));
    }
    // Refreshes the hint and tooltips in the new language.
    updateValidity();
}

QSimplePlotAxisConfig QSimplePlotConfigDialog::read(const AxisWidgets &axis)
{
    QSimplePlotAxisConfig config;
    config.autoScale = axis.autoScale->isChecked();
    config.min = axis.min->value();
    config.max = axis.max->value();
    return config;
}

bool QSimplePlotConfigDialog::acceptable(const AxisWidgets &axis)
{
    // The spin limits keep the values finite, so with auto-scale off this comes down to min below
    // max; min 3 and max 3 are refused.
    return read(axis).autoScale || read(axis).hasUsableRange();
}

void QSimplePlotConfigDialog::updateValidity()
{
    const bool xOk = acceptable(m_xWidgets);
    const bool yOk = acceptable(m_yWidgets);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(xOk && yOk);
    const QString why = tr("Минимальное значение должно быть меньше максимального");
    for (const auto &[axis, ok] : {std::pair{&m_xWidgets, xOk}, std::pair{&m_yWidgets, yOk}}) {
        // The tooltips mark each failing axis separately.
        axis->min->setToolTip(ok ? QString() : why);
        axis->max->setToolTip(ok ? QString() : why);
    }
    // With both axes failing, the hint names X only.
    if (xOk && yOk)
        m_rangeHint->clear();
    else if (!xOk)
        m_rangeHint->setText(tr("Ось X") + QStringLiteral(": ") + why);
    else
        m_rangeHint->setText(tr("Ось Y") + QStringLiteral(": ") + why);
}

void QSimplePlotConfigDialog::accept()
{
    // Checked again so that an accept() not coming through the enabled Ok button cannot store an
    // unusable range.
    if (!acceptable(m_xWidgets) || !acceptable(m_yWidgets))
        return;
    m_x = read(m_xWidgets);
    m_y = read(m_yWidgets);
    HLDialog::accept();
}
