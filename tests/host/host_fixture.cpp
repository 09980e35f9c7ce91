// The hand-made host data of the statement tests. Every invoice is here for a
// case; the comments say which.
#include <QByteArray>

#include "host/demo/table_writer.h"
#include "host/host_db.h"

namespace tavro::host::testing {

namespace {

using demo::TableWriter;
using V = QVariant;
// A default-built QVariant is invalid, which stands for a NULL column in the rows below.
const V null;
// Every number goes in as a double, keys and codes included, so whole and fractional columns are
// written the same way.
V n(double v)
{
    return V(v);
}
// The texts hold accented letters such as those in São Paulo, so the bytes are read as UTF-8.
V t(const char* s)
{
    return V(QString::fromUtf8(s));
}
// Without hour and minute the value is midnight, which is how plain dates such as issue and due
// dates are given below.
V d(int y, int m, int dd, int h = 0, int mi = 0)
{
    return V(at(y, m, dd, h, mi));
}

// Writes one table with its own writer. Values are matched to cols by position, so adding or
// moving a column means changing every row of that call, with null where a row has no value.
// finish() comes once, after the last row.
void rows(tavro::db::Connection& c, const char* schema, const char* table, const std::vector<std::string>& cols,
          const std::vector<std::vector<V>>& values)
{
    TableWriter w(c, schema, table, cols);
    for (const auto& v : values)
        w.insert(v);
    w.finish();
}

}  // namespace

// Keys are written out by hand and repeated wherever a row refers to another, so changing one
// means changing its references too. Some references have no row behind them: company 3 of invoice
// 11, loads 901 to 906 of the occurrence reports, state PR of the supplier and unit SV of the
// service item. An inner join on these drops the row.
void loadFixture(tavro::db::Connection& c)
{
    // TABELA_PAUTA 2 is the price table used by the first two ITEM_PRECO rows, and the default
    // company is 1.
    rows(c, "TAVRO", "CONFIG_TAVRO",
         {"ID_CONFIG", "CALCULO_FATURAMENTO", "ENTRADA_DEVOLUCAO", "TABELA_PAUTA", "CODIGO_EMPRESA_PADRAO"},
         {{n(1), t("METODO_C"), t("BO"), n(2), n(1)}});
    // The region codes 3 and 1 are what DESTINO holds in ITEM_GRUPO_ICMS, so a customer's state
    // leads to a rate through them.
    rows(c, "TAVRO_MAT", "ESTADO", {"UF", "NOME", "CODIGO_REGIAO_UF", "ALIQUOTA_ICMS_INTERNA"},
         {{t("SP"), t("São Paulo"), n(3), n(18)}, {t("AM"), t("Amazonas"), n(1), n(20)}});
    rows(c, "TAVRO_MAT", "UNIDADE_MEDIDA", {"CODIGO_UNIDADE_MEDIDA", "DESCRICAO"},
         {{t("UN"), t("Unidade")}, {t("CX"), t("Caixa")}, {t("KG"), t("Quilograma")}});
    // Only invoice 1 refers to this row; the others have a null there and need an outer join.
    rows(c, "TAVRO_FIS", "NATUREZA_OPERACAO", {"ID_NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO", "DESCRICAO"},
         {{n(1), t("5.102"), t("Venda de mercadoria adquirida ou recebida de terceiros")}});
    // 1 ordinary sale, 2 free-zone sale, 3 gift (not in the fiscal book).
    rows(c, "TAVRO_VEN", "CATEGORIA_PEDIDO",
         {"SEQUENCIAL_CATEGORIA_PEDIDO", "DESCRICAO", "LIVRO_FISCAL", "VALIDA_SUFRAMA"},
         {{n(1), t("Venda"), n(1), n(0)}, {n(2), t("Venda ZFM"), n(1), n(1)}, {n(3), t("Bonificação"), n(0), n(0)}});
    // The code is stored with a blank on each side, so a statement that does not trim it returns
    // the blanks as well.
    rows(c, "TAVRO_VEN", "GRUPO_ICMS", {"SEQUENCIAL_GRUPO_ICMS", "CODIGO_GRUPO_ICMS", "DESCRICAO"},
         {{n(1), t(" T18 "), t("Tributado")}});
    // Four different rates, so a join on the wrong region or category shows in the number.
    // Customer 200 is in AM, region 1: invoice 6 has category 2 and gets 7, invoice 8 has category
    // 1 and gets 12. Customer 100 in SP, region 3, gets 18 for category 1. Category 3 has no rate
    // at all.
    rows(c, "TAVRO_VEN", "ITEM_GRUPO_ICMS",
         {"SEQUENCIAL_ITEM_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS", "DESTINO", "SEQUENCIAL_CATEGORIA_PEDIDO", "ALIQUOTA"},
         {{n(1), n(1), n(3), n(1), n(18)},
          {n(2), n(1), n(1), n(1), n(12)},
          {n(3), n(1), n(1), n(2), n(7)},
          {n(4), n(1), n(3), n(2), n(5)}});
    // Material 1 is sold as products 11 and 12, material 2 as product 21 only.
    rows(c, "TAVRO_MAT", "MATERIAL", {"CODIGO_MATERIAL", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA"},
         {{n(1), t("REFRIGERANTE COLA"), t("UN")}, {n(2), t("QUEIJO MUSSARELA"), t("KG")}});
    // 11 sells a unit and carries the fiscal data of material 1; 12 is a box of it.
    rows(c, "TAVRO_VEN", "PRODUTO",
         {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "CODIGO_MATERIAL", "QUANTIDADE_CAIXA", "DESCRICAO_FATURAMENTO",
          "EMBALAGEM", "CODIGO_UNIDADE_MEDIDA", "CLASSIFICACAO_FISCAL", "CODIGO_SITUACAO_TRIBUTARIA",
          "SEQUENCIAL_GRUPO_ICMS", "SUBSTITUICAO_PIS_COFINS", "SEQUENCIAL_LINHA"},
         {{n(11), n(1001), n(1), n(1), t("REFRIGERANTE COLA"), t("PET 2L"), t("UN"), t("2202.10.00"), t("060"), n(1),
           n(1), n(1)},
          {n(12), n(1002), n(1), n(12), t("REFRIGERANTE COLA"), t("CX 12X2L"), t("CX"), t("9999.99.99"), t("000"), n(1),
           n(0), n(1)},
          {n(21), n(2001), n(2), n(1), t("QUEIJO MUSSARELA"), t("KG"), t("KG"), t("0406.10.10"), t("000"), n(1), n(0),
           n(2)}});
    // Product 11 costs 6.5 in table 2 and 5 in table 1, so reading the wrong table gives a visibly
    // different price. Product 12 has a price of 0 in table 2, and product 21 has no price row:
    // zero and absent are separate cases.
    rows(c, "TAVRO_VEN", "ITEM_PRECO",
         {"SEQUENCIAL_ITEM_PRECO", "SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_PRODUTO", "PRECO"},
         {{n(1), n(2), n(11), n(6.5)}, {n(2), n(2), n(12), n(0)}, {n(3), n(1), n(11), n(5)}});
    // The logo is four bytes that start with BM, enough to check that the bytes come back
    // unchanged but not a picture that can be drawn. Company 2 has neither logo nor line of
    // business, so both columns are also read as null.
    rows(c, "TAVRO_FIS", "EMPRESA", {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "RAMO_ATIVIDADE", "UF", "LOGOTIPO"},
         {{n(1), t("Empresa Única Ltda"), t("Atacado de alimentos"), t("SP"), V(QByteArray("BM\x01\x02", 4))},
          {n(2), t("Segunda Empresa S.A."), null, t("SP"), null}});
    // Phones of the carrier and the driver are kept here, and both reach them through ID_ENTIDADE.
    // Id and code differ, 10 against 7001, so a join on the wrong one finds nothing.
    rows(c, "TAVRO_VEN", "ENTIDADE", {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "FONE"},
         {{n(10), n(7001), t("Transportes Rápidos"), t("(11) 3333-4444")},
          {n(11), n(5001), t("José Motorista"), t("(11) 9999-0000")}});
    // The name differs from the one in ENTIDADE by its "Ltda", which tells which table a statement
    // read. The plate is null here, so a plate for invoice 1 can only come from its load.
    rows(c, "TAVRO_VEN", "TRANSPORTADORA",
         {"SEQUENCIAL_TRANSPORTADORA", "ID_ENTIDADE", "RAZAO_SOCIAL", "ENDERECO", "NUMERO", "CIDADE", "UF", "CGC",
          "PLACA_VEICULO"},
         {{n(1), n(10), t("Transportes Rápidos Ltda"), t("Rua A"), t("10"), t("Campinas"), t("SP"), t("11222333000144"),
           null}});
    // Employee 300 is the driver of load 900. Customer 300 has the same number but is unrelated.
    rows(c, "TAVRO_RH", "FUNCIONARIO", {"CODIGO_FUNCIONARIO", "ID_ENTIDADE", "NOME"},
         {{n(300), n(11), t("José Motorista")}});
    rows(c, "TAVRO_VEN", "SETOR_ENTREGA", {"ID_SETOR_ENTREGA", "CODIGO_SETOR_ENTREGA", "DESCRICAO"},
         {{n(1), n(100), t("Centro")}});
    // The only load with a row, used by invoice 1 alone. It leads to the driver, the delivery
    // sector and the plate.
    rows(c, "TAVRO_VEN", "ROMANEIO",
         {"SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "CODIGO_MOTORISTA", "ID_SETOR_ENTREGA", "PLACA_VEICULO"},
         {{n(900), n(1), n(300), n(1), t("ABC1D23")}});
    // Only order 1 names a representative, so the other orders show the case without one.
    rows(c, "TAVRO_FIN", "REPRESENTANTE", {"CODIGO_REPRESENTANTE", "NOME", "NOME_FANTASIA", "FONE"},
         {{n(5), t("Carlos Representante"), t("Carlos"), t("(19) 3222-1111")}});
    rows(c, "TAVRO_FIN", "ESPECIE_COBRANCA", {"ID_ESPECIE_COBRANCA", "DESCRICAO"}, {{n(1), t("Boleto bancário")}});
    rows(c, "TAVRO_FIN", "ESPECIE_TITULO", {"SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE"}, {{n(1), t("DP")}});
    // 100 an ordinary customer; 200 in the free zone, registration valid until
    // after the issue date; 300 in the free zone, registration expired before it.
    rows(c, "TAVRO_FIN", "CLIENTE",
         {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "NOME_FANTAZIA", "TIPO_PESSOA", "CGC", "INSCRICAO_ESTADUAL", "ENDERECO",
          "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP", "FONE", "SUFRAMA", "DATA_VALIDADE_SUFRAMA"},
         {{n(100), t("Mercado Bom Preço Ltda"), t("Bom Preço"), t("J"), t("12345678000195"), t("ISENTO"),
           t("Rua das Flores"), t("12"), t("Centro"), t("Campinas"), t("SP"), t("13010-000"), t("(19) 3000-0000"), null,
           null},
          {n(200), t("Comercial Manaus Ltda"), t("Manaus"), t("J"), t("98765432000110"), t("0412345"),
           t("Av. Eduardo Ribeiro"), t("500"), t("Centro"), t("Manaus"), t("AM"), t("69010-000"), null, t("200123456"),
           d(2025, 6, 30)},
          {n(300), t("Armazém Parintins"), t("Parintins"), t("F"), t("12345678909"), t("ISENTO"), t("Rua do Porto"),
           t("7"), t("Centro"), t("Parintins"), t("AM"), t("69151-000"), null, t("200654321"), d(2025, 1, 31)}});
    // Recipient of invoice 3, which has no customer; its name and address have to come from here.
    rows(c, "TAVRO_MAT", "FORNECEDOR",
         {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "ENDERECO", "NUMERO", "CIDADE", "UF", "CGC"},
         {{n(500), t("Indústria de Bebidas Sul S.A."), t("Bebidas Sul"), t("Rod. BR 116"), t("km 5"), t("Curitiba"),
           t("PR"), t("55666777000188")}});
    // Orders 1 to 4 belong to invoices 1, 6, 7 and 8, with the same customer and category as the
    // invoice. Only order 1 has a representative and a kind of collection. Orders 2 and 4 share
    // customer 200 and differ in category, which is what separates invoices 6 and 8.
    rows(c, "TAVRO_VEN", "PEDIDO",
         {"SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "CODIGO_REPRESENTANTE",
          "ID_ESPECIE_COBRANCA", "SEQUENCIAL_CATEGORIA_PEDIDO"},
         {{n(1), n(70001), n(1), n(100), n(5), n(1), n(1)},
          {n(2), n(70002), n(1), n(200), null, null, n(2)},
          {n(3), n(70003), n(1), n(300), null, null, n(2)},
          {n(4), n(70004), n(1), n(200), null, null, n(1)}});

    // Invoices. Issue date 2025-03-10 unless said otherwise.
    //  1  5001 company 1, printed, with a customer return, every join filled; a stale
    //          cancellation user that must not show.
    //  2  5002 cancelled; no order, no load, no carrier (outer joins keep it).
    //  3  5003 denied, issued to a supplier, company 2.
    //  4  5004 generated.
    //  5  5005 gift category, not in the fiscal book: never listed.
    //  6  5006 free-zone sale, valid registration, 'SF' discount: free-zone line.
    //  7  5007 free-zone sale, registration expired: no line.
    //  8  5008 ordinary sale to the free-zone customer with 'SF' discount: no line.
    //  9  5001 company 2, printed, issued 2025-03-11 (same number, other company).
    // 10  5010 without order category: never listed.
    // 11  5011 company 3, a situation code the screen does not know.
    rows(c, "TAVRO_MAT", "NOTA_SAIDA",
         {"SEQUENCIAL_NOTA_SAIDA", "NOTA_SAIDA", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "CODIGO_FORNECEDOR",
          "SEQUENCIAL_PEDIDO", "SEQUENCIAL_CATEGORIA_PEDIDO", "SEQUENCIAL_ROMANEIO", "SEQUENCIAL_TRANSPORTADORA",
          "ID_NATUREZA_OPERACAO", "SITUACAO", "DATA_CANCELAMENTO", "USUARIO_CANCELAMENTO", "DATA_EMISSAO", "DATA_SAIDA",
          "VALOR_TOTAL", "TOTAL_PRODUTOS", "ORIGEM"},
         {{n(1), n(5001), n(1), n(100), null, n(1), n(1), n(900), n(1), n(1), t("I"), d(2025, 3, 9, 10), t("ANTIGO"),
           d(2025, 3, 10), d(2025, 3, 10, 8, 30), n(300), n(255), t("A")},
          {n(2), n(5002), n(1), n(100), null, null, n(1), null, null, null, t("C"), d(2025, 3, 10, 15, 45), t("MARIA"),
           d(2025, 3, 10), null, n(50), n(50), t("M")},
          {n(3), n(5003), n(2), null, n(500), null, n(1), null, null, null, t("R"), d(2025, 3, 10, 16), t("SEFAZ"),
           d(2025, 3, 10), null, n(80), n(80), t("M")},
          {n(4), n(5004), n(1), n(100), null, null, n(1), null, null, null, t("G"), null, null, d(2025, 3, 10), null,
           n(10), n(10), t("M")},
          {n(5), n(5005), n(1), n(100), null, null, n(3), null, null, null, t("I"), null, null, d(2025, 3, 10), null,
           n(10), n(10), t("M")},
          {n(6), n(5006), n(1), n(200), null, n(2), n(2), null, null, null, t("I"), null, null, d(2025, 3, 10), null,
           n(93), n(100), t("A")},
          {n(7), n(5007), n(1), n(300), null, n(3), n(2), null, null, null, t("I"), null, null, d(2025, 3, 10), null,
           n(93), n(100), t("A")},
          {n(8), n(5008), n(1), n(200), null, n(4), n(1), null, null, null, t("I"), null, null, d(2025, 3, 10), null,
           n(93), n(100), t("A")},
          {n(9), n(5001), n(2), n(100), null, null, n(1), null, null, null, t("I"), null, null, d(2025, 3, 11), null,
           n(20), n(20), t("M")},
          {n(10), n(5010), n(1), n(100), null, null, null, null, null, null, t("I"), null, null, d(2025, 3, 10), null,
           n(20), n(20), t("M")},
          {n(11), n(5011), n(3), n(100), null, null, n(1), null, null, null, t("X"), d(2025, 3, 20, 9), t("ALGUEM"),
           d(2025, 3, 20), null, n(20), n(20), t("M")}});

    // Items of invoice 1: ICMS base 45 + 110 + 100 = 255, amount 8.10 + 13.20 + 18.00 = 39.30.
    //   1001 by quantity, 10 x 5.00 less 10 % = 45.00 at 18 % (the group's rate)
    //   1002 by quantity, 2 x 55.00 = 110.00 at 12 % (not the group's 18 %)
    //   2001 by weight ('P'), 2.5 kg x 40.00 = 100.00 at 18 %
    rows(c, "TAVRO_VEN", "ITEM_SAIDA_PRODUTO",
         {"SEQUENCIAL_ITEM_SAIDA_PRODUTO", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_PRODUTO", "TIPO_UNIDADE_MEDIDA",
          "QUANTIDADE", "PESO", "VALOR_UNITARIO", "DESCONTO", "ALIQUOTA_ICMS"},
         {{n(1), n(1), n(11), t("Q"), n(10), n(20), n(5), n(10), n(18)},
          {n(2), n(1), n(12), t("Q"), n(2), n(24), n(55), n(0), n(12)},
          {n(3), n(1), n(21), t("P"), n(3), n(2.5), n(40), n(0), n(18)},
          {n(4), n(6), n(11), t("Q"), n(20), n(40), n(5), n(0), n(7)},
          {n(5), n(7), n(11), t("Q"), n(20), n(40), n(5), n(0), n(7)},
          {n(6), n(8), n(11), t("Q"), n(20), n(40), n(5), n(0), n(12)}});
    // Percentages of invoice 1 apply to its product total of 255: 5 % is 12.75, 2 % is 5.10 and 1
    // % is 2.55. 'CO' has an amount but no percentage. 'OU' is a type outside the five the demo
    // data uses, and its amount of 1 is not 1 % of 255, so it cannot be mistaken for 'TR'.
    // Invoices 6 to 8 have the same 'SF' row, 7 % of 100, which leaves their total of 93; only
    // category and registration date tell them apart.
    rows(c, "TAVRO_MAT", "NOTA_SAIDA_DESCONTO",
         {"SEQUENCIAL_NOTA_SAIDA_DESCONTO", "SEQUENCIAL_NOTA_SAIDA", "TIPO", "PERCENTUAL", "VALOR"},
         {{n(1), n(1), t("PR"), n(5), n(12.75)},
          {n(2), n(1), t("ES"), n(2), n(5.1)},
          {n(3), n(1), t("CO"), null, n(3)},
          {n(4), n(1), t("TR"), n(1), n(2.55)},
          {n(5), n(1), t("OU"), n(1), n(1)},
          {n(6), n(6), t("SF"), n(7), n(7)},
          {n(7), n(7), t("SF"), n(7), n(7)},
          {n(8), n(8), t("SF"), n(7), n(7)}});
    // A service has no product code, so it cannot be found through PRODUTO; its description and
    // unit stand in the row itself.
    rows(c, "TAVRO_MAT", "ITEM_NOTA_SERVICO",
         {"SEQUENCIAL_ITEM_NOTA_SERVICO", "SEQUENCIAL_NOTA_SAIDA", "CODIGO_PRODUTO", "DESCRICAO",
          "CODIGO_UNIDADE_MEDIDA", "QUANTIDADE", "PESO", "VALOR_UNITARIO", "VALOR_TOTAL"},
         {{n(1), n(1), null, t("Montagem de expositor"), t("SV"), n(1), n(0), n(40), n(40)}});
    // This row alone makes invoice 1 a returned one. The other printed invoices have none and
    // serve as the opposite case.
    rows(c, "TAVRO_VEN", "DEVOLUCAO_CLIENTE_NOTA", {"ID_DEVOLUCAO_CLIENTE_NOTA", "SEQUENCIAL_NOTA_SAIDA", "VALOR"},
         {{n(1), n(1), n(10)}});

    // Occurrence reports of invoice 1, one of every type plus an unknown one,
    // loads given out of order.
    rows(c, "TAVRO_VEN", "HISTORICO_OCORRENCIA",
         {"ID_HISTORICO_OCORRENCIA", "CODIGO_HISTORICO_OCORRENCIA", "DESCRICAO"},
         {{n(1), n(10), t("Cliente recusou")}, {n(2), n(20), t("Avaria")}});
    // Sorted by load the reports come out as 6, 2, 3, 4, 5, 1, so neither insertion order nor id
    // order passes for load order. No load here is 900, the invoice's own. Discount and surcharge
    // carry the report's id as first digit, 31 and 32 for report 3, so a swapped column or row
    // shows at once. Only report 1 has stock not updated and an observation.
    rows(c, "TAVRO_VEN", "BOLETIM_OCORRENCIA",
         {"ID_BOLETIM_OCORRENCIA", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_ROMANEIO", "TIPO", "ID_HISTORICO_OCORRENCIA",
          "DOCUMENTO", "ESTOQUE_ATUALIZADO", "DESCONTO", "ACRESCIMO", "OBSERVACAO"},
         {{n(1), n(1), n(906), t("ES"), n(1), t("BO1"), n(0), n(11), n(12), t("estorno")},
          {n(2), n(1), n(902), t("PA"), n(2), t("BO2"), n(1), n(21), n(22), null},
          {n(3), n(1), n(903), t("TR"), n(2), t("BO3"), n(1), n(31), n(32), null},
          {n(4), n(1), n(904), t("CA"), n(1), t("BO4"), n(1), n(41), n(42), null},
          {n(5), n(1), n(905), t("FO"), n(1), t("BO5"), n(1), n(51), n(52), null},
          {n(6), n(1), n(901), t("ZZ"), n(1), t("BO6"), n(1), n(61), n(62), null}});
    // Returned: 2 of product 1001 (same rate as sold: one line) and 1 of 1002 (other rate: own line).
    rows(c, "TAVRO_VEN", "ITEM_BOLETIM_OCORRENCIA",
         {"ID_ITEM_BOLETIM_OCORRENCIA", "ID_BOLETIM_OCORRENCIA", "SEQUENCIAL_PRODUTO", "QUANTIDADE"},
         {{n(1), n(2), n(11), n(2)}, {n(2), n(2), n(12), n(1)}});

    // Receivables of order 1 / invoice 1 (number 5001):
    //   T1 "5001-1" order+invoice, 40 of 100 received, latest instruction with remittance: 2
    //   T2 "5001-2" order+invoice
    //   T3 "AD1"    order only
    //   T4 "5001-3" order only
    //   T5 "9999-1" order+invoice
    rows(c, "TAVRO_FIN", "TITULO_RECEBER",
         {"SEQUENCIAL_TITULO_RECEBER", "NUMERO_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "ID_ESPECIE_COBRANCA",
          "DATA_EMISSAO", "DATA_VENCIMENTO", "VALOR"},
         {{n(1), t("5001-1"), n(1), n(1), d(2025, 3, 11), d(2025, 4, 10), n(100)},
          {n(2), t("5001-2"), n(1), null, d(2025, 3, 12), d(2025, 5, 10), n(100)},
          {n(3), t("AD1"), n(1), n(1), d(2025, 3, 5), d(2025, 3, 5), n(30)},
          {n(4), t("5001-3"), n(1), n(1), d(2025, 3, 13), d(2025, 6, 10), n(70)},
          {n(5), t("9999-1"), n(1), n(1), d(2025, 3, 14), d(2025, 4, 14), n(10)}});
    // T3 and T4 have no invoice and can be reached through order 1 only. T4 still carries the
    // invoice's number in 5001-3, while T5 is linked to the invoice under the foreign number
    // 9999-1, so matching by link and matching by number give different lists.
    rows(c, "TAVRO_FIN", "RELACIONAMENTO_TITULO_RECEBER",
         {"SEQUENCIAL_RELACIONAMENTO", "SEQUENCIAL_TITULO_RECEBER", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_NOTA_SAIDA"},
         {{n(1), n(1), n(1), n(1)},
          {n(2), n(2), n(1), n(1)},
          {n(3), n(3), n(1), null},
          {n(4), n(4), n(1), null},
          {n(5), n(5), n(1), n(1)}});
    // T1 has two receipts, 25 + 15 = 40 of 100, so they must be summed and not just read. T3 is
    // paid in full, 30 of 30. T2, T4 and T5 have none, and a sum over no rows is NULL, not 0.
    rows(c, "TAVRO_FIN", "BAIXA_TITULO_RECEBER",
         {"SEQUENCIAL_BAIXA_TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER", "VALOR_BAIXA"},
         {{n(1), n(1), n(25)}, {n(2), n(1), n(15)}, {n(3), n(3), n(30)}});
    // Key and number differ, 1 against 41 and 2 against 42, so printing the key in place of the
    // number is noticed.
    rows(c, "TAVRO_FIN", "REMESSA", {"SEQUENCIAL_REMESSA", "NUMERO_REMESSA", "DATA_ENVIO"},
         {{n(1), n(41), d(2025, 3, 12, 18)}, {n(2), n(42), d(2025, 3, 19, 18)}});
    // The newest instruction of T1, key 3, has no remittance, so taking the highest key first and
    // looking for its remittance finds nothing. The rows without one must be left out before the
    // maximum is taken, which gives instruction 2 and remittance number 42. T4 has a single
    // instruction, in remittance 41; T2, T3 and T5 have none.
    rows(c, "TAVRO_FIN", "INSTRUCAO_TITULO",
         {"SEQUENCIAL_INSTRUCAO_RECEBER", "SEQUENCIAL_TITULO_RECEBER", "SEQUENCIAL_REMESSA"},
         {{n(1), n(1), n(1)}, {n(2), n(1), n(2)}, {n(3), n(1), null}, {n(4), n(4), n(1)}});
}

}  // namespace tavro::host::testing
