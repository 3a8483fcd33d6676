#include "configfixture.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchannelphasetrigconfig.h"
#include "measurement/config/kaacqchannelpositionconfig.h"
#include "measurement/config/kaacqchannelpositionnormaldirection.h"
#include "measurement/config/kaacqchanneltype.h"
#include "measurement/config/kaacqconfig.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaacqsensortype.h"
#include "measurement/config/kaconfigrefacqch.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameasgroupconfig.h"
#include "measurement/config/kameastype.h"
#include "measurement/core/log.h"
#include "measurement/core/logmessage.h"

#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using namespace TkMeas;

class tst_KaAcqChannelConfig : public QObject
{
    Q_OBJECT
private slots:
    void growsAndNeverShrinks();
    void setTypeReplacesParts();
    void setSameTypeIsSilent();
    void removeGroupRenumbers();
    void phaseTriggerPublishing();
    void loadChannel();
    void loadCreatesChannelsUpToTheLargestModule();
};

void tst_KaAcqChannelConfig::growsAndNeverShrinks()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqConfig *acq = cfg->rootConfig()->acqConfig();
    QCOMPARE(acq->channels().size(), 4);
    QCOMPARE(acq->channelsCount(), 4);
    QCOMPARE(acq->adcFreq(), 128000.0 / 3);
    for (int i = 0; i < 4; ++i) {
        KaAcqChannelConfig *ch = acq->channels().at(i);
        QVERIFY(!ch->isEnabled());
        QCOMPARE(ch->displayName(), QString("Vibroacceleration %1").arg(i + 1));
        QCOMPARE(ch->measurements().size(), 2);
        QCOMPARE(ch->measByNumber(1)->measType(), &KaMeasTypes::vibroVelocity());
    }
    cfg->setDevTypeInfo(ConfigFixture::outk()); // no acquisition at all
    QCOMPARE(acq->channels().size(), 4);
    QCOMPARE(acq->channelsCount(), 0);
    QVERIFY(!acq->channelMeas(0, 0)); // beyond the count
}

void tst_KaAcqChannelConfig::setTypeReplacesParts()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    QPointer<KaAcqSensorConfig> oldSensor = ch->sensor();
    QPointer<KaMeasGroupConfig> oldGroup = ch->measGroups().at(0);
    QStringList signalOrder;
    connect(ch, &KaAcqChannelConfig::configChanged, this, [&] { signalOrder << "config"; });
    connect(ch, &KaAcqChannelConfig::channelTypeChanged, this, [&] { signalOrder << "type"; });
    connect(ch, &KaAcqChannelConfig::displayNameChanged, this, [&] { signalOrder << "name"; });
    QSignalSpy removed(ch, &KaAcqChannelConfig::measRemoved);

    ch->setType(&KaAcqChannelTypes::phaseTrigger());

    QCOMPARE(ch->sensor()->type(), &KaAcqSensorTypes::proximeter());
    QVERIFY(ch->phaseTrig());
    QCOMPARE(ch->phaseTrig()->threshold()->value(), 12.0);
    QCOMPARE(ch->phaseTrig()->threshold()->hystValue(), 1.0);
    QCOMPARE(ch->phaseTrig()->eventsPerRev(), 1);
    QCOMPARE(removed.count(), 2);
    QCOMPARE(ch->measurements().size(), 1);
    QCOMPARE(ch->measurements().at(0)->number(), 0);
    QCOMPARE(signalOrder.mid(signalOrder.size() - 3), (QStringList{"config", "type", "name"}));
    QCOMPARE(ch->displayName(), QString("Phase trigger 1"));

    // Detached at once, deleted by the event loop.
    QVERIFY(!ch->subItems().contains(oldSensor.data()));
    QVERIFY(oldSensor && oldGroup);
    ConfigFixture::flushDeferredDeletes();
    QVERIFY(!oldSensor && !oldGroup);

    ch->setType(&KaAcqChannelTypes::axialPosition());
    QVERIFY(!ch->phaseTrig());
    QVERIFY(ch->position());
    QCOMPARE(ch->sensor()->type(), &KaAcqSensorTypes::proximeter());

    // The secondary channel reference takes the types the new type allows.
    QVERIFY(ch->secChRef()->allowedTypes().isEmpty());
    ch->setType(&KaAcqChannelTypes::radialVibration());
    QCOMPARE(ch->secChRef()->allowedTypes(),
             (QList<const KaAcqChannelType *>{&KaAcqChannelTypes::radialVibration()}));
    ch->setType(&KaAcqChannelTypes::vibroAccel());
    QVERIFY(ch->secChRef()->allowedTypes().isEmpty());
}

void tst_KaAcqChannelConfig::setSameTypeIsSilent()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    QSignalSpy spy(cfg.get(), &DeviceConfig::configChanged);
    ch->setType(&KaAcqChannelTypes::vibroAccel());
    QCOMPARE(spy.count(), 0);
}

void tst_KaAcqChannelConfig::removeGroupRenumbers()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    const QList<const KaMeasGroupType *> types = ch->measGroupTypes();
    qRegisterMetaType<KaMeasConfig *>(); // so that the spy keeps the pointers
    QSignalSpy appended(ch, &KaAcqChannelConfig::measAppend);
    ch->addMeasGroup(types.at(2), false); // displacement: numbers 2
    ch->addMeasGroup(types.at(3), false); // DC voltage: 3
    QCOMPARE(ch->nextMeasNum(), 4);
    QCOMPARE(appended.count(), 2);
    QCOMPARE(appended.at(0).at(0).value<KaMeasConfig *>(), ch->measByNumber(2));
    QCOMPARE(appended.at(1).at(0).value<KaMeasConfig *>(), ch->measByNumber(3));
    // Each measurement that moves down tells its new number.
    std::vector<std::unique_ptr<QSignalSpy>> renumbered;
    for (KaMeasConfig *m : ch->measurements().mid(1))
        renumbered.push_back(std::make_unique<QSignalSpy>(m, &KaMeasConfig::measNumberChanged));
    QSignalSpy removed(ch, &KaAcqChannelConfig::measRemoved);
    ch->removeMeasGroup(0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(int(renumbered.size()), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(renumbered.at(size_t(i))->count(), 1);
        QCOMPARE(renumbered.at(size_t(i))->at(0).at(0).toInt(), i);
    }
    QList<int> numbers;
    for (const KaMeasConfig *m : ch->measurements())
        numbers << m->number();
    QCOMPARE(numbers, (QList<int>{0, 1, 2}));
    QCOMPARE(ch->nextMeasNum(), 3);
    QVERIFY(!ch->addMeasGroup(&KaAcqChannelTypes::unknownMeasGroupType(), false));
    QVERIFY(ch->addMeasGroup(&KaAcqChannelTypes::unknownMeasGroupType(), true));
    ch->updateMeasGroups(false); // the unknown group stays
    QCOMPARE(ch->measGroups().size(), 4);
}

void tst_KaAcqChannelConfig::phaseTriggerPublishing()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    ch->setType(&KaAcqChannelTypes::phaseTrigger());
    QSignalSpy pub(ch, &KaChannelConfig::pubEnableStateChanged);
    QSignalSpy changes(cfg.get(), &DeviceConfig::configChanged);
    ch->phaseTrig()->setPubEnabled(true);
    QCOMPARE(pub.count(), 1);
    QCOMPARE(changes.count(), 0);
    QVERIFY(!ch->isPubEnabled(1));
    cfg->rootConfig()->exchConfig()->setPubEnabled(true);
    QVERIFY(ch->isPubEnabled(1));
    ch->phaseTrig()->setEventsPerRev(0);
    QCOMPARE(ch->phaseTrig()->eventsPerRev(), 1);
}

void tst_KaAcqChannelConfig::loadChannel()
{
    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::pxin());
    KaAcqChannelConfig *ch = cfg->rootConfig()->acqConfig()->channels().at(0);
    ch->load(QJsonObject{{"Type", "ka_chtype_axial_pos"}});
    QCOMPARE(ch->type(), &KaAcqChannelTypes::axialPosition());
    QCOMPARE(ch->position()->zeroPos(), 0.0);
    QCOMPARE(ch->position()->normalDirection(),
             &KaAcqChannelPositionNormalDirections::towardProbe());
    QVERIFY(ch->measGroups().isEmpty());

    ch->load(QJsonObject{{"Type", "ka_chtype_unknown"}});
    QCOMPARE(ch->type(), &KaAcqChannelTypes::vibroAccel());
    QVERIFY(!ch->position());

    // An accelerometer on a radial-vibration channel is replaced.
    ch->load(QJsonObject{{"Type", "ka_chtype_radial_vibr"},
                         {"Sensor",
                          QJsonObject{{"Type", "ka_sensor_type_accel"},
                                      {"ConvCoefs", QJsonObject{{"ScaleFactor", 1.0}}}}},
                         {"PhaseTrigCfg", QJsonObject{{"EventsPerRev", -4}}}});
    QCOMPARE(ch->sensor()->type(), &KaAcqSensorTypes::proximeter());
    QCOMPARE(ch->sensor()->scaleFactor(), 7.87);
    QCOMPARE(ch->secChRef()->allowedTypes(),
             (QList<const KaAcqChannelType *>{&KaAcqChannelTypes::radialVibration()}));
}

// A document creates the channels a list lacks, up to the most channels a
// module of the hardware table has; what lies beyond is dropped and said so.
void tst_KaAcqChannelConfig::loadCreatesChannelsUpToTheLargestModule()
{
    QJsonArray channels;
    for (int i = 0; i < 6; ++i)
        channels.append(QJsonObject{{"CustomName", QString("ch%1").arg(i)}});
    const QString dropped = "Acquisition channels 5 to 6 of the document were not loaded: a "
                            "module has at most 4";

    auto cfg = ConfigFixture::moduleConfig(ConfigFixture::acin());
    KaAcqConfig *acq = cfg->rootConfig()->acqConfig();
    QSignalSpy log(Log::instance(), &Log::message);
    acq->load(QJsonObject{{"Channels", channels}});
    QCOMPARE(acq->channels().size(), 4);
    QCOMPARE(acq->channels().at(3)->customName(), QString("ch3"));
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).value<QSharedPointer<LogMessage>>()->text, dropped);

    // A tree that does not know its module yet keeps the channels.
    KaModuleConfig bare;
    QStringList notes;
    QVERIFY(bare.load(
            QJsonObject{{"DevTypeName", "KA"},
                        {"Ka", QJsonObject{{"Acq", QJsonObject{{"Channels", channels}}}}}},
            &notes));
    const QList<KaAcqChannelConfig *> kept = bare.rootConfig()->acqConfig()->channels();
    QCOMPARE(kept.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(kept.at(i)->number(), i);
        QCOMPARE(kept.at(i)->customName(), QString("ch%1").arg(i));
    }
    QCOMPARE(notes, QStringList{dropped});
    QCOMPARE(log.count(), 2);

    // The module, applied later, counts the channels the load kept.
    bare.setDevTypeInfo(ConfigFixture::acin());
    QCOMPARE(bare.rootConfig()->acqConfig()->channelsCount(), 4);
    QCOMPARE(bare.rootConfig()->acqConfig()->channels().size(), 4);
}

QTEST_GUILESS_MAIN(tst_KaAcqChannelConfig)
#include "tst_kaacqchannelconfig.moc"
