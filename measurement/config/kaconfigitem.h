#pragma once

#include "measurement/core/deviceconfigitem.h"

namespace TkMeas {

class KaModuleTypeInfo;

// Base of every item below the root of a module configuration tree. Knows
// the module type once the tree has learnt it, and offers the change rules
// every setter follows: store and announce only what differs.
class KaConfigItem : public DeviceConfigItem
{
    Q_OBJECT
public:
    explicit KaConfigItem(QObject *parent = nullptr);
    KaConfigItem(const KaModuleTypeInfo *info, QObject *parent);

    const KaModuleTypeInfo *moduleTypeInfo() const { return m_typeInfo; }

    // Equal when both are within 1e-12 of zero or differ by no more than a
    // 1e-12 fraction of the smaller magnitude.
    static bool fuzzyEqual(double a, double b);

protected:
    void protUpdateInfo(const DeviceTypeInfo *info) override;
    // Lists sized by the module type grow here.
    virtual void protUpdateModuleType(const KaModuleTypeInfo *info);

    // A module opened in a worker thread learns its type there, so its lists
    // grow in a thread other than the tree's, and Qt allows no parent in
    // another thread. An item for such a list is built with
    // parentInThisThread() and handed to adoptSubItem(), which gives it this
    // item's thread and makes it a child and sub-item here.
    static QObject *parentInThisThread(QObject *parent);
    void adoptSubItem(DeviceConfigItem *item);

    // Stores value and emits configChanged() when it differs (doubles fuzzily).
    bool changeField(double &field, double value);
    template<typename T>
    bool changeField(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        emit configChanged();
        return true;
    }

private:
    const KaModuleTypeInfo *m_typeInfo = nullptr;
};

} // namespace TkMeas
