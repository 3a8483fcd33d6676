/*
 * Provides the four module-family channel data types, each a function-local static of one shared
 * type that holds an identifier and an untranslated name. QT_TRANSLATE_NOOP only marks each name
 * for extraction; the lookup happens in displayName at every call, so the shown name follows the
 * current language.
 */
#include "framework/config/hlchanneldatatypeska.h"

#include "framework/config/hlchanneldatatype.h"

namespace {

class KaDataType : public HLChannelDataType
{
public:
    KaDataType(const char *id, const char *name)
        : m_id(id)
        , m_name(name)
    { }

    QString id() const override { return QLatin1String(m_id); }
    QString displayName() const override
    {
        // The context must match the one given to QT_TRANSLATE_NOOP below, or no translation is
        // found and the English name is shown.
        return QCoreApplication::translate("HLChannelDataTypesKa", m_name);
    }

private:
    const char *m_id;
    const char *m_name;
};

} // namespace

const HLChannelDataType &HLChannelDataTypesKa::acq()
{
    static const KaDataType value("chtype_ka_acq",
                                  QT_TRANSLATE_NOOP("HLChannelDataTypesKa", "Acquisition Channel"));
    return value;
}

const HLChannelDataType &HLChannelDataTypesKa::meas()
{
    static const KaDataType value("chtype_ka_meas",
                                  QT_TRANSLATE_NOOP("HLChannelDataTypesKa", "Measurement Channel"));
    return value;
}

const HLChannelDataType &HLChannelDataTypesKa::event()
{
    static const KaDataType value("chtype_ka_event",
                                  QT_TRANSLATE_NOOP("HLChannelDataTypesKa", "Event Channel"));
    return value;
}

const HLChannelDataType &HLChannelDataTypesKa::wfsrc()
{
    static const KaDataType value(
            "chtype_ka_wfsrc",
            QT_TRANSLATE_NOOP("HLChannelDataTypesKa", "Waveform Source Channel"));
    return value;
}
