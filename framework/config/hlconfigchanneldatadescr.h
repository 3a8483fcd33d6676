#pragma once

#include "framework/config/hlconfigref.h"

#include <QObject>

class HLChannelDataType;

namespace TkMeas {
class Unit;
} // namespace TkMeas

// What an event channel says of itself: whether it keeps a state, and its
// severity.
struct HLConfigChannelEventParams
{
    bool stateless = false;
    int severity = 0;
};

// The description of the values a channel delivers: data type, range, unit
// and sample step, with change notices.
class HLConfigChannelDataDescr : public QObject, public HLConfigRef
{
    Q_OBJECT

public:
    HLConfigChannelDataDescr(HLConfig *cfg, QObject *parent);
    ~HLConfigChannelDataDescr() override;

    virtual const HLChannelDataType &dataType() const = 0;
    virtual double maxValue() const = 0;
    virtual double minValue() const = 0;
    virtual const TkMeas::Unit &valueUnit() const = 0;
    // Seconds, or hertz for a frequency step.
    virtual const TkMeas::Unit &dxUnit() const = 0;
    virtual double dx() const = 0;
    virtual bool isFramed() const { return false; }
    // Null for channels that are not events.
    virtual const HLConfigChannelEventParams *eventParams() const { return nullptr; }

signals:
    void valueUnitChanged(const TkMeas::Unit &unit);
    void valueRangeChanged(double min, double max);
    void dxChanged(double dx);
    void frameParamsChanged();
    // Follows every unit or range change.
    void valueParamsChanged();
    void specModesParamsChanged();

protected slots:
    void notifyValueRangeChange();
    void notifyValueUnitChange();
    void notifyDxChange();
};
