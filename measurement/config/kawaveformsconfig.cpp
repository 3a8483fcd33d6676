/*
 * Keeps the ordered list of waveform sources under the module root. Each source is also registered
 * as a sub-item, and additions and removals are announced through signals. A source's number is
 * the list size when it is created, so sources loaded or added in turn get 0, 1, 2 and so on.
 */
#include "measurement/config/kawaveformsconfig.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kaconfigrefctl.h"
#include "measurement/config/kaitemlist.h"
#include "measurement/config/kawaveformsrcconfig.h"

namespace TkMeas {

namespace {
const QString wfSrcKey = QStringLiteral("WfSrc");
} // namespace

KaWaveformsConfig::KaWaveformsConfig(KaConfig *root)
    : KaConfigItem(root->moduleTypeInfo(), root)
    , m_root(root)
{ }

KaWaveformsConfig::KaWaveformsConfig(KaConfig *root, const KaWaveformsConfig &other)
    : KaConfigItem(root->moduleTypeInfo(), root)
    , m_root(root)
{
    for (const KaWaveformSrcConfig *src : other.m_sources)
        append(new KaWaveformSrcConfig(this, *src));
}

void KaWaveformsConfig::append(KaWaveformSrcConfig *src)
{
    m_sources.append(src);
    addSubItem(src);
    emit wfSrcAppend(src);
}

KaWaveformSrcConfig *KaWaveformsConfig::addWfSrc()
{
    // Unlike a load, an interactive add also emits configChanged.
    auto *src = new KaWaveformSrcConfig(this, m_sources.size());
    append(src);
    emit configChanged();
    return src;
}

KaWaveformSrcConfig *KaWaveformsConfig::wfSrcByNumber(int n) const
{
    return itemByNumber(m_sources, n);
}

void KaWaveformsConfig::removeAllWfSrc()
{
    while (!m_sources.isEmpty()) {
        KaWaveformSrcConfig *src = m_sources.takeLast();
        removeSubItem(src);
        // The root's reference registry drops this source's references before listeners hear of
        // the removal. deleteLater keeps the pointer valid while they handle the signal.
        m_root->refCtl()->removeRefsOf(src);
        emit wfSrcRemoved(src);
        src->deleteLater();
    }
}

void KaWaveformsConfig::deleteAll()
{
    deleteItems(this, m_sources);
}

void KaWaveformsConfig::protSave(QJsonObject &json) const
{
    json.insert(wfSrcKey, saveItems(m_sources));
}

void KaWaveformsConfig::protLoad(const QJsonObject &json)
{
    removeAllWfSrc();
    for (const QJsonValue &value : json.value(wfSrcKey).toArray()) {
        auto *src = new KaWaveformSrcConfig(this, m_sources.size());
        // Each source is loaded before it is appended, so wfSrcAppend listeners receive it already
        // filled in.
        src->load(value.toObject());
        append(src);
    }
}

} // namespace TkMeas
