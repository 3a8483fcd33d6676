#pragma once

#include "framework/widgets/hlvalidityindicationlineedit.h"

#include <QHostAddress>

// Entry of a dotted IPv4 address.
class HLIPv4AddrEdit : public HLValidityIndicationLineEdit
{
    Q_OBJECT

public:
    explicit HLIPv4AddrEdit(QWidget *parent = nullptr);

    // Null while the text is invalid; octets with leading zeros read as decimal.
    QHostAddress address() const;
    // A null address gives an empty text.
    void setAddress(const QHostAddress &address);
};
