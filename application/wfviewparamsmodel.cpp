/*
 * Supplies the waveform results table: one row per channel context, and one column per parameter
 * object, appended in the constructor in the order the columns appear. Text columns take what they
 * show from the row's channel, its connection status or its latest result. Figure columns read the
 * latest analysis result; where the result withholds a figure, the why helpers compose the tool
 * tip that explains it. setChannels rebuilds the rows and connects them to visibility toggles and
 * poll-task status, setResults hands each result to its channel's row, and retranslate re-emits
 * headers and data so translated texts and locale-formatted numbers are produced again.
 */
#include "application/wfviewparamsmodel.h"

#include "application/kadevicepolltask.h"
#include "application/qsimpleplot.h"
#include "application/spectrum/spectrum.h"
#include "application/wfviewchannelctx.h"
#include "application/wfviewchannelinfo.h"
#include "controls/translationswitch.h"
#include "framework/config/hlconfigmathwindowtypes.h"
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
#include <QStringList>

#include <cmath>

namespace {

using Item = WfViewParamsModelItem;

// Translates at every call rather than once, so headers and tips follow a language switch as soon
// as the view asks again; the literals passed in are marked with QT_TRANSLATE_NOOP in the same
// "WfViewParamsModel" context so they are extracted for translation.
QString header(const char *text)
{
    return QCoreApplication::translate("WfViewParamsModel", text);
}

// What stands for a figure the block defines but that has no finite value
// (no noise, no spur, no harmonic power).
QString undefinedText()
{
    // An em dash, so that a defined figure without a finite value differs from an empty cell,
    // which means the figure is not shown at all.
    return QStringLiteral("\u2014");
}

// A result that carries an error still exists and still feeds the tool tips; only a successful one
// yields figures.
bool hasResult(const Item *item)
{
    return item->result && item->result->error.isSuccess();
}

// Text columns: read-only, shown without the read-only shade.
class WfViewParamsModelParam : public TableParameter<Item *>
{
public:
    // The name is kept untranslated as a pointer and translated in name(), so it must outlive the
    // parameter, as the string literals passed here do.
    WfViewParamsModelParam(const char *name, int width)
        : m_name(name)
        , m_width(width)
    { }
    QString name() const override { return header(m_name); }
    int width() const override { return m_width; }
    bool isReadOnly(Item *) const override { return true; }
    bool isDisplayOnly(Item *) const override { return true; }
    // Only the display role is answered here; subclasses add roles by overriding value and falling
    // back to this one for the rest.
    QVariant value(Item *item, int role) const override
    {
        if (role == Qt::DisplayRole)
            return text(item);
        return QVariant();
    }
    // Subclasses override text; the default gives an empty cell.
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
    // Although not marked read-only, setValue refuses every edit, so the cell never changes from
    // the view.
    bool isReadOnly(Item *) const override { return false; }
    bool setValue(Item *, const QVariant &, int) override { return false; }
    QString toolTip(Item *item) const override
    {
        // The tip carries the result's error text only for a failed result; with no result or a
        // successful one it is empty.
        return item->result && !item->result->error.isSuccess() ? item->result->error.text()
                                                                : QString();
    }
    // Non-display roles, a missing or failed result and a figure the result withholds all give an
    // empty cell; a figure that exists but is infinite or NaN gives the dash; anything else is
    // written with decimals() places, for example 1234.5678 with 2 decimals as "1.234,57" in a
    // German locale.
    QVariant value(Item *item, int role) const override
    {
        if (role != Qt::DisplayRole || !hasResult(item) || !isValid(item))
            return QVariant();
        const double v = number(item);
        if (!std::isfinite(v))
            return undefinedText();
        // In the language's own writing: the C locale's group separator would
        // read as a decimal point in Russian.
        return TranslationSwitch::instance()->locale().toString(v, 'f', decimals());
    }

    // Called only after hasResult, so item->result is non-null inside every override.
    virtual bool isValid(Item *item) const = 0;
    virtual double number(Item *item) const = 0;
    virtual int decimals() const = 0;
};

// The enable column: a check box bound to the channel's visibility; setBoolValue always reports
// success.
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
    // A fixed 50-pixel status column drawn by the LED delegate.
    WfViewParamsModelParamConStatus()
        : WfViewParamsModelParam(QT_TRANSLATE_NOOP("WfViewParamsModel", "Con"), 50)
    { }
    QAbstractItemDelegate *createDelegate(QObject *parent) const override
    {
        return new LedDelegate(parent);
    }
    QString toolTip(Item *item) const override
    {
        // Each known status has its own tip; Error appends the item's error text after a colon,
        // and any other status gives no tip.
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
    // lit selects the first LED colour role as the bright shade and the second as the dim one; the
    // check state always answers Checked, and statuses without their own colour, Disconnected
    // among them, are grey.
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

// The channel's identity (module or channel name), in its graphs' colour;
// the tip gives it whole where the column cuts it.
class WfViewParamsModelParamChannelText : public WfViewParamsModelParam
{
public:
    using Text = QString (WfViewChannelInfo::*)() const;
    // text points at a getter of WfViewChannelInfo, so one class serves both the Module and the
    // Channel column.
    WfViewParamsModelParamChannelText(const char *name, int width, Text text)
        : WfViewParamsModelParam(name, width)
        , m_text(text)
    { }
    QString toolTip(Item *item) const override { return text(item); }
    QVariant value(Item *item, int role) const override
    {
        // The foreground colour is the item's colour, set in setChannels from the graph colour of
        // its row.
        if (role == Qt::ForegroundRole)
            return item->color;
        return WfViewParamsModelParam::value(item, role);
    }
    QString text(Item *item) const override
    {
        const auto &info = item->channel->channel();
        // A channel context without channel info shows an empty cell.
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
    // Source names come from the module's configuration; the parameter
    // shows the whole name as plain text.
    QString toolTip(Item *item) const override { return text(item); }
    // Order of choice: nothing without a result and its info; the user-request label for a manual
    // request; the configured name of the source number where the channel's module config is a
    // KaConfig that lists it; otherwise the default name for that number.
    QString text(Item *item) const override
    {
        if (!item->result || !item->result->info)
            return QString();
        const TkMeas::KaWfInfo &info = *item->result->info;
        if (info.manualRequest)
            return header(QT_TRANSLATE_NOOP("WfViewParamsModel", "User request"));
        const auto &channel = item->channel->channel();
        // qobject_cast gives null when the device-specific config is not a KaConfig, which falls
        // through to the default name.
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
    // Microseconds are padded to six digits, so 1234567 ns becomes "001234". An absolute stamp
    // shows the local clock time; a relative one splits its seconds, so 3725 s reads "01:02:05"
    // plus the microseconds, and hours are not wrapped at 24.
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
        // Three decimals in the current language's number format.
        return TranslationSwitch::instance()->locale().toString(hz, 'f', 3);
    }
};

class WfViewParamsModelParamSyncMarks : public WfViewParamsModelParamValue
{
public:
    WfViewParamsModelParamSyncMarks()
        : WfViewParamsModelParamValue(QT_TRANSLATE_NOOP("WfViewParamsModel", "Marks Count"), 100)
    { }
    // Always valid once there is a successful result; the number is the count of mark times, shown
    // without decimals.
    bool isValid(Item *) const override { return true; }
    double number(Item *item) const override { return item->result->marksTime.size(); }
    int decimals() const override { return 0; }
};

using Line = WfViewAdcChProcResult::Line;

// What a figure column shows of the result.
enum class Figure {
    Dc, // the levels: every analysed block has them, shown where they are right
    Ac,
    Fundamental,
    Phase,
    Harmonic, // one of the harmonic figures, by its SpecFigure bit
};

// Numbers in the tips are written as the tips' language writes them,
// without grouping, as a reading of the spectrum is.
QLocale tipLocale()
{
    // A copy of the current language's locale with grouping switched off, so 1234.5 reads "1234.5"
    // and not with a thousands separator.
    QLocale locale = TranslationSwitch::instance()->locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// A frequency in the tips: four digits or more, never in exponent form.
QString hertz(double hz)
{
    // The decimals shrink as the magnitude grows: 5 Hz reads "5.000", 50 Hz "50.00", 1234.56 Hz
    // "1234.6", so from 1 Hz up at least four digits show.
    const double size = std::fabs(hz);
    const int decimals = size >= 100 ? 1 : size >= 10 ? 2 : 3;
    return tipLocale().toString(hz, 'f', decimals);
}

// The shortest frame, in whole ms, in which a line of this frequency spans
// so many bins (what the rounding of the frequency adds to it left out).
QString frameFor(double bins, double hz)
{
    // The factor just below one keeps a frame that is whole up to rounding error from being lifted
    // to the next millisecond: 0.5 bins at 50 Hz gives 10 ms even if the division lands at
    // 10.000000000001.
    const double ms = 1000.0 * bins / hz;
    return tipLocale().toString(std::ceil(ms * (1.0 - 1e-12)), 'f', 0);
}

// The lowest frequency a window of the code measures a fundamental at, in
// bins of the frame at hand.
double firstBinOf(int code)
{
    // Only the lobe width is filled in; a window code with no lobe count gives 0, which callers
    // read as a window that cannot resolve the line and skip.
    SpecWindowStats stats{};
    stats.lobeBins = spec_window_lobe_bins(code);
    return stats.lobeBins > 0 ? spec_tone_first_bin(&stats) : 0.0;
}

QString nearDcText(const WfViewAdcChProcResult &r)
{
    // The bin spacing is the second entry of the frequency axis; with fewer than two points it is
    // zero, and the window and frame suggestions below are left out.
    const double df = r.frequency.size() > 1 ? r.frequency.at(1) : 0.0;
    QString text;
    if (r.lineFrequency > 0) {
        text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "The strongest line, near %1 Hz, lies below %2 Hz, too "
                                        "close to DC for the window to resolve it."))
                       .arg(hertz(r.lineFrequency), hertz(r.lowestFundamental));
    } else {
        text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "The strongest line lies below %1 Hz, too close to DC "
                                        "for the window to resolve it."))
                       .arg(hertz(r.lowestFundamental));
    }
    // Without a bin spacing or a known line frequency the tip stops at the first sentence.
    if (!(df > 0) || !(r.lineFrequency > 0))
        return text;
    // A line at bin b is measured from the first bin less half a bin on,
    // which the window at hand is not.
    const double bin = r.lineFrequency / df;
    QStringList windows;
    // Windows are listed in the order all() yields them; those without a positive first bin are
    // never listed.
    for (const HLConfigMathWindowType *type : HLConfigMathWindowTypes::all()) {
        const double first = firstBinOf(type->windowCode());
        if (first > 0 && bin + 0.5 >= first)
            windows << type->displayName();
    }
    if (!windows.isEmpty()) {
        text += QLatin1Char(' ')
                + header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                           "In this frame it is resolved with: %1."))
                          .arg(windows.join(QStringLiteral(", ")));
    }
    // The current window's first usable bin, from the lowest fundamental it measures: with 4 Hz at
    // 1 Hz per bin it is bin 4, and a 3 Hz line then needs 3.5 bins, 1000 * 3.5 / 3 = 1166.7, so
    // 1167 ms.
    const double first = r.lowestFundamental / df;
    text += QLatin1Char(' ')
            + header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                       "With this window a frame of at least %1 ms resolves it."))
                      .arg(frameFor(first - 0.5, r.lineFrequency));
    return text;
}

QString nearNyquistText(const WfViewAdcChProcResult &r)
{
    // There no frame tells the line from its image.
    if (r.acLevel == WfViewAdcChProcResult::Level::AtNyquist) {
        // A line exactly at half the sample frequency gets no frame suggestion, since no frame
        // length helps.
        return header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "The strongest line lies at half the sample frequency, "
                                        "where only its part in phase with the samples shows: "
                                        "its amplitude and phase cannot be known from any "
                                        "frame."));
    }
    QString text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                            "The strongest line, near %1 Hz, lies above %2 Hz, "
                                            "too close to half the sample frequency to be told "
                                            "apart from its mirror image."))
                           .arg(hertz(r.lineFrequency), hertz(r.highestFundamental));
    // The distance from half the sample frequency; a frame in which that gap spans half a bin is
    // suggested, so a 499 Hz line at 1000 Hz sampling, 1 Hz off, needs 500 ms. A gap of zero or
    // less adds nothing.
    const double gap = r.sampleRate / 2.0 - r.lineFrequency;
    if (gap > 0) {
        text += QLatin1Char(' ')
                + header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                           "A frame of at least %1 ms resolves it."))
                          .arg(frameFor(0.5, gap));
    }
    return text;
}

// A window with lower side lobes than the one at hand, if there is one.
QString lowerSideLobes(int code)
{
    // The seven-term Blackman-Harris window counts as the one with the lowest side lobes; when it
    // is already in use only a longer frame is suggested.
    const HLConfigMathWindowType &best = HLConfigMathWindowTypes::bh7term();
    if (code == best.windowCode())
        return header(QT_TRANSLATE_NOOP("WfViewParamsModel", "A longer frame may resolve it."));
    return header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                    "A window with lower side lobes (%1) or a longer frame may "
                                    "resolve it."))
            .arg(best.displayName());
}

// Why a level is withheld; empty when it is shown.
QString whyLevelEmpty(const WfViewAdcChProcResult &r, Figure figure)
{
    using Level = WfViewAdcChProcResult::Level;
    // Dc reads the DC level state and every other figure passed here reads the AC one; the
    // tolerances named in the tips are 1 mV for DC and 0.2 % for AC.
    const bool dc = figure == Figure::Dc;
    switch (dc ? r.dcLevel : r.acLevel) {
    case Level::Shown:
        return QString();
    case Level::LineShare: {
        // A longer frame takes the line farther from DC and from half the
        // sample frequency in bins, and fits it better.
        QString text;
        // Four wordings: DC or AC, each with or without a known line frequency; all end with the
        // longer-frame remedy.
        if (r.lineFrequency > 0 && dc) {
            text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                            "The strongest line, near %1 Hz, leaks into the DC "
                                            "level through the window by more than its fit can "
                                            "take out to within 1 mV."))
                           .arg(hertz(r.lineFrequency));
        } else if (r.lineFrequency > 0) {
            text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                            "The strongest line, near %1 Hz, mixes with its "
                                            "mirror image or with DC in the AC level by more "
                                            "than its fit can take out to within 0.2 %."))
                           .arg(hertz(r.lineFrequency));
        } else if (dc) {
            text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                            "The strongest line leaks into the DC level through "
                                            "the window by more than its fit can take out to "
                                            "within 1 mV."));
        } else {
            text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                            "The strongest line mixes with its mirror image or "
                                            "with DC in the AC level by more than its fit can "
                                            "take out to within 0.2 %."));
        }
        return text + QLatin1Char(' ')
                + header(QT_TRANSLATE_NOOP("WfViewParamsModel", "A longer frame may show it."));
    }
    case Level::OtherLines: {
        const QString text = dc ? header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                                           "Lines besides the strongest one leak "
                                                           "into the DC level through the window "
                                                           "by more than 1 mV."))
                                : header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                                           "Lines besides the strongest one, near "
                                                           "DC or near half the sample "
                                                           "frequency, shift the AC level by "
                                                           "more than 0.2 %."));
        // Lower side lobes take in less of the other lines.
        const HLConfigMathWindowType &best = HLConfigMathWindowTypes::bh7term();
        // Same remedy rule as lowerSideLobes, with "show" in place of "resolve".
        const QString remedy = r.windowCode == best.windowCode()
                ? header(QT_TRANSLATE_NOOP("WfViewParamsModel", "A longer frame may show it."))
                : header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                           "A window with lower side lobes (%1) or a longer "
                                           "frame may show it."))
                          .arg(best.displayName());
        return text + QLatin1Char(' ') + remedy;
    }
    case Level::AtNyquist:
        return header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "The strongest line lies at half the sample frequency, "
                                        "where only its part in phase with the samples shows: "
                                        "its RMS cannot be known."));
    case Level::InDcLobe: {
        // Half a bin from DC the line spans half a cycle of the frame.
        const QString text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                                      "A line lies in the DC lobe, where the "
                                                      "frame cannot tell it from DC."));
        // A frame length is given only when the strongest line is classed near DC with a known
        // frequency: half a bin at 2 Hz gives 1000 * 0.5 / 2 = 250 ms.
        if (r.line == Line::NearDc && r.lineFrequency > 0) {
            return text + QLatin1Char(' ')
                    + header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                               "A frame of at least %1 ms separates it."))
                              .arg(frameFor(0.5, r.lineFrequency));
        }
        return text + QLatin1Char(' ')
                + header(QT_TRANSLATE_NOOP("WfViewParamsModel", "A longer frame separates it."));
    }
    }
    // Reached only for a level value that none of the cases above names.
    return QString();
}

// Where a further line lies that the figure cannot count as what it is.
QString furtherLineText(const WfViewAdcChProcResult &r)
{
    QString text;
    // Only one reason is named, the first set flag in this order: near the fundamental, in the DC
    // lobe, near a harmonic; with none of these the half-sample-frequency wording is used.
    if (r.furtherLines & SPEC_MODEL_NEAR_FUNDAMENTAL) {
        text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "A further line lies next to the fundamental, within "
                                        "its lobe, too close to measure it apart from it."));
    } else if (r.furtherLines & SPEC_MODEL_DC_LOBE) {
        text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "A further line lies in the DC lobe, too close to DC to "
                                        "measure it apart from it."));
    } else if (r.furtherLines & SPEC_MODEL_NEAR_HARMONIC) {
        text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "A further line lies next to a harmonic, within its "
                                        "lobe, too close to measure it apart from it."));
    } else {
        text = header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "A further line lies next to half the sample frequency, "
                                        "where it mixes with its mirror image, too close to "
                                        "measure it apart from it."));
    }
    return text + QLatin1Char(' ')
            + header(QT_TRANSLATE_NOOP("WfViewParamsModel", "A longer frame may resolve it."));
}

// Why a figure column of an analysed block is empty; empty when it is not.
QString whyEmpty(const WfViewAdcChProcResult &r, Figure figure, int bit)
{
    // The levels depend only on their own level state; every other figure first depends on how the
    // strongest line was classed.
    if (figure == Figure::Dc || figure == Figure::Ac)
        return whyLevelEmpty(r, figure);
    switch (r.line) {
    case Line::None:
        return header(
                QT_TRANSLATE_NOOP("WfViewParamsModel", "The block holds no line besides DC."));
    case Line::BelowNoise:
        return header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "No line stands above the block's own noise."));
    case Line::NearDc:
        return nearDcText(r);
    case Line::NearNyquist:
        return nearNyquistText(r);
    case Line::Crowded:
        return header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "Other lines lie too close to the strongest one, near %1 "
                                        "Hz, to measure it apart from them."))
                       .arg(hertz(r.lineFrequency))
                + QLatin1Char(' ') + lowerSideLobes(r.windowCode);
    case Line::Measured:
        break;
    }
    // Phase is explained by missing marks first, then by an unresolved phase; otherwise no reason
    // is given.
    if (figure == Figure::Phase) {
        if (r.marksTime.isEmpty())
            return header(QT_TRANSLATE_NOOP("WfViewParamsModel", "The block holds no sync mark."));
        if (r.phaseUnresolved) {
            return header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                            "Other lines in the fundamental's lobe would put the "
                                            "phase at the first mark off by more than half a "
                                            "degree."));
        }
        return QString();
    }
    // Harmonic reasons are given only when the harmonic figures exist and this figure's bit is
    // among those withheld for leakage; every other case gives an empty tip.
    if (figure != Figure::Harmonic || !r.harmonicsValid || !(r.leakageFigures & bit))
        return QString();
    if (r.furtherFigures & bit)
        return furtherLineText(r);
    // SNR is exempt from the lost-harmonic reason, so for it the leakage or peak-mixing texts
    // apply instead.
    const bool lostHarmonic = bit != SPEC_FIGURE_SNR && r.harmonicUnmeasured;
    if (lostHarmonic) {
        return header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "A harmonic falls on the fundamental or on DC, where it "
                                        "cannot be measured."));
    }
    // The mixed-peak reason applies to SFDR alone.
    if (bit == SPEC_FIGURE_SFDR && r.peakMixed) {
        return header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                        "This close to half the sample frequency the "
                                        "fundamental's peak is mixed with its mirror image."));
    }
    return header(QT_TRANSLATE_NOOP("WfViewParamsModel",
                                    "What the lines leak through the window's side lobes would "
                                    "shift this figure by more than 0.5 dB."))
            + QLatin1Char(' ') + lowerSideLobes(r.windowCode);
}

// A figure of the result, in some decimals, shown where the result has it.
class WfViewParamsModelParamFigure : public WfViewParamsModelParamValue
{
public:
    using Value = double (*)(const WfViewAdcChProcResult &);
    // Every figure column is 100 pixels wide; bit stays 0 for figures that are not harmonic, and
    // Value takes the capture-free lambdas of the constructor.
    WfViewParamsModelParamFigure(const char *name, Figure figure, Value value, int decimals,
                                 int bit = 0)
        : WfViewParamsModelParamValue(name, 100)
        , m_figure(figure)
        , m_bit(bit)
        , m_value(value)
        , m_decimals(decimals)
    { }
    // Each kind of figure has its own validity flag in the result; a harmonic figure also needs
    // its own bit clear in leakageFigures.
    bool isValid(Item *item) const override
    {
        const WfViewAdcChProcResult &r = *item->result;
        switch (m_figure) {
        case Figure::Dc:
            return r.dcLevel == WfViewAdcChProcResult::Level::Shown;
        case Figure::Ac:
            return r.acLevel == WfViewAdcChProcResult::Level::Shown;
        case Figure::Fundamental:
            return r.fundamentalValid;
        case Figure::Phase:
            return r.phaseValid;
        case Figure::Harmonic:
            return r.harmonicsValid && !(r.leakageFigures & m_bit);
        }
        return false;
    }
    double number(Item *item) const override { return m_value(*item->result); }
    int decimals() const override { return m_decimals; }
    QString toolTip(Item *item) const override
    {
        // An analysed block with a withheld figure explains why; otherwise the tip is the result's
        // error text or empty.
        if (hasResult(item) && !isValid(item))
            return whyEmpty(*item->result, m_figure, m_bit);
        return WfViewParamsModelParamValue::toolTip(item);
    }

private:
    Figure m_figure;
    int m_bit;
    Value m_value;
    int m_decimals;
};

} // namespace

// The columns appear in append order: En, Con, Module, Channel, Source, Timestamp, Master Freq,
// Marks Count, then the figure columns from DC to ENOB.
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
            QT_TRANSLATE_NOOP("WfViewParamsModel", "DC, V"), Figure::Dc, [](R r) { return r.dc; },
            6));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "AC (RMS), V"), Figure::Ac,
            [](R r) { return r.ac; }, 6));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "Peak F, Hz"), Figure::Fundamental,
            [](R r) { return r.fundamentalFrequency; }, 6));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "Peak Amp, V"), Figure::Fundamental,
            [](R r) { return r.fundamentalAmplitude; }, 6));
    // The RMS of the fundamental is derived from its amplitude: 1 V peak gives 0.707107 V at six
    // decimals.
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "Peak RMS, V"), Figure::Fundamental,
            [](R r) { return r.fundamentalAmplitude / std::sqrt(2.0); }, 6));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "Peak Phase, °"), Figure::Phase,
            [](R r) { return r.phase; }, 2));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "SNR, dB"), Figure::Harmonic,
            [](R r) { return r.harmonics.snr; }, 2, SPEC_FIGURE_SNR));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "THD, dB"), Figure::Harmonic,
            [](R r) { return r.harmonics.thd; }, 2, SPEC_FIGURE_THD));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "SINAD, dB"), Figure::Harmonic,
            [](R r) { return r.harmonics.sinad; }, 2, SPEC_FIGURE_SINAD));
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "SFDR, dB"), Figure::Harmonic,
            [](R r) { return r.harmonics.sfdr; }, 2, SPEC_FIGURE_SFDR));
    // The effective number of bits is a count of bits, not a level.
    appendParam(new WfViewParamsModelParamFigure(
            QT_TRANSLATE_NOOP("WfViewParamsModel", "ENOB, bits"), Figure::Harmonic,
            [](R r) { return r.harmonics.enob; }, 2, SPEC_FIGURE_ENOB));
}

WfViewParamsModel::~WfViewParamsModel()
{
    // The model deletes the items it created in setChannels.
    deleteItems();
}

void WfViewParamsModel::deleteItems()
{
    // The list is copied before clearing so the items are deleted only after the model no longer
    // refers to them.
    const QList<WfViewParamsModelItem *> old = items();
    clearItems();
    qDeleteAll(old);
}

void WfViewParamsModel::setChannels(const QList<WfViewChannelCtx *> &channels)
{
    // The reset brackets the whole rebuild, so views never reach a deleted item between
    // deleteItems and the new rows.
    beginResetModel();
    deleteItems();
    QSet<KaDevicePollTask *> tasks;
    for (WfViewChannelCtx *ctx : channels) {
        auto *item = new WfViewParamsModelItem;
        item->channel = ctx;
        // itemCount() before the append is the new row's index, so row n takes the nth graph
        // colour.
        item->color = QSimplePlot::graphColor(itemCount());
        // A channel without a poll task keeps the item's default status and error.
        KaDevicePollTask *task = ctx->channel() ? ctx->channel()->pollTask() : nullptr;
        if (task) {
            const KaDeviceConnectionStatus status = task->connectionStatus();
            item->conStatus = status.status;
            item->error = status.error;
        }
        // Toggling either visibility action refreshes every row.
        connect(ctx->timeVisibleAction(), &QAction::toggled, this, &WfViewParamsModel::updateData);
        connect(ctx->spectrumVisibleAction(), &QAction::toggled, this,
                &WfViewParamsModel::updateData);
        // The set connects each poll task once per call even when several channels share it; the
        // queued connection runs updateConStatus from the model's event loop, where sender() still
        // names the task.
        if (task && !tasks.contains(task)) {
            tasks.insert(task);
            connect(task, &KaDevicePollTask::connectionStatusChanged, this,
                    &WfViewParamsModel::updateConStatus, Qt::QueuedConnection);
        }
        // Appended silently because the surrounding reset already tells the views.
        appendItemSilently(item);
    }
    endResetModel();
}

void WfViewParamsModel::setResults(QList<QSharedPointer<WfViewAdcChProcResult>> results)
{
    // Null results are skipped; each result replaces the result of the first row whose channel
    // matches it, and later rows with the same channel are left as they were.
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
        // Dropping the shared pointer empties every figure, source and timestamp cell of the row.
        item(row)->result.reset();
        rowChanged(row);
    }
}

void WfViewParamsModel::updateData()
{
    // Refreshes every row; it serves the visibility toggles and retranslate.
    rowsChanged(0, itemCount() - 1);
}

void WfViewParamsModel::retranslate()
{
    // Header texts are produced by header() at each call, so announcing all columns changed makes
    // the view fetch them in the new language; the rows follow because their tips and number
    // formats depend on the language too.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (itemCount() > 0)
        updateData();
}

void WfViewParamsModel::updateConStatus()
{
    // Only a poll task as sender is handled; its status is read once and copied into every row
    // whose channel uses that task.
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
