#pragma once

#include "tableview/tableparameter.h"

class HLConfigChannel;
class HLConfigChannelDataDescr;

// A column of a channel table: read-only, display-only, giving its text for
// the display and the tool-tip role and nothing for any other.
class HLChannelsModelParam : public TableParameter<HLConfigChannel *>
{
public:
    bool isReadOnly(HLConfigChannel *) const override { return true; }
    bool isDisplayOnly(HLConfigChannel *) const override { return true; }
    QVariant value(HLConfigChannel *ch, int role) const override;

    // Puts each " << " link of a derivation chain on a line of its own.
    static QString chainLines(QString text);
    // The step of a description as a frequency ("20 Hz", "10 MHz"); empty
    // for a step that is not positive or in a unit other than s or Hz.
    static QString frequencyText(const HLConfigChannelDataDescr *descr);
    // The data type's name, with the event kind and the framing when given.
    static QString dataTypeText(const HLConfigChannelDataDescr *descr);

protected:
    virtual QVariant displayValue(HLConfigChannel *ch) const = 0;
    virtual QVariant toolTipValue(HLConfigChannel *ch) const { return displayValue(ch); }
};

class HLChannelModelParamName : public HLChannelsModelParam
{
public:
    QString name() const override;
    int width() const override { return 230; }

protected:
    QVariant displayValue(HLConfigChannel *ch) const override;
    QVariant toolTipValue(HLConfigChannel *ch) const override;
};

class HLChannelModelParamDataType : public HLChannelsModelParam
{
public:
    QString name() const override;
    int width() const override { return 250; }

protected:
    QVariant displayValue(HLConfigChannel *ch) const override;
};

class HLChannelModelParamFreq : public HLChannelsModelParam
{
public:
    QString name() const override;
    int width() const override { return 100; }

protected:
    QVariant displayValue(HLConfigChannel *ch) const override;
};

class HLChannelModelParamMinValue : public HLChannelsModelParam
{
public:
    QString name() const override;
    int width() const override { return 100; }

protected:
    QVariant displayValue(HLConfigChannel *ch) const override;
};

class HLChannelModelParamMaxValue : public HLChannelsModelParam
{
public:
    QString name() const override;
    int width() const override { return 100; }

protected:
    QVariant displayValue(HLConfigChannel *ch) const override;
};

class HLChannelModelParamValueUnit : public HLChannelsModelParam
{
public:
    QString name() const override;
    int width() const override { return 80; }

protected:
    QVariant displayValue(HLConfigChannel *ch) const override;
};

class HLChannelModelParamSourceName : public HLChannelsModelParam
{
public:
    QString name() const override;
    int width() const override { return 350; }

protected:
    QVariant displayValue(HLConfigChannel *ch) const override;
    QVariant toolTipValue(HLConfigChannel *ch) const override;
};
