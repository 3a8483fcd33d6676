#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// The one error value of every layer: a code, the layer that raised it, and
// already translated message texts. Code 0 with an empty type is success.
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

Q_DECLARE_METATYPE(TkError)
