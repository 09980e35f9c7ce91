#include "platform/db/error_sites.h"

#include <set>
#include <utility>

namespace tavro::db {

namespace {

using Kinds = std::set<std::string>;

// The SQLSTATEs of what the translation's built-ins, divisions and
// conversions raise on PostgreSQL.
Kinds kindsOfSqlState(const std::string& sqlState)
{
    static const std::vector<std::pair<const char*, Kinds>> states = {
        {"22012", {"/"}},                        // division_by_zero
        {"2201F", {"SQRT", "POWER"}},            // invalid_argument_for_power_function
        {"22P02", {"TO_NUMBER", "CONVERSION"}},  // invalid_text_representation
        {"22018", {"TO_NUMBER", "CONVERSION"}},  // invalid_character_value_for_cast
        {"22007", {"TO_DATE"}},                  // invalid_datetime_format
        {"22008", {"TO_DATE"}},                  // datetime_field_overflow
    };
    for (const auto& [state, kinds] : states)
        if (sqlState == state)
            return kinds;
    return {};
}

// The English words of the same errors, for an engine without SQLSTATEs.
Kinds kindsOfWords(const std::string& message)
{
    static const std::vector<std::pair<const char*, std::vector<const char*>>> words = {
        {"division by zero", {"/"}},
        {"square root", {"SQRT"}},
        {"raised to", {"POWER"}},
        {"type numeric", {"TO_NUMBER", "CONVERSION"}},
        {"invalid number", {"TO_NUMBER", "CONVERSION"}},
        {"type timestamp", {"TO_DATE"}},
        {"date/time field", {"TO_DATE"}},
        {"source string", {"TO_DATE"}},
        {"invalid value", {"TO_DATE"}},
    };
    Kinds kinds;
    for (const auto& [fragment, named] : words)
        if (message.find(fragment) != std::string::npos)
            kinds.insert(named.begin(), named.end());
    return kinds;
}

}  // namespace

std::string errorSites(const DatabaseError& error, const std::vector<sql::RuntimeSite>& sites)
{
    const std::string message = error.what();
    Kinds kinds;
    // The Oracle functions of both engines name themselves ("TO_NUMBER: ...").
    for (const auto& s : sites)
        if (s.kind != "/" && s.kind != "CONVERSION" && message.find(s.kind + ": ") != std::string::npos)
            kinds.insert(s.kind);
    if (kinds.empty())
        kinds = error.sqlState().empty() ? kindsOfWords(message) : kindsOfSqlState(error.sqlState());
    if (kinds.count("TO_NUMBER"))
        kinds.insert("CONVERSION");  // the conversions call the same routine
    std::string where;
    for (const auto& s : sites) {
        if (!kinds.count(s.kind))
            continue;
        if (!where.empty())
            where += " or ";
        where += s.shown + " at offset " + std::to_string(s.offset);
    }
    return where;
}

}  // namespace tavro::db
