/*
 * Checks the Modbus logging of KaModuleMbConnection: the text modbusRegsText makes of a register
 * block, that debug output is off by default, that the wire category shows each block read and
 * that a lost connection gives one warning. Capture installs a process-wide message handler that
 * keeps every message of a category beginning with "ka.modbus" in a static list and passes all
 * other messages on. Only one Capture may live at a time, since the list and the previous handler
 * are static. KaSimFixture supplies a local server to connect to, and cleanup resets the filter
 * rules after each test.
 */
#include "kasimfixture.h"
#include "measurement/module/kaerrors.h"
#include "measurement/module/kamodulembblocks.h"
#include "measurement/module/kamodulembconnection.h"
#include "measurement/module/modbuslogging.h"

#include <QLoggingCategory>
#include <QtTest>

#include <memory>

using namespace TkMeas;

namespace {

// One message captured by Capture.
struct Line
{
    QByteArray category;
    QtMsgType type;
    QString text;
};

// Every message of the ka.modbus categories while it lives.
class Capture
{
public:
    Capture()
    {
        // Drops lines left by an earlier test before the handler is installed.
        s_lines.clear();
        s_previous = qInstallMessageHandler(handler);
    }
    // Puts back the handler that was active before this Capture.
    ~Capture() { qInstallMessageHandler(s_previous); }

    static QList<Line> lines(const QByteArray &category)
    {
        QList<Line> found;
        for (const Line &line : qAsConst(s_lines)) {
            if (line.category == category)
                found.append(line);
        }
        return found;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // The 9-character prefix match takes both ka.modbus and ka.modbus.wire; everything else
        // goes on to the previous handler, so other test output still appears.
        if (context.category && qstrncmp(context.category, "ka.modbus", 9) == 0)
            s_lines.append({QByteArray(context.category), type, text});
        else if (s_previous)
            s_previous(type, context, text);
    }

    static QList<Line> s_lines;
    static QtMessageHandler s_previous;
};

QList<Line> Capture::s_lines;
QtMessageHandler Capture::s_previous = nullptr;

KaModuleMbConParams paramsFor(int port)
{
    KaModuleMbConParams p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = port;
    // Gives the connection 2000 ms to answer.
    p.timeoutMs = 2000;
    return p;
}

} // namespace

class tst_ModbusLogging : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void regsText_data();
    void regsText();
    void offByDefault();
    void wireShowsRegisters();
    void lostConnectionWarns();
};

void tst_ModbusLogging::cleanup()
{
    // Empty rules restore the default levels, so a test that turns on debug output does not affect
    // the next one.
    QLoggingCategory::setFilterRules(QString());
}

void tst_ModbusLogging::regsText_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<QVector<quint16>>("regs");
    QTest::addColumn<QString>("text");
    // The text is "reg", the register, "+count:", then each word as four lowercase hex digits
    // separated by spaces; for example, 0x15 gives "0015".
    QTest::newRow("none") << 1 << QVector<quint16>() << "reg 1 +0:";
    QTest::newRow("one") << 98 << QVector<quint16>{0x15} << "reg 98 +1: 0015";
    QTest::newRow("full words") << 1024 << QVector<quint16>{0x0001, 0x00ff, 0xabcd, 0xffff}
                                << "reg 1024 +4: 0001 00ff abcd ffff";
}

void tst_ModbusLogging::regsText()
{
    QFETCH(int, reg);
    QFETCH(QVector<quint16>, regs);
    QFETCH(QString, text);
    QCOMPARE(modbusRegsText(reg, regs.size(), regs.constData()), text);
}

void tst_ModbusLogging::offByDefault()
{
    // Debug is off for both categories, but warnings are on.
    QVERIFY(!lcModbus().isDebugEnabled());
    QVERIFY(!lcModbusWire().isDebugEnabled());
    QVERIFY(lcModbus().isWarningEnabled());
}

// A commissioning engineer sees each block as it came off the wire.
void tst_ModbusLogging::wireShowsRegisters()
{
    KaSimFixture sim;
    QVERIFY(sim.isListening());
    // The wildcard turns on debug for both categories before the connection exists.
    QLoggingCategory::setFilterRules(QStringLiteral("ka.modbus*.debug=true"));
    const Capture capture;
    KaModuleMbConnection con;
    TkError err;
    con.open(paramsFor(sim.port()), err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    quint16 regs[4] = {};
    con.readInputRegs(KaModuleMbBlocks::identityReg, 4, regs, err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    con.close();

    const QList<Line> wire = Capture::lines("ka.modbus.wire");
    // One read gives exactly one wire line: "<- input " followed by the text of the registers
    // received.
    QCOMPARE(wire.size(), 1);
    QCOMPARE(wire.first().type, QtDebugMsg);
    QCOMPARE(wire.first().text,
             QStringLiteral("<- input ") + modbusRegsText(KaModuleMbBlocks::identityReg, 4, regs));
    const QList<Line> events = Capture::lines("ka.modbus");
    // The event category shows exactly the connect and the close, in that order.
    QCOMPARE(events.size(), 2);
    QVERIFY2(events.at(0).text.startsWith(QLatin1String("connected to 127.0.0.1:")),
             qPrintable(events.at(0).text));
    QVERIFY2(events.at(1).text.startsWith(QLatin1String("closing the connection")),
             qPrintable(events.at(1).text));
}

void tst_ModbusLogging::lostConnectionWarns()
{
    KaSimFixture sim;
    QVERIFY(sim.isListening());
    const Capture capture;
    KaModuleMbConnection con;
    TkError err;
    con.open(paramsFor(sim.port()), err);
    QVERIFY2(err.isSuccess(), qPrintable(err.text()));
    // After this control command the next read is expected to fail with connectionLost.
    QVERIFY(sim.control(QStringLiteral("drop-next")));
    quint16 regs[4] = {};
    con.readInputRegs(KaModuleMbBlocks::identityReg, 4, regs, err);
    QCOMPARE(err.code(), KaErrors::connectionLost().code());
    const QString why = KaErrors::inputReadRequest(KaModuleMbBlocks::identityReg, 4);
    // The error names the read request that failed and says the connection closed.
    QVERIFY2(err.text().contains(why) && err.text().contains(QLatin1String("closed")),
             qPrintable(err.text()));
    // Later accesses fail quietly, with the same reason: one warning per
    // loss.
    const TkError first = err;
    // Cleared so that the comparison below shows the second read sets the same error again.
    err = TkError();
    con.readInputRegs(KaModuleMbBlocks::identityReg, 4, regs, err);
    QCOMPARE(err, first);

    // The warning says where and why, as the error does.
    const QList<Line> events = Capture::lines("ka.modbus");
    // Two failed reads give only one warning, with text "host:port: error"; nothing came off the
    // wire, so the wire category stays empty.
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().type, QtWarningMsg);
    QCOMPARE(events.first().text,
             QStringLiteral("127.0.0.1:%1: %2").arg(sim.port()).arg(first.text()));
    QVERIFY(Capture::lines("ka.modbus.wire").isEmpty());
}

QTEST_GUILESS_MAIN(tst_ModbusLogging)
#include "tst_modbuslogging.moc"
