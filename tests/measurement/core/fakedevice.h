#pragma once

// Small device model fixture: a type with two modifications, a dynamic type,
// and a scripted device whose hooks record what they were asked to do.

#include "measurement/core/device.h"
#include "measurement/core/deviceinterfaces.h"
#include "measurement/core/devicetypeinfo.h"
#include "measurement/core/devicetypestdseries.h"
#include "measurement/core/tkerror.h"

#include <QStringList>

namespace Fake {

class Type : public TkMeas::DeviceTypeInfo
{
public:
    Type(const QString &typeName, const QString &modName)
        : m_typeName(typeName)
        , m_modName(modName)
    { }

    QString deviceTypeName() const override { return m_typeName; }
    QString deviceModificationName() const override { return m_modName; }
    const TkMeas::DeviceTypeSeries &deviceTypeSeries() const override
    {
        return TkMeas::DeviceTypeStdSeries::unknown();
    }
    QList<const TkMeas::DeviceTypeInfo *> modificationList() const override { return m_mods; }
    QList<const TkMeas::DeviceInterface *> supportedInterfaces() const override
    {
        return {&TkMeas::DeviceInterfaces::ethernet()};
    }

    QList<const TkMeas::DeviceTypeInfo *> m_mods;

private:
    QString m_typeName;
    QString m_modName;
};

// Two modifications of "Box" and one of "Crate", all static.
struct Types
{
    Type boxA{QStringLiteral("Box"), QStringLiteral("BoxA")};
    Type boxB{QStringLiteral("Box"), QStringLiteral("BoxB")};
    Type crate{QStringLiteral("Crate"), QStringLiteral("Crate1")};

    Types()
    {
        boxA.m_mods = {&boxA, &boxB};
        boxB.m_mods = {&boxA, &boxB};
        crate.m_mods = {&crate};
    }

    static const Types &get()
    {
        static const Types types;
        return types;
    }
};

// A type description owned by the info that holds it; counts live copies.
class DynamicType : public Type
{
public:
    DynamicType()
        : Type(QStringLiteral("Dyn"), QStringLiteral("Dyn1"))
    {
        ++alive;
    }
    DynamicType(const DynamicType &other)
        : Type(other)
    {
        ++alive;
    }
    ~DynamicType() override { --alive; }

    const TkMeas::DeviceTypeInfo *clone() const override { return new DynamicType(*this); }
    bool isDynamic() const override { return true; }

    static inline int alive = 0;
};

// A device whose hooks follow a script and record their calls. Like many
// real hooks, protClose does nothing when handed an error already.
class Device : public TkMeas::Device
{

public:
    explicit Device(const TkMeas::DeviceInfo &info,
                    const TkMeas::DeviceInterface &iface = TkMeas::DeviceInterfaces::ethernet(),
                    TkMeas::DeviceConfig *config = nullptr)
        : TkMeas::Device(config, info, iface)
    { }

    bool isOpened() const override { return m_opened; }

    TkError openResult;
    TkError closeResult;
    bool openedEvenOnError = false;
    QStringList calls;
    bool socketHeld = false;
    TkError closeErrIn;

protected:
    void protOpen(int flags, TkError &err) override
    {
        calls << QStringLiteral("open %1").arg(flags);
        socketHeld = true;
        err = openResult;
        m_opened = openResult.isSuccess() || openedEvenOnError;
    }
    void protClose(TkError &err) override
    {
        calls << QStringLiteral("close");
        closeErrIn = err;
        if (!err.isSuccess())
            return;
        socketHeld = false;
        m_opened = false;
        err = closeResult;
    }
    void protCustomRequest(int, QVariant &) override { }

private:
    bool m_opened = false;
};

} // namespace Fake
