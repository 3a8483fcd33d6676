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
    static TkError invalidRespFormat();
    static TkError invalidRespStatus();
    static TkError insufficientRespDataSize();
    static TkError noValidConfig();
    static TkError invalidCfgBlockDataSize();
    static TkError measTypesMismatch();
    static TkError livebitNotChanged();
    static TkError streamDataOverflow();
    static TkError streamDataRecvTimeout();
    static TkError acqChNotEnabled(int channel);
    // Requests the connection refuses itself, before anything is sent.
    static TkError reqDataTooLarge(int size, int maxSize);
    static TkError reqChannelInvalid(int channel, int maxChannel);
    static TkError reqSampleCountInvalid(int samples, int maxSamples);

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
