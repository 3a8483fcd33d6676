#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

class QDebug;

// The one error value of every layer: a code, the layer that raised it, and
// already translated message texts. Code 0 with an empty type is success.
//
// Convention: an operation takes `TkError &err` last and does nothing once err
// holds an error; an error it raises goes in with keepFirst, so a sequence of
// steps reports its first failure.
class TkError
{
public:
    TkError();
    TkError(int code, const QString &message, const QString &type);

    static const TkError &success();
    // An error carrying several message texts, for layers that add context
    // to a lower layer's message.
    static TkError fromMessages(int code, const QStringList &msgs, const QString &type);

    bool isSuccess() const { return m_code == 0 && m_type.isEmpty(); }
    // Takes other only while this value is success.
    TkError &keepFirst(const TkError &other);

    int code() const { return m_code; }
    QString type() const { return m_type; }
    QStringList messages() const { return m_msgs; }
    QString text() const;

    static void registerMetaType();

private:
    TkError(int code, const QString &type, const QStringList &msgs);

    int m_code = 0;
    QString m_type;
    QStringList m_msgs;
};

// Equal when code, type and every message are equal (a null and an empty
// type count as equal).
inline bool operator==(const TkError &a, const TkError &b)
{
    return a.code() == b.code() && a.type() == b.type() && a.messages() == b.messages();
}
inline bool operator!=(const TkError &a, const TkError &b)
{
    return !(a == b);
}

// TkError(code, "type", "text")
QDebug operator<<(QDebug debug, const TkError &error);
// Found by Qt Test, so that a failed QCOMPARE of two errors prints both.
char *toString(const TkError &error);

Q_DECLARE_METATYPE(TkError)
