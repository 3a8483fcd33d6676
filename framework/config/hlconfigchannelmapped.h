#pragma once

#include "framework/config/hlconfigchannelmappedptr.h"
#include "framework/config/hlconfigobject.h"

// A configuration kept for one instance of a channel of an input. Concrete
// kinds add their own settings through mappedLoad() and mappedSave(); the
// pointer's keys stand beside them in the same object.
class HLConfigChannelMapped : public HLConfigObject
{
    Q_OBJECT

public:
    explicit HLConfigChannelMapped(const HLConfigChannelMappedPtr &ptr, QObject *parent = nullptr);
    ~HLConfigChannelMapped() override;

    HLConfigChannelMappedPtr &mappedPtr() { return m_ptr; }
    const HLConfigChannelMappedPtr &mappedPtr() const { return m_ptr; }

protected:
    virtual void mappedLoad(const QJsonObject &obj, TkError &err) = 0;
    virtual void mappedSave(QJsonObject &obj) = 0;

    void configLoad(const QJsonObject &obj, TkError &err) final;
    void configSave(QJsonObject &obj) final;

private:
    HLConfigChannelMappedPtr m_ptr;
};
