/*
 * Provides the four measurement condition types as function-local statics, each built on first
 * call with a translation context, an id, a translatable display name and a module code. Every
 * call returns the same object, so pointers to these values can be compared. all() lists them in
 * editor order, and fromCode() searches that list by each value's own code.
 */
#include "measurement/config/kameascondtype.h"

#include "measurement/config/kanamedvalue.h"

namespace TkMeas {

namespace {
const char context[] = "TkMeas::KaMeasCondTypes";
using Value = KaNamedValue<KaMeasCondType>;
} // namespace

const KaMeasCondType &KaMeasCondTypes::alert()
{
    // Code 2. The codes do not follow the order of all(): failure, with code 1, comes third there.
    static const Value value(context, "ka_meas_condtype_alert",
                             QT_TRANSLATE_NOOP("TkMeas::KaMeasCondTypes", "Alert"), 2);
    return value;
}

const KaMeasCondType &KaMeasCondTypes::danger()
{
    static const Value value(context, "ka_meas_condtype_danger",
                             QT_TRANSLATE_NOOP("TkMeas::KaMeasCondTypes", "Danger"), 3);
    return value;
}

const KaMeasCondType &KaMeasCondTypes::failure()
{
    static const Value value(context, "ka_meas_condtype_failure",
                             QT_TRANSLATE_NOOP("TkMeas::KaMeasCondTypes", "Failure"), 1);
    return value;
}

const KaMeasCondType &KaMeasCondTypes::changeThreshold()
{
    static const Value value(context, "ka_meas_condtype_change_thresh",
                             QT_TRANSLATE_NOOP("TkMeas::KaMeasCondTypes", "Change Threshold"), 4);
    return value;
}

const QList<const KaMeasCondType *> &KaMeasCondTypes::all()
{
    static const QList<const KaMeasCondType *> list
            = {&alert(), &danger(), &failure(), &changeThreshold()};
    return list;
}

const KaMeasCondType *KaMeasCondTypes::fromCode(int code)
{
    // Each value carries its own code, so the list order plays no part.
    return findEnumValueByCode(all(), code, static_cast<const KaMeasCondType *>(nullptr));
}

} // namespace TkMeas
