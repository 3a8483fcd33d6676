#include "measurement/module/kaerrors.h"

namespace TkMeas {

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

TkError KaErrors::deviceError(int code)
{
    return TkError(code, tr("Device error: %1").arg(deviceErrorText(code)), typeDev());
}

QString KaErrors::deviceErrorText(int code)
{
    switch (code) {
    case 1:
        return tr("Invalid control sequence");
    case 2:
        return tr("Invalid command signature");
    case 3:
        return tr("Invalid write sequence size");
    case 4:
        return tr("Invalid CRC");
    case 5:
        return tr("Invalid command data size");
    case 6:
        return tr("Flash write error");
    case 7:
        return tr("Invalid Modbus register boundary cross");
    case 8:
        return tr("Waveform is not present");
    case 9:
        return tr("Out of waveform data");
    case 10:
        return tr("Invalid waveform size requested");
    case 11:
        return tr("No waveform data");
    case 12:
        return tr("Invalid wavefrom type");
    case 13:
        return tr("Waveforms are not supported for this module type");
    case 20:
        return tr("Invalid command code");
    case 21:
        return tr("Device not ready to execute specified operation");
    case 22:
        return tr("Specified operation is not supported in current device mode");
    case 23:
        return tr("Carrier board flash memory is not detected");
    case 24:
        return tr("Carrier board flash memory exchange error");
    case 25:
        return tr("Mezzanine flash memory is not detected");
    case 26:
        return tr("Mezzanine flash memory exchange error");
    case 27:
        return tr("Unsupported data format version");
    case 28:
        return tr("Invalid module type");
    case 29:
        return tr("Written flash data comparsion error");
    case 30:
        return tr("Invalid network port number");
    case 31:
        return tr("Unsupported network port feature");
    case 32:
        return tr("Ethernet switch mcs is not detected");
    case 33:
        return tr("Invalid command parameter value");
    case 34:
        return tr("Specified operation is not started");
    case 35:
        return tr("Network port initialization error");
    case 50:
        return tr("Operational configuration modification is not started");
    case 51:
        return tr("Operational configuration modification is not finished");
    case 52:
        return tr("Invalid operational configuration identification");
    case 53:
        return tr("Invalid operational configuration block number");
    case 54:
        return tr("Operational configuration size is too large");
    case 56:
        return tr("Invalid operational configuration CRC");
    case 57:
        return tr("Operational configuration is not valid");
    case 58:
        return tr("Invalid operational configuration data format");
    case 59:
        return tr("Unknown operational configuration measurement type");
    default:
        return tr("Unknown error code %1").arg(code);
    }
}

} // namespace TkMeas
