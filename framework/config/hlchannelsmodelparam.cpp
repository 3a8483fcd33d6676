/*
 * Supplies the text of each channel-table column. The base class answers only the display and
 * tool-tip roles, each by a call of the column's displayValue or toolTipValue, and shares helpers
 * that show a description's step as a frequency, its data type with event and framing details, and
 * a derivation chain split over lines. Each column class pairs a translated header with one value
 * of the channel or of its data description.
 */
#include "framework/config/hlchannelsmodelparam.h"

#include "controls/translationswitch.h"
#include "framework/config/hlchanneldatatype.h"
#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchanneldatadescr.h"
#include "measurement/core/units.h"

#include <QCoreApplication>

QVariant HLChannelsModelParam::value(HLConfigChannel *ch, int role) const
{
    // A null channel gives an empty value for every role, so the subclasses' displayValue can use
    // ch without a check.
    if (!ch)
        return QVariant();
    if (role == Qt::DisplayRole)
        return displayValue(ch);
    if (role == Qt::ToolTipRole)
        return toolTipValue(ch);
    return QVariant();
}

QString HLChannelsModelParam::chainLines(QString text)
{
    const QString link = QStringLiteral(" << ");
    // E.g. "a << b" becomes "a", a line break, then "   << b": two spaces of indent plus the
    // link's own leading space.
    return text.replace(link, QLatin1Char('\n') + QStringLiteral("  ") + link);
}

QString HLChannelsModelParam::frequencyText(const HLConfigChannelDataDescr *descr)
{
    if (!descr)
        return QString();
    const double dx = descr->dx();
    // Written as !(dx > 0) so that NaN is rejected too, which dx <= 0 would let through.
    if (!(dx > 0))
        return QString();
    double f = 0;
    // Units are compared by address, so only the unit objects themselves match. A step in seconds
    // is a period and is inverted: dx 0.05 s gives 20 Hz; a step in Hz is taken as it is.
    if (&descr->dxUnit() == &TkMeas::Units::Time::s())
        f = 1 / dx;
    else if (&descr->dxUnit() == &TkMeas::Units::Frequency::Hz())
        f = dx;
    else
        return QString();
    if (!(f > 0))
        return QString();
    const TkMeas::Unit *unit = &TkMeas::Units::Frequency::Hz();
    // MHz is tried before kHz, so the largest unit that f reaches wins: 2500000 shows as 2.5 MHz,
    // 1500 as 1.5 kHz, 20 stays in Hz.
    for (const TkMeas::Unit *larger :
         {&TkMeas::Units::Frequency::MHz(), &TkMeas::Units::Frequency::kHz()}) {
        if (f >= larger->multiplier()) {
            f /= larger->multiplier();
            unit = larger;
            break;
        }
    }
    // Formatted in the chosen UI language's locale rather than the system's, so the decimal
    // separator follows a language switch; 'g' with 6 significant digits drops trailing zeros.
    return TranslationSwitch::instance()->locale().toString(f, 'g', 6) + QLatin1Char(' ')
            + unit->symbol();
}

QString HLChannelsModelParam::dataTypeText(const HLConfigChannelDataDescr *descr)
{
    if (!descr)
        return QString();
    QString text = descr->dataType().displayName();
    if (const HLConfigChannelEventParams *event = descr->eventParams()) {
        // One translatable pattern, so a translation can reorder it; the first arg fills %1 with
        // the event kind, the second %2 with the severity.
        text += QCoreApplication::translate("HLChannelsModel", " (%1, Severity: %2)")
                        .arg(event->stateless
                                     ? QCoreApplication::translate("HLChannelsModel", "Stateless")
                                     : QCoreApplication::translate("HLChannelsModel", "Stateful"))
                        .arg(event->severity);
    }
    // The framing comes after the event part, e.g. "Event Channel (Stateful, Severity: 2)
    // (Framed)".
    if (descr->isFramed())
        text += QCoreApplication::translate("HLChannelsModel", " (Framed)");
    return text;
}

QString HLChannelModelParamName::name() const
{
    // Headers are translated at each call, so they follow a language switch once the view asks for
    // them again.
    return QCoreApplication::translate("HLChannelsModel", "Channel name");
}

QVariant HLChannelModelParamName::displayValue(HLConfigChannel *ch) const
{
    return ch->name();
}

QVariant HLChannelModelParamName::toolTipValue(HLConfigChannel *ch) const
{
    // The cell shows the short name, the tool-tip the full derivation chain, one link per line.
    return chainLines(ch->fullName());
}

QString HLChannelModelParamDataType::name() const
{
    return QCoreApplication::translate("HLChannelsModel", "Data type");
}

QVariant HLChannelModelParamDataType::displayValue(HLConfigChannel *ch) const
{
    return dataTypeText(ch->dataDescr());
}

QString HLChannelModelParamFreq::name() const
{
    return QCoreApplication::translate("HLChannelsModel", "Frequency");
}

QVariant HLChannelModelParamFreq::displayValue(HLConfigChannel *ch) const
{
    return frequencyText(ch->dataDescr());
}

QString HLChannelModelParamMinValue::name() const
{
    return QCoreApplication::translate("HLChannelsModel", "Min value");
}

QVariant HLChannelModelParamMinValue::displayValue(HLConfigChannel *ch) const
{
    const HLConfigChannelDataDescr *descr = ch->dataDescr();
    // An empty QVariant rather than 0 when there is no description, so the cell stays blank.
    return descr ? QVariant(descr->minValue()) : QVariant();
}

QString HLChannelModelParamMaxValue::name() const
{
    return QCoreApplication::translate("HLChannelsModel", "Max value");
}

QVariant HLChannelModelParamMaxValue::displayValue(HLConfigChannel *ch) const
{
    const HLConfigChannelDataDescr *descr = ch->dataDescr();
    return descr ? QVariant(descr->maxValue()) : QVariant();
}

QString HLChannelModelParamValueUnit::name() const
{
    return QCoreApplication::translate("HLChannelsModel", "Unit");
}

QVariant HLChannelModelParamValueUnit::displayValue(HLConfigChannel *ch) const
{
    const HLConfigChannelDataDescr *descr = ch->dataDescr();
    return descr ? descr->valueUnit().symbol() : QString();
}

QString HLChannelModelParamSourceName::name() const
{
    return QCoreApplication::translate("HLChannelsModel", "Data source");
}

QVariant HLChannelModelParamSourceName::displayValue(HLConfigChannel *ch) const
{
    return ch->sourceName();
}

QVariant HLChannelModelParamSourceName::toolTipValue(HLConfigChannel *ch) const
{
    // Cell and tool-tip come from the same text here; only the tool-tip is split into lines.
    return chainLines(ch->sourceName());
}
