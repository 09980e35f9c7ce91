#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace tavro::ui {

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

namespace {
// One translator per process, replaced when the language changes; English
// is Qt's own and removes it.
QTranslator* installed = nullptr;
}  // namespace

bool installQtTranslations(int language)
{
    const QString locale = qtLocaleOf(language);
    if (!QCoreApplication::instance())
        return false;
    if (locale.isEmpty()) {
        if (installed) {
            QCoreApplication::removeTranslator(installed);
            delete installed;
            installed = nullptr;
        }
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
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

void adoptLanguage(int language)
{
    const QString locale = qtLocaleOf(language);
    QLocale::setDefault(locale.isEmpty() ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(locale));
    // Qt's "Cancel" translated by a translator not ours: the host installed
    // its own, which it keeps.
    const bool hostTranslates =
        !installed && QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
    if (!hostTranslates)
        installQtTranslations(language);
}

}  // namespace tavro::ui
