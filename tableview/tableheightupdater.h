#pragma once

#include <QObject>

class QAbstractItemView;

// Keeps a table just tall enough to show all its rows without a vertical
// scroll bar.
class TableHeightUpdater : public QObject
{
    Q_OBJECT

public:
    enum Flag { FixHeight = 0x1, ResizeRowsToContents = 0x2 };

    // The view must already have its model; the updater becomes its child.
    TableHeightUpdater(QAbstractItemView *view, int flags);

    int height() const { return m_height; }

signals:
    void heightChanged(int height);

public slots:
    void updateHeight();
    void onTableRemove();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int computeHeight();

    QAbstractItemView *m_view;
    int m_flags;
    int m_height = 0;
};
