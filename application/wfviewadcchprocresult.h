#pragma once

#include "application/spectrum/specharmonics.h"
#include "measurement/core/tkerror.h"
#include "measurement/module/kawfinfo.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QVector>

class WfViewChannelInfo;

// One processed block of one channel: the time signal with its sync marks,
// the spectrum in dB, the levels and the figures. Made in the processing
// thread and never changed after it was handed on.
struct WfViewAdcChProcResult
{
    QSharedPointer<WfViewChannelInfo> channel;
    QSharedPointer<TkMeas::KaWfInfo> info;
    double sampleRate = 0; // Hz, the one the block was analysed with
    QVector<double> time; // ms from the first sample
    QVector<double> samples; // in the channel's units
    QVector<double> marksTime; // ms
    QVector<double> marksValue;
    QVector<double> frequency; // Hz
    QVector<double> spectrum; // dB against half of the channel's full scale
    double dc = 0;
    double ac = 0;
    bool fundamentalValid = false;
    // The strongest line lay below lowestFundamental, too close to DC for
    // the window to tell it apart: no fundamental, phase or figures.
    bool fundamentalUnresolved = false;
    double lowestFundamental = 0; // Hz, set with fundamentalUnresolved
    double fundamentalFrequency = 0; // Hz
    double fundamentalAmplitude = 0; // peak, in the channel's units
    bool phaseValid = false;
    double phase = 0; // degrees in (-180, 180], at the first sync mark
    bool harmonicsValid = false;
    SpecHarmonicsResult harmonics{};
    // Why the block could not be analysed (a sample frequency, scale or
    // length that no analysis can use); success otherwise.
    TkError error;
};

// Crosses threads as the registered metatype
// "QList<QSharedPointer<WfViewAdcChProcResult> >".
using WfViewAdcChProcResults = QList<QSharedPointer<WfViewAdcChProcResult>>;

Q_DECLARE_METATYPE(QSharedPointer<WfViewAdcChProcResult>)
