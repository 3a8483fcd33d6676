/*
 * Recolours the text dark green or dark red as it becomes valid or invalid, and emits
 * validStateChanged when validity flips after the first check.
 */
#include "framework/widgets/hlvalidityindicationlineedit.h"

#include "framework/widgets/hltextverifier.h"

HLValidityIndicationLineEdit::HLValidityIndicationLineEdit(QWidget *parent)
    : HLLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &HLValidityIndicationLineEdit::checkText);
}

HLValidityIndicationLineEdit::~HLValidityIndicationLineEdit() = default;

void HLValidityIndicationLineEdit::setVerifier(HLTextVerifier *verifier)
{
    // The edit owns the verifier from here, and the previous one is deleted.
    m_verifier.reset(verifier);
    checkText();
}

bool HLValidityIndicationLineEdit::isTextValid(const QString &text) const
{
    // With no verifier, every text is valid.
    return !m_verifier || m_verifier->isValid(text);
}

void HLValidityIndicationLineEdit::checkText()
{
    const bool valid = isTextValid(text());
    // Skips restyling unless validity changed, so the style sheet is set only once per flip.
    if (valid == m_valid && m_firstCheckDone)
        return;
    m_valid = valid;
    setStyleSheet(valid ? QStringLiteral("QLineEdit { color: darkGreen }")
                        : QStringLiteral("QLineEdit { color: darkRed }"));
    // The very first check only colours the text.
    if (m_firstCheckDone)
        emit validStateChanged(valid);
    m_firstCheckDone = true;
}
