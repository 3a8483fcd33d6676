#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

// Status of an acquisition channel as the module reports it; id() is its code.
class KaAcqChannelStatus : public EnumNamedValue<int>
{
public:
    virtual bool isFault() const = 0;
    virtual bool isValid() const = 0;

protected:
    constexpr KaAcqChannelStatus() = default;
};

class KaAcqChannelStatusCodes
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaAcqChannelStatusCodes)

public:
    static const KaAcqChannelStatus &ok();
    static const KaAcqChannelStatus &shortCircuit();
    static const KaAcqChannelStatus &openCircuit();
    static const KaAcqChannelStatus &outOfSensorRange();
    static const KaAcqChannelStatus &notReady();
    static const KaAcqChannelStatus &unknown();

    // notReady, ok, shortCircuit, openCircuit, outOfSensorRange.
    static const QList<const KaAcqChannelStatus *> &all();
    // The listed value with the code, else unknown.
    static const KaAcqChannelStatus *byCode(int code);
};

} // namespace TkMeas
