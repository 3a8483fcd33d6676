/*
 * Binds the service instance name verifier to a validity-coloured line edit.
 */
#include "framework/widgets/hlserviceinstnameedit.h"

#include "framework/widgets/hlserviceinstnameverifier.h"

HLServiceInstNameEdit::HLServiceInstNameEdit(QWidget *parent)
    : HLValidityIndicationLineEdit(parent)
{
    setVerifier(new HLServiceInstNameVerifier);
    checkText();
}
