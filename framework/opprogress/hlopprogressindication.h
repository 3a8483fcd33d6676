#pragma once

#include "framework/opprogress/esckeyfilter.h"
#include "framework/tasks/hlfinishstate.h"
#include "framework/tasks/hlopinfo.h"
#include "framework/tasks/hlprogressstate.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <QProgressDialog>

// Shows one user-started operation at a time in a modal progress dialog and
// lets its starter wait for its finish while the GUI keeps running. GUI
// thread only.
class HLOpProgressIndication : public QObject
{
    Q_OBJECT

public:
    // What the dialog's bar shows for a progress: both in the int range, the
    // value kept below the maximum so the dialog never resets itself. A
    // maximum of 0 is the busy bar of a total that is not known.
    struct BarValue
    {
        int maximum = 0;
        int value = 0;
    };
    static BarValue barValue(qint64 done, qint64 total);

    static HLOpProgressIndication *instance();
    ~HLOpProgressIndication() override;

    bool isEnabled() const { return m_enabled; }
    // The current (or last) progress dialog; null before the first shown
    // operation.
    QProgressDialog *progressDialog() const { return m_dialog; }
    const HLOpInfo &currentOp() const { return m_current; }

    // Waits, processing events, until the operation opId has finished,
    // whether it was shown or not, and copies its finish state; with a
    // time-out of 0 or more at most that long: false when it has not
    // finished then. Call it right after launching the operation. Waits for
    // different ids may nest.
    bool waitOpFinish(const QString &opId, HLFinishState &state, int timeoutMs = -1);

signals:
    void opSuccessFinished(QString msg);
    void stateChanged(bool progr);

public slots:
    void setEnabled(bool en);
    void blockIndication(bool block);
    void showOpStart(HLOpInfo opInfo);
    void showOpProgress(QString id, HLProgressState progr);
    void showOpFinish(QString id, HLFinishState state);
    void showOpFinish(QString id);

private slots:
    void onOpCancelRequest();

private:
    HLOpProgressIndication();

    struct Wait
    {
        bool done = false;
        HLFinishState state;
    };

    EscKeyFilter m_escFilter;
    // Operations someone waits for, by id.
    QHash<QString, Wait> m_waits;
    QPointer<QProgressDialog> m_dialog;
    bool m_enabled = false;
    HLOpInfo m_current;
};
