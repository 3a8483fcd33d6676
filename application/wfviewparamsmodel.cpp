#include "application/wfviewparamsmodel.h"

#include "application/kadevicepolltask.h"
#include "application/qsimpleplot.h"
#include "application/wfviewchannelctx.h"
#include "application/wfviewchannelinfo.h"
#include "controls/translationswitch.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/config/kawaveformsrcconfig.h"
#include "tableview/leddelegate.h"
#include "tableview/tableparameterbool.h"

#include <QAction>
#include <QCoreApplication>
#include <QLocale>
#include <QSet>

#include <cmath>

namespace {

using Item = WfViewParamsModelItem;

QString header(const char *text)
{
    return QCoreApplication::translate("WfViewParamsModel", text);
}

// What stands for a figure the block defines but that has no finite value
// (no noise, no spur, no harmonic power).
QString undefinedText()
{
    return QStringLiteral("\u2014");
}

bool hasResult(const Item *item)
{
    return item->result && item->result->error.isSuccess();
}

// Text columns: read-only, shown without the read-only shade.
class WfViewParamsModelParam : public TableParameter<Item *>
{
public:
    WfViewParamsModelParam(const char *name, int width)
        : m_name(name)
        , m_width(width)
    { }
    QString name() const override { return header(m_name); }
    int width() const override { return m_width; }
    bool isReadOnly(Item *) const override { return true; }
    bool isDisplayOnly(Item *) const override { return true; }
    QVariant value(Item *item, int role) const override
    {
        if (role == Qt::DisplayRole)
            return text(item);
        return QVariant();
    }
    virtual QString text(Item *) const { return QString(); }

private:
    const char *m_name;
    int m_width;
};

// Number columns of the latest result. A block that could not be analysed
// shows none, and tells why in their tool tips.
class WfViewParamsModelParamValue : public WfViewParamsModelParam
{
public:
    using WfViewParamsModelParam::WfViewParamsModelParam;
    bool isReadOnly(Item *) const override { return false; }
    bool setValue(Item *, const QVariant &, int) override { return false; }
    QString toolTip(Item *item) const override
    {
        return item->result && !item->result->error.isSuccess() ? item->result->error.text()
                                                                : QString();
    }
    QVariant value(Item *item, int role) const override
    {
        if (role != Qt::DisplayRole || !hasResult(item) || !isValid(item))
            return QVariant();
        const double v = number(item);
        if (!std::isfinite(v))
            return undefinedText();
        return QLocale().toString(v, 'f', decimals());
    }

    virtual bool isValid(Item *item) const = 0;
    virtual double number(Item *item) const = 0;
    virtual int decimals() const = 0;
};

class WfViewParamsModelParamChEn : public TableParameterBool<Item *>
{
public:
    QString name() const override { return header(QT_TRANSLATE_NOOP("WfViewParamsModel", "En")); }
    bool boolValue(Item *item) const override { return item->channel->isVisible(); }
    bool setBoolValue(Item *item, bool value) override
    {
        item->channel->setVisible(value);
        return true;
    }
};

class WfViewParamsModelParamConStatus : public WfViewParamsModelParam
{
public:
    WfViewParamsModelParamConStatus()
        : WfViewParamsModelParam(QT_TRANSLATE_NOOP("WfViewParamsModel", "Con"), 50)
    { }
    QAbstractItemDelegate *createDelegate(QObject *parent) const override
    {
        return new LedDelegate(parent);
    }
    QString toolTip(Item *item) const override
    {
        switch (item->conStatus) {
        case KaDeviceConnectionStatus::Disconnected:
            return header(QT_TRANSLATE_NOOP("WfViewParamsModel", "Disconnected"));
        case KaDeviceConnectionStatus::Connection:
            return header(QT_TRANSLATE_NOOP("WfViewParamsModel", "Connection"));
        case KaDeviceConnectionStatus::Connected:
            return header(QT_TRANSLATE_NOOP("WfViewParamsModel", "Connected"));
        case KaDeviceConnectionStatus::Error:
            return header(QT_TRANSLATE_NOOP("WfViewParamsModel", "Error")) + QStringLiteral(": ")
                    + item->error.text();
        default:
            return QString();
        }
    }
    QVariant value(Item *item, int role) const override
    {
        const bool lit = role == LedDelegate::LedColorRole1;
        if (role == Qt::CheckStateRole)
            return int(Qt::Checked);
        if (role != LedDelegate::LedColorRole1 && role != LedDelegate::LedColorRole2)
            return QVariant();
        switch (item->conStatus) {
        case KaDeviceConnectionStatus::Connection:
            return lit ? QColor(0, 0, 255) : QColor(0, 0, 192);
        case KaDeviceConnectionStatus::Connected:
            return lit ? QColor(0, 255, 0) : QColor(0, 192, 0);
        case KaDeviceConnectionStatus::Error:
            return lit ? QColor(255, 0, 0) : QColor(192, 0, 0);
        default:
            return lit ? QColor(169, 169, 169) : QColor(100, 100, 100);
        }
    }
};

// The channel's identity (module or channel name), in its graphs' colour.
class WfViewParamsModelParamChannelText : public WfViewParamsModelParam
{
public:
    using Text = QString (WfViewChannelInfo::*)() const;
    WfViewParamsModelParamChannelText(const char *name, int width, Text text)
        : WfViewParamsModelParam(name, width)
        , m_text(text)
    { }
    QVariant value(Item *item, int role) const override
    {
        if (role == Qt::ForegroundRole)
            return item->color;
        return WfViewParamsModelParam::value(item, role);
    }
    QString text(Item *item) const override
    {
        const auto &info = item->channel->channel();
        return info ? (info.data()->*m_text)() : QString();
    }

private:
    Text m_text;
};

class WfViewParamsModelParamSource : public WfViewParamsModelParam
{
public:
    WfViewParamsModelParamSource()
        : WfViewParamsModelParam(QT_TRANSLATE_NOOP("WfViewParamsModel", "Source"), 180)
    { }
    QString toolTip(Item *item) const override { return text(item); }
    QString text(Item *item) const override
    {
        if (!item->result || !item->result->info)
            return QString();
        const TkMeas::KaWfInfo &info = *item->result->info;
        if (info.manualRequest)
            return header(QT_TRANSLATE_NOOP("WfViewParamsModel", "User request"));
        const auto &channel = item->channel->channel();
        const auto *cfg = channel && channel->moduleConfig()
                ? qobject_cast<const TkMeas::KaConfig *>(
                        channel->moduleConfig()->devSpecificConfig())
                : nullptr;
        const TkMeas::KaWaveformsConfig *sources = cfg ? cfg->waveformsConfig() : nullptr;
        if (const TkMeas::KaWaveformSrcConfig *src
            = sources ? sources->wfSrcByNumber(info.sourceNum) : nullptr)
            return src->displayName();
        return TkMeas::KaWaveformSrcConfig::defaultName(info.sourceNum);
    }
};

class WfViewParamsModelParamTimestamp : public WfViewParamsModelParam
{
public:
    WfViewParamsModelParamTimestamp()
        : WfViewParamsModelParam(QT_TRANSLATE_NOOP("WfViewParamsModel", "Timestamp"), 180)
    { }
    QString text(Item *item) const override
    {
        if (!item->result || !item->result->info || !item->result->info->timeStamp.present)
            return QString();
        const TkMeas::KaTimeStamp &stamp = item->result->info->timeStamp;
        const QString us
                = QStringLiteral("%1").arg(stamp.nanoseconds / 1000, 6, 10, QLatin1Char('0'));
        if (stamp.absolute) {
            return QStringLiteral("%1.%2").arg(
                    stamp.dateTime.toLocalTime().toString(QStringLiteral("hh:mm:ss")), us);
        }
        const qint64 hours = stamp.seconds / 3600;
        const qint64 minutes = (stamp.seconds - hours * 3600) / 60;
        return QStringLiteral("%1:%2:%3.%4")
                .arg(hours, 2, 10, QLatin1Char('0'))
                .arg(minutes, 2, 10, QLatin1Char('0'))
                .arg(stamp.seconds % 60, 2, 10, QLatin1Char('0'))
                .arg(us);
    }
};

class WfViewParamsModelParamChGmFreq : public WfViewParamsModelParam
{
public:
    WfViewParamsModelParamChGmFreq()
        : WfViewParamsModelParam(QT_TRANSLATE_NOOP("WfViewParamsModel", "Master Freq"), 120)
    { }
    QString text(Item *item) const override
    {
        if (!item->result || !item->result->info)
            return QString();
        // The frequency the block was analysed with; for a block refused for
        // its frequency, the one announced.
        const double hz = item->result->error.isSuccess() ? item->result->sampleRate
                                                          : item->result->info->freqPrecise;
        if (!std::isfinite(hz))
            return undefinedText();
        return TranslationSwitch::instance()->locale().toString(hz, 'f', 3);
    }
};

class WfViewParamsModelParamSyncMarks : public WfViewParamsModelParamValue
{
public:
    WfViewParamsModelParamSyncMarks()
        : WfViewParamsModelParamValue(QT_TRANSLATE_NOOP("WfViewParamsModel", "Marks Count"), 100)
    { }
    bool isValid(Item *) const override { return true; }
    double number(Item *item) const override { return item->result->marksTime.size(); }
    int decimals() const override { return 0; }
};

// A figure of the result: valid with one of its flags, in some decimals.
class WfViewParamsModelParamFigure : public WfViewParamsModelParamValue
{
public:
    using Valid = bool (*)(const WfViewAdcChProcResult &);
    using Value = double (*)(const WfViewAdcChProcResult &);
    WfViewParamsModelParamFigure(const char *name, Valid valid, Value value, int decimals)
        : WfViewParamsModelParamValue(name, 100)
        , m_valid(valid)
        , m_value(value)
        , m_decimals(decimals)
    { }
    bool isValid(Item *item) const override { return m_valid(*item->result); }
    double number(Item *item) const override { return m_value(*item->result); }
    int decimals() const override { return m_decimals; }
    QString toolTip(Item *item) const override
    {
        if (hasResult(item) && !isValid(item) && item->result->fundamentalUnresolved) {
            return header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                            "The strongest line lies below %1 Hz, too close to DC "
                                            "for the window to resolve it"))
                    .arg(QLocale().toString(item->result->lowestFundamental, 'g', 4));
        }
        return WfViewParamsModelParamValue::toolTip(item);
    }

private:
    Valid m_valid;
    Value m_value;
    int m_decimals;
};

bool always(const WfViewAdcChProcResult &)
{
    return true;
}
bool withFundamental(const WfViewAdcChProcResult &r)
{
    return r.fundamentalValid;
}
bool withPhase(const WfViewAdcChProcResult &r)
{
    return r.phaseValid;
}
bool withHarmonics(const WfViewAdcChProcResult &r)
{
    return r.harmonicsValid;
}

} // namespace

WfViewParamsModel::WfViewParamsModel(QObject *parent)
    : TableParamsModel<WfViewParamsModelItem>(parent)
{
    using R = const WfViewAdcChProcResult &;
    appendParam(new WfViewParamsModelParamChEn);
    appendParam(new WfViewParamsModelParamConStatus);
    appendParam(new WfViewParamsModelParamChannelText(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "Module"), 250, &WfViewChannelInfo::moduleName));
    appendParam(
            new WfViewParamsModelParamChannelText(QT_TRANSLATE_NOOP("WfViewParamsModel", "Channel"),
                                                  180, &WfViewChannelInfo::channelName));
    appendParam(new WfViewParamsModelParamSource);
    appendParam(new WfViewParamsModelParamTimestamp);
    appendParam(new WfViewParamsModelParamChGmFreq);
    appendParam(new WfViewParamsModelParamSyncMarks);
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "DC, V"), always, [](R r) { return r.dc; }, 6));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "AC (RMS), V"), always, [](R r) { return r.ac; },
            6));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "Peak F, Hz"), withFundamental,
            [](R r) { return r.fundamentalFrequency; }, 6));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "Peak Amp, V"), withFundamental,
            [](R r) { return r.fundamentalAmplitude; }, 6));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "Peak RMS, V"), withFundamental,
            [](R r) { return r.fundamentalAmplitude / std::sqrt(2.0); }, 6));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "Peak Phase, °"), withPhase,
            [](R r) { return r.phase; }, 2));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "SNR, dB"), withHarmonics,
            [](R r) { return r.harmonics.snr; }, 2));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "THD, dB"), withHarmonics,
            [](R r) { return r.harmonics.thd; }, 2));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "SINAD, dB"), withHarmonics,
            [](R r) { return r.harmonics.sinad; }, 2));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "SFDR, dB"), withHarmonics,
            [](R r) { return r.harmonics.sfdr; }, 2));
    // The effective number of bits is a count of bits, not a level.
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "ENOB, bits"), withHarmonics,
            [](R r) { return r.harmonics.enob; }, 2));
}

WfViewParamsModel::~WfViewParamsModel()
{
    deleteItems();
}

void WfViewParamsModel::deleteItems()
{
    const QList<WfViewParamsModelItem *> old = items();
    clearItems();
    qDeleteAll(old);
}

void WfViewParamsModel::setChannels(const QList<WfViewChannelCtx *> &channels)
{
    beginResetModel();
    deleteItems();
    QSet<KaDevicePollTask *> tasks;
    for (WfViewChannelCtx *ctx : channels) {
        auto *item = new WfViewParamsModelItem;
        item->channel = ctx;
        item->color = QSimplePlot::graphColor(itemCount());
        KaDevicePollTask *task = ctx->channel() ? ctx->channel()->pollTask() : nullptr;
        if (task) {
            const KaDeviceConnectionStatus status = task->connectionStatus();
            item->conStatus = status.status;
            item->error = status.error;
        }
        connect(ctx->timeVisibleAction(), &QAction::toggled, this, &WfViewParamsModel::updateData);
        connect(ctx->spectrumVisibleAction(), &QAction::toggled, this,
                &WfViewParamsModel::updateData);
        if (task && !tasks.contains(task)) {
            tasks.insert(task);
            connect(task, &KaDevicePollTask::connectionStatusChanged, this,
                    &WfViewParamsModel::updateConStatus, Qt::QueuedConnection);
        }
        appendItemSilently(item);
    }
    endResetModel();
}

void WfViewParamsModel::setResults(QList<QSharedPointer<WfViewAdcChProcResult>> results)
{
    for (const auto &result : results) {
        if (!result)
            continue;
        for (int row = 0; row < itemCount(); ++row) {
            WfViewParamsModelItem *it = item(row);
            if (it->channel->channel() != result->channel)
                continue;
            it->result = result;
            rowChanged(row);
            break;
        }
    }
}

void WfViewParamsModel::clearResults()
{
    for (int row = 0; row < itemCount(); ++row) {
        item(row)->result.reset();
        rowChanged(row);
    }
}

void WfViewParamsModel::updateData()
{
    rowsChanged(0, itemCount() - 1);
}

void WfViewParamsModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (itemCount() > 0)
        updateData();
}

void WfViewParamsModel::updateConStatus()
{
    auto *task = qobject_cast<KaDevicePollTask *>(sender());
    if (!task)
        return;
    const KaDeviceConnectionStatus status = task->connectionStatus();
    for (int row = 0; row < itemCount(); ++row) {
        WfViewParamsModelItem *it = item(row);
        const auto &info = it->channel->channel();
        if (!info || info->pollTask() != task)
            continue;
        it->conStatus = status.status;
        it->error = status.error;
        rowChanged(row);
    }
}
