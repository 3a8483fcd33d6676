/*
 * Turns a status code into readable text: name() looks up the condition's symbolic name in a
 * sorted table, toString() puts the hex value in front of it, and a QDebug stream operator prints
 * that text. The table names more conditions than the StatusCode enum declares, so many codes read
 * off the wire still get a name.
 */
#include "opcua/statuscode.h"

#include <QDebug>

#include <algorithm>
#include <iterator>

namespace OpcUa {

namespace {

// One table entry: a condition value with zero info bits, and its symbolic name.
struct NamedCode
{
    // Must be unique and ascending across the table for the binary search.
    quint32 code;
    const char *name;
};

// Sorted by code for a binary search.
const NamedCode names[] = {
        {0x00000000u, "Good"},
        {0x002D0000u, "GoodSubscriptionTransferred"},
        {0x002F0000u, "GoodOverload"},
        {0x40000000u, "Uncertain"},
        {0x80000000u, "Bad"},
        {0x80010000u, "BadUnexpectedError"},
        {0x80020000u, "BadInternalError"},
        {0x80030000u, "BadOutOfMemory"},
        {0x80040000u, "BadResourceUnavailable"},
        {0x80050000u, "BadCommunicationError"},
        {0x80060000u, "BadEncodingError"},
        {0x80070000u, "BadDecodingError"},
        {0x80080000u, "BadEncodingLimitsExceeded"},
        {0x80090000u, "BadUnknownResponse"},
        {0x800A0000u, "BadTimeout"},
        {0x800B0000u, "BadServiceUnsupported"},
        {0x800C0000u, "BadShutdown"},
        {0x800D0000u, "BadServerNotConnected"},
        {0x800E0000u, "BadServerHalted"},
        {0x800F0000u, "BadNothingToDo"},
        {0x80100000u, "BadTooManyOperations"},
        {0x80110000u, "BadDataTypeIdUnknown"},
        {0x80130000u, "BadSecurityChecksFailed"},
        {0x801F0000u, "BadUserAccessDenied"},
        {0x80200000u, "BadIdentityTokenInvalid"},
        {0x80210000u, "BadIdentityTokenRejected"},
        {0x80220000u, "BadSecureChannelIdInvalid"},
        {0x80230000u, "BadInvalidTimestamp"},
        {0x80240000u, "BadNonceInvalid"},
        {0x80250000u, "BadSessionIdInvalid"},
        {0x80260000u, "BadSessionClosed"},
        {0x80270000u, "BadSessionNotActivated"},
        {0x80280000u, "BadSubscriptionIdInvalid"},
        {0x802A0000u, "BadRequestHeaderInvalid"},
        {0x802B0000u, "BadTimestampsToReturnInvalid"},
        {0x802C0000u, "BadRequestCancelledByClient"},
        {0x80310000u, "BadNoCommunication"},
        {0x80320000u, "BadWaitingForInitialData"},
        {0x80330000u, "BadNodeIdInvalid"},
        {0x80340000u, "BadNodeIdUnknown"},
        {0x80350000u, "BadAttributeIdInvalid"},
        {0x80360000u, "BadIndexRangeInvalid"},
        {0x803A0000u, "BadNotReadable"},
        {0x803C0000u, "BadOutOfRange"},
        {0x803D0000u, "BadNotSupported"},
        {0x80410000u, "BadMonitoringModeInvalid"},
        {0x80420000u, "BadMonitoredItemIdInvalid"},
        {0x80440000u, "BadMonitoredItemFilterUnsupported"},
        {0x80450000u, "BadFilterNotAllowed"},
        {0x80540000u, "BadSecurityModeRejected"},
        {0x80550000u, "BadSecurityPolicyRejected"},
        {0x80560000u, "BadTooManySessions"},
        {0x80740000u, "BadTypeMismatch"},
        {0x80770000u, "BadTooManySubscriptions"},
        {0x80780000u, "BadTooManyPublishRequests"},
        {0x80790000u, "BadNoSubscription"},
        {0x807A0000u, "BadSequenceNumberUnknown"},
        {0x807B0000u, "BadMessageNotAvailable"},
        {0x807D0000u, "BadTcpServerTooBusy"},
        {0x807E0000u, "BadTcpMessageTypeInvalid"},
        {0x807F0000u, "BadTcpSecureChannelUnknown"},
        {0x80800000u, "BadTcpMessageTooLarge"},
        {0x80810000u, "BadTcpNotEnoughResources"},
        {0x80820000u, "BadTcpInternalError"},
        {0x80830000u, "BadTcpEndpointUrlInvalid"},
        {0x80840000u, "BadRequestInterrupted"},
        {0x80850000u, "BadRequestTimeout"},
        {0x80860000u, "BadSecureChannelClosed"},
        {0x80870000u, "BadSecureChannelTokenUnknown"},
        {0x80880000u, "BadSequenceNumberInvalid"},
        {0x808B0000u, "BadDeviceFailure"},
        {0x808D0000u, "BadOutOfService"},
        {0x80AB0000u, "BadInvalidArgument"},
        {0x80AC0000u, "BadConnectionRejected"},
        {0x80AD0000u, "BadDisconnect"},
        {0x80AE0000u, "BadConnectionClosed"},
        {0x80AF0000u, "BadInvalidState"},
        {0x80B80000u, "BadRequestTooLarge"},
        {0x80B90000u, "BadResponseTooLarge"},
        {0x80BE0000u, "BadProtocolVersionUnsupported"},
        {0x80DB0000u, "BadTooManyMonitoredItems"},
};

} // namespace

QString StatusCode::name() const
{
    // Info bits are cleared first, so 0x800A0480 looks up 0x800A0000 and names as BadTimeout.
    const quint32 c = condition().code();
    // lower_bound finds the first entry not below c; this works only while the table stays sorted
    // ascending by code, and a misplaced entry can hide others.
    const auto it = std::lower_bound(std::begin(names), std::end(names), c,
                                     [](const NamedCode &n, quint32 v) { return n.code < v; });
    // lower_bound gives an insertion point, not a match, so the code must equal c; for 0x80120000,
    // which has no entry, it lands on 0x80130000 and fails this test.
    if (it != std::end(names) && it->code == c)
        return QLatin1String(it->name);
    // Any condition without an entry, including Uncertain subcodes other than the bare 0x40000000,
    // ends up here.
    return QStringLiteral("Unknown StatusCode");
}

QString StatusCode::toString() const
{
    // Width 8 with zero fill in base 16 shows all 32 bits, info bits included; the default code
    // gives "0x00000000 Good".
    return QStringLiteral("0x%1 %2").arg(m_code, 8, 16, QLatin1Char('0')).arg(name());
}

QDebug operator<<(QDebug dbg, StatusCode status)
{
    // Restores the stream's quoting and spacing when it goes out of scope, so noquote and nospace
    // apply only to this status.
    QDebugStateSaver saver(dbg);
    dbg.noquote().nospace() << status.toString();
    return dbg;
}

} // namespace OpcUa
