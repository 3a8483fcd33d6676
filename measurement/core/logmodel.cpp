/*
 * Presents the log hub's records as a three-column table for views. Every received record goes
 * into the full list, which is bounded by the maximum count. The shown list is the subset that
 * passes the level filter, kept in arrival order. Changing the level or clearing rebuilds the
 * shown list from the full list, and each change is wrapped in the matching begin and end row
 * calls with the mutex released.
 */
#include "measurement/core/logmodel.h"

#include "measurement/core/log.h"

#include <QMutexLocker>
#include <QThread>

namespace TkMeas {

LogModel::LogModel(QObject *parent, int maxRecords)
    : QAbstractTableModel(parent)
    , m_level(Log::instance()->levelInfo(8))
    , m_maxRecords(qMax(1, maxRecords))
{
    connect(Log::instance(), &Log::message, this, &LogModel::addNewMessage);
}

int LogModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    QMutexLocker locker(&m_mutex);
    return m_shown.size();
}

int LogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LogModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    QSharedPointer<LogMessage> msg;
    {
        QMutexLocker locker(&m_mutex);
        msg = m_shown.value(index.row());
    }
    if (!msg)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case TimeColumn:
            return msg->time.toString(timeFormat());
        case LevelColumn:
            return msg->level.name();
        case TextColumn:
            // The error text is appended only for a failed error that has text, giving "message:
            // error text".
            if (msg->err.isSuccess() || msg->err.text().isEmpty())
                return msg->text;
            return QStringLiteral("%1: %2").arg(msg->text, msg->err.text());
        }
        break;
    case LevelColorRole:
        if (msg->level.hasColor())
            return static_cast<int>(msg->level.color());
        break;
    case LevelNumberRole:
        return msg->level.number();
    }
    return QVariant();
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case LevelColumn:
        return tr("Level");
    case TextColumn:
        return tr("Message");
    }
    return QVariant();
}

int LogModel::recordCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_all.size();
}

QString LogModel::settingsGroup()
{
    return QStringLiteral("LogModel");
}

QString LogModel::levelSettingsKey()
{
    return QStringLiteral("loglvl");
}

QString LogModel::timeFormat()
{
    return QStringLiteral("h:mm:ss, d.MM.yyyy");
}

void LogModel::setLogLevel(const LogLevel &lvl)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_level = lvl;
    redrawLogRecords();
}

void LogModel::clear()
{
    Q_ASSERT(QThread::currentThread() == thread());
    {
        QMutexLocker locker(&m_mutex);
        m_all.clear();
    }
    redrawLogRecords();
}

void LogModel::addNewMessage(QSharedPointer<LogMessage> msg)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!msg)
        return;
    // The row is added before the full list grows, and trimming then drops from the front; with a
    // maximum of 3 and a fourth record arriving, the oldest record leaves both lists.
    addMessageList({msg});
    {
        QMutexLocker locker(&m_mutex);
        m_all.append(msg);
    }
    while (recordCount() > m_maxRecords)
        dropOldest();
}

bool LogModel::isShown(const LogMessage &msg) const
{
    // A lower number is more severe: with Warnings (3) selected, levels 1 to 3 pass and Info (4)
    // does not.
    return msg.level.number() <= m_level.number();
}

void LogModel::addMessageList(const QList<QSharedPointer<LogMessage>> &msgList)
{
    QList<QSharedPointer<LogMessage>> kept;
    for (const QSharedPointer<LogMessage> &msg : msgList) {
        if (isShown(*msg))
            kept.append(msg);
    }
    // Nothing kept means no row signals, since an insert range needs at least one row.
    if (kept.isEmpty())
        return;
    const int first = rowCount();
    // Rows are appended at the end: with 5 shown rows and 2 kept records, the new rows are 5 and
    // 6.
    beginInsertRows(QModelIndex(), first, first + kept.size() - 1);
    {
        QMutexLocker locker(&m_mutex);
        m_shown.append(kept);
    }
    endInsertRows();
}

void LogModel::redrawLogRecords()
{
    const int shown = rowCount();
    if (shown > 0) {
        beginRemoveRows(QModelIndex(), 0, shown - 1);
        {
            QMutexLocker locker(&m_mutex);
            m_shown.clear();
        }
        endRemoveRows();
    }
    // The full list is copied under the lock and filtered without it, because addMessageList takes
    // the same non-recursive mutex itself.
    QList<QSharedPointer<LogMessage>> all;
    {
        QMutexLocker locker(&m_mutex);
        all = m_all;
    }
    addMessageList(all);
}

void LogModel::dropOldest()
{
    QSharedPointer<LogMessage> oldest;
    bool shownFirst = false;
    {
        QMutexLocker locker(&m_mutex);
        if (m_all.isEmpty())
            return;
        oldest = m_all.takeFirst();
        // Compared by pointer, so only the very same record counts as the first shown row.
        shownFirst = !m_shown.isEmpty() && m_shown.first() == oldest;
    }
    // Shown records keep arrival order, so the oldest record, when shown, is row 0.
    if (!shownFirst)
        return;
    beginRemoveRows(QModelIndex(), 0, 0);
    {
        QMutexLocker locker(&m_mutex);
        m_shown.removeFirst();
    }
    endRemoveRows();
}

} // namespace TkMeas
