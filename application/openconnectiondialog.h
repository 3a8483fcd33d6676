#pragma once

#include "framework/widgets/hldialog.h"

#include <QList>
#include <QSharedPointer>

class NetAutodiscoveryDevsWidget;
class QDialogButtonBox;
class QPushButton;

namespace TkMeas {
class DeviceRef;
}

// "Modules Selection": the user ticks the discovered modules to watch; on
// acceptance each ticked row becomes a reference by the module's network name.
class OpenConnectionDialog : public HLDialog
{
    Q_OBJECT

public:
    explicit OpenConnectionDialog(QWidget *parent = nullptr);
    ~OpenConnectionDialog() override;

    QList<QSharedPointer<TkMeas::DeviceRef>> selectedDevices() const;

    NetAutodiscoveryDevsWidget *devsWidget() const { return m_devs; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

protected:
    void retranslateUi() override;

private slots:
    void updateUi();
    void widenForColumns();

private:
    void setupUi();

    NetAutodiscoveryDevsWidget *m_devs = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QPushButton *m_clearButton = nullptr;
    QPushButton *m_selectAllButton = nullptr;
    // The width restored or given, before the columns grew.
    int m_baseWidth = 0;
};
