/*
 * Declares the acquisition channel reference, which adds a channel number, that channel's type and
 * the list of channel types it may point to.
 */
#pragma once

#include "measurement/config/kaconfigref.h"

#include <QList>

namespace TkMeas {

class KaAcqChannelType;

// A reference to an acquisition channel of an allowed channel type.
class KaConfigRefAcqCh : public KaConfigRef
{
    Q_OBJECT
public:
    KaConfigRefAcqCh(int auxFlag, bool valid, const QList<const KaAcqChannelType *> &allowedTypes,
                     bool deviceIdEnabled, const QString &deviceId, int channel,
                     QObject *parent = nullptr);
    KaConfigRefAcqCh(const KaConfigRefAcqCh &other, QObject *parent);

    int channel() const { return m_channel; }
    // The pointer refers to a type object obtained from KaAcqChannelTypes, which the reference
    // never deletes.
    const KaAcqChannelType *channelType() const { return m_channelType; }
    QList<const KaAcqChannelType *> allowedTypes() const { return m_allowedTypes; }

    void setChannel(int channel) { changeField(m_channel, channel); }
    void setChannelType(const KaAcqChannelType *type) { changeField(m_channelType, type); }
    void setAllowedTypes(const QList<const KaAcqChannelType *> &types);

    QString refTypeId() const override;
    KaConfigRef *clone() const override;

protected:
    void protSaveRef(QJsonObject &json) const override;
    void protLoadRef(const QJsonObject &json) override;

private:
    int m_channel;
    const KaAcqChannelType *m_channelType;
    // The allowed types are neither saved nor loaded. They come only from the constructor, a copy
    // or setAllowedTypes.
    QList<const KaAcqChannelType *> m_allowedTypes;
};

} // namespace TkMeas
