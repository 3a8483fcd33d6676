#include "controls/translationswitch.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

// Resources of a static library are registered by hand.
static void initResources()
{
    Q_INIT_RESOURCE(translationswitch);
}

struct TranslationSwitch::Catalogue
{
    std::unique_ptr<QTranslator> translator;
    QString name;
    QString dir;
    // Where to look when dir lacks the language; empty for none.
    QString fallbackDir;
    // One of the switch's own, which follow the translations directory.
    bool own = false;
};

TranslationSwitch::TranslationSwitch()
    : m_group(new QActionGroup(this))
    , m_systemAction(new QAction(m_group))
    , m_russianAction(new QAction(m_group))
    , m_englishAction(new QAction(m_group))
{
    initResources();
    m_group->setExclusive(true);
    m_systemAction->setData(QString());
    m_russianAction->setData(QStringLiteral("ru"));
    m_russianAction->setIcon(QIcon(QStringLiteral(":/translationswitch/lang/ru.png")));
    m_englishAction->setData(QStringLiteral("en"));
    m_englishAction->setIcon(QIcon(QStringLiteral(":/translationswitch/lang/en.png")));
    for (QAction *action : {m_systemAction, m_russianAction, m_englishAction})
        action->setCheckable(true);
    connect(m_group, &QActionGroup::triggered, this, &TranslationSwitch::onLanguageChanged);
}

TranslationSwitch::~TranslationSwitch()
{
    // The application may already be gone at process exit; only a live one
    // holds our translators.
    if (QCoreApplication::instance()) {
        for (const auto &catalogue : m_catalogues)
            QCoreApplication::removeTranslator(catalogue->translator.get());
    }
}

TranslationSwitch *TranslationSwitch::instance()
{
    static TranslationSwitch translationSwitch;
    return &translationSwitch;
}

void TranslationSwitch::setTranslationsDir(const QString &dir)
{
    m_translationsDir = QDir::isRelativePath(dir)
            ? QCoreApplication::applicationDirPath() + QLatin1Char('/') + dir
            : dir;
    // Our own catalogues are added once; a later directory is where they
    // are sought from then on.
    bool added = false;
    for (const auto &catalogue : m_catalogues) {
        if (catalogue->own) {
            catalogue->dir = m_translationsDir;
            added = true;
        }
    }
    if (added)
        return;
    addTranslation(QStringLiteral("qt"));
    // The build copies Qt's catalogues beside the program; a program run
    // from elsewhere still finds them where Qt is installed.
    m_catalogues.back()->fallbackDir = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    m_catalogues.back()->own = true;
    addTranslation(QStringLiteral("translationswitch"));
    m_catalogues.back()->own = true;
}

void TranslationSwitch::addTranslation(const QString &name, const QString &dir)
{
    const QString from = dir.isEmpty() ? m_translationsDir : dir;
    // A window made again adds its catalogues again: one record is enough.
    for (const auto &known : m_catalogues) {
        if (known->name == name && known->dir == from)
            return;
    }
    auto catalogue = std::make_unique<Catalogue>();
    catalogue->translator = std::make_unique<QTranslator>();
    catalogue->name = name;
    catalogue->dir = from;
    m_catalogues.push_back(std::move(catalogue));
}

QList<QAction *> TranslationSwitch::actions() const
{
    return m_group->actions();
}

QLocale TranslationSwitch::locale() const
{
    return m_language.isEmpty() ? QLocale::system() : QLocale(m_language);
}

void TranslationSwitch::setLanguage(const QString &name)
{
    m_language = name;
    // The C locale of a bare system reads the English catalogues.
    const QLocale current
            = locale().language() == QLocale::C ? QLocale(QLocale::English) : locale();
    const QList<QAction *> all = m_group->actions();
    QAction *match = nullptr;
    for (QAction *action : all) {
        if (action->data().toString() == name)
            match = action;
    }
    if (match) {
        match->setChecked(true);
    } else {
        // An unknown id checks none, which an exclusive group only allows
        // while its exclusion is lifted.
        m_group->setExclusive(false);
        for (QAction *action : all)
            action->setChecked(false);
        m_group->setExclusive(true);
    }
    // English is what the texts are written in: it needs no catalogue.
    const bool sourceLanguage = current.language() == QLocale::English;
    QStringList missing;
    for (const auto &catalogue : m_catalogues) {
        QTranslator *translator = catalogue->translator.get();
        QCoreApplication::removeTranslator(translator);
        // A missing file leaves an empty translator: those texts stay English.
        bool loaded
                = translator->load(current, catalogue->name, QStringLiteral("_"), catalogue->dir);
        if (!loaded && !catalogue->fallbackDir.isEmpty())
            loaded = translator->load(current, catalogue->name, QStringLiteral("_"),
                                      catalogue->fallbackDir);
        QCoreApplication::installTranslator(translator);
        const QString key = current.name() + QLatin1Char('/') + catalogue->name;
        if (!loaded && !sourceLanguage && !m_warned.contains(key)) {
            m_warned.insert(key);
            missing << catalogue->name;
        }
    }
    if (!missing.isEmpty()) {
        qWarning().noquote() << QStringLiteral("No %1 catalogue for %2 in %3; their texts stay "
                                               "English")
                                        .arg(missing.join(QLatin1String(", ")), current.name(),
                                             m_translationsDir);
    }
    retranslate();
}

void TranslationSwitch::retranslate()
{
    m_systemAction->setText(tr("System"));
    m_systemAction->setToolTip(tr("Set system language"));
    m_russianAction->setText(tr("Russian"));
    m_russianAction->setToolTip(tr("Set russian language"));
    m_englishAction->setText(tr("English"));
    m_englishAction->setToolTip(tr("Set english language"));
}

void TranslationSwitch::onLanguageChanged(QAction *action)
{
    const QString name = action->data().toString();
    if (name != m_language)
        setLanguage(name);
}
