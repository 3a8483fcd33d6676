#pragma once

#include <QDockWidget>
#include <QHash>
#include <QMetaObject>

class QAction;
class QActionGroup;
class QMenu;
class QTableView;

namespace TkMeas {

class LogModel;

// Dockable panel that shows the log hub's records, filtered by level. The
// view follows new records only while the user stands at the bottom.
class LogPanel : public QDockWidget
{
    Q_OBJECT

public:
    explicit LogPanel(QWidget *parent = nullptr);

    LogModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }

public slots:
    void clear();
    void resizeRows();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void showContextMenu(const QPoint &point);
    void lvlActTriggered(QAction *act);
    void retranslateUi();
    void checkScroll();
    void onInserted(const QModelIndex &parent, int first, int last);

private:
    LogModel *m_model;
    QTableView *m_view;
    QAction *m_clearAct;
    QAction *m_selectAllAct;
    QAction *m_resizeRowsAct;
    QMenu *m_contextMenu;
    QMenu *m_levelMenu;
    QActionGroup *m_levelGroup;
    QHash<QAction *, int> m_levelActions;
    QMetaObject::Connection m_followConnection;
};

} // namespace TkMeas
