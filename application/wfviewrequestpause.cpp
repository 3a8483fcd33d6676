#include "application/wfviewrequestpause.h"

#include "measurement/module/kaerrors.h"

WfViewRequestPause::WfViewRequestPause(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    // What the user is told is a time on the clock: never earlier than that.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WfViewRequestPause::elapsed);
}

bool WfViewRequestPause::refuse(const TkError &err, int frameTimeMs)
{
    ++m_refusals;
    m_error = err;
    m_frameTimeMs = frameTimeMs;
    m_lasting = isLastingRefusal(err);
    if (m_lasting) {
        m_timer.stop();
        m_resumesAt = QDateTime();
    } else {
        const int ms = pauseMs(m_refusals, frameTimeMs);
        m_resumesAt = QDateTime::currentDateTime().addMSecs(ms);
        m_timer.start(ms);
    }
    const QString reason
            = QStringLiteral("%1 %2 %3").arg(err.type()).arg(err.code()).arg(err.text());
    if (m_told.contains(reason))
        return false;
    m_told.insert(reason);
    return true;
}

void WfViewRequestPause::accept()
{
    m_timer.stop();
    m_refusals = 0;
    m_lasting = false;
    m_error = TkError();
    m_resumesAt = QDateTime();
}

void WfViewRequestPause::reset()
{
    accept();
    m_told.clear();
}

bool WfViewRequestPause::holds(int frameTimeMs) const
{
    if (m_refusals == 0)
        return false;
    // The timer, not the clock, ends the pause: the round it lets go is
    // started by its timeout.
    return m_lasting ? frameTimeMs == m_frameTimeMs : m_timer.isActive();
}

QDateTime WfViewRequestPause::resumesAt() const
{
    return m_timer.isActive() ? m_resumesAt : QDateTime();
}

bool WfViewRequestPause::isLastingRefusal(const TkError &err)
{
    using TkMeas::KaErrors;
    if (err.type() == KaErrors::typeDev()) {
        switch (err.code()) {
        case KaErrors::DevInvalidCommandDataSize:
        case KaErrors::DevInvalidWaveformSize:
        case KaErrors::DevInvalidWaveformType:
        case KaErrors::DevWaveformsNotSupported:
        case KaErrors::DevInvalidCommandCode:
        case KaErrors::DevInvalidCommandParameter:
            return true;
        default:
            // Not ready, another mode, codes of newer firmware: a busy
            // module's answers, which a later request may not get.
            return false;
        }
    }
    // What the connection refuses to send, it refuses every time.
    if (err.type() == KaErrors::typeProto()) {
        for (const TkError &own :
             {KaErrors::reqDataTooLarge(0, 0), KaErrors::reqChannelInvalid(0, 0),
              KaErrors::reqSampleCountInvalid(0, 0)}) {
            if (err.code() == own.code())
                return true;
        }
    }
    return false;
}

int WfViewRequestPause::pauseMs(int refusals, int frameTimeMs)
{
    int ms = qBound(minPauseMs, frameTimeMs, maxPauseMs);
    for (int i = 1; i < refusals && ms < maxPauseMs; ++i)
        ms = qMin(2 * ms, maxPauseMs);
    return ms;
}
