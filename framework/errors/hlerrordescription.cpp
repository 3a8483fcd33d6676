#include "framework/errors/hlerrordescription.h"

HLErrorDescription::HLErrorDescription(const QString &message, const TkError &error)
    : m_error(error)
    , m_message(message)
{ }

// Gives "message. error text!", or only the non-empty part, or the message alone on success.
QString HLErrorDescription::text() const
{
    if (m_error.isSuccess())
        return m_message;
    const QString errorText = m_error.text();
    if (errorText.isEmpty())
        return m_message;
    if (m_message.isEmpty())
        return errorText;
    return m_message + QStringLiteral(". ") + errorText + QLatin1Char('!');
}
