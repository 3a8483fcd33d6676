#pragma once

#include "framework/errors/hlerrordescription.h"

#include <QObject>

// The process-wide error hub: whatever is reported, from any thread, is
// re-emitted as a shared description.
class HLErrorIndication : public QObject
{
    Q_OBJECT

public:
    static HLErrorIndication *instance();

signals:
    void error(QSharedPointer<const HLErrorDescription> err);

public slots:
    void showError(QSharedPointer<const HLErrorDescription> err);
    void showErrorMsg(QString msg, TkError err);

private:
    HLErrorIndication();
};
