#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class HLChannelsDefaultDisplayModel;
class HLConfigChannel;
class HLConfigChannelsRef;
class QDialogButtonBox;
class QLabel;
class QVBoxLayout;
class TableParamsView;

// Lets the user choose channels of a reference to add: the channels of the
// selected rows, in row order. The size and the table layout are kept
// between runs.
class HLChannelsSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    HLChannelsSelectionDialog(QWidget *parent, const HLConfigChannelsRef *ref);
    ~HLChannelsSelectionDialog() override;

    QList<HLConfigChannel *> selectedChannels() const;

    TableParamsView *channelsView() const { return m_view; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

private slots:
    void updateActionsState();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    std::unique_ptr<HLChannelsDefaultDisplayModel> m_model;
    QVBoxLayout *m_layout;
    QLabel *m_label;
    TableParamsView *m_view;
    QDialogButtonBox *m_buttonBox;
};
