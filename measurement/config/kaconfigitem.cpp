/*
 * Implements the shared base of the configuration items: module type tracking, the thread rule for
 * adopting sub-items, and the fuzzy change rule for doubles.
 */
#include "measurement/config/kaconfigitem.h"

#include "measurement/core/fuzzyequal.h"
#include "measurement/module/kamoduletypeinfo.h"

#include <QThread>
#include <QtGlobal>

namespace TkMeas {

KaConfigItem::KaConfigItem(QObject *parent)
    : DeviceConfigItem(parent)
{ }

KaConfigItem::KaConfigItem(const KaModuleTypeInfo *info, QObject *parent)
    : DeviceConfigItem(parent)
    , m_typeInfo(info)
{ }

bool KaConfigItem::fuzzyEqual(double a, double b)
{
    return TkMeas::fuzzyEqual(a, b);
}

void KaConfigItem::protUpdateInfo(const DeviceTypeInfo *info)
{
    // A description of another device family carries no module type.
    m_typeInfo = dynamic_cast<const KaModuleTypeInfo *>(info);
    // Derived items grow their lists only for a module description, never for another family's.
    if (m_typeInfo)
        protUpdateModuleType(m_typeInfo);
    DeviceConfigItem::protUpdateInfo(info);
}

void KaConfigItem::protUpdateModuleType(const KaModuleTypeInfo *) { }

QObject *KaConfigItem::parentInThisThread(QObject *parent)
{
    return parent && parent->thread() == QThread::currentThread() ? parent : nullptr;
}

void KaConfigItem::adoptSubItem(DeviceConfigItem *item)
{
    // Only the thread an object lives in may hand it to another.
    if (item->thread() != thread() && item->thread() == QThread::currentThread())
        item->moveToThread(thread());
    if (item->parent() != this)
        item->setParent(this);
    addSubItem(item);
}

bool KaConfigItem::changeField(double &field, double value)
{
    // Example: 1.0 against 1.0 + 1e-15 counts as equal, so nothing is stored or emitted.
    if (fuzzyEqual(field, value))
        return false;
    field = value;
    emit configChanged();
    return true;
}

} // namespace TkMeas
