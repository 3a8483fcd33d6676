/*
 * Configures one waveform source: its number in the list, a channel mask, a recording duration and
 * delay, and an event reference. The setters and the loader apply the same helpers, keeping the
 * duration at 1 or more and the delay between 0 and the duration. Both constructors create the
 * event reference and register it with the root's reference registry.
 */
#include "measurement/config/kawaveformsrcconfig.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfigref.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/core/stdconfigkeys.h"

#include <QCoreApplication>

#include <algorithm>

namespace TkMeas {

namespace {
const QString chsMaskKey = QStringLiteral("ChsMask");

// Example: 0.5 becomes 1, while 2000 stays 2000.
double boundedDuration(double duration)
{
    return std::max(1.0, duration);
}

// Clamps to 0 first, then to the duration. For example, -5 gives 0, and 3000 with a duration of
// 2000 gives 2000.
double boundedDelay(double delay, double duration)
{
    return std::min(duration, std::max(0.0, delay));
}
} // namespace

KaWaveformSrcConfig::KaWaveformSrcConfig(KaWaveformsConfig *list, int number)
    : KaChannelConfig(list->rootConfig(), list, true)
    , m_list(list)
    , m_srcNum(number)
    , m_eventRef(new KaConfigRefEvent(false, QString(), 0, this))
{
    registerRef();
}

KaWaveformSrcConfig::KaWaveformSrcConfig(KaWaveformsConfig *list, const KaWaveformSrcConfig &other)
    : KaChannelConfig(other, list->rootConfig(), list)
    , m_list(list)
    , m_srcNum(other.m_srcNum)
    , m_chsMask(other.m_chsMask)
    , m_duration(other.m_duration)
    , m_delay(other.m_delay)
    , m_eventRef(new KaConfigRefEvent(*other.m_eventRef, this))
{
    registerRef();
}

KaWaveformSrcConfig::~KaWaveformSrcConfig()
{
    // The reference leaves the registry itself, if it still exists.
    delete m_eventRef;
}

// Registration needs rootConfig() from the base class, so it runs in the constructor body after
// the base has been built.
void KaWaveformSrcConfig::registerRef()
{
    addSubItem(m_eventRef);
    rootConfig()->refCtl()->append(m_eventRef);
}

QString KaWaveformSrcConfig::defaultName(int n)
{
    // n is zero-based, so source 0 is named Waveform source 1.
    return QCoreApplication::translate("TkMeas::KaWaveformSrcConfig", "Waveform source")
            + QLatin1Char(' ') + QString::number(n + 1);
}

// Renumbering emits sourceNumberChanged but not configChanged.
void KaWaveformSrcConfig::setNumber(int num)
{
    if (num == m_srcNum)
        return;
    m_srcNum = num;
    emit sourceNumberChanged(num);
}

void KaWaveformSrcConfig::setDuration(double duration)
{
    const double value = boundedDuration(duration);
    if (value == m_duration)
        return;
    m_duration = value;
    // A shorter recording pulls a longer delay back within it, as a load
    // does: the source never holds a delay its duration could not.
    m_delay = boundedDelay(m_delay, m_duration);
    emit configChanged();
}

void KaWaveformSrcConfig::setDelay(double delay)
{
    const double value = boundedDelay(delay, m_duration);
    if (value == m_delay)
        return;
    m_delay = value;
    emit configChanged();
}

void KaWaveformSrcConfig::protSaveChannel(QJsonObject &json) const
{
    json.insert(StdConfigKeys::duration(), m_duration);
    json.insert(StdConfigKeys::delay(), m_delay);
    // The mask is stored as a 64-bit JSON number so that the full unsigned 32-bit range survives;
    // loading reads it back through toLongLong.
    json.insert(chsMaskKey, static_cast<qint64>(m_chsMask));
    saveSubItem(json, m_eventRef, StdConfigKeys::event());
}

void KaWaveformSrcConfig::protLoadChannel(const QJsonObject &json)
{
    // The same bounds as the setters: a document cannot hold what the
    // editor could not set.
    m_duration = boundedDuration(json.value(StdConfigKeys::duration()).toDouble(5000));
    m_delay = boundedDelay(json.value(StdConfigKeys::delay()).toDouble(0), m_duration);
    m_chsMask = static_cast<quint32>(json.value(chsMaskKey).toVariant().toLongLong());
    loadSubItem(json, m_eventRef, StdConfigKeys::event());
}

} // namespace TkMeas
