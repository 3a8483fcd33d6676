#pragma once

#include "framework/config/hlconfigmathwindowtype.h"

#include <QList>
#include <QObject>

class QComboBox;

// The catalogue of FFT window types, and their translation context.
class HLConfigMathWindowTypes : public QObject
{
    Q_OBJECT

public:
    static const HLConfigMathWindowType &rectangle();
    static const HLConfigMathWindowType &hanning();
    static const HLConfigMathWindowType &hamming();
    static const HLConfigMathWindowType &exact_blackman();
    static const HLConfigMathWindowType &blackman();
    static const HLConfigMathWindowType &bh4term();
    static const HLConfigMathWindowType &bh7term();
    static const HLConfigMathWindowType &blackman_nuttal();

    // All eight, in the order the user sees them (not the order of the codes).
    static QList<const HLConfigMathWindowType *> all();
    static const HLConfigMathWindowType *findById(const QString &id,
                                                  const HLConfigMathWindowType *defaultType);

    // Fills a combo box with the types: display name as text, the type
    // pointer as Qt::UserRole data.
    static void fillComboBox(QComboBox *combo,
                             const QList<const HLConfigMathWindowType *> &types = all());
    // The type of a combo entry, null when the entry holds none. Callers take
    // the window code from it, never the row: the list order is not the codes'.
    static const HLConfigMathWindowType *typeAt(const QComboBox *combo, int index);
    // The first entry holding type; 0 when none does.
    static int indexOf(const QComboBox *combo, const HLConfigMathWindowType *type);
};
