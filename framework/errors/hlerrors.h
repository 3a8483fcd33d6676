/*
 * Declares static factories for the framework's numbered errors, each returning a TkError whose
 * type is type(). Callers test for a given error by code and type together, as
 * isDeviceTypeMismatch() does, rather than by message text.
 */
#pragma once

#include "measurement/core/tkerror.h"

#include <QCoreApplication>

// The framework's own error values (type "HL").
class HLErrors
{
    // Gives the class tr() under the context "HLErrors", so the messages can be translated without
    // the class being a QObject.
    Q_DECLARE_TR_FUNCTIONS(HLErrors)

public:
    static TkError deviceAlreadyPresent();
    static TkError deviceParentNotFound();
    static TkError parentHasNoChildSlot();
    static TkError notEnoughSlots();
    static TkError deviceNameNotUnique();
    static TkError invalidConfigFormat();
    static TkError deviceLocationNotUnique();
    static TkError deviceNotInConfig();
    static TkError objectAlreadyPresent();
    static TkError invalidObjectId();
    static TkError fileOpenError(const QString &fileName);
    static TkError fileCreateError(const QString &fileName);
    static TkError fileWriteError(const QString &fileName);
    static TkError deviceNotFound();
    static TkError deviceOpenTimeout();
    // A device opened for a reference turned out to be of another type.
    static TkError deviceTypeMismatch(const QString &foundType, const QString &expectedType);
    // True only for an error built by deviceTypeMismatch(), matched by code and type, never by
    // message.
    static bool isDeviceTypeMismatch(const TkError &err);

    static const QString &type();

private:
    static TkError error(int code, const QString &message);
};
