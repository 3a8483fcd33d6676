/*
 * Builds replies: a reply to a message that came from the mDNS port goes to the group of the
 * sender's address family, and any other reply goes back to the sender itself.
 */
#include "mdns/message.h"

#include "mdns/dns.h"

namespace Mdns {

void Message::reply(const Message &other)
{
    if (other.port() == MdnsPort) {
        m_address = other.address().protocol() == QAbstractSocket::IPv4Protocol ? MdnsIpv4Address
                                                                                : MdnsIpv6Address;
    } else {
        m_address = other.address();
    }
    m_port = other.port();
    m_transactionId = other.transactionId();
    m_isResponse = true;
}

} // namespace Mdns
