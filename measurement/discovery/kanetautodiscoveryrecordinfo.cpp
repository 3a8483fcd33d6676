/*
 * Reads a module's TXT attributes into the fields of KaNetAutodiscoveryRecordInfo. Two tables map
 * each known key to a member pointer, one for text fields and one for 32-bit numbers.
 * parseAttributes runs on every update() of the base info, so it also remembers which known keys
 * it has met. It warns when one of them is no longer announced. moduleClone narrows clone() to
 * this type for callers that need the module fields.
 */
#include "measurement/discovery/kanetautodiscoveryrecordinfo.h"

#include "measurement/discovery/discoverylogging.h"

namespace TkMeas {

namespace {

// Plain decimal digits only, at most 32 bits: no sign, blanks or base prefix.
quint32 parseNumber(const QString &text)
{
    // Ten digits is the most that 4294967295 needs, and the cap also keeps the 64-bit accumulator
    // from overflowing.
    if (text.isEmpty() || text.size() > 10)
        return 0;
    quint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + quint64(c.unicode() - '0');
    }
    // "4294967296" passes the length check but exceeds 32 bits and gives 0, so 0 stands both for a
    // real zero and for rejected input.
    return value <= 0xFFFFFFFFu ? quint32(value) : 0;
}

} // namespace

KaNetAutodiscoveryRecordInfo::KaNetAutodiscoveryRecordInfo() = default;

KaNetAutodiscoveryRecordInfo::KaNetAutodiscoveryRecordInfo(
        const KaNetAutodiscoveryRecordInfo &other)
        = default;

KaNetAutodiscoveryRecordInfo::~KaNetAutodiscoveryRecordInfo() = default;

std::unique_ptr<KaNetAutodiscoveryRecordInfo> KaNetAutodiscoveryRecordInfo::moduleClone() const
{
    // release() and re-wrapping move ownership without another copy; the downcast holds because
    // clone() copies the most derived object, which is this class or a subclass.
    return std::unique_ptr<KaNetAutodiscoveryRecordInfo>(
            static_cast<KaNetAutodiscoveryRecordInfo *>(clone().release()));
}

void KaNetAutodiscoveryRecordInfo::parseAttributes(const Mdns::Attributes &attributes)
{
    struct TextField
    {
        const char *key;
        QString KaNetAutodiscoveryRecordInfo::*field;
    };
    struct NumberField
    {
        const char *key;
        quint32 KaNetAutodiscoveryRecordInfo::*field;
    };
    // "devname" and "modtype" both name the module; "modtype" sorts later
    // and so wins when both are present.
    static const TextField texts[] = {
            {"serial", &KaNetAutodiscoveryRecordInfo::serial},
            {"devname", &KaNetAutodiscoveryRecordInfo::devName},
            {"modtype", &KaNetAutodiscoveryRecordInfo::devName},
            {"devtype", &KaNetAutodiscoveryRecordInfo::devType},
            {"brdtype", &KaNetAutodiscoveryRecordInfo::brdType},
            {"fwver", &KaNetAutodiscoveryRecordInfo::fwVer},
            {"hwtype", &KaNetAutodiscoveryRecordInfo::hwType},
            {"systype", &KaNetAutodiscoveryRecordInfo::sysType},
            {"clk_id", &KaNetAutodiscoveryRecordInfo::clkId},
    };
    static const NumberField numbers[] = {
            {"devrev", &KaNetAutodiscoveryRecordInfo::devRev},
            {"brdtype_id", &KaNetAutodiscoveryRecordInfo::brdTypeId},
            {"hwrev", &KaNetAutodiscoveryRecordInfo::hwRev},
            {"devtype_id", &KaNetAutodiscoveryRecordInfo::devTypeId},
            {"devmod_id", &KaNetAutodiscoveryRecordInfo::devModId},
            {"system_id", &KaNetAutodiscoveryRecordInfo::systemId},
    };

    QSet<QString> present;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        const QString key = QString::fromUtf8(it.key());
        // A key announced without a value gives a null QString, which clears a text field and
        // makes a number field 0.
        const QString value = it.value() ? QString::fromUtf8(*it.value()) : QString();
        bool known = false;
        for (const TextField &text : texts) {
            if (key == QLatin1String(text.key)) {
                this->*text.field = value;
                known = true;
            }
        }
        for (const NumberField &number : numbers) {
            if (key == QLatin1String(number.key)) {
                this->*number.field = parseNumber(value);
                known = true;
            }
        }
        // Only keys from the tables are recorded, so unknown keys never trigger the missing-key
        // warning.
        if (known)
            present.insert(key);
    }
    // A key that vanishes keeps its last value; say so rather than let an
    // outdated identity pass unnoticed.
    for (const QString &key : qAsConst(m_seenKeys)) {
        if (!present.contains(key)) {
            qCWarning(lcDiscovery,
                      "TXT key \"%s\" no longer announced by \"%s\"; keeping its "
                      "last value",
                      qUtf8Printable(key), qUtf8Printable(instanceName));
        }
    }
    // A union, never a replacement: once a key has been seen, it stays expected for the record's
    // lifetime.
    m_seenKeys.unite(present);
}

} // namespace TkMeas
