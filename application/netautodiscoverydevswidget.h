#pragma once

#include "application/netautodiscoverymodel.h"
#include "framework/widgets/hlbasewidget.h"

class QGroupBox;
class TableParamsView;

// The titled table of discovered modules with their check boxes.
class NetAutodiscoveryDevsWidget : public HLBaseWidget
{
    Q_OBJECT

public:
    explicit NetAutodiscoveryDevsWidget(QWidget *parent = nullptr);
    ~NetAutodiscoveryDevsWidget() override;

    QList<QSharedPointer<TkMeas::DeviceRef>> selectedDevices() const;
    int checkedCount() const;

    NetAutodiscoveryModel *model() { return &m_model; }
    TableParamsView *view() const { return m_view; }

public slots:
    void selectAll();
    void clearSelection();

signals:
    void selectionChanged();

protected:
    void retranslateUi() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void fitHeaders();

    NetAutodiscoveryModel m_model;
    QGroupBox *m_groupBox = nullptr;
    TableParamsView *m_view = nullptr;
};
