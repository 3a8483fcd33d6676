// Feeds arbitrary bytes through the message decoder as a server's stream,
// then every complete message body through the service response decoders.
#include "opcua/attributeservices.h"
#include "opcua/binaryreader.h"
#include "opcua/messagedecoder.h"
#include "opcua/securechannelmessages.h"
#include "opcua/securemessage.h"
#include "opcua/sessionservices.h"
#include "opcua/subscriptionservices.h"

#include <cstddef>
#include <cstdint>

using namespace OpcUa;

namespace {

// Reads a type id from the front of a body and runs the matching response decoder on what follows.
// Every result is thrown away, so only the decoding itself is exercised. The two delete responses
// share one decoder.
void decodeBody(const QByteArray &body)
{
    BinaryReader r(body);
    switch (decodeTypeId(r)) {
    case TypeId::OpenSecureChannelResponse:
        OpenSecureChannelResponse::decode(r);
        break;
    case TypeId::GetEndpointsResponse:
        // Also asks the decoded endpoints for the anonymous policy id, so code that walks a
        // decoded result runs on fuzzed data too.
        GetEndpointsResponse::decode(r).anonymousPolicyId();
        break;
    case TypeId::CreateSessionResponse:
        CreateSessionResponse::decode(r);
        break;
    case TypeId::ActivateSessionResponse:
        ActivateSessionResponse::decode(r);
        break;
    case TypeId::CloseSessionResponse:
        CloseSessionResponse::decode(r);
        break;
    case TypeId::ReadResponse:
        ReadResponse::decode(r);
        break;
    case TypeId::CreateSubscriptionResponse:
        CreateSubscriptionResponse::decode(r);
        break;
    case TypeId::CreateMonitoredItemsResponse:
        CreateMonitoredItemsResponse::decode(r);
        break;
    case TypeId::PublishResponse:
        PublishResponse::decode(r);
        break;
    case TypeId::RepublishResponse:
        RepublishResponse::decode(r);
        break;
    case TypeId::DeleteMonitoredItemsResponse:
    case TypeId::DeleteSubscriptionsResponse:
        DeleteResponse::decode(r);
        break;
    // Any id without its own case, whatever decodeTypeId returns for unreadable input, goes to the
    // service fault decoder, so every body reaches some decoder.
    default:
        ServiceFault::decode(r);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Inputs over 1 << 20 = 1048576 bytes are skipped, which keeps each run short.
    if (size > 1 << 20)
        return 0;
    MessageDecoder decoder;
    // Small limits, so fuzzed streams can reach the size, chunk and pending-request checks with
    // few bytes.
    MessageDecoder::Limits limits;
    limits.receiveBufferSize = 8192;
    limits.maxMessageSize = 65536;
    limits.maxChunkCount = 16;
    limits.maxPendingRequests = 4;
    decoder.setLimits(limits);
    // Split the input in two deliveries, as a socket would.
    const int half = int(size / 2);
    // For a size of 7, half is 3: three bytes go in here and the other four in the second append.
    decoder.append(reinterpret_cast<const char *>(data), half);
    SecureMessage msg;
    // One counter serves both loops. The first stops after its 9999th message and the second
    // carries on from there up to 19999, so a decoder that kept yielding messages cannot loop
    // forever.
    int guard = 0;
    while (decoder.next(&msg) && ++guard < 10000)
        decodeBody(msg.body);
    // The remainder is size - half, so an odd size loses no byte.
    decoder.append(reinterpret_cast<const char *>(data) + half, int(size) - half);
    while (decoder.next(&msg) && ++guard < 20000)
        decodeBody(msg.body);
    // The raw bytes as a body too, so the service decoders get direct coverage.
    decodeBody(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
