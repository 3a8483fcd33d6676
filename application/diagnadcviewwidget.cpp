/*
 * Shows a module's diagnostic ADC channels as a group box holding a form, with one
 * DiagnAdcChWidget row per diagnostic channel of the module's type. setDevice tears down the
 * previous form and rows and builds new ones. updateValues hands every batch of readings to every
 * row, and each row picks out its own channel.
 */
#include "application/diagnadcviewwidget.h"

#include "application/diagnadcchwidget.h"

#include "measurement/module/kadiagnosticadcchinfo.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace TkMeas;

DiagnAdcViewWidget::DiagnAdcViewWidget(QWidget *parent)
    : HLBaseWidget(parent)
    , m_group(new QGroupBox(this))
{
    setObjectName(QStringLiteral("DiagnAdcViewWidget"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_group->setObjectName(QStringLiteral("diagnosticAdcGroup"));
    layout->addWidget(m_group);
    retranslateUi();
}

void DiagnAdcViewWidget::setDevice(const QSharedPointer<KaModule> &module)
{
    // The old layout must go first: a QWidget does not accept a new layout through setLayout while
    // it still has one.
    delete m_form;
    m_form = nullptr;
    // Each row takes its label with it.
    qDeleteAll(m_rows);
    m_rows.clear();

    m_form = new QFormLayout;
    // A null module, or one without module info, leaves the form empty.
    const QSharedPointer<const KaModuleInfo> info = module ? module->moduleInfo() : nullptr;
    if (info) {
        for (const KaDiagnosticAdcChInfo *channel : info->moduleType()->diagnosticAdcChannels()) {
            // Null entries in the type's channel list get no row.
            if (!channel)
                continue;
            auto *label = new QLabel(m_group);
            // Label and row are parented to the group box, so they belong to it even before the
            // form is installed.
            auto *row = new DiagnAdcChWidget(m_group);
            row->setChannel(channel, label);
            m_form->addRow(label, row);
            m_rows.append(row);
        }
    }
    m_group->setLayout(m_form);
    // The rows usually arrive while the diagnostic part is hidden, where Qt
    // does not pass the new size up: tell every ancestor's layout now.
    for (QWidget *w = m_group; w; w = w->isWindow() ? nullptr : w->parentWidget())
        w->updateGeometry();
}

void DiagnAdcViewWidget::updateValues(const QVector<KaDiagnosticAdcValue> &values)
{
    for (DiagnAdcChWidget *row : qAsConst(m_rows))
        row->updateValue(values);
}

void DiagnAdcViewWidget::retranslateUi()
{
    m_group->setTitle(tr("Diagnostic ADCs"));
}
