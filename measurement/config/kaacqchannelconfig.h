#pragma once

#include "measurement/config/kachannelconfig.h"

#include <QList>

namespace TkMeas {

class KaAcqChannelPhaseTrigConfig;
class KaAcqChannelPositionConfig;
class KaAcqChannelType;
class KaAcqConfig;
class KaAcqSensorConfig;
class KaConfigRefAcqCh;
class KaConfigRefEvent;
class KaMeasConfig;
class KaMeasGroupConfig;
class KaMeasGroupType;

// One acquisition channel: its type, sensor, optional phase-trigger and
// position parts, four references and its measurement groups. The channel
// keeps the parts consistent with its type and numbers its measurements
// 0, 1, 2 ... over all groups.
class KaAcqChannelConfig : public KaChannelConfig
{
    Q_OBJECT
public:
    KaAcqChannelConfig(KaAcqConfig *acqConfig, int number);
    KaAcqChannelConfig(KaAcqConfig *acqConfig, const KaAcqChannelConfig &other);
    ~KaAcqChannelConfig() override;

    KaAcqConfig *acqConfig() const { return m_acqConfig; }
    const KaAcqChannelType *type() const { return m_type; }
    KaAcqSensorConfig *sensor() const { return m_sensor; }
    KaAcqChannelPhaseTrigConfig *phaseTrig() const { return m_phaseTrig; }
    KaAcqChannelPositionConfig *position() const { return m_position; }
    KaConfigRefEvent *tmEvtRef() const { return m_tmEvtRef; }
    KaConfigRefEvent *inhEvtRef() const { return m_inhEvtRef; }
    KaConfigRefAcqCh *phaseTrigRef() const { return m_phaseTrigRef; }
    KaConfigRefAcqCh *secChRef() const { return m_secChRef; }
    const QList<KaMeasGroupConfig *> &measGroups() const { return m_measGroups; }
    int nextMeasNum() const { return m_nextMeasNum; }

    QString defaultName() const override;
    int number() const override { return m_chNum; }
    // Kind 1: the phase-trigger signal is published.
    bool isPubEnabled(int kind) const override;

    // addDefaults false leaves out the type's default groups the channel
    // lacks (record decoding, whose measurement records build the groups).
    void setType(const KaAcqChannelType *type, bool addDefaults = true);

    QList<const KaMeasGroupType *> measGroupTypes() const;
    QList<const KaMeasGroupType *> defaultMeasGroupTypes() const;
    // force adds a group the channel type does not offer (record decoding).
    KaMeasGroupConfig *addMeasGroup(const KaMeasGroupType *groupType, bool force);
    void appendMeasGroup(KaMeasGroupConfig *group);
    void removeMeasGroup(int index);
    void removeAllMeasGroups();
    void updateMeasGroups(bool addDefaults);

    QList<KaMeasConfig *> measurements() const;
    KaMeasConfig *measByNumber(int num) const;

signals:
    void channelTypeChanged();
    void measAppend(TkMeas::KaMeasConfig *meas);
    void measRemoved(TkMeas::KaMeasConfig *meas);

protected:
    void protUpdateModuleType(const KaModuleTypeInfo *info) override;
    void protSaveChannel(QJsonObject &json) const override;
    void protLoadChannel(const QJsonObject &json) override;

private:
    void registerRefs();
    void replaceSensor(KaAcqSensorConfig *sensor);
    void updateParts();
    void dropPart(KaConfigItem *part);
    void attachPhaseTrig(KaAcqChannelPhaseTrigConfig *part);
    void loadMeasGroup(const QJsonObject &json);

    KaAcqConfig *m_acqConfig;
    int m_chNum;
    int m_nextMeasNum = 0;
    const KaAcqChannelType *m_type = nullptr;
    KaAcqSensorConfig *m_sensor = nullptr;
    KaAcqChannelPhaseTrigConfig *m_phaseTrig = nullptr;
    KaAcqChannelPositionConfig *m_position = nullptr;
    KaConfigRefEvent *m_tmEvtRef;
    KaConfigRefEvent *m_inhEvtRef;
    KaConfigRefAcqCh *m_phaseTrigRef;
    KaConfigRefAcqCh *m_secChRef;
    QList<KaMeasGroupConfig *> m_measGroups;
};

} // namespace TkMeas
