/*
 * Prints an invoice whose lower blocks move with the number of item rows, opening further sheets
 * when items or the discount block do not fit. The entry function asks for the billing method and
 * has a new QuenaloInvoice print each run. Its print() works from top to bottom: header, items,
 * discount and observations hand the current row on through row_, while the boxes below them sit
 * on fixed rows. Parameters, freight, weight and company queries are reopened between these two
 * halves, because the totals, carrier and tax blocks read them. Sheet marks come last, when the
 * number of sheets is settled.
 */
#include "mirror_invoice/U_Impressao_Nota_Espelho_Quenalo.h"

#include <algorithm>

#include "dbhelpers/query_helpers.h"
#include "mirror_invoice/mirror_print_context.h"
#include "textfmt/format_settings.h"
#include "textfmt/text_functions.h"

namespace tavro::mirror_invoice {

namespace {

using tavro::db::Field;
using tavro::db::Query;
using tavro::textfmt::FormatFloat;
using tavro::textprinter::TextStyle;
using tavro::textprinter::TextStyles;

// Number patterns of the customer's form.
const QString N0 = QStringLiteral("000000");
const QString N1 = QStringLiteral("#######");
const QString N2 = QStringLiteral("#,###,###0.000");
const QString N3 = QStringLiteral("00#.###");
const QString N4 = QStringLiteral("###,###,##0.00");
const QString N5 = QStringLiteral("##0.00");
const QString N6 = QStringLiteral("#,###,##0.00");
const QString N7 = QStringLiteral("##,##0.00");
const QString N8 = QStringLiteral("###0.000");

// Fixed text for boxes that show zero whatever the data holds, with a decimal comma.
const QString kZero = QStringLiteral("0,00");

// Start of the item area on each sheet. The last area row follows from it: 28 + 13 - 1 = 40.
constexpr int kFirstItemRow = 28;
// Rows 28-40: with more, item rows would reach the observation block, which
// starts on row 41 below thirteen items.
constexpr int kItemRowsPerPage = 13;
// The discount block's four rows end by the item area's last row, so that the
// observations below start on row 41 at the latest.
constexpr int kLastItemAreaRow = kFirstItemRow + kItemRowsPerPage - 1;
// Subtotal, discount, dotted line and total. Within an area that ends on row 40 the block can
// start on row 37 at the latest, as 37 + 4 - 1 = 40.
constexpr int kDiscountRows = 4;
// Sheet number under the invoice number; "continua" in the invoice-total box.
const SheetMarks kSheetMarks{8, 148, 47, 148};

// One object serves one invoice: the position members and the cached line of business belong to
// that invoice and are not meant to be reused.
class QuenaloInvoice {
public:
    // Keeps a reference to the billing method, not a copy, so the string must live at least as
    // long as the object.
    QuenaloInvoice(TF_Espelho_Nota_Saida& window, const QString& billingMethod)
        : window_(window), printer_(window.RDprint), header_(window.Q_Imprime_Nota), billingMethod_(billingMethod)
    {}

    void print()
    {
        // The header reads the parameters as they were left; a print that
        // failed before reopening them leaves them closed, so open them then.
        if (!window_.Q_Parametros.active())
            loadSalesParameters(window_);
        // Taken before anything is printed, so that markSheets at the end knows on which page this
        // invoice began.
        const int firstPage = printer_.currentPage();
        printHeader();
        // Both of these billing methods switch loadItems to its other statement; any other value
        // uses the normal one.
        const bool copyStatement =
            billingMethod_ == QLatin1String("METODO_C") || billingMethod_ == QLatin1String("METODO_F");
        loadItems(window_, copyStatement);
        printer_.Imprime(26, 65, QStringLiteral("NCM"));
        printItems();
        // Either branch leaves row_ on the first row for observations, which printObservations
        // takes as its starting point.
        if (header("DESCONTO_PROMOCIONAL").asFloat() > 0)
            printDiscount();
        else
            row_ = rowBelowItems(39, 40, 41);
        printObservations();

        // Reopened here for the blocks that follow; the header and item rows above have already
        // been printed with the earlier parameters.
        loadSalesParameters(window_);
        loadFreight(window_);
        const double invoiceKey = header("sequencial_nota_saida").asFloat();
        // The query is closed before its key is set and then opened again, so that it runs for
        // this invoice and not for the one printed before.
        window_.Q_PesoNota.close();
        window_.Q_PesoNota.paramByName(QStringLiteral("sequencial_nota_saida")).setFloat(invoiceKey);
        window_.Q_PesoNota.open();
        window_.Q_PesquisaEmpresa.close();
        window_.Q_PesquisaEmpresa.paramByName(QStringLiteral("codigo_empresa"))
            .setFloat(header("Codigo_Empresa").asFloat());
        window_.Q_PesquisaEmpresa.paramByName(QStringLiteral("sequencial_nota_saida")).setFloat(invoiceKey);
        window_.Q_PesquisaEmpresa.open();
        // Must be set before the totals and the tax summary, which calculate with it.
        freight_ = header("frete").asFloat();

        // Goes to a fixed place on the sheet, independent of the rows the observation block used.
        if (!header("observacoes").isNull())
            printer_.Imprime(43, 45, fieldText(header("observacoes")));
        printTaxTotals();
        printInvoiceTotals();
        printCarrier();
        printTaxSummary();
        printNotices();
        // Runs last because both printItems and printDiscount can add sheets, and the marks depend
        // on how many there are.
        markSheets(printer_, firstPage, kSheetMarks);
    }

private:
    Field& header(const char* name) const { return header_.fieldByName(QLatin1String(name)); }
    Field& item(const char* name) const { return window_.Q_Item_Nota.fieldByName(QLatin1String(name)); }
    Field& parameter(const char* name) const { return window_.Q_Parametros.fieldByName(QLatin1String(name)); }
    // Reads a field of the freight query, such as its ICMS rate. The freight amount itself is in
    // freight_ and comes from the invoice header.
    Field& freight(const char* name) const { return window_.Q_Frete.fieldByName(QLatin1String(name)); }
    // Needs Q_Parametros open. When true, the item columns move left to make room for IPI rate and
    // amount, and two of the total boxes shift as well.
    bool ipiOnInvoice() const { return parameter("IMPRIME_IPI_NOTA").asFloat() == 1; }

    // Line of business of the invoice's company, asked once per invoice.
    const QString& lineOfBusiness()
    {
        // Filled on first use, so an invoice that never needs the value before printNotices asks
        // for it only there.
        if (!lineOfBusiness_)
            lineOfBusiness_ = dbhelpers::RamoAtividade(header("codigo_empresa").asFloat());
        return *lineOfBusiness_;
    }

    // Called for the first sheet and by continuePage for each further one, so everything here is
    // repeated on all sheets of the invoice.
    void printHeader()
    {
        const TextStyles expanded(TextStyle::Expanded);
        printer_.ImpF(6, 5, fieldText(header("EMPRESA")), expanded);
        printer_.Imprime(7, 5, fieldText(header("EMDERECO")));
        printer_.ImpF(7, 148, FormatFloat(N0, double(header("NOTA_SAIDA").asInteger())), expanded);
        printer_.Imprime(8, 5, fieldText(header("CIDADE")));
        printer_.Imprime(9, 5, fieldText(header("CNPJ")));
        printer_.Imprime(10, 5, fieldText(header("INSCRICAO_ESTADUAL")));
        printer_.ImpF(14, 5, characters(fieldText(header("DESCRICAO_NATUREZA_OPERACAO")), 1, 40),
                      TextStyles(TextStyle::Cpi17));
        printer_.Imprime(14, 48, fieldText(header("CODIGO_NATUREZA_OPERACAO")));
        printer_.Imprime(17, 5, fieldText(header("NOME_CLIENTE")));
        printer_.Imprime(17, 115,
                         formatCustomerDocument(fieldText(header("CGC_CLIENTE")), fieldText(header("tipo_pessoa"))));
        printer_.Imprime(17, 150, fieldText(header("DATA_EMISSAO")));
        printer_.Imprime(19, 5, fieldText(header("ENDERECO_CLIENTE")));
        printer_.Imprime(19, 85, fieldText(header("BAIRRO_CLIENTE")));
        printer_.Imprime(19, 128, fieldText(header("CEP_CLIENTE")));
        printer_.Imprime(19, 150, fieldText(header("DATA_SAIDA")));
        printer_.Imprime(21, 5, fieldText(header("CIDADE_CLIENTE")));
        printer_.Imprime(21, 70, fieldText(header("FONE_CLIENTE")));
        printer_.Imprime(21, 98, fieldText(header("UF_CLIENTE")));
        printer_.Imprime(21, 120, fieldText(header("INSCRICAO_ESTADUAL_CLIENTE")));
        // Parameters as the previous invoice (or the host) left them.
        if (parameter("utiliza_selo_fiscal").asFloat() == 1)
            printer_.Imprime(24, 9,
                             QStringLiteral("ESTA NF ACOMPANHA SELO FISCAL N. ") + fieldText(header("SELO_FISCAL")));
    }

    // A further page of the same invoice: the header block and the item
    // heading again, items from the first item row.
    void continuePage()
    {
        // The page changes first so that the header lands on the new sheet. The item query is not
        // moved, so printItems goes on with the item it was about to print.
        printer_.Novapagina();
        printHeader();
        printer_.Imprime(26, 65, QStringLiteral("NCM"));
        row_ = kFirstItemRow;
        // Starting again at zero makes rowBelowItems judge only the sheet now being filled.
        items_ = 0;
    }

    // items_ counts the item rows of the current page.
    void printItems()
    {
        // Takes the item query from where loadItems left it and leaves it at the end, which
        // printDiscount relies on.
        row_ = kFirstItemRow;
        items_ = 0;
        Query& q = window_.Q_Item_Nota;
        while (!q.eof()) {
            // Tested before an item is printed, not after, so thirteen items do not open an empty
            // second sheet; the fourteenth does. With 27 items the sheets hold 13, 13 and 1.
            if (items_ == kItemRowsPerPage)
                continuePage();
            // Chooses between two sets of columns. The narrow set ends its ICMS rate early enough
            // to leave columns 148 and 154 to the IPI values.
            const bool narrowColumns = ipiOnInvoice();
            printer_.Imprime(row_, 5, AlinhaDireita(FormatFloat(N1, item("CODIGO_PRODUTO").asFloat()), 7));
            printer_.Imprime(row_, 15, characters(fieldText(item("DESCRICAO")), 1, 40));
            printer_.Imprime(row_, 60, AlinhaDireita(fieldText(item("NCM")), 8));
            printer_.Imprime(row_, narrowColumns ? 70 : 77,
                             AlinhaDireita(FormatFloat(N2, item("PESO_LIQUIDO").asFloat()), 12));
            printer_.Imprime(row_, narrowColumns ? 86 : 92, fieldText(item("CODIGO_SITUACAO_TRIBUTARIA")));
            printer_.Imprime(row_, narrowColumns ? 92 : 97, characters(fieldText(item("CODIGO_UNIDADE_MEDIDA")), 1, 3));
            printer_.Imprime(row_, narrowColumns ? 95 : 105,
                             AlinhaDireita(FormatFloat(N3, item("QUANTIDADE").asFloat()), 7));
            printer_.Imprime(row_, narrowColumns ? 103 : 121,
                             AlinhaDireita(FormatFloat(N4, item("VALOR_UNITARIO").asFloat()), 10));
            printer_.Imprime(row_, narrowColumns ? 127 : 147,
                             AlinhaDireita(FormatFloat(N4, item("TOTAL_ITEM").asFloat()), 10));
            printer_.Imprime(row_, narrowColumns ? 142 : 159, FormatFloat(N5, item("ALIQUOTA_ICMS").asFloat()));
            if (narrowColumns) {
                printer_.Imprime(row_, 148, FormatFloat(N5, item("ALIQUOTA_IPI").asFloat()));
                printer_.Imprime(row_, 154, textfmt::PreencheEsquerda(FormatFloat(N5, item("VALOR_IPI").asFloat()), 8));
            }
            // Both counters advance together, so row_ equals kFirstItemRow + items_ after each
            // item, also on a continued sheet.
            ++row_;
            ++items_;
            q.next();
        }
    }

    // By the item count of the invoice's last page; ten items keep the row the
    // item loop left.
    int rowBelowItems(int belowTen, int elevenOrTwelve, int aboveTwelve) const
    {
        // For print()'s values 39, 40 and 41: nine items give row 39, twelve give 40, thirteen
        // give 41. Ten items return row_, which is 28 + 10 = 38 after the loop.
        if (items_ < 10)
            return belowTen;
        if (items_ == 11 || items_ == 12)
            return elevenOrTwelve;
        if (items_ > 12)
            return aboveTwelve;
        return row_;
    }

    // The block starts on its row by the item count, or below the last item
    // row when that is lower; when it would then run past the item area it
    // goes, with everything below it, on a further sheet.
    void printDiscount()
    {
        // The larger value wins. Six items end on row 33 and the block starts on 35; nine end on
        // row 36 and it starts on 37.
        row_ = std::max(rowBelowItems(35, 36, 37), kFirstItemRow + items_);
        // Nine items just fit, with the block on rows 37 to 40. Ten would start it on row 38 and
        // end on 41, so it moves to a new sheet, where items_ is 0 and it starts on row 35.
        if (row_ + kDiscountRows - 1 > kLastItemAreaRow) {
            continuePage();
            row_ = rowBelowItems(35, 36, 37);
        }
        // Leaves room for the whole block: starting on row 35 it gives 39, starting on 37 it gives
        // 41.
        const int observationsRow = std::max(rowBelowItems(39, 40, 41), row_ + kDiscountRows);
        const double percent = header("DESCONTO_PROMOCIONAL").asFloat();
        // The item query sits on its last row after the loop.
        const double productsTotal = item("TOTAL_PRODUTOS").asFloat();
        printer_.Imprime(row_, 121, QStringLiteral("SUBTOTAL.........: "));
        printer_.Imprime(row_, 147, AlinhaDireita(FormatFloat(N4, productsTotal), 10));
        printer_.Imprime(row_ + 1, 121,
                         QStringLiteral("DESCONTO (") + FormatFloat(N5, percent) + QStringLiteral("%) :"));
        // The percentage is applied to the products total: 5% of 1000 prints 50,00. The closing
        // total is not calculated from this but read from the header.
        printer_.Imprime(row_ + 1, 147, AlinhaDireita(FormatFloat(N4, productsTotal * percent / 100), 10));
        printer_.Imprime(row_ + 2, 147, QStringLiteral("................. "));
        printer_.Imprime(row_ + 3, 121, QStringLiteral("VALOR TOTAL......: "));
        printer_.Imprime(row_ + 3, 147, AlinhaDireita(FormatFloat(N4, header("valor_total").asFloat()), 10));
        row_ = observationsRow;
    }

    // Pieces of a one-line text at column 9, one row each, empty pieces skipped.
    void printPieces(const QString& text, std::initializer_list<std::pair<int, int>> pieces)
    {
        // Bounds count from 1 and include both ends. A text of 200 characters cut at 150 fills two
        // rows and the third piece is skipped; whatever lies beyond the last bound is not printed.
        for (const auto& [from, to] : pieces) {
            const QString piece = characters(text, from, to);
            if (!piece.isEmpty()) {
                printer_.Imprime(row_, 9, piece);
                ++row_;
            }
        }
    }

    // From the row the blocks above left.
    void printObservations()
    {
        // Two sources share one run of rows: the header's own text first, then each row of the
        // observation query directly below it, as printPieces keeps advancing row_.
        loadObservations(window_);
        if (!header("OBSERVACOES_CORPO").isNull())
            printPieces(dbhelpers::JuntaLinhas(fieldText(header("OBSERVACOES_CORPO"))),
                        {{1, 150}, {151, 300}, {301, 450}});
        Query& o = window_.Q_Observacao;
        for (o.first(); !o.eof(); o.next())
            printPieces(dbhelpers::JuntaLinhas(fieldText(o.fieldByName(QStringLiteral("observacao")))),
                        {{1, 139}, {140, 298}, {299, 450}});
    }

    void printTaxTotals()
    {
        // With a substitution base, base and tax are shown as zero unless the line of business is
        // SOAP. The order of the tests means the line of business is looked up only when such a
        // base exists.
        if (header("BASE_ICMS_SUBSTITUICAO").asFloat() > 0 && lineOfBusiness() != QLatin1String("SOAP")) {
            printer_.Imprime(45, 26, kZero);
            printer_.Imprime(45, 60, kZero);
        } else {
            printer_.Imprime(45, 26, FormatFloat(N4, header("BASE_ICMS").asFloat()));
            // The base above is printed in any case; the tax shows zero unless destaca_icms is 1.
            printer_.Imprime(45, 60,
                             header("destaca_icms").asFloat() != 1 ? kZero
                                                                   : FormatFloat(N4, header("IMPOSTO_ICMS").asFloat()));
        }
        printer_.Imprime(45, 85, FormatFloat(N4, header("BASE_ICMS_SUBSTITUICAO").asFloat()));
        printer_.Imprime(45, ipiOnInvoice() ? 116 : 120,
                         FormatFloat(N4, header("IMPOSTO_ICMS_SUBSTITUICAO").asFloat()));
        printer_.Imprime(45, 148, FormatFloat(N4, header("total_produtos").asFloat()));
    }

    void printInvoiceTotals()
    {
        // Freight appears in its box only for category 1; other invoices show zero here even when
        // freight_ holds an amount.
        printer_.Imprime(47, 26, header("categoria_serosa").asInteger() == 1 ? FormatFloat(N4, freight_) : kZero);
        printer_.Imprime(47, 60, kZero);
        printer_.Imprime(47, 85, FormatFloat(N4, header("despesas_acessorias").asFloat()));
        printer_.Imprime(47, ipiOnInvoice() ? 116 : 120, FormatFloat(N4, header("VALOR_TOTAL_IPI").asFloat()));
        printer_.Imprime(47, 148, FormatFloat(N4, header("valor_total").asFloat()));
    }

    void printCarrier()
    {
        printer_.Imprime(50, 9, fieldText(header("razao_social_transportadora")));
        printer_.Imprime(50, 94, fieldText(header("tipo_frete")));
        printer_.ImpF(50, 103, fieldText(header("PLACA_VEICULO")), TextStyles(TextStyle::Cpi12));
        printer_.Imprime(50, 138, fieldText(header("cgc_transportadora")));
        printer_.Imprime(52, 9, fieldText(header("endereco_transportadora")));
        printer_.Imprime(52, 79, fieldText(header("cidade_transportadora")));
        printer_.Imprime(52, 124, fieldText(header("uf_transportadora")));
        printer_.Imprime(52, 138, fieldText(header("inscricao_estadual_transp")));
        printer_.Imprime(54, 20, fieldText(header("quantidade_volumes")));
        const QString species = fieldText(header("especie_volumes"));
        // A species made of blanks counts as missing and is replaced by the general word.
        printer_.Imprime(54, 34, textfmt::TiraEspacos(species).isEmpty() ? QStringLiteral("DIVERSOS") : species);
        printer_.Imprime(54, 130, FormatFloat(N8, header("peso_bruto").asFloat()));
        // The weight from Q_PesoNota is preferred; when that is zero or less, the header's net
        // weight is printed.
        const double itemsWeight = window_.Q_PesoNota.fieldByName(QStringLiteral("peso_liquido")).asFloat();
        printer_.Imprime(54, 148, FormatFloat(N8, itemsWeight > 0 ? itemsWeight : header("peso_liquido").asFloat()));
    }

    void printTaxSummary()
    {
        const double baseShare = parameter("PERCENTUAL_BASE").asFloat();
        const bool freightOnInvoice = parameter("imprime_frete_nota").asFloat() == 1;
        // A share of 0 prints the summary by nature, with or without freight. A positive share
        // prints the freight notice only if freight goes on the invoice; in the remaining cases
        // the area stays empty.
        if (baseShare == 0)
            printSummaryByNature(freightOnInvoice);
        else if (baseShare > 0 && freightOnInvoice)
            printFreightServiceNotice(baseShare);
    }

    void printSummaryByNature(bool freightOnInvoice)
    {
        printer_.Imprime(57, 10,
                         QStringLiteral("Nat. Op. Base Calculo dos PRODUTOS   Valor do ICMS PRODUTOS  Aliquota"));
        // Row 57 is the heading; row_ is raised before each line, so the first nature stands on
        // row 58.
        row_ = 57;
        Query& r = window_.Q_Resumo;
        r.close();
        r.paramByName(QStringLiteral("Sequencial_nota_saida")).setFloat(header("sequencial_nota_saida").asFloat());
        r.open();
        const bool serosaCategory = header("categoria_serosa").asFloat() == 1;
        // Decides whether the closing freight line is printed, and is also a condition for taking
        // freight out of the amounts in the loop.
        const bool withFreight = freightOnInvoice || serosaCategory;
        // Freight is in the summary's amounts unless the category keeps it out.
        const bool deductFreight = !(header("CALCULA_ICMS_SOBRE_FRETE").asFloat() == 0 && serosaCategory);
        for (r.first(); !r.eof(); r.next()) {
            ++row_;
            double base = r.fieldByName(QStringLiteral("BASE_CALCULO")).asFloat();
            double tax = r.fieldByName(QStringLiteral("IMPOSTO_DEBITADO")).asFloat();
            if (withFreight && deductFreight) {
                base -= freight_;
                tax -= freight("ALIQUOTA_ICMS").asFloat() * freight_ / 100;
            }
            printer_.Imprime(
                row_, 10,
                textfmt::PreencheEsquerda(fieldText(r.fieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))), 7));
            printer_.Imprime(row_, 19, textfmt::PreencheEsquerda(FormatFloat(N6, base), 12));
            printer_.Imprime(row_, 32,
                             textfmt::PreencheDireita(fieldText(r.fieldByName(QStringLiteral("OBSERVACAO"))), 22));
            printer_.Imprime(row_, 57, textfmt::PreencheEsquerda(FormatFloat(N6, tax), 12));
            printer_.Imprime(row_, 74, FormatFloat(N5, r.fieldByName(QStringLiteral("Aliquota")).asFloat()));
        }
        if (withFreight) {
            ++row_;
            // The rate is a percentage: freight of 100 at 12 prints 12,00 as its ICMS.
            const double rate = freight("ALIQUOTA_ICMS").asFloat();
            printer_.Imprime(row_, 10, QStringLiteral("Base Cálculo FRETE:"));
            printer_.Imprime(row_, 30, textfmt::PreencheEsquerda(FormatFloat(N7, freight_), 9));
            printer_.Imprime(row_, 42, QStringLiteral("Valor ICMS Frete:"));
            printer_.Imprime(row_, 58, textfmt::PreencheEsquerda(FormatFloat(N7, rate * freight_ / 100), 9));
            printer_.Imprime(row_, 67, QStringLiteral(" Aliq:"));
            printer_.Imprime(row_, 74, FormatFloat(N5, rate));
        }
    }

    void printFreightServiceNotice(double baseShare)
    {
        printer_.Imprime(57, 10, QStringLiteral("SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)"));
        printer_.Imprime(58, 10,
                         QStringLiteral("VALOR DA PRESTACAO R$        ") +
                             textfmt::PreencheEsquerda(FormatFloat(N6, freight_), 12));
        // Row for the closing line if the two states are equal. Otherwise base and tax take rows
        // 59 and 60 and the closing line moves to 61.
        int nextRow = 59;
        Query& e = window_.Q_PesquisaEmpresa;
        if (fieldText(e.fieldByName(QStringLiteral("uf_empresa"))) !=
            fieldText(e.fieldByName(QStringLiteral("uf_nota")))) {
            // Both factors are percentages: a share of 80 on freight of 500 gives a base of 400,
            // and a rate of 12 then gives 48 to be withheld.
            const double base = baseShare * freight_ / 100;
            printer_.Imprime(59, 10,
                             QStringLiteral("BASE DE CALCULO    R$        ") +
                                 textfmt::PreencheEsquerda(FormatFloat(N6, base), 12));
            printer_.Imprime(
                60, 10,
                QStringLiteral("ICMS A SER RETIDO  R$        ") +
                    textfmt::PreencheEsquerda(FormatFloat(N6, freight("ALIQUOTA_ICMS").asFloat() * base / 100), 12));
            nextRow = 61;
        }
        // The grid's own freight type, not the header's "1"/"2".
        const bool fob =
            fieldText(window_.Q_Nota_Saida.fieldByName(QStringLiteral("tipo_frete"))) == QLatin1String("F");
        // With type "F" only a blank is written, so no one is named as responsible for the tax.
        printer_.Imprime(nextRow, 10,
                         fob ? QStringLiteral(" ")
                             : QStringLiteral("RESPONSAVEL PELO ICMS - QUENALO INDUSTRIA DE ALIMENTOS LTDA"));
    }

    void printNotices()
    {
        // Set anew instead of continuing from the tax summary, so the notices keep their place
        // however many summary lines were printed.
        row_ = 61;
        if (fieldText(header("ORIGEM")) == QLatin1String("A")) {
            printer_.Imprime(62, 10,
                             QStringLiteral("FAVOR DEVOLVER O CANHOTO CARIMBADO E ASSINADO POR EXTENSO E DATADO."));
            printer_.Imprime(63, 10, QStringLiteral("Pedido ") + fieldText(header("DADOS_PEDIDO")));
            printer_.Imprime(64, 10, QStringLiteral("Romaneio ") + fieldText(header("SEQUENCIAL_ROMANEIO")));
            printer_.Imprime(65, 30, QStringLiteral("Vencimento ") + fieldText(header("DATAS_VENCIMENTO")));
            printer_.Imprime(66, 10, QStringLiteral("Representante ") + fieldText(header("REPRESENTANTE_FANTASIA")));
            row_ = 66;
        }
        // Follows the order lines when there are any: rows 67 to 69 after origin "A", otherwise 62
        // to 64.
        if (lineOfBusiness() == QLatin1String("SOAP")) {
            printer_.Imprime(
                row_ + 1, 10,
                QStringLiteral("O DESTINATARIO DEVERA, COM RELACAO AS OPERACOES C/ MERCADORIAS RECEBIDAS"));
            printer_.Imprime(
                row_ + 2, 10,
                QStringLiteral("COM IMPOSTO RETIDO, ESCRITURAR O DOCUMENTO FISCAL NOS TERMOS DO ARTIGO 278"));
            printer_.Imprime(row_ + 3, 10, QStringLiteral("DO RICMS."));
            row_ += 3;
        }
    }

    TF_Espelho_Nota_Saida& window_;
    textprinter::TRDprint& printer_;
    Query& header_;
    const QString& billingMethod_;
    // Next row to write, handed from items to discount to observations; the tax summary and the
    // notices set it to their own start.
    int row_ = 0;
    int items_ = 0;
    // Freight amount from the invoice header, filled by print() after the item part; 0 until then.
    double freight_ = 0;
    // Holds no value until lineOfBusiness() is first called; that method returns a reference into
    // it, valid as long as this object.
    std::optional<QString> lineOfBusiness_;
};

}  // namespace

void ImpressaoNotaEspelhoQuenalo(TF_Espelho_Nota_Saida*& window)
{
    MirrorPrintOptions options;
    // print() compares the billing method to choose the item statement, so it has to be requested
    // here. The geometry is not set and stays at the option defaults.
    options.readBillingMethod = true;
    options.layoutName = QStringLiteral("Quenalo");
    printMirrorInvoices(*window, options,
                        [](MirrorPrintRun& run) { QuenaloInvoice(run.window, run.billingMethod).print(); });
}

}  // namespace tavro::mirror_invoice
