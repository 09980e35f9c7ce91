/*
 * Sets up the database component the library's queries run on and the translated texts of the grid
 * pack. The module's constructor creates Database1, gives it its parameters and an after-connect
 * hook, then looks for the translation file. When a connection is made, the hook runs the role,
 * NLS and company statements in that order; SetEmpresa repeats the last one with another company.
 * Localizer reads its file twice, once for the section names and once for the texts of the chosen
 * section.
 */
#include "runtime/data_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>

#include "platform/db/database.h"
#include "platform/db/embedded_statement.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/value.h"
#include "runtime/installation_settings.h"
#include "textfmt/format_settings.h"

namespace tavro::runtime {

TDataModule_Library* DataModule_Library = nullptr;

bool Localizer::loadFromIni(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The old contents are dropped only after the file has opened, so a failed load keeps the
    // earlier languages and texts.
    FileName = path;
    Languages.clear();
    Texts.clear();
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']'))
            Languages << line.mid(1, line.size() - 2).trimmed();
    }
    return true;
}

void Localizer::selectLanguage(int index)
{
    LanguageIndex = index;
    // Cleared before the checks, so a bad index or an unreadable file leaves no texts and
    // translate returns its fallback.
    Texts.clear();
    QFile file(FileName);
    if (index < 0 || index >= Languages.size() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    // Starts at -1 so that the first section header makes it 0, in step with the positions in
    // Languages. Lines before the first header belong to no language.
    int section = -1;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            ++section;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Requires a non-empty key and skips lines starting with a semicolon. Only the first
        // equals sign splits, so "a=b=c" stores "b=c" under "a"; a repeated key keeps its last
        // value.
        if (section == index && eq > 0 && !line.startsWith(u';'))
            Texts.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
}

QString Localizer::translate(const QString& key, const QString& fallback) const
{
    return Active ? Texts.value(key, fallback) : fallback;
}

double defaultCompanyOf(const QString& value)
{
    const QChar separator = db::decimalSeparator();
    QString text = value.trimmed();
    if (separator != u'.') {
        if (text.contains(u'.'))
            return 1;
        text.replace(separator, u'.');
    }
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 1;
}

QString TDataModule_Library::executableFolder()
{
    // On Linux this link leads to the program that is running, even when this code sits in a
    // library loaded by it.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QStringList TDataModule_Library::defaultConnectionParams()
{
    const InstallationSettings s = InstallationSettings::load();
    // Server, user and password are read from the installation settings at each call. "DEFAULT
    // COMPANY" is read back by Database1AfterConnect.
    return {
        QStringLiteral("SERVER NAME=") + s.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + s.userName,
        QStringLiteral("PASSWORD=") + s.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

TDataModule_Library::TDataModule_Library(db::Session* session, const QString& executableDir)
{
    Database1 =
        std::make_unique<db::Database>(session ? *session : db::Session::defaultSession(), QStringLiteral("Data_Base"));
    Database1->setParams(defaultConnectionParams());
    // Installed before the constructor returns, so connections opened by the module's users get
    // the session set-up. It captures this, which holds because the class cannot be copied.
    Database1->afterConnect = [this](db::Database& database) { Database1AfterConnect(database); };
    DataModuleCreate(executableDir.isEmpty() ? executableFolder() : executableDir);
}

TDataModule_Library::~TDataModule_Library()
{
    // An adopted handle is only detached; the host's session stays open.
    if (Database1) {
        // Datasets are closed first, while the database they run on is still open.
        Database1->closeDatasets();
        Database1->close();
    }
}

void TDataModule_Library::DataModuleCreate(const QString& executableDir)
{
    const QString path = QDir(executableDir).filePath(QLatin1String(kTranslationFile));
    // A missing file is no error: Active stays false and translate returns the fallback texts.
    if (!QFileInfo::exists(path))
        return;
    if (!cxLocalizer.loadFromIni(path))
        return;
    // Index 1 is the second section of the file. If there is no such section, Texts stays empty
    // and the fallbacks are used even with Active set.
    cxLocalizer.selectLanguage(1);
    cxLocalizer.Active = true;
}

void TDataModule_Library::Database1AfterConnect(db::Database& database)
{
    const InstallationSettings settings = InstallationSettings::load();
    // Uses the session of the database that has just connected, and the same name that Database1
    // was created with.
    db::Query q(QStringLiteral("Data_Base"), database.session());
    // The role password is bound, never written into the statement.
    q.setSql(db::embeddedStatement(QStringLiteral("runtime/set_role")));
    q.paramByName(QStringLiteral("ROLE_PASSWORD")).setText(settings.rolePassword);
    q.execSql();
    q.setSql(db::embeddedStatement(QStringLiteral("runtime/set_nls")));
    q.execSql();
    q.setSql(db::embeddedStatement(QStringLiteral("runtime/set_empresa")));
    // A parameter that is missing or not a number selects company 1, through defaultCompanyOf.
    q.paramByName(QStringLiteral("empresa"))
        .setFloat(defaultCompanyOf(database.paramValue(QStringLiteral("DEFAULT COMPANY"))));
    q.execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    // Only the session changes, not the "DEFAULT COMPANY" parameter, so a new connection starts
    // with the default company again until this is called once more.
    db::Query q(QStringLiteral("Data_Base"), Database1->session());
    q.setSql(db::embeddedStatement(QStringLiteral("runtime/set_empresa")));
    q.paramByName(QStringLiteral("empresa")).setFloat(codigo_empresa);
    q.execSql();
}

}  // namespace tavro::runtime
