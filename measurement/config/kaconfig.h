#pragma once

#include "measurement/core/deviceconfigiface.h"

#include <QByteArray>
#include <QString>

class TkError;

namespace TkMeas {

class KaAcqConfig;
class KaConfigRefCtl;
class KaDinConfig;
class KaDoutConfig;
class KaEventsConfig;
class KaExchConfig;
class KaModuleConfig;
class KaModuleTypeInfo;
class KaWaveformsConfig;

// The root of one module's configuration tree, the only section of the
// module configuration.
class KaConfig : public DeviceConfigIface
{
    Q_OBJECT
public:
    KaConfig();
    KaConfig(const KaConfig &other);
    ~KaConfig() override;

    const KaModuleTypeInfo *moduleTypeInfo() const { return m_typeInfo; }
    KaConfigRefCtl *refCtl() const { return m_refCtl; }
    KaExchConfig *exchConfig() const { return m_exch; }
    KaAcqConfig *acqConfig() const { return m_acq; }
    KaEventsConfig *eventsConfig() const { return m_events; }
    KaDoutConfig *doutConfig() const { return m_dout; }
    KaDinConfig *dinConfig() const { return m_din; }
    KaWaveformsConfig *waveformsConfig() const { return m_waveforms; }

    QString customName() const { return m_customName; }
    void setCustomName(const QString &name);

    QString cfgIfaceName() const override;
    // What a load of the tree could not keep, for the owning configuration's
    // load result and the log.
    void reportLoadDropped(const QString &what);

    // Decodes the module's configuration record sequence into config's root.
    static void parseConfigBlocks(const QByteArray &data, KaModuleConfig *config, TkError &err);

signals:
    void devnameChanged(const QString &name);

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;
    void protUpdateInfo(const DeviceTypeInfo *info) override;

private:
    void addParts();

    const KaModuleTypeInfo *m_typeInfo = nullptr;
    KaConfigRefCtl *m_refCtl;
    KaExchConfig *m_exch;
    KaAcqConfig *m_acq;
    KaEventsConfig *m_events;
    KaDoutConfig *m_dout;
    KaDinConfig *m_din;
    KaWaveformsConfig *m_waveforms;
    QString m_customName;
};

} // namespace TkMeas
