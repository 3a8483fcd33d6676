#pragma once

#include <QObject>
#include <QSharedPointer>

#include <memory>

namespace TkMeas {
class DeviceRef;
class NetAutodiscoveryRecord;
class NetAutodiscoveryRecordInfo;
} // namespace TkMeas

// One row of the discovered-modules table: the shared record, a private
// snapshot of its data for painting, and the row's check box.
class NetAutodiscoveryModelItem : public QObject
{
    Q_OBJECT

public:
    explicit NetAutodiscoveryModelItem(const QSharedPointer<TkMeas::NetAutodiscoveryRecord> &rec);
    ~NetAutodiscoveryModelItem() override;

    bool isChecked() const { return m_checked; }
    void setChecked(bool en);

    const QSharedPointer<TkMeas::NetAutodiscoveryRecord> &record() const { return m_record; }
    // The snapshot taken at creation or at the last updateInfo(); never null.
    const TkMeas::NetAutodiscoveryRecordInfo *info() const { return m_info.get(); }
    // A new snapshot of the record's data, taken under the record's lock.
    void updateInfo();

    // A reference by the module's network name, for the module resolver.
    void deviceRef(QSharedPointer<TkMeas::DeviceRef> &out) const;

signals:
    void checkStateChanged(bool en);

private:
    bool m_checked = false;
    QSharedPointer<TkMeas::NetAutodiscoveryRecord> m_record;
    std::unique_ptr<TkMeas::NetAutodiscoveryRecordInfo> m_info;
};
