#pragma once
// The host's routines as statements may call them: schema, package, name,
// arity and whether an expression (a query, a DML value) may call them or
// only a call statement between BEGIN and END. Every connection to the host
// database declares these to the translator; a schema-qualified call of
// anything else is refused.
#include <memory>

namespace tavro::db::sql {
class Routines;
}

namespace tavro::host::routines {

const std::shared_ptr<const tavro::db::sql::Routines>& declaredRoutines();

}  // namespace tavro::host::routines
