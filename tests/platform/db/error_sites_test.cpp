// Where a run-time error of a translated statement comes from, read off the
// server's SQLSTATE whatever language the server speaks, or off the words of
// an engine without SQLSTATEs.
#include <gtest/gtest.h>

#include "platform/db/error_sites.h"

namespace tavro::db {
namespace {

TEST(ErrorSites, TheServersStateNamesTheSiteInAnyLanguage)
{
    const std::vector<sql::RuntimeSite> sites = {{"/", "the division", 9},
                                                 {"SQRT", "SQRT", 20},
                                                 {"TO_DATE", "TO_DATE", 31},
                                                 {"CONVERSION", "'x' as a number", 44}};
    struct Case {
        const char* message;
        const char* sqlState;  // empty: an engine without SQLSTATEs
        const char* where;
    } cases[] = {
        // A server set to Portuguese: its words match nothing, its state does.
        {"divisão por zero", "22012", "the division at offset 9"},
        {"não pode calcular raiz quadrada de um número negativo", "2201F", "SQRT at offset 20"},
        {"sintaxe de entrada é inválida para tipo numeric: \"x\"", "22P02", "'x' as a number at offset 44"},
        {"valor do campo date/time está fora do intervalo", "22008", "TO_DATE at offset 31"},
        // A state the translation's sites do not explain names none.
        {"relação \"t\" não existe", "42P01", ""},
        // SQLite, in English and without a state.
        {"division by zero", "", "the division at offset 9"},
        {"cannot take square root of a negative number", "", "SQRT at offset 20"},
        // A function that names itself wins over the state.
        {"TO_DATE: the text does not match the format", "22007", "TO_DATE at offset 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DatabaseError error(ErrorCategory::Other, c.message);
        if (*c.sqlState)
            error = error.withSqlState(c.sqlState);
        EXPECT_EQ(errorSites(error, sites), c.where);
    }
}

TEST(ErrorSites, ContextAndAnotherMessageKeepTheState)
{
    const DatabaseError error = DatabaseError(ErrorCategory::Other, "x", 7).withSqlState("22012");
    EXPECT_EQ(error.withContext("while running").sqlState(), "22012");
    EXPECT_EQ(error.withMessage("y").sqlState(), "22012");
    EXPECT_EQ(error.withMessage("y").nativeCode(), 7);
}

}  // namespace
}  // namespace tavro::db
