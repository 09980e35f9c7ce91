#pragma once
// State one translation carries through every stage.
#include <map>
#include <string>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/sql/ast.h"

namespace tavro::db::sql {

struct Catalog;
class Routines;

// The parameter a password written in SET ROLE ... IDENTIFIED BY is bound as.
inline constexpr const char* kPasswordParameter = "IDENTIFIED BY";

struct Context {
    Dialect target = Dialect::SQLite;
    std::vector<std::string> parameters;               // upper-cased, in order of first use
    std::map<std::string, std::string> boundLiterals;  // parameters the text gave a value to
    int derivedTables = 0;                             // names generated for unnamed inline views
    const Catalog* catalog = nullptr;                  // column types of the target database; null: not known
    const Routines* routines = nullptr;                // the host's routines a statement may call; null: none
    std::map<std::string, ValueType> parameterTypes;   // by parameter key, as bound
    bool unknownTables = false;                        // a table the catalog does not hold was named
    std::string unknownTable;                          // the first such, as written (SCHEMA.TABLE)
    std::vector<RuntimeSite> sites;                    // where the target may fail at run time
    const std::string* source = nullptr;               // the Oracle text, for messages

    // The Oracle text of an expression as written, shortened when long, for
    // messages; the offset alone for one a pass made.
    std::string textOf(const Expr& e) const
    {
        if (!source || e.end <= e.offset || e.end > source->size())
            return "expression at offset " + std::to_string(e.offset);
        std::string s = source->substr(e.offset, e.end - e.offset);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t' || s.back() == '\r'))
            s.pop_back();
        for (char& c : s)
            if (c == '\n' || c == '\t' || c == '\r')
                c = ' ';
        constexpr size_t kShown = 60;
        if (s.size() > kShown) {
            size_t cut = kShown;
            while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
                --cut;  // not inside a UTF-8 character
            s = s.substr(0, cut) + "...";
        }
        return s;
    }

    // The 1-based slot of a parameter name, adding it on first use.
    int parameterSlot(const std::string& upperName)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i] == upperName)
                return static_cast<int>(i) + 1;
        parameters.push_back(upperName);
        return static_cast<int>(parameters.size());
    }
};

}  // namespace tavro::db::sql
