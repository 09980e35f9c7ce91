/*
 * Prints an invoice at fixed row and column positions, splitting long item lists over several
 * sheets with a running total carried from one to the next. The entry function gives
 * printMirrorInvoices a callback that builds a fresh DurmantoInvoice and calls print(). That
 * method writes the page head, loads the items, derives the page count, prints the items and then
 * adds totals, carrier and classifications to the sheet the item loop ended on. The helpers share
 * the window's open queries and the members print() fills, so its order of calls matters.
 */
#include "mirror_invoice/U_Impressao_Nota_Espelho_Durmanto.h"

#include "dbhelpers/query_helpers.h"
#include "mirror_invoice/mirror_print_context.h"
#include "platform/db/embedded_statement.h"
#include "textfmt/format_settings.h"
#include "textfmt/text_functions.h"

namespace tavro::mirror_invoice {

namespace {

using tavro::db::Field;
using tavro::db::Query;
using tavro::textfmt::FormatFloat;
using tavro::textprinter::TextStyle;
using tavro::textprinter::TextStyles;

const QString N0 = QStringLiteral("000000");
const QString N4 = QStringLiteral("###,###,##0.00");
const QString N12 = QStringLiteral("#####");
const QString N13 = QStringLiteral("##,###.000");
const QString N14 = QStringLiteral("#0");
const QString N15 = QStringLiteral("##,###,##0.00");
const QString N16 = QStringLiteral("###.00");
const QString N17 = QStringLiteral("00");

// Used both for the page count and for the page break in printItems; the two must agree or the
// printed page fractions go wrong.
constexpr int kItemRowsPerPage = 20;
constexpr int kListedClassifications = 8;

QString stars(int n)
{
    return textfmt::Replica(QLatin1Char('*'), n);
}

// Blanks and control characters off both ends, as the form's code fields are kept.
QString trimmed(const QString& text)
{
    // Both indices move inwards while the character code is at most that of a space. Testing b < e
    // first keeps at() in range; a text of blanks only ends with b == e and gives an empty result.
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b).unicode() <= ' ')
        ++b;
    while (e > b && text.at(e - 1).unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

// Lives for a single invoice. It holds references into the window, so the window must outlive it,
// and the queries it reads are the window's own, not copies.
class DurmantoInvoice {
public:
    explicit DurmantoInvoice(TF_Espelho_Nota_Saida& window)
        : window_(window), printer_(window.RDprint), header_(window.Q_Imprime_Nota)
    {}

    // The company lines and the invoice number are written here only, so continued sheets do not
    // repeat them; printItems puts its own marks in row 4 there.
    void print()
    {
        const TextStyles expanded(TextStyle::Expanded);
        printer_.ImpF(4, 5, fieldText(header("EMPRESA")), expanded);
        printer_.Imprime(5, 5, fieldText(header("EMDERECO")));
        printer_.ImpF(5, 148, FormatFloat(N0, double(header("NOTA_SAIDA").asInteger())), expanded);
        printer_.Imprime(6, 5, fieldText(header("CIDADE")));
        printer_.Imprime(7, 5, fieldText(header("CNPJ")));
        printer_.Imprime(8, 5, fieldText(header("INSCRICAO_ESTADUAL")));
        printCustomerBlock(true);

        // Must be known before printItems, because printProductRow leaves out the ICMS rate when
        // it is set.
        exempt_ = freeTradeZoneExempt();

        loadItems(window_);
        Query& q = window_.Q_Item_Nota;
        count_ = q.recordCount();
        q.first();
        // Rounds up: 41 items give (41 + 19) / 20 = 3 pages, 40 give 2, and an empty list gives 0.
        pages_ = (count_ + kItemRowsPerPage - 1) / kItemRowsPerPage;
        printItems();

        // A single page keeps the parameters the host (or the last invoice) left open.
        loadSalesParameters(window_, pages_ > 1);
        // printTotals reads Q_Frete, so the freight has to be loaded before it runs.
        loadFreight(window_);
        frete_ = header("frete").asFloat();
        printTotals();
        printCarrier();
        // Marks the sheet that carries the totals; the sheets before it got their fraction in
        // printItems as they were finished.
        if (pages_ > 1)
            printer_.Imprime(89, 153, pageFraction(pages_));
        printClassifications();
    }

private:
    Field& header(const char* name) const { return header_.fieldByName(QLatin1String(name)); }
    // Reads the row the item query stands on at the moment, so the result changes with each
    // q.next() in printItems.
    Field& item(const char* name) const { return window_.Q_Item_Nota.fieldByName(QLatin1String(name)); }
    bool foreignCustomer() const { return fieldText(header("tipo_pessoa")) == QLatin1String("E"); }

    // Page 1 of 3 comes out as "01 / 03". Needs pages_ to be set first.
    QString pageFraction(int page) const
    {
        return FormatFloat(N17, page) + QStringLiteral(" / ") + FormatFloat(N17, pages_);
    }

    // A free-trade-zone customer whose registration is still valid on the issue date.
    bool freeTradeZoneExempt() const
    {
        if (header("SUFRAMA").isNull())
            return false;
        const Field& validity = header("DATA_VALIDADE_SUFRAMA");
        if (validity.isNull())
            return false;
        // An issue date equal to the validity date still counts as exempt; a missing validity date
        // was already turned down above.
        return header("DATA_EMISSAO").asDateTime() <= validity.asDateTime();
    }

    // Printed once from print() and again after each page break. The flag changes nothing but the
    // placeholder shown for a foreign customer's document.
    void printCustomerBlock(bool firstPage)
    {
        printer_.Imprime(11, 2, characters(fieldText(header("DESCRICAO_NATUREZA_OPERACAO")), 1, 40));
        const QString nature = fieldText(header("CODIGO_NATUREZA_OPERACAO"));
        // Puts a dot after the first character, so 5102 is printed as 5.102.
        printer_.Imprime(11, 62, trimmed(nature).left(1) + QLatin1Char('.') + characters(nature, 2, 16));
        printer_.Imprime(15, 2, fieldText(header("NOME_CLIENTE")));
        QString document;
        // Foreign customers get a row of zeros in place of a formatted document number; only the
        // first sheet's version has the extra trailing 0.
        if (foreignCustomer())
            document = firstPage ? QStringLiteral("00.000.000/0000-0        0") : QStringLiteral("00.000.000/0000-00");
        else
            document = formatCustomerDocument(fieldText(header("CGC_CLIENTE")), fieldText(header("tipo_pessoa")));
        printer_.Imprime(15, 110, document);
        printer_.Imprime(15, 151, fieldText(header("DATA_EMISSAO")));
        printer_.Imprime(17, 2, fieldText(header("ENDERECO_CLIENTE")));
        printer_.Imprime(17, 90, fieldText(header("BAIRRO_CLIENTE")));
        printer_.Imprime(17, 130, fieldText(header("CEP_CLIENTE")));
        printer_.Imprime(17, 151, fieldText(header("DATA_SAIDA")));
        printer_.Imprime(20, 2, fieldText(header("CIDADE_CLIENTE")));
        printer_.Imprime(20, 75, fieldText(header("FONE_CLIENTE")));
        printer_.Imprime(20, 103, fieldText(header("UF_CLIENTE")));
        printer_.Imprime(
            20, 115, foreignCustomer() ? QStringLiteral("ISENTO") : fieldText(header("INSCRICAO_ESTADUAL_CLIENTE")));
        printer_.Imprime(20, 152, dbhelpers::DataHoraServidor().toString(QStringLiteral("HH:mm:ss")));
    }

    // Walks the item query once from its current row. The total in carried is not reset at a page
    // break, so each transport line shows the sum since the first item of the invoice.
    void printItems()
    {
        // The row is raised before printing, so the first item lands on row 32.
        int row = 31;
        bool carry = false;
        int onPage = 0;
        double carried = 0;
        int page = 0;
        int remaining = pages_;
        const TextStyles cpi12(TextStyle::Cpi12);
        Query& q = window_.Q_Item_Nota;
        for (; !q.eof(); q.next()) {
            ++row;
            // The carried-in amount takes a row of its own and pushes the item down by one: on a
            // second sheet it stands on row 32 and the items start on row 33.
            if (carry && carried > 0) {
                printer_.ImpF(row, 8, QStringLiteral("DE TRANSPORTE") + textfmt::Replica(QLatin1Char('.'), 43), cpi12);
                printer_.ImpF(row, 65, AlinhaDireita(FormatFloat(N4, carried), 10), cpi12);
                carry = false;
                ++row;
            }
            ++onPage;
            if (item("codigo_produto").isNull())
                printRowWithoutProduct(row);
            else
                printProductRow(row);
            carried += item("TOTAL_ITEM").asFloat();

            // The second test keeps an invoice of exactly twenty items on one sheet without a
            // transport line. With 41 items the break comes after items 20 and 40, and the last
            // sheet holds item 41.
            if (onPage >= kItemRowsPerPage && count_ > kItemRowsPerPage) {
                carry = true;
                ++row;
                printer_.ImpF(row, 8, QStringLiteral("A TRANSPORTAR") + textfmt::Replica(QLatin1Char('.'), 43), cpi12);
                printer_.ImpF(row, 66, AlinhaDireita(FormatFloat(N15, carried), 9), cpi12);
                if (remaining != 0) {
                    ++page;
                    // Everything from here to Novapagina goes on the sheet being left, so it has
                    // to be written before the page changes.
                    strikeOutTotals();
                    printer_.Imprime(89, 153, pageFraction(page));
                    printer_.Imprime(90, 117, fieldText(header("nome_fantazia")));
                    printer_.Imprime(90, 128, fieldText(header("PLACA_VEICULO")));
                    printer_.Imprime(90, 151, FormatFloat(N0, window_.NumeroControle));
                    printer_.Novapagina();
                    printer_.Imprime(4, 110, QStringLiteral("XX"));
                    printer_.Imprime(4, 155, FormatFloat(N0, window_.NumeroControle));
                    printCustomerBlock(false);
                    // Same start as the first sheet; carry stays set so that the next item is
                    // preceded by the carried-in line.
                    row = 31;
                    --remaining;
                    onPage = 0;
                }
            }
        }
    }

    // Observation, discount and load-wide rows of the item statement.
    void printRowWithoutProduct(int row)
    {
        // An observation row ends here and shows only its text and discount. The discount prints
        // for any nonzero value, unlike the total further down, which must be positive.
        if (!item("observacao_corpo").isNull()) {
            printer_.ImpF(row, 2, dbhelpers::JuntaLinhas(fieldText(item("observacao_corpo"))),
                          TextStyles(TextStyle::Cpi20));
            const double discount = item("DESCONTO_SUFRAMA").asFloat();
            if (discount != 0)
                printer_.Imprime(row, 65, AlinhaDireita(FormatFloat(N4, discount), 10));
            return;
        }
        // Column 0 means the row prints nothing. It still uses up its row on the sheet, since
        // printItems has already moved on and counted it.
        int column = 0;
        if (item("TIPO").asFloat() == 3) {
            // Load-wide rows go on the load's first invoice only.
            if (header("ORDEM_CARREGAMENTO").asFloat() == header("MENOR_ORDEM_CARREGAMENTO").asFloat())
                column = 11;
        } else {
            column = 2;
        }
        if (column == 0)
            return;
        printer_.Imprime(row, column, characters(fieldText(item("DESCRICAO")), 1, 40));
        const double total = item("TOTAL_ITEM").asFloat();
        if (total > 0)
            printer_.Imprime(row, 65, AlinhaDireita(FormatFloat(N4, total), 10));
    }

    void printProductRow(int row)
    {
        printer_.Imprime(row, 1, AlinhaDireita(FormatFloat(N12, item("CODIGO_PRODUTO").asFloat()), 5));
        printer_.Imprime(row, 11, characters(fieldText(item("DESCRICAO")), 1, 27));
        printer_.Imprime(row, 69, AlinhaDireita(FormatFloat(N13, item("PESO_LIQUIDO").asFloat()), 12));
        printer_.Imprime(row, 87, characters(fieldText(item("CODIGO_CLASSIFICACAO")), 1, 4));
        printer_.Imprime(row, 93, fieldText(item("CODIGO_SITUACAO_TRIBUTARIA")));
        printer_.Imprime(row, 100, characters(fieldText(item("CODIGO_UNIDADE_MEDIDA")), 1, 3));
        printer_.Imprime(row, 103, AlinhaDireita(FormatFloat(N13, item("QUANTIDADE").asFloat()), 12));
        printer_.Imprime(row, 122, AlinhaDireita(FormatFloat(N4, item("VALOR_UNITARIO").asFloat()), 9));
        printer_.Imprime(row, 145, AlinhaDireita(FormatFloat(N4, item("TOTAL_ITEM").asFloat()), 10));
        // For an exempt customer the rate column stays blank instead of showing 0.
        if (!exempt_)
            printer_.Imprime(row, 160, AlinhaDireita(FormatFloat(N14, item("ALIQUOTA_ICMS").asFloat()), 2));
    }

    // A continued page carries no totals: they belong to the invoice's last page.
    void strikeOutTotals()
    {
        // The stars cover rows 60, 63, 67, 69 and 72, the same rows printTotals and printCarrier
        // fill at the end. A row moved there has to be moved here too.
        for (int row : {60, 63})
            for (int column : {3, 40, 77, 115, 145})
                printer_.Imprime(row, column, stars(10));
        printer_.Imprime(67, 3, stars(20));
        printer_.Imprime(67, 89, QStringLiteral("**"));
        printer_.Imprime(67, 105, stars(10));
        printer_.Imprime(67, 124, QStringLiteral("**"));
        printer_.Imprime(67, 135, stars(10));
        printer_.Imprime(69, 3, stars(20));
        printer_.Imprime(69, 75, stars(20));
        printer_.Imprime(69, 124, QStringLiteral("**"));
        printer_.Imprime(69, 135, stars(10));
        printer_.Imprime(72, 3, QStringLiteral("**"));
        for (int column : {30, 45, 75, 105, 150})
            printer_.Imprime(72, column, stars(10));
    }

    QString amount(const char* name) const { return AlinhaDireita(FormatFloat(N4, header(name).asFloat()), 10); }

    void printTotals()
    {
        printer_.Imprime(60, 3, amount("BASE_ICMS"));
        printer_.Imprime(60, 40, amount("IMPOSTO_ICMS"));
        printer_.Imprime(60, 145, amount("total_produtos"));
        // Freight is shown as zero only when both tests hold; the parameter being nonzero or a
        // freight type of "1" is each enough to print the amount.
        const bool noFreight =
            window_.Q_Parametros.fieldByName(QStringLiteral("imprime_frete_nota")).asFloat() == 0 &&
            trimmed(fieldText(window_.Q_Frete.fieldByName(QStringLiteral("tipo_frete")))) != QLatin1String("1");
        printer_.Imprime(63, 3, AlinhaDireita(noFreight ? QStringLiteral("0,00") : FormatFloat(N4, frete_), 10));
        printer_.Imprime(63, 40, amount("despesas_acessorias"));
        printer_.Imprime(63, 110, amount("VALOR_TOTAL_IPI"));
        printer_.Imprime(63, 145, amount("valor_total"));
    }

    void printCarrier()
    {
        printer_.Imprime(67, 2, fieldText(header("razao_social_transportadora")));
        printer_.Imprime(67, 89, fieldText(header("tipo_frete")));
        printer_.Imprime(67, 105, fieldText(header("PLACA_VEICULO")));
        const QString cgc = fieldText(header("cgc_transportadora"));
        // A value of just a dot is not printed and the box stays blank.
        if (cgc != QLatin1String("."))
            printer_.Imprime(67, 135, cgc);
        printer_.Imprime(69, 2, fieldText(header("endereco_transportadora")));
        printer_.Imprime(69, 75, fieldText(header("cidade_transportadora")));
        printer_.Imprime(69, 124, fieldText(header("uf_transportadora")));
        // Both a null registration and a plain "0" leave the box blank.
        const Field& registration = header("inscricao_estadual_transp");
        if (!registration.isNull() && fieldText(registration) != QLatin1String("0"))
            printer_.Imprime(69, 135, fieldText(registration));
        printer_.Imprime(72, 6, fieldText(header("quantidade_volumes")));
        printer_.Imprime(72, 30, fieldText(header("especie_volumes")));
        printer_.Imprime(72, 50, fieldText(header("marca")));
        // The gross weight is printed for foreign customers only; the net weight below goes on
        // every invoice.
        if (foreignCustomer())
            printer_.Imprime(72, 90, AlinhaDireita(FormatFloat(N16, header("peso_bruto").asFloat()), 10));
        printer_.Imprime(72, 150, AlinhaDireita(FormatFloat(N16, header("peso_liquido").asFloat()), 10));
    }

    void printClassifications()
    {
        Query c;
        c.setSql(tavro::db::embeddedStatement(QStringLiteral("mirror_invoice/classificacao_fiscal")));
        c.paramByName(QStringLiteral("SEQ_NOTA")).setFloat(header("SEQUENCIAL_NOTA_SAIDA").asFloat());
        c.open();
        // The list starts one row lower on a multi-page invoice. Its eight entries then end on row
        // 85, clear of the page fraction on row 89.
        int row = pages_ > 1 ? 78 : 77;
        int listed = 0;
        for (c.first(); !c.eof(); c.next()) {
            // Only eight fit above the foot; the rest only advance the row.
            if (listed++ < kListedClassifications)
                printer_.Imprime(row, 2,
                                 fieldText(c.fieldByName(QStringLiteral("Codigo_Classificacao"))) + QLatin1Char('-') +
                                     fieldText(c.fieldByName(QStringLiteral("Classificacao_Fiscal"))));
            ++row;
        }
        c.close();
    }

    TF_Espelho_Nota_Saida& window_;
    textprinter::TRDprint& printer_;
    Query& header_;
    // Set by print() before the items; suppresses the ICMS rate on product rows.
    bool exempt_ = false;
    // Counts every row of the item query, including observation and load-wide rows, as they take
    // up sheet rows as well.
    int count_ = 0;
    int pages_ = 0;
    // Header amount, read once in print() for the freight box in printTotals.
    double frete_ = 0;
};

}  // namespace

void ImpressaoNotaEspelhoDurmanto(TF_Espelho_Nota_Saida*& window)
{
    MirrorPrintOptions options;
    options.geometry = MirrorGeometry{96, 175, textprinter::TRDprint::LinhasPorPolegada::Oito,
                                      textprinter::TRDprint::TamanhoFonte::S20cpp};
    options.layoutName = QStringLiteral("Durmanto");
    // A new object for each call starts count_, pages_ and the other members afresh, so nothing
    // leaks from one invoice into the next.
    printMirrorInvoices(*window, options, [](MirrorPrintRun& run) { DurmantoInvoice(run.window).print(); });
}

}  // namespace tavro::mirror_invoice
