#pragma once
// State one translation carries through every stage.
#include <map>
#include <string>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/sql/ast.h"

namespace tavro::db::sql {

struct Catalog;

struct Context {
    Dialect target = Dialect::SQLite;
    std::vector<std::string> parameters;                // upper-cased, in order of first use
    int derivedTables = 0;                              // names generated for unnamed inline views
    const Catalog* catalog = nullptr;                   // column types of the target database; null: not known
    std::map<std::string, ValueType> parameterTypes;    // by parameter key, as bound
    bool unknownTables = false;                         // a table the catalog does not hold was named
    std::vector<std::pair<std::string, size_t>> calls;  // built-in functions called, with their offsets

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
