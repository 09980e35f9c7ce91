/*
 * Loads Qt's own translation for the session's language and keeps at most one installed.
 * qtLocaleOf picks the locale, and installQtTranslations loads its file and swaps it in.
 */
#include "host/app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace tavro::host::app {

// An empty result stands for every number other than 1 and 2, and means that no file is loaded.
QString qtLocaleOf(int language)
{
    switch (language) {
    case 1:
        return QStringLiteral("pt_BR");
    case 2:
        return QStringLiteral("es");
    default:
        return {};
    }
}

bool installQtTranslations(int language)
{
    // One translator per process, replaced when the language changes; English
    // is Qt's own and removes it.
    static QTranslator* installed = nullptr;
    const QString locale = qtLocaleOf(language);
    if (!QCoreApplication::instance())
        return false;
    if (locale.isEmpty()) {
        if (installed) {
            QCoreApplication::removeTranslator(installed);
            delete installed;
            installed = nullptr;
        }
        // False is no failure here: English needs no translator.
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
    // Loaded before the old one is removed, so a failed load leaves the previous translation in
    // place.
    if (!translator->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

}  // namespace tavro::host::app
