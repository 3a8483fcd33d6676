/*
 * Holds only the construction and destruction that every channel filter shares.
 */
#include "framework/config/hlconfigchannelsfilter.h"

HLConfigChannelsFilter::HLConfigChannelsFilter(QObject *parent)
    : QObject(parent)
{ }

HLConfigChannelsFilter::~HLConfigChannelsFilter() = default;
