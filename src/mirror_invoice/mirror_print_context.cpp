/*
 * Runs a mirror invoice print job and holds the helpers its layouts share. The job takes its
 * target from the dialog, opens the printer, runs the header query and calls the layout once per
 * header row, then closes the job, or discards it if anything throws. Layouts receive no invoice
 * number: they and the loaders read the header query's current row, which makes its cursor the
 * shared state. Each loader reruns one of the window's queries for that row, and loadFreight needs
 * loadItems to have run first.
 */
#include "mirror_invoice/mirror_print_context.h"

#include <exception>

#include "dbhelpers/query_helpers.h"
#include "platform/db/embedded_statement.h"
#include "platform/textprinter/text_printer_error.h"
#include "textfmt/text_functions.h"

namespace tavro::mirror_invoice {

namespace {

// A file name takes precedence over a queue. With neither chosen, the printer's Output stays as it
// was.
void applyPrintTarget(TRDprint& printer, const tavro::ui::PrintTarget& target)
{
    using tavro::textprinter::TextPrinterOutput;
    // A chosen queue gets what it takes: ESC/P on a text printer, else PDF.
    if (!target.outputFile.isEmpty()) {
        // Runs before the job is opened, so the error thrown for an unusable suffix leaves no job
        // to discard.
        printer.Output = TextPrinterOutput::fileBySuffix(target.outputFile);
        // A file the job could not be written as would be printed nowhere.
        if (!printer.Output.isFile())
            throw tavro::textprinter::TextPrinterError(
                QStringLiteral("Cannot write the print output \"%1\": the file must end in .txt, .json, .pdf or .prn")
                    .arg(target.outputFile));
    } else if (!target.printerName.isEmpty())
        printer.Output = TextPrinterOutput::cupsQueue(target.printerName, target.copies);
}

// Ends the job after a failure without output: a partial job would replace a
// good file or print half a batch.
void closeAfterFailure(TRDprint& printer) noexcept
{
    // Being noexcept, it can run inside a catch block without another exception taking the place
    // of the one about to be rethrown.
    printer.discard();
}

}  // namespace

void printMirrorInvoices(TF_Espelho_Nota_Saida& window, const MirrorPrintOptions& options,
                         const MirrorInvoiceLayout& layout)
{
    // The billing method stays empty unless the options ask for it, so a layout that reads it must
    // set readBillingMethod.
    MirrorPrintRun run{window, {}};
    if (options.readBillingMethod)
        run.billingMethod = tavro::dbhelpers::ValorConfig(QStringLiteral("calculo_faturamento")).toString();

    TRDprint& printer = window.RDprint;
    if (!printer.OpcoesPreview.Preview) {
        // Preview skips the dialog and keeps the printer's current output. Cancelling returns
        // before anything is opened or queried.
        if (!window.PrintDialog1.Execute())
            return;
        applyPrintTarget(printer, window.PrintDialog1.Target);
    }

    if (options.geometry) {
        // The page size is set before Abrir so that the job starts with it. Without a geometry the
        // window's own settings stay in force.
        printer.TamanhoQteLinhas = options.geometry->rows;
        printer.TamanhoQteColunas = options.geometry->columns;
        printer.TamanhoQteLPP = options.geometry->linesPerInch;
        printer.FonteTamanhoPadrao = options.geometry->pitch;
    }

    printer.Abrir();

    tavro::db::Query& header = window.Q_Imprime_Nota;
    try {
        header.close();
        // The picked invoices (CLAUSULA_IN key 1) in number order, on lines of their own.
        QString text = window.SQL_Imprime_Nota;
        // The line break keeps the appended clause apart from the window's SQL; if that text ended
        // in a line comment, the clause would otherwise become part of it.
        if (!text.isEmpty() && !text.endsWith(u'\n') && !text.endsWith(u'\r'))
            text += u'\n';
        header.setSql(text + tavro::db::embeddedStatement(QStringLiteral("mirror_invoice/selecao_clausula_in")));
        header.open();
        header.first();
    } catch (...) {
        // The printer keeps one job for everyone: leave it closed, not stuck open.
        closeAfterFailure(printer);
        throw;
    }

    std::vector<qint64> numbers;
    try {
        // The layout must leave the header cursor where it found it, as this loop advances it.
        // Moving on before the page break means only a following invoice gets a new page: three
        // invoices cause two breaks here, with no blank page at the end.
        while (!header.eof()) {
            numbers.push_back(header.fieldByName(QStringLiteral("NOTA_SAIDA")).asInteger());
            layout(run);
            header.next();
            if (!header.eof())
                printer.Novapagina();
        }
    } catch (...) {
        closeAfterFailure(printer);
        throw;
    }

    header.close();
    // An empty selection gets no title, which also keeps mirrorJobTitle from being called without
    // numbers. The job is still closed normally.
    if (!numbers.empty() && !options.layoutName.isEmpty())
        printer.setJobTitle(mirrorJobTitle(numbers, options.layoutName));
    printer.Fechar();
}

// Expects the printer to be on the invoice's last page and writes back onto the earlier ones. For
// pages 3 to 5 it puts "Folha 1/3" on page 3 and "Folha 3/3" on page 5; an invoice on a single
// page gets no marks.
void markSheets(TRDprint& printer, int firstPage, const SheetMarks& marks)
{
    const int last = printer.currentPage();
    const int sheets = last - firstPage + 1;
    if (sheets < 2)
        return;
    for (int page = firstPage; page <= last; ++page) {
        const int sheet = page - firstPage + 1;
        printer.ImpFPagina(page, marks.sheetRow, marks.sheetColumn,
                           QStringLiteral("Folha %1/%2").arg(sheet).arg(sheets));
        // The last sheet has nothing after it, so it carries no continuation mark.
        if (page < last)
            printer.ImpFPagina(page, marks.continuedRow, marks.continuedColumn,
                               QStringLiteral("CONTINUA NA FOLHA %1").arg(sheet + 1));
    }
}

// Needs at least one number. The range shows just the first and last, relying on the selection's
// number order: 10, 12 and 15 become "10 a 15".
QString mirrorJobTitle(const std::vector<qint64>& numbers, const QString& layoutName)
{
    if (numbers.size() == 1)
        return QStringLiteral("Espelho da Nota Fiscal %1 - %2").arg(numbers.front()).arg(layoutName);
    return QStringLiteral("Espelho das Notas Fiscais %1 a %2 - %3")
        .arg(numbers.front())
        .arg(numbers.back())
        .arg(layoutName);
}

// With copyStatement, the header's ORIGEM picks the statement: A takes Q_Item_Nota_MetodoC, any
// other value Q_Item_Nota_Servico. Without it, Q_Item_Nota runs the SQL it already holds. The
// statement is set before the parameter, which belongs to it, and the query is left on its first
// row.
void loadItems(TF_Espelho_Nota_Saida& window, bool copyStatement)
{
    tavro::db::Query& items = window.Q_Item_Nota;
    items.close();
    if (copyStatement) {
        const bool methodC =
            window.Q_Imprime_Nota.fieldByName(QStringLiteral("ORIGEM")).asString() == QLatin1String("A");
        items.setSqlLines(methodC ? window.Q_Item_Nota_MetodoC.sqlLines() : window.Q_Item_Nota_Servico.sqlLines());
    }
    items.paramByName(QStringLiteral("sequencial_nota_saida"))
        .setFloat(window.Q_Imprime_Nota.fieldByName(QStringLiteral("sequencial_nota_saida")).asFloat());
    items.open();
    items.first();
}

void loadObservations(TF_Espelho_Nota_Saida& window)
{
    tavro::db::Query& observations = window.Q_Observacao;
    observations.close();
    // Both check queries are only read here, so they must already hold their results. One quantity
    // above zero is enough to switch to the Q_ObservacaoMarchant statement.
    const bool noCommissionOrDistribution =
        window.Q_VerificaMarchant.fieldByName(QStringLiteral("quantidade")).asFloat() <= 0 &&
        window.Q_VerificaDistribuicao.fieldByName(QStringLiteral("Quantidade")).asFloat() <= 0;
    observations.setSqlLines(noCommissionOrDistribution ? window.Q_Observacao_MetodoC.sqlLines()
                                                        : window.Q_ObservacaoMarchant.sqlLines());
    observations.paramByName(QStringLiteral("sequencial_nota_saida"))
        .setFloat(window.Q_Imprime_Nota.fieldByName(QStringLiteral("sequencial_nota_saida")).asFloat());
    observations.open();
}

void loadSalesParameters(TF_Espelho_Nota_Saida& window, bool closeFirst)
{
    tavro::db::Query& parameters = window.Q_Parametros;
    // Without closeFirst, a query that is already open keeps the rows it has, and the company
    // number set below does not run it again.
    if (closeFirst)
        parameters.close();
    parameters.paramByName(QStringLiteral("CODIGO_EMPRESA")).setFloat(tavro::dbhelpers::EmpresaAtual().toDouble());
    if (!parameters.active())
        parameters.open();
}

void loadFreight(TF_Espelho_Nota_Saida& window)
{
    tavro::db::Query& freight = window.Q_Frete;
    freight.close();
    freight.paramByName(QStringLiteral("sequencial_nota_saida"))
        .setFloat(window.Q_Imprime_Nota.fieldByName(QStringLiteral("sequencial_nota_saida")).asFloat());
    // Taken from the item query's current row, not from the header.
    freight.paramByName(QStringLiteral("TIPO_FRETE"))
        .setText(window.Q_Item_Nota.fieldByName(QStringLiteral("tipo_frete")).asString());
    freight.open();
}

QString AlinhaDireita(const QString& text, int width)
{
    // Longer text is returned whole, so a wide value runs past its column and is not cut: at width
    // 7, "12.50" gets two leading spaces and a text of nine characters stays as it is.
    if (text.size() < width)
        return QString(width - text.size(), u' ') + text;
    return text;
}

namespace {

// The steps of ImprimeLinhas: hands each line with its offset from the first
// row to put, and returns how far the row moves.
template <typename Put>
int walkLines(const QString& text, Put&& put)
{
    // Holds the position of the carriage return counted from 1, so 0 means none is left. "A",
    // return, line feed, "B" gives "A" at offset 0 and "B" at offset 1, and returns 1. A return at
    // the very end adds to the offset without handing over another line.
    qsizetype p = text.indexOf(QChar(13)) + 1;
    if (p == 0) {
        put(0, tavro::textfmt::RemoveAcentos(text));
        return 0;
    }
    int offset = 0;
    QString rest = tavro::textfmt::RemoveAcentos(text);
    while (!rest.isEmpty()) {
        QString line = rest;
        line.remove(QChar(10));
        if (p != 0) {
            put(offset, line.left(p - 1));
            rest = line.mid(p);
            ++offset;
        } else {
            put(offset, line);
            rest.clear();
        }
        p = rest.indexOf(QChar(13)) + 1;
    }
    return offset;
}

}  // namespace

// Row stops on the last line of "A", return, "B" and not below it, so callers add one themselves
// before printing further text.
void ImprimeLinhas(TRDprint& printer, const QString& text, int& row, int& lineCount, int column)
{
    const int first = row;
    const int advance =
        walkLines(text, [&](int offset, const QString& line) { printer.Imprime(first + offset, column, line); });
    row += advance;
    lineCount += advance;
}

// Walks the text exactly as ImprimeLinhas does but prints nothing, so room can be reserved
// beforehand with matching counts.
LinesSpan spanOfLines(const QString& text)
{
    LinesSpan span;
    span.advance = walkLines(text, [&span](int, const QString&) { ++span.printed; });
    return span;
}

// Positions start at 1 and both ends are included: 2 to 4 of "ABCDEF" gives "BCD". A start beyond
// the end gives an empty string, which callers use to skip missing pieces.
QString characters(const QString& text, int from, int to)
{
    return text.mid(from - 1, to - from + 1);
}

QString fieldText(const tavro::db::Field& field)
{
    return field.asString();
}

// Expects bare digits, since the cuts go by position. Type J turns 12345678901234 into
// 12.345.678/9012-34; any other type, even an empty one, turns 12345678901 into 123.456.789-01.
// The separators are added even when digits are missing.
QString formatCustomerDocument(const QString& cgc, const QString& tipoPessoa)
{
    const auto chars = [&cgc](int from, int to) { return characters(cgc, from, to); };
    if (tipoPessoa == QLatin1String("J"))
        return chars(1, 2) + u'.' + chars(3, 5) + u'.' + chars(6, 8) + u'/' + chars(9, 12) + u'-' + chars(13, 14);
    return chars(1, 3) + u'.' + chars(4, 6) + u'.' + chars(7, 9) + u'-' + chars(10, 11);
}

}  // namespace tavro::mirror_invoice
