// The waveform window and its dialogs as a user sees them, in both languages
// with the program's own catalogues and Qt's (package qttranslations5-l10n):
// the control bar on a 1600 px screen, the end of a read, the standard
// buttons.
#include "tests/application/replotcounter.h"
#include "tests/application/wfviewfixture.h"

#include "application/kadevicepolltask.h"
#include "application/qsimpleplot.h"
#include "application/qsimpleplotconfigdialog.h"
#include "application/wfviewadcdataprocessor.h"
#include "application/wfviewchannelinfo.h"
#include "application/wfviewchannelselectiondialog.h"
#include "application/wfviewcontrolbar.h"
#include "application/wfviewdeviceprogresswidget.h"
#include "application/wfviewparamsmodel.h"
#include "application/wfviewwidget.h"
#include "application/wfviewwindow.h"
#include "controls/translationswitch.h"
#include "framework/uistate/hluistatesettings.h"
#include "measurement/module/kamoduletypes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyleOptionProgressBar>
#include <QtTest>

#include <memory>

using namespace TkMeas;

namespace {

// The width of the screens the program is used on.
constexpr int screenWidth = 1600;

// The application font at another size for one test.
class FontSize
{
public:
    explicit FontSize(int pointSize)
        : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    ~FontSize() { QApplication::setFont(m_saved); }

private:
    const QFont m_saved;
};

// What is wrong with the control bar of a shown window: a control cut by
// the window's edge or narrower than its text needs, or two controls on
// top of each other; empty when nothing is.
QString barProblems(const QWidget &window)
{
    auto *bar = window.findChild<WfViewControlBar *>(QStringLiteral("ctlPanel"));
    if (!bar)
        return QStringLiteral("no control bar");
    QStringList problems;
    const QRect inWindow(bar->mapTo(&window, QPoint(0, 0)), bar->size());
    if (!window.rect().contains(inWindow))
        problems << QStringLiteral("bar %1 px wide at x %2 in a window of %3")
                            .arg(inWindow.width())
                            .arg(inWindow.x())
                            .arg(window.width());
    QList<QWidget *> controls;
    for (QWidget *w : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isVisible())
            controls << w;
    }
    const bool wrapped = bar->width() < bar->oneRowWidth();
    if (bar->isWrapped() != wrapped)
        problems << QStringLiteral("wrapped %1 at %2 px of %3")
                            .arg(bar->isWrapped())
                            .arg(bar->width())
                            .arg(bar->oneRowWidth());
    for (QWidget *w : qAsConst(controls)) {
        if (!bar->rect().contains(w->geometry()))
            problems << QStringLiteral("%1 cut: %2,%3 %4x%5")
                                .arg(w->objectName())
                                .arg(w->x())
                                .arg(w->y())
                                .arg(w->width())
                                .arg(w->height());
        const QSize need = w->sizeHint();
        if (need.isValid() && w->width() < need.width())
            problems << QStringLiteral("%1: %2 px for %3")
                                .arg(w->objectName())
                                .arg(w->width())
                                .arg(need.width());
        for (QWidget *other : qAsConst(controls)) {
            if (other != w && other->geometry().intersects(w->geometry()))
                problems << QStringLiteral("%1 over %2").arg(w->objectName(), other->objectName());
        }
    }
    return problems.join(QStringLiteral("; "));
}

// Whether a progress bar's text is drawn whole.
bool barTextFits(const QProgressBar *bar)
{
    QStyleOptionProgressBar opt;
    opt.initFrom(bar);
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.progress = bar->value();
    opt.text = bar->text();
    opt.textVisible = bar->isTextVisible();
    opt.textAlignment = bar->alignment();
    const QRect label = bar->style()->subElementRect(QStyle::SE_ProgressBarLabel, &opt, bar);
    return bar->fontMetrics().horizontalAdvance(bar->text()) <= label.width();
}

} // namespace

class tst_WfViewWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void controlBarFits_data();
    void controlBarFits();
    void languageChangeRewrapsTheBar();
    void endedReadInEitherLanguage();
    void refusedRequestInEitherLanguage_data();
    void refusedRequestInEitherLanguage();
    void standardButtonsFollowTheLanguage_data();
    void standardButtonsFollowTheLanguage();
    void closingEndsTheReadsAtOnce();
    void closedWindowShowsNoMoreFrames();

private:
    std::vector<std::unique_ptr<KaDevicePollTask>> m_tasks;
    QList<QSharedPointer<WfViewChannelInfo>> m_channels;
};

void tst_WfViewWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KaViewTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_wfviewwindow"));
    KaDeviceTaskMetaTypes::registerAll();
    // The catalogues as the program installs them.
    TranslationSwitch *languages = TranslationSwitch::instance();
    languages->setTranslationsDir(QStringLiteral("translations"));
    for (const char *catalogue : {"tkmeashl", "tkmeas", "qtableviewhelpers", "kaview"})
        languages->addTranslation(QString::fromLatin1(catalogue));
}

void tst_WfViewWindow::init()
{
    HLUiStateSettings::instance()->remove(QString());
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WfAutoReqEn"), false);
    const KaModuleTypeInfo *type = Tessal_ACIN_TypeInfo::defaultType();
    for (const char *instance : {"pump", "fan"}) {
        const auto ref = KaColumnFixture::netSvcRef(type, QLatin1String(instance));
        m_tasks.push_back(std::make_unique<KaDevicePollTask>(ref));
        m_channels << QSharedPointer<WfViewChannelInfo>::create(ref, m_tasks.back().get(),
                                                                WfViewFixture::config(type), 0);
    }
}

void tst_WfViewWindow::cleanup()
{
    m_channels.clear();
    m_tasks.clear();
}

void tst_WfViewWindow::cleanupTestCase()
{
    TranslationSwitch::instance()->setLanguage(QStringLiteral("en"));
}

void tst_WfViewWindow::controlBarFits_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("pointSize");
    for (int pt : {9, 12}) {
        QTest::addRow("English %d pt", pt) << "en" << pt;
        QTest::addRow("Russian %d pt", pt) << "ru" << pt;
    }
}

void tst_WfViewWindow::controlBarFits()
{
    QFETCH(QString, language);
    QFETCH(int, pointSize);
    const FontSize font(pointSize);
    TranslationSwitch::instance()->setLanguage(language);
    WfViewWindow window(nullptr, m_channels);
    QVERIFY2(window.minimumSizeHint().width() <= screenWidth,
             qPrintable(QString::number(window.minimumSizeHint().width())));
    window.showNormal();
    window.setGeometry(QRect(0, 0, screenWidth, 1000));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString problems;
    QTRY_VERIFY2((problems = barProblems(window)).isEmpty(), qPrintable(problems));
    // At the usual size the controls keep to one row in either language.
    if (pointSize == 9) {
        auto *bar = window.findChild<WfViewControlBar *>(QStringLiteral("ctlPanel"));
        QVERIFY2(!bar->isWrapped(), qPrintable(QString::number(bar->oneRowWidth())));
    }
}

void tst_WfViewWindow::languageChangeRewrapsTheBar()
{
    const FontSize font(9);
    TranslationSwitch::instance()->setLanguage(QStringLiteral("en"));
    WfViewWindow window(nullptr, m_channels);
    window.showNormal();
    window.setGeometry(QRect(0, 0, screenWidth, 1000));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *bar = window.findChild<WfViewControlBar *>(QStringLiteral("ctlPanel"));
    QVERIFY(bar);
    QString problems;
    QTRY_VERIFY2((problems = barProblems(window)).isEmpty(), qPrintable(problems));
    QVERIFY(!bar->isWrapped());
    const int oneRowHeight = bar->height();
    // A window with room for the English row but not for the longer Russian one.
    const int english = bar->oneRowWidth();
    TranslationSwitch::instance()->setLanguage(QStringLiteral("ru"));
    QTRY_VERIFY(bar->oneRowWidth() != english);
    const int russian = bar->oneRowWidth();
    QVERIFY2(russian > english + 20,
             qPrintable(QStringLiteral("%1 and %2").arg(english).arg(russian)));
    TranslationSwitch::instance()->setLanguage(QStringLiteral("en"));
    QTRY_COMPARE(bar->oneRowWidth(), english);
    window.resize(window.width() - bar->width() + (english + russian) / 2, window.height());
    QTRY_VERIFY2((problems = barProblems(window)).isEmpty(), qPrintable(problems));
    QVERIFY(!bar->isWrapped());
    for (const char *language : {"ru", "en"}) {
        TranslationSwitch::instance()->setLanguage(QLatin1String(language));
        const bool russian = qstrcmp(language, "ru") == 0;
        QTRY_COMPARE(bar->isWrapped(), russian);
        QTRY_VERIFY2((problems = barProblems(window)).isEmpty(), qPrintable(problems));
        // The bar's height follows its wrapping through the layout's queue.
        QTRY_COMPARE(bar->height() > oneRowHeight, russian);
    }
}

void tst_WfViewWindow::endedReadInEitherLanguage()
{
    TranslationSwitch::instance()->setLanguage(QStringLiteral("en"));
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/ProgrEn"), true);
    WfViewWindow window(nullptr, m_channels);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<WfViewDeviceProgressWidget *> progress
            = window.findChildren<WfViewDeviceProgressWidget *>();
    QCOMPARE(progress.size(), 2);
    auto info = QSharedPointer<KaWfInfo>::create();
    info->chMask = 0x1;
    info->samplesPerCh = 1000;
    for (auto &task : m_tasks) {
        emit task->wfReadStarted(info);
        emit task->wfReadProgress(info, 570);
    }
    emit m_tasks.front()->wfReadError(0, TkError(-1, QStringLiteral("refused"), "T"));
    QProgressBar *failed = progress.first()->progressBar();
    QProgressBar *reading = progress.last()->progressBar();
    QVERIFY(progress.first()->nameLabel()->text().contains(QStringLiteral("pump")));
    // Names of different lengths, the bars under each other.
    QCOMPARE(failed->mapTo(&window, QPoint()).x(), reading->mapTo(&window, QPoint()).x());
    QCOMPARE(failed->text(), QStringLiteral("Not received (57%)"));
    QCOMPARE(failed->toolTip(), QStringLiteral("The waveform was not received: refused"));
    QCOMPARE(reading->text(), QStringLiteral("57%"));

    TranslationSwitch::instance()->setLanguage(QStringLiteral("ru"));
    QTRY_COMPARE(failed->text(), QString::fromUtf8("Не получена (57%)"));
    QCOMPARE(failed->toolTip(), QString::fromUtf8("Осциллограмма не получена: refused"));
    QCOMPARE(reading->text(), QStringLiteral("57%"));
    // The module's going ends the other read, in the language shown.
    emit m_tasks.back()->connectionStatusChanged(KaDeviceConnectionStatus());
    QCOMPARE(reading->text(), QString::fromUtf8("Не получена (57%)"));
    QCOMPARE(reading->toolTip(),
             QString::fromUtf8("Осциллограмма не получена: Соединение с модулем потеряно"));
}

void tst_WfViewWindow::refusedRequestInEitherLanguage_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("9 pt") << 9;
    QTest::newRow("12 pt") << 12;
}

void tst_WfViewWindow::refusedRequestInEitherLanguage()
{
    QFETCH(int, pointSize);
    const FontSize font(pointSize);
    TranslationSwitch::instance()->setLanguage(QStringLiteral("en"));
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/ProgrEn"), true);
    HLUiStateSettings::instance()->setValue(QStringLiteral("WfViewWidget/WfAutoReqEn"), true);
    WfViewWindow window(nullptr, m_channels);
    // The window's own default size, the narrowest it opens at.
    window.showNormal();
    window.setGeometry(QRect(0, 0, 800, 600));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<WfViewDeviceProgressWidget *> progress
            = window.findChildren<WfViewDeviceProgressWidget *>();
    QCOMPARE(progress.size(), 2);
    // Never started, the tasks refuse every request: no module.
    for (auto &task : m_tasks)
        emit task->connectionStatusChanged(
                KaDeviceConnectionStatus(KaDeviceConnectionStatus::Connected, TkError()));
    QProgressBar *bar = progress.first()->progressBar();
    QTRY_VERIFY(progress.first()->isRefused());
    const QRegularExpression english(
            QStringLiteral("^Refused, next request at \\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(english.match(bar->text()).hasMatch(), qPrintable(bar->text()));
    QVERIFY2(bar->toolTip().startsWith(QStringLiteral("The module refused the waveform request: ")),
             qPrintable(bar->toolTip()));
    QVERIFY2(barTextFits(bar), qPrintable(bar->text()));

    TranslationSwitch::instance()->setLanguage(QStringLiteral("ru"));
    const QRegularExpression russian(
            QString::fromUtf8("^Отклонён, следующий запрос в \\d\\d:\\d\\d:\\d\\d$"));
    QTRY_VERIFY2(russian.match(bar->text()).hasMatch(), qPrintable(bar->text()));
    QVERIFY2(bar->toolTip().startsWith(QString::fromUtf8("Модуль отклонил запрос осциллограммы: ")),
             qPrintable(bar->toolTip()));
    QVERIFY2(barTextFits(bar), qPrintable(bar->text()));
    TranslationSwitch::instance()->setLanguage(QStringLiteral("en"));
}

void tst_WfViewWindow::standardButtonsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("dialogName");
    QTest::newRow("channel selection") << "WfViewChannelSelectionDialog";
    QTest::newRow("axis settings") << "QSimplePlotConfigDialog";
}

void tst_WfViewWindow::standardButtonsFollowTheLanguage()
{
    QFETCH(QString, dialogName);
    TranslationSwitch *languages = TranslationSwitch::instance();
    languages->setLanguage(QStringLiteral("ru"));
    std::unique_ptr<QDialog> dialog;
    if (dialogName == QLatin1String("WfViewChannelSelectionDialog"))
        dialog = std::make_unique<WfViewChannelSelectionDialog>(nullptr, m_channels);
    else
        dialog = std::make_unique<QSimplePlotConfigDialog>(nullptr, QSimplePlotAxisConfig(),
                                                           QSimplePlotAxisConfig(), 5, 5);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    QVERIFY(cancel && ok);
    // Qt's own words, from Qt's catalogue.
    QCOMPARE(cancel->text(), QString::fromUtf8("Отмена"));
    languages->setLanguage(QStringLiteral("en"));
    QTRY_COMPARE(cancel->text(), QStringLiteral("Cancel"));
    languages->setLanguage(QStringLiteral("ru"));
    QTRY_COMPARE(cancel->text(), QString::fromUtf8("Отмена"));
    QCOMPARE(ok->text(), QCoreApplication::translate("QPlatformTheme", "OK"));
}

// The main window deletes a closed waveform window only once its close
// handling is over: the modules stop reading for it at the close itself,
// before any further frame can start.
void tst_WfViewWindow::closingEndsTheReadsAtOnce()
{
    WfViewWindow window(nullptr, m_channels);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy readsOff(window.widget(), &WfViewWidget::wfReadDisableRequest);
    QSignalSpy closed(&window, &WfViewWindow::closed);
    QVERIFY(window.close());
    QCOMPARE(readsOff.count(), 1);
    QCOMPARE(closed.count(), 1);
}

// A closing window takes no more frames and shows nothing more: the close
// waits for the modules' threads while it delivers events, and every
// result drawn then would be drawn for nobody.
void tst_WfViewWindow::closedWindowShowsNoMoreFrames()
{
    WfViewWindow window(nullptr, m_channels);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WfViewWidget *widget = window.widget();
    // The frames the processor answers, as it sends them.
    QList<quint16> answered;
    connect(widget->processor(), &WfViewAdcDataProcessor::newResults, this,
            [&answered](const WfViewAdcChProcResults &results) {
                for (const auto &r : results)
                    answered << r->info->id;
            });
    const int &timeReplots = countReplots(widget->timePlot());
    const int &fftReplots = countReplots(widget->fftPlot());
    QSignalSpy tableChanged(widget->resultsModel(), &QAbstractItemModel::dataChanged);
    KaDevicePollTask *task = m_tasks.front().get();

    // Open, a frame is taken and shown.
    emit task->wfReadFinish(WfViewFixture::frame(1, 0x1));
    QTRY_COMPARE(answered, QList<quint16>{1});
    QTRY_VERIFY(timeReplots >= 1 && fftReplots >= 1 && tableChanged.count() >= 1);
    // A replot asked for and not yet done goes with the close as well.
    widget->timePlot()->requestRelpot();
    const int timeBefore = timeReplots;
    const int fftBefore = fftReplots;
    const int tableBefore = tableChanged.count();

    QVERIFY(window.close());
    emit task->wfReadFinish(WfViewFixture::frame(2, 0x1));
    // A window change processes again what the processor holds, after any
    // frame taken before it: still the frame of before the close, and
    // nothing of it reaches the window.
    emit widget->procWinTypeChanged(7);
    QTRY_COMPARE(answered, (QList<quint16>{1, 1}));
    // Past the replot throttle of 25 ms.
    QTest::qWait(100);
    QCOMPARE(timeReplots, timeBefore);
    QCOMPARE(fftReplots, fftBefore);
    QCOMPARE(tableChanged.count(), tableBefore);
}

QTEST_MAIN(tst_WfViewWindow)
#include "tst_wfviewwindow.moc"
