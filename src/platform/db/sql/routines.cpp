/*
 * Keeps the host's declared routines in a fixed order with a text that identifies them, and
 * decides whether a call in a statement may use one. checkRoutineCall looks the name up through
 * named(), then picks the overload by its number of arguments, and throws on the first rule
 * broken.
 */
#include "platform/db/sql/routines.h"

#include <algorithm>
#include <tuple>

#include "platform/db/error.h"

namespace tavro::db::sql {

std::string Routine::qualifiedName() const
{
    return schema + "." + (package.empty() ? std::string() : package + ".") + name;
}

Routines::Routines(std::vector<Routine> routines) : routines_(std::move(routines))
{
    // Sorting makes version_ independent of the order of declaration. A routine adds text such as
    // APP.PKG.CALC/2e; where e allows expressions and c only calls.
    std::sort(routines_.begin(), routines_.end(), [](const Routine& a, const Routine& b) {
        return std::tie(a.schema, a.package, a.name, a.arguments) < std::tie(b.schema, b.package, b.name, b.arguments);
    });
    for (const auto& r : routines_)
        version_ += r.qualifiedName() + '/' + std::to_string(r.arguments) + (r.inExpressions ? "e" : "c") + ';';
}

// The pointers lead into routines_ and are valid only while this object lives.
std::vector<const Routine*> Routines::named(const std::string& qualifiedName) const
{
    std::vector<const Routine*> found;
    for (const auto& r : routines_)
        if (r.qualifiedName() == qualifiedName)
            found.push_back(&r);
    return found;
}

void checkRoutineCall(const Expr& e, const Routines* routines, bool statementCall)
{
    const std::string name = functionName(e);
    const std::string at = " at offset " + std::to_string(e.offset);
    const auto candidates = routines ? routines->named(name) : std::vector<const Routine*>{};
    if (candidates.empty())
        throw DatabaseError(ErrorCategory::Syntax, "untranslatable function " + name + at);
    const int argc = static_cast<int>(e.args.size());
    auto it =
        std::find_if(candidates.begin(), candidates.end(), [argc](const Routine* r) { return r->arguments == argc; });
    // A star argument or DISTINCT belongs to aggregates, so it is refused even when the count
    // fits.
    if (it == candidates.end() || e.starArg || e.distinct)
        throw DatabaseError(ErrorCategory::Syntax, name + " with " + std::to_string(argc) + " arguments" + at);
    if (!statementCall && !(*it)->inExpressions)
        throw DatabaseError(ErrorCategory::Syntax, "routine " + name + " changes the session or the data" + at +
                                                       ": only a call between BEGIN and END may run it");
}

}  // namespace tavro::db::sql
