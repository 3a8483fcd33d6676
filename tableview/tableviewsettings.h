#pragma once

#include <QBrush>
#include <QObject>

class QHeaderView;
class QSettings;

// The table framework's shared cell brushes and header-layout persistence.
class TableViewSettings : public QObject
{
    Q_OBJECT

public:
    static TableViewSettings *instance();

    // Light gray: the background of disabled cells.
    QBrush disabledBrush() const;
    // Solid brushes for cells that mark a state.
    QBrush darkGreenBrush() const { return m_darkGreen; }
    QBrush redBrush() const { return m_red; }
    QBrush blueBrush() const { return m_blue; }
    QBrush highlightBrush() const;
    QBrush readOnlyBrush() const;

    // Header layout under key + "ColumnCnt", key + "ColumnsState" and, once
    // per column count N, key + "ColumnsState" + N, in settings' current group.
    static void restoreHeaderState(QHeaderView *header, QSettings *settings, const QString &key);
    static void saveHeaderState(QHeaderView *header, QSettings *settings, const QString &key);

signals:
    void languageChanged();

public slots:
    void retranslate();

private:
    TableViewSettings();

    QBrush m_disabled;
    QBrush m_darkGreen;
    QBrush m_red;
    QBrush m_blue;
};
