#pragma once

#include "measurement/module/kawfchinfo.h"
#include "measurement/module/kawfinfo.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QVector>

// One channel of a received waveform or stream frame, in volts. Filled by
// the task that received it and never changed after it was emitted.
class KaDeviceWfChData
{
public:
    KaDeviceWfChData(QSharedPointer<TkMeas::KaWfInfo> wfInfo,
                     QSharedPointer<TkMeas::KaWfChInfo> chInfo);

    // A raw sample word: its low four bits are flags, bit 0 the sync mark.
    static constexpr qint32 flagBits = 0xF;
    static constexpr qint32 syncMarkBit = 0x1;
    static double wordValue(qint32 word, const TkMeas::KaWfChInfo &chInfo);
    static bool isSyncMark(qint32 word) { return word & syncMarkBit; }

    // Stores the word's value at index (below samples.size()) and, for a
    // sync mark, appends index to marks; indexes must come in ascending order.
    void setSampleWord(int index, qint32 word);
    // The same for count words from index on, in one pass.
    void setSampleWords(int index, const qint32 *words, int count);

    // Shared by every channel of one read or frame.
    QSharedPointer<TkMeas::KaWfInfo> wfInfo;
    QSharedPointer<TkMeas::KaWfChInfo> chInfo;
    QVector<double> samples;
    // Indexes into samples of the sync marks, ascending.
    QList<int> marks;
};

Q_DECLARE_METATYPE(QSharedPointer<KaDeviceWfChData>)
Q_DECLARE_METATYPE(QList<QSharedPointer<KaDeviceWfChData>>)
