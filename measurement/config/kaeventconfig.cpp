/*
 * An event channel owns one logic scheme as a sub-item. It saves its number along with the scheme
 * but loads only the scheme, since the event list assigns numbers.
 */
#include "measurement/config/kaeventconfig.h"

#include "measurement/config/kaeventsconfig.h"
#include "measurement/config/kalogicscheme.h"

namespace TkMeas {

namespace {
const QString logicSchemeKey = QStringLiteral("LogicScheme");
} // namespace

KaEventConfig::KaEventConfig(KaEventsConfig *events, int number)
    : KaChannelConfig(events->rootConfig(), events, true)
    , m_events(events)
    , m_number(number)
    , m_scheme(new KaLogicScheme(this))
{
    addSubItem(m_scheme);
}

KaEventConfig::KaEventConfig(KaEventsConfig *events, const KaEventConfig &other)
    : KaChannelConfig(other, events->rootConfig(), events)
    , m_events(events)
    , m_number(other.m_number)
    , m_scheme(nullptr)
{
    m_scheme = new KaLogicScheme(this, *other.m_scheme);
    addSubItem(m_scheme);
}

const QString &KaEventConfig::numberKey()
{
    static const QString key = QStringLiteral("Number");
    return key;
}

QString KaEventConfig::defaultName() const
{
    // Number 0 gives "Event 1"; only the word is translated.
    return tr("Event") + QLatin1Char(' ') + QString::number(m_number + 1);
}

void KaEventConfig::setNumber(int num)
{
    // Setting the same number emits nothing.
    if (num == m_number)
        return;
    m_number = num;
    emit eventNumberChanged(num);
}

void KaEventConfig::protSaveChannel(QJsonObject &json) const
{
    // Stored so that references to the event still find it after a load.
    json.insert(numberKey(), m_number);
    saveSubItem(json, m_scheme, logicSchemeKey);
}

void KaEventConfig::protLoadChannel(const QJsonObject &json)
{
    // The number is the list's to give (KaEventsConfig): it must stay unique.
    loadSubItem(json, m_scheme, logicSchemeKey);
}

} // namespace TkMeas
