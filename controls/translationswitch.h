#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QSet>

#include <memory>

class QAction;
class QActionGroup;
class QTranslator;

// The process-wide UI language switch: knows the translation catalogues,
// offers the System / Russian / English actions, and on a change replaces
// every installed translator.
class TranslationSwitch : public QObject
{
    Q_OBJECT

public:
    static TranslationSwitch *instance();

    // A relative dir is taken below the executable's directory; then the
    // catalogues "qt" and "translationswitch" are added from it, at the
    // first call; a later call moves them to the new directory. Qt's own
    // catalogue, where the directory lacks it for a language, comes from
    // Qt's installed translations.
    void setTranslationsDir(const QString &dir);
    QString translationsDir() const { return m_translationsDir; }
    // Takes effect at the next setLanguage; dir empty means the translations
    // dir. A catalogue already added from that dir is not added again.
    void addTranslation(const QString &name, const QString &dir = QString());

    QList<QAction *> actions() const;
    QString language() const { return m_language; }
    QLocale locale() const;

public slots:
    // Reloads every catalogue for the language. A catalogue that cannot be
    // loaded for a language other than English (the source texts) leaves
    // its texts English and is named in one warning, once per language.
    void setLanguage(const QString &name);
    void retranslate();

private slots:
    void onLanguageChanged(QAction *action);

private:
    struct Catalogue;

    TranslationSwitch();
    ~TranslationSwitch() override;

    QString m_language;
    QString m_translationsDir;
    QActionGroup *m_group;
    QAction *m_systemAction;
    QAction *m_russianAction;
    QAction *m_englishAction;
    std::vector<std::unique_ptr<Catalogue>> m_catalogues;
    // "language/catalogue" of every failure already warned about.
    QSet<QString> m_warned;
};
