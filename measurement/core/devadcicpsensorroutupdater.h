#pragma once

#include <QObject>

namespace TkMeas {

// Works out the output resistance of an ICP sensor from the source current
// that feeds it. One updater may serve several channels.
class DevAdcICPSensorRoutUpdater : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The output resistance, in ohms, at a source current in mA.
    virtual double calcROut(double isrc_ma) const = 0;

signals:
    void rOutChanged(double rout);

public slots:
    // A new source current (mA): what changes with it is the derived
    // updater's to decide; it emits rOutChanged when the resistance moves.
    void iSrcUpdate(double isrc_ma) { protISrcUpdate(isrc_ma); }

protected:
    virtual void protISrcUpdate(double isrc_ma) = 0;
};

} // namespace TkMeas
