/*
 * Implements a group type that wraps a single measurement type. Its id is a fixed prefix plus that
 * type's id, and its name and channel checks are forwarded to the wrapped type.
 */
#include "measurement/config/kameasgrouptype.h"

#include "measurement/config/kameastype.h"

namespace TkMeas {

KaMeasGroupTypeSingle::KaMeasGroupTypeSingle(const KaMeasType &type)
    : m_type(type)
{ }

QString KaMeasGroupTypeSingle::id() const
{
    return QLatin1String("measgroup_single_") + m_type.id();
}

QString KaMeasGroupTypeSingle::displayName() const
{
    return m_type.displayName();
}

QList<const KaMeasType *> KaMeasGroupTypeSingle::measTypes() const
{
    return {&m_type};
}

bool KaMeasGroupTypeSingle::channelRefsValid(const KaAcqChannelConfig *ch) const
{
    return m_type.channelRefsValid(ch);
}

} // namespace TkMeas
