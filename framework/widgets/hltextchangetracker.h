#pragma once

#include "framework/widgets/hltextchangeinfo.h"

#include <QObject>
#include <QTimer>

// Joins a line edit's text change and the cursor move that follows it into
// one report; a change with no cursor move is reported 2 ms later.
class HLTextChangeTracker : public QObject
{
    Q_OBJECT

public:
    explicit HLTextChangeTracker(QObject *parent = nullptr);

signals:
    void textChanged(const HLTextChangeInfo &info);

public slots:
    void onWidgetTextChanged(const QString &text);
    void onWidgetPosChanged(int oldPos, int newPos);
    void onPosTimeout();

private:
    bool m_pending = false;
    QString m_currentText;
    HLTextChangeInfo m_lastInfo;
    QTimer m_timer;
    int m_lastPos = 0;
};
