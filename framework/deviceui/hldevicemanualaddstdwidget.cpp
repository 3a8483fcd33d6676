/*
 * Builds the standard manual-add form: a form layout for parameters, a label and list of device
 * types, a bottom spacer, and an optional serial-number row. setDeviceTypes() fills the type list,
 * which is shown only when it holds more than one type. The current row picks the type that
 * createDeviceRef() puts into a new reference, together with the serial and interface. For a new
 * device the chosen type is restored from settings under a per-family key, and the destructor
 * stores it again.
 */
#include "framework/deviceui/hldevicemanualaddstdwidget.h"

#include "framework/uistate/hluistatewidgetsettings.h"
#include "framework/widgets/hllineedit.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicerefmethods.h"
#include "measurement/core/devicetypeinfo.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QString &groupName()
{
    static const QString name = QStringLiteral("HLDeviceManualAddStdWidget");
    return name;
}

} // namespace

struct HLDeviceManualAddStdWidget::Form
{
    QVBoxLayout *verticalLayout = nullptr;
    QFormLayout *paramsForm = nullptr;
    QLabel *typesLbl = nullptr;
    QListWidget *typesListWgt = nullptr;
};

HLDeviceManualAddStdWidget::HLDeviceManualAddStdWidget(
        QWidget *parent, const QList<const TkMeas::DeviceTypeInfo *> &types,
        const QString &typesLabel, const TkMeas::DeviceInterface *iface,
        const TkMeas::DeviceRef *editedRef, bool withSerial)
    : HLDeviceManualAddWidget(parent)
    , m_form(std::make_unique<Form>())
    , m_iface(editedRef ? editedRef->interface() : iface)
{
    if (objectName().isEmpty())
        setObjectName(groupName());
    resize(248, 262);
    setWindowTitle(QString());
    m_form->verticalLayout = new QVBoxLayout(this);
    m_form->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_form->verticalLayout->setContentsMargins(5, 5, 5, 5);
    m_form->paramsForm = new QFormLayout();
    m_form->paramsForm->setObjectName(QStringLiteral("paramsForm"));
    m_form->verticalLayout->addLayout(m_form->paramsForm);
    m_form->typesLbl = new QLabel(this);
    m_form->typesLbl->setObjectName(QStringLiteral("typesLbl"));
    m_form->verticalLayout->addWidget(m_form->typesLbl);
    m_form->typesListWgt = new QListWidget(this);
    m_form->typesListWgt->setObjectName(QStringLiteral("typesListWgt"));
    m_form->verticalLayout->addWidget(m_form->typesListWgt);
    m_form->verticalLayout->addItem(
            new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Hidden until setDeviceTypes() finds more than one type.
    m_form->typesLbl->setVisible(false);
    m_form->typesListWgt->setVisible(false);

    if (withSerial) {
        m_serialEdit = new HLLineEdit(this);
        m_serialEdit->setObjectName(QStringLiteral("serialEdit"));
        m_form->paramsForm->addRow(tr("Serial Number"), m_serialEdit);
    }

    QString name;
    if (editedRef) {
        const TkMeas::DeviceInfo *info = editedRef->info();
        if (info) {
            if (m_serialEdit)
                m_serialEdit->setText(info->serial());
            if (info->type())
                name = info->type()->deviceModificationName();
        }
    } else if (types.size() > 1) {
        name = HLUiStateWidgetSettings(groupName()).value(settingsKey(types)).toString();
    }

    m_ownTypesLabel = !typesLabel.isEmpty();
    m_form->typesLbl->setText(m_ownTypesLabel ? typesLabel : tr("Device type"));
    // m_types starts empty, so an empty types list returns early and leaves the list hidden with
    // no current row.
    setDeviceTypes(types, name);

    if (m_serialEdit)
        connect(m_serialEdit, &QLineEdit::textChanged, this,
                &HLDeviceManualAddStdWidget::checkOkState);
    connect(m_form->typesListWgt, &QListWidget::currentRowChanged, this,
            &HLDeviceManualAddStdWidget::onDevTypeChanged);
}

HLDeviceManualAddStdWidget::~HLDeviceManualAddStdWidget()
{
    const TkMeas::DeviceTypeInfo *current = currentDeviceType();
    // Saves only a real choice: a shown list of at least two entries with a current type.
    if (m_typeListShown && m_form->typesListWgt->count() >= 2 && current)
        HLUiStateWidgetSettings(groupName())
                .setValue(settingsKey(m_types), current->deviceModificationName());
}

QString HLDeviceManualAddStdWidget::settingsKey(const QList<const TkMeas::DeviceTypeInfo *> &types)
{
    // Keyed by the first type's family: the prefix followed by its deviceTypeName, and the bare
    // prefix for an empty list.
    const QString typeName = types.isEmpty() ? QString() : types.first()->deviceTypeName();
    return QStringLiteral("DeviceModification_") + typeName;
}

bool HLDeviceManualAddStdWidget::paramsValid() const
{
    return true;
}

TkMeas::DeviceRef *HLDeviceManualAddStdWidget::createDeviceRef() const
{
    const TkMeas::DeviceTypeInfo *type = currentDeviceType();
    if (!type)
        return nullptr;
    return new TkMeas::DeviceRef(TkMeas::DeviceInfo(type, serial()),
                                 m_iface ? *m_iface : TkMeas::DeviceInterfaces::unknown(),
                                 TkMeas::DeviceRefMethods::serialNumber(), 0);
}

QString HLDeviceManualAddStdWidget::serial() const
{
    return m_serialEdit ? m_serialEdit->text() : QString();
}

const TkMeas::DeviceTypeInfo *HLDeviceManualAddStdWidget::currentDeviceType() const
{
    const int row = m_form->typesListWgt->currentRow();
    // Guards against -1, meaning no current row, and against rows beyond m_types.
    return row >= 0 && row < m_types.size() ? m_types.at(row) : nullptr;
}

void HLDeviceManualAddStdWidget::insertParamsWidget(QWidget *w, int stretch)
{
    QVBoxLayout *layout = m_form->verticalLayout;
    // The last three items are the type label, the type list and the spacer, so count - 3 lands
    // just before the label: with the four initial items the first widget goes to index 1 and the
    // next to index 2, after the first.
    layout->insertWidget(layout->count() - 3, w, stretch);
}

void HLDeviceManualAddStdWidget::addParamsRow(const QString &label, QWidget *w)
{
    m_form->paramsForm->addRow(label, w);
}

void HLDeviceManualAddStdWidget::setDeviceTypes(const QList<const TkMeas::DeviceTypeInfo *> &types,
                                                const QString &currentName)
{
    // An equal list returns at once, keeping the current row and thus the user's choice.
    if (types == m_types)
        return;
    // Suppresses devTypeChanged while the list is cleared and refilled; only later row changes
    // reach listeners.
    m_updating = true;
    m_types = types;
    m_typeListShown = m_types.size() > 1;
    QListWidget *list = m_form->typesListWgt;
    list->clear();
    int current = -1;
    for (int i = 0; i < m_types.size(); ++i) {
        const QString name = m_types.at(i)->deviceModificationName();
        list->addItem(name);
        // The first type whose name matches wins; with no match, qMax puts the selection on row 0.
        if (current < 0 && name == currentName)
            current = i;
    }
    if (!m_types.isEmpty())
        list->setCurrentRow(qMax(current, 0));
    m_form->typesLbl->setVisible(m_typeListShown);
    list->setVisible(m_typeListShown);
    m_updating = false;
}

void HLDeviceManualAddStdWidget::retranslateUi()
{
    if (!m_ownTypesLabel)
        m_form->typesLbl->setText(tr("Device type"));
    if (m_serialEdit) {
        if (auto *label = qobject_cast<QLabel *>(m_form->paramsForm->labelForField(m_serialEdit)))
            label->setText(tr("Serial Number"));
    }
}

void HLDeviceManualAddStdWidget::checkOkState()
{
    const bool valid = paramsValid();
    // Emits only on a change: m_lastValid starts false, so the first serial edit emits true once,
    // and later edits emit nothing while paramsValid() stays true.
    if (valid == m_lastValid)
        return;
    m_lastValid = valid;
    emit paramsStateChanged(valid);
}

void HLDeviceManualAddStdWidget::onDevTypeChanged()
{
    if (!m_updating)
        emit devTypeChanged();
}
