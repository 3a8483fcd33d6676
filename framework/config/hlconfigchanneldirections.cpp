/*
 * Provides the two channel directions as function-local statics, so each exists exactly once and
 * directions can be compared by address, as HLConfigChannel::isInput() does.
 */
#include "framework/config/hlconfigchanneldirections.h"

#include "framework/config/hlconfigchanneldirection.h"

namespace {

class InputDirection : public HLConfigChannelDirection
{
public:
    QString id() const override { return QStringLiteral("dir_in"); }
    // tr() runs on every displayName() call, so the text follows the current language.
    QString displayName() const override { return HLConfigChannelDirections::tr("Input"); }
};

class OutputDirection : public HLConfigChannelDirection
{
public:
    QString id() const override { return QStringLiteral("dir_out"); }
    QString displayName() const override { return HLConfigChannelDirections::tr("Output"); }
};

} // namespace

const HLConfigChannelDirection &HLConfigChannelDirections::input()
{
    static const InputDirection value;
    return value;
}

const HLConfigChannelDirection &HLConfigChannelDirections::output()
{
    static const OutputDirection value;
    return value;
}
