#pragma once
// Qt's own texts (standard buttons, file and print dialogs) in the session's
// language, from the translations Debian installs beside Qt.
#include <QString>

namespace tavro::ui {

// The Qt locale name of a session language: 1 Portuguese (pt_BR), 2 Spanish
// (es), anything else English (nothing to load).
QString qtLocaleOf(int language);
// Installs Qt's translations for the language on the running application;
// false when there is nothing to install (English removes what was installed)
// or the files are missing.
bool installQtTranslations(int language);
// What a session's language changes in Qt for the whole process: the default
// locale (month and day names, number separators of Qt's widgets) and Qt's
// translations, installed here unless the application already speaks the
// language (a host that installed its own).
void adoptLanguage(int language);

}  // namespace tavro::ui
