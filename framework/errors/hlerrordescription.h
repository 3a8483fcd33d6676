#pragma once

#include "measurement/core/tkerror.h"

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// An error together with what was being attempted; text() is what the user
// reads.
class HLErrorDescription
{
public:
    HLErrorDescription(const QString &message, const TkError &error);

    const TkError &error() const { return m_error; }
    const QString &message() const { return m_message; }
    QString text() const;

private:
    TkError m_error;
    QString m_message;
};

Q_DECLARE_METATYPE(QSharedPointer<const HLErrorDescription>)
