#pragma once

#include <QString>

// One kind of user-started operation (a connection check, a settings read):
// its name for the progress dialog and whether its outcome is announced.
// Each kind is a subclass with one static instance.
class HLOpTypeDescription
{
public:
    virtual ~HLOpTypeDescription() = default;
    // Translated; the progress dialog's title and label.
    virtual QString name() const = 0;
    virtual bool showSuccessMessage() const { return false; }
    virtual bool showErrorMessage() const { return false; }

protected:
    HLOpTypeDescription() = default;
    HLOpTypeDescription(const HLOpTypeDescription &) = delete;
    HLOpTypeDescription &operator=(const HLOpTypeDescription &) = delete;
};
