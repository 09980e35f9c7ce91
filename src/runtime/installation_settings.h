#pragma once
// Settings of the installation that the library needs when it opens a
// connection of its own: server, user, password and the role password. They
// come from an INI file ($TAVRO_SETTINGS, else ~/.config/tavro/tavro.ini,
// group [Database]: ServerName, UserName, Password, RolePassword), each
// overridable by TAVRO_SERVER_NAME, TAVRO_USER_NAME, TAVRO_PASSWORD,
// TAVRO_ROLE_PASSWORD. Passwords are never logged or shown.
#include <QString>

namespace tavro::runtime {

struct InstallationSettings {
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;

    static InstallationSettings load();
    // Where load() reads the file.
    static QString filePath();
};

}  // namespace tavro::runtime
