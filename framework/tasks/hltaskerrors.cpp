/*
 * Builds the translated cancellation error, code -305, of the HL error type.
 */
#include "framework/tasks/hltaskerrors.h"

#include "framework/errors/hlerrors.h"

TkError HLTaskErrors::cancelled()
{
    return TkError(-305, tr("Operation cancelled"), HLErrors::type());
}
