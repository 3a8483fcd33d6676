#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace TkMeas {

// How a sensor is wired to an acquisition input.
class KaAcqSensorConType : public EnumNamedValue<QString>
{
public:
    virtual bool isVoltageOutput() const = 0;
    virtual bool isNegSupply() const = 0;
    virtual int supplySign() const { return isNegSupply() ? -1 : 1; }
    // The code the module uses for this connection in its records.
    virtual int code() const = 0;

protected:
    constexpr KaAcqSensorConType() = default;
};

class KaAcqSensorConTypes
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaAcqSensorConTypes)

public:
    static const KaAcqSensorConType &ICP();
    static const KaAcqSensorConType &VOutPosSup();
    static const KaAcqSensorConType &VOutNegSup();

    static const QList<const KaAcqSensorConType *> &all();
    // The type of a module connection code (1, 2, 3), null for any other code.
    static const KaAcqSensorConType *fromCode(int code);
    static const KaAcqSensorConType *findById(const QString &id,
                                              const KaAcqSensorConType *defaultValue = nullptr);
};

} // namespace TkMeas
