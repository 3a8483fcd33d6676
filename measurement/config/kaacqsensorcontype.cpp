#include "measurement/config/kaacqsensorcontype.h"

#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

const KaAcqSensorConType &KaAcqSensorConTypes::ICP()
{
    class KaAcqSensorConTypeIPC final : public KaAcqSensorConType
    {
    public:
        QString id() const override { return QStringLiteral("ka_sensor_contype_icp"); }
        QString displayName() const override { return tr("ICP"); }
        bool isVoltageOutput() const override { return false; }
        bool isNegSupply() const override { return false; }
        int code() const override { return 1; }
    };
    static const KaAcqSensorConTypeIPC value;
    return value;
}

const KaAcqSensorConType &KaAcqSensorConTypes::VOutPosSup()
{
    class KaAcqSensorConTypeVOutPosSupply final : public KaAcqSensorConType
    {
    public:
        QString id() const override { return QStringLiteral("ka_sensor_contype_vout_pos_sup"); }
        QString displayName() const override { return tr("Voltage out, positive supply"); }
        bool isVoltageOutput() const override { return true; }
        bool isNegSupply() const override { return false; }
        int code() const override { return 2; }
    };
    static const KaAcqSensorConTypeVOutPosSupply value;
    return value;
}

const KaAcqSensorConType &KaAcqSensorConTypes::VOutNegSup()
{
    class KaAcqSensorConTypeVOutNegSupply final : public KaAcqSensorConType
    {
    public:
        QString id() const override { return QStringLiteral("ka_sensor_contype_vout_neg_sup"); }
        QString displayName() const override { return tr("Voltage out, negative supply"); }
        bool isVoltageOutput() const override { return true; }
        bool isNegSupply() const override { return true; }
        int code() const override { return 3; }
    };
    static const KaAcqSensorConTypeVOutNegSupply value;
    return value;
}

const QList<const KaAcqSensorConType *> &KaAcqSensorConTypes::all()
{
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
