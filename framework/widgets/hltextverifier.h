#pragma once

class QString;

// Decides whether a text is valid for a field.
class HLTextVerifier
{
public:
    virtual ~HLTextVerifier() = default;
    virtual bool isValid(const QString &text) const = 0;
};
