#include "controls/translationswitch.h"
#include "framework/config/hlconfigmathwindowtypes.h"
#include "tableview/tablecopyaction.h"
#include "tableview/tableparamsmodel.h"
#include "tableview/tableparamsview.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A live widget that re-translates itself on every language change, the way
// the program's views do, and counts how often.
class RetranslatingLabel : public QLabel
{
public:
    int retranslations = 0;

    RetranslatingLabel() { retranslateUi(); }
    void retranslateUi()
    {
        // A text of Qt's own catalogue, reached through "qt".
        setText(QCoreApplication::translate("QLineEdit", "&Copy"));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            ++retranslations;
            retranslateUi();
            return;
        }
        QLabel::changeEvent(event);
    }
};

struct NoRow
{
};

class OneColumnModel : public TableParamsModel<NoRow>
{
    class Column : public TableParameter<NoRow *>
    {
        QString name() const override { return QStringLiteral("c"); }
        QVariant value(NoRow *, int) const override { return QVariant(); }
    };

public:
    OneColumnModel() { appendParam(new Column); }
};

// Switches languages with the catalogues the build made in bin/translations.
class tst_TranslationSwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void actionsBeforeFirstSelection();
    void switchToRussianAndBack();
    void checkedActionAgainReloadsNothing();
    void unknownLanguageChecksNone();
    void systemLanguageFollowsLocale();
    void lateCatalogueNextTime();
    void missingCatalogueWarnsOnce();
    void qtStandardButtonsFollowTheLanguage_data();
    void qtStandardButtonsFollowTheLanguage();
    void actionTextsFollowTheLanguage_data();
    void actionTextsFollowTheLanguage();
    void localeOfTheLanguage();
    void settingUpAgainAddsNoCatalogue();
    void sameNameFromAnotherDirectoryIsAnotherCatalogue();
    // Last: it moves the translations directory.
    void qtCatalogueBesideTheProgramComesFirst();

private:
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    TranslationSwitch *m_switch = nullptr;
};

void tst_TranslationSwitch::initTestCase()
{
    m_switch = TranslationSwitch::instance();
    // Relative to the executable, whatever the working directory.
    QDir::setCurrent(QDir::tempPath());
    m_switch->setTranslationsDir(QStringLiteral("translations"));
    QCOMPARE(m_switch->translationsDir(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
    QVERIFY2(QFile::exists(m_switch->translationsDir() + QStringLiteral("/qt_ru.qm")),
             "Qt's catalogue was not copied into the build");
    QVERIFY(QFile::exists(m_switch->translationsDir()
                          + QStringLiteral("/translationswitch_ru.qm")));
    m_switch->addTranslation(QStringLiteral("qtableviewhelpers"));
    m_switch->addTranslation(QStringLiteral("tkmeashl"));
}

void tst_TranslationSwitch::actionsBeforeFirstSelection()
{
    const QList<QAction *> actions = m_switch->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0)->data().toString(), QString());
    QCOMPARE(actions.at(1)->data().toString(), QStringLiteral("ru"));
    QCOMPARE(actions.at(2)->data().toString(), QStringLiteral("en"));
    QVERIFY(actions.at(0)->icon().isNull());
    QVERIFY(!actions.at(1)->icon().isNull());
    QVERIFY(!actions.at(2)->icon().isNull());
    for (QAction *action : actions) {
        QVERIFY(action->isCheckable());
        QVERIFY(action->text().isEmpty());
    }
}

void tst_TranslationSwitch::switchToRussianAndBack()
{
    RetranslatingLabel label;
    label.show();
    OneColumnModel model;
    TableParamsView view;
    view.setParamsModel(&model);
    view.addCopyAction();
    view.show();
    auto *copy = qobject_cast<TableCopyAction *>(view.actions().first());
    QVERIFY(copy);
    QCOMPARE(label.text(), QStringLiteral("&Copy"));

    m_switch->setLanguage(QStringLiteral("ru"));
    settle();
    QCOMPARE(label.retranslations, 1);
    QCOMPARE(label.text(), QStringLiteral("&Копировать"));
    QCOMPARE(copy->text(), QStringLiteral("&Копировать"));
    QCOMPARE(copy->statusTip(), QStringLiteral("Копировать выделенный текст"));
    QCOMPARE(m_switch->actions().at(1)->text(), QStringLiteral("Русский"));
    QVERIFY(m_switch->actions().at(1)->isChecked());
    QCOMPARE(m_switch->language(), QStringLiteral("ru"));
    QCOMPARE(HLConfigMathWindowTypes::hanning().displayName(), QStringLiteral("Ханна (Хеннинга)"));

    QCOMPARE(HLConfigMathWindowTypes::rectangle().displayName(), QStringLiteral("Прямоугольное"));

    // English needs no catalogue but for the few source texts it mends:
    // the source texts come back.
    m_switch->setLanguage(QStringLiteral("en"));
    settle();
    QCOMPARE(label.retranslations, 2);
    QCOMPARE(label.text(), QStringLiteral("&Copy"));
    QCOMPARE(copy->text(), QStringLiteral("&Copy"));
    QCOMPARE(HLConfigMathWindowTypes::hanning().displayName(), QStringLiteral("Hann (Hanning)"));
    // The stored source text is misspelt; users read it mended.
    QCOMPARE(HLConfigMathWindowTypes::rectangle().displayName(), QStringLiteral("Rectangle"));
    QCOMPARE(HLConfigMathWindowTypes::rectangle().id(), QStringLiteral("win_rect"));
    QCOMPARE(m_switch->actions().at(2)->text(), QStringLiteral("English"));
    QCOMPARE(m_switch->actions().at(2)->toolTip(), QStringLiteral("Set english language"));
    QVERIFY(m_switch->actions().at(2)->isChecked());
    QVERIFY(!m_switch->actions().at(1)->isChecked());
}

void tst_TranslationSwitch::checkedActionAgainReloadsNothing()
{
    m_switch->setLanguage(QStringLiteral("ru"));
    settle();
    RetranslatingLabel label;
    label.show();
    m_switch->actions().at(1)->trigger();
    settle();
    QCOMPARE(label.retranslations, 0);
    QVERIFY(m_switch->actions().at(1)->isChecked());

    // Choosing another action switches.
    m_switch->actions().at(2)->trigger();
    settle();
    QCOMPARE(label.retranslations, 1);
    QCOMPARE(m_switch->language(), QStringLiteral("en"));
}

void tst_TranslationSwitch::unknownLanguageChecksNone()
{
    m_switch->setLanguage(QStringLiteral("xx"));
    for (QAction *action : m_switch->actions())
        QVERIFY(!action->isChecked());
    QCOMPARE(m_switch->language(), QStringLiteral("xx"));
    QCOMPARE(QCoreApplication::translate("TableCopyAction", "&Copy"), QStringLiteral("&Copy"));
}

void tst_TranslationSwitch::systemLanguageFollowsLocale()
{
    // main() set a Russian system locale before the application existed.
    QCOMPARE(QLocale::system().language(), QLocale::Russian);
    m_switch->setLanguage(QString());
    settle();
    QVERIFY(m_switch->actions().at(0)->isChecked());
    QCOMPARE(m_switch->actions().at(0)->text(), QStringLiteral("Системный"));
    QCOMPARE(QCoreApplication::translate("TableCopyAction", "&Copy"),
             QStringLiteral("&Копировать"));
    m_switch->setLanguage(QStringLiteral("en"));
}

void tst_TranslationSwitch::lateCatalogueNextTime()
{
    // Not added before: it loads only at the next setLanguage.
    m_switch->setLanguage(QStringLiteral("ru"));
    m_switch->addTranslation(QStringLiteral("tkmeas"));
    QCOMPARE(QCoreApplication::translate("TkMeas::Log", "Critical Errors"),
             QStringLiteral("Critical Errors"));
    m_switch->setLanguage(QStringLiteral("ru"));
    QCOMPARE(QCoreApplication::translate("TkMeas::Log", "Critical Errors"),
             QStringLiteral("Критические ошибки"));
    m_switch->setLanguage(QStringLiteral("en"));
}

void tst_TranslationSwitch::qtStandardButtonsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Russian, from beside the program") << "ru" << QStringLiteral("Отмена");
    // Not copied into the build: it comes from where Qt is installed.
    QTest::newRow("German, from Qt's own folder") << "de" << QStringLiteral("Abbrechen");
    QTest::newRow("English") << "en" << QStringLiteral("Cancel");
}

// A dialog's standard buttons, open while the language changes and made
// afterwards, speak the language chosen.
void tst_TranslationSwitch::qtStandardButtonsFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    if (language == QLatin1String("de")
        && !QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath)
                          + QStringLiteral("/qtbase_de.qm")))
        QSKIP("Qt's German catalogue is not installed here");
    QDialogButtonBox open(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    open.show();
    m_switch->setLanguage(language);
    settle();
    QCOMPARE(open.button(QDialogButtonBox::Cancel)->text(), cancel);
    QDialogButtonBox later(QDialogButtonBox::Cancel);
    QCOMPARE(later.button(QDialogButtonBox::Cancel)->text(), cancel);
    m_switch->setLanguage(QStringLiteral("en"));
    settle();
}

namespace {

// Counts what the application hears of translators installed and removed:
// one notice each.
class TranslatorNotices : public QObject
{
public:
    TranslatorNotices() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++count;
        return false;
    }
};

} // namespace

// Setting the directory again, the same or another, and adding the same
// catalogues again, as a second main window does, adds no catalogue: a
// language change replaces as many translators as before.
void tst_TranslationSwitch::settingUpAgainAddsNoCatalogue()
{
    const QString built = m_switch->translationsDir();
    // However the test ends, the catalogues are sought where they were.
    const std::unique_ptr<TranslationSwitch, void (*)(TranslationSwitch *)> restore(
            m_switch, [](TranslationSwitch *sw) {
                sw->setTranslationsDir(QStringLiteral("translations"));
                sw->setLanguage(QStringLiteral("en"));
            });
    // Another directory with the same catalogue: an empty translator is
    // installed without a notice.
    QTemporaryDir other;
    QVERIFY(other.isValid());
    const QString ours = QStringLiteral("translationswitch_ru.qm");
    QVERIFY(QFile::copy(QDir(built).filePath(ours), QDir(other.path()).filePath(ours)));
    TranslatorNotices notices;
    m_switch->setLanguage(QStringLiteral("ru"));
    notices.count = 0;
    m_switch->setLanguage(QStringLiteral("ru"));
    const int once = notices.count;
    // Each catalogue is taken out and put back.
    QVERIFY2(once >= 4 && once % 2 == 0, qPrintable(QString::number(once)));
    const QString relative = QStringLiteral("translations");
    for (const QString &dir : {relative, other.path(), relative}) {
        m_switch->setTranslationsDir(dir);
        m_switch->addTranslation(QStringLiteral("tkmeashl"), built);
        // From the directory of the moment, as the main window adds it.
        if (dir == relative)
            m_switch->addTranslation(QStringLiteral("qtableviewhelpers"));
        m_switch->setLanguage(QStringLiteral("ru"));
        notices.count = 0;
        m_switch->setLanguage(QStringLiteral("ru"));
        QVERIFY2(notices.count == once,
                 qPrintable(QStringLiteral("%1 notices after setting %2 again, %3 before")
                                    .arg(notices.count)
                                    .arg(dir)
                                    .arg(once)));
    }
    QCOMPARE(m_switch->translationsDir(), built);
}

// One record is kept per catalogue and directory, not per name: the same
// name from a directory that holds it is loaded, though one that lacks it
// was added first.
void tst_TranslationSwitch::sameNameFromAnotherDirectoryIsAnotherCatalogue()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    m_switch->addTranslation(QStringLiteral("kaview"), empty.path());
    m_switch->setLanguage(QStringLiteral("ru"));
    QCOMPARE(QCoreApplication::translate("KaModuleView", "Measurements"),
             QStringLiteral("Measurements"));
    m_switch->addTranslation(QStringLiteral("kaview"), m_switch->translationsDir());
    m_switch->setLanguage(QStringLiteral("ru"));
    QCOMPARE(QCoreApplication::translate("KaModuleView", "Measurements"),
             QStringLiteral("Измерения"));
    m_switch->setLanguage(QStringLiteral("en"));
}

// A program whose folder holds Qt's catalogue for a language takes it from
// there, also where Qt's installed translations lack that language.
void tst_TranslationSwitch::qtCatalogueBesideTheProgramComesFirst()
{
    const QString installed = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (QFile::exists(installed + QStringLiteral("/qt_eo.qm")))
        QSKIP("Qt's installed translations hold Esperanto here");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Russian texts under an Esperanto name, with the catalogues it names.
    const QDir built(m_switch->translationsDir());
    const QStringList parts = built.entryList({QStringLiteral("qt*_ru.qm")}, QDir::Files);
    QVERIFY(parts.contains(QStringLiteral("qt_ru.qm")));
    for (const QString &part : parts) {
        const QString copy = part == QLatin1String("qt_ru.qm") ? QStringLiteral("qt_eo.qm") : part;
        QVERIFY(QFile::copy(built.filePath(part), dir.filePath(copy)));
    }
    m_switch->setTranslationsDir(dir.path());
    m_switch->setLanguage(QStringLiteral("eo"));
    settle();
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Копировать"));
    m_switch->setLanguage(QStringLiteral("en"));
    settle();
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
}

void tst_TranslationSwitch::actionTextsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("tips");
    QTest::newRow("English") << "en"
                             << QStringList{"System", "Russian", "English"}
                             << QStringList{"Set system language", "Set russian language",
                                            "Set english language"};
    QTest::newRow("Russian") << "ru"
                             << QStringList{"Системный", "Русский", "Английский"}
                             << QStringList{"Использовать язык системы", "Включить русский язык",
                                            "Включить английский язык"};
}

// Each action's own text and tip, in the language chosen; the chosen
// action alone checked.
void tst_TranslationSwitch::actionTextsFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, tips);
    m_switch->setLanguage(language);
    settle();
    const QList<QAction *> actions = m_switch->actions();
    QCOMPARE(actions.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(actions.at(i)->text(), texts.at(i));
        QCOMPARE(actions.at(i)->toolTip(), tips.at(i));
        QCOMPARE(actions.at(i)->isChecked(), actions.at(i)->data().toString() == language);
    }
    m_switch->setLanguage(QStringLiteral("en"));
    settle();
}

void tst_TranslationSwitch::localeOfTheLanguage()
{
    m_switch->setLanguage(QStringLiteral("ru"));
    QCOMPARE(m_switch->locale().language(), QLocale::Russian);
    m_switch->setLanguage(QStringLiteral("en"));
    QCOMPARE(m_switch->locale().language(), QLocale::English);
    m_switch->setLanguage(QString());
    QCOMPARE(m_switch->locale(), QLocale::system());
    QVERIFY(m_switch->language().isEmpty());
    // After an unknown id the group is exclusive again: one action checked.
    m_switch->setLanguage(QStringLiteral("xx"));
    m_switch->actions().at(1)->trigger();
    m_switch->actions().at(2)->trigger();
    QVERIFY(!m_switch->actions().at(1)->isChecked());
    QVERIFY(m_switch->actions().at(2)->isChecked());
    QCOMPARE(m_switch->language(), QStringLiteral("en"));
    settle();
}

namespace {
QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
}
} // namespace

// Our catalogues do not exist in German: one line says so, naming them;
// Qt's own, found where Qt is installed, is not among them.
void tst_TranslationSwitch::missingCatalogueWarnsOnce()
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    m_switch->setLanguage(QStringLiteral("de"));
    m_switch->setLanguage(QStringLiteral("en"));
    m_switch->setLanguage(QStringLiteral("de"));
    m_switch->setLanguage(QStringLiteral("ru"));
    m_switch->setLanguage(QStringLiteral("en"));
    qInstallMessageHandler(previous);
    QCOMPARE(warnings.size(), 1);
    const QString &line = warnings.first();
    QVERIFY2(line.contains(QLatin1String("tkmeashl")) && line.contains(QLatin1String("de_DE"))
                     && line.contains(m_switch->translationsDir()),
             qPrintable(line));
    if (QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath)
                      + QStringLiteral("/qt_de.qm")))
        QVERIFY2(!line.contains(QLatin1String("qt,")) && !line.contains(QLatin1String(" qt ")),
                 qPrintable(line));
}

int main(int argc, char **argv)
{
    qputenv("LC_ALL", "ru_RU.UTF-8");
    qputenv("LANG", "ru_RU.UTF-8");
    qputenv("LANGUAGE", "ru");
    QApplication app(argc, argv);
    tst_TranslationSwitch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translationswitch.moc"
