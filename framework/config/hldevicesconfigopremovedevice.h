#pragma once

#include "framework/config/hldeviceconfigop.h"

#include <QJsonObject>

#include <vector>

// Removes a configured device with its subtree; undo makes them again from
// what was saved when the operation was made: ids, names, low-level
// configurations, enabled flags, children under their parents in order.
class HLDevicesConfigOpRemoveDevice : public HLDeviceConfigOp
{
public:
    explicit HLDevicesConfigOpRemoveDevice(HLConfigDevice *dev);
    ~HLDevicesConfigOpRemoveDevice() override;

    QString text() const override;
    bool isValid() const override;
    void exec(HLConfig *cfg, TkError &err) override;
    void undo(HLConfig *cfg, TkError &err) override;

    // The devices saved, the removed one first, then each child followed by
    // its own descendants.
    int savedCount() const { return int(m_saved.size()); }

private:
    struct Saved
    {
        explicit Saved(HLConfigDevice *dev);
        QJsonObject json;
        HLDeviceOpDescription desc;
    };

    void save(HLConfigDevice *dev);

    std::vector<std::unique_ptr<Saved>> m_saved;
};
