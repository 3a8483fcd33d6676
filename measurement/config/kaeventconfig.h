#pragma once

#include "measurement/config/kachannelconfig.h"

namespace TkMeas {

class KaEventsConfig;
class KaLogicScheme;

// An event of the module: a boolean function, given by its logic scheme, of
// measurement conditions, discrete inputs and other events. References name
// it by its number.
class KaEventConfig : public KaChannelConfig
{
    Q_OBJECT
public:
    KaEventConfig(KaEventsConfig *events, int number);
    KaEventConfig(KaEventsConfig *events, const KaEventConfig &other);

    KaEventsConfig *events() const { return m_events; }
    KaLogicScheme *scheme() const { return m_scheme; }

    QString defaultName() const override;
    int number() const override { return m_number; }
    // Announced by eventNumberChanged() alone.
    void setNumber(int num);

    static const QString &numberKey();

signals:
    void eventNumberChanged(int num);

protected:
    void protSaveChannel(QJsonObject &json) const override;
    void protLoadChannel(const QJsonObject &json) override;

private:
    KaEventsConfig *m_events;
    int m_number;
    KaLogicScheme *m_scheme;
};

} // namespace TkMeas
