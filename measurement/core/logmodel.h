#pragma once

#include "measurement/core/loglevel.h"
#include "measurement/core/logmessage.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMutex>

namespace TkMeas {

// Table of the log records received from the log hub, showing those at or
// above the selected level. Keeps at most maxRecords records, dropping the
// oldest. Lives in the thread of its views; records from other threads arrive
// queued.
class LogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { TimeColumn, LevelColumn, TextColumn, ColumnCount };
    enum Role {
        // The level's colour as a Qt::GlobalColor value; none for a level without colour.
        LevelColorRole = Qt::UserRole + 1,
        LevelNumberRole,
    };

    static constexpr int defaultMaxRecords = 10000;

    explicit LogModel(QObject *parent = nullptr, int maxRecords = defaultMaxRecords);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    LogLevel logLevel() const { return m_level; }
    int maxRecords() const { return m_maxRecords; }
    int recordCount() const;

    static QString settingsGroup();
    static QString levelSettingsKey();
    static QString timeFormat();

public slots:
    void setLogLevel(const TkMeas::LogLevel &lvl);
    void clear();

private slots:
    void addNewMessage(QSharedPointer<TkMeas::LogMessage> msg);

private:
    void addMessageList(const QList<QSharedPointer<LogMessage>> &msgList);
    void redrawLogRecords();
    void dropOldest();
    bool isShown(const LogMessage &msg) const;

    // Guards both lists. Never held while a model signal is emitted: views
    // read back through data() from inside those signals.
    mutable QMutex m_mutex;
    QList<QSharedPointer<LogMessage>> m_all;
    QList<QSharedPointer<LogMessage>> m_shown;
    LogLevel m_level;
    const int m_maxRecords;
};

} // namespace TkMeas
