#pragma once
// Oracle functions SQLite lacks, as the translator calls them (ora_*).
#include <string>

struct sqlite3;

namespace tavro::db::sqlite {

// Registers on db the functions the SQLite printer of the translator emits,
// with the arities and determinism sql::sqliteRuntimeFunctions() describes:
// ora_concat (null and '' as empty, all-empty as null), ora_substr, ora_trim,
// ora_ltrim, ora_rtrim, ora_length, ora_replace (Oracle's '' as null rules),
// ora_round, ora_trunc (number, or a date to 'YYYY-MM-DD 00:00:00' and coarser),
// ora_mod, ora_to_char (numbers without a trailing .0, number and date masks),
// ora_to_date, ora_to_number (errors on text that is no number), ora_add_days,
// ora_add_months, ora_last_day, ora_date_diff, and ora_add / ora_subtract for
// + and - on operands that may be dates (days then), and ora_<name> for SIGN,
// CEIL, FLOOR, POWER, SQRT, INSTR, LPAD, RPAD, INITCAP, TRANSLATE, CHR, ASCII,
// NEXT_DAY, MONTHS_BETWEEN and EXTRACT with Oracle's rules. Dates are text
// 'YYYY-MM-DD HH:MM:SS', always with the time. Call once per connection, before
// preparing translated statements; throws DatabaseError(Connection) if SQLite
// refuses a registration.
void registerOracleFunctions(sqlite3* db);

// Oracle's text for a number: whole numbers without decimals, no leading zero
// before the decimal point (0.5 is ".5"). Exposed for the driver and tests.
std::string oracleNumberText(double value);

}  // namespace tavro::db::sqlite
