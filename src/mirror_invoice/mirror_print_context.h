#pragma once
// What the mirror-invoice layouts share: the run of one print call over the
// picked invoices, the per-invoice loading of the window's queries, and the
// small text helpers. A layout supplies only what one invoice looks like.
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "TF_Espelho_Nota_Saida.h"

namespace tavro::mirror_invoice {

using tavro::textprinter::TRDprint;

// Page geometry a layout forces on the window's printer before the job opens.
// It stays on the printer for the window's later jobs.
struct MirrorGeometry {
    int rows = 72;
    int columns = 170;
    TRDprint::LinhasPorPolegada linesPerInch = TRDprint::LinhasPorPolegada::Seis;
    TRDprint::TamanhoFonte pitch = TRDprint::TamanhoFonte::S20cpp;
};

struct MirrorPrintOptions {
    // Read the configuration value calculo_faturamento before anything else.
    bool readBillingMethod = false;
    // Applied after the print dialog, before the job opens.
    std::optional<MirrorGeometry> geometry;
    // The layout's name in the job title ("Espelho da Nota Fiscal 10001 - Quenalo").
    QString layoutName;
};

// Handed to the layout for every invoice; Q_Imprime_Nota is on its row.
struct MirrorPrintRun {
    TF_Espelho_Nota_Saida& window;
    QString billingMethod;  // only when the options asked for it
};

using MirrorInvoiceLayout = std::function<void(MirrorPrintRun&)>;

// Where an invoice laid out on several sheets carries the marks pre-printed
// forms carry: "Folha 1/3" on every sheet, and on each sheet but the last
// "CONTINUA NA FOLHA 2" in the invoice-total box, whose totals are on the
// last sheet only.
struct SheetMarks {
    int sheetRow = 0;
    int sheetColumn = 0;
    int continuedRow = 0;
    int continuedColumn = 0;
};
// Puts the marks on the job's pages firstPage..current, once the invoice's
// last sheet is laid out; nothing for an invoice on one sheet.
void markSheets(TRDprint& printer, int firstPage, const SheetMarks& marks);

// Title of a job of mirrors of these invoice numbers (in print order): the
// invoice, or the first and last of several, and the layout.
QString mirrorJobTitle(const std::vector<qint64>& numbers, const QString& layoutName);

// One print call: print dialog unless previewing (cancel returns at once),
// geometry, open the job, select the invoices under CLAUSULA_IN key 1 ordered
// by number, lay out each on its own page, close the header query and the job.
// A failure while laying out discards the job (nothing is output, a previous
// file stays as it was) and then propagates unchanged; Q_Imprime_Nota stays
// open in that case.
void printMirrorInvoices(TF_Espelho_Nota_Saida& window, const MirrorPrintOptions& options,
                         const MirrorInvoiceLayout& layout);

// Items of the current header row. With copyStatement the statement of
// Q_Item_Nota_MetodoC (ORIGEM "A") or Q_Item_Nota_Servico is copied in first;
// without it Q_Item_Nota keeps its own. Leaves the query on its first row.
void loadItems(TF_Espelho_Nota_Saida& window, bool copyStatement = true);
// Observation lines: Q_Observacao_MetodoC's statement when neither the
// representative check nor the distribution check counts anything, else
// Q_ObservacaoMarchant's.
void loadObservations(TF_Espelho_Nota_Saida& window);
// Sales parameters of the session's company. Without closeFirst an already
// open Q_Parametros is kept as it is.
void loadSalesParameters(TF_Espelho_Nota_Saida& window, bool closeFirst = true);
// Freight of the invoice, by the item query's current tipo_frete.
void loadFreight(TF_Espelho_Nota_Saida& window);

// The text preceded by (width - length) blanks; never trimmed nor cut.
QString AlinhaDireita(const QString& text, int width);

// Characters from..to (1-based) of a text, shorter or empty past its end.
QString characters(const QString& text, int from, int to);

// Prints a text of several CR/LF lines one per row at the column. Each line
// break moves row and lineCount on by one; a text without a break prints on
// row and leaves both unchanged.
void ImprimeLinhas(TRDprint& printer, const QString& text, int& row, int& lineCount, int column);

// What ImprimeLinhas would do with a text: how many lines it prints and how
// many rows it moves row on; the layouts check a text fits before printing it.
struct LinesSpan {
    int printed = 0;
    int advance = 0;
};
LinesSpan spanOfLines(const QString& text);

// A column's value as the dataset turns it into text (dates in the short date
// format, numbers as stored with the process's decimal separator, null empty).
QString fieldText(const tavro::db::Field& field);

// CGC_CLIENTE (digits) as 12.345.678/0001-95 for tipo_pessoa "J", otherwise
// as 123.456.789-09.
QString formatCustomerDocument(const QString& cgc, const QString& tipoPessoa);

}  // namespace tavro::mirror_invoice
