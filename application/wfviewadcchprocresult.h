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
    int windowCode = 0; // the window the block was analysed with
    // The window's estimates, less the strongest line's share where it
    // reaches them (WfViewAdcLevels).
    double dc = 0;
    double ac = 0;
    // Whether the levels are shown, and if not why: where the strongest
    // line's share in them, or what other lines put near DC or near half the
    // sample frequency, cannot be had to within 1 mV (DC) or 0.2 % (AC).
    enum class Level {
        Shown,
        LineShare, // the strongest line's, which its fit cannot take out
        OtherLines, // lines besides the strongest one
        // The strongest line lies at half the sample frequency, where only its
        // part in phase with the samples shows: its RMS is not known (AC).
        AtNyquist,
        // A line lies in the DC lobe where the block cannot tell it, its
        // harmonics or a slight modulation from DC: one under half a bin
        // from DC, or one no fit follows.
        InDcLobe,
    };
    Level dcLevel = Level::Shown;
    Level acLevel = Level::Shown;
    // What became of the block's strongest line: measured as the
    // fundamental, or why it could not be (then no fundamental, phase or
    // harmonic figure is shown).
    enum class Line {
        None, // no line at all: DC alone
        Measured,
        BelowNoise, // it does not stand above the block's own noise
        NearDc, // too close to DC for the window and frame
        NearNyquist, // too close to half the sample frequency
        Crowded, // its lobe holds other lines as well, which the fit cannot tell apart
    };
    Line line = Line::None;
    double lineFrequency = 0; // Hz, where the line lies (NearDc, NearNyquist, Crowded)
    // Hz: the lowest and the highest a fundamental is measured at with the
    // window and frame, set with NearDc and NearNyquist.
    double lowestFundamental = 0;
    double highestFundamental = 0;
    bool fundamentalValid = false; // line == Measured
    double fundamentalFrequency = 0; // Hz
    double fundamentalAmplitude = 0; // peak, in the channel's units
    bool phaseValid = false;
    // The phase at the mark would be off by more than half a degree: the
    // mark lies far from the block's middle and the line's lobe is crowded.
    bool phaseUnresolved = false;
    double phase = 0; // degrees in (-180, 180], at the first sync mark
    bool harmonicsValid = false;
    SpecHarmonicsResult harmonics{};
    // The figures (SpecFigure bits) that the lines' own leakage through the
    // window, or further lines, would shift beyond what they can be acted
    // on by: not shown.
    int leakageFigures = 0;
    // Among those, the ones that further lines would shift: lines that the
    // model (the fundamental, its harmonics, DC and noise) does not hold,
    // found in the bins it claims (SpecModelPlace bits of furtherLines say
    // where). Where the figures can count such lines as what they are
    // (noise, a spur), they do, and show.
    int furtherFigures = 0;
    int furtherLines = 0;
    // Among those: a harmonic falls on the fundamental or on DC, where it
    // cannot be measured (THD, SINAD, ENOB, SFDR); the fundamental's peak
    // is mixed with its mirror image (SFDR).
    bool harmonicUnmeasured = false;
    bool peakMixed = false;
    // Why the block could not be analysed (a sample frequency, scale or
    // length that no analysis can use); success otherwise.
    TkError error;
};

// Crosses threads as the registered metatype
// "QList<QSharedPointer<WfViewAdcChProcResult> >".
using WfViewAdcChProcResults = QList<QSharedPointer<WfViewAdcChProcResult>>;

Q_DECLARE_METATYPE(QSharedPointer<WfViewAdcChProcResult>)
