#pragma once
// The library's one non-visual container: the database component every query
// runs on (by naming "Data_Base"), the language dispatcher and the localizer
// of the grid pack's own texts.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "runtime/language_dispatcher.h"

namespace tavro::db {
class Database;
class Session;
}  // namespace tavro::db

namespace tavro::runtime {

// Translations of the grid pack's captions, from an INI file whose sections
// are languages in the order listed.
struct Localizer {
    bool Active = false;
    QString FileName;
    QStringList Languages;          // section names, in file order
    int LanguageIndex = -1;         // counted from 0
    QHash<QString, QString> Texts;  // key=value of the selected language

    // Reads the file; false when it cannot be read.
    bool loadFromIni(const QString& path);
    void selectLanguage(int index);
    QString translate(const QString& key, const QString& fallback) const;
};

class TDataModule_Library {
public:
    static constexpr const char* kTranslationFile = "traducaodevexpress.ini";

    // executableDir: where the translation file is looked for; empty means the
    // folder of the running process's executable (the host's, not ours).
    explicit TDataModule_Library(db::Session* session = nullptr, const QString& executableDir = {});
    ~TDataModule_Library();
    TDataModule_Library(const TDataModule_Library&) = delete;
    TDataModule_Library& operator=(const TDataModule_Library&) = delete;

    std::unique_ptr<db::Database> Database1;
    LanguageDispatcher siLangDispatcher_Main;
    Localizer cxLocalizer;

    // Makes the company current in the session.
    void SetEmpresa(double codigo_empresa);

    // The parameters Database1 opens a connection of its own with.
    static QStringList defaultConnectionParams();
    static QString executableFolder();

private:
    void DataModuleCreate(const QString& executableDir);
    void Database1AfterConnect(db::Database& database);
};

// The library's data module, from start-up to LibExit; empty before and after.
extern TDataModule_Library* DataModule_Library;

// "DEFAULT COMPANY" read with the process's format settings; 1 when missing
// or not a number.
double defaultCompanyOf(const QString& value);

}  // namespace tavro::runtime
