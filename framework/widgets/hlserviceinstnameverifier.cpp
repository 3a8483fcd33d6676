/*
 * Counts UTF-8 bytes, not characters; an empty name passes.
 */
#include "framework/widgets/hlserviceinstnameverifier.h"

#include <QString>

bool HLServiceInstNameVerifier::isValid(const QString &text) const
{
    return text.toUtf8().size() <= maxBytes;
}
