/*
 * Describes the host database's tables once, as short column strings, and turns that description
 * into the SQL that creates them in SQLite or PostgreSQL. The strings are parsed into Table
 * records when hostTables() is first called, and the generators all walk that one list, so a
 * changed description reaches both engines. Nothing here runs SQL: callers receive statements and
 * run them, PostgreSQL schemas before tables and tables before their indexes. Connection-private
 * tables take a separate path: SQLite gets temporary tables, PostgreSQL a shared table behind a
 * view.
 */
#include "host/schema/host_schema.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace tavro::host::schema {

namespace {

// Column lists are written as "NAME TYPE, ..." with TYPE one of
//   K        key (whole number)         N        number without fixed scale
//   N2 / N4  number with 2 / 4 decimals  T<n>     text of at most n characters
//   D        date with time              B        blob
// and a trailing '*' on the name marks the primary key.
std::vector<Column> parseColumns(const char* spec)
{
    std::vector<Column> columns;
    // A description spread over several string literals arrives here as one string, so each
    // literal but the last must end in a comma. Without it, "TABELA_PAUTA N" followed by
    // "LAYOUT_ESPELHO T30" would join into one part of three words, and the check below would
    // throw.
    const QStringList parts = QString::fromUtf8(spec).split(',', Qt::SkipEmptyParts);
    for (const QString& raw : parts) {
        // simplified() drops the blank left after a comma and folds inner runs of blanks, so a
        // well-formed part splits into exactly a name and a type.
        const QStringList words = raw.simplified().split(' ');
        if (words.size() != 2)
            throw std::logic_error("bad column description: " + raw.toStdString());
        Column c;
        QString name = words[0];
        if (name.endsWith('*')) {
            c.primaryKey = true;
            name.chop(1);
        }
        // Names are kept in upper case whatever the description uses; the SQL generators lower
        // them again on output.
        c.name = name.toUpper().toStdString();
        const QString& t = words[1];
        // The order of these tests matters: plain "N" has to be matched before the startsWith('N')
        // branch, which would otherwise take it and fix its scale at 0.
        if (t == "K") {
            c.type = ColumnType::Key;
        } else if (t == "N") {
            c.type = ColumnType::Number;
        } else if (t.startsWith('N')) {
            c.type = ColumnType::Number;
            // N2 gives length 15 and scale 2, which PostgreSQL receives as numeric(15,2): up to 13
            // digits before the decimal point. N4 leaves room for 11.
            c.length = 15;
            c.scale = t.mid(1).toInt();
        } else if (t.startsWith('T')) {
            c.type = ColumnType::Text;
            c.length = t.mid(1).toInt();
        } else if (t == "D") {
            c.type = ColumnType::Date;
        } else if (t == "B") {
            c.type = ColumnType::Blob;
        } else {
            throw std::logic_error("bad column type: " + raw.toStdString());
        }
        columns.push_back(std::move(c));
    }
    return columns;
}

// Index column names are taken as written and not compared with the parsed columns, so a
// misspelled one only shows when a database refuses the CREATE INDEX. The lists come in by value
// so that they can be moved into the table.
Table table(const char* schema, const char* name, const char* columns,
            std::vector<std::vector<std::string>> indexes = {}, bool connectionPrivate = false)
{
    Table t;
    t.schema = schema;
    t.name = name;
    t.columns = parseColumns(columns);
    for (auto& cols : indexes)
        t.indexes.push_back(Index{std::move(cols)});
    t.connectionPrivate = connectionPrivate;
    return t;
}

// References between tables are plain N columns and no foreign keys are generated, so the order of
// the entries does not matter when the tables are created. The order of columns within an entry
// does matter: it is the order in the CREATE TABLE, and the first column of a connection-private
// table is also indexed in PostgreSQL.
std::vector<Table> buildTables()
{
    std::vector<Table> t;

    // --- TAVRO: session, configuration, clause table -------------------------------
    t.push_back(table("TAVRO", "TAVRO_SESSION", "NAME T100, C_VALUE T4000, N_VALUE N", {}, true));
    // Private tables carry no '*' column. In PostgreSQL the rows of all connections share one data
    // table, so a primary key on NUMERO alone would make two connections collide on the same
    // number.
    t.push_back(table("TAVRO", "CLAUSULA_IN", "NUMERO N, CHAVE N", {}, true));
    t.push_back(table("TAVRO", "CONFIG_TAVRO",
                      "ID_CONFIG* K, CALCULO_FATURAMENTO T20, ENTRADA_DEVOLUCAO T10, TABELA_PAUTA N,"
                      "LAYOUT_ESPELHO T30, CODIGO_EMPRESA_PADRAO N, UTILIZA_CONTABILIDADE_ONLINE N,"
                      "DIAS_PRORROGACAO_MAXIMA N, VERSAO_BANCO T20"));

    // --- TAVRO_RH ---------------------------------------------------------------------
    t.push_back(table("TAVRO_VEN", "ENTIDADE",
                      "ID_ENTIDADE* K, CODIGO_ENTIDADE N, NOME T100, FONE T20, E_MAIL T100, TIPO_ENTIDADE T1"));
    // ID_ENTIDADE holds the key of an ENTIDADE row, but neither database enforces the link; the
    // index is there for look-ups from that side.
    t.push_back(table("TAVRO_RH", "FUNCIONARIO",
                      "CODIGO_FUNCIONARIO* K, ID_ENTIDADE N, NOME T60, CPF T14, CARGO T40, CNH T20,"
                      "CATEGORIA_CNH T2, DATA_ADMISSAO D, ATIVO N",
                      {{"ID_ENTIDADE"}}));

    // --- TAVRO_MAT: reference data --------------------------------------------------------
    t.push_back(table("TAVRO_MAT", "ESTADO", "UF* T2, NOME T40, CODIGO_REGIAO_UF N, ALIQUOTA_ICMS_INTERNA N2"));
    // The key is text, so SQLite keeps the separate PRIMARY KEY clause here; only a single K key
    // is turned into the rowid.
    t.push_back(table("TAVRO_MAT", "UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA* T3, DESCRICAO T40"));
    t.push_back(table("TAVRO_MAT", "MATERIAL",
                      "CODIGO_MATERIAL* K, DESCRICAO T100, CODIGO_UNIDADE_MEDIDA T3, PESO_LIQUIDO N4, PESO_BRUTO N4"));

    // --- TAVRO_FIS --------------------------------------------------------------------------
    t.push_back(table("TAVRO_FIS", "EMPRESA",
                      "CODIGO_EMPRESA* K, RAZAO_SOCIAL T100, NOME_FANTASIA T60, ENDERECO T100, NUMERO T10,"
                      "BAIRRO T60, CIDADE T60, UF T2, CEP T9, CGC T18, INSCRICAO_ESTADUAL T20, FONE T20,"
                      "FAX T20, E_MAIL T100, RAMO_ATIVIDADE T60, LOGOTIPO B"));
    t.push_back(table("TAVRO_FIS", "NATUREZA_OPERACAO",
                      "ID_NATUREZA_OPERACAO* K, CODIGO_NATUREZA_OPERACAO T10, DESCRICAO T100, TIPO T1"));
    // The two-character code is the key. ID_CLASSIFICACAO_FISCAL is an ordinary number, and
    // nothing in the schema keeps it unique.
    t.push_back(table("TAVRO_FIS", "CLASSIFICACAO_FISCAL",
                      "CODIGO_CLASSIFICACAO* T2, NCM T10, DESCRICAO T100, ID_CLASSIFICACAO_FISCAL N, CODIGO_NCM T10"));
    // Two starred names make one composite key, PRIMARY KEY (uf_origem, uf_destino), so there is
    // at most one rate for each ordered pair of states: SP to RJ and RJ to SP are separate rows.
    t.push_back(table("TAVRO_FIS", "ALIQUOTA_FRETE", "UF_ORIGEM* T2, UF_DESTINO* T2, ALIQUOTA N2"));
    // There is no primary key, so the same inconsistency can be stored more than once.
    t.push_back(table("TAVRO_FIS", "INCONSISTENCIA_CONTABILIZACAO",
                      "CODIGO_EMPRESA N, DATA D, CHAVE N, ESPECIE T30, DOCUMENTO T30, DESCRICAO_ERRO T4000"));

    // --- TAVRO_FIN --------------------------------------------------------------------------
    t.push_back(table("TAVRO_FIN", "REPRESENTANTE",
                      "CODIGO_REPRESENTANTE* K, NOME T60, NOME_FANTASIA T40, FONE T20, E_MAIL T100,"
                      "TIPO_COMISSAO N, PERCENTUAL_COMISSAO N2, ATIVO N"));
    t.push_back(table("TAVRO_FIN", "ESPECIE_COBRANCA",
                      "ID_ESPECIE_COBRANCA* K, CODIGO_ESPECIE_COBRANCA T5, DESCRICAO T60, CODIGO_BANCO T3"));
    t.push_back(table("TAVRO_FIN", "ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO* K, CODIGO_ESPECIE T3, DESCRICAO T40"));
    t.push_back(table("TAVRO_VEN", "REGIAO_VENDA", "ID_REGIAO_VENDA* K, CODIGO_REGIAO_VENDA T10, DESCRICAO T60"));
    // The trade name column is spelled NOME_FANTAZIA here, while EMPRESA, REPRESENTANTE and
    // FORNECEDOR use NOME_FANTASIA. Look-ups by name compare the letters exactly apart from case,
    // so statements have to follow each table's own spelling.
    t.push_back(table("TAVRO_FIN", "CLIENTE",
                      "CODIGO_CLIENTE* K, RAZAO_SOCIAL T100, NOME_FANTAZIA T60, TIPO_PESSOA T1, CGC T18,"
                      "INSCRICAO_ESTADUAL T20, ENDERECO T100, NUMERO T10, COMPLEMENTO T60, BAIRRO T60,"
                      "CIDADE T60, UF T2, CEP T9, FONE T20, FAX T20, E_MAIL T100, SUFRAMA T12,"
                      "DATA_VALIDADE_SUFRAMA D, ID_REGIAO_VENDA N, CODIGO_REPRESENTANTE N,"
                      "LIMITE_CREDITO N2, DATA_CADASTRO D, ATIVO N",
                      {{"RAZAO_SOCIAL"}}));
    t.push_back(table("TAVRO_FIN", "REMESSA",
                      "SEQUENCIAL_REMESSA* K, NUMERO_REMESSA N, CODIGO_EMPRESA N, CODIGO_BANCO T3,"
                      "DATA_GERACAO D, DATA_ENVIO D"));

    // --- TAVRO_MAT: suppliers ---------------------------------------------------------------
    t.push_back(table("TAVRO_MAT", "FORNECEDOR",
                      "CODIGO_FORNECEDOR* K, RAZAO_SOCIAL T100, NOME_FANTASIA T60, TIPO_PESSOA T1, CGC T18,"
                      "INSCRICAO_ESTADUAL T20, ENDERECO T100, NUMERO T10, BAIRRO T60, CIDADE T60, UF T2,"
                      "CEP T9, FONE T20, FAX T20, E_MAIL T100, ATIVO N"));

    // --- TAVRO_VEN: sales, loads, products ------------------------------------------------
    t.push_back(table("TAVRO_VEN", "TRANSPORTADORA",
                      "SEQUENCIAL_TRANSPORTADORA* K, ID_ENTIDADE N, RAZAO_SOCIAL T100, ENDERECO T100,"
                      "NUMERO T10, BAIRRO T60, CIDADE T60, UF T2, CEP T9, CGC T18, INSCRICAO_ESTADUAL T20,"
                      "TELEFONE T20, FAX T20, PLACA_VEICULO T8, ATIVO N",
                      {{"ID_ENTIDADE"}}));
    t.push_back(table("TAVRO_VEN", "SETOR_ENTREGA", "ID_SETOR_ENTREGA* K, CODIGO_SETOR_ENTREGA N, DESCRICAO T60"));
    t.push_back(table("TAVRO_VEN", "CATEGORIA_PEDIDO",
                      "SEQUENCIAL_CATEGORIA_PEDIDO* K, CODIGO_CATEGORIA T5, DESCRICAO T60, LIVRO_FISCAL N,"
                      "VALIDA_SUFRAMA N, CATEGORIA_SEROSA N, CALCULA_ICMS_SOBRE_FRETE N, DESTACA_ICMS N,"
                      "ID_NATUREZA_OPERACAO N, ID_NATUREZA_OPERACAO_FORA N"));
    t.push_back(table("TAVRO_VEN", "ROMANEIO",
                      "SEQUENCIAL_ROMANEIO* K, CODIGO_EMPRESA N, DATA_ROMANEIO D, CODIGO_MOTORISTA N,"
                      "ID_SETOR_ENTREGA N, PLACA_VEICULO T8, DISTRIBUIR T1, SITUACAO T1",
                      {{"CODIGO_MOTORISTA"}}));
    // Each inner brace list is one index: {{"A"}, {"B"}} gives two single-column indexes, as here,
    // while {{"A", "B"}} gives one index over both columns. NUMERO_PEDIDO is not the key and may
    // repeat.
    t.push_back(table("TAVRO_VEN", "PEDIDO",
                      "SEQUENCIAL_PEDIDO* K, NUMERO_PEDIDO N, CODIGO_EMPRESA N, CODIGO_CLIENTE N,"
                      "CODIGO_REPRESENTANTE N, ID_ESPECIE_COBRANCA N, SEQUENCIAL_CATEGORIA_PEDIDO N,"
                      "SEQUENCIAL_ROMANEIO N, DATA_PEDIDO D, CONDICAO_PAGAMENTO T40, VALOR_TOTAL N2",
                      {{"CODIGO_CLIENTE"}, {"SEQUENCIAL_ROMANEIO"}}));
    t.push_back(table("TAVRO_VEN", "GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS* K, CODIGO_GRUPO_ICMS T5, DESCRICAO T60"));
    // The index columns run from group to destination to category, so it serves a search on all
    // three or on a leading part such as the group alone, but is of little use for the category
    // alone.
    t.push_back(table("TAVRO_VEN", "ITEM_GRUPO_ICMS",
                      "SEQUENCIAL_ITEM_GRUPO_ICMS* K, SEQUENCIAL_GRUPO_ICMS N, DESTINO N,"
                      "SEQUENCIAL_CATEGORIA_PEDIDO N, ALIQUOTA N2, PERCENTUAL_REDUCAO_BASE N2",
                      {{"SEQUENCIAL_GRUPO_ICMS", "DESTINO", "SEQUENCIAL_CATEGORIA_PEDIDO"}}));
    t.push_back(table(
        "TAVRO_VEN", "PRODUTO",
        "SEQUENCIAL_PRODUTO* K, CODIGO_PRODUTO N, CODIGO_MATERIAL N, QUANTIDADE_CAIXA N,"
        "DESCRICAO_FATURAMENTO T100, EMBALAGEM T30, CODIGO_UNIDADE_MEDIDA T3,"
        "CLASSIFICACAO_FISCAL T10, CODIGO_CLASSIFICACAO T2, CODIGO_SITUACAO_TRIBUTARIA T3, ID_CLASSIFICACAO_FISCAL N,"
        "SEQUENCIAL_GRUPO_ICMS N, SUBSTITUICAO_PIS_COFINS N, SEQUENCIAL_LINHA N,"
        "PESO_LIQUIDO N4, PESO_BRUTO N4, ALIQUOTA_IPI N2, ATIVO N",
        {{"CODIGO_MATERIAL"}, {"CODIGO_PRODUTO"}}));
    t.push_back(table("TAVRO_VEN", "TABELA_PRECO", "SEQUENCIAL_TABELA_PRECO* K, DESCRICAO T60, DATA_VIGENCIA D"));
    // The product comes first in the index, so prices can be found by product with or without a
    // price table. Nothing stops two rows for the same pair.
    t.push_back(table("TAVRO_VEN", "ITEM_PRECO",
                      "SEQUENCIAL_ITEM_PRECO* K, SEQUENCIAL_TABELA_PRECO N, SEQUENCIAL_PRODUTO N, PRECO N4",
                      {{"SEQUENCIAL_PRODUTO", "SEQUENCIAL_TABELA_PRECO"}}));
    // Keyed by company, so there is at most one row of sales parameters for each.
    t.push_back(table("TAVRO_VEN", "PARAMETRO_VENDA",
                      "CODIGO_EMPRESA* K, IMPRIME_IPI_NOTA N, UTILIZA_SELO_FISCAL N, PERCENTUAL_BASE N2,"
                      "IMPRIME_FRETE_NOTA N"));
    t.push_back(table("TAVRO_VEN", "HISTORICO_OCORRENCIA",
                      "ID_HISTORICO_OCORRENCIA* K, CODIGO_HISTORICO_OCORRENCIA N, DESCRICAO T60"));

    // --- TAVRO_MAT: invoices ----------------------------------------------------------------
    t.push_back(table("TAVRO_MAT", "NOTA_SAIDA",
                      "SEQUENCIAL_NOTA_SAIDA* K, NOTA_SAIDA N, CODIGO_EMPRESA N, ESPECIE T5, SERIE T3,"
                      "DATA_EMISSAO D, DATA_SAIDA D, CODIGO_CLIENTE N, CODIGO_FORNECEDOR N,"
                      "SEQUENCIAL_PEDIDO N, SEQUENCIAL_CATEGORIA_PEDIDO N, SEQUENCIAL_ROMANEIO N,"
                      "ORDEM_CARREGAMENTO N, SEQUENCIAL_TRANSPORTADORA N, ID_NATUREZA_OPERACAO N,"
                      "SITUACAO T1, DATA_CANCELAMENTO D, USUARIO_CANCELAMENTO T30, ORIGEM T1,"
                      "TOTAL_PRODUTOS N2, VALOR_TOTAL N2, FRETE N2, DESPESAS_ACESSORIAS N2, DESCONTO_VALOR N2,"
                      "VALOR_TOTAL_IPI N2, BASE_ICMS_SUBSTITUICAO N2, IMPOSTO_ICMS_SUBSTITUICAO N2,"
                      "TIPO_FRETE T1, QUANTIDADE_VOLUMES N, ESPECIE_VOLUMES T20, MARCA T30, PESO_BRUTO N4,"
                      "PESO_LIQUIDO N4, PRORROGACAO_VENCIMENTO N, SELO_FISCAL T30, OBSERVACOES T2000,"
                      "OBSERVACOES_CORPO T2000",
                      {{"NOTA_SAIDA"},
                       {"DATA_EMISSAO", "CODIGO_EMPRESA"},
                       {"CODIGO_CLIENTE"},
                       {"SEQUENCIAL_PEDIDO"},
                       {"SEQUENCIAL_ROMANEIO"}}));
    t.push_back(table("TAVRO_MAT", "NOTA_SAIDA_DESCONTO",
                      "SEQUENCIAL_NOTA_SAIDA_DESCONTO* K, SEQUENCIAL_NOTA_SAIDA N, TIPO T2, PERCENTUAL N2, VALOR N2",
                      {{"SEQUENCIAL_NOTA_SAIDA"}}));
    // Observation lines of an invoice. TIPO 1: fiscal text of the invoice foot;
    // 2: text printed between the items; 3: load-wide text, printed once per load.
    t.push_back(table("TAVRO_MAT", "NOTA_SAIDA_OBSERVACAO",
                      "SEQUENCIAL_NOTA_SAIDA_OBSERVACAO* K, SEQUENCIAL_NOTA_SAIDA N, SEQUENCIA N, TIPO N,"
                      "OBSERVACAO T500, VALOR N2",
                      {{"SEQUENCIAL_NOTA_SAIDA"}}));
    t.push_back(table("TAVRO_MAT", "ITEM_NOTA_SERVICO",
                      "SEQUENCIAL_ITEM_NOTA_SERVICO* K, SEQUENCIAL_NOTA_SAIDA N, CODIGO_PRODUTO N,"
                      "DESCRICAO T500, CODIGO_UNIDADE_MEDIDA T3, CODIGO_SITUACAO_TRIBUTARIA T3,"
                      "QUANTIDADE N4, PESO N4, VALOR_UNITARIO N4, VALOR_TOTAL N2",
                      {{"SEQUENCIAL_NOTA_SAIDA"}}));
    // SEQUENCIA is not constrained: two items of one invoice may carry the same number as far as
    // the schema is concerned.
    t.push_back(table("TAVRO_VEN", "ITEM_SAIDA_PRODUTO",
                      "SEQUENCIAL_ITEM_SAIDA_PRODUTO* K, SEQUENCIAL_NOTA_SAIDA N, SEQUENCIA N,"
                      "SEQUENCIAL_PRODUTO N, ID_NATUREZA_OPERACAO N, TIPO_UNIDADE_MEDIDA T1, QUANTIDADE N4,"
                      "PESO N4, VALOR_UNITARIO N4, DESCONTO N2, ALIQUOTA_ICMS N2, ALIQUOTA_IPI N2, VALOR_IPI N2",
                      {{"SEQUENCIAL_NOTA_SAIDA"}}));
    t.push_back(table("TAVRO_VEN", "DEVOLUCAO_CLIENTE_NOTA",
                      "ID_DEVOLUCAO_CLIENTE_NOTA* K, SEQUENCIAL_NOTA_SAIDA N, DATA_DEVOLUCAO D, VALOR N2, MOTIVO T200",
                      {{"SEQUENCIAL_NOTA_SAIDA"}}));
    t.push_back(table("TAVRO_VEN", "BOLETIM_OCORRENCIA",
                      "ID_BOLETIM_OCORRENCIA* K, SEQUENCIAL_NOTA_SAIDA N, SEQUENCIAL_ROMANEIO N, TIPO T2,"
                      "ID_HISTORICO_OCORRENCIA N, DOCUMENTO T20, DATA_OCORRENCIA D, ESTOQUE_ATUALIZADO N,"
                      "DESCONTO N2, ACRESCIMO N2, OBSERVACAO T500",
                      {{"SEQUENCIAL_NOTA_SAIDA"}}));
    t.push_back(table("TAVRO_VEN", "ITEM_BOLETIM_OCORRENCIA",
                      "ID_ITEM_BOLETIM_OCORRENCIA* K, ID_BOLETIM_OCORRENCIA N, SEQUENCIAL_PRODUTO N, QUANTIDADE N4",
                      {{"ID_BOLETIM_OCORRENCIA"}}));

    // --- TAVRO_FIN: receivables -------------------------------------------------------------
    t.push_back(table("TAVRO_FIN", "TITULO_RECEBER",
                      "SEQUENCIAL_TITULO_RECEBER* K, CODIGO_EMPRESA N, CODIGO_CLIENTE N, NUMERO_TITULO T20,"
                      "NUMERO_TITULO_BANCO T20, SEQUENCIAL_ESPECIE_TITULO N, ID_ESPECIE_COBRANCA N,"
                      "DATA_EMISSAO D, DATA_VENCIMENTO D, VALOR N2, CODIGO_TIPO_BAIXA T3, DATA_BAIXA D",
                      {{"CODIGO_CLIENTE"}}));
    t.push_back(table("TAVRO_FIN", "BAIXA_TITULO_RECEBER",
                      "SEQUENCIAL_BAIXA_TITULO_RECEBER* K, SEQUENCIAL_TITULO_RECEBER N, DATA_BAIXA D,"
                      "VALOR_BAIXA N2, CODIGO_TIPO_BAIXA T3",
                      {{"SEQUENCIAL_TITULO_RECEBER"}}));
    // Links a receivable to an order and an invoice. Each of the three columns has its own index
    // because the link can be followed from any side.
    t.push_back(table("TAVRO_FIN", "RELACIONAMENTO_TITULO_RECEBER",
                      "SEQUENCIAL_RELACIONAMENTO* K, SEQUENCIAL_TITULO_RECEBER N, SEQUENCIAL_PEDIDO N,"
                      "SEQUENCIAL_NOTA_SAIDA N",
                      {{"SEQUENCIAL_PEDIDO"}, {"SEQUENCIAL_TITULO_RECEBER"}, {"SEQUENCIAL_NOTA_SAIDA"}}));
    // The key is named SEQUENCIAL_INSTRUCAO_RECEBER, not after the table, so it cannot be derived
    // from the table name.
    t.push_back(table("TAVRO_FIN", "INSTRUCAO_TITULO",
                      "SEQUENCIAL_INSTRUCAO_RECEBER* K, SEQUENCIAL_TITULO_RECEBER N, SEQUENCIAL_REMESSA N,"
                      "CODIGO_INSTRUCAO T3, DESCRICAO T60, DATA_INSTRUCAO D",
                      {{"SEQUENCIAL_TITULO_RECEBER"}}));

    return t;
}

// The view need not end in a null byte, so its size is passed on explicitly. QString::toLower
// ignores the user's locale, which keeps generated names the same on every machine.
std::string lower(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size())).toLower().toStdString();
}

// SQLite uses these names for column affinity and does not enforce lengths, so the limit in T100
// or the scale in N2 is not carried over. INTEGER must stay exactly that word: it alone lets a
// primary key become the rowid, and sqliteCreateTables searches for it. DATE has numeric affinity,
// under which date text that is not a number is stored as text.
std::string sqliteType(const Column& c)
{
    switch (c.type) {
    case ColumnType::Key:
        return "INTEGER";
    case ColumnType::Number:
        return "NUMERIC";
    case ColumnType::Text:
        return "TEXT";
    case ColumnType::Date:
        return "DATE";
    case ColumnType::Blob:
        return "BLOB";
    }
    return "TEXT";
}

// Unlike SQLite, PostgreSQL enforces these sizes: a T10 value of 11 letters is refused by
// varchar(10), and timestamp(0) keeps whole seconds only.
std::string postgresType(const Column& c)
{
    switch (c.type) {
    case ColumnType::Key:
        return "numeric(12)";
    case ColumnType::Number:
        // The parser sets a length on a number only for N followed by digits, so a positive length
        // separates numeric(15,2) from the unlimited numeric of plain N.
        return c.length > 0 ? "numeric(" + std::to_string(c.length) + "," + std::to_string(c.scale) + ")" : "numeric";
    case ColumnType::Text:
        return "varchar(" + std::to_string(c.length) + ")";
    case ColumnType::Date:
        return "timestamp(0)";
    case ColumnType::Blob:
        return "bytea";
    }
    return "text";
}

std::string columnList(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& n : names) {
        if (!out.empty())
            out += ", ";
        out += lower(n);
    }
    return out;
}

// Produces everything after the opening parenthesis, closing one included, so callers must append
// " (" themselves. The text starts with a newline, and the key clause, if any, comes last;
// sqliteCreateTables and postgresCreateTables edit the result and depend on that exact layout.
template <typename TypeOf>
std::string createBody(const Table& table, TypeOf typeOf)
{
    std::string body;
    for (const Column& c : table.columns) {
        body += body.empty() ? "\n  " : ",\n  ";
        body += lower(c.name) + " " + typeOf(c);
    }
    const auto pk = table.primaryKey();
    if (!pk.empty())
        body += ",\n  PRIMARY KEY (" + columnList(pk) + ")";
    return body + "\n)";
}

// The name for PEDIDO by client is tavro_ven__pedido__codigo_cliente__ix. Schema and table are
// part of it because SQLite index names share one namespace across the database. PostgreSQL cuts
// identifiers to 63 bytes, so two long names must differ before that point; otherwise IF NOT
// EXISTS would silently skip the second index.
std::string indexName(const Table& table, const Index& index)
{
    std::string name = lower(table.schema) + "__" + lower(table.name);
    for (const auto& c : index.columns)
        name += "__" + lower(c);
    return name + "__ix";
}

}  // namespace

// Compares without regard to case and returns null when there is no such column. The pointer
// refers into this table's own column list, so it is valid only while that list is unchanged.
const Column* Table::column(std::string_view columnName) const
{
    const QString wanted = QString::fromUtf8(columnName.data(), qsizetype(columnName.size()));
    for (const Column& c : columns)
        if (wanted.compare(QString::fromStdString(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Names come back in column order, which is also the order in the generated key; the list is empty
// for a table without a starred column.
std::vector<std::string> Table::primaryKey() const
{
    std::vector<std::string> pk;
    for (const Column& c : columns)
        if (c.primaryKey)
            pk.push_back(c.name);
    return pk;
}

const std::vector<Table>& hostTables()
{
    // Built on the first call and kept for the life of the program, so references to its tables
    // stay valid. Initialization of a local static is thread-safe; if a bad description throws,
    // the exception leaves this call and the next call builds again.
    static const std::vector<Table> tables = buildTables();
    return tables;
}

// Both names are matched without regard to case, so "tavro_ven", "Pedido" finds the entry. An
// unknown table throws instead of returning an empty one, and the result refers into the static
// list.
const Table& hostTable(std::string_view schema, std::string_view name)
{
    const QString s = QString::fromUtf8(schema.data(), qsizetype(schema.size()));
    const QString n = QString::fromUtf8(name.data(), qsizetype(name.size()));
    for (const Table& t : hostTables())
        if (s.compare(QString::fromStdString(t.schema), Qt::CaseInsensitive) == 0 &&
            n.compare(QString::fromStdString(t.name), Qt::CaseInsensitive) == 0)
            return t;
    throw std::out_of_range("no host table " + std::string(schema) + "." + std::string(name));
}

// The double underscore stands in for the schema separator: TAVRO_VEN and PEDIDO become
// tavro_ven__pedido.
std::string sqliteTableName(std::string_view schema, std::string_view name)
{
    return lower(schema) + "__" + lower(name);
}

std::string sqliteTableName(const Table& table)
{
    return sqliteTableName(table.schema, table.name);
}

std::string postgresTableName(const Table& table)
{
    return lower(table.schema) + "." + lower(table.name);
}

// IF NOT EXISTS leaves an existing table as it is, so a column added to a description does not
// reach a database that already has the table.
std::vector<std::string> sqliteCreateTables()
{
    std::vector<std::string> out;
    for (const Table& t : hostTables()) {
        if (t.connectionPrivate)
            continue;
        // A single whole-number key becomes the rowid itself: no second b-tree.
        auto body = createBody(t, sqliteType);
        const auto pk = t.primaryKey();
        // The type check matters as well as the count: ESTADO has a single key, but it is text,
        // and the search for "uf INTEGER" below would find nothing.
        if (pk.size() == 1 && t.column(pk[0])->type == ColumnType::Key) {
            const std::string pkName = lower(pk[0]);
            const std::string plain = pkName + " INTEGER";
            // For REGIAO_VENDA, "id_regiao_venda INTEGER" becomes "id_regiao_venda INTEGER PRIMARY
            // KEY". The first match is replaced, which is the key itself because K columns stand
            // first in their tables.
            body.replace(body.find(plain), plain.size(), plain + " PRIMARY KEY");
            // Leaving the trailing clause would declare a second primary key, which SQLite
            // rejects. The erase runs to the end of the text and takes the closing parenthesis
            // with it, so that is added back.
            body.erase(body.find(",\n  PRIMARY KEY ("));
            body += "\n)";
        }
        out.push_back("CREATE TABLE IF NOT EXISTS " + sqliteTableName(t) + " (" + body);
    }
    return out;
}

namespace {

// Every index of the host, each on the table name the engine gives it.
template <class TableName>
std::vector<std::string> createIndexes(TableName tableName)
{
    std::vector<std::string> out;
    // Private tables are not skipped, but they declare no indexes. One declared there would fail
    // in PostgreSQL, where the table's name belongs to a view.
    for (const Table& t : hostTables())
        for (const Index& i : t.indexes)
            out.push_back("CREATE INDEX IF NOT EXISTS " + indexName(t, i) + " ON " + tableName(t) + " (" +
                          columnList(i.columns) + ")");
    return out;
}

}  // namespace

std::vector<std::string> sqliteCreateIndexes()
{
    // sqliteTableName is overloaded, so its bare name would not tell the template which one to
    // use; the lambda picks the Table version.
    return createIndexes([](const Table& t) { return sqliteTableName(t); });
}

// Temporary tables belong to the connection that creates them and vanish when it closes, so these
// statements have to run on every new connection before it uses its session tables.
std::vector<std::string> sqliteCreateConnectionTables()
{
    std::vector<std::string> out;
    for (const Table& t : hostTables())
        if (t.connectionPrivate)
            out.push_back("CREATE TEMP TABLE IF NOT EXISTS " + sqliteTableName(t) + " (" + createBody(t, sqliteType));
    return out;
}

// Lists each schema once, in order of first appearance. These statements come before
// postgresCreateTables, whose names are all schema-qualified.
std::vector<std::string> postgresCreateSchemas()
{
    std::vector<std::string> out;
    std::vector<std::string> seen;
    for (const Table& t : hostTables()) {
        const std::string s = lower(t.schema);
        if (std::find(seen.begin(), seen.end(), s) == seen.end()) {
            seen.push_back(s);
            out.push_back("CREATE SCHEMA IF NOT EXISTS " + s);
        }
    }
    return out;
}

std::vector<std::string> postgresCreateTables()
{
    std::vector<std::string> out;
    for (const Table& t : hostTables()) {
        if (t.connectionPrivate) {
            // PostgreSQL temporary tables cannot live in a named schema. The rows
            // sit in one shared table tagged with the server process of the
            // connection, and a view under the statements' name shows each
            // connection its own rows (simple views accept INSERT and DELETE).
            const std::string data = postgresTableName(t) + "_data";
            // createBody begins with a newline; replacing that one character with a comma and a
            // newline continues the list after backend_pid. The view does not expose backend_pid,
            // so an INSERT through it falls back to the default and tags the row with the current
            // server process. UNLOGGED skips the write-ahead log, at the price of an emptied table
            // after a server crash.
            out.push_back("CREATE UNLOGGED TABLE IF NOT EXISTS " + data +
                          " (\n  backend_pid integer NOT NULL DEFAULT pg_backend_pid()" +
                          createBody(t, postgresType).replace(0, 1, ",\n"));
            std::string cols;
            for (const Column& c : t.columns)
                cols += (cols.empty() ? "" : ", ") + lower(c.name);
            // Every look-up is by the connection's own process, then the first column.
            out.push_back("CREATE INDEX IF NOT EXISTS " + lower(t.name) + "_data_backend ON " + data +
                          " (backend_pid, " + lower(t.columns.front().name) + ")");
            // The view comes after its data table because it selects from it. CREATE OR REPLACE
            // VIEW accepts new columns only at the end, so reordering or removing columns of a
            // private table fails on a database that already has the view.
            out.push_back("CREATE OR REPLACE VIEW " + postgresTableName(t) + " AS SELECT " + cols + " FROM " + data +
                          " WHERE backend_pid = pg_backend_pid()");
            continue;
        }
        out.push_back("CREATE TABLE IF NOT EXISTS " + postgresTableName(t) + " (" + createBody(t, postgresType));
    }
    return out;
}

std::vector<std::string> postgresCreateIndexes()
{
    // postgresTableName has no overloads, so it can be passed directly.
    return createIndexes(postgresTableName);
}

std::vector<std::string> postgresCreateConnectionTables()
{
    // A new connection starts with no rows of its own; rows left behind by an
    // earlier server process that had the same process id, and by every server
    // process that has ended (a killed client never cleans up), are dropped.
    // A database whose schema is not made yet has nothing to clear, and is
    // asked first so the server logs no error for it.
    std::vector<std::string> out;
    for (const Table& t : hostTables())
        if (t.connectionPrivate) {
            const std::string data = postgresTableName(t) + "_data";
            // to_regclass gives null for a missing table instead of raising an error, and PL/pgSQL
            // does not resolve the table in the DELETE until that statement is reached, so the
            // block also passes on an empty database. The $clear$ quoting lets the table name keep
            // its single quotes.
            out.push_back("DO $clear$ BEGIN IF to_regclass('" + data + "') IS NOT NULL THEN DELETE FROM " + data +
                          " d WHERE d.backend_pid = pg_backend_pid() OR NOT EXISTS (SELECT 1 FROM pg_stat_activity a "
                          "WHERE a.pid = d.backend_pid); END IF; END $clear$");
        }
    return out;
}

}  // namespace tavro::host::schema
