/*
 * Binds the IPv4 verifier to a validity-coloured line edit and converts its text to and from
 * QHostAddress.
 */
#include "framework/widgets/hlipv4addredit.h"

#include "framework/widgets/hlipv4addrverifier.h"

HLIPv4AddrEdit::HLIPv4AddrEdit(QWidget *parent)
    : HLValidityIndicationLineEdit(parent)
{
    setVerifier(new HLIPv4AddrVerifier);
    checkText();
}

QHostAddress HLIPv4AddrEdit::address() const
{
    if (!isValid())
        return QHostAddress();
    return HLIPv4AddrVerifier::toAddress(text());
}

void HLIPv4AddrEdit::setAddress(const QHostAddress &address)
{
    // setText emits textChanged, so the new text is checked and recoloured.
    setText(address.isNull() ? QString() : address.toString());
}
