#pragma once

#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

class QAbstractItemDelegate;
class QAbstractItemModel;
class TableParamsModelIface;
class TableParamsView;

// Applies the column objects' delegates and widths to a view, again after
// columns are inserted or the model is reset, and forwards language changes.
class TableParamsViewUpdater : public QObject
{
    Q_OBJECT

public:
    TableParamsViewUpdater(TableParamsView *view, TableParamsModelIface *iface,
                           QAbstractItemModel *model);

    void applyParams(int first, int last);
    void addCopyAction();
    // A model reset applies the columns' delegates again, and the widths of
    // the columns it brings; with a key set, every width, and the header
    // layout kept in the settings group comes back over them.
    void setStateKey(const QString &group, const QString &key);

signals:
    void languageChanged();

public slots:
    void onParamsInserted(const QModelIndex &parent, int first, int last);
    void preModelReset();
    void onModelReset();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Columns first..last get their delegates, those from firstWidth on
    // their widths too.
    void applyParams(int first, int last, int firstWidth);

    TableParamsView *m_view;
    QString m_group;
    QString m_stateKey;
    TableParamsModelIface *m_iface;
    QAbstractItemModel *m_model;
    int m_columnsBeforeReset = 0;
    // The delegate this updater installed per column, replaced (not piled
    // up) when the column is applied again.
    QHash<int, QPointer<QAbstractItemDelegate>> m_delegates;
};
