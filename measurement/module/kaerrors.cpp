/*
 * Builds the TkErrors the module layer raises. Errors the program detects itself go through
 * error() with the "ka_proto" type, and the fixed ones here use negative codes. Codes a module
 * reports keep their own positive value under "ka_dev" and take their text from deviceErrorText.
 * The detailed connectionLost and livebitNotChanged overloads reuse the plain error's code and
 * text as their first message, then add a second translated line with the figures.
 */
#include "measurement/module/kaerrors.h"

namespace TkMeas {

// Built once on first use and returned by reference, so each call yields the same string;
// KaModule::readConfig compares an error's type against these values.
const QString &KaErrors::typeProto()
{
    static const QString type = QStringLiteral("ka_proto");
    return type;
}

const QString &KaErrors::typeDev()
{
    static const QString type = QStringLiteral("ka_dev");
    return type;
}

// Each error made here has the ka_proto type. The fixed errors below use codes -2 to -22, with no
// error at -6, -10, -13 or -15.
TkError KaErrors::error(int code, const QString &message)
{
    return TkError(code, message, typeProto());
}

TkError KaErrors::invalidConnectionParams()
{
    return error(-2, tr("Invalid connection parameters"));
}

TkError KaErrors::cannotSetupConnection()
{
    return error(-3, tr("Cannot setup connection with device"));
}

TkError KaErrors::connectionNotOpened()
{
    return error(-4, tr("Connection with device is not opened"));
}

TkError KaErrors::connectionLost()
{
    return error(-5, tr("Connection lost"));
}

// Keeps code -5 and the plain connectionLost text as its first message, then adds a bracketed
// reason chosen by cause. E.g. NoReply with request inputReadRequest(100, 10), timeoutMs 1000 and
// elapsedMs 3000 gives "(no reply to the read of 10 input registers from 100 within its time-out
// of 1000 ms; given up after 3000 ms)".
TkError KaErrors::connectionLost(const QString &request, LostCause cause, int timeoutMs,
                                 qint64 elapsedMs, const QString &detail)
{
    // Stays empty for a cause value outside the four cases, leaving only the plain text.
    QString why;
    switch (cause) {
    case LostCause::NoReply:
        why = tr("(no reply to %1 within its time-out of %2 ms; given up after %3 ms)")
                      .arg(request)
                      .arg(timeoutMs)
                      .arg(elapsedMs);
        break;
    // timeoutMs is used only for NoReply and detail only for Other; the other causes ignore them.
    case LostCause::ClosedByModule:
        why = tr("(the module closed the connection during %1, %2 ms after it was sent)")
                      .arg(request)
                      .arg(elapsedMs);
        break;
    case LostCause::Abandoned:
        why = tr("(%1 abandoned after %2 ms: the connection was closed on this side)")
                      .arg(request)
                      .arg(elapsedMs);
        break;
    case LostCause::Other:
        why = tr("(%1 failed after %2 ms: %3)").arg(request).arg(elapsedMs).arg(detail);
        break;
    }
    return TkError::fromMessages(-5, {connectionLost().text(), why}, typeProto());
}

// A phrase for connectionLost's request. %1 takes count and %2 takes reg, so (100, 10) reads "the
// read of 10 input registers from 100".
QString KaErrors::inputReadRequest(int reg, int count)
{
    return tr("the read of %1 input registers from %2").arg(count).arg(reg);
}

// The placeholders take writeCount, writeReg, readCount and readReg in that order. E.g. (200, 4,
// 100, 10) gives "writes 4 registers at 200 and reads 10 from 100".
QString KaErrors::exchangeRequest(int writeReg, int writeCount, int readReg, int readCount)
{
    return tr("the exchange that writes %1 registers at %2 and reads %3 from %4")
            .arg(writeCount)
            .arg(writeReg)
            .arg(readCount)
            .arg(readReg);
}

TkError KaErrors::invalidRespFormat()
{
    return error(-7, tr("Invalid command response format"));
}

TkError KaErrors::invalidRespStatus()
{
    return error(-8, tr("Invalid command response status"));
}

TkError KaErrors::insufficientRespDataSize()
{
    return error(-9, tr("Insufficient command response data size"));
}

TkError KaErrors::noValidConfig()
{
    return error(-11, tr("No valid configuration was detected in module"));
}

TkError KaErrors::invalidCfgBlockDataSize()
{
    return error(-12, tr("Invalid read configuration block data size"));
}

TkError KaErrors::measTypesMismatch()
{
    return error(-14, tr("Measurements types mismatch on configuration parse"));
}

TkError KaErrors::livebitNotChanged()
{
    return error(-16, tr("Livebit change is not detected"));
}

// Keeps code -16 and the plain text first. The placeholders run reads, unchangedMs, limitMs,
// unlike the parameter order, so (5000, 12, 3000) says "the same over 12 state reads in 5000 ms;
// more than 3000 ms is taken as a hung module".
TkError KaErrors::livebitNotChanged(qint64 unchangedMs, int reads, qint64 limitMs)
{
    return TkError::fromMessages(
            -16,
            {livebitNotChanged().text(),
             tr("(the same over %1 state reads in %2 ms; more than %3 ms is taken as a hung "
                "module)")
                     .arg(reads)
                     .arg(unchangedMs)
                     .arg(limitMs)},
            typeProto());
}

TkError KaErrors::streamDataOverflow()
{
    return error(-17, tr("Stream data overflow"));
}

TkError KaErrors::streamDataRecvTimeout()
{
    return error(-18, tr("Stream data receive timeout"));
}

TkError KaErrors::acqChNotEnabled(int channel)
{
    return error(
            -19,
            tr("Data acquisition channel %1 is not enabled in module configuration").arg(channel));
}

// These three report a request refused before sending, with code -20, -21 or -22 and the limit it
// broke. E.g. reqChannelInvalid(9, 7) says channel 9 is outside 0 to 7.
TkError KaErrors::reqDataTooLarge(int size, int maxSize)
{
    return error(-20,
                 tr("Command data of %1 bytes exceeds the %2 bytes a command can carry; "
                    "the request was not sent")
                         .arg(size)
                         .arg(maxSize));
}

TkError KaErrors::reqChannelInvalid(int channel, int maxChannel)
{
    return error(-21,
                 tr("Acquisition channel %1 is outside 0 to %2; the request was not sent")
                         .arg(channel)
                         .arg(maxChannel));
}

TkError KaErrors::reqSampleCountInvalid(int samples, int maxSamples)
{
    return error(-22,
                 tr("A waveform read of %1 samples is outside 1 to %2; "
                    "the request was not sent")
                         .arg(samples)
                         .arg(maxSamples));
}

// Keeps the module's code unchanged and puts "Device error: " before its text. The ka_dev type
// keeps it apart from a ka_proto error with the same number.
TkError KaErrors::deviceError(int code)
{
    return TkError(code, tr("Device error: %1").arg(deviceErrorText(code)), typeDev());
}

// Maps each DeviceErrorCode value to its text through tr. Codes 14-19, 36-49 and 55 have no enum
// value.
QString KaErrors::deviceErrorText(int code)
{
    switch (code) {
    case DevInvalidControlSequence:
        return tr("Invalid control sequence");
    case DevInvalidCommandSignature:
        return tr("Invalid command signature");
    case DevInvalidWriteSequenceSize:
        return tr("Invalid write sequence size");
    case DevInvalidCrc:
        return tr("Invalid CRC");
    case DevInvalidCommandDataSize:
        return tr("Invalid command data size");
    case DevFlashWriteError:
        return tr("Flash write error");
    case DevInvalidRegisterBoundaryCross:
        return tr("Invalid Modbus register boundary cross");
    case DevWaveformNotPresent:
        return tr("Waveform is not present");
    case DevOutOfWaveformData:
        return tr("Out of waveform data");
    case DevInvalidWaveformSize:
        return tr("Invalid waveform size requested");
    case DevNoWaveformData:
        return tr("No waveform data");
    case DevInvalidWaveformType:
        return tr("Invalid wavefrom type");
    case DevWaveformsNotSupported:
        return tr("Waveforms are not supported for this module type");
    case DevInvalidCommandCode:
        return tr("Invalid command code");
    case DevNotReady:
        return tr("Device not ready to execute specified operation");
    case DevOperationNotSupportedInMode:
        return tr("Specified operation is not supported in current device mode");
    case DevCarrierFlashNotDetected:
        return tr("Carrier board flash memory is not detected");
    case DevCarrierFlashExchangeError:
        return tr("Carrier board flash memory exchange error");
    case DevMezzanineFlashNotDetected:
        return tr("Mezzanine flash memory is not detected");
    case DevMezzanineFlashExchangeError:
        return tr("Mezzanine flash memory exchange error");
    case DevUnsupportedDataFormatVersion:
        return tr("Unsupported data format version");
    case DevInvalidModuleType:
        return tr("Invalid module type");
    case DevFlashCompareError:
        return tr("Written flash data comparsion error");
    case DevInvalidNetworkPort:
        return tr("Invalid network port number");
    case DevUnsupportedNetworkPortFeature:
        return tr("Unsupported network port feature");
    case DevEthernetSwitchNotDetected:
        return tr("Ethernet switch mcs is not detected");
    case DevInvalidCommandParameter:
        return tr("Invalid command parameter value");
    case DevOperationNotStarted:
        return tr("Specified operation is not started");
    case DevNetworkPortInitError:
        return tr("Network port initialization error");
    case DevConfigModificationNotStarted:
        return tr("Operational configuration modification is not started");
    case DevConfigModificationNotFinished:
        return tr("Operational configuration modification is not finished");
    case DevInvalidConfigId:
        return tr("Invalid operational configuration identification");
    case DevInvalidConfigBlockNumber:
        return tr("Invalid operational configuration block number");
    case DevConfigTooLarge:
        return tr("Operational configuration size is too large");
    case DevInvalidConfigCrc:
        return tr("Invalid operational configuration CRC");
    case DevConfigNotValid:
        return tr("Operational configuration is not valid");
    case DevInvalidConfigDataFormat:
        return tr("Invalid operational configuration data format");
    case DevUnknownConfigMeasType:
        return tr("Unknown operational configuration measurement type");
    // Any other code, e.g. 55 or a negative one, gives "Unknown error code 55" with that number.
    default:
        return tr("Unknown error code %1").arg(code);
    }
}

} // namespace TkMeas
