#pragma once

#include "measurement/core/tkerror.h"

#include <QCoreApplication>
#include <QObject>

namespace TkMeas {

// The module layer's errors: "ka_proto" for failures the program detects
// itself, "ka_dev" for error codes a module reports.
class KaErrors
{
    Q_GADGET
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaErrors)

public:
    KaErrors() = delete;

    static const QString &typeProto();
    static const QString &typeDev();

    static TkError error(int code, const QString &message);

    static TkError invalidConnectionParams();
    static TkError cannotSetupConnection();
    static TkError connectionNotOpened();
    static TkError connectionLost();
    // How an exchange that was sent failed, for connectionLost with its reason.
    enum class LostCause {
        NoReply, // nothing within the time-out
        ClosedByModule, // the module ended the connection
        Abandoned, // this side closed the connection under it
        Other,
    };
    // connectionLost, saying which request failed, how and after how long
    // against its time-out; detail is the transport's own word (Other).
    static TkError connectionLost(const QString &request, LostCause cause, int timeoutMs,
                                  qint64 elapsedMs, const QString &detail = QString());
    static QString inputReadRequest(int reg, int count);
    static QString exchangeRequest(int writeReg, int writeCount, int readReg, int readCount);
    static TkError invalidRespFormat();
    static TkError invalidRespStatus();
    static TkError insufficientRespDataSize();
    static TkError noValidConfig();
    static TkError invalidCfgBlockDataSize();
    static TkError measTypesMismatch();
    static TkError livebitNotChanged();
    // livebitNotChanged, with how long and over how many state reads the
    // livebit stayed as it was, against the limit.
    static TkError livebitNotChanged(qint64 unchangedMs, int reads, qint64 limitMs);
    static TkError streamDataOverflow();
    static TkError streamDataRecvTimeout();
    static TkError acqChNotEnabled(int channel);
    // Requests the connection refuses itself, before anything is sent.
    static TkError reqDataTooLarge(int size, int maxSize);
    static TkError reqChannelInvalid(int channel, int maxChannel);
    static TkError reqSampleCountInvalid(int samples, int maxSamples);

    // The error codes a module reports (type "ka_dev").
    enum DeviceErrorCode {
        DevInvalidControlSequence = 1,
        DevInvalidCommandSignature = 2,
        DevInvalidWriteSequenceSize = 3,
        DevInvalidCrc = 4,
        DevInvalidCommandDataSize = 5,
        DevFlashWriteError = 6,
        DevInvalidRegisterBoundaryCross = 7,
        DevWaveformNotPresent = 8,
        DevOutOfWaveformData = 9,
        DevInvalidWaveformSize = 10,
        DevNoWaveformData = 11,
        DevInvalidWaveformType = 12,
        DevWaveformsNotSupported = 13,
        DevInvalidCommandCode = 20,
        DevNotReady = 21,
        DevOperationNotSupportedInMode = 22,
        DevCarrierFlashNotDetected = 23,
        DevCarrierFlashExchangeError = 24,
        DevMezzanineFlashNotDetected = 25,
        DevMezzanineFlashExchangeError = 26,
        DevUnsupportedDataFormatVersion = 27,
        DevInvalidModuleType = 28,
        DevFlashCompareError = 29,
        DevInvalidNetworkPort = 30,
        DevUnsupportedNetworkPortFeature = 31,
        DevEthernetSwitchNotDetected = 32,
        DevInvalidCommandParameter = 33,
        DevOperationNotStarted = 34,
        DevNetworkPortInitError = 35,
        DevConfigModificationNotStarted = 50,
        DevConfigModificationNotFinished = 51,
        DevInvalidConfigId = 52,
        DevInvalidConfigBlockNumber = 53,
        DevConfigTooLarge = 54,
        DevInvalidConfigCrc = 56,
        DevConfigNotValid = 57,
        DevInvalidConfigDataFormat = 58,
        DevUnknownConfigMeasType = 59,
    };
    Q_ENUM(DeviceErrorCode)

    static TkError deviceError(int code);
    static QString deviceErrorText(int code);
};

// Kept for the translation context of the Modbus layer; it has no members.
class KaModuleMbErrors
{
    Q_GADGET
    Q_DECLARE_TR_FUNCTIONS(TkMeas::KaModuleMbErrors)

public:
    KaModuleMbErrors() = delete;
};

} // namespace TkMeas
