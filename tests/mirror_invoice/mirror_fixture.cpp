/*
 * Builds throwaway SQLite databases for the mirror-invoice tests, fills them with linked rows and
 * turns printed pages into text lines that can be compared. A MirrorDatabase comes first, then its
 * rows and the pick, and then a MirrorWindow, whose constructor already opens its queries. The row
 * helpers go through insert(), and their fixed ids refer to the rows written by insertBase(). On
 * the output side, dumpLines() and dumpLinesFromFile() write the same five-field line, which
 * region() splits again to filter by position and which golden files have to match exactly.
 */
#include "mirror_invoice/mirror_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

#include "host/demo/demo_data.h"
#include "host/demo/table_writer.h"
#include "host/mirror_window/mirror_host.h"
#include "host/mirror_window/mirror_statements.h"
#include "host/routines/connection_setup.h"
#include "host/schema/host_schema.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace tavro::test {

namespace {

// Midnight local time, so the dates stored by the fixtures carry no time of day.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Works on its own copy of base, so the caller's row is untouched and its column order is kept.
// Names match exactly, including case. With base {FRETE 0, MARCA BQ} and overrides {FRETE 25, UF
// SP}, the result is {FRETE 25, MARCA BQ, UF SP}.
Row merged(Row base, const Row& overrides)
{
    for (const auto& [name, value] : overrides) {
        bool replaced = false;
        for (auto& entry : base)
            if (entry.first == name) {
                entry.second = value;
                replaced = true;
            }
        // A column that base lacks goes to the end. If overrides names it twice, the second pass
        // finds the appended entry and replaces it, so the last value wins and the insert does not
        // name the column twice.
        if (!replaced)
            base.emplace_back(name, value);
    }
    return base;
}

}  // namespace

namespace {

// Returns a database that is already open and owned by the caller. No name is given to it here,
// unlike the window tests, which call theirs Host_Data.
std::unique_ptr<tavro::db::Database> openHostDatabase(const QString& path, bool create)
{
    // The initializer of a local static runs once per process, so a test binary that builds many
    // fixtures installs the set-up on the shared default session a single time from here, ahead of
    // the first open below.
    static const bool setupInstalled = [] {
        tavro::host::routines::installConnectionSetup(tavro::db::Session::defaultSession());
        return true;
    }();
    (void)setupInstalled;
    auto database = std::make_unique<tavro::db::Database>(tavro::db::Session::defaultSession());
    QStringList params{QStringLiteral("DATABASE NAME=") + path};
    // Wanted for the empty database, whose file does not exist yet. The demo file has already been
    // written when this is called for it.
    if (create)
        params << QStringLiteral("CREATE=TRUE");
    database->setParams(params);
    database->open();
    return database;
}

}  // namespace

MirrorDatabase::MirrorDatabase()
{
    // QTemporaryDir does not throw when it cannot create its folder, so the failure has to be
    // asked for before a path is built from it.
    if (!dir_.isValid())
        throw std::runtime_error("no temporary directory");
    database_ = openHostDatabase(dir_.filePath(QStringLiteral("host.db")), true);
    // These statements are in SQLite's own dialect and go straight to the driver, whereas exec()
    // takes Oracle dialect through a query. They run in the order the schema lists them.
    for (const auto& ddl : tavro::host::schema::sqliteCreateTables())
        database_->handle()->driver().executeNative(ddl);
}

MirrorDatabase::MirrorDatabase(int demoInvoices)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary directory");
    const QString path = dir_.filePath(QStringLiteral("demo.db"));
    tavro::host::demo::DemoOptions options;
    options.invoices = demoInvoices;
    // Has to finish before the open below, which expects an existing file with its tables and
    // rows.
    tavro::host::demo::createDemoDatabase(path, options);
    database_ = openHostDatabase(path, false);
}

// database_ is set whenever this runs, because a constructor that throws does not lead to the
// destructor. Datasets are closed before the connection they read from. The folder goes last: dir_
// is declared before database_, and members are destroyed in reverse order.
MirrorDatabase::~MirrorDatabase()
{
    database_->closeDatasets();
    database_->close();
}

// Splits the row into two parallel vectors, so columns[i] belongs to values[i]. The writer learns
// the column list when it is built and then takes bare values, which must keep that same order and
// number.
void MirrorDatabase::insert(const std::string& schema, const std::string& table, const Row& row)
{
    std::vector<std::string> columns;
    std::vector<QVariant> values;
    for (const auto& [name, value] : row) {
        columns.push_back(name);
        values.push_back(value);
    }
    tavro::host::demo::TableWriter writer(*database_->handle(), schema, table, columns);
    writer.insert(values);
    writer.finish();
}

// The query names no database and so runs on its default one. It is meant for statements that
// return no rows, since the query object is gone when the call ends.
void MirrorDatabase::exec(const QString& sql)
{
    tavro::db::Query q;
    q.setSql(sql);
    q.execSql();
}

// Uses the host's own routine instead of a plain insert(), so a test selects invoices by the same
// path as the host.
void MirrorDatabase::pick(const std::vector<double>& keys)
{
    tavro::host::mirror::writePickedInvoices(database_->databaseName(), keys);
}

// Call it once on an empty schema, before insertInvoice() and insertItem(). Those two repeat the
// ids written here as plain numbers, so an id changed here must be changed there too.
void MirrorDatabase::insertBase()
{
    insert("TAVRO", "CONFIG_TAVRO",
           {{"ID_CONFIG", 1}, {"CALCULO_FATURAMENTO", "METODO_C"}, {"TABELA_PAUTA", 9}, {"CODIGO_EMPRESA_PADRAO", 1}});
    insert("TAVRO_FIS", "EMPRESA",
           {{"CODIGO_EMPRESA", 1},
            {"RAZAO_SOCIAL", "BORQUEL ALIMENTOS LTDA"},
            {"ENDERECO", "RUA DAS FLORES"},
            {"NUMERO", "100"},
            {"BAIRRO", "CENTRO"},
            {"CIDADE", "CAMPINAS"},
            {"UF", "SP"},
            {"CEP", "13010-000"},
            {"CGC", "12345678000195"},
            {"INSCRICAO_ESTADUAL", "111222333444"},
            {"RAMO_ATIVIDADE", "ALIMENTOS"}});
    insert("TAVRO_VEN", "PARAMETRO_VENDA",
           {{"CODIGO_EMPRESA", 1},
            {"IMPRIME_IPI_NOTA", 0},
            {"UTILIZA_SELO_FISCAL", 0},
            {"PERCENTUAL_BASE", 0},
            {"IMPRIME_FRETE_NOTA", 0}});
    insert("TAVRO_FIS", "NATUREZA_OPERACAO",
           {{"ID_NATUREZA_OPERACAO", 1},
            {"CODIGO_NATUREZA_OPERACAO", "5102"},
            {"DESCRICAO", "VENDA DE MERCADORIA"},
            {"TIPO", "S"}});
    // The products below carry A1 as their classification, and this row is what leads from A1 to
    // the NCM code.
    insert("TAVRO_FIS", "CLASSIFICACAO_FISCAL", {{"CODIGO_CLASSIFICACAO", "A1"}, {"NCM", "19053100"}});
    insert("TAVRO_FIS", "ALIQUOTA_FRETE", {{"UF_ORIGEM", "SP"}, {"UF_DESTINO", "SP"}, {"ALIQUOTA", 12}});
    insert("TAVRO_VEN", "REGIAO_VENDA",
           {{"ID_REGIAO_VENDA", 1}, {"CODIGO_REGIAO_VENDA", "INT"}, {"DESCRICAO", "INTERIOR"}});
    insert("TAVRO_FIN", "REPRESENTANTE",
           {{"CODIGO_REPRESENTANTE", 7},
            {"NOME", "JOAO DA SILVA"},
            {"NOME_FANTASIA", "JOAO VENDAS"},
            {"TIPO_COMISSAO", 1}});
    insert("TAVRO_FIN", "CLIENTE",
           {{"CODIGO_CLIENTE", 10},
            {"RAZAO_SOCIAL", "MERCADO BOM PRECO LTDA"},
            {"NOME_FANTAZIA", "BOM PRECO"},
            {"TIPO_PESSOA", "J"},
            {"CGC", "98765432000110"},
            {"INSCRICAO_ESTADUAL", "555666777"},
            {"ENDERECO", "AV BRASIL"},
            {"NUMERO", "200"},
            {"BAIRRO", "JARDIM"},
            {"CIDADE", "SOROCABA"},
            {"UF", "SP"},
            {"CEP", "18000-000"},
            {"FONE", "(15) 3222-1111"},
            {"ID_REGIAO_VENDA", 1},
            {"CODIGO_REPRESENTANTE", 7}});
    insert("TAVRO_VEN", "TRANSPORTADORA",
           {{"SEQUENCIAL_TRANSPORTADORA", 3},
            {"RAZAO_SOCIAL", "TRANSPORTES RAPIDO LTDA"},
            {"ENDERECO", "ROD ANHANGUERA KM 10"},
            {"CIDADE", "JUNDIAI"},
            {"UF", "SP"},
            {"CGC", "11222333000144"},
            {"INSCRICAO_ESTADUAL", "999888777"},
            {"PLACA_VEICULO", "ABC1D23"}});
    insert("TAVRO_VEN", "CATEGORIA_PEDIDO",
           {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1},
            {"CODIGO_CATEGORIA", "VN"},
            {"DESCRICAO", "VENDA"},
            {"DESTACA_ICMS", 1},
            {"CATEGORIA_SEROSA", 0},
            {"CALCULA_ICMS_SOBRE_FRETE", 0}});
    insert(
        "TAVRO_VEN", "ROMANEIO",
        {{"SEQUENCIAL_ROMANEIO", 30}, {"CODIGO_EMPRESA", 1}, {"DATA_ROMANEIO", day(2026, 3, 5)}, {"DISTRIBUIR", "N"}});
    // Ties customer 10, representative 7, category 1 and load 30 together. insertInvoice() names
    // the same customer, category and load next to order 50, so header and order agree unless a
    // test overrides one of them.
    insert("TAVRO_VEN", "PEDIDO",
           {{"SEQUENCIAL_PEDIDO", 50},
            {"NUMERO_PEDIDO", 4500},
            {"CODIGO_EMPRESA", 1},
            {"CODIGO_CLIENTE", 10},
            {"CODIGO_REPRESENTANTE", 7},
            {"SEQUENCIAL_CATEGORIA_PEDIDO", 1},
            {"SEQUENCIAL_ROMANEIO", 30},
            {"DATA_PEDIDO", day(2026, 3, 2)}});
    // The single receivable of the fixtures. insertInvoice() links its invoices to this title, so
    // they share its due date of 5 April 2026.
    insert("TAVRO_FIN", "TITULO_RECEBER",
           {{"SEQUENCIAL_TITULO_RECEBER", 1},
            {"CODIGO_EMPRESA", 1},
            {"CODIGO_CLIENTE", 10},
            {"DATA_VENCIMENTO", day(2026, 4, 5)},
            {"VALOR", 100}});
    // The index i is what insertItem() takes as its product. For i = 1 this gives sequencial 101,
    // code 1001 and "PRODUTO TESTE 01"; for i = 20 it gives 120, 1020 and "PRODUTO TESTE 20". The
    // number is padded to two digits, so all the descriptions have the same length.
    for (int i = 1; i <= 20; ++i)
        insert("TAVRO_VEN", "PRODUTO",
               {{"SEQUENCIAL_PRODUTO", 100 + i},
                {"CODIGO_PRODUTO", 1000 + i},
                {"DESCRICAO_FATURAMENTO", QStringLiteral("PRODUTO TESTE %1").arg(i, 2, 10, QChar(u'0'))},
                {"CODIGO_UNIDADE_MEDIDA", "CX"},
                {"CODIGO_CLASSIFICACAO", "A1"},
                {"CODIGO_SITUACAO_TRIBUTARIA", "000"}});
}

// The totals are fixed defaults and are not worked out from items: insertItem() and
// insertDiscount() leave the header alone, so a test that checks totals has to override them to
// suit its rows.
void MirrorDatabase::insertInvoice(double key, double number, const Row& overrides)
{
    const Row base = {
        {"SEQUENCIAL_NOTA_SAIDA", key},
        {"NOTA_SAIDA", number},
        {"CODIGO_EMPRESA", 1},
        {"DATA_EMISSAO", day(2026, 3, 5)},
        {"DATA_SAIDA", day(2026, 3, 6)},
        {"CODIGO_CLIENTE", 10},
        {"SEQUENCIAL_PEDIDO", 50},
        {"SEQUENCIAL_CATEGORIA_PEDIDO", 1},
        {"SEQUENCIAL_ROMANEIO", 30},
        {"ORDEM_CARREGAMENTO", 1},
        {"SEQUENCIAL_TRANSPORTADORA", 3},
        {"ID_NATUREZA_OPERACAO", 1},
        {"SITUACAO", "I"},
        {"ORIGEM", "A"},
        {"TOTAL_PRODUTOS", 1900},
        {"VALOR_TOTAL", 1767},
        {"FRETE", 0},
        {"DESPESAS_ACESSORIAS", 0},
        {"VALOR_TOTAL_IPI", 0},
        {"BASE_ICMS_SUBSTITUICAO", 0},
        {"IMPOSTO_ICMS_SUBSTITUICAO", 0},
        {"TIPO_FRETE", "C"},
        {"QUANTIDADE_VOLUMES", 10},
        {"ESPECIE_VOLUMES", "CAIXA"},
        {"MARCA", "BQ"},
        {"PESO_BRUTO", 55.5},
        {"PESO_LIQUIDO", 50},
    };
    // Overrides reach the header alone. Overriding SEQUENCIAL_NOTA_SAIDA would part it from the
    // link row below, which keeps using key, so pass the wanted id as key instead.
    insert("TAVRO_MAT", "NOTA_SAIDA", merged(base, overrides));
    // The invoice key also serves as the id of the link row, which gives different invoices
    // different link ids without a counter.
    insert("TAVRO_FIN", "RELACIONAMENTO_TITULO_RECEBER",
           {{"SEQUENCIAL_RELACIONAMENTO", key}, {"SEQUENCIAL_TITULO_RECEBER", 1}, {"SEQUENCIAL_NOTA_SAIDA", key}});
}

// product is the index from 1 to 20 used in insertBase(), not a code or sequencial: 3 becomes 103.
// The weight is derived as a quarter of the quantity, so 10 units weigh 2.5.
void MirrorDatabase::insertItem(double invoiceKey, int sequence, int product, double quantity, double unitPrice)
{
    // A map entry that does not exist yet starts at 0, so the first item gets id 1. The count runs
    // on across invoices of the same fixture, while sequence is the caller's position within one
    // invoice.
    const int id = ++nextKey_["ITEM_SAIDA_PRODUTO"];
    insert("TAVRO_VEN", "ITEM_SAIDA_PRODUTO",
           {{"SEQUENCIAL_ITEM_SAIDA_PRODUTO", id},
            {"SEQUENCIAL_NOTA_SAIDA", invoiceKey},
            {"SEQUENCIA", sequence},
            {"SEQUENCIAL_PRODUTO", 100 + product},
            {"ID_NATUREZA_OPERACAO", 1},
            {"TIPO_UNIDADE_MEDIDA", "Q"},
            {"QUANTIDADE", quantity},
            {"PESO", quantity / 4},
            {"VALOR_UNITARIO", unitPrice},
            {"DESCONTO", 0},
            {"ALIQUOTA_ICMS", 18},
            {"ALIQUOTA_IPI", 0},
            {"VALOR_IPI", 0}});
}

// The caller picks id, which becomes both the row's key and its SEQUENCIA. Number the observations
// of a second invoice onward from the first one's to keep the keys distinct.
void MirrorDatabase::insertObservation(double invoiceKey, int id, int type, const QString& text, const QVariant& value)
{
    insert("TAVRO_MAT", "NOTA_SAIDA_OBSERVACAO",
           {{"SEQUENCIAL_NOTA_SAIDA_OBSERVACAO", id},
            {"SEQUENCIAL_NOTA_SAIDA", invoiceKey},
            {"SEQUENCIA", id},
            {"TIPO", type},
            {"OBSERVACAO", text},
            {"VALOR", value}});
}

// percent and value are stored as given and neither is derived from the other, so a test that
// needs both must pass a matching pair.
void MirrorDatabase::insertDiscount(double invoiceKey, int id, const char* type, double percent, const QVariant& value)
{
    insert("TAVRO_MAT", "NOTA_SAIDA_DESCONTO",
           {{"SEQUENCIAL_NOTA_SAIDA_DESCONTO", id},
            {"SEQUENCIAL_NOTA_SAIDA", invoiceKey},
            {"TIPO", type},
            {"PERCENTUAL", percent},
            {"VALOR", value}});
}

// variable is a second, non-owning pointer to the form. It can be set from form here because form
// is declared first in the struct, and it is valid as long as this object keeps the form.
MirrorWindow::MirrorWindow() : form(std::make_unique<TF_Espelho_Nota_Saida>()), variable(form.get())
{
    // The statements have to be loaded first, since opening a query runs the SQL it holds.
    tavro::host::mirror::loadStatements(*form);
    tavro::host::mirror::openWindowQueries(*form);
}

QStringList dumpLines(const tavro::textprinter::PrintJob& job)
{
    QStringList lines;
    // Pages are indexed from 0 in the job but counted from 1 in the lines: text "TOTAL" on the
    // first page at row 3, column 5 with style 0 becomes "1|3|5|0|TOTAL". The text is filled in
    // last, so a percent sign with a digit inside it is not taken for a placeholder.
    for (int p = 0; p < job.pageCount(); ++p)
        for (const auto& t : job.pages[size_t(p)].texts)
            lines << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(p + 1)
                         .arg(t.row)
                         .arg(t.column)
                         .arg(t.styles.toInt())
                         .arg(t.text);
    return lines;
}

// Page numbers are taken as the file has them, with nothing added. An unopenable file throws, but
// content that is not valid JSON or has no "texts" array gives an empty list.
QStringList dumpLinesFromFile(const QString& jsonPath)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no dump at " + jsonPath.toStdString());
    const QJsonArray texts = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("texts")).toArray();
    QStringList lines;
    for (const QJsonValue& v : texts) {
        const QJsonObject o = v.toObject();
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(o.value(QStringLiteral("page")).toInt())
                     .arg(o.value(QStringLiteral("row")).toInt())
                     .arg(o.value(QStringLiteral("column")).toInt())
                     .arg(o.value(QStringLiteral("style")).toInt())
                     .arg(o.value(QStringLiteral("text")).toString());
    }
    return lines;
}

QStringList goldenLines(const QString& name)
{
    // The folder is found from the path this source had when it was compiled, so the source tree
    // must still be there when the tests run.
    const QString path = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden/") + name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no golden file " + path.toStdString());
    QStringList lines;
    // Read as UTF-8 without newline translation or trimming: golden files need plain line feeds,
    // and trailing spaces count in the comparison.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // A data line begins with its page number, so a leading # cannot be confused with one.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        lines << line;
    }
    return lines;
}

// Both ends of the ranges are included, and the kept lines stay whole and in their order.
QStringList region(const QStringList& lines, int page, int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    QStringList out;
    for (const QString& line : lines) {
        // A bar inside the text merely adds parts after the fourth, and the three read here stay
        // right. A missing or non-numeric field reads as 0, which keeps a malformed line out of
        // ranges that start at 1.
        const QStringList parts = line.split(u'|');
        const int p = parts.value(0).toInt(), r = parts.value(1).toInt(), c = parts.value(2).toInt();
        if (p == page && r >= firstRow && r <= lastRow && c >= firstColumn && c <= lastColumn)
            out << line;
    }
    return out;
}

}  // namespace tavro::test
