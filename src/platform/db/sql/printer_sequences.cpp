// How each target keeps Oracle's sequences: PostgreSQL's own, and on SQLite
// rows of the table ora_sequences that the functions of
// sqlite/sequence_functions.h advance.
#include <string>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/sql/printer_postgres.h"
#include "platform/db/sql/printer_sqlite.h"
#include "platform/db/sql/tokenizer.h"

namespace tavro::db::sql {
namespace {

// The sequence's name joined by `separator`, in the case the target stores
// it. A name goes into quoted texts of the statements, so it may hold only
// what an unquoted Oracle name may.
std::string storedName(const std::vector<Ident>& parts, const char* separator, size_t offset)
{
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) {
        for (char c : parts[i].text) {
            const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                               c == '$' || c == '#';
            if (!plain)
                throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct sequence name \"" + parts[i].text +
                                                               "\" at offset " + std::to_string(offset));
        }
        s += (i ? separator : "") + (parts[i].quoted ? parts[i].text : asciiLower(parts[i].text));
    }
    return s;
}

// The name as messages show it: SCHEMA.SEQ.
std::string shownName(const std::vector<Ident>& parts)
{
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i)
        s += (i ? "." : "") + parts[i].upper;
    return s;
}

}  // namespace

void SqlitePrinter::sequenceValue(const Expr& e)
{
    emit(e.text == "NEXTVAL" ? "ora_nextval(" : "ora_currval(");
    stringLiteral(storedName(e.name, "__", e.offset));
    emit(", ");
    stringLiteral(shownName(e.name));
    emit(")");
}

std::vector<std::string> SqlitePrinter::createSequence(const Statement& st)
{
    const std::string name = storedName(st.table.name, "__", 0);
    std::vector<std::string> texts;
    texts.emplace_back("CREATE TABLE IF NOT EXISTS ora_sequences (name TEXT PRIMARY KEY, next_value INTEGER NOT NULL, "
                       "increment INTEGER NOT NULL)");
    // A name in use already says so instead of failing on the key.
    texts.push_back("INSERT INTO ora_sequences (name, next_value, increment) VALUES ('" + name + "', " +
                    std::to_string(st.sequenceStart) + ", " + std::to_string(st.sequenceIncrement) +
                    ") ON CONFLICT (name) DO UPDATE SET next_value = ora_sequence_exists('" + shownName(st.table.name) +
                    "')");
    return texts;
}

void PostgresPrinter::sequenceValue(const Expr& e)
{
    emit(e.text == "NEXTVAL" ? "pg_temp.tavro_nextval(" : "pg_temp.tavro_currval(");
    stringLiteral(storedName(e.name, ".", e.offset));
    emit(", ");
    stringLiteral(shownName(e.name));
    emit(")");
}

std::vector<std::string> PostgresPrinter::createSequence(const Statement& st)
{
    const std::string name = storedName(st.table.name, ".", 0);
    return {"DO $$BEGIN CREATE SEQUENCE " + name + " START WITH " + std::to_string(st.sequenceStart) +
            " INCREMENT BY " + std::to_string(st.sequenceIncrement) +
            "; EXCEPTION WHEN duplicate_table THEN RAISE EXCEPTION "
            "'CREATE SEQUENCE: name % is already used by an existing object (ORA-00955)', '" +
            shownName(st.table.name) + "'; END$$"};
}

}  // namespace tavro::db::sql
