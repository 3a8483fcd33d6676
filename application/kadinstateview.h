#pragma once

#include "application/kamodulestatelistview.h"

// The discrete inputs of one module view: a row per enabled input.
class KaDinStateView : public KaModuleStateListView
{
    Q_OBJECT

public:
    explicit KaDinStateView(QWidget *parent = nullptr);

protected:
    QList<const TkMeas::KaChannelConfig *> shownItems(const TkMeas::KaConfig &cfg) const override;
    const QVector<int> &states(const TkMeas::KaModuleState &state) const override;
};
