// The translator and the parameter scanner read the same text: whenever the
// translator accepts a statement, both must name the same parameters, except
// that the scanner also lists marks written inside comments (the query keeps
// them as parameters; the translated statement has no place for them). Any
// failure other than the translator's own refusal (DatabaseError) is a fault.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include <QString>

#include "platform/db/error.h"
#include "platform/db/params.h"
#include "platform/db/sql/lexer.h"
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
    // Names marked inside comments, upper-cased as the scanner's are compared.
    std::set<std::string> inComments;
    if (!scannerRefused)
        for (const tavro::db::sql::Lexeme& l : tavro::db::sql::lexAll(utf8))
            if (l.kind == tavro::db::sql::LexemeKind::LineComment || l.kind == tavro::db::sql::LexemeKind::BlockComment)
                for (std::string_view name : tavro::db::sql::parameterMarksInComment(utf8, l))
                    inComments.insert(QString::fromUtf8(name.data(), qsizetype(name.size())).toUpper().toStdString());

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
        for (const std::string& name : translated)
            if (!scanned.count(name))
                std::abort();  // the translator binds a name the scanner missed
        for (const std::string& name : scanned)
            if (!translated.count(name) && !inComments.count(name))
                std::abort();  // the scanner lists a name the statement does not use
    }
    return 0;
}
