/*
 * Checks how WfViewChannelInfo names one channel of a module from a device reference, an optional
 * poll task, a decoded module configuration and a channel index. Each test builds a two-channel
 * configuration with namedChannels, pairs it with a reference and compares what the info derives.
 * The module name is the type's modification name followed by the instance in parentheses. The
 * selection key joins the module name and the channel name with an underscore. The cases cover a
 * network service reference, an address reference, two instances with equal channels, indexes
 * outside the configuration and no configuration at all.
 */
#include "tests/application/kamodulecolumnfixture.h"

#include "application/kadevicepolltask.h"
#include "application/wfviewchannelinfo.h"

#include "measurement/module/kadevicerefipaddr.h"
#include "measurement/module/kamoduletypes.h"

#include <QHostAddress>
#include <QtTest>

using namespace TkMeas;
using namespace KaColumnFixture;

namespace {

// Channels 0 and 1 are named with the index plus one, so channel index 1 reads "Bearing 2" and
// index 0 reads "Bearing 1" in the tests below.
QSharedPointer<KaModuleConfig> namedChannels(const KaModuleTypeInfo *type)
{
    KaSimCfg::Records r;
    for (quint16 ch = 0; ch < 2; ++ch) {
        KaSimCfg::Channel c;
        c.ch = ch;
        r.channel(c);
        r.channelName(ch, QStringLiteral("Bearing %1").arg(ch + 1));
    }
    return decodeConfig(r, type);
}

} // namespace

class tst_WfViewChannelInfo : public QObject
{
    Q_OBJECT

private slots:
    void namesOfANetworkModule();
    void otherReferenceKindsLeaveTheInstanceEmpty();
    void instancesTellEqualChannelsApart();
    void channelOutsideTheConfiguration();
};

void tst_WfViewChannelInfo::namesOfANetworkModule()
{
    const KaModuleTypeInfo *type = Tessal_ACIN_TypeInfo::defaultType();
    const auto ref = netSvcRef(type, QStringLiteral("line 3 pump"));
    KaDevicePollTask task(ref);
    const auto cfg = namedChannels(type);
    const WfViewChannelInfo info(ref, &task, cfg, 1);
    QCOMPARE(info.channelIndex(), 1);
    QCOMPARE(info.pollTask(), &task);
    QCOMPARE(info.deviceRef(), ref);
    QCOMPARE(info.moduleConfig(), cfg);
    QCOMPARE(info.channelName(), QStringLiteral("Bearing 2"));
    const QString module = type->deviceModificationName() + QStringLiteral(" (line 3 pump)");
    QCOMPARE(info.moduleName(), module);
    // The instance is in the key, so equal channel names of two modules of one type still give
    // different keys.
    QCOMPARE(info.selectionKey(), module + QStringLiteral("_Bearing 2"));
}

void tst_WfViewChannelInfo::otherReferenceKindsLeaveTheInstanceEmpty()
{
    const KaModuleTypeInfo *type = Nola_PXIN_TypeInfo::defaultType();
    const QSharedPointer<DeviceRef> ref(new KaDeviceRefIpAddr(
            KaModuleInfo(type, {}, {}, {}), QHostAddress(QStringLiteral("127.0.0.1")), 1000));
    // An address reference carries no instance text, so the parentheses after the type name stay
    // empty.
    const WfViewChannelInfo info(ref, nullptr, namedChannels(type), 0);
    QCOMPARE(info.moduleName(), type->deviceModificationName() + QStringLiteral(" ()"));
    QCOMPARE(info.channelName(), QStringLiteral("Bearing 1"));
}

void tst_WfViewChannelInfo::instancesTellEqualChannelsApart()
{
    const KaModuleTypeInfo *type = Tessal_ACIN_TypeInfo::defaultType();
    const auto cfg = namedChannels(type);
    const WfViewChannelInfo a(netSvcRef(type, QStringLiteral("a")), nullptr, cfg, 0);
    const WfViewChannelInfo b(netSvcRef(type, QStringLiteral("b")), nullptr, cfg, 0);
    QCOMPARE(a.channelName(), b.channelName());
    QVERIFY(a.selectionKey() != b.selectionKey());
}

void tst_WfViewChannelInfo::channelOutsideTheConfiguration()
{
    const KaModuleTypeInfo *type = Tessal_ACIN_TypeInfo::defaultType();
    const auto ref = netSvcRef(type, QStringLiteral("a"));
    // Index 99 lies past the two configured channels and -1 lies below them; both give an empty
    // channel name.
    QVERIFY(WfViewChannelInfo(ref, nullptr, namedChannels(type), 99).channelName().isEmpty());
    QVERIFY(WfViewChannelInfo(ref, nullptr, namedChannels(type), -1).channelName().isEmpty());
    // No configuration at all: no names, no crash.
    const WfViewChannelInfo none(ref, nullptr, nullptr, 0);
    QVERIFY(none.channelName().isEmpty());
    // Without a configuration nothing stands before the parentheses, and only the instance
    // remains.
    QCOMPARE(none.moduleName(), QStringLiteral(" (a)"));
}

QTEST_MAIN(tst_WfViewChannelInfo)
#include "tst_wfviewchannelinfo.moc"
