#pragma once

#include <QList>
#include <QObject>
#include <QString>

class HLConfigChannelKaRef;
class HLConfigDeviceKa;

namespace TkMeas {
class KaConfigRef;
} // namespace TkMeas

// One kind of module reference the framework follows: the reference type
// id it handles and the reference channel it makes for such a reference.
class HLConfigChannelKaRefType
{
public:
    virtual ~HLConfigChannelKaRefType() = default;
    virtual QString refTypeId() const = 0;
    // A new reference channel (a child of devKa), or null when ref is not
    // of the kind.
    virtual HLConfigChannelKaRef *create(HLConfigDeviceKa *devKa,
                                         TkMeas::KaConfigRef *ref) const = 0;

    // Acquisition channel, measurement, event, discrete input.
    static const QList<const HLConfigChannelKaRefType *> &all();

protected:
    HLConfigChannelKaRefType() = default;
    HLConfigChannelKaRefType(const HLConfigChannelKaRefType &) = delete;
    HLConfigChannelKaRefType &operator=(const HLConfigChannelKaRefType &) = delete;
};

// The kind of reference channel Ref handles, for references of class KaRef
// with the type id Id.
template<typename Ref, typename KaRef>
class HLConfigChannelKaRefTypeOf : public HLConfigChannelKaRefType
{
public:
    explicit HLConfigChannelKaRefTypeOf(const char *id)
        : m_id(id)
    { }

    QString refTypeId() const override { return QLatin1String(m_id); }
    HLConfigChannelKaRef *create(HLConfigDeviceKa *devKa, TkMeas::KaConfigRef *ref) const override
    {
        auto *own = qobject_cast<KaRef *>(ref);
        return own ? new Ref(devKa, own) : nullptr;
    }

private:
    const char *m_id;
};
