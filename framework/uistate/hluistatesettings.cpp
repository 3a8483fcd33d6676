#include "framework/uistate/hluistatesettings.h"

#include "framework/uistate/hluistatewidgetsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QTimerEvent>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
Q_LOGGING_CATEGORY(lcUiState, "ka.uistate")

// Whether the file itself has a format error, looked at in a copy: the
// status of the settings that write it tells the errors of the organization's
// and the system's files they also read, and another settings object on the
// same file would share what was read of it already. Every section is parsed,
// which QSettings does only as each is asked for.
bool hasFormatError(const QString &path, QSettings::Format format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = file.readAll();
    QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("kaview-settings-XXXXXX.ini")));
    if (!copy.open() || copy.write(contents) != contents.size() || !copy.flush())
        return false;
    copy.close();
    QSettings parsed(copy.fileName(), format);
    (void)parsed.allKeys();
    return parsed.status() == QSettings::FormatError;
}

// Posted to the settings object once a write has reached the file.
QEvent::Type writtenEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
} // namespace

// Writes the file from a thread of its own: QSettings syncs it to disk, which
// on a busy disk holds the caller for a second or more. A settings object of
// its own on the same file shares the changes not yet written; while it
// writes, the others wait for it only if they touch the settings then.
class HLUiStateSettings::Writer
{
public:
    Writer(HLUiStateSettings *owner)
        : m_owner(owner)
        , m_fileName(owner->fileName())
        , m_format(owner->format())
        , m_thread([this] { run(); })
    { }

    ~Writer()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void request()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_requested;
        }
        m_wake.notify_all();
    }

    bool waitWritten(QDeadlineTimer deadline)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const quint64 upTo = m_requested;
        const auto done = [this, upTo] {
            return m_done >= upTo;
        };
        if (deadline.isForever()) {
            m_wake.wait(lock, done);
            return true;
        }
        return m_wake.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), done);
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || m_done < m_requested; });
            if (m_done == m_requested)
                return;
            // One write takes every change asked for until it starts.
            const quint64 upTo = m_requested;
            lock.unlock();
            emit m_owner->written(write());
            QCoreApplication::postEvent(m_owner, new QEvent(writtenEventType()));
            lock.lock();
            m_done = upTo;
            m_wake.notify_all();
        }
    }

    bool write() const
    {
        QSettings file(m_fileName, m_format);
        file.sync();
        if (file.status() == QSettings::NoError)
            return true;
        qCWarning(lcUiState).nospace()
                << "Window and table state not written to " << m_fileName << ": "
                << (file.status() == QSettings::AccessError ? "no access" : "format error");
        return false;
    }

    HLUiStateSettings *const m_owner;
    const QString m_fileName;
    const QSettings::Format m_format;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    quint64 m_requested = 0;
    quint64 m_done = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

HLUiStateSettings::HLUiStateSettings()
    : QSettings(nullptr)
{
    // Before anything is read or written: a file QSettings cannot read would
    // lose what it could not read at the first write, or every write.
    setAsideUnreadable(*this, QDateTime::currentDateTime());
    m_writer = std::make_unique<Writer>(this);
    beginGroup(QStringLiteral("HLUiState"));
}

HLUiStateSettings::~HLUiStateSettings()
{
    m_writeTimer.stop();
    // Ends once the last write asked for is in the file.
    m_writer.reset();
    if (m_openGroup)
        endGroup();
    endGroup();
}

HLUiStateSettings *HLUiStateSettings::instance()
{
    static HLUiStateSettings settings;
    return &settings;
}

void HLUiStateSettings::enterWidgetGroup(HLUiStateWidgetSettings *widgetSettings)
{
    if (m_openGroup == widgetSettings)
        return;
    if (m_openGroup) {
        endGroup();
        m_openGroup = nullptr;
    }
    if (!widgetSettings)
        return;
    m_openGroup = widgetSettings;
    beginGroup(widgetSettings->groupName());
}

void HLUiStateSettings::leaveWidgetGroup(HLUiStateWidgetSettings *widgetSettings)
{
    if (!widgetSettings || m_openGroup != widgetSettings)
        return;
    endGroup();
    m_openGroup = nullptr;
}

bool HLUiStateSettings::event(QEvent *event)
{
    // QSettings would write its file in the turn after each change; the
    // write waits its delay and takes the changes made meanwhile with it.
    if (event->type() == QEvent::UpdateRequest) {
        if (!m_writeTimer.isActive())
            m_writeTimer.start(writeDelayMs, this);
        return true;
    }
    if (event->type() == QEvent::Timer
        && static_cast<QTimerEvent *>(event)->timerId() == m_writeTimer.timerId()) {
        writeNow();
        return true;
    }
    // QSettings asks for the turn after a change only while it knows of no
    // change pending, and only its own sync forgets them: without one the
    // changes after the first write would wait for the program's end. With
    // nothing changed since the write began, the sync finds the file as
    // written and only looks at its size and time; a change made meanwhile
    // waits for a write of its own instead of one in this thread.
    if (event->type() == writtenEventType()) {
        if (!m_changedSinceWrite)
            sync();
        else if (!m_writeTimer.isActive())
            m_writeTimer.start(writeDelayMs, this);
        return true;
    }
    return QSettings::event(event);
}

void HLUiStateSettings::writeNow()
{
    m_writeTimer.stop();
    m_changedSinceWrite = false;
    m_writer->request();
}

bool HLUiStateSettings::waitWritten(QDeadlineTimer deadline)
{
    return m_writer->waitWritten(deadline);
}

QString HLUiStateSettings::setAsideUnreadable(QSettings &settings, const QDateTime &now)
{
    const QString path = settings.fileName();
    if (!hasFormatError(path, settings.format()))
        return QString();
    const QFileInfo info(path);
    const QString stem = info.completeBaseName() + QStringLiteral(".unreadable-")
            + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString aside = info.dir().filePath(stem + suffix);
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = info.dir().filePath(stem + QLatin1Char('-') + QString::number(n) + suffix);
    QFile file(path);
    if (!file.rename(aside)) {
        qCWarning(lcUiState).nospace()
                << "Window and table state in " << path
                << " could not be read (format error) nor set aside: " << file.errorString();
        return QString();
    }
    // The file is gone: the settings read it again, as an empty one.
    settings.sync();
    qCWarning(lcUiState).nospace() << "Window and table state in " << path
                                   << " could not be read (format error): set aside as " << aside
                                   << "; starting from the defaults";
    return aside;
}

void HLUiStateSettings::setValue(const QString &key, const QVariant &value)
{
    QSettings::setValue(key, value);
    m_changedSinceWrite = true;
}

QVariant HLUiStateSettings::value(const QString &key, const QVariant &defaultValue)
{
    return QSettings::value(key, defaultValue);
}

bool HLUiStateSettings::contains(const QString &key)
{
    return QSettings::contains(key);
}

QSettings *HLUiStateSettings::settings()
{
    // Whoever holds it may write.
    m_changedSinceWrite = true;
    return this;
}

QSettings *HLUiStateSettings::settings() const
{
    // The store hands out its one settings object for reading and writing alike.
    return const_cast<HLUiStateSettings *>(this)->settings();
}
