// The module columns of a whole rack, as the main window builds them, a
// step at a time while the modules' records come in: every column shows
// what it showed when the columns were built all at once, in the order the
// modules were chosen, and a new selection in another order replaces them
// all. The expectations (golden/) were written by the program before the
// columns were built in steps.
#include "application/kamodulecolumns.h"
#include "application/kamoduleview.h"
#include "application/kamoduleviewheader.h"
#include "application/kastepqueue.h"
#include "controls/conditionledindicator.h"

#include "kamodulecolumndump.h"
#include "kamodulerack.h"
#include "tests/peers/peerwait.h"
#include "textfitcheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <thread>

using namespace KaModuleRack;

namespace {

QString goldenPath()
{
    return qEnvironmentVariable("KA_SOURCE_DIR")
            + QStringLiteral("/tests/application/golden/modulecolumns.txt");
}

QString goldenKey(const Module &m, bool diagnostic)
{
    return QStringLiteral("%1 %2%3").arg(m.family, m.kind,
                                         diagnostic ? QStringLiteral(" diagnostic") : QString());
}

// The column's lines with its own network name taken out.
QStringList anonymous(const QStringList &lines, const Module &m)
{
    QStringList out;
    for (const QString &line : lines)
        out << QString(line).replace(m.instanceName, QStringLiteral("<name>"));
    return out;
}

struct Golden
{
    QString font;
    QMap<QString, QStringList> columns;
};

Golden readGolden()
{
    Golden golden;
    QFile file(goldenPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return golden;
    QString key;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("# font: ")))
            golden.font = line.mid(8);
        else if (line.startsWith(QLatin1String("== ")))
            key = line.mid(3);
        else if (!key.isEmpty() && !line.isEmpty())
            golden.columns[key] << line;
    }
    return golden;
}

} // namespace

class tst_KaModuleColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void columnsAsBefore_data();
    void columnsAsBefore();
    void everyTextShowsWhole();
    void everyTaskHearsItsStopBeforeTheFirstColumnGoes();
    void newColumnsComeBeforeTheOldGo();
    void newSelectionDuringABuildLeavesOnlyItsColumns();
    void shutDownDuringABuildMakesNoMoreColumns();
    void diagnosticSwitchedDuringABuildReachesEveryColumn_data();
    void diagnosticSwitchedDuringABuildReachesEveryColumn();
    void cleanup();

private:
    // Columns tied to tasks of the test's own, which no thread drives.
    void attachIdleTasks();
    QList<QSharedPointer<TkMeas::DeviceRef>> refs(int first, int count) const;
    // Turns the event loop until count columns are made.
    void waitForColumns(int count);
    // Idle tasks' columns for the first 8 modules of the rack, of which 2
    // are made, the build still under way.
    void buildPartly();
    // A spy on every task made so far for the stop asked of it.
    QList<std::shared_ptr<QSignalSpy>> spyOnStops() const;
    QStringList shownNames() const;
    // Builds a column per module, the tasks' records delivered as from
    // their threads; fails the test when that did not settle in time.
    void build(const QList<Module> &modules, bool diagnostic);
    void compare(const QList<Module> &modules, bool diagnostic);

    std::vector<std::unique_ptr<KaDevicePollTask>> m_tasks;
    std::unique_ptr<KaStepQueue> m_steps;
    std::unique_ptr<KaModuleColumns> m_columns;
    std::unique_ptr<Host> m_host;
    QList<Module> m_rack;
    QTemporaryDir m_home;
    Golden m_golden;
};

void tst_KaModuleColumns::initTestCase()
{
    // Settings of its own, new at every run: the columns keep their
    // splitter positions there, and what one run leaves would be the next
    // one's start.
    QVERIFY(m_home.isValid());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_kamodulecolumns"));
    m_golden = readGolden();
}

void tst_KaModuleColumns::build(const QList<Module> &modules, bool diagnostic)
{
    // Each column's task starts when the column is tied to it, as the
    // program launches it; its records then come from a thread of its own
    // while the other columns are still being built.
    std::vector<std::thread> pollers;
    m_columns->setAttach([&](KaModuleView *view, const QSharedPointer<TkMeas::DeviceRef> &ref) {
        int i = 0;
        while (i < modules.size() && modules.at(i).ref != ref)
            ++i;
        if (i == modules.size())
            return;
        m_tasks.push_back(std::make_unique<KaDevicePollTask>(ref));
        KaDevicePollTask *task = m_tasks.back().get();
        view->setTask(ref, task);
        const Module m = modules.at(i);
        pollers.emplace_back([task, m] {
            emitConnection(*task, m);
            emitCycle(*task, m, 0);
            emitCycle(*task, m, 1);
        });
    });
    QList<QSharedPointer<TkMeas::DeviceRef>> refs;
    for (const Module &m : modules)
        refs << m.ref;
    QSignalSpy built(m_columns.get(), &KaModuleColumns::built);
    m_columns->replace(refs, diagnostic);
    // However slow the machine, a failure is told before the test's limit.
    const bool done = built.wait(int(PeerWait::deadline().remainingTime()));
    for (std::thread &poller : pollers)
        poller.join();
    QVERIFY2(done, "the columns were not built in time");
    // What the threads sent, and the steps it asked for.
    QCoreApplication::sendPostedEvents();
    QTRY_VERIFY_WITH_TIMEOUT(m_steps->isIdle(), int(PeerWait::deadline().remainingTime()));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void tst_KaModuleColumns::compare(const QList<Module> &modules, bool diagnostic)
{
    const QList<KaModuleView *> &views = m_columns->views();
    QCOMPARE(views.size(), modules.size());
    const QString font = KaColumnDump::fontSignature(views.first());
    const bool sameFont = font == m_golden.font;
    if (!sameFont)
        qInfo("widths not compared: measured in %s, the expectations in %s", qPrintable(font),
              qPrintable(m_golden.font));
    QString written;
    for (int i = 0; i < modules.size(); ++i) {
        const Module &m = modules.at(i);
        QVERIFY2(m.error.isEmpty(), qPrintable(m.error));
        const QStringList lines = anonymous(KaColumnDump::dumpColumn(views.at(i)), m);
        const QString key = goldenKey(m, diagnostic);
        if (qEnvironmentVariableIsSet("KA_WRITE_COLUMN_GOLDEN")) {
            if (!m_golden.columns.contains(key)) {
                m_golden.columns[key] = lines;
                written += QStringLiteral("== %1\n%2\n").arg(key, lines.join(QLatin1Char('\n')));
            }
            continue;
        }
        QVERIFY2(m_golden.columns.contains(key), qPrintable(key));
        const QStringList &expected = m_golden.columns.value(key);
        for (int line = 0; line < std::max(lines.size(), expected.size()); ++line) {
            const QString got = line < lines.size() ? lines.at(line) : QString();
            const QString want = line < expected.size() ? expected.at(line) : QString();
            if (!sameFont && got.startsWith(QLatin1String("W "))
                && want.startsWith(QLatin1String("W ")))
                continue;
            QVERIFY2(got == want,
                     qPrintable(QStringLiteral("column %1 (%2), line %3:\n got  %4\n want %5")
                                        .arg(i)
                                        .arg(key)
                                        .arg(line)
                                        .arg(got, want)));
        }
    }
    if (!written.isEmpty()) {
        QFile file(qEnvironmentVariable("KA_WRITE_COLUMN_GOLDEN"));
        QVERIFY(file.open(QIODevice::Append | QIODevice::Text));
        if (file.size() == 0)
            file.write(QStringLiteral("# font: %1\n").arg(font).toUtf8());
        file.write(written.toUtf8());
    }
}

void tst_KaModuleColumns::columnsAsBefore_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("diagnostic");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("24 modules") << 24 << true << false;
    QTest::newRow("24 modules rebuilt") << 24 << true << true;
    QTest::newRow("64 modules, no diagnostic") << 64 << false << false;
}

void tst_KaModuleColumns::columnsAsBefore()
{
    QFETCH(int, count);
    QFETCH(bool, diagnostic);
    QFETCH(bool, rebuilt);
    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    m_steps = std::make_unique<KaStepQueue>();
    m_columns = std::make_unique<KaModuleColumns>(host.modules, m_steps.get());
    QList<Module> modules = rack(count);
    if (rebuilt) {
        build(modules, diagnostic);
        if (QTest::currentTestFailed())
            return;
        // Chosen again in the other order.
        std::reverse(modules.begin(), modules.end());
    }
    build(modules, diagnostic);
    if (QTest::currentTestFailed())
        return;
    compare(modules, diagnostic);
    // The columns go with the host, before their tasks.
    m_columns.reset();
    m_steps.reset();
}

// A module of each family and kind, named as commissioning engineers name
// them: no text of any column is cut, the module's name in the header
// neither.
void tst_KaModuleColumns::everyTextShowsWhole()
{
    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    m_steps = std::make_unique<KaStepQueue>();
    m_columns = std::make_unique<KaModuleColumns>(host.modules, m_steps.get());
    const QList<Module> modules = rack(8);
    build(modules, true);
    if (QTest::currentTestFailed())
        return;
    for (KaModuleView *view : m_columns->views()) {
        const QStringList cut = TextFit::clippedTexts(view);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
    m_columns.reset();
    m_steps.reset();
}

void tst_KaModuleColumns::attachIdleTasks()
{
    m_host = std::make_unique<Host>();
    m_host->window.show();
    m_steps = std::make_unique<KaStepQueue>();
    // One step a turn, so that a test can stop between any two.
    m_steps->setSliceMs(0);
    m_columns = std::make_unique<KaModuleColumns>(m_host->modules, m_steps.get());
    m_rack = rack(8);
    m_columns->setAttach([this](KaModuleView *view, const QSharedPointer<TkMeas::DeviceRef> &ref) {
        m_tasks.push_back(std::make_unique<KaDevicePollTask>(ref));
        view->setTask(ref, m_tasks.back().get());
    });
}

QList<QSharedPointer<TkMeas::DeviceRef>> tst_KaModuleColumns::refs(int first, int count) const
{
    QList<QSharedPointer<TkMeas::DeviceRef>> list;
    for (int i = first; i < first + count; ++i)
        list << m_rack.at(i).ref;
    return list;
}

void tst_KaModuleColumns::waitForColumns(int count)
{
    QElapsedTimer clock;
    clock.start();
    while (m_columns->views().size() < count && clock.elapsed() < 5000)
        QCoreApplication::processEvents();
    QCOMPARE(m_columns->views().size(), count);
}

void tst_KaModuleColumns::buildPartly()
{
    attachIdleTasks();
    m_columns->replace(refs(0, 8), false);
    waitForColumns(2);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_columns->isBuilding());
}

QList<std::shared_ptr<QSignalSpy>> tst_KaModuleColumns::spyOnStops() const
{
    QList<std::shared_ptr<QSignalSpy>> stops;
    for (const auto &task : m_tasks)
        stops << std::make_shared<QSignalSpy>(task.get(), &HLBgTask::stopRequested);
    return stops;
}

// The network names in the columns' headers, left to right.
QStringList tst_KaModuleColumns::shownNames() const
{
    QList<KaModuleView *> views = m_host->window.findChildren<KaModuleView *>();
    views.erase(std::remove_if(views.begin(), views.end(),
                               [](const KaModuleView *view) { return !view->isVisible(); }),
                views.end());
    std::sort(views.begin(), views.end(), [](const KaModuleView *a, const KaModuleView *b) {
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    QStringList names;
    for (const KaModuleView *view : views)
        names << view->findChild<KaModuleViewHeader *>()->moduleLabel()->text();
    return names;
}

// A new selection stops every module before the first old column is
// deleted, so that no task is left polling for a column that is gone.
void tst_KaModuleColumns::everyTaskHearsItsStopBeforeTheFirstColumnGoes()
{
    attachIdleTasks();
    QSignalSpy built(m_columns.get(), &KaModuleColumns::built);
    m_columns->replace(refs(0, 4), false);
    QVERIFY(built.wait(int(PeerWait::deadline().remainingTime())));
    QCOMPARE(m_columns->views().size(), 4);
    const QList<std::shared_ptr<QSignalSpy>> stops = spyOnStops();
    QList<int> heardWhenFirstWent;
    // Gone with this function, whatever the outcome.
    QObject watching;
    for (KaModuleView *view : m_columns->views()) {
        connect(view, &QObject::destroyed, &watching, [&] {
            if (!heardWhenFirstWent.isEmpty())
                return;
            for (const auto &spy : qAsConst(stops))
                heardWhenFirstWent << spy->count();
        });
    }
    const QList<KaModuleView *> oldViews = m_columns->views();
    ConditionLedIndicator *oldLed
            = oldViews.first()->findChild<KaModuleViewHeader *>()->conStatusLed();
    const int oldCondition = oldLed->condition();
    m_columns->replace(refs(4, 2), false);
    // Out of sight at once, and deaf to their tasks: what a stopping task
    // reports is not shown in a column about to go.
    QCOMPARE(m_columns->views().size(), 0);
    for (const KaModuleView *view : oldViews)
        QVERIFY(view->visibleRegion().isEmpty());
    emit m_tasks.front()->connectionStatusChanged(
            KaDeviceConnectionStatus(KaDeviceConnectionStatus::Error, TkError()));
    QCOMPARE(oldLed->condition(), oldCondition);
    QVERIFY(built.wait(int(PeerWait::deadline().remainingTime())));
    QCOMPARE(heardWhenFirstWent, QList<int>({1, 1, 1, 1}));
    QCOMPARE(m_host->window.findChildren<KaModuleView *>().size(), 2);
}

// The user sees the new selection's first column as soon as it is made:
// the old columns, out of sight, are deleted only after the new ones.
void tst_KaModuleColumns::newColumnsComeBeforeTheOldGo()
{
    attachIdleTasks();
    QSignalSpy built(m_columns.get(), &KaModuleColumns::built);
    m_columns->replace(refs(0, 4), false);
    QVERIFY(built.wait(int(PeerWait::deadline().remainingTime())));
    m_columns->replace(refs(4, 2), false);
    waitForColumns(1);
    if (QTest::currentTestFailed())
        return;
    // The new column in the window, the four old ones not yet deleted.
    QCOMPARE(m_host->window.findChildren<KaModuleView *>().size(), 1 + 4);
    QVERIFY(built.wait(int(PeerWait::deadline().remainingTime())));
    QCOMPARE(m_columns->views().size(), 2);
    QCOMPARE(m_host->window.findChildren<KaModuleView *>().size(), 2);
}

// Ok pressed again before the last columns were all there: only the new
// selection's columns stay, in its order, and every task made for the old
// one is stopped.
void tst_KaModuleColumns::newSelectionDuringABuildLeavesOnlyItsColumns()
{
    buildPartly();
    if (QTest::currentTestFailed())
        return;
    const size_t oldTasks = m_tasks.size();
    const QList<std::shared_ptr<QSignalSpy>> stops = spyOnStops();
    QSignalSpy built(m_columns.get(), &KaModuleColumns::built);
    m_columns->replace({m_rack.at(7).ref, m_rack.at(5).ref}, false);
    QVERIFY(built.wait(int(PeerWait::deadline().remainingTime())));
    QTRY_VERIFY_WITH_TIMEOUT(m_steps->isIdle(), 5000);
    for (const auto &spy : qAsConst(stops))
        QCOMPARE(spy->count(), 1);
    QCOMPARE(m_tasks.size(), oldTasks + 2);
    QCOMPARE(m_host->window.findChildren<KaModuleView *>().size(), 2);
    // Shown once the event loop has turned.
    QTRY_COMPARE_WITH_TIMEOUT(shownNames().size(), 2, 5000);
    const QStringList names = shownNames();
    QVERIFY2(names.at(0).endsWith(QStringLiteral("(%1)").arg(m_rack.at(7).instanceName)),
             qPrintable(names.join(QLatin1String(" | "))));
    QVERIFY2(names.at(1).endsWith(QStringLiteral("(%1)").arg(m_rack.at(5).instanceName)),
             qPrintable(names.join(QLatin1String(" | "))));
}

// The window closing while columns still come: the columns there hear
// their stop, and no further column is made, so no task starts during the
// shut-down.
void tst_KaModuleColumns::shutDownDuringABuildMakesNoMoreColumns()
{
    buildPartly();
    if (QTest::currentTestFailed())
        return;
    const QList<std::shared_ptr<QSignalSpy>> stops = spyOnStops();
    const size_t made = m_tasks.size();
    m_columns->stop();
    for (const auto &spy : qAsConst(stops))
        QCOMPARE(spy->count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_steps->isIdle(), 5000);
    QVERIFY(!m_columns->isBuilding());
    QCOMPARE(m_tasks.size(), made);
    QCOMPARE(m_columns->views().size(), int(made));
}

void tst_KaModuleColumns::diagnosticSwitchedDuringABuildReachesEveryColumn_data()
{
    QTest::addColumn<bool>("diagnostic");
    QTest::newRow("switched on") << true;
    QTest::newRow("switched off") << false;
}

// The diagnostic part switched while columns still come: the columns made
// before and those made after all follow the switch.
void tst_KaModuleColumns::diagnosticSwitchedDuringABuildReachesEveryColumn()
{
    QFETCH(bool, diagnostic);
    attachIdleTasks();
    // Each module connected as its column is tied to its task.
    m_columns->setAttach([this](KaModuleView *view, const QSharedPointer<TkMeas::DeviceRef> &ref) {
        m_tasks.push_back(std::make_unique<KaDevicePollTask>(ref));
        view->setTask(ref, m_tasks.back().get());
        for (const Module &m : qAsConst(m_rack)) {
            if (m.ref == ref)
                emitConnection(*m_tasks.back(), m);
        }
    });
    QSignalSpy built(m_columns.get(), &KaModuleColumns::built);
    m_columns->replace(refs(0, 6), !diagnostic);
    waitForColumns(2);
    QVERIFY(m_columns->isBuilding());
    for (const KaModuleView *view : m_columns->views())
        QCOMPARE(view->isDiagnosticShown(), !diagnostic);
    m_columns->setDiagnosticEnabled(diagnostic);
    QVERIFY(built.wait(int(PeerWait::deadline().remainingTime())));
    QCOMPARE(m_columns->views().size(), 6);
    for (int i = 0; i < 6; ++i)
        QVERIFY2(m_columns->views().at(i)->isDiagnosticShown() == diagnostic,
                 qPrintable(QStringLiteral("column %1").arg(i)));
}

void tst_KaModuleColumns::cleanup()
{
    // The columns before their tasks and the queue they use.
    m_host.reset();
    m_columns.reset();
    m_steps.reset();
    m_tasks.clear();
}

QTEST_MAIN(tst_KaModuleColumns)
#include "tst_kamodulecolumns.moc"
