/*
 * Defines the catalogue of FFT window types as function-local singletons, each built once on first
 * call, and helpers that move them through combo boxes. Each type carries an id for storage, an
 * untranslated name that is translated on every displayName call, and a window code. all() lists
 * the singletons in display order, and findById maps a stored id back to one of them. The combo
 * helpers put the type pointers into item data and read them back, so pointer identity, not the
 * row, decides the type.
 */
#include "framework/config/hlconfigmathwindowtypes.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {

class WindowType : public HLConfigMathWindowType
{
public:
    // id and name are kept as raw pointers, so they must outlive the object; the macro below
    // passes string literals.
    WindowType(const char *id, const char *name, int code)
        : m_id(id)
        , m_name(name)
        , m_code(code)
    {
        // The combo box data and queued signals carry the type by pointer.
        qRegisterMetaType<const HLConfigMathWindowType *>("const HLConfigMathWindowType *");
    }

    QString id() const override { return QString::fromLatin1(m_id); }
    QString displayName() const override
    {
        // Translated on every call under the catalogue's context, so a language change shows
        // without rebuilding the singletons; QT_TRANSLATE_NOOP below marks the names for
        // extraction.
        return QCoreApplication::translate("HLConfigMathWindowTypes", m_name);
    }
    int windowCode() const override { return m_code; }

private:
    const char *m_id;
    const char *m_name;
    int m_code;
};

} // namespace

// Each accessor owns a static local that is built on first use and returned by reference, so every
// call yields the same address; the pointer comparisons in HLConfigMathWindow and the combo
// helpers rely on that.
#define HL_WINDOW_TYPE(accessor, id, name, code)                                                   \
    const HLConfigMathWindowType &HLConfigMathWindowTypes::accessor()                              \
    {                                                                                              \
        static const WindowType type(id, name, code);                                              \
        return type;                                                                               \
    }

HL_WINDOW_TYPE(rectangle, "win_rect", QT_TRANSLATE_NOOP("HLConfigMathWindowTypes", "Ractangle"), 0)
HL_WINDOW_TYPE(hanning, "win_hanning",
               QT_TRANSLATE_NOOP("HLConfigMathWindowTypes", "Hann (Hanning)"), 1)
HL_WINDOW_TYPE(hamming, "win_hamming", QT_TRANSLATE_NOOP("HLConfigMathWindowTypes", "Hamming"), 2)
HL_WINDOW_TYPE(exact_blackman, "win_exact_blkmn",
               QT_TRANSLATE_NOOP("HLConfigMathWindowTypes", "Exact Blackman"), 4)
HL_WINDOW_TYPE(blackman, "win_blkmn", QT_TRANSLATE_NOOP("HLConfigMathWindowTypes", "Blackman"), 5)
HL_WINDOW_TYPE(bh4term, "win_bh4term",
               QT_TRANSLATE_NOOP("HLConfigMathWindowTypes", "4-Term Blackman–Harris"), 7)
HL_WINDOW_TYPE(bh7term, "win_bh7term",
               QT_TRANSLATE_NOOP("HLConfigMathWindowTypes", "7-Term Blackman–Harris"), 8)
HL_WINDOW_TYPE(blackman_nuttal, "win_blkmn_nuttal",
               QT_TRANSLATE_NOOP("HLConfigMathWindowTypes", "Blackman-Nuttall"), 11)

#undef HL_WINDOW_TYPE

QList<const HLConfigMathWindowType *> HLConfigMathWindowTypes::all()
{
    // Built once. In this order the codes run 0, 1, 2, 4, 11, 5, 7, 8, so a row in a combo filled
    // from it is not a window code.
    static const QList<const HLConfigMathWindowType *> types{
            &rectangle(),       &hanning(),  &hamming(), &exact_blackman(),
            &blackman_nuttal(), &blackman(), &bh4term(), &bh7term()};
    return types;
}

const HLConfigMathWindowType *
HLConfigMathWindowTypes::findById(const QString &id, const HLConfigMathWindowType *defaultType)
{
    const QList<const HLConfigMathWindowType *> types = all();
    const auto found = TkMeas::findEnumValueById(types.begin(), types.end(), id);
    // An unknown or empty id returns defaultType, which may itself be null.
    return found != types.end() ? *found : defaultType;
}

void HLConfigMathWindowTypes::fillComboBox(QComboBox *combo,
                                           const QList<const HLConfigMathWindowType *> &types)
{
    // Existing entries are removed first, so refilling does not duplicate them.
    combo->clear();
    for (const HLConfigMathWindowType *type : types)
        combo->addItem(type->displayName(), QVariant::fromValue(type));
}

const HLConfigMathWindowType *HLConfigMathWindowTypes::typeAt(const QComboBox *combo, int index)
{
    const QVariant data = combo->itemData(index, Qt::UserRole);
    // An entry holding other data, or an index out of range (which gives an invalid QVariant),
    // fails this check and yields null.
    if (data.userType() != qMetaTypeId<const HLConfigMathWindowType *>())
        return nullptr;
    return data.value<const HLConfigMathWindowType *>();
}

int HLConfigMathWindowTypes::indexOf(const QComboBox *combo, const HLConfigMathWindowType *type)
{
    for (int index = 0; index < combo->count(); ++index) {
        if (typeAt(combo, index) == type)
            return index;
    }
    // Falling back to 0 selects the first row even when nothing matches. For a null type, the
    // first entry holding no type matches, because typeAt returns null for it.
    return 0;
}
