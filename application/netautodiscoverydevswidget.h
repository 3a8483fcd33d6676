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
    // How many pixels the columns have grown for their texts, beyond the
    // widths they were given, since the widget was made.
    int widenedBy() const { return m_widened; }

public slots:
    void selectAll();
    void clearSelection();

signals:
    void selectionChanged();
    // The columns grew for a text they show; widenedBy() says by how much.
    void columnsWidened();

protected:
    void retranslateUi() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void fitHeaders();
    void fitRows(int first, int last);

    NetAutodiscoveryModel m_model;
    QGroupBox *m_groupBox = nullptr;
    TableParamsView *m_view = nullptr;
    int m_widened = 0;
    // What the last column, which stretches, is taken to have.
    int m_lastColumnWidth = 0;
};
