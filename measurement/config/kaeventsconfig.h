#pragma once

#include "measurement/config/kaconfigitem.h"

#include <QList>

namespace TkMeas {

class KaConfig;
class KaEventConfig;

// The events of a module.
class KaEventsConfig : public KaConfigItem
{
    Q_OBJECT
public:
    explicit KaEventsConfig(KaConfig *root);
    KaEventsConfig(KaConfig *root, const KaEventsConfig &other);

    KaConfig *rootConfig() const { return m_root; }
    const QList<KaEventConfig *> &events() const { return m_events; }

    KaEventConfig *addEvent();
    KaEventConfig *eventByNumber(int n) const;
    // Detaches every event at once; they are deleted later.
    void removeAllEvents();
    // Deletes every event now, without signals.
    void deleteAll();

signals:
    void eventAppend(TkMeas::KaEventConfig *event);
    void eventRemoved(TkMeas::KaEventConfig *event);

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    void append(KaEventConfig *event);

    KaConfig *m_root;
    QList<KaEventConfig *> m_events;
};

} // namespace TkMeas
