/*
 * Builds the framework's own error values. Each factory passes a fixed negative code and a
 * translated message to error(), which stamps them with the shared type string.
 * isDeviceTypeMismatch() recognises one of these errors by its code and type together.
 */
#include "framework/errors/hlerrors.h"

const QString &HLErrors::type()
{
    // A function-local static is built once, on the first call, so the returned reference stays
    // valid for the rest of the program.
    static const QString value = QStringLiteral("HL");
    return value;
}

TkError HLErrors::error(int code, const QString &message)
{
    return TkError(code, message, type());
}

TkError HLErrors::deviceAlreadyPresent()
{
    return error(-1, tr("Device already present in current configuration"));
}

TkError HLErrors::deviceParentNotFound()
{
    return error(-2, tr("Device parent not found in current configuration"));
}

TkError HLErrors::parentHasNoChildSlot()
{
    return error(-3, tr("Parent device has not specified child slot"));
}

TkError HLErrors::notEnoughSlots()
{
    return error(-4, tr("New device has not enough slots for all child devices"));
}

TkError HLErrors::deviceNameNotUnique()
{
    return error(-10, tr("There is another device on this tree level with specified name"));
}

TkError HLErrors::invalidConfigFormat()
{
    return error(-12, tr("Invalid configuration format"));
}

TkError HLErrors::deviceLocationNotUnique()
{
    return error(-13,
                 tr("Threre is already other device with same location in current configuration"));
}

TkError HLErrors::deviceNotInConfig()
{
    return error(-14, tr("Specified device not found in configuration"));
}

TkError HLErrors::objectAlreadyPresent()
{
    return error(-27, tr("Specified object is already present in configuration"));
}

TkError HLErrors::invalidObjectId()
{
    return error(-28, tr("Invalid configuration object identificator"));
}

// The file name goes into the translated text, e.g. "Cannot open file: data.cfg", while the code
// stays -200 for every name.
TkError HLErrors::fileOpenError(const QString &fileName)
{
    return error(-200, tr("Cannot open file: %1").arg(fileName));
}

TkError HLErrors::fileCreateError(const QString &fileName)
{
    return error(-201, tr("Cannot create file: %1").arg(fileName));
}

TkError HLErrors::fileWriteError(const QString &fileName)
{
    return error(-202, tr("Cannot write to file: %1").arg(fileName));
}

TkError HLErrors::deviceNotFound()
{
    return error(-303, tr("Specified device is not found"));
}

TkError HLErrors::deviceOpenTimeout()
{
    return error(-304, tr("Device open did not finish in time"));
}

// The factory and the check below share this one constant, so both always use the same code.
static constexpr int deviceTypeMismatchCode = -306;

TkError HLErrors::deviceTypeMismatch(const QString &foundType, const QString &expectedType)
{
    // The two-string arg() fills %1 with foundType and %2 with expectedType in a single pass, so a
    // type name that itself contains "%1" is not substituted again.
    return error(deviceTypeMismatchCode,
                 tr("The device found is a %1, not a %2").arg(foundType, expectedType));
}

bool HLErrors::isDeviceTypeMismatch(const TkError &err)
{
    // Code and type must both match, because an error with another type string may also use -306.
    return err.code() == deviceTypeMismatchCode && err.type() == type();
}
