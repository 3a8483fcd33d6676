#pragma once

#include "application/kamodulestatelistview.h"

// The events of one module view: a row per enabled event.
class KaEventsStateView : public KaModuleStateListView
{
    Q_OBJECT

public:
    explicit KaEventsStateView(QWidget *parent = nullptr);

protected:
    QList<const TkMeas::KaChannelConfig *> shownItems(const TkMeas::KaConfig &cfg) const override;
    const QVector<int> &states(const TkMeas::KaModuleState &state) const override;
};
