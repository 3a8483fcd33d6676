#pragma once

#include <QTableView>

class QSettings;
class TableParamsModelIface;
class TableParamsViewUpdater;

// A table view that takes its per-column delegates and widths from the
// model's column objects and keeps its header layout in the settings.
class TableParamsView : public QTableView
{
    Q_OBJECT

public:
    explicit TableParamsView(QWidget *parent = nullptr);

    // Gives the view its model, once; model null means iface->model().
    void setParamsModel(TableParamsModelIface *iface, QAbstractItemModel *model = nullptr);
    void addCopyAction();
    void restoreState(QSettings *settings, const QString &key);
    void saveState(QSettings *settings, const QString &key);

    TableParamsViewUpdater *updater() const { return m_updater; }

public slots:
    void updateIndex(const QModelIndex &idx);

private:
    TableParamsViewUpdater *m_updater = nullptr;
};
