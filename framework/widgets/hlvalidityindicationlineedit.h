#pragma once

#include "framework/widgets/hllineedit.h"

#include <memory>

class HLTextVerifier;

// A line edit that checks its text on every change, shows it dark green
// while valid and dark red while not, and tells when validity changes.
class HLValidityIndicationLineEdit : public HLLineEdit
{
    Q_OBJECT

public:
    explicit HLValidityIndicationLineEdit(QWidget *parent = nullptr);
    ~HLValidityIndicationLineEdit() override;

    // Takes ownership; the previous verifier is deleted; then checks the text.
    void setVerifier(HLTextVerifier *verifier);
    bool isValid() const { return m_valid; }
    virtual bool isTextValid(const QString &text) const;

signals:
    void validStateChanged(bool valid);

public slots:
    void checkText();

protected:
    const HLTextVerifier *verifier() const { return m_verifier.get(); }

private:
    bool m_valid = false;
    bool m_firstCheckDone = false;
    std::unique_ptr<HLTextVerifier> m_verifier;
};
