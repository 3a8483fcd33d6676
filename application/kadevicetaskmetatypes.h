#pragma once

// The module records that the device tasks' signals and slots carry, as
// metatypes for queued connections. The shared pointers of QObject classes
// (KaModule, KaModuleConfig, KaDeviceReqState) are known to Qt already.

#include "measurement/module/kaacqchannelstate.h"
#include "measurement/module/kaacqchsetflagreqdata.h"
#include "measurement/module/kadoutmanualchangereqdata.h"
#include "measurement/module/kadoutresetreqdata.h"
#include "measurement/module/kadouttypestate.h"
#include "measurement/module/kamodulediagnostic.h"
#include "measurement/module/kamodulestate.h"
#include "measurement/module/katimeclockid.h"
#include "measurement/module/kawfinfo.h"
#include "measurement/module/kawfreqdata.h"

#include <QMetaType>
#include <QSharedPointer>

Q_DECLARE_METATYPE(QSharedPointer<TkMeas::KaTimeClockId>)
Q_DECLARE_METATYPE(QSharedPointer<TkMeas::KaModuleState>)
Q_DECLARE_METATYPE(QSharedPointer<TkMeas::KaModuleDiagnostic>)
Q_DECLARE_METATYPE(QSharedPointer<TkMeas::KaAcqChannelState>)
Q_DECLARE_METATYPE(QSharedPointer<TkMeas::KaAcqChSetFlagReqData>)
Q_DECLARE_METATYPE(QSharedPointer<TkMeas::KaDoutResetReqData>)
Q_DECLARE_METATYPE(QSharedPointer<TkMeas::KaDoutManualChangeReqData>)
Q_DECLARE_METATYPE(QSharedPointer<TkMeas::KaDoutTypeState>)
Q_DECLARE_METATYPE(QSharedPointer<TkMeas::KaWfReqData>)
Q_DECLARE_METATYPE(QSharedPointer<TkMeas::KaWfInfo>)

namespace KaDeviceTaskMetaTypes {

// Registers every metatype of the device tasks under the names their
// signatures use; once per process, from any thread.
void registerAll();

} // namespace KaDeviceTaskMetaTypes
