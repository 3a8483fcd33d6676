#pragma once

#include "framework/errors/hlerrordescription.h"

#include <QList>
#include <QObject>

// A carrier of error status for the configuration object framework.
class HLErrorsSource : public QObject
{
    Q_OBJECT

public:
    explicit HLErrorsSource(QObject *parent = nullptr);

    const QList<QSharedPointer<const HLErrorDescription>> &errors() const { return m_errors; }

signals:
    void statusChanged(bool ok);

private:
    QList<QSharedPointer<const HLErrorDescription>> m_errors;
};
