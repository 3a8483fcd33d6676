/*
 * A single, lazily built hub whose slots re-emit any reported error as a shared description on its
 * error signal.
 */
#include "framework/errors/hlerrorindication.h"

HLErrorIndication::HLErrorIndication()
{
    // Registration lets queued connections carry these types.
    qRegisterMetaType<QSharedPointer<const HLErrorDescription>>(
            "QSharedPointer<const HLErrorDescription>");
    TkError::registerMetaType();
}

HLErrorIndication *HLErrorIndication::instance()
{
    static HLErrorIndication hub;
    return &hub;
}

void HLErrorIndication::showError(QSharedPointer<const HLErrorDescription> err)
{
    emit error(err);
}

void HLErrorIndication::showErrorMsg(QString msg, TkError err)
{
    emit error(QSharedPointer<const HLErrorDescription>::create(msg, err));
}
