#pragma once

#include "framework/config/hlchannelsrefmanualmultipleconfig.h"
#include "framework/config/hlchannelsrefparamswidget.h"

#include <QList>
#include <QPointer>

#include <functional>

class HLChannelsDefaultDisplayModel;
class HLChannelsRefManualMultipleParamsWidgetRowOp;
class HLChannelsSelectionDialog;
class QAction;
class QToolBar;
class TableParamsView;

// Edits a hand-picked channel list in a channel table: adds channels chosen
// in the selection dialog after the selected rows, moves the selected rows
// up or down and removes them. Table rows are the list's visible positions.
class HLChannelsRefManualMultipleParamsWidget : public HLChannelsRefParamsWidget
{
    Q_OBJECT

public:
    // Runs the selection dialog and returns its result; exec() by default.
    using DialogRunner = std::function<int(HLChannelsSelectionDialog *)>;

    explicit HLChannelsRefManualMultipleParamsWidget(QWidget *parent = nullptr);
    ~HLChannelsRefManualMultipleParamsWidget() override;

    HLChannelsRefManualMultipleConfig *config() const { return m_config; }
    void setConfig(HLChannelsRefManualMultipleConfig *config);
    void setDialogRunner(DialogRunner runner);

    TableParamsView *view() const { return m_view; }
    HLChannelsDefaultDisplayModel *model() const { return m_model; }
    QAction *moveUpAction() const { return m_moveUp; }
    QAction *moveDownAction() const { return m_moveDown; }
    QAction *addChannelsAction() const { return m_add; }
    QAction *removeChannelsAction() const { return m_remove; }

    // The distinct selected rows, ascending.
    QList<int> selectedRows() const;

public slots:
    void updateActionsState();
    void moveUp();
    void moveDown();
    void add();
    void remove();

protected:
    void changeEvent(QEvent *event) override;

private:
    // The selected rows cut into runs of consecutive rows, applied from the
    // top or from the bottom.
    void applyRunsAscending(const HLChannelsRefManualMultipleParamsWidgetRowOp &op);
    void applyRunsDescending(const HLChannelsRefManualMultipleParamsWidgetRowOp &op);
    void retranslateUi();

    QPointer<HLChannelsRefManualMultipleConfig> m_config;
    HLChannelsDefaultDisplayModel *m_model;
    QToolBar *m_toolBar;
    TableParamsView *m_view;
    QAction *m_moveUp;
    QAction *m_moveDown;
    QAction *m_add;
    QAction *m_remove;
    DialogRunner m_runDialog;
};
