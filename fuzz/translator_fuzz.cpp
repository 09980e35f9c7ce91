// The translator and the parameter scanner read the same text: whenever the
// translator accepts a statement, both must name the same parameters. Any
// failure other than the translator's own refusal (DatabaseError) is a fault.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include <QString>

#include "platform/db/error.h"
#include "platform/db/params.h"
#include "platform/db/sql/translator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 20000)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The scanner and the translator see the same characters.
    const QString sql = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const std::string utf8 = sql.toStdString();

    std::set<std::string> scanned;
    bool scannerRefused = false;
    try {
        for (const QString& name : tavro::db::scanParameters(sql))
            scanned.insert(name.toUpper().toStdString());
    } catch (const tavro::db::DatabaseError&) {
        scannerRefused = true;
    }
    for (const auto dialect : {tavro::db::Dialect::SQLite, tavro::db::Dialect::PostgreSQL}) {
        std::shared_ptr<const tavro::db::sql::Translation> translation;
        try {
            translation = tavro::db::sql::translate(utf8, dialect);
        } catch (const tavro::db::DatabaseError&) {
            continue;
        }
        if (scannerRefused)
            std::abort();  // the translator took what the scanner refused
        const std::set<std::string> translated(translation->parameters.begin(), translation->parameters.end());
        if (translated != scanned)
            std::abort();  // they disagree on the statement's parameters
    }
    return 0;
}
