#pragma once

#include "application/kadeviceconnectionstatus.h"
#include "application/wfviewadcchprocresult.h"
#include "tableview/tableparamsmodel.h"

#include <QColor>
#include <QList>
#include <QSharedPointer>

class KaDevicePollTask;
class WfViewChannelCtx;

// One row of the results table: a displayed channel, its module's
// connection state and its latest result.
struct WfViewParamsModelItem
{
    QColor color; // the channel's graph colour
    WfViewChannelCtx *channel = nullptr; // not owned
    QSharedPointer<WfViewAdcChProcResult> result; // null until the first one
    int conStatus = KaDeviceConnectionStatus::Disconnected;
    TkError error;
};

// The table under the waveform plots: per channel whether its graphs show,
// the module's connection LED, the channel's identity and the figures of its
// latest block. Figures that the block does not define, and levels that its
// lines would put off by more than 1 mV (DC) or 0.2 % (AC), stay empty with
// the reason in their tips; defined ones that are not finite show as a dash.
class WfViewParamsModel : public TableParamsModel<WfViewParamsModelItem>
{
    Q_OBJECT

public:
    enum Column {
        ChEn,
        ConStatus,
        Module,
        ChName,
        Source,
        Timestamp,
        ChGmFreq,
        SyncMarks,
        DC,
        AC,
        PeakFreq,
        PeakAmp,
        PeakRMS,
        PeakPha,
        SNR,
        THD,
        SINAD,
        SFDR,
        ENOB,
        ColumnCount
    };

    explicit WfViewParamsModel(QObject *parent = nullptr);
    ~WfViewParamsModel() override;

    // One row per channel context, in order, inside one model reset.
    void setChannels(const QList<WfViewChannelCtx *> &channels);

public slots:
    void setResults(QList<QSharedPointer<WfViewAdcChProcResult>> results);
    void clearResults();
    void updateData();
    // Headers and cells again, in the language now chosen.
    void retranslate();

private slots:
    void updateConStatus();

private:
    void deleteItems();
};
