/*
 * Registers, once per process, the types that the device tasks' signals and slots carry, so Qt can
 * queue copies of them across threads. It must run before a queued connection first delivers one
 * of these types.
 */
#include "application/kadevicetaskmetatypes.h"

#include "application/kadeviceconnectionstatus.h"
#include "application/kadevicereqstate.h"
#include "application/kadevicewfchdata.h"
#include "measurement/config/kamoduleconfig.h"
#include "measurement/module/kamodule.h"

namespace KaDeviceTaskMetaTypes {

void registerAll()
{
    // A function-local static runs its initializer exactly once, thread-safely, so repeated or
    // concurrent calls register nothing twice.
    static const bool registered = [] {
        // TkError travels in the error signals, such as wfReadError and streamReadError, and is
        // registered through its own helper.
        TkError::registerMetaType();
        qRegisterMetaType<KaDeviceConnectionStatus>("KaDeviceConnectionStatus");
        // Each name string must match the type as written in the signal and slot signatures, since
        // queued connections look types up by that text.
        qRegisterMetaType<QSharedPointer<KaDeviceReqState>>("QSharedPointer<KaDeviceReqState>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaModule>>("QSharedPointer<TkMeas::KaModule>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaModuleConfig>>(
                "QSharedPointer<TkMeas::KaModuleConfig>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaTimeClockId>>(
                "QSharedPointer<TkMeas::KaTimeClockId>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaModuleState>>(
                "QSharedPointer<TkMeas::KaModuleState>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaModuleDiagnostic>>(
                "QSharedPointer<TkMeas::KaModuleDiagnostic>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaAcqChannelState>>(
                "QSharedPointer<TkMeas::KaAcqChannelState>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaAcqChSetFlagReqData>>(
                "QSharedPointer<TkMeas::KaAcqChSetFlagReqData>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaDoutResetReqData>>(
                "QSharedPointer<TkMeas::KaDoutResetReqData>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaDoutManualChangeReqData>>(
                "QSharedPointer<TkMeas::KaDoutManualChangeReqData>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaDoutTypeState>>(
                "QSharedPointer<TkMeas::KaDoutTypeState>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaWfReqData>>(
                "QSharedPointer<TkMeas::KaWfReqData>");
        qRegisterMetaType<QSharedPointer<TkMeas::KaWfInfo>>("QSharedPointer<TkMeas::KaWfInfo>");
        // The space between the closing angle brackets follows the form that Qt's normalized
        // signatures give nested templates.
        qRegisterMetaType<QList<QSharedPointer<KaDeviceWfChData>>>(
                "QList<QSharedPointer<KaDeviceWfChData> >");
        return true;
    }();
    // The flag only holds the once-run initializer; nothing reads it.
    Q_UNUSED(registered)
}

} // namespace KaDeviceTaskMetaTypes
