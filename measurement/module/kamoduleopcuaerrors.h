#pragma once

#include "measurement/core/tkerror.h"
#include "opcua/statuscode.h"

#include <QCoreApplication>
#include <QObject>

namespace TkMeas {

// Errors of the OPC UA acquisition stream (type "ka_con_opcua"). The status
// factories append the OPC UA status code and its name to the text.
class KaModuleOpcUaErrors
{
    Q_GADGET
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaModuleOpcUaErrors)

public:
    KaModuleOpcUaErrors() = delete;

    static const QString &type();

    static TkError chParamsReadFailed(OpcUa::StatusCode status);
    static TkError subscriptionCreateFailed(OpcUa::StatusCode status);
    static TkError monitoredItemsCreateFailed(OpcUa::StatusCode status);
    static TkError dataRecvError(OpcUa::StatusCode status);
    // The server gave a sample rate no stream can be sized for.
    static TkError chSampleRateInvalid(int channel, double rate);
    // The precise rate is not the one the sample rate is a rounding of.
    static TkError chSampleRatesDisagree(int channel, double rate, double preciseRate);
    static TkError invalidStreamIndex(int index);

private:
    static TkError withStatus(int code, const QString &text, OpcUa::StatusCode status);
};

} // namespace TkMeas
