/*
 * Builds a group box whose form layout holds the connection time-out row. A subclass inserts its
 * own field above that row through setField, using a widget parented by fieldParent. The subclass
 * supplies the translated title and field label through setTexts. It loads or saves the time-out
 * under the one ConTout key in whatever settings store it opens, so each subclass's settings group
 * keeps its own value.
 */
#include "application/moduleui/kamodulemanualaddparamswidget.h"

#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hlspinbox.h"
#include "measurement/core/units.h"
#include "measurement/module/kadevicerefnetsvc.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString &keyConTout()
{
    static const QString key = QStringLiteral("ConTout");
    return key;
}

} // namespace

KaModuleManualAddParamsWidget::KaModuleManualAddParamsWidget(QWidget *parent, const QString &name,
                                                             const QSize &size)
    : HLBaseWidget(parent)
{
    setObjectName(name);
    resize(size);
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_groupBox = new QGroupBox(this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    layout->addWidget(m_groupBox);
    auto *form = new QFormLayout(m_groupBox);
    form->setObjectName(QStringLiteral("formLayout_2"));
    m_fieldLabel = new QLabel(m_groupBox);
    m_fieldLabel->setObjectName(QStringLiteral("label_2"));
    m_toutLabel = new QLabel(m_groupBox);
    m_toutLabel->setObjectName(QStringLiteral("label"));
    m_conTout = new HLSpinBox(m_groupBox);
    m_conTout->setObjectName(QStringLiteral("conTout"));
    // The time-out range is in milliseconds, the unit shown by the suffix set in setTexts.
    m_conTout->setRange(100, 999999);
    m_conTout->setValue(TkMeas::KaDeviceRefNetSvc::defaultConTout);
    form->addRow(m_toutLabel, m_conTout);
}

int KaModuleManualAddParamsWidget::conTout() const
{
    return m_conTout->value();
}

void KaModuleManualAddParamsWidget::setField(QWidget *field)
{
    // Row 0 puts the field above the time-out row; the cast holds because the constructor gave the
    // group box a QFormLayout.
    static_cast<QFormLayout *>(m_groupBox->layout())->insertRow(0, m_fieldLabel, field);
}

QWidget *KaModuleManualAddParamsWidget::fieldParent() const
{
    return m_groupBox;
}

void KaModuleManualAddParamsWidget::setTexts(const QString &title, const QString &fieldLabel)
{
    m_groupBox->setTitle(title);
    m_fieldLabel->setText(fieldLabel);
    // The time-out label and unit suffix are set here with the subclass's texts, so they follow
    // language changes too.
    m_toutLabel->setText(tr("Connection timeout"));
    m_conTout->setSuffix(QLatin1Char(' ') + TkMeas::Units::Time::ms().symbol());
}

void KaModuleManualAddParamsWidget::setConTout(int ms)
{
    m_conTout->setValue(ms);
}

void KaModuleManualAddParamsWidget::loadConTout(HLUiStateWidgetSettings &store)
{
    // Without a stored value the default time-out is used, the same value the constructor set.
    m_conTout->setValue(
            store.value(keyConTout(), TkMeas::KaDeviceRefNetSvc::defaultConTout).toInt());
}

void KaModuleManualAddParamsWidget::saveConTout(HLUiStateWidgetSettings &store) const
{
    store.setValue(keyConTout(), m_conTout->value());
}
