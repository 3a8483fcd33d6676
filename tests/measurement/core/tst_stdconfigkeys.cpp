/*
 * Checks the standard configuration key names. A table pairs each expected text with the accessor
 * that returns it. The slots check every text, check that each accessor hands back the same object
 * on every call, and check that no two keys share a text. The count 38 appears in both slots, so a
 * new key needs a new table row and both counts raised.
 */
#include "measurement/core/stdconfigkeys.h"

#include <QSet>
#include <QtTest>

using TkMeas::StdConfigKeys;

namespace {

// One table row: the expected Latin-1 text and a pointer to the accessor, which returns a
// reference to a QLatin1String.
struct Key
{
    const char *text;
    const QLatin1String &(*accessor)();
};

const Key keys[] = {
        {"ID", &StdConfigKeys::id},
        {"Enabled", &StdConfigKeys::enabled},
        {"Valid", &StdConfigKeys::valid},
        {"Type", &StdConfigKeys::type},
        {"Value", &StdConfigKeys::value},
        {"Serial", &StdConfigKeys::serial},
        {"Version", &StdConfigKeys::version},
        {"McuVer", &StdConfigKeys::mcuVer},
        {"BoardRev", &StdConfigKeys::boardRev},
        {"CustomName", &StdConfigKeys::customName},
        {"ClkID", &StdConfigKeys::clkId},
        {"NetSvc", &StdConfigKeys::netSvc},
        {"InstanceName", &StdConfigKeys::instanceName},
        {"MinValue", &StdConfigKeys::minValue},
        {"MaxValue", &StdConfigKeys::maxValue},
        {"Channel", &StdConfigKeys::channel},
        {"Mode", &StdConfigKeys::mode},
        {"RangeNum", &StdConfigKeys::rangeNum},
        {"Freq", &StdConfigKeys::freq},
        {"Threshold", &StdConfigKeys::threshold},
        {"Upper", &StdConfigKeys::upper},
        {"Under", &StdConfigKeys::under},
        {"Polarity", &StdConfigKeys::polarity},
        {"Position", &StdConfigKeys::position},
        {"SyncModeEn", &StdConfigKeys::syncModeEn},
        {"Points", &StdConfigKeys::points},
        {"Steps", &StdConfigKeys::steps},
        {"Signal", &StdConfigKeys::signal},
        {"TimeMS", &StdConfigKeys::timeMs},
        {"Duration", &StdConfigKeys::duration},
        {"Delay", &StdConfigKeys::delay},
        {"Event", &StdConfigKeys::event},
        {"IP", &StdConfigKeys::ip},
        {"Channels", &StdConfigKeys::channels},
        {"DacChannels", &StdConfigKeys::dacChannels},
        {"DoutChannels", &StdConfigKeys::doutChannels},
        {"IPv4Addr", &StdConfigKeys::ipv4Addr},
        {"ConTout", &StdConfigKeys::conTout},
};

} // namespace

class tst_StdConfigKeys : public QObject
{
    Q_OBJECT
private slots:
    void exactTexts();
    void pairwiseDifferent();
};

void tst_StdConfigKeys::exactTexts()
{
    // Checking the table size means a dropped or extra row is noticed.
    QCOMPARE(int(std::size(keys)), 38);
    for (const Key &key : keys) {
        QCOMPARE(QString(key.accessor()), QString::fromLatin1(key.text));
        // Equal addresses from two calls show that the accessor returns one stored object, not a
        // fresh temporary.
        QCOMPARE(&key.accessor(), &key.accessor());
    }
}

void tst_StdConfigKeys::pairwiseDifferent()
{
    QSet<QString> seen;
    for (const Key &key : keys)
        seen.insert(QString(key.accessor()));
    // 38 distinct texts from 38 rows means no two keys collide.
    QCOMPARE(seen.size(), 38);
}

QTEST_GUILESS_MAIN(tst_StdConfigKeys)
#include "tst_stdconfigkeys.moc"
