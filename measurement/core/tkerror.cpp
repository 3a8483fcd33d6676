/*
 * Implements the error value: construction, first-error-wins merging, joining of message texts,
 * and printing for debug output and Qt Test. A default-constructed value copies the shared success
 * value, which has code 0, a null type and one null message.
 */
#include "measurement/core/tkerror.h"

#include <QByteArray>
#include <QDebug>

TkError::TkError()
    : TkError(success())
{ }

TkError::TkError(int code, const QString &message, const QString &type)
    : m_code(code)
    , m_type(type)
    , m_msgs{message}
{ }

TkError::TkError(int code, const QString &type, const QStringList &msgs)
    : m_code(code)
    , m_type(type)
    , m_msgs(msgs)
{ }

const TkError &TkError::success()
{
    static const TkError value(0, QString(), QStringList{QString()});
    return value;
}

TkError TkError::fromMessages(int code, const QStringList &msgs, const QString &type)
{
    return TkError(code, type, msgs);
}

TkError &TkError::keepFirst(const TkError &other)
{
    // Starting from success, keepFirst(A) stores A and a later keepFirst(B) leaves A in place.
    if (!other.isSuccess() && isSuccess())
        *this = other;
    return *this;
}

QString TkError::text() const
{
    QString result;
    // Messages are joined by one space, and no space is added while the result is still empty, so
    // a leading empty message adds nothing.
    for (const QString &msg : m_msgs) {
        if (!result.isEmpty())
            result += QLatin1Char(' ');
        result += msg;
    }
    return result;
}

void TkError::registerMetaType()
{
    static const int id = qRegisterMetaType<TkError>("TkError");
    Q_UNUSED(id)
}

QDebug operator<<(QDebug debug, const TkError &error)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "TkError(" << error.code() << ", " << error.type() << ", " << error.text()
                    << ')';
    return debug;
}

char *toString(const TkError &error)
{
    QString text;
    QDebug(&text).nospace() << error;
    return qstrdup(text.toUtf8().constData());
}
