#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

// The kind of a relay output: low-power or high-power relay.
class KaDoutChannelType : public EnumNamedValue<QString>
{
public:
    // The plural text, the title of a table of such relays.
    virtual QString groupName() const = 0;
    virtual int code() const = 0;
};

class KaDoutChannelTypes
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaDoutChannelTypes)
public:
    static const KaDoutChannelType &relayLP();
    static const KaDoutChannelType &relayHP();

    static const QList<const KaDoutChannelType *> &all();
    // 2 is the high-power relay, every other code the low-power one.
    static const KaDoutChannelType &fromCode(int code);
};

} // namespace TkMeas
