#pragma once

#include "framework/widgets/hltextverifier.h"

// A DNS service instance name: one label, so at most 63 bytes in UTF-8; any
// characters.
class HLServiceInstNameVerifier : public HLTextVerifier
{
public:
    static constexpr int maxBytes = 63;

    bool isValid(const QString &text) const override;
};
