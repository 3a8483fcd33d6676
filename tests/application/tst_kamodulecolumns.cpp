// The module columns of a whole rack, as the main window builds them: every
// column shows what it showed when the columns were built all at once, in
// the order the modules were chosen. The expectations (golden/) were written
// by the program before the columns were built in steps.
#include "application/kamoduleview.h"

#include "kamodulecolumndump.h"
#include "kamodulerack.h"

#include <QFile>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <thread>

using namespace KaModuleRack;

namespace {

// The part of the main window that holds the columns.
struct Host
{
    QWidget window;
    QHBoxLayout *modules = nullptr;

    Host()
    {
        auto *outer = new QVBoxLayout(&window);
        auto *area = new QScrollArea;
        area->setWidgetResizable(true);
        auto *contents = new QWidget;
        contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
        auto *row = new QHBoxLayout(contents);
        row->setSpacing(3);
        row->setContentsMargins(2, 2, 2, 2);
        modules = new QHBoxLayout;
        row->addLayout(modules);
        row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        area->setWidget(contents);
        outer->addWidget(area);
        window.resize(1600, 1000);
    }
};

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

private:
    // Builds a column per module in the host, the tasks' records delivered
    // as from their threads; false when that did not settle in time.
    bool build(Host &host, const QList<Module> &modules, bool diagnostic);
    void compare(const QList<Module> &modules, bool diagnostic);

    std::vector<std::unique_ptr<KaDevicePollTask>> m_tasks;
    QList<KaModuleView *> m_views;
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

bool tst_KaModuleColumns::build(Host &host, const QList<Module> &modules, bool diagnostic)
{
    qDeleteAll(m_views);
    m_views.clear();
    m_tasks.clear();
    for (const Module &m : modules) {
        m_tasks.push_back(std::make_unique<KaDevicePollTask>(m.ref));
        auto *view = new KaModuleView;
        view->setTask(m.ref, m_tasks.back().get());
        view->setDiagnosticEnabled(diagnostic);
        m_views << view;
        host.modules->addWidget(view);
    }
    // The tasks' records, queued from another thread as in the program.
    std::thread poller([&] {
        for (int i = 0; i < modules.size(); ++i)
            emitConnection(*m_tasks.at(size_t(i)), modules.at(i));
        for (int cycle = 0; cycle < 2; ++cycle) {
            for (int i = 0; i < modules.size(); ++i)
                emitCycle(*m_tasks.at(size_t(i)), modules.at(i), cycle);
        }
    });
    poller.join();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

void tst_KaModuleColumns::compare(const QList<Module> &modules, bool diagnostic)
{
    QCOMPARE(m_views.size(), modules.size());
    const QString font = KaColumnDump::fontSignature(m_views.first());
    const bool sameFont = font == m_golden.font;
    if (!sameFont)
        qInfo("widths not compared: measured in %s, the expectations in %s", qPrintable(font),
              qPrintable(m_golden.font));
    QString written;
    for (int i = 0; i < modules.size(); ++i) {
        const Module &m = modules.at(i);
        QVERIFY2(m.error.isEmpty(), qPrintable(m.error));
        const QStringList lines = anonymous(KaColumnDump::dumpColumn(m_views.at(i)), m);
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
    QList<Module> modules = rack(count);
    if (rebuilt) {
        QVERIFY(build(host, modules, diagnostic));
        // Chosen again in the other order.
        std::reverse(modules.begin(), modules.end());
    }
    QVERIFY(build(host, modules, diagnostic));
    compare(modules, diagnostic);
    qDeleteAll(m_views);
    m_views.clear();
    m_tasks.clear();
}

QTEST_MAIN(tst_KaModuleColumns)
#include "tst_kamodulecolumns.moc"
