#pragma once

#include "framework/config/hlconfigref.h"
#include "framework/config/hlstoreditem.h"

// A stored record of a configuration that is not a QObject (an embedded
// pointer, for instance).
class HLConfigItem : public HLStoredItem, public HLConfigRef
{
public:
    explicit HLConfigItem(HLConfig *config)
        : HLConfigRef(config)
    { }
    HLConfigItem(const HLConfigItem &other) = default;
    HLConfigItem &operator=(const HLConfigItem &other) = default;
    ~HLConfigItem() override;

protected:
    virtual void itemLoad(const QJsonObject &obj, TkError &err) = 0;
    virtual void itemSave(QJsonObject &obj) = 0;

    void protLoad(const QJsonObject &obj, TkError &err) final { itemLoad(obj, err); }
    void protSave(QJsonObject &obj) final { itemSave(obj); }
};
