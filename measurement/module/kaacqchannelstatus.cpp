/*
 * Defines the fixed set of acquisition channel status values. Each value is a function-local
 * singleton of a local class that takes its code, fault flag and valid flag from the Status
 * template and adds a translated name. all() lists the known statuses, and byCode maps a reported
 * code back to one of them, or to unknown.
 */
#include "measurement/module/kaacqchannelstatus.h"

namespace TkMeas {

namespace {

// Every status value is one of these with its constants.
template<int Code, bool Fault, bool Valid>
class Status : public KaAcqChannelStatus
{
public:
    int id() const override { return Code; }
    bool isFault() const override { return Fault; }
    bool isValid() const override { return Valid; }
};

} // namespace

const KaAcqChannelStatus &KaAcqChannelStatusCodes::ok()
{
    class Ok final : public Status<0, false, true>
    {
        // tr here belongs to KaAcqChannelStatusCodes, so every status name shares that translation
        // context.
        QString displayName() const override { return tr("Valid data"); }
    };
    // Built on the first call; every later call returns the same object.
    static const Ok value;
    return value;
}

const KaAcqChannelStatus &KaAcqChannelStatusCodes::shortCircuit()
{
    class ShortCircuit final : public Status<1, true, false>
    {
        QString displayName() const override { return tr("Short circuit"); }
    };
    static const ShortCircuit value;
    return value;
}

const KaAcqChannelStatus &KaAcqChannelStatusCodes::openCircuit()
{
    class OpenCircuit final : public Status<2, true, false>
    {
        QString displayName() const override { return tr("Open circuit"); }
    };
    static const OpenCircuit value;
    return value;
}

const KaAcqChannelStatus &KaAcqChannelStatusCodes::outOfSensorRange()
{
    class OutOfSensorRange final : public Status<3, true, false>
    {
        QString displayName() const override { return tr("Out of sensor valid range"); }
    };
    static const OutOfSensorRange value;
    return value;
}

const KaAcqChannelStatus &KaAcqChannelStatusCodes::notReady()
{
    // Not ready and unknown are the only statuses that are neither fault nor valid.
    class NotReady final : public Status<0xFFFF, false, false>
    {
        QString displayName() const override { return tr("Not ready"); }
    };
    static const NotReady value;
    return value;
}

const KaAcqChannelStatus &KaAcqChannelStatusCodes::unknown()
{
    // Left out of all(), so it is reached only as byCode's fallback or by a direct call.
    class Unknown final : public Status<-1, false, false>
    {
        QString displayName() const override { return tr("Unknown"); }
    };
    static const Unknown value;
    return value;
}

const QList<const KaAcqChannelStatus *> &KaAcqChannelStatusCodes::all()
{
    static const QList<const KaAcqChannelStatus *> list{&notReady(), &ok(), &shortCircuit(),
                                                        &openCircuit(), &outOfSensorRange()};
    return list;
}

const KaAcqChannelStatus *KaAcqChannelStatusCodes::byCode(int code)
{
    const auto it = findEnumValueById(all().begin(), all().end(), code);
    // A code that is not listed falls back to unknown. For example, byCode(2) gives openCircuit,
    // and byCode(4) gives unknown.
    return it != all().end() ? *it : &unknown();
}

} // namespace TkMeas
