#pragma once

#include "measurement/core/tkerror.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

// When one module that refused a repeated waveform request is asked again.
// A module that is busy or not ready is left alone for the frame's duration
// (a recording under way is over by then), at least a second, twice as long
// after every further refusal in a row, at most 15 s. A request the module
// can never serve as it stands (its size, its channels, a module without
// waveforms) is not repeated until its duration changes. Meanwhile the other
// modules' requests go on. Also keeps which reasons the user has been told,
// so that a module refusing again and again gives one message, not one per
// pause.
class WfViewRequestPause : public QObject
{
    Q_OBJECT

public:
    static constexpr int minPauseMs = 1000;
    static constexpr int maxPauseMs = 15000;

    explicit WfViewRequestPause(QObject *parent = nullptr);

    // A refusal of a request for a frame of frameTimeMs. True when the
    // reason is news to the user since the last reset().
    bool refuse(const TkError &err, int frameTimeMs);
    // The module took a request: the next refusal starts a new run, with
    // the shortest pause.
    void accept();
    // The user asked, or the module came back: no pause, and every reason
    // is news again.
    void reset();

    // Whether a repeated request for a frame of frameTimeMs waits.
    bool holds(int frameTimeMs) const;
    // Refusals since the module last took a request.
    int refusals() const { return m_refusals; }
    // The last refusal is one the same request meets again.
    bool isLasting() const { return m_lasting; }
    const TkError &error() const { return m_error; }
    // When requests to the module may go again after a passing refusal,
    // on the clock the user reads; null while none is pending.
    QDateTime resumesAt() const;

    // Whether the module refused what was asked rather than when.
    static bool isLastingRefusal(const TkError &err);
    // The pause after the given number of refusals in a row.
    static int pauseMs(int refusals, int frameTimeMs);

signals:
    // A passing refusal's pause is over.
    void elapsed();

private:
    QTimer m_timer;
    TkError m_error;
    QDateTime m_resumesAt;
    QSet<QString> m_told;
    int m_refusals = 0;
    int m_frameTimeMs = 0;
    bool m_lasting = false;
};
