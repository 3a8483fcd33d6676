#include "controls/translationswitch.h"
#include "framework/config/hlconfigmathwindowtypes.h"

#include <QAction>
#include <QApplication>
#include <QTest>

namespace {
QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
}
} // namespace

// The system language of a bare system, whose locale is C. The system locale
// is read once per process, so this runs apart from the Russian one.
class tst_TranslationSwitchCLocale : public QObject
{
    Q_OBJECT

private slots:
    void systemLanguageOfACLocaleIsEnglish();
};

void tst_TranslationSwitchCLocale::systemLanguageOfACLocaleIsEnglish()
{
    QCOMPARE(QLocale::system().language(), QLocale::C);
    TranslationSwitch *translationSwitch = TranslationSwitch::instance();
    translationSwitch->setTranslationsDir(QStringLiteral("translations"));
    translationSwitch->addTranslation(QStringLiteral("tkmeashl"));
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    translationSwitch->setLanguage(QString());
    qInstallMessageHandler(previous);
    // English is what the texts are written in: nothing is missing.
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QVERIFY(translationSwitch->actions().at(0)->isChecked());
    QCOMPARE(translationSwitch->actions().at(0)->text(), QStringLiteral("System"));
    // The English catalogue's mending of a source text is read.
    QCOMPARE(HLConfigMathWindowTypes::rectangle().displayName(), QStringLiteral("Rectangle"));
}

int main(int argc, char **argv)
{
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    tst_TranslationSwitchCLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translationswitchclocale.moc"
