#pragma once

#include "tableview/tableparamsmodel.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

class WfViewChannelInfo;

// One row of the channel selection: a channel and whether it is ticked.
class WfViewChannelSelectionModelItem : public QObject
{
    Q_OBJECT

public:
    explicit WfViewChannelSelectionModelItem(QSharedPointer<WfViewChannelInfo> channel,
                                             QObject *parent = nullptr);

    const QSharedPointer<WfViewChannelInfo> &channel() const { return m_channel; }
    bool isTicked() const { return m_ticked; }
    void setTicked(bool ticked);

signals:
    void checkStateChanged(bool en);

private:
    bool m_ticked = false;
    QSharedPointer<WfViewChannelInfo> m_channel;
};

// The channels offered to the waveform window, each with a tick that is
// remembered per module and channel name from one selection to the next.
class WfViewChannelSelectionModel : public TableParamsModel<WfViewChannelSelectionModelItem>
{
    Q_OBJECT

public:
    enum Column { ChEn, Module, ChName, ColumnCount };

    explicit WfViewChannelSelectionModel(QObject *parent = nullptr);
    // Stores every row's tick.
    ~WfViewChannelSelectionModel() override;

    void setChannels(const QList<QSharedPointer<WfViewChannelInfo>> &channels);
    QList<QSharedPointer<WfViewChannelInfo>> selectedChannels() const;
    int checkedCount() const;

signals:
    void selectionChanged();

public slots:
    void selectAll();
    void clearSelection();

private slots:
    void onItemSelectionChanged();

private:
    void setAllTicked(bool ticked);
    void storeSelection() const;
    void deleteItems();
};
