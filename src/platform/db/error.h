#pragma once
// The one error type of the engine layer. Everything that fails in db/ (driver,
// translator, parameters, cached updates) throws DatabaseError; callers catch
// this type alone. It lives in the shared platform library so host and plug-in
// see the same type information.
#include <stdexcept>
#include <string>

namespace tavro::db {

enum class ErrorCategory {
    Connection,  // cannot open, lost, wrong handle or credentials
    Syntax,      // malformed SQL, unknown table/column, untranslatable construct
    Constraint,  // a constraint or trigger refused the change
    Parameter,   // a parameter without value or of a type that cannot bind
    NoData,      // a field or record that does not exist
    State,       // an operation not allowed in the current state (closed query, ...)
    Other
};

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(ErrorCategory category, const std::string& message, int nativeCode = 0)
        : std::runtime_error(message), category_(category), nativeCode_(nativeCode)
    {}

    ErrorCategory category() const noexcept { return category_; }
    int nativeCode() const noexcept { return nativeCode_; }
    // The server's SQLSTATE ("22012"), in whatever language its message is;
    // empty where the engine has none (SQLite).
    const std::string& sqlState() const noexcept { return sqlState_; }

    // The same error with a line of context in front, as it unwinds.
    DatabaseError withContext(const std::string& context) const
    {
        return DatabaseError(category_, context + ": " + what(), nativeCode_).withSqlState(sqlState_);
    }
    // The same error with another message, keeping everything else.
    DatabaseError withMessage(const std::string& message) const
    {
        return DatabaseError(category_, message, nativeCode_).withSqlState(sqlState_);
    }
    DatabaseError withSqlState(std::string sqlState) const
    {
        DatabaseError copy = *this;
        copy.sqlState_ = std::move(sqlState);
        return copy;
    }

private:
    ErrorCategory category_;
    int nativeCode_;
    std::string sqlState_;
};

}  // namespace tavro::db
