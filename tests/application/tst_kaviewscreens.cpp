// What a commissioning engineer sees, in English and in Russian, on a
// 1600 × 1000 display: the main window with the columns of three modules of
// both families, all in sight side by side, the waveform channel selection,
// the waveform window with a frame and the module selection. Each is saved as a picture in the
// build folder (screens/*.png) and searched for a text its widget cuts short.
#include "application/kaacqchannelsstatemodel.h"
#include "application/netautodiscoverydevswidget.h"
#include "application/netautodiscoverymodel.h"
#include "application/openconnectiondialog.h"
#include "application/wfviewchannelselectiondialog.h"
#include "application/wfviewchannelselectionmodel.h"
#include "application/wfviewdevicectl.h"
#include "application/wfviewparamsmodel.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "controls/translationswitch.h"
#include "framework/uistate/hluistatesettings.h"

#include "kamodulecolumnfixture.h"
#include "kaviewprogramfixture.h"
#include "tests/netns/netnsguard.h"
#include "textfitcheck.h"

#include <QComboBox>
#include <QDir>
#include <QLocale>
#include <QScreen>
#include <QScrollArea>
#include <QtTest>

using namespace KaViewProgram;
using Col = KaAcqChannelsStateModel::Column;

class tst_KaViewScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowInEnglish() { checkMainWindow(QStringLiteral("en")); }
    void channelSelectionInEnglish() { checkChannelSelection(QStringLiteral("en")); }
    void waveformWindowInEnglish() { checkWaveformWindow(QStringLiteral("en")); }
    void moduleSelectionInEnglish() { checkModuleSelection(QStringLiteral("en")); }
    void mainWindowInRussian() { checkMainWindow(QStringLiteral("ru")); }
    void channelSelectionInRussian() { checkChannelSelection(QStringLiteral("ru")); }
    void waveformWindowInRussian() { checkWaveformWindow(QStringLiteral("ru")); }
    void moduleSelectionInRussian() { checkModuleSelection(QStringLiteral("ru")); }

private:
    void setLanguage(const QString &language);
    void checkMainWindow(const QString &language);
    void checkChannelSelection(const QString &language);
    void checkWaveformWindow(const QString &language);
    void checkModuleSelection(const QString &language);
    // Saves what widget shows as screens/<name>-<language>.png.
    void save(QWidget *widget, const QString &name, const QString &language);
    bool columnsAreLive() const;
    QStringList moduleNames() const
    {
        return m_modules->instanceNames() << m_relays->instanceName();
    }
    // The texts cut short, and the window itself when it does not fit on
    // the screen (its far side is then out of sight).
    static QStringList clipped(QWidget *window);
    // What a dialog showed: the texts cut short and its Cancel button's.
    struct DialogLook
    {
        bool seen = false;
        QStringList cut;
        QString cancel;
    };
    void look(QDialog *dialog, const QString &name, const QString &language, DialogLook &seen);
    static void checkLook(const DialogLook &seen, const QString &language);

    QTemporaryDir m_home;
    std::unique_ptr<BothFamilies> m_modules;
    // The third column: a relay module, whose column the time line sizes.
    std::unique_ptr<SimulatedModule> m_relays;
    std::unique_ptr<MessageBoxCloser> m_boxes;
    std::unique_ptr<MainWindow> m_window;
    QString m_language;
};

void tst_KaViewScreens::initTestCase()
{
    KA_REQUIRE_NETNS();
    QVERIFY(setUpProgram(m_home));
    // Frames of the waveform window by request only, short ones.
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/FrameTime"), 20);
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WfAutoReqEn"), false);
    // The modules' progress bars are in the picture too.
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/ProgrEn"), true);
    m_modules = std::make_unique<BothFamilies>();
    QVERIFY(m_modules->start());
    m_relays = std::make_unique<SimulatedModule>(QStringLiteral("tessal"), QStringLiteral("OUTK"),
                                                 QStringLiteral("000789"), 1506);
    QVERIFY(m_relays->start());
    m_boxes = std::make_unique<MessageBoxCloser>();
    QVERIFY(QDir().mkpath(qEnvironmentVariable("KA_BINARY_DIR") + QStringLiteral("/screens")));
    m_window = std::make_unique<MainWindow>();
    QVERIFY(showAndSelect(m_window.get(), moduleNames()));
    // The whole screen, as a maximized window has it.
    m_window->setGeometry(m_window->screen()->geometry());
    QCOMPARE(m_window->screen()->geometry().size(), QSize(1600, 1000));
    QTRY_VERIFY_WITH_TIMEOUT(columnsAreLive(), 20000);
}

void tst_KaViewScreens::cleanupTestCase()
{
    if (m_window)
        m_window->close();
    m_window.reset();
    m_modules.reset();
    m_relays.reset();
    QLocale::setDefault(QLocale::system());
}

bool tst_KaViewScreens::columnsAreLive() const
{
    const QList<KaModuleView *> &views = m_window->moduleViews();
    if (views.size() != 3)
        return false;
    for (KaModuleView *view : views) {
        if (connectionLed(view)->condition() != 0)
            return false;
        // The relay module has no channels.
        const QAbstractItemModel *table = channelTable(view);
        if (view == viewOf(*m_window, m_relays->instanceName()))
            continue;
        if (table->rowCount() == 0 || KaColumnFixture::text(table, 0, Col::ValueColumn).isEmpty())
            return false;
    }
    return true;
}

QStringList tst_KaViewScreens::clipped(QWidget *window)
{
    QStringList found = TextFit::clippedTexts(window);
    const QSize screen = window->screen()->geometry().size();
    const QSize size = window->frameGeometry().size();
    if (size.width() > screen.width() || size.height() > screen.height())
        found.prepend(QStringLiteral("%1 is %2 x %3, the screen %4 x %5")
                              .arg(window->objectName())
                              .arg(size.width())
                              .arg(size.height())
                              .arg(screen.width())
                              .arg(screen.height()));
    // Every line, whatever the failure message keeps of them.
    for (const QString &line : qAsConst(found))
        qInfo("cut short: %s", qPrintable(line));
    return found;
}

void tst_KaViewScreens::setLanguage(const QString &language)
{
    if (m_language == language)
        return;
    m_language = language;
    // Numbers as a machine of that language writes them ("1 485,000"), set
    // before the texts so that the tables measure them anew.
    QLocale::setDefault(QLocale(language));
    TranslationSwitch::instance()->setLanguage(language);
    // The change reaches the widgets through their event queues, and their
    // layouts follow.
    QVERIFY(PeerWait::runDue(200));
}

void tst_KaViewScreens::save(QWidget *widget, const QString &name, const QString &language)
{
    QApplication::processEvents();
    const QString path = QStringLiteral("%1/screens/%2-%3.png")
                                 .arg(qEnvironmentVariable("KA_BINARY_DIR"), name, language);
    QVERIFY2(widget->grab().save(path, "PNG"), qPrintable(path));
    qInfo("screenshot: %s", qPrintable(path));
}

void tst_KaViewScreens::look(QDialog *dialog, const QString &name, const QString &language,
                             DialogLook &seen)
{
    QApplication::processEvents();
    save(dialog, name, language);
    seen.cut = clipped(dialog);
    if (auto *box = dialog->findChild<QDialogButtonBox *>())
        seen.cancel = box->button(QDialogButtonBox::Cancel)->text();
}

void tst_KaViewScreens::checkLook(const DialogLook &seen, const QString &language)
{
    QVERIFY(seen.seen);
    // Qt's own button speaks the language too.
    QCOMPARE(seen.cancel,
             language == QLatin1String("ru") ? QStringLiteral("Отмена") : QStringLiteral("Cancel"));
    QVERIFY2(seen.cut.isEmpty(), qPrintable(seen.cut.join(QLatin1Char('\n'))));
}

void tst_KaViewScreens::checkMainWindow(const QString &language)
{
    QVERIFY(m_window && m_window->moduleViews().size() == 3);
    setLanguage(language);
    QTRY_VERIFY_WITH_TIMEOUT(columnsAreLive(), 10000);
    // Two polls in the new language.
    QVERIFY(KaViewProgram::waitForPolls(m_window.get(), 3));
    save(m_window.get(), QStringLiteral("kaview-main"), language);
    QStringList cut = clipped(m_window.get());
    // The three columns side by side, nothing to scroll to.
    const auto *columns = m_window->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY2(columns->widget()->width() <= columns->viewport()->width(),
             qPrintable(QStringLiteral("columns %1 px wide, window shows %2")
                                .arg(columns->widget()->minimumSizeHint().width())
                                .arg(columns->viewport()->width())));
    // The diagnostic part below each column's tables.
    QAction *diagnostic = m_window->findChild<QAction *>(QStringLiteral("actionDiagnInfoView"));
    diagnostic->setChecked(true);
    QTRY_VERIFY(m_window->moduleViews().first()->isDiagnosticShown());
    QVERIFY(KaViewProgram::waitForPolls(m_window.get(), 3));
    save(m_window.get(), QStringLiteral("kaview-main-diagnostic"), language);
    cut += clipped(m_window.get());
    diagnostic->setChecked(false);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void tst_KaViewScreens::checkChannelSelection(const QString &language)
{
    QVERIFY(m_window && m_window->moduleViews().size() == 3);
    setLanguage(language);
    // Looked at, pictured and accepted once it is open.
    DialogLook seen;
    KaViewProgram::runModal<WfViewChannelSelectionDialog>(
            m_window.get(), QStringLiteral("actionWave"), 200,
            [](WfViewChannelSelectionDialog *) { return true; },
            [&](WfViewChannelSelectionDialog *dialog) {
                const int modules = KaViewProgram::tickFirstChannelOfEachModule(dialog->model());
                look(dialog, QStringLiteral("kaview-channels"), language, seen);
                seen.seen = modules == 2;
                dialog->accept();
            });
    checkLook(seen, language);
}

void tst_KaViewScreens::checkWaveformWindow(const QString &language)
{
    WfViewWindow *wave = m_window ? m_window->waveWindow() : nullptr;
    QVERIFY(wave);
    setLanguage(language);
    wave->setGeometry(wave->screen()->geometry());
    QVERIFY(QTest::qWaitForWindowExposed(wave));
    WfViewWidget *widget = wave->widget();
    QTRY_VERIFY_WITH_TIMEOUT(!widget->deviceControls().isEmpty()
                                     && widget->deviceControls().at(0)->isConnected()
                                     && widget->deviceControls().last()->isConnected(),
                             10000);
    widget->findChild<QAction *>(QStringLiteral("actionGetAdcFrame"))->trigger();
    const auto filled = [widget] {
        const QList<WfViewParamsModelItem *> items = widget->resultsModel()->items();
        return !items.isEmpty()
                && std::all_of(items.cbegin(), items.cend(),
                               [](const WfViewParamsModelItem *item) { return item->result; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(filled(), 20000);
    // The plots' replots, which wait for a pause.
    QVERIFY(PeerWait::runDue(300));
    save(wave, QStringLiteral("kaview-waveforms"), language);

    // The window list reads the rectangle window as spelt in the language.
    const QString rectangle = language == QLatin1String("ru") ? QStringLiteral("Прямоугольное")
                                                              : QStringLiteral("Rectangle");
    bool listed = false;
    for (const QComboBox *combo : wave->findChildren<QComboBox *>()) {
        for (int i = 0; i < combo->count(); ++i) {
            QVERIFY(combo->itemText(i) != QLatin1String("Ractangle"));
            listed = listed || combo->itemText(i) == rectangle;
        }
    }
    QVERIFY2(listed, qPrintable(rectangle));
    const QStringList cut = clipped(wave);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void tst_KaViewScreens::checkModuleSelection(const QString &language)
{
    QVERIFY(m_window && m_window->moduleViews().size() == 3);
    setLanguage(language);
    // Pictured once all modules are listed again with their addresses (the
    // dialog restarts the browsing; the browser asks again after 1, 2 and
    // 4 s), then cancelled: the columns stay.
    DialogLook seen;
    KaViewProgram::runModal<OpenConnectionDialog>(
            m_window.get(), QStringLiteral("actionOpen"), 300,
            [](OpenConnectionDialog *dialog) {
                const NetAutodiscoveryModel *model = dialog->devsWidget()->model();
                bool listed = model->rowCount() == 3;
                for (int row = 0; listed && row < model->rowCount(); ++row)
                    listed = !KaColumnFixture::text(model, row, 4).isEmpty();
                return listed;
            },
            [&](OpenConnectionDialog *dialog) {
                look(dialog, QStringLiteral("kaview-modules"), language, seen);
                seen.seen = true;
                dialog->reject();
            });
    QCOMPARE(m_window->moduleViews().size(), 3);
    checkLook(seen, language);
}

KAVIEW_PROGRAM_TEST_MAIN(tst_KaViewScreens)
#include "tst_kaviewscreens.moc"
