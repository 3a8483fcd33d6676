#pragma once

#include "framework/deviceui/hldevicemanualaddwidget.h"

#include <QList>

#include <memory>

class HLLineEdit;

namespace TkMeas {
class DeviceInterface;
class DeviceTypeInfo;
} // namespace TkMeas

// The usual manual-add form: a list of the family's device types (shown only
// when there is a choice), an optional serial number, and room for the
// family's own parameters. Remembers the type chosen last per family.
class HLDeviceManualAddStdWidget : public HLDeviceManualAddWidget
{
    Q_OBJECT

public:
    // editedRef: the reference of the configured device being edited, or
    // null for a new device; it gives the interface, the serial and the
    // preselected type. Without it iface is the interface of new references.
    HLDeviceManualAddStdWidget(QWidget *parent, const QList<const TkMeas::DeviceTypeInfo *> &types,
                               const QString &typesLabel, const TkMeas::DeviceInterface *iface,
                               const TkMeas::DeviceRef *editedRef, bool withSerial);
    ~HLDeviceManualAddStdWidget() override;

    bool paramsValid() const override;
    // Null when no type is current.
    TkMeas::DeviceRef *createDeviceRef() const override;

    virtual QString serial() const;
    virtual const TkMeas::DeviceTypeInfo *currentDeviceType() const;

    // Inserts w after the parameter form, before the type list.
    void insertParamsWidget(QWidget *w, int stretch = 0);
    void addParamsRow(const QString &label, QWidget *w);
    // Refills the type list when it differs, selecting the type named
    // currentName (the first when none is).
    void setDeviceTypes(const QList<const TkMeas::DeviceTypeInfo *> &types,
                        const QString &currentName);

    const TkMeas::DeviceInterface *deviceInterface() const { return m_iface; }

signals:
    void devTypeChanged();

protected:
    void retranslateUi() override;

protected slots:
    void checkOkState();

private slots:
    void onDevTypeChanged();

private:
    // Per family: the first offered type names it.
    static QString settingsKey(const QList<const TkMeas::DeviceTypeInfo *> &types);

    struct Form;
    std::unique_ptr<Form> m_form;
    QList<const TkMeas::DeviceTypeInfo *> m_types;
    const TkMeas::DeviceInterface *m_iface = nullptr;
    HLLineEdit *m_serialEdit = nullptr;
    bool m_ownTypesLabel = false;
    bool m_lastValid = false;
    bool m_typeListShown = false;
    bool m_updating = false;
};
