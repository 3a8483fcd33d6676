/*
 * Defines the three sensor connection types as function-local static singletons, each with an id,
 * a translatable name, a module code and two wiring flags. Callers compare types by address, so
 * each accessor must keep returning its one static instance. all() lists them in code order, and
 * both lookups search that list.
 */
#include "measurement/config/kaacqsensorcontype.h"

#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
const char context[] = "TkMeas::KaAcqSensorConTypes";

// The concrete type behind each connection. Its flags are fixed at construction and answered
// through the virtual getters; the base's supplySign() turns the negative-supply flag into -1.
class Value final : public KaNamedValue<KaAcqSensorConType>
{
public:
    constexpr Value(const char *id, const char *name, int code, bool voltageOutput, bool negSupply)
        : KaNamedValue(context, id, name, code)
        , m_voltageOutput(voltageOutput)
        , m_negSupply(negSupply)
    { }
    bool isVoltageOutput() const override { return m_voltageOutput; }
    bool isNegSupply() const override { return m_negSupply; }

private:
    bool m_voltageOutput;
    bool m_negSupply;
};
} // namespace

const KaAcqSensorConType &KaAcqSensorConTypes::ICP()
{
    static const Value value("ka_sensor_contype_icp",
                             QT_TRANSLATE_NOOP("TkMeas::KaAcqSensorConTypes", "ICP"), 1, false,
                             false);
    return value;
}

const KaAcqSensorConType &KaAcqSensorConTypes::VOutPosSup()
{
    static const Value value(
            "ka_sensor_contype_vout_pos_sup",
            QT_TRANSLATE_NOOP("TkMeas::KaAcqSensorConTypes", "Voltage out, positive supply"), 2,
            true, false);
    return value;
}

const KaAcqSensorConType &KaAcqSensorConTypes::VOutNegSup()
{
    static const Value value(
            "ka_sensor_contype_vout_neg_sup",
            QT_TRANSLATE_NOOP("TkMeas::KaAcqSensorConTypes", "Voltage out, negative supply"), 3,
            true, true);
    return value;
}

const QList<const KaAcqSensorConType *> &KaAcqSensorConTypes::all()
{
    // Built on first call from the three accessors, so its pointers are the same objects that
    // fromCode() and findById() return.
    static const QList<const KaAcqSensorConType *> list{&ICP(), &VOutPosSup(), &VOutNegSup()};
    return list;
}

const KaAcqSensorConType *KaAcqSensorConTypes::fromCode(int code)
{
    return findEnumValueByCode(all(), code, static_cast<const KaAcqSensorConType *>(nullptr));
}

const KaAcqSensorConType *KaAcqSensorConTypes::findById(const QString &id,
                                                        const KaAcqSensorConType *defaultValue)
{
    return findEnumValue(all(), id, defaultValue);
}

} // namespace TkMeas
