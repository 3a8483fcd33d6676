#pragma once

#include "framework/widgets/hlbasewidget.h"

#include <QSharedPointer>
#include <QVector>

template<typename T>
class KaStateTableModel;
class KaDevicePollTask;
class KaStateTableView;
struct KaStateListItem;

namespace TkMeas {
class KaChannelConfig;
class KaConfig;
class KaModuleConfig;
struct KaModuleState;
} // namespace TkMeas

// A table of numbered module items that each show one two-bit state of the
// module state block: a row per enabled item with its number, state lamp
// and custom name. The discrete-input and event tables differ only in which
// items and which state array they show, and in their texts.
class KaModuleStateListView : public HLBaseWidget
{
    Q_OBJECT

public:
    ~KaModuleStateListView() override;

    // Once, by the module view.
    void setTask(KaDevicePollTask *task);

    KaStateTableView *table() const { return m_table; }
    int rowCount() const;

public slots:
    void updateConfig(const QSharedPointer<TkMeas::KaModuleConfig> &cfg);
    void clearConfig();
    void updateModuleState(QSharedPointer<TkMeas::KaModuleState> state);

protected:
    // Source texts, marked for translation in the derived class's context.
    struct Texts
    {
        const char *context;
        const char *numberHeader;
        const char *stateHeader;
        const char *nameHeader;
        const char *numberTip;
        const char *stateName;
        const char *nameTip;
    };

    KaModuleStateListView(QWidget *parent, const QString &name, const QString &tableName,
                          const Texts &texts);

    // The enabled items the table shows, in table order.
    virtual QList<const TkMeas::KaChannelConfig *>
    shownItems(const TkMeas::KaConfig &cfg) const = 0;
    virtual const QVector<int> &states(const TkMeas::KaModuleState &state) const = 0;

    void retranslateUi() override;

private:
    using Model = KaStateTableModel<KaStateListItem>;

    QString text(const char *source) const;

    const Texts m_texts;
    Model *m_model;
    KaStateTableView *m_table;
};
