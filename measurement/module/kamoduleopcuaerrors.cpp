/*
 * Builds the TkError values of the OPC UA acquisition stream, each with its own fixed negative
 * code and a translated text, all under the one type string. The four status factories go through
 * withStatus, which appends the status code and its name. The rate and index factories put their
 * numbers into the text instead.
 */
#include "measurement/module/kamoduleopcuaerrors.h"

namespace TkMeas {

const QString &KaModuleOpcUaErrors::type()
{
    // Built on the first call; every caller gets a reference to this one string.
    static const QString value = QStringLiteral("ka_con_opcua");
    return value;
}

TkError KaModuleOpcUaErrors::withStatus(int code, const QString &text, OpcUa::StatusCode status)
{
    // The code is zero-padded to eight hex digits, so a status code of 0x2 appears as "Status
    // 0x00000002", after the text and a period.
    const QString message = QStringLiteral("%1. Status 0x%2: %3")
                                    .arg(text)
                                    .arg(status.code(), 8, 16, QLatin1Char('0'))
                                    .arg(status.name());
    return TkError(code, message, type());
}

TkError KaModuleOpcUaErrors::chParamsReadFailed(OpcUa::StatusCode status)
{
    return withStatus(-1, tr("Acquisition channel paramaeters read request failed"), status);
}

TkError KaModuleOpcUaErrors::subscriptionCreateFailed(OpcUa::StatusCode status)
{
    return withStatus(-2, tr("Acquisition channels raw data subscription create request failed"),
                      status);
}

TkError KaModuleOpcUaErrors::monitoredItemsCreateFailed(OpcUa::StatusCode status)
{
    return withStatus(-3, tr("Acquisition channels monitored items create request failed"), status);
}

TkError KaModuleOpcUaErrors::dataRecvError(OpcUa::StatusCode status)
{
    return withStatus(-4, tr("Acquisition channels data receive error"), status);
}

TkError KaModuleOpcUaErrors::chSampleRateInvalid(int channel, double rate)
{
    // Rates are printed with up to 12 significant digits, so 1e6 shows as 1000000 and a fractional
    // rate keeps its digits.
    return TkError(-5,
                   tr("Acquisition channel %1 sample rate %2 Hz is not valid")
                           .arg(channel)
                           .arg(rate, 0, 'g', 12),
                   type());
}

TkError KaModuleOpcUaErrors::chSampleRatesDisagree(int channel, double rate, double preciseRate)
{
    return TkError(-7,
                   tr("Acquisition channel %1 precise sample rate %2 Hz disagrees with its "
                      "sample rate %3 Hz")
                           .arg(channel)
                           .arg(preciseRate, 0, 'g', 12)
                           .arg(rate, 0, 'g', 12),
                   type());
}

TkError KaModuleOpcUaErrors::invalidStreamIndex(int index)
{
    return TkError(-6, tr("Invalid acquisition channel stream index %1").arg(index), type());
}

} // namespace TkMeas
