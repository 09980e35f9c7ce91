#pragma once

namespace tavro::db {

// The SQL dialects the engine layer speaks to. Statements are always written in
// Oracle dialect; drivers name their target and the translator prints for it.
enum class Dialect { SQLite, PostgreSQL };

}  // namespace tavro::db
