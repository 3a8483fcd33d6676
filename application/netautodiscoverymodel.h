#pragma once

#include "application/netautodiscoverymodelitem.h"
#include "tableview/tableparamsmodel.h"

#include <QList>
#include <QSharedPointer>

namespace TkMeas {
class DeviceRef;
class NetAutodiscoveryRecord;
} // namespace TkMeas

// The live table of discovered modules: one row per record of the discovery
// servers, in the order they became known, with a check box per row that is
// remembered under the module's network name.
class NetAutodiscoveryModel : public TableParamsModel<NetAutodiscoveryModelItem>
{
    Q_OBJECT

public:
    explicit NetAutodiscoveryModel(QObject *parent = nullptr);
    ~NetAutodiscoveryModel() override;

    // Restarts browsing, follows every server of the list and takes the
    // records they hold now.
    void fill();
    void append(const QSharedPointer<TkMeas::NetAutodiscoveryRecord> &rec);

    QList<QSharedPointer<TkMeas::DeviceRef>> selectedDevices() const;
    int checkedCount() const;
    void selectAll();
    void clearSelection();
    // The row of a record, -1 when it has none.
    int rowOf(const TkMeas::NetAutodiscoveryRecord *rec) const;

    // Header texts again after a language change.
    void retranslate();

    // Where the check boxes are stored, below the model's own group.
    static QString selectionKey(const QString &instanceName);

signals:
    void selectionChanged();

private slots:
    void onRecordAppend(QSharedPointer<TkMeas::NetAutodiscoveryRecord> rec);
    void onRecordRemoved(QSharedPointer<TkMeas::NetAutodiscoveryRecord> rec);
    void onRecordChanged();
    void onItemSelectionChanged();

private:
    void setAllChecked(bool en);
};
