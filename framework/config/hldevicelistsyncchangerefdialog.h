#pragma once

#include <QDialog>
#include <QList>
#include <QSharedPointer>

class HLConfigDevice;
class HLConfigDeviceStateRef;
class HLConfigDevicesCtl;
class HLDeviceConChangeRefModel;
class QDialogButtonBox;
class QTreeView;
class QVBoxLayout;

// Asks which detected device a configured device is to designate from now
// on: the detected devices of its type that no other configured device
// designates, its present one selected.
class HLDeviceListSyncChangeRefDialog : public QDialog
{
    Q_OBJECT

public:
    HLDeviceListSyncChangeRefDialog(QWidget *parent, HLConfigDevicesCtl *ctl,
                                    const QList<QSharedPointer<HLConfigDeviceStateRef>> *detected,
                                    HLConfigDevice *dev);
    // Saves the dialog's size.
    ~HLDeviceListSyncChangeRefDialog() override;

    // The record of the selected row, or empty.
    QSharedPointer<HLConfigDeviceStateRef> selectedState() const;

    QTreeView *devTree() const { return m_devTree; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }
    HLDeviceConChangeRefModel *model() const { return m_model; }

private slots:
    void selectionChanged();
    void onDoubleClick();

private:
    void setupUi();

    QVBoxLayout *m_layout = nullptr;
    QTreeView *m_devTree = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    HLDeviceConChangeRefModel *m_model = nullptr;
};
