#pragma once

#include "application/kastatecolumn.h"

#include "measurement/config/kaconfigrecorddecoder.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/core/tkerror.h"
#include "measurement/discovery/tessalnetautodiscoveryrecordinfo.h"
#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kadevicerefnetsvc.h"
#include "measurement/module/kamodule.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamoduleinfo.h"
#include "measurement/module/kamoduletypeinfo.h"
#include "tools/kamodule-sim/kasimconfigrecords.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSharedPointer>

// Small helpers of the module column tests (and of the gallery of its
// views): configurations decoded from the record sequence a module sends,
// module references, the records of a poll cycle, and reading a table
// through its model as the delegates do.
namespace KaColumnFixture {

inline QSharedPointer<TkMeas::KaModuleConfig> decodeConfig(KaSimCfg::Records records,
                                                           const TkMeas::KaModuleTypeInfo *type,
                                                           TkError *err = nullptr)
{
    auto cfg = QSharedPointer<TkMeas::KaModuleConfig>::create();
    cfg->setDevTypeInfo(type);
    TkError result;
    TkMeas::KaConfigRecordDecoder::parse(records.end().data(), cfg.data(), result);
    if (err)
        *err = result;
    return cfg;
}

inline QSharedPointer<TkMeas::DeviceRef> netSvcRef(const TkMeas::KaModuleTypeInfo *type,
                                                   const QString &instance,
                                                   const QString &fwVer = QStringLiteral("0.0.13"))
{
    const TkMeas::KaModuleInfo info(type, QStringLiteral("000123"), fwVer,
                                    QStringLiteral("0011223344556677"));
    return QSharedPointer<TkMeas::DeviceRef>(new TkMeas::KaDeviceRefNetSvc(info, instance));
}

// A module as discovered on the network (not opened): an ACIN of the first
// family with the firmware given.
inline QSharedPointer<TkMeas::KaModule> discoveredModule(const QString &fwVer)
{
    TkMeas::TessalNetAutodiscoveryRecordInfo record;
    record.instanceName = QStringLiteral("acin-1");
    record.serial = QStringLiteral("000123");
    record.fwVer = fwVer;
    record.devTypeId = 2;
    record.devModId = 1;
    record.brdTypeId = 1;
    record.devRev = 1;
    record.systemId = 0;
    return QSharedPointer<TkMeas::KaModule>::create(record);
}

struct MeasValues
{
    int failure = 0;
    int alert = 0;
    int danger = 0;
    double value = 0;
    double fs = 0;
    double base = 0;
    bool baseValid = false;
};

// A channel state as one poll cycle reports it.
inline QSharedPointer<TkMeas::KaAcqChannelState>
channelState(int channel, const QList<MeasValues> &meas, bool bypass = false)
{
    auto state = QSharedPointer<TkMeas::KaAcqChannelState>::create();
    state->channel = channel;
    state->status = &TkMeas::KaAcqChannelStatusCodes::ok();
    state->bypass = bypass;
    for (const MeasValues &m : meas) {
        TkMeas::KaMeasState ms;
        ms.index = state->measurements.size();
        ms.failure = m.failure;
        ms.alert = m.alert;
        ms.danger = m.danger;
        ms.value = m.value;
        ms.fullScalePct = m.fs;
        ms.baselinePct = m.base;
        ms.baselineValid = m.baseValid;
        state->measurements.append(ms);
    }
    return state;
}

// One diagnostic ADC reading, present in the block.
inline TkMeas::KaDiagnosticAdcValue adcValue(int channel, bool valueValid, bool fault, float value)
{
    TkMeas::KaDiagnosticAdcValue v;
    v.channel = channel;
    v.valid = true;
    v.flag1 = valueValid;
    v.flag2 = fault;
    v.value = value;
    return v;
}

inline QString text(const QAbstractItemModel *model, int row, int column)
{
    return model->index(row, column).data(Qt::DisplayRole).toString();
}

inline QString tip(const QAbstractItemModel *model, int row, int column)
{
    return model->index(row, column).data(Qt::ToolTipRole).toString();
}

// The condition code of a lamp cell; -100 for a cell without a lamp.
inline int condition(const QAbstractItemModel *model, int row, int column)
{
    const QVariant value = model->index(row, column).data(KaStateTable::ConditionRole);
    return value.isValid() ? value.toInt() : -100;
}

// Asks for the context menu of a cell as a right-button press does and
// returns the menu that popped up, or null.
inline QMenu *openCellMenu(QAbstractItemView *view, int row, int column)
{
    const QRect cell = view->visualRect(view->model()->index(row, column));
    const QPoint pos = cell.center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace KaColumnFixture
