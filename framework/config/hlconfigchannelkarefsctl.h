#pragma once

#include "framework/config/hlconfigobject.h"

#include <QList>

class HLConfigChannelKaRef;
class HLConfigDeviceKa;

namespace TkMeas {
class KaConfigRef;
} // namespace TkMeas

// One reference channel for every module reference of a kind the framework
// follows, as references enter and leave the module configuration.
class HLConfigChannelKaRefsCtl : public HLConfigObject
{
    Q_OBJECT

public:
    explicit HLConfigChannelKaRefsCtl(HLConfigDeviceKa *devKa);
    ~HLConfigChannelKaRefsCtl() override;

    HLConfigDeviceKa *devKa() const { return m_devKa; }
    const QList<HLConfigChannelKaRef *> &refs() const { return m_refs; }

protected:
    void configLoad(const QJsonObject &, TkError &) override { }
    void configSave(QJsonObject &) override { }

private slots:
    void addRef(TkMeas::KaConfigRef *refCfg);
    // The reference channel lets go of the module reference at once and is
    // deleted later.
    void removeRef(TkMeas::KaConfigRef *refCfg);

private:
    HLConfigDeviceKa *m_devKa;
    QList<HLConfigChannelKaRef *> m_refs;
};
