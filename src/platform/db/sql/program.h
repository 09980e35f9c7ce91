#pragma once
// A PL/SQL block as the connection runs it: its SQL translated once, the
// control around it (assignments, IF, FOR) walked at run time. Every value a
// block computes is computed by the target, as a statement of the block's
// variables, bound as parameters like the text's own.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/sql/ast.h"

namespace tavro::db::sql {

struct ProgramVariable {
    std::string name;  // as Oracle messages give it
    size_t slot = 0;   // its index in Translation::parameters
    ValueType type = ValueType::Unknown;
    int length = 0;     // VARCHAR2(n); 0: no limit
    int precision = 0;  // NUMBER(p, s); 0: none
    int scale = -1;     // -1: none
    bool notNull = false;
};

struct ProgramStep {
    enum class Kind { Run, Assign, If, For } kind = Kind::Run;
    // Run: the statement; Assign: a query of the value; For: a query of both
    // bounds; If: unused.
    std::string text;
    // Run and Assign: the variables (indexes in Program::variables) the row goes to.
    std::vector<size_t> into;
    // The types of the row's values, as the translation typed them.
    std::vector<ValueType> intoTypes;
    bool exactlyOneRow = false;                      // SELECT ... INTO
    std::vector<std::string> conditions;             // If: queries giving 1 where IF or ELSIF holds
    std::vector<std::vector<ProgramStep>> branches;  // If: one per condition, then ELSE
    size_t loopVariable = 0;                         // For
    bool reverse = false;                            // For
    std::vector<ProgramStep> body;                   // For
    size_t offset = 0;                               // where it stands in the Oracle text
};

struct Program {
    std::vector<ProgramVariable> variables;
    std::vector<ProgramStep> steps;
};

struct Context;

// The program of a parsed block; `translate` runs a statement through the
// passes and the printer (one text each). Refuses by name an assignment
// Oracle would make through the session's date format, and a SELECT INTO
// whose lists differ in length.
std::shared_ptr<const Program> translateProgram(Context& ctx, PlsqlBlock& block,
                                                const std::function<std::vector<std::string>(Statement&)>& translate);

}  // namespace tavro::db::sql
