#pragma once

#include "measurement/core/enumnamedvalue.h"

#include <QCoreApplication>
#include <QList>

namespace TkMeas {

// Which way an axial position counts as positive.
class KaAcqChannelPositionNormalDirection : public EnumNamedValue<QString>
{
public:
    virtual int code() const = 0;
};

class KaAcqChannelPositionNormalDirections
{
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaAcqChannelPositionNormalDirections)
public:
    static const KaAcqChannelPositionNormalDirection &towardProbe();
    static const KaAcqChannelPositionNormalDirection &awayFromProbe();

    static const QList<const KaAcqChannelPositionNormalDirection *> &all();
    // Null for a code that names no value.
    static const KaAcqChannelPositionNormalDirection *fromCode(int code);
};

} // namespace TkMeas
