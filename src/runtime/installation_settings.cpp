/*
 * Fills a settings struct from one INI group, with environment variables winning key by key.
 */
#include "runtime/installation_settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace tavro::runtime {

QString InstallationSettings::filePath()
{
    const QString explicitPath = qEnvironmentVariable("TAVRO_SETTINGS");
    // An empty TAVRO_SETTINGS counts as not set.
    if (!explicitPath.isEmpty())
        return explicitPath;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("tavro/tavro.ini"));
}

InstallationSettings InstallationSettings::load()
{
    InstallationSettings s;
    QSettings file(filePath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Database"));
    const auto read = [&file](const char* key, const char* env) {
        // Here a variable that is set but empty does count: it yields an empty value and hides the
        // file's. A key found in neither place gives an empty string.
        if (qEnvironmentVariableIsSet(env))
            return qEnvironmentVariable(env);
        return file.value(QLatin1String(key)).toString();
    };
    s.serverName = read("ServerName", "TAVRO_SERVER_NAME");
    s.userName = read("UserName", "TAVRO_USER_NAME");
    s.password = read("Password", "TAVRO_PASSWORD");
    s.rolePassword = read("RolePassword", "TAVRO_ROLE_PASSWORD");
    return s;
}

}  // namespace tavro::runtime
