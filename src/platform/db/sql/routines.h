#pragma once
// The routines of the host database a statement may call by a schema-qualified
// name (schema.routine or schema.package.routine). A call resolves only against
// the built-in function table and these; any other name, the server's own
// functions under their schema included (PG_CATALOG.SET_CONFIG), is refused by
// name, so Oracle text can never reach what the engine alone would run.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/sql/ast.h"

namespace tavro::db::sql {

struct Routine {
    std::string schema;   // upper case
    std::string package;  // upper case; empty for a routine outside a package
    std::string name;     // upper case
    int arguments = 0;
    // False for a routine that changes the session or the data (SET_EMPRESA):
    // only a call statement (BEGIN ... END) may run it, never a query or an
    // expression of DML.
    bool inExpressions = true;

    // SCHEMA.PACKAGE.NAME or SCHEMA.NAME.
    std::string qualifiedName() const;
};

class Routines {
public:
    Routines() = default;
    explicit Routines(std::vector<Routine> routines);

    const std::vector<Routine>& all() const { return routines_; }
    // Identifies the contents: equal versions mean equal declarations.
    const std::string& version() const { return version_; }

    // The routines of a qualified upper-case name (one per arity).
    std::vector<const Routine*> named(const std::string& qualifiedName) const;

private:
    std::vector<Routine> routines_;
    std::string version_;
};

// Throws DatabaseError(Syntax) naming the routine and its offset when e, a
// Function expression of two or three name parts, is not declared in
// `routines` (null: none are) with its number of arguments, or when it is
// declared for call statements only and `statementCall` is false.
void checkRoutineCall(const Expr& e, const Routines* routines, bool statementCall);

}  // namespace tavro::db::sql
