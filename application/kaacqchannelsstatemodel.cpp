/*
 * Feeds the acquisition channel table. There is one row per measurement of each enabled channel
 * that has measurements, with condition lamps, flag lamps, percent columns and the value.
 * setConfig rebuilds the rows and the channel items those rows point at. applyState then finds a
 * channel by number, sets its three flag lamps and each of its measurement rows, and announces the
 * changed row range. A channel's rows are contiguous, from firstRow for rowCount rows, which lets
 * the view span the flag columns over them. Columns are declared once in addColumns, each as a
 * header, a header tip, a cell text or lamp condition, and a cell tip.
 */
#include "application/kaacqchannelsstatemodel.h"

#include "application/kaacqchannelsstateview.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/unit.h"
#include "measurement/module/kaacqchannelstate.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace TkMeas;

namespace {

using StateColumn = KaStateColumn<KaAcqMeasItem>;

// Base, deviation and full-scale percent never need more than this.
const QString widestPercent = QStringLiteral("-100.00");
// The width the module's own table gives these three columns.
constexpr int percentMinWidth = 47;

QString fixed(double value, int decimals)
{
    // Fixed-point text with the current locale's decimal separator.
    return QLocale().toString(value, 'f', decimals);
}

QString measName(const KaAcqMeasItem &item)
{
    return item.config ? item.config->displayName() : QString();
}

QString condTip(const QString &name, int condition)
{
    return KaAcqChannelsStateView::lampTip(name, condition);
}

QString lampHeaderTip(const char *name, const QString &legend)
{
    return KaAcqChannelsStateView::tr("%1:\n%2").arg(QLatin1String(name), legend);
}

QString flagLegend(const QString &green, const QString &red)
{
    // Three indented legend lines; the last is always the no-data case.
    return KaAcqChannelsStateView::tr("  %1\n  %2\n  %3")
            .arg(green, red, KaAcqChannelsStateView::tr("Off - no data"));
}

QString bypassGreen()
{
    return KaAcqChannelsStateView::tr("Green - not bypassed");
}
QString bypassRed()
{
    return KaAcqChannelsStateView::tr("Red - bypassed");
}
QString inhibitGreen()
{
    return KaAcqChannelsStateView::tr("Green - alarm inhibit is off");
}
QString inhibitRed()
{
    return KaAcqChannelsStateView::tr("Red - alarm inhibit is on");
}
QString tripGreen()
{
    return KaAcqChannelsStateView::tr("Green - trip multiply is off");
}
QString tripRed()
{
    return KaAcqChannelsStateView::tr("Red - trip multiply is on");
}

// A measurement condition into its lamp; the other rows of its channel and
// the channel flags stay as they are.
void applyMeasState(KaAcqMeasItem &item, const KaMeasState *meas)
{
    if (!meas)
        return;
    item.failure.setTriState(meas->failure);
    item.alert.setTriState(meas->alert);
    item.danger.setTriState(meas->danger);
    item.hasState = true;
    item.value = meas->value;
    // Full-scale percent shows for every reported measurement, the base only when the baseline is
    // valid.
    item.fsShown = true;
    item.fsPercent = meas->fullScalePct;
    item.baseShown = meas->baselineValid;
    item.baseValue = meas->baselinePct;
    // A failed measurement has no meaningful deviation.
    item.deltaShown = meas->baselineValid && meas->failure != 1;
    // Computed even while hidden. A full scale of 42.5 with a baseline of 40.0 gives 2.5.
    item.delta = meas->fullScalePct - meas->baselinePct;
}

// A row whose measurement the channel state no longer reports shows no
// value and no condition, the failure lamp included: a stale red lamp would
// claim a failure nothing reports any more.
void clearMeasState(KaAcqMeasItem &item)
{
    item.hasState = false;
    item.fsShown = false;
    item.baseShown = false;
    item.deltaShown = false;
    item.failure.setCondition(4);
    item.alert.setCondition(4);
    item.danger.setCondition(4);
}

} // namespace

KaAcqChannelsStateModel::KaAcqChannelsStateModel(QObject *parent)
    : KaStateTableModel<KaAcqMeasItem>(parent)
{
    addColumns();
}

KaAcqChannelsStateModel::~KaAcqChannelsStateModel()
{
    // The rows point at the channel items.
    clear();
}

void KaAcqChannelsStateModel::addColumns()
{
    // Columns are added in the order of the Column enum, and the view and widestTexts refer to
    // them by those numbers. Adding or moving a column means changing both together.
    addColumn(
            StateColumn::text(
                    [] { return KaAcqChannelsStateView::tr("№"); },
                    [] { return KaAcqChannelsStateView::tr("Channel number/Measurement number"); },
                    [](const KaAcqMeasItem &item) {
                        // Channel and measurement numbers are shown counting from one, so channel
                        // 0, measurement 2 shows "1/3".
                        return QStringLiteral("%1/%2")
                                .arg(item.channel->number + 1)
                                .arg(item.number + 1);
                    },
                    Qt::AlignCenter))
            ->withTip(measName);
    addColumn(StateColumn::lamp(
                      [] { return KaAcqChannelsStateView::tr("F"); },
                      [] { return lampHeaderTip("Failure", KaAcqChannelsStateView::ledLegend()); },
                      [](const KaAcqMeasItem &item) { return item.failure.condition(); }))
            ->withTip([](const KaAcqMeasItem &item) {
                // The failure tip prefers the status name from the channel's last state. Without a
                // state or status, it falls back to the generic lamp tip.
                const KaAcqChannelState *state = item.channel->state.data();
                if (state && state->status)
                    return state->status->displayName();
                return condTip(QStringLiteral("Failure"), item.failure.condition());
            });
    addColumn(StateColumn::lamp(
                      [] { return KaAcqChannelsStateView::tr("A"); },
                      [] { return lampHeaderTip("Alert", KaAcqChannelsStateView::ledLegend()); },
                      [](const KaAcqMeasItem &item) { return item.alert.condition(); }))
            ->withTip([](const KaAcqMeasItem &item) {
                return condTip(QStringLiteral("Alert"), item.alert.condition());
            });
    addColumn(StateColumn::lamp(
                      [] { return KaAcqChannelsStateView::tr("D"); },
                      [] { return lampHeaderTip("Danger", KaAcqChannelsStateView::ledLegend()); },
                      [](const KaAcqMeasItem &item) { return item.danger.condition(); }))
            ->withTip([](const KaAcqMeasItem &item) {
                return condTip(QStringLiteral("Danger"), item.danger.condition());
            });
    // The three flag columns read the channel's lamps, so every row of a channel shows the same
    // condition. The view merges these cells with spans.
    addColumn(
            StateColumn::lamp(
                    [] { return KaAcqChannelsStateView::tr("B"); },
                    [] { return lampHeaderTip("Bypass", flagLegend(bypassGreen(), bypassRed())); },
                    [](const KaAcqMeasItem &item) { return item.channel->bypass.condition(); }))
            ->withTip([](const KaAcqMeasItem &item) {
                return KaAcqChannelsStateView::lampTip(
                        QStringLiteral("Bypass"), item.channel->bypass.condition(), bypassGreen(),
                        bypassRed(), KaAcqChannelsStateView::tr("Off - no data"));
            });
    addColumn(StateColumn::lamp([] { return KaAcqChannelsStateView::tr("I"); },
                                [] {
                                    return lampHeaderTip("Alarm Inhibit",
                                                         flagLegend(inhibitGreen(), inhibitRed()));
                                },
                                [](const KaAcqMeasItem &item) {
                                    return item.channel->alarmInhibit.condition();
                                }))
            ->withTip([](const KaAcqMeasItem &item) {
                return KaAcqChannelsStateView::lampTip(
                        QStringLiteral("Alarm Inhibit"), item.channel->alarmInhibit.condition(),
                        inhibitGreen(), inhibitRed(), KaAcqChannelsStateView::tr("Off - no data"));
            });
    addColumn(StateColumn::lamp([] { return KaAcqChannelsStateView::tr("T"); },
                                [] {
                                    return lampHeaderTip("Trip Multiply",
                                                         flagLegend(tripGreen(), tripRed()));
                                },
                                [](const KaAcqMeasItem &item) {
                                    return item.channel->tripMultiply.condition();
                                }))
            ->withTip([](const KaAcqMeasItem &item) {
                return KaAcqChannelsStateView::lampTip(
                        QStringLiteral("Trip Multiply"), item.channel->tripMultiply.condition(),
                        tripGreen(), tripRed(), KaAcqChannelsStateView::tr("Off - no data"));
            });
    addColumn(StateColumn::text([] { return KaAcqChannelsStateView::tr("Base"); },
                                [] {
                                    return KaAcqChannelsStateView::tr(
                                            "Baseline value in full-scale percent");
                                },
                                [](const KaAcqMeasItem &item) {
                                    // Base, Delta and FS % stay empty while their shown flag is
                                    // off. A measurement without a valid baseline therefore shows
                                    // a blank rather than 0.00.
                                    return item.baseShown ? fixed(item.baseValue, 2) : QString();
                                },
                                Qt::AlignRight | Qt::AlignVCenter))
            ->withTip(measName)
            ->withWidth(widestPercent, percentMinWidth);
    addColumn(StateColumn::text([] { return KaAcqChannelsStateView::tr("Delta"); },
                                [] {
                                    return KaAcqChannelsStateView::tr(
                                            "Baseline deviation in full-scale percent");
                                },
                                [](const KaAcqMeasItem &item) {
                                    return item.deltaShown ? fixed(item.delta, 2) : QString();
                                },
                                Qt::AlignRight | Qt::AlignVCenter))
            ->withTip(measName)
            ->withWidth(widestPercent, percentMinWidth);
    addColumn(StateColumn::text([] { return KaAcqChannelsStateView::tr("FS %"); },
                                [] { return KaAcqChannelsStateView::tr("Full-scale percent"); },
                                [](const KaAcqMeasItem &item) {
                                    return item.fsShown ? fixed(item.fsPercent, 2) : QString();
                                },
                                Qt::AlignRight | Qt::AlignVCenter))
            ->withTip(measName)
            ->withWidth(widestPercent, percentMinWidth);
    addColumn(StateColumn::text([] { return KaAcqChannelsStateView::tr("Value"); },
                                [] { return KaAcqChannelsStateView::tr("Measurement value"); },
                                [](const KaAcqMeasItem &item) {
                                    // No state yet, or no config, gives an empty cell. Otherwise a
                                    // value of 12.3456 shows as 12.346 followed by the unit
                                    // symbol, in an English locale.
                                    if (!item.hasState || !item.config)
                                        return QString();
                                    return QStringLiteral("%1 %2").arg(
                                            fixed(item.value, 3), item.config->unit().symbol());
                                }))
            ->withTip(measName);
}

QStringList KaAcqChannelsStateModel::widestTexts(int column) const
{
    // Only the value column depends on the configured ranges. The others use the base class's
    // texts.
    if (column != ValueColumn)
        return KaStateTableModel::widestTexts(column);
    QStringList texts;
    for (const KaAcqMeasItem *item : items()) {
        if (!item->config)
            continue;
        const KaMeasConfig &cfg = *item->config;
        // As many integer digits as the largest bound of the range, all
        // nines, signed where the range goes below zero: "9 999,999 об/мин"
        // for a range up to 1500 rpm. A value past the range widens the
        // column when it comes.
        const double bound = std::max({std::abs(cfg.minValue()), std::abs(cfg.maxValue()),
                                       std::abs(cfg.clampValue()), 1.0});
        // The 1.0 floor in bound keeps log10 at zero or above. digits counts integer digits,
        // capped at 12 and set to 12 for an infinite bound. For example, a bound of 1500 gives
        // log10 3.18, so 4 digits, and nines is 9999.999.
        const int digits = std::isfinite(bound) ? std::min(int(std::log10(bound)) + 1, 12) : 12;
        const double nines = std::pow(10.0, digits) - 0.001;
        // Any bound below zero makes the sample negative. So does a NaN bound, since every
        // comparison with NaN is false.
        const bool negative
                = !(cfg.minValue() >= 0 && cfg.maxValue() >= 0 && cfg.clampValue() >= 0);
        // With 4 digits and a range reaching below zero, the sample is -9999.999 in the locale's
        // format, followed by the unit symbol.
        texts << QStringLiteral("%1 %2").arg(fixed(negative ? -nines : nines, 3),
                                             cfg.unit().symbol());
    }
    if (texts.isEmpty())
        texts << QStringLiteral("%1 mm/s").arg(fixed(-8888.888, 3));
    return texts;
}

void KaAcqChannelsStateModel::setConfig(const KaModuleConfig *cfg)
{
    QList<KaAcqMeasItem *> rows;
    std::vector<std::unique_ptr<KaAcqChannelItem>> channels;
    // No config, no root config or no acquisition config leaves both rows and channels empty.
    const KaAcqConfig *acq = cfg && cfg->rootConfig() ? cfg->rootConfig()->acqConfig() : nullptr;
    if (acq) {
        // The list may hold more channels than the module type has.
        const QList<KaAcqChannelConfig *> &list = acq->channels();
        // Only the first channelsCount entries are used. A list of 16 with a count of 8 yields at
        // most 8 channels.
        const int count = std::min(acq->channelsCount(), list.size());
        for (int i = 0; i < count; ++i) {
            const KaAcqChannelConfig *chCfg = list.at(i);
            // Null or disabled channels, and channels without measurements, get neither rows nor a
            // channel item. applyState then rejects their states.
            if (!chCfg || !chCfg->isEnabled())
                continue;
            const QList<KaMeasConfig *> measurements = chCfg->measurements();
            if (measurements.isEmpty())
                continue;
            auto channel = std::make_unique<KaAcqChannelItem>();
            channel->number = chCfg->number();
            // firstRow and rowCount record the contiguous block this channel's rows occupy.
            // applyState and the view's spans both rely on it.
            channel->firstRow = rows.size();
            channel->rowCount = measurements.size();
            for (const KaMeasConfig *measCfg : measurements) {
                auto *row = new KaAcqMeasItem;
                row->channel = channel.get();
                row->number = measCfg->number();
                row->config = measCfg;
                rows.append(row);
            }
            // Moving the unique_ptr does not move the item itself, so the pointer each row holds
            // stays valid.
            channels.push_back(std::move(channel));
        }
    }
    // The old rows go before the channel items they point at.
    resetItems(rows);
    // The new rows already point into these items, which are owned here from now on.
    m_channels = std::move(channels);
}

bool KaAcqChannelsStateModel::applyState(const QSharedPointer<KaAcqChannelState> &state)
{
    if (!state)
        return false;
    // A linear search by channel number. A state for a channel with no rows returns false and
    // changes nothing.
    KaAcqChannelItem *channel = nullptr;
    for (const auto &candidate : m_channels) {
        if (candidate->number == state->channel) {
            channel = candidate.get();
            break;
        }
    }
    if (!channel)
        return false;
    channel->state = state;
    channel->bypass.setBool(state->bypass);
    // The trip multiply and alarm inhibit lamps count as set when the flag is on or held fixed by
    // the module.
    channel->tripMultiply.setBool(state->tripMultiply || state->tripMultiplyFixed);
    channel->alarmInhibit.setBool(state->alarmInhibit || state->alarmInhibitFixed);
    const int last = channel->firstRow + channel->rowCount - 1;
    for (int row = channel->firstRow; row <= last; ++row) {
        KaAcqMeasItem *item = this->item(row);
        // A row's measurement number indexes the state's measurement list. A row numbered beyond
        // the list is cleared: with 2 measurements reported, a row numbered 3 is cleared.
        if (item->number >= 0 && item->number < state->measurements.size())
            applyMeasState(*item, &state->measurements.at(item->number));
        else
            clearMeasState(*item);
    }
    // One change notice covers the channel's whole row block.
    announceChanges(channel->firstRow, last);
    return true;
}

KaAcqChannelItem *KaAcqChannelsStateModel::channel(int index) const
{
    // An index outside 0 to channelCount-1 gives null.
    return index >= 0 && index < channelCount() ? m_channels[size_t(index)].get() : nullptr;
}

KaAcqChannelItem *KaAcqChannelsStateModel::channelOfRow(int row) const
{
    const KaAcqMeasItem *rowItem = item(row);
    // A row with no item gives null.
    return rowItem ? rowItem->channel : nullptr;
}
