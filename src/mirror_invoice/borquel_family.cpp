/*
 * Lays out one invoice from a table of positions, spreading it over further pages when its lines
 * need them. The header query's current row supplies the customer, totals, carrier and order
 * boxes, while items, observations, parameters, freight and tax summary come from queries run
 * again for that invoice. A running row moves down through items, discounts, observations and the
 * freight notice; the blocks after them go to fixed rows on the last page. Items must be loaded
 * before the discounts, the freight query and the guideline list, which all read the item query
 * again.
 */
#include "mirror_invoice/borquel_family.h"

#include <algorithm>

#include "dbhelpers/query_helpers.h"
#include "platform/db/embedded_statement.h"
#include "textfmt/format_settings.h"
#include "textfmt/text_functions.h"

namespace tavro::mirror_invoice {

namespace {

using tavro::db::Query;
using tavro::textfmt::FormatFloat;
using tavro::textfmt::PreencheDireita;
using tavro::textfmt::PreencheEsquerda;
using tavro::textprinter::TextStyle;

// These patterns are shared between blocks, so changing one reaches further than a single box: N4
// serves item prices, discounts and the totals rows, N5 the discount percentages and the summary
// rate, N6 guideline prices, summary amounts and the freight notice. Weights use N9 on item rows
// and N11 in the volumes row.
const QString N0 = QStringLiteral("000000");
const QString N1 = QStringLiteral("#######");
const QString N3 = QStringLiteral("00#.###");
const QString N4 = QStringLiteral("###,###,##0.00");
const QString N5 = QStringLiteral("##0.00");
const QString N6 = QStringLiteral("#,###,##0.00");
const QString N9 = QStringLiteral("#####.00");
const QString N10 = QStringLiteral("#0.0");
const QString N11 = QStringLiteral("###.00");

const QString kFreightNotice =
    QStringLiteral("VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ ");
// The gaps place each title over the summary columns 86 to 150 when the heading is printed at
// column 85. Moving a column in step 15 means respacing this text.
const QString kSummaryHeading =
    QStringLiteral("Nat. Op. Base Calculo ICMS                     Valor do ICMS  Aliquota");

// Reading the current row of one query by column name.
struct Row {
    // Only a reference is held, so a Row follows the query's cursor: one Row made before a loop
    // reads each record in turn. It must not outlive the query.
    const Query& query;
    const tavro::db::Field& field(const char* name) const { return query.fieldByName(QLatin1String(name)); }
    QString text(const char* name) const { return fieldText(field(name)); }
    double number(const char* name) const { return field(name).asFloat(); }
    bool isNull(const char* name) const { return field(name).isNull(); }
    QString format(const QString& pattern, const char* name) const { return FormatFloat(pattern, number(name)); }
};

// The price table number is taken from the first row of the result. The caller fetches it once per
// invoice and passes it to each product's price lookup.
double guidelineTable()
{
    Query q;
    q.setSql(tavro::db::embeddedStatement(QStringLiteral("mirror_invoice/tabela_pauta")));
    q.open();
    q.first();
    return q.fieldByName(QStringLiteral("tabela_pauta")).asFloat();
}

// Lists the products sold below their guideline price, filling short columns from left to right.
// It walks the item query again from the top, so it moves the cursor that the discounts and the
// freight query rely on and belongs after them.
void printGuidelineList(TRDprint& printer, Query& items, const BorquelFamilyLayout& layout)
{
    const int first = layout.guidelineFirstRow;
    const int last = layout.guidelineLastRow;
    int row = first;
    int listed = 0;
    bool captionPrinted = false;
    // Code and price columns move together by 24 at each wrap. With rows 54 to 58 a column holds
    // four products, so twelve fill codes at 10, 34 and 58 with prices at 19, 43 and 67. The last
    // price ends at column 78, left of the tax summary at 85.
    int codeColumn = 10;
    int priceColumn = 19;

    const double table = guidelineTable();

    // One query object serves all items; it is closed and opened again with each product number,
    // while the table number stays the same.
    Query price;
    price.setSql(tavro::db::embeddedStatement(QStringLiteral("mirror_invoice/preco_pauta")));
    const Row item{items};
    for (items.first(); !items.eof(); items.next()) {
        price.close();
        price.paramByName(QStringLiteral("Sequencial_Produto")).setFloat(item.number("Sequencial_Produto"));
        price.paramByName(QStringLiteral("Sequencial_Tabela_Preco")).setFloat(table);
        price.open();
        price.first();
        // A product without a price in the table is passed over before it is counted, so it uses
        // up none of the twelve places.
        if (price.eof())
            continue;
        const double guidelinePrice = price.fieldByName(QStringLiteral("PRECO")).asFloat();
        // A unit price equal to the guideline price is not listed. With a guideline price of
        // 10.00, an item sold at 9.50 appears and one sold at 10.00 does not.
        if (guidelinePrice <= item.number("VALOR_UNITARIO"))
            continue;
        ++listed;
        // Products after the twelfth are still looked up but no longer printed.
        if (row < last && listed <= 12) {
            ++row;
            // True for the first product of each column, because the wrap below sets row back to
            // the heading row. Each column therefore gets its own heading, while the flag keeps
            // the caption above to a single print.
            if (row - 1 == first) {
                if (!captionPrinted) {
                    printer.Imprime(first - 1, 10, QStringLiteral("Pauta Fiscal:"));
                    captionPrinted = true;
                }
                printer.Imprime(first, codeColumn, QStringLiteral("Produto   Valor Pauta"));
            }
            printer.Imprime(row, codeColumn, PreencheEsquerda(item.text("CODIGO_PRODUTO"), 7));
            printer.Imprime(row, priceColumn, PreencheEsquerda(FormatFloat(N6, guidelinePrice), 12));
            // Wraps as soon as the last row is used. From 54 the products go on 55, 56, 57 and 58,
            // then row returns to 54 and the next one lands on 55 of the column to the right.
            if (row + 1 > last) {
                row = first;
                codeColumn += 24;
                priceColumn += 24;
            }
        }
    }
}

// Prints nothing when the query finds no driver. The limit of 80 characters includes the label,
// whose 11 characters leave 69 for the name.
void printDriver(TRDprint& printer, const Row& header, int row)
{
    Query q;
    q.setSql(tavro::db::embeddedStatement(QStringLiteral("mirror_invoice/motorista")));
    q.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setFloat(header.number("SEQUENCIAL_ROMANEIO"));
    q.open();
    q.first();
    if (!q.eof())
        printer.Imprime(
            row, 10,
            characters(QStringLiteral("Motorista: ") + fieldText(q.fieldByName(QStringLiteral("NOME_MOTORISTA"))), 1,
                       80));
}

// Step 1, also repeated on every page an invoice continues on.
void printHeaderBlock(TRDprint& printer, const Row& h, const BorquelFamilyLayout& layout)
{
    // The company lines are printed in two parts around the invoice number so that rows are filled
    // from top to bottom with the default positions. Both parts depend on the same switch and must
    // stay in step.
    if (layout.companyBlock) {
        printer.ImpF(4, 5, h.text("EMPRESA"), TextStyle::Expanded);
        printer.Imprime(5, 5, h.text("EMDERECO"));
    }
    printer.ImpF(layout.invoiceNumber.row, layout.invoiceNumber.column,
                 FormatFloat(N0, double(h.field("NOTA_SAIDA").asInteger())), TextStyle::Expanded);
    if (layout.companyBlock) {
        printer.Imprime(6, 5, h.text("CIDADE"));
        printer.Imprime(7, 5, h.text("CNPJ"));
        printer.Imprime(8, 5, h.text("INSCRICAO_ESTADUAL"));
    }
    printer.ImpF(layout.natureDescription.row, layout.natureDescription.column,
                 characters(h.text("DESCRICAO_NATUREZA_OPERACAO"), 1, 40), TextStyle::Cpi17);
    printer.Imprime(layout.natureCode.row, layout.natureCode.column, h.text("CODIGO_NATUREZA_OPERACAO"));
    const auto& c1 = layout.customerColumns1;
    printer.Imprime(layout.customerRow1, c1[0], h.text("NOME_CLIENTE"));
    printer.Imprime(layout.customerRow1, c1[1], formatCustomerDocument(h.text("CGC_CLIENTE"), h.text("tipo_pessoa")));
    printer.Imprime(layout.customerRow1, c1[2], h.text("DATA_EMISSAO"));
    const auto& c2 = layout.customerColumns2;
    printer.Imprime(layout.customerRow2, c2[0], h.text("ENDERECO_CLIENTE"));
    printer.Imprime(layout.customerRow2, c2[1], h.text("BAIRRO_CLIENTE"));
    printer.Imprime(layout.customerRow2, c2[2], h.text("CEP_CLIENTE"));
    printer.Imprime(layout.customerRow2, c2[3], h.text("DATA_SAIDA"));
    const auto& c3 = layout.customerColumns3;
    printer.Imprime(layout.customerRow3, c3[0], h.text("CIDADE_CLIENTE"));
    printer.Imprime(layout.customerRow3, c3[1], h.text("FONE_CLIENTE"));
    printer.Imprime(layout.customerRow3, c3[2], h.text("UF_CLIENTE"));
    printer.Imprime(layout.customerRow3, c3[3], h.text("INSCRICAO_ESTADUAL_CLIENTE"));
}

}  // namespace

// Expects the header query on the invoice to print and leaves its cursor there, since the caller's
// loop moves it on. Pages are added here only for continuation; the break between invoices belongs
// to the caller.
void printBorquelFamilyInvoice(MirrorPrintRun& run, const BorquelFamilyLayout& layout)
{
    TF_Espelho_Nota_Saida& window = run.window;
    TRDprint& printer = window.RDprint;
    const Row h{window.Q_Imprime_Nota};
    Query& items = window.Q_Item_Nota;
    const Row i{items};

    // 1. Header block
    const int firstPage = printer.currentPage();
    printHeaderBlock(printer, h, layout);

    // 2. Items
    loadItems(window);

    // 3. Item block
    int row = layout.firstItemRow;
    // Counts lines over the whole invoice and is not reset on a new page. Step 9 compares it with
    // 19 to decide on the blank row.
    int lines = 0;
    // The item area ends above the first fixed row. What does not fit there
    // continues on a further page under a repeated header block; the blocks
    // below the items go on the last page only.
    const auto makeRoom = [&](int needed) {
        // With the default rows the area is 21 to 42. One line at row 42 fits, as 42 + 1 is not
        // above 43; at row 43 it moves to a new page. The second test stops a block taller than
        // the area from leaving an empty page behind when it already starts at the top.
        if (row + needed <= layout.taxTotalsRow || row == layout.firstItemRow)
            return;
        printer.Novapagina();
        printHeaderBlock(printer, h, layout);
        row = layout.firstItemRow;
    };
    const auto& col = layout.itemColumns;
    // There is no first() here because loadItems leaves the query on its first row. Steps below
    // that read an item field use the row on which this loop stops.
    for (; !items.eof(); items.next()) {
        if (layout.observationItemRows && i.isNull("codigo_produto")) {
            if (!i.isNull("observacoes_corpo")) {
                const QString text = i.text("observacoes_corpo");
                const bool suframa = i.number("DESCONTO_SUFRAMA") != 0;
                const LinesSpan span = spanOfLines(text);
                // The discount goes on the row where ImprimeLinhas stops, which can lie below the
                // last text line. Text "A" plus a carriage return prints 1 line but advances 1, so
                // the discount needs a second row: max(1, 1 + 1) = 2.
                makeRoom(std::max(span.printed, suframa ? span.advance + 1 : 0));
                // Moves row and lines to where the text ends, so the discount below lands beside
                // the last line, or one under it when the text closes with a carriage return.
                ImprimeLinhas(printer, text, row, lines, 9);
                if (suframa)
                    printer.Imprime(row, 140, PreencheEsquerda(i.format(N4, "DESCONTO_SUFRAMA"), 10));
            }
        } else {
            makeRoom(1);
            printer.Imprime(row, col[0], AlinhaDireita(i.format(N1, "CODIGO_PRODUTO"), 7));
            printer.Imprime(row, col[1], characters(i.text("DESCRICAO"), 1, 40));
            if (i.number("QUANTIDADE") != 0)
                printer.Imprime(row, col[2], AlinhaDireita(i.format(N3, "QUANTIDADE"), 7));
            printer.Imprime(row, col[3], characters(i.text("CODIGO_CLASSIFICACAO"), 1, 5));
            printer.Imprime(row, col[4], i.text("CODIGO_SITUACAO_TRIBUTARIA"));
            printer.Imprime(row, col[5], characters(i.text("CODIGO_UNIDADE_MEDIDA"), 1, 3));
            // The comparison is with the literal word NULL held as text, not with a database null.
            if (layout.quantityByBillingUnit && i.text("CODIGO_UNIDADE_MEDIDA_FATURAM") != QLatin1String("NULL"))
                printer.Imprime(row, col[6], AlinhaDireita(i.format(N3, "QUANTIDADE"), 7));
            else
                printer.Imprime(row, col[6], AlinhaDireita(i.format(N9, "PESO_LIQUIDO"), 7));
            printer.Imprime(row, col[7], AlinhaDireita(i.format(N4, "VALOR_UNITARIO"), 10));
            printer.Imprime(row, col[8], AlinhaDireita(i.format(N4, "TOTAL_ITEM"), 10));
            printer.Imprime(row, col[9], i.format(N10, "ALIQUOTA_ICMS"));
        }
        // Runs for each item record, including one with neither code nor text, which leaves an
        // empty row. Row may pass the end of the area here; the makeRoom call before the next
        // print corrects that, so any new print in this area needs one too.
        ++row;
        ++lines;
    }

    // 4. Discounts, on the item query's last row
    for (const char* discount : {"DESCONTO_PROMOCIONAL", "DESCONTO_CONCEDIDO"}) {
        const double percent = h.number(discount);
        if (percent > 0) {
            // Row already points below the last item, so this step leaves one row empty. With the
            // last item on row 30, the first discount goes on 32 and a second on 33.
            ++row;
            ++lines;
            makeRoom(1);
            printer.Imprime(row, 9, QStringLiteral("DESCONTO (") + FormatFloat(N5, percent) + QStringLiteral("%) :"));
            // The amount is worked out from the products total and the percentage: 2.5 percent of
            // 2000 gives 50. Width 10 at column 135 lines it up with the item totals in the
            // default layout.
            printer.Imprime(row, 135, AlinhaDireita(FormatFloat(N4, i.number("TOTAL_PRODUTOS") * percent / 100), 10));
        }
    }

    // 5.
    ++row;

    // 6. Observations
    loadObservations(window);

    // 7. Body observation, in pieces of 140 characters as stored
    if (!h.isNull("OBSERVACOES_CORPO")) {
        const QString body = h.text("OBSERVACOES_CORPO");
        // Covers characters 1 to 420; anything beyond is not printed. A text of 200 characters
        // gives pieces of 140 and 60, and the third is empty and takes no row.
        for (int from : {1, 141, 281}) {
            const QString piece = characters(body, from, from + 139);
            if (piece.isEmpty())
                continue;
            // A piece can hold carriage returns of its own and so need several rows; they are
            // reserved together to keep the piece on one page.
            makeRoom(spanOfLines(piece).printed);
            ImprimeLinhas(printer, piece, row, lines, layout.bodyObservationColumn);
            ++row;
            ++lines;
        }
    }

    // 8. Fiscal observation lines
    Query& observations = window.Q_Observacao;
    for (observations.first(); !observations.eof(); observations.next()) {
        const QString text =
            tavro::dbhelpers::JuntaLinhas(fieldText(observations.fieldByName(QStringLiteral("observacao"))));
        // Same cut as for the body observation, but the text has been through JuntaLinhas and each
        // piece is printed as a single row, so one row of room is enough.
        for (int from : {1, 141, 281}) {
            const QString piece = characters(text, from, from + 139);
            if (piece.isEmpty())
                continue;
            makeRoom(1);
            printer.Imprime(row, 9, piece);
            ++row;
            ++lines;
        }
    }

    // 9.
    if (layout.blankRowWhenFewLines && lines < 19)
        ++row;

    // 10. Freight notice
    if (layout.freightNotice && h.number("FRETE") > 0) {
        ++lines;
        makeRoom(1);
        printer.Imprime(row, 9, kFreightNotice + h.format(N6, "FRETE"));
    }

    // 11. Parameters and freight
    loadSalesParameters(window);
    // Needs the item query open, because the freight type it searches by comes from the current
    // item row.
    loadFreight(window);
    const double freight = h.number("frete");
    const Row p{window.Q_Parametros};
    const Row f{window.Q_Frete};

    // 12. Tax totals
    const auto& tc = layout.totalsColumns;
    // From here on rows come from the layout and not from the running row, so the blocks land on
    // whichever page is current, the invoice's last.
    printer.Imprime(layout.taxTotalsRow, tc[0], h.format(N4, "BASE_ICMS"));
    printer.Imprime(layout.taxTotalsRow, tc[1], h.format(N4, "IMPOSTO_ICMS"));
    printer.Imprime(layout.taxTotalsRow, tc[2], h.format(N4, "BASE_ICMS_SUBSTITUICAO"));
    printer.Imprime(layout.taxTotalsRow, tc[3], h.format(N4, "IMPOSTO_ICMS_SUBSTITUICAO"));
    printer.Imprime(layout.taxTotalsRow, tc[4], h.format(N4, "total_produtos"));

    // 13. Freight row
    const bool noFreight = p.number("imprime_frete_nota") == 0 && f.number("tipo_frete") != 1;
    // Zero is printed only when both conditions hold: the parameter is 0 and the freight type is
    // not 1. Either a non-zero parameter or type 1 is enough to show the header's freight value.
    printer.Imprime(layout.freightRow, tc[0], noFreight ? QStringLiteral("0,00") : FormatFloat(N4, freight));
    printer.Imprime(layout.freightRow, tc[1], QStringLiteral("0,00"));
    printer.Imprime(layout.freightRow, tc[2], h.format(N4, "despesas_acessorias"));
    printer.Imprime(layout.freightRow, tc[3], h.format(N4, "VALOR_TOTAL_IPI"));
    printer.Imprime(layout.freightRow, tc[4], h.format(N4, "valor_total"));

    // 14. Carrier block
    const auto& k1 = layout.carrierColumns1;
    printer.Imprime(layout.carrierRow1, k1[0], h.text("razao_social_transportadora"));
    printer.Imprime(layout.carrierRow1, k1[1], h.text("tipo_frete"));
    printer.ImpF(layout.carrierRow1, k1[2], h.text("PLACA_VEICULO"), TextStyle::Cpi12);
    printer.Imprime(layout.carrierRow1, k1[3], h.text("cgc_transportadora"));
    const auto& k2 = layout.carrierColumns2;
    printer.Imprime(layout.carrierRow2, k2[0], h.text("endereco_transportadora"));
    printer.Imprime(layout.carrierRow2, k2[1], h.text("cidade_transportadora"));
    printer.Imprime(layout.carrierRow2, k2[2], h.text("uf_transportadora"));
    printer.Imprime(layout.carrierRow2, k2[3], h.text("inscricao_estadual_transp"));
    const auto& v = layout.volumesColumns;
    if (h.number("quantidade_volumes") != 0)
        printer.Imprime(layout.volumesRow, v[0], h.text("quantidade_volumes"));
    printer.Imprime(layout.volumesRow, v[1], h.text("especie_volumes"));
    printer.Imprime(layout.volumesRow, v[2], h.text("marca"));
    printer.Imprime(layout.volumesRow, v[3], h.format(N11, "peso_bruto"));
    printer.Imprime(layout.volumesRow, v[4], h.format(N11, "peso_liquido"));

    // 15. Tax summary and guideline list
    const bool origemA = h.text("ORIGEM") == QLatin1String("A");
    // The guideline list needs origin A and a customer state; the tax summary needs a
    // PERCENTUAL_BASE of 0 as well. The two share the same rows side by side.
    if (!h.text("UF_CLIENTE").isEmpty() && origemA) {
        if (p.number("PERCENTUAL_BASE") == 0) {
            printer.Imprime(layout.summaryRow, 85, kSummaryHeading);
            // The running row is reused, as the item area is finished. It starts on the heading
            // row and is raised before each print, so the first summary line goes on 55 in the
            // default layout.
            row = layout.summaryRow;
            Query& summary = window.Q_Resumo;
            summary.close();
            summary.paramByName(QStringLiteral("Sequencial_nota_saida")).setFloat(h.number("sequencial_nota_saida"));
            summary.open();
            const Row r{summary};
            for (summary.first(); !summary.eof(); summary.next()) {
                ++row;
                printer.Imprime(row, 86, PreencheEsquerda(r.text("CODIGO_NATUREZA_OPERACAO"), 7));
                printer.Imprime(row, 95, PreencheEsquerda(r.format(N6, "BASE_CALCULO"), 12));
                printer.Imprime(row, 108, PreencheDireita(r.text("OBSERVACAO"), 22));
                printer.Imprime(row, 133, PreencheEsquerda(r.format(N6, "IMPOSTO_DEBITADO"), 12));
                printer.Imprime(row, 150, r.format(N5, "Aliquota"));
            }
        }
        printGuidelineList(printer, items, layout);
    }

    // 16. Order block
    if (origemA) {
        // By default Romaneio and Vencimento share row 60, which is why the due dates start at
        // column 30 and not at 10.
        const auto& o = layout.orderRows;
        printer.Imprime(o[0], 10, QStringLiteral("Pedido ") + h.text("DADOS_PEDIDO"));
        printer.Imprime(o[1], 10, QStringLiteral("Romaneio ") + h.text("SEQUENCIAL_ROMANEIO"));
        printer.Imprime(o[2], 30, QStringLiteral("Vencimento ") + h.text("DATAS_VENCIMENTO"));
        printer.Imprime(o[3], 10, QStringLiteral("Representante ") + h.text("REPRESENTANTE_FANTASIA"));
        printDriver(printer, h, o[4]);
    }

    // Has to come last, when the number of pages is known, and before the caller starts a page for
    // the next invoice.
    markSheets(printer, firstPage, layout.sheetMarks);
}

}  // namespace tavro::mirror_invoice
