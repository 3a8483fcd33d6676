/*
 * Loads and saves a mapped configuration in two steps: the pointer's keys first, then the concrete
 * kind's settings, both into one JSON object.
 */
#include "framework/config/hlconfigchannelmapped.h"

HLConfigChannelMapped::HLConfigChannelMapped(const HLConfigChannelMappedPtr &ptr, QObject *parent)
    : HLConfigObject(ptr.config(), parent)
    , m_ptr(ptr)
{ }

HLConfigChannelMapped::~HLConfigChannelMapped() = default;

void HLConfigChannelMapped::configLoad(const QJsonObject &obj, TkError &err)
{
    // The pointer loads first, so mappedLoad already sees which channel and instance it belongs
    // to.
    m_ptr.loadFrom(obj, err);
    mappedLoad(obj, err);
}

void HLConfigChannelMapped::configSave(QJsonObject &obj)
{
    m_ptr.saveTo(obj);
    mappedSave(obj);
}
