/*
 * Provides the discrete channel data type as a function-local static built on first use; its
 * display name is translated again at each call, so it follows the current language.
 */
#include "framework/config/hlchanneldatatypes.h"

#include "framework/config/hlchanneldatatype.h"

namespace {

class DiscreteType : public HLChannelDataType
{
public:
    QString id() const override { return QStringLiteral("discrete"); }
    QString displayName() const override { return HLChannelDataTypes::tr("Discrete Samples"); }
};

} // namespace

const HLChannelDataType &HLChannelDataTypes::discrete()
{
    static const DiscreteType value;
    return value;
}
