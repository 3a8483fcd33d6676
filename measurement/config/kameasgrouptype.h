#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QList>

namespace TkMeas {

class KaAcqChannelConfig;
class KaMeasType;

// A kind of measurement group: the measurement types a group of it holds.
// Group types compare by identity: every channel type owns its own.
class KaMeasGroupType : public EnumNamedValue<QString>
{
public:
    virtual QList<const KaMeasType *> measTypes() const = 0;
    virtual bool channelRefsValid(const KaAcqChannelConfig *ch) const = 0;
};

// A group of one measurement.
class KaMeasGroupTypeSingle : public KaMeasGroupType
{
public:
    explicit KaMeasGroupTypeSingle(const KaMeasType &type);

    QString id() const override;
    QString displayName() const override;
    QList<const KaMeasType *> measTypes() const override;
    bool channelRefsValid(const KaAcqChannelConfig *ch) const override;

    const KaMeasType &measType() const { return m_type; }

private:
    const KaMeasType &m_type;
};

} // namespace TkMeas
