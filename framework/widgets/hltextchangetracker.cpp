/*
 * Holds each text change as pending until the next cursor move or a 2 ms timeout, then emits it
 * once.
 */
#include "framework/widgets/hltextchangetracker.h"

HLTextChangeTracker::HLTextChangeTracker(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<HLTextChangeInfo>("HLTextChangeInfo");
    m_timer.setSingleShot(true);
    m_timer.setInterval(2);
    connect(&m_timer, &QTimer::timeout, this, &HLTextChangeTracker::onPosTimeout);
}

void HLTextChangeTracker::onWidgetTextChanged(const QString &text)
{
    // A text equal to the last report is dropped, so the same text is not reported twice.
    if (text == m_lastInfo.text)
        return;
    m_currentText = text;
    m_pending = true;
    m_lastInfo.clear();
    m_timer.start();
}

void HLTextChangeTracker::onWidgetPosChanged(int oldPos, int newPos)
{
    m_lastPos = newPos;
    if (!m_pending)
        return;
    m_timer.stop();
    // firstText is always left empty.
    m_lastInfo = {QString(), m_currentText, oldPos, newPos};
    m_pending = false;
    emit textChanged(m_lastInfo);
}

void HLTextChangeTracker::onPosTimeout()
{
    if (!m_pending)
        return;
    // With no cursor move, both positions are the last cursor position seen.
    m_lastInfo = {QString(), m_currentText, m_lastPos, m_lastPos};
    m_pending = false;
    emit textChanged(m_lastInfo);
}
