/*
 * Owns one source's ordered channels and announces each addition and removal. Construction also
 * makes the all-channels reference and the enabled-channels list over it, both parented to the
 * source. Display text falls back to defaultName() when name() is empty.
 */
#include "framework/config/hlconfigchannelssource.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelsrefenabled.h"
#include "framework/config/hlconfigchannelsreffromsource.h"

HLConfigChannelsSource::HLConfigChannelsSource(HLConfig *cfg, QObject *parent)
    : QObject(parent)
    , HLConfigRef(cfg)
    , m_allChannelsRef(new HLConfigChannelsRefFromSource(this))
    , m_enabledChannelsRef(new HLConfigChannelsRefEnabled(m_allChannelsRef, {}, this))
{ }

HLConfigChannelsSource::~HLConfigChannelsSource()
{
    clearChannels();
}

void HLConfigChannelsSource::clearChannels()
{
    if (m_channels.isEmpty())
        return;
    // Copied and cleared before the notice, so listeners asking channels() see it already empty.
    // Deletion comes only after every receiver has handled the removal.
    const QList<HLConfigChannel *> gone = m_channels;
    m_channels.clear();
    emit channelsRemoved(gone);
    qDeleteAll(gone);
}

QString HLConfigChannelsSource::displayText() const
{
    const QString own = name();
    return own.isEmpty() ? defaultName() : own;
}

QString HLConfigChannelsSource::defaultName() const
{
    return name();
}

bool HLConfigChannelsSource::hasValidId() const
{
    return true;
}

QString HLConfigChannelsSource::sourceId() const
{
    return typePrefix() + QLatin1Char('_') + instanceText();
}

void HLConfigChannelsSource::addChannel(HLConfigChannel *ch, int idx)
{
    if (!ch || m_channels.contains(ch))
        return;
    // An index equal to the size is also treated as outside and appends. For example, with three
    // channels, both -1 and 3 insert at 3.
    if (idx < 0 || idx >= m_channels.size())
        idx = m_channels.size();
    m_channels.insert(idx, ch);
    emit channelsAppend({ch});
}

void HLConfigChannelsSource::addChannel(HLConfigChannel *ch)
{
    addChannel(ch, -1);
}

void HLConfigChannelsSource::removeChannel(HLConfigChannel *ch)
{
    if (!m_channels.removeOne(ch))
        return;
    emit channelsRemoved({ch});
    // Deleted later rather than at once, so receivers of the notice and the caller may still use
    // the pointer during this pass.
    ch->deleteLater();
}

void HLConfigChannelsSource::notifyEnabledStateChanged()
{
    emit enabledStateChanged(isEnabled());
}

void HLConfigChannelsSource::notifyDisplayTextChanged()
{
    emit displayTextChanged(displayText());
}
