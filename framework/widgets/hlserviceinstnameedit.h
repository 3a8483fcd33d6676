#pragma once

#include "framework/widgets/hlvalidityindicationlineedit.h"

// Entry of a network service instance name (one DNS label).
class HLServiceInstNameEdit : public HLValidityIndicationLineEdit
{
    Q_OBJECT

public:
    explicit HLServiceInstNameEdit(QWidget *parent = nullptr);
};
