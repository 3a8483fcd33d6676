/*
 * Builds a three-column table (number, state lamp, custom name) with one row for each item a
 * derived class picks from the module configuration, and lights each row's lamp from a state array
 * the derived class picks from each module state record. updateConfig rebuilds the rows through
 * shownItems, and updateModuleState, which setTask connects to the poll task, reads each row's
 * entry in states() by the row's number. Headers and tips are functions read through text() in the
 * texts' own translation context, so the model's retranslate re-reads them all.
 */
#include "application/kamodulestatelistview.h"

#include "application/kaacqchannelsstateview.h"
#include "application/kadevicepolltask.h"
#include "application/kastatetablemodel.h"
#include "application/kastatetableview.h"
#include "application/measconledindicator.h"

#include "measurement/config/kachannelconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kamodulestate.h"

#include <QCoreApplication>
#include <QVBoxLayout>

using namespace TkMeas;

// One row: an input or event and its state lamp.
struct KaStateListItem
{
    // Zero-based: it indexes the state array and is shown one higher.
    int number = 0;
    QString name;
    MeasCondLedIndicator led;
};

namespace {

using StateColumn = KaStateColumn<KaStateListItem>;

} // namespace

KaModuleStateListView::KaModuleStateListView(QWidget *parent, const QString &name,
                                             const QString &tableName, const Texts &texts)
    : HLBaseWidget(parent)
    , m_texts(texts)
    , m_model(new Model(this))
    , m_table(new KaStateTableView(this))
{
    if (objectName().isEmpty())
        setObjectName(name);
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(tableName);
    layout->addWidget(m_table);

    // Item 0 reads "1", item 7 reads "8".
    m_model->addColumn(StateColumn::text(
            [this] { return text(m_texts.numberHeader); },
            [this] { return text(m_texts.numberTip); },
            [](const KaStateListItem &item) { return QString::number(item.number + 1); },
            Qt::AlignCenter));
    // The header tip puts the state name above the shared lamp legend; each cell tip comes from
    // lampTip with that row's condition.
    m_model
            ->addColumn(StateColumn::lamp(
                    [this] { return text(m_texts.stateHeader); },
                    [this] {
                        return QStringLiteral("%1:\n%2").arg(text(m_texts.stateName),
                                                             KaAcqChannelsStateView::ledLegend());
                    },
                    [](const KaStateListItem &item) { return item.led.condition(); }))
            ->withTip([this](const KaStateListItem &item) {
                return KaAcqChannelsStateView::lampTip(text(m_texts.stateName),
                                                       item.led.condition());
            });
    m_model->addColumn(StateColumn::text([this] { return text(m_texts.nameHeader); },
                                         [this] { return text(m_texts.nameTip); },
                                         [](const KaStateListItem &item) { return item.name; }));
    m_table->setStateModel(m_model, m_model);
}

KaModuleStateListView::~KaModuleStateListView() = default;

void KaModuleStateListView::setTask(KaDevicePollTask *task)
{
    // The constructor never calls retranslateUi, so this is where the column texts are first read
    // and the columns first fitted.
    retranslateUi();
    connect(task, &KaDevicePollTask::moduleStateUpdated, this,
            &KaModuleStateListView::updateModuleState);
}

int KaModuleStateListView::rowCount() const
{
    return m_model->rowCount();
}

void KaModuleStateListView::updateConfig(const QSharedPointer<KaModuleConfig> &cfg)
{
    // A null configuration, or one without a root, leaves the list empty and resetItems then
    // empties the table.
    QList<KaStateListItem *> rows;
    if (cfg && cfg->rootConfig()) {
        for (const KaChannelConfig *channel : shownItems(*cfg->rootConfig())) {
            auto *row = new KaStateListItem;
            row->number = channel->number();
            row->name = channel->customName();
            rows.append(row);
        }
    }
    m_model->resetItems(rows);
    // New names change the name column's width.
    m_table->fitColumns();
}

void KaModuleStateListView::clearConfig()
{
    m_model->clear();
}

void KaModuleStateListView::updateModuleState(QSharedPointer<KaModuleState> state)
{
    // With no rows the announced range below would end at -1.
    if (!state || m_model->itemCount() == 0)
        return;
    const QVector<int> &values = states(*state);
    for (KaStateListItem *row : m_model->items()) {
        // An item the module does not report shows no data.
        const bool known = row->number >= 0 && row->number < values.size();
        // With four values, row 2 gets values[2] and a row numbered 5 gets -1.
        row->led.setTriState(known ? values.at(row->number) : -1);
    }
    // One announcement covers every row, not one per row.
    m_model->announceChanges(0, m_model->itemCount() - 1);
}

QString KaModuleStateListView::text(const char *source) const
{
    // The derived class's context is where its sources were marked, so their translations are
    // found there.
    return QCoreApplication::translate(m_texts.context, source);
}

void KaModuleStateListView::retranslateUi()
{
    m_model->retranslate();
    m_table->fitColumns();
}
