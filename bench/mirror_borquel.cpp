// Borquel mirror invoices to an ESC/P file against the engine layer alone
// running and reading the same statements. 1,000 invoices of ten items each,
// on a fixture with the host's indexes and statistics, as the host's own
// database has them (without them the database work alone is slower and the
// ratio flatters). The difference between the two is what layout and output
// add. The two take turns round by round (bench_support/alternating_pair.h);
// printRound and databaseRound do one round each, for bench/callgrind_ratio.
// TAVRO_BENCH_ROUNDS=N runs N rounds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "bench_support/alternating_pair.h"
#include "bench_support/ratio_reporter.h"
#include "host/schema/host_schema.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Borquel.h"
#include "mirror_invoice/mirror_fixture.h"
#include "mirror_invoice/mirror_print_context.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/embedded_statement.h"
#include "platform/db/query.h"
#include "platform/ui/dialog_service.h"

namespace {

constexpr int kInvoices = 1000;
constexpr int kItems = 10;

// Answers the print dialog with a file; nothing else is asked.
class FileDialogs : public tavro::ui::DialogService {
public:
    explicit FileDialogs(QString path) : path_(std::move(path)) {}
    tavro::ui::Button message(const QString&, tavro::ui::MessageType, tavro::ui::Buttons) override
    {
        // Answers at once, so a message raised during a round cannot hold up the timing.
        return tavro::ui::Button::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFile(const QString&, const QStringList&, const QString&, QString*) override
    {
        return {};
    }
    // Returning true accepts the dialog. The path is the same on every call, so it does not grow a
    // new file name per round.
    bool printDialog(tavro::ui::PrintTarget& target) override
    {
        target.outputFile = path_;
        return true;
    }

private:
    QString path_;
};

struct Fixture {
    Fixture()
    {
        db.insertBase();
        // One transaction spans the inserts, so the 1,000 invoices and 10,000 items are not
        // committed row by row.
        db.database().startTransaction();
        std::vector<double> keys;
        for (int n = 1; n <= kInvoices; ++n) {
            db.insertInvoice(n, 1000 + n, {{"FRETE", 25}});
            // Item i gets product 100 + i and the value 2.5 * i on every invoice, so item 3 is
            // product 103 with 7.5. The products 101 to 110 are the ones priced below.
            for (int i = 1; i <= kItems; ++i)
                db.insertItem(n, i, i, 100 + i, 2.5 * i);
            keys.push_back(n);
        }
        // Prices fall on both sides of the item's 2.5 * i: product 103 gets 9.0 against 7.5,
        // product 104 gets 8.0 against 10.0. Table number 9 is the one databaseRound asks for.
        for (int i = 1; i <= kItems; ++i)
            db.insert("TAVRO_VEN", "ITEM_PRECO",
                      {{"SEQUENCIAL_ITEM_PRECO", i},
                       {"SEQUENCIAL_TABELA_PRECO", 9},
                       {"SEQUENCIAL_PRODUTO", 100 + i},
                       {"PRECO", i % 2 ? 3.0 * i : 2.0 * i}});
        db.database().commit();
        auto& driver = db.database().handle()->driver();
        // Indexes come after the rows are committed, and ANALYZE after the indexes, because it
        // gathers statistics only on what exists when it runs.
        for (const auto& ddl : tavro::host::schema::sqliteCreateIndexes())
            driver.executeNative(ddl);
        driver.executeNative("ANALYZE");
        db.pick(keys);
    }
    tavro::test::MirrorDatabase db;
    QTemporaryDir dir;
};

// Built on first use, torn down in main while the session still exists.
std::unique_ptr<Fixture> sharedFixture;

Fixture& fixture()
{
    if (!sharedFixture)
        sharedFixture = std::make_unique<Fixture>();
    return *sharedFixture;
}

void readAll(tavro::db::Query& q, int& fields)
{
    // Starts from the first row wherever the cursor stood and leaves it at the end, so a caller
    // that needs the rows again must rewind. Each valid value adds 1 to the caller's running
    // count: 10 rows of 4 fields add at most 40.
    for (q.first(); !q.eof(); q.next())
        for (int i = 0; i < q.fieldCount(); ++i)
            fields += q.field(i).value().isValid();
}

// The statements one Borquel print runs, opened and read without laying out.
[[gnu::noinline]] int databaseRound(tavro::test::MirrorWindow& window)
{
    auto& j = *window.form;
    {
        int fields = 0;
        // The query is closed before its text changes. The line break keeps the appended clause
        // from running into the last word of the base statement.
        j.Q_Imprime_Nota.close();
        j.Q_Imprime_Nota.setSql(j.SQL_Imprime_Nota + u'\n' +
                                tavro::db::embeddedStatement(QStringLiteral("mirror_invoice/selecao_clausula_in")));
        j.Q_Imprime_Nota.open();
        // These three get their text once per round and are only closed and reopened inside the
        // loop, once per invoice or once per item.
        tavro::db::Query table, price, driver;
        table.setSql(QStringLiteral("SELECT /*PRG#7780*/ C.tabela_pauta  \n  FROM tavro.config_tavro C"));
        price.setSql(QStringLiteral(" SELECT /*PRG#4492*/ I.preco \n   FROM tavro_ven.item_preco I \n"
                                    "  WHERE I.sequencial_produto      = :sequencial_produto \n"
                                    "    AND I.sequencial_tabela_preco = :sequencial_tabela_preco \n"
                                    "    AND I.preco                   > 0 "));
        driver.setSql(QStringLiteral(" SELECT /*PRG#7780*/ R.SEQUENCIAL_ROMANEIO, \n"
                                     "        R.CODIGO_MOTORISTA, F.NOME NOME_MOTORISTA \n"
                                     "   FROM TAVRO_VEN.ROMANEIO R, \n        TAVRO_RH.FUNCIONARIO F\n"
                                     "  WHERE R.CODIGO_MOTORISTA     = F.CODIGO_FUNCIONARIO \n"
                                     "    AND R.SEQUENCIAL_ROMANEIO  = :SEQUENCIAL_ROMANEIO "));
        for (j.Q_Imprime_Nota.first(); !j.Q_Imprime_Nota.eof(); j.Q_Imprime_Nota.next()) {
            // Counts the current row in place. Calling readAll here would move this cursor to its
            // end and stop the loop after the first invoice.
            for (int i = 0; i < j.Q_Imprime_Nota.fieldCount(); ++i)
                fields += j.Q_Imprime_Nota.field(i).value().isValid();
            tavro::mirror_invoice::loadItems(j);
            readAll(j.Q_Item_Nota, fields);
            tavro::mirror_invoice::loadObservations(j);
            readAll(j.Q_Observacao, fields);
            tavro::mirror_invoice::loadSalesParameters(j);
            tavro::mirror_invoice::loadFreight(j);
            readAll(j.Q_Parametros, fields);
            readAll(j.Q_Frete, fields);
            // Close, bind, open: the parameter takes the current invoice's key, and only reopening
            // fetches that invoice's rows. The price and driver queries below follow the same
            // order.
            j.Q_Resumo.close();
            j.Q_Resumo.paramByName(QStringLiteral("Sequencial_nota_saida"))
                .setFloat(j.Q_Imprime_Nota.fieldByName(QStringLiteral("sequencial_nota_saida")).asFloat());
            j.Q_Resumo.open();
            readAll(j.Q_Resumo, fields);
            // Takes no parameter, yet it is run again for each invoice, so its cost grows with the
            // invoice count.
            table.close();
            table.open();
            readAll(table, fields);
            // Rewinds, because readAll above left the items at their end and the loop would
            // otherwise find none. With ten items on each of 1,000 invoices this makes 10,000
            // price lookups a round.
            for (j.Q_Item_Nota.first(); !j.Q_Item_Nota.eof(); j.Q_Item_Nota.next()) {
                price.close();
                price.paramByName(QStringLiteral("sequencial_produto"))
                    .setFloat(j.Q_Item_Nota.fieldByName(QStringLiteral("Sequencial_Produto")).asFloat());
                // Must stay equal to the table number the fixture stores with its prices, or the
                // lookups return no rows.
                price.paramByName(QStringLiteral("sequencial_tabela_preco")).setFloat(9);
                price.open();
                readAll(price, fields);
            }
            driver.close();
            driver.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
                .setFloat(j.Q_Imprime_Nota.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asFloat());
            driver.open();
            readAll(driver, fields);
        }
        j.Q_Imprime_Nota.close();
        return fields;
    }
}

// The Borquel layout through its routine, written as ESC/P bytes.
[[gnu::noinline]] void printRound(tavro::test::MirrorWindow& window)
{
    tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel(window.variable);
}

void BM_PrintOverDatabaseAlternating(benchmark::State& state)
{
    // Fetched before the rounds begin, so filling and analysing the database is not timed.
    Fixture& f = fixture();
    // Each side has a window of its own, so the queries one leaves open or moves do not disturb
    // the other.
    tavro::test::MirrorWindow printing, reading;
    printing.form->RDprint.MostrarProgresso = false;
    const QString path = f.dir.filePath(QStringLiteral("borquel.prn"));
    // Must be in place before the first printing round. The returned service is kept so that it
    // can be reinstalled after the last one.
    auto previous = tavro::ui::DialogService::install(std::make_unique<FileDialogs>(path));
    int fields = 0;
    tavro::bench::alternate(
        state,
        [&] {
            printRound(printing);
            return true;
        },
        [&] {
            // Assigned, not added, so the counter shows the fields of the last round and does not
            // depend on the number of rounds.
            fields = databaseRound(reading);
            return true;
        });
    tavro::ui::DialogService::install(std::move(previous));
    const auto job = printing.form->RDprint.lastJob();
    // Each invoice needs at least one page, so fewer than 1,000 means the timing covers an
    // incomplete print. A missing job is an error too, and the page counter then shows 0.
    if (!job || job->pageCount() < kInvoices)
        state.SkipWithError("the print made fewer pages than invoices");
    state.counters["pages"] = job ? job->pageCount() : 0;
    state.counters["fields"] = fields;
    state.counters["invoices"] = kInvoices;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Registered here rather than by macro, so the round count is worked out at run time. A fixed
    // count also keeps the library from choosing its own.
    benchmark::RegisterBenchmark("BM_PrintOverDatabaseAlternating", BM_PrintOverDatabaseAlternating)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(tavro::bench::rounds(7));
    benchmark::Initialize(&argc, argv);
    tavro::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Runs after the benchmarks, when the reporter has seen their results. The name must match the
    // registered one.
    reporter.printAlternated("Borquel to ESC/P over the same statements' database work",
                             "BM_PrintOverDatabaseAlternating");
    // Left to static destruction, the fixture would close its database after app, a local of main,
    // was already gone.
    sharedFixture.reset();
    return 0;
}
