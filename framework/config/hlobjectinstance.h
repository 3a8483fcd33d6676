#pragma once

#include "framework/config/hlobjectinstanceref.h"

class HLObjectInstanceRegistry;

// The instance id owned by one configuration object, bound to the registry
// of its configuration. It loads only while unregistered.
class HLObjectInstance : public HLStoredItem
{
public:
    HLObjectInstance(HLObjectInstanceRegistry *registry, const HLObjectInstanceRef &ref);
    ~HLObjectInstance() override;

    const HLObjectInstanceRef &ref() const { return m_ref; }
    bool isRegistered() const { return m_registered; }

    // A stored id is tested against the registry; without one a fresh id is
    // taken. A refused id leaves the instance unregistered, so a later
    // unregisterInstance() cannot release the id of the object holding it.
    void registerInstance(TkError &err);
    void unregisterInstance();

protected:
    void protLoad(const QJsonObject &obj, TkError &err) override;
    void protSave(QJsonObject &obj) override;

private:
    HLObjectInstanceRegistry *m_registry;
    HLObjectInstanceRef m_ref;
    bool m_registered = false;
};
