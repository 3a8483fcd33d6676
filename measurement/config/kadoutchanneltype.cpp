/*
 * Defines the two relay types as function-local static values, each with an id, translatable
 * singular and plural names, and a code.
 */
#include "measurement/config/kadoutchanneltype.h"

#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
const char context[] = "TkMeas::KaDoutChannelTypes";

class Value : public KaNamedValue<KaDoutChannelType>
{
public:
    constexpr Value(const char *id, const char *name, const char *groupName, int code)
        : KaNamedValue(context, id, name, code)
        , m_groupName(groupName)
    { }
    // Translated on each call, so it follows the language installed at that time.
    QString groupName() const override { return QCoreApplication::translate(context, m_groupName); }

private:
    const char *m_groupName;
};
} // namespace

const KaDoutChannelType &KaDoutChannelTypes::relayLP()
{
    // Built on the first call and returned by reference afterwards, so its address stays the same;
    // KaDoutConfig tells the types apart by comparing these addresses.
    static const Value value(
            "ka_douttype_lp", QT_TRANSLATE_NOOP("TkMeas::KaDoutChannelTypes", "Low Power Relay"),
            QT_TRANSLATE_NOOP("TkMeas::KaDoutChannelTypes", "Low Power Relays"), 1);
    return value;
}

const KaDoutChannelType &KaDoutChannelTypes::relayHP()
{
    static const Value value(
            "ka_douttype_hp", QT_TRANSLATE_NOOP("TkMeas::KaDoutChannelTypes", "High Power Relay"),
            QT_TRANSLATE_NOOP("TkMeas::KaDoutChannelTypes", "High Power Relays"), 2);
    return value;
}

const QList<const KaDoutChannelType *> &KaDoutChannelTypes::all()
{
    // Listed low-power first.
    static const QList<const KaDoutChannelType *> list = {&relayLP(), &relayHP()};
    return list;
}

const KaDoutChannelType &KaDoutChannelTypes::fromCode(int code)
{
    return code == relayHP().code() ? relayHP() : relayLP();
}

} // namespace TkMeas
