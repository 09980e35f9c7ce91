#pragma once
// Demo data for the reference host: companies, customers, suppliers, carriers,
// orders, loads, invoices in every situation with items, discounts, services,
// receivables, remittances and occurrence reports. The same options always
// give the same rows: the generator has its own random source and never looks
// at the clock.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tavro::db {
class Connection;
}

namespace tavro::host::demo {

struct DemoOptions {
    int invoices = 3000;
    uint64_t seed = 20250102;
    // Told now and then which invoice of how many is being written; may be empty.
    std::function<void(int written, int total)> progress;
    // The demo's last day: invoices are issued up to it and due dates before
    // it are past. Invalid: the fixed calendar of 2025 (to 30/12/2025).
    QDate until;
};

// Rows written per table (schema-qualified upper-case name).
using DemoSummary = std::map<std::string, long long>;

// Writes the demo rows on a connection whose schema exists; the caller owns
// the transaction.
DemoSummary generateDemoData(tavro::db::Connection& connection, const DemoOptions& options);

// Creates a new SQLite file at `path`, or fills an empty PostgreSQL database
// when `path` is a postgresql:// URI: schema, rows in one transaction, the
// indexes, then the completion mark. A file is built in a temporary beside the
// target and renamed over it only when complete.
DemoSummary createDemoDatabase(const QString& path, const DemoOptions& options);

// Throws DatabaseError unless `path` is absent or a complete host database of
// ours (a text file, a foreign database or a damaged one is not replaced
// without the caller's say-so). Nothing to check for a server URI.
void checkReplaceableTarget(const QString& path);

// Throws DatabaseError ("em uso por outro processo") when a file database at
// `path` has an unfinished transaction beside it (a journal or log that would
// be played into a new file of that name) or is locked by a process.
void refuseDatabaseInUse(const QString& path);

}  // namespace tavro::host::demo
