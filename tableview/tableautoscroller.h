#pragma once

#include <QObject>

class QAbstractItemView;

// Decides whether a view follows rows added to its model, and how it scrolls.
class TableScrollPolicy
{
public:
    virtual ~TableScrollPolicy() = default;
    virtual bool followsNewRows(const QAbstractItemView *view) const = 0;
    virtual void scroll(QAbstractItemView *view) const = 0;
};

// Scrolls a view when rows are inserted, for as long as the policy wants it.
class TableAutoScroller : public QObject
{
    Q_OBJECT

public:
    // The scroller becomes the view's child; the policy (may be null) is not owned.
    TableAutoScroller(QAbstractItemView *view, const TableScrollPolicy *policy);

    bool isFollowing() const { return m_following; }

public slots:
    void checkScroll();
    void scrollExec();

private:
    QAbstractItemView *m_view;
    const TableScrollPolicy *m_policy;
    bool m_following = false;
};
