/*
 * Keeps one FFT window type chosen from an allowed list, changed through setType and stored as
 * that type's id under the type key. Types are compared by pointer to the catalogue's singletons,
 * so loading maps the saved id back onto one of the allowed pointers and falls back to the
 * default.
 */
#include "framework/config/hlconfigmathwindow.h"

#include "framework/config/hlconfigkeys.h"
#include "framework/config/hlconfigmathwindowtypes.h"

// Default and current type both start as the 4-term Blackman–Harris singleton, while the allowed
// list starts empty, so setType does nothing until setTypes fills it.
HLConfigMathWindow::HLConfigMathWindow(HLConfig *config, QObject *parent)
    : HLConfigObject(config, parent)
    , m_defaultType(&HLConfigMathWindowTypes::bh4term())
    , m_type(&HLConfigMathWindowTypes::bh4term())
{ }

HLConfigMathWindow::HLConfigMathWindow(const HLConfigMathWindow &other)
    : HLConfigObject(other.config())
{
    // Built as an assignment, so a copy is marked modified as an assigned
    // object is.
    *this = other;
}

HLConfigMathWindow &HLConfigMathWindow::operator=(const HLConfigMathWindow &other)
{
    if (this == &other)
        return *this;
    m_defaultType = other.m_defaultType;
    m_types = other.m_types;
    m_type = other.m_type;
    setModified();
    return *this;
}

HLConfigMathWindow::~HLConfigMathWindow() = default;

void HLConfigMathWindow::setType(const HLConfigMathWindowType *type)
{
    if (!type || type == m_type || !m_types.contains(type))
        return;
    m_type = type;
    setModified();
}

void HLConfigMathWindow::configLoad(const QJsonObject &json, TkError &)
{
    const QString id = json.value(HLConfigKeys::type()).toString();
    const auto found = TkMeas::findEnumValueById(m_types.cbegin(), m_types.cend(), id);
    // An id missing from the JSON or from the allowed list yields the default type rather than an
    // error; err is left untouched and no modified mark is set.
    m_type = found != m_types.cend() ? *found : m_defaultType;
}

void HLConfigMathWindow::configSave(QJsonObject &json)
{
    json.insert(HLConfigKeys::type(), m_type ? m_type->id() : QString());
}
