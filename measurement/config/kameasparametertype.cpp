/*
 * Provides the three detector types as function-local statics, each with an id, a translatable
 * name and a module code, and maps a code back to one of them.
 */
#include "measurement/config/kameasparametertype.h"

#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
const char context[] = "TkMeas::KaMeasParameterTypes";
using Value = KaNamedValue<KaMeasParameterType>;
} // namespace

const KaMeasParameterType &KaMeasParameterTypes::rms()
{
    // QT_TRANSLATE_NOOP only marks the string; translation happens elsewhere under the same
    // context.
    static const Value value(context, "ka_meas_partype_rms",
                             QT_TRANSLATE_NOOP("TkMeas::KaMeasParameterTypes", "RMS"), 1);
    return value;
}

const KaMeasParameterType &KaMeasParameterTypes::pp()
{
    static const Value value(context, "ka_meas_partype_pp",
                             QT_TRANSLATE_NOOP("TkMeas::KaMeasParameterTypes", "Peak-to-peak"), 2);
    return value;
}

const KaMeasParameterType &KaMeasParameterTypes::peak()
{
    static const Value value(context, "ka_meas_partype_peak",
                             QT_TRANSLATE_NOOP("TkMeas::KaMeasParameterTypes", "Peak"), 3);
    return value;
}

const KaMeasParameterType *KaMeasParameterTypes::fromCode(int code)
{
    // Built once: the decoder asks for every measurement record.
    static const QList<const KaMeasParameterType *> list{&rms(), &pp(), &peak()};
    // An unmatched code, such as 0 or 4, yields null.
    return findEnumValueByCode(list, code, static_cast<const KaMeasParameterType *>(nullptr));
}

} // namespace TkMeas
