// The check the screen tests rely on: each kind of widget, once with room
// for its text and once a little too narrow.
#include "textfitcheck.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

class tst_TextFitCheck : public QObject
{
    Q_OBJECT

private slots:
    void eachKind_data();
    void eachKind();
    void otherWindowsAndHiddenWidgetsAreLeftOut();
};

namespace {

// Makes a widget of one kind inside window; its text's own width is what
// it needs, give or take the style's margins.
using Make = std::function<QWidget *(QWidget *window, const QString &text)>;

const QString longText = QStringLiteral("Запрос пользователя (user request)");

QWidget *table(QWidget *window, const QString &text, bool wrapHeader)
{
    auto *model = new QStandardItemModel(1, 2, window);
    model->setHorizontalHeaderLabels(
            {wrapHeader ? text : QStringLiteral("a"), QStringLiteral("b")});
    model->setItem(0, 0, new QStandardItem(wrapHeader ? QStringLiteral("x") : text));
    auto *view = new QTableView(window);
    view->setModel(model);
    if (wrapHeader)
        view->horizontalHeader()->setDefaultAlignment(
                Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    return view;
}

} // namespace

Q_DECLARE_METATYPE(Make)

void tst_TextFitCheck::eachKind_data()
{
    QTest::addColumn<Make>("make");
    // How the widget is made narrow: its own width, or its table column's.
    QTest::addColumn<bool>("byColumn");
    QTest::newRow("label") << Make([](QWidget *w, const QString &t) { return new QLabel(t, w); })
                           << false;
    QTest::newRow("push button") << Make([](QWidget *w, const QString &t) {
        return new QPushButton(t, w);
    }) << false;
    QTest::newRow("check box") << Make([](QWidget *w, const QString &t) {
        return new QCheckBox(t, w);
    }) << false;
    QTest::newRow("combo box") << Make([](QWidget *w, const QString &t) {
        auto *combo = new QComboBox(w);
        combo->addItem(t);
        return combo;
    }) << false;
    QTest::newRow("group box") << Make([](QWidget *w, const QString &t) {
        return new QGroupBox(t, w);
    }) << false;
    QTest::newRow("cell") << Make([](QWidget *w, const QString &t) { return table(w, t, false); })
                          << true;
    QTest::newRow("header section") << Make([](QWidget *w, const QString &t) {
        auto *view = static_cast<QTableView *>(table(w, QStringLiteral("x"), false));
        static_cast<QStandardItemModel *>(view->model())
                ->setHorizontalHeaderLabels({t, QStringLiteral("b")});
        return view;
    }) << true;
    QTest::newRow("wrapped header section")
            << Make([](QWidget *w, const QString &t) { return table(w, t, true); }) << true;
}

void tst_TextFitCheck::eachKind()
{
    QFETCH(Make, make);
    QFETCH(bool, byColumn);
    for (bool roomy : {true, false}) {
        QWidget window;
        window.resize(900, 400);
        QWidget *widget = make(&window, longText);
        widget->move(10, 10);
        const int needed = window.fontMetrics().horizontalAdvance(longText);
        if (byColumn) {
            auto *view = static_cast<QTableView *>(widget);
            widget->resize(800, 200);
            // A wrapped header needs its longest word, on as many lines as
            // the header is high.
            const bool wrapped
                    = int(view->horizontalHeader()->defaultAlignment()) & Qt::TextWordWrap;
            const int width = roomy ? needed + 40
                    : wrapped
                    ? window.fontMetrics().horizontalAdvance(QStringLiteral("пользователя")) / 2
                    : needed - 10;
            view->setColumnWidth(0, width);
        } else {
            widget->resize(
                    roomy ? std::max(widget->sizeHint().width(), widget->minimumSizeHint().width())
                                    + 20
                          : needed / 2,
                    widget->sizeHint().height());
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList found = TextFit::clippedTexts(&window);
        if (roomy)
            QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        else
            QVERIFY2(!found.isEmpty(), "a text cut short was not found");
    }
}

void tst_TextFitCheck::otherWindowsAndHiddenWidgetsAreLeftOut()
{
    QWidget window;
    window.resize(400, 200);
    auto *hidden = new QLabel(longText, &window);
    hidden->resize(20, 20);
    hidden->hide();
    // A window of its own, a child of this one as the waveform window is
    // of the main window.
    auto *other = new QWidget(&window, Qt::Window);
    auto *narrow = new QLabel(longText, other);
    narrow->resize(20, 20);
    window.show();
    other->show();
    QVERIFY(QTest::qWaitForWindowExposed(other));
    QVERIFY(TextFit::clippedTexts(&window).isEmpty());
    QCOMPARE(TextFit::clippedTexts(other).size(), 1);
}

QTEST_MAIN(tst_TextFitCheck)
#include "tst_textfitcheck.moc"
