#pragma once

#include "framework/widgets/hltextverifier.h"

#include <QHostAddress>

// A dotted IPv4 address: four octets of one to three decimal digits (leading
// zeros allowed) from 0 to 255, nothing else.
class HLIPv4AddrVerifier : public HLTextVerifier
{
public:
    bool isValid(const QString &text) const override;

    // The address of a valid text, every octet read as decimal (a leading
    // zero never means octal); null for an invalid text.
    static QHostAddress toAddress(const QString &text);
};
