#pragma once

#include "measurement/config/kaconfigitem.h"

#include <QList>

namespace TkMeas {

class KaConfig;
class KaWaveformSrcConfig;

// The waveform sources of a module.
class KaWaveformsConfig : public KaConfigItem
{
    Q_OBJECT
public:
    explicit KaWaveformsConfig(KaConfig *root);
    KaWaveformsConfig(KaConfig *root, const KaWaveformsConfig &other);

    KaConfig *rootConfig() const { return m_root; }
    const QList<KaWaveformSrcConfig *> &sources() const { return m_sources; }

    KaWaveformSrcConfig *addWfSrc();
    KaWaveformSrcConfig *wfSrcByNumber(int n) const;
    // Detaches every source at once; they are deleted later.
    void removeAllWfSrc();
    // Deletes every source now, without signals.
    void deleteAll();

signals:
    void wfSrcAppend(TkMeas::KaWaveformSrcConfig *src);
    void wfSrcRemoved(TkMeas::KaWaveformSrcConfig *src);

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    void append(KaWaveformSrcConfig *src);

    KaConfig *m_root;
    QList<KaWaveformSrcConfig *> m_sources;
};

} // namespace TkMeas
