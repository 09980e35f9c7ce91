#pragma once
// A small host database for the mirror-invoice tests: an SQLite file with the
// host schema, opened as "Data_Base" in the default session (the window's
// queries and the layouts' own statements both run there), and the rows each
// test asks for. Texts of a printed job are compared as lines
// "page|row|column|style|text".
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TF_Espelho_Nota_Saida.h"
#include "platform/db/database.h"
#include "platform/textprinter/print_job.h"

namespace tavro::test {

using Row = std::vector<std::pair<std::string, QVariant>>;

class MirrorDatabase {
public:
    MirrorDatabase();
    // The reference host's demo database with this many invoices instead of
    // an empty schema.
    explicit MirrorDatabase(int demoInvoices);
    ~MirrorDatabase();

    tavro::db::Database& database() { return *database_; }
    // Inserts one row; columns not named stay null.
    void insert(const std::string& schema, const std::string& table, const Row& row);
    // The host's selection, written as the host writes it (CLAUSULA_IN key 1).
    void pick(const std::vector<double>& keys);
    // Runs an Oracle-dialect statement without parameters.
    void exec(const QString& sql);

    // The rows every invoice of the fixtures leans on: configuration,
    // company 1 with its sales parameters, nature 5102, customer 10 with its
    // region and representative, carrier 3, order 50 on load 30, products
    // 1001-1020 (sequencial 101-120) with classification A1.
    void insertBase();
    // Invoice header on those rows; the caller overrides what it needs.
    void insertInvoice(double key, double number, const Row& overrides = {});
    // A product item at 18% ICMS, quantity unit.
    void insertItem(double invoiceKey, int sequence, int product, double quantity, double unitPrice);
    // An observation row of the invoice, numbered id in its sequence.
    void insertObservation(double invoiceKey, int id, int type, const QString& text, const QVariant& value = {});
    // A discount row of the invoice ("PR" promotional, "CO" commercial, ...).
    void insertDiscount(double invoiceKey, int id, const char* type, double percent, const QVariant& value = {});

private:
    QTemporaryDir dir_;
    std::unique_ptr<tavro::db::Database> database_;
    std::map<std::string, int> nextKey_;
};

// A window with the host's statements and queries opened as the host leaves
// them, printing through a scripted print dialog to a JSON dump.
struct MirrorWindow {
    MirrorWindow();
    std::unique_ptr<TF_Espelho_Nota_Saida> form;
    TF_Espelho_Nota_Saida* variable = nullptr;
};

// Every placed text of a job as "page|row|column|style|text".
QStringList dumpLines(const tavro::textprinter::PrintJob& job);
// The same, read back from a JSON dump file.
QStringList dumpLinesFromFile(const QString& jsonPath);
// Lines of a golden file under tests/mirror_invoice/golden, comment lines
// (starting with #) and empty lines skipped.
QStringList goldenLines(const QString& name);
// Only the lines of one page whose row and column fall in the ranges.
QStringList region(const QStringList& lines, int page, int firstRow, int lastRow, int firstColumn = 1,
                   int lastColumn = 999);

}  // namespace tavro::test
