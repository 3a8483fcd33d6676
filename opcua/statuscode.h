#pragma once

#include <QString>

class QDebug;

namespace OpcUa {

// An OPC UA status code: the condition in the upper 16 bits, info bits below.
// A value type of its own so that a status never passes for an id or a count:
// the named codes convert to it, a bare number only explicitly.
class StatusCode
{
public:
    enum Code : quint32 {
        Good = 0x00000000u,
        Uncertain = 0x40000000u,
        Bad = 0x80000000u,
        BadUnexpectedError = 0x80010000u,
        BadInternalError = 0x80020000u,
        BadOutOfMemory = 0x80030000u,
        BadCommunicationError = 0x80050000u,
        BadEncodingError = 0x80060000u,
        BadDecodingError = 0x80070000u,
        BadEncodingLimitsExceeded = 0x80080000u,
        BadUnknownResponse = 0x80090000u,
        BadTimeout = 0x800A0000u,
        BadServiceUnsupported = 0x800B0000u,
        BadShutdown = 0x800C0000u,
        BadServerNotConnected = 0x800D0000u,
        BadNothingToDo = 0x800F0000u,
        BadTooManyOperations = 0x80100000u,
        BadIdentityTokenInvalid = 0x80200000u,
        BadSecureChannelIdInvalid = 0x80220000u,
        BadSessionIdInvalid = 0x80250000u,
        BadSessionClosed = 0x80260000u,
        BadSessionNotActivated = 0x80270000u,
        BadSubscriptionIdInvalid = 0x80280000u,
        BadRequestCancelledByClient = 0x802C0000u,
        BadNoCommunication = 0x80310000u,
        BadNodeIdUnknown = 0x80340000u,
        BadAttributeIdInvalid = 0x80350000u,
        BadOutOfRange = 0x803C0000u,
        BadSecurityPolicyRejected = 0x80550000u,
        BadTypeMismatch = 0x80740000u,
        BadTooManyPublishRequests = 0x80780000u,
        BadNoSubscription = 0x80790000u,
        BadSequenceNumberUnknown = 0x807A0000u,
        BadMessageNotAvailable = 0x807B0000u,
        BadTcpMessageTypeInvalid = 0x807E0000u,
        BadTcpSecureChannelUnknown = 0x807F0000u,
        BadTcpMessageTooLarge = 0x80800000u,
        BadTcpNotEnoughResources = 0x80810000u,
        BadTcpInternalError = 0x80820000u,
        BadTcpEndpointUrlInvalid = 0x80830000u,
        BadRequestInterrupted = 0x80840000u,
        BadRequestTimeout = 0x80850000u,
        BadSecureChannelClosed = 0x80860000u,
        BadSecureChannelTokenUnknown = 0x80870000u,
        BadSequenceNumberInvalid = 0x80880000u,
        BadInvalidArgument = 0x80AB0000u,
        BadConnectionRejected = 0x80AC0000u,
        BadDisconnect = 0x80AD0000u,
        BadConnectionClosed = 0x80AE0000u,
        BadInvalidState = 0x80AF0000u,
        BadRequestTooLarge = 0x80B80000u,
        BadResponseTooLarge = 0x80B90000u,
        BadProtocolVersionUnsupported = 0x80BE0000u,
    };

    // Info bits of a data value's status: the monitored item's queue overflowed.
    static constexpr quint32 overflowMask = 0x0480u;

    constexpr StatusCode() = default;
    constexpr StatusCode(Code code)
        : m_code(code)
    { }
    // A code as it came off the wire.
    constexpr explicit StatusCode(quint32 code)
        : m_code(code)
    { }

    constexpr quint32 code() const { return m_code; }
    // The code without its info bits, for comparing conditions.
    constexpr StatusCode condition() const { return StatusCode(m_code & 0xFFFF0000u); }
    constexpr bool isGood() const { return (m_code >> 30) == 0; }
    constexpr bool isBad() const { return (m_code >> 30) >= 2; }
    constexpr bool isOverflow() const { return (m_code & overflowMask) == overflowMask; }
    // Symbolic name of the condition, e.g. "BadTimeout".
    QString name() const;
    // "0x800a0000 BadTimeout", for logs and test failures.
    QString toString() const;

    friend constexpr bool operator==(StatusCode a, StatusCode b) { return a.m_code == b.m_code; }
    friend constexpr bool operator!=(StatusCode a, StatusCode b) { return a.m_code != b.m_code; }

private:
    quint32 m_code = Good;
};

QDebug operator<<(QDebug dbg, StatusCode status);

} // namespace OpcUa
