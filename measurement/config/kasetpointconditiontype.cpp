/*
 * Builds the five setpoint condition values as function-local statics of a private Value class.
 * Each value records which of the upper and under thresholds it uses. all() lists the values in
 * code order, and fromCode() searches that list, returning disabled for any code it does not find.
 */
#include "measurement/config/kasetpointconditiontype.h"

#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
const char context[] = "TkMeas::KaSetpointConditionTypes";

// The only implementation of the condition type here; the two flags are fixed at construction and
// only read afterwards.
class Value : public KaNamedValue<KaSetpointConditionType>
{
public:
    constexpr Value(const char *id, const char *name, int code, bool upper, bool under)
        : KaNamedValue(context, id, name, code)
        , m_upper(upper)
        , m_under(under)
    { }
    bool usesUpper() const override { return m_upper; }
    bool usesUnder() const override { return m_under; }

private:
    bool m_upper;
    bool m_under;
};
} // namespace

const KaSetpointConditionType &KaSetpointConditionTypes::disabled()
{
    // Disabled reports neither threshold as used.
    static const Value value("ka_spcond_dis",
                             QT_TRANSLATE_NOOP("TkMeas::KaSetpointConditionTypes", "Disabled"), 0,
                             false, false);
    return value;
}

const KaSetpointConditionType &KaSetpointConditionTypes::above()
{
    static const Value value("ka_spcond_above",
                             QT_TRANSLATE_NOOP("TkMeas::KaSetpointConditionTypes", "Above"), 1,
                             true, false);
    return value;
}

const KaSetpointConditionType &KaSetpointConditionTypes::below()
{
    static const Value value("ka_spcond_below",
                             QT_TRANSLATE_NOOP("TkMeas::KaSetpointConditionTypes", "Below"), 2,
                             false, true);
    return value;
}

const KaSetpointConditionType &KaSetpointConditionTypes::outOfBand()
{
    // Out of band and in band both use the two thresholds; only their code and id tell them apart.
    static const Value value("ka_spcond_outofband",
                             QT_TRANSLATE_NOOP("TkMeas::KaSetpointConditionTypes", "Out of Band"),
                             3, true, true);
    return value;
}

const KaSetpointConditionType &KaSetpointConditionTypes::inBand()
{
    static const Value value("ka_spcond_inband",
                             QT_TRANSLATE_NOOP("TkMeas::KaSetpointConditionTypes", "In Band"), 4,
                             true, true);
    return value;
}

const QList<const KaSetpointConditionType *> &KaSetpointConditionTypes::all()
{
    // The list is built on the first call from the getters, so every entry is the same object that
    // its getter returns, and conditions can be compared by pointer.
    static const QList<const KaSetpointConditionType *> list
            = {&disabled(), &above(), &below(), &outOfBand(), &inBand()};
    return list;
}

const KaSetpointConditionType &KaSetpointConditionTypes::fromCode(int code)
{
    // Example: fromCode(3) gives out of band, while fromCode(7) or fromCode(-1) matches nothing
    // and gives disabled.
    return *findEnumValueByCode(all(), code, &disabled());
}

} // namespace TkMeas
