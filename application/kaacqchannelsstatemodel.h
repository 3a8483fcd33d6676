#pragma once

#include "application/kastatetablemodel.h"
#include "application/measconledindicator.h"

#include <QSharedPointer>

#include <memory>
#include <vector>

namespace TkMeas {
class KaAcqChannelState;
class KaMeasConfig;
class KaModuleConfig;
struct KaMeasState;
} // namespace TkMeas

// A shown acquisition channel: where its rows are, its last state and the
// three flag lamps that span its rows.
struct KaAcqChannelItem
{
    int number = 0;
    int firstRow = 0;
    int rowCount = 0;
    QSharedPointer<TkMeas::KaAcqChannelState> state;
    MeasCondLedIndicator bypass;
    MeasCondLedIndicator tripMultiply;
    MeasCondLedIndicator alarmInhibit;
};

// One row: a measurement of a shown channel with the cells it shows.
struct KaAcqMeasItem
{
    KaAcqChannelItem *channel = nullptr;
    int number = 0;
    const TkMeas::KaMeasConfig *config = nullptr;
    bool hasState = false;
    double value = 0;
    bool fsShown = false;
    double fsPercent = 0;
    bool baseShown = false;
    double baseValue = 0;
    bool deltaShown = false;
    double delta = 0;
    MeasCondLedIndicator failure;
    MeasCondLedIndicator alert;
    MeasCondLedIndicator danger;
};

// The rows of the acquisition channel table: one per measurement of every
// enabled channel that has measurements.
class KaAcqChannelsStateModel : public KaStateTableModel<KaAcqMeasItem>
{
public:
    enum Column {
        NumberColumn,
        FailureColumn,
        AlertColumn,
        DangerColumn,
        BypassColumn,
        AlarmInhibitColumn,
        TripMultiplyColumn,
        BaseColumn,
        DeltaColumn,
        FsColumn,
        ValueColumn,
    };

    explicit KaAcqChannelsStateModel(QObject *parent = nullptr);
    ~KaAcqChannelsStateModel() override;

    // Rows for the configuration's channels; null leaves the table empty.
    void setConfig(const TkMeas::KaModuleConfig *cfg);
    // The state of one channel into its rows; false when no row shows it.
    bool applyState(const QSharedPointer<TkMeas::KaAcqChannelState> &state);

    int channelCount() const { return int(m_channels.size()); }
    KaAcqChannelItem *channel(int index) const;
    // The value column: per measurement the widest value of its range in
    // its unit, in the number format of the moment.
    QStringList widestTexts(int column) const override;
    KaAcqChannelItem *channelOfRow(int row) const;

private:
    void addColumns();

    std::vector<std::unique_ptr<KaAcqChannelItem>> m_channels;
};
