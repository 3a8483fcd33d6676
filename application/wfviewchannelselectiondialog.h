#pragma once

#include "framework/widgets/hldialog.h"

#include <QList>
#include <QSharedPointer>

class QDialogButtonBox;
class QPushButton;
class TableParamsView;
class WfViewChannelInfo;
class WfViewChannelSelectionModel;

// Picks the channels the waveform window shows; the ticks, the dialog's
// size and the table layout are kept for the next time.
class WfViewChannelSelectionDialog : public HLDialog
{
    Q_OBJECT

public:
    WfViewChannelSelectionDialog(QWidget *parent,
                                 QList<QSharedPointer<WfViewChannelInfo>> channels);
    ~WfViewChannelSelectionDialog() override;

    QList<QSharedPointer<WfViewChannelInfo>> selectedChannels() const;

    WfViewChannelSelectionModel *model() const { return m_model; }
    TableParamsView *channelsView() const { return m_view; }
    QPushButton *okButton() const;
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *selectAllButton() const { return m_selectAll; }

protected:
    void retranslateUi() override;

private slots:
    void updateUi();

private:
    void fitColumns();

    TableParamsView *m_view;
    QDialogButtonBox *m_buttons;
    QPushButton *m_clear;
    QPushButton *m_selectAll;
    WfViewChannelSelectionModel *m_model;
};
