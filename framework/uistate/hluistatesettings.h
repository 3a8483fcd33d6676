#pragma once

#include "framework/uistate/hluistatesettingsstoreiface.h"

#include <QBasicTimer>
#include <QDeadlineTimer>
#include <QSettings>

#include <memory>

class HLUiStateWidgetSettings;
class QDateTime;

// The process-wide settings object that keeps the "HLUiState" group open and
// at most one widget's sub-group below it. Changes reach the file together,
// writeDelayMs after the first of them, written by a thread of their own (and
// at the latest when the object goes). A file it cannot read is set aside
// and a fresh one started.
class HLUiStateSettings : public QSettings, public HLUiStateSettingsStoreIface
{
    Q_OBJECT

public:
    static constexpr int writeDelayMs = 1000;

    static HLUiStateSettings *instance();

    void enterWidgetGroup(HLUiStateWidgetSettings *widgetSettings);
    void leaveWidgetGroup(HLUiStateWidgetSettings *widgetSettings);

    void setValue(const QString &key, const QVariant &value) override;
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) override;
    bool contains(const QString &key) override;
    QSettings *settings() override;
    QSettings *settings() const override;

    // Hands what has changed to the writing thread and returns at once.
    void writeNow();
    // Returns once every write asked for so far has reached the file, or
    // once the deadline has passed; whether they had.
    bool waitWritten(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // When the file that settings write has a format error (an error in the
    // organization's or the system's files they also read is not its), it
    // is renamed to "<name>.unreadable-<yyyyMMdd-HHmmss>.<suffix>" beside
    // itself (the time of now; "-2", "-3"... when taken) and settings start
    // from nothing; the name it went to, empty when it was read or could not
    // be moved. To be called before anything is read from or written to
    // settings.
    static QString setAsideUnreadable(QSettings &settings, const QDateTime &now);

signals:
    // From the writing thread, after each write and before waitWritten()
    // returns for it.
    void written(bool ok);

protected:
    bool event(QEvent *event) override;

private:
    class Writer;

    HLUiStateSettings();
    ~HLUiStateSettings() override;

    HLUiStateWidgetSettings *m_openGroup = nullptr;
    // Set by a change through this object (or by handing it out) since the
    // last write was asked for.
    bool m_changedSinceWrite = false;
    QBasicTimer m_writeTimer;
    std::unique_ptr<Writer> m_writer;
};
