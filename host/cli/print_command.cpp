// tavro-host print: mirror invoices through the plug-in, headless, the way the
// mirror-invoice window prints them (CLAUSULA_IN, DBSync, the export, LibExit).
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QFileInfo>

#include "TF_Espelho_Nota_Saida.h"
#include "host/cli/commands.h"
#include "host/cli/invoice_list.h"
#include "host/cli/print_command.h"
#include "host/cli/terminal_progress.h"
#include "host/mirror_window/mirror_host.h"
#include "host/mirror_window/mirror_statements.h"
#include "host/plugin/plugin_library.h"
#include "host/routines/connection_setup.h"
#include "platform/db/database.h"
#include "platform/db/driver_registry.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/redaction.h"
#include "platform/db/session.h"
#include "platform/textprinter/cups_sender.h"
#include "platform/textprinter/progress.h"
#include "platform/textprinter/text_printer_error.h"
#include "platform/textprinter/text_printer_output.h"
#include "platform/textprinter/trdprint.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/display.h"
#include "platform/ui/scoped_dialog_service.h"

namespace tavro::host::cli {

namespace {

// Answers the print dialog with the destination given on the command line and
// writes any message to the error stream instead of showing it.
class CommandLineDialogs : public tavro::ui::DialogService {
public:
    CommandLineDialogs(tavro::ui::PrintTarget target, QTextStream& err) : target_(std::move(target)), err_(err) {}
    tavro::ui::Button message(const QString& text, tavro::ui::MessageType, tavro::ui::Buttons) override
    {
        // Whatever buttons were offered, the answer is Ok, so a headless run does not wait for a
        // person. The wording still reaches the user through the error stream.
        err_ << "tavro-host print: " << text << "\n";
        return tavro::ui::Button::Ok;
    }
    // An empty optional is the answer of a user who cancels; this command line has nothing to
    // offer for a free text or a file name asked for here.
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QStringList&, const QString&, QString*) override
    {
        return std::nullopt;
    }
    bool printDialog(tavro::ui::PrintTarget& target) override
    {
        // The whole target is overwritten, so settings the caller had put in it are replaced by
        // those of the command line. Returning true stands for the user pressing the accept
        // button.
        target = target_;
        return true;
    }

private:
    tavro::ui::PrintTarget target_;
    QTextStream& err_;
};

// The pages an output has drawn, on the terminal.
class TerminalPageProgress final : public tavro::textprinter::ProgressReporter {
public:
    explicit TerminalPageProgress(QTextStream& err)
        : progress_(err, QStringLiteral("tavro-host print"), QStringLiteral("pages"))
    {}
    // The page total arrives here and is kept, because pageDone receives just the running count
    // while the terminal line needs both. Until start is called the total is 0.
    void start(int pageCount) override { pageCount_ = pageCount; }
    void pageDone(int pagesDone) override { progress_.report(pagesDone, pageCount_); }
    void finish() override { progress_.finish(); }

private:
    TerminalProgress progress_;
    int pageCount_ = 0;
};

// Shows the outputs' progress on the terminal while it lives, when standard
// error is one.
class ScopedTerminalProgress {
public:
    explicit ScopedTerminalProgress(QTextStream& err)
    {
        // With standard error redirected to a file or pipe no factory is installed, and installed_
        // stays false so that the destructor leaves the existing one alone.
        if (!TerminalProgress::standardErrorIsTerminal())
            return;
        installed_ = true;
        // The factory keeps a reference to the error stream, so the stream must outlive this
        // object. The factory that was in place is kept and put back by the destructor, which
        // makes the change last exactly as long as the scope.
        previous_ = tavro::textprinter::setProgressFactory(
            [&err](const QString&) { return std::make_unique<TerminalPageProgress>(err); });
    }
    ~ScopedTerminalProgress()
    {
        if (installed_)
            tavro::textprinter::setProgressFactory(std::move(previous_));
    }
    // A copy would restore the previous factory a second time, possibly while the original is
    // still in use.
    ScopedTerminalProgress(const ScopedTerminalProgress&) = delete;
    ScopedTerminalProgress& operator=(const ScopedTerminalProgress&) = delete;

private:
    bool installed_ = false;
    tavro::textprinter::ProgressFactory previous_;
};

// Filled by readRequest and then read by run. After a successful read exactly one destination is
// set: a non-empty out, printerGiven or preview. The separate printerGiven is needed because a
// bare --printer leaves the name empty, just as leaving the option out does.
struct PrintRequest {
    QString db;
    tavro::host::mirror::MirrorLayout layout{};
    std::vector<long long> invoices;  // as given, repeats removed
    long long company = 1;
    // Tells an explicit --company 1 from the default of 1. Both search the same company, but
    // session rows are stored for the explicit one alone.
    bool companyGiven = false;
    QString out;
    QString printer;  // empty: the default destination
    bool printerGiven = false;
    bool preview = false;
};

void declare(CommandLine& line)
{
    line.addOption({QStringLiteral("db")}, QStringLiteral("the host database: an SQLite file or a postgresql:// URI"),
                   QStringLiteral("PATH|URI"));
    line.addOption({QStringLiteral("layout")}, QStringLiteral("quenalo, durmanto, borquel, sandoriven or telvo"),
                   QStringLiteral("LAYOUT"));
    line.addOption({QStringLiteral("invoices")},
                   QStringLiteral("invoice numbers of the company: N, ranges N-M, comma-separated, or @FILE "
                                  "(numbers and ranges separated by commas, blanks or new lines)"),
                   QStringLiteral("N[-M][,N...]|@FILE"));
    line.addOption({QStringLiteral("company")},
                   QStringLiteral("the company whose invoices are meant (default: the session's default company, 1)"),
                   QStringLiteral("N"));
    line.addOption({QStringLiteral("out")}, QStringLiteral("write to FILE.txt, .json, .pdf or .prn"),
                   QStringLiteral("FILE"));
    // The value is optional, so value() is empty both for a bare --printer and for none at all.
    // readRequest therefore asks isSet() as well.
    line.addOptionalValueOption(
        {QStringLiteral("printer")},
        QStringLiteral("print on a CUPS queue (without a name: the default destination, as lp does); a text "
                       "printer gets ESC/P, every other queue PDF"),
        QStringLiteral("QUEUE"));
    line.addFlag({QStringLiteral("preview")}, QStringLiteral("show the preview window (needs a display)"));
}

// Reads the command line into a request; returns the exit code of a refusal.
std::optional<int> readRequest(CommandLine& line, PrintRequest& request)
{
    using namespace tavro::host::mirror;
    if (!line.positionalArguments().isEmpty())
        return line.usageError(
            QStringLiteral("unexpected argument '%1'").arg(line.echoed(line.positionalArguments().front())));
    // Presence is tested before any value is read, so the later messages about a wrong layout or
    // list concern something the user did type.
    if (!line.isSet(QStringLiteral("db")) || !line.isSet(QStringLiteral("layout")) ||
        !line.isSet(QStringLiteral("invoices")))
        return line.usageError(QStringLiteral("--db, --layout and --invoices are required"));
    request.db = line.value(QStringLiteral("db"));
    const auto layout = layoutByName(line.value(QStringLiteral("layout")));
    if (!layout)
        return line.usageError(
            QStringLiteral("unknown layout '%1'").arg(line.echoed(line.value(QStringLiteral("layout")))));
    request.layout = *layout;
    const InvoiceList invoices = parseInvoiceList(line.value(QStringLiteral("invoices")));
    // The error decides, not the list: after a refusal numbers may already hold the items that
    // came before the bad one.
    if (!invoices.error.isEmpty())
        return line.usageError(invoices.error);
    request.invoices = invoices.numbers;
    if (line.isSet(QStringLiteral("company"))) {
        bool ok = false;
        request.company = line.value(QStringLiteral("company")).trimmed().toLongLong(&ok);
        if (!ok || request.company <= 0)
            return line.usageError(QStringLiteral("--company: '%1' is not a company code")
                                       .arg(line.echoed(line.value(QStringLiteral("company")))));
        request.companyGiven = true;
    }
    request.out = line.value(QStringLiteral("out"));
    request.printer = line.value(QStringLiteral("printer")).trimmed();
    request.printerGiven = line.isSet(QStringLiteral("printer"));
    request.preview = line.isSet(QStringLiteral("preview"));
    // Each destination counts as 1, so a sum of 0 means none and 2 or 3 means a conflict: --out
    // a.pdf --preview gives 2 and is refused. An --out with an empty value counts as not given.
    const int destinations = int(!request.out.isEmpty()) + int(request.printerGiven) + int(request.preview);
    if (destinations != 1)
        return line.usageError(QStringLiteral("give exactly one of --out, --printer and --preview"));
    if (!request.out.isEmpty()) {
        // The suffix is compared in lower case, so REPORT.PDF is accepted; request.out keeps the
        // spelling the user gave.
        const QString suffix = QFileInfo(request.out).suffix().toLower();
        if (suffix != QLatin1String("txt") && suffix != QLatin1String("json") && suffix != QLatin1String("pdf") &&
            suffix != QLatin1String("prn"))
            return line.usageError(QStringLiteral("--out: the output must end in .txt, .json, .pdf or .prn"));
    }
    if (request.preview) {
        // An empty answer means that a window can be shown. The test comes before the application
        // is created and the database opened, so a run without a display ends with a readable
        // reason and no side effects.
        const QString why = ui::missingDisplay();
        if (!why.isEmpty())
            return line.failure(QStringLiteral("--preview needs a display to show its window: %1; "
                                               "print with --out FILE instead")
                                    .arg(why));
    }
    return std::nullopt;
}

// Prepares what the mirror window would hold, then lets the plug-in print from it: open the
// database, turn invoice numbers into keys, set up the window object and its printer component,
// hand over the keys and call the export. The order matters, as each step uses what the previous
// one left. Returns 0 when every invoice was found and printed, and 1 when some were missing.
int run(CommandLine& line)
{
    using namespace tavro::host::mirror;
    PrintRequest request;
    if (const auto refused = readRequest(line, request))
        return *refused;
    QTextStream& out = line.out();
    QTextStream& err = line.err();

    // Drawing a PDF or showing the preview needs a GUI application; headless
    // outputs get the offscreen platform unless one was chosen.
    const auto app = commandApplication(!request.preview && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));

    try {
        tavro::db::Session& session = tavro::db::Session::defaultSession();
        // The setup is installed on the session before the database is opened on it, so it is in
        // place when the connection is made.
        routines::installConnectionSetup(session);
        tavro::db::Database database(session, routines::kHostDatabase);
        routines::openHostDatabase(database, request.db);
        // The session's rows, as the host's main window stores them, so the
        // plug-in's session works for the same company.
        std::optional<plugin::StoredSessionRows> sessionRows;
        // Declared outside the if, the rows object lives until the end of the try block and so
        // covers the whole print. Without --company it stays empty and the session's rows are left
        // as they are.
        if (request.companyGiven)
            sessionRows.emplace(plugin::storeSessionRows(
                *database.handle(), {QStringLiteral("DEFAULT COMPANY=") + QString::number(request.company)}));

        // Invoice numbers of the company become internal keys; unknown ones
        // are reported. The engine layer's numbers are doubles, so the number
        // finds its neighbours through the index and the text of the column
        // then tells them apart in all 64 bits.
        std::vector<double> keys;
        // Missing numbers do not stop the run: the invoices that were found are printed and the
        // exit code tells the difference.
        QStringList missing;
        tavro::db::Query lookup(routines::kHostDatabase);
        // Above 2^53 neighbouring integers share a double: 9007199254740993 is bound as
        // 9007199254740992. The text comparison with the exact digits keeps the neighbour's row
        // out of the result.
        lookup.setSql(QStringLiteral("SELECT SEQUENCIAL_NOTA_SAIDA FROM TAVRO_MAT.NOTA_SAIDA "
                                     "WHERE NOTA_SAIDA = :NOTA_SAIDA AND TO_CHAR(NOTA_SAIDA) = :NUMBER_TEXT "
                                     "AND CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        for (long long number : request.invoices) {
            // One query object serves all numbers, so the previous result is closed before new
            // parameters are set and the query is opened again.
            lookup.close();
            lookup.paramByName(QStringLiteral("NOTA_SAIDA")).setFloat(double(number));
            lookup.paramByName(QStringLiteral("NUMBER_TEXT")).setText(QString::number(number));
            lookup.paramByName(QStringLiteral("CODIGO_EMPRESA")).setFloat(double(request.company));
            lookup.open();
            if (lookup.isEmpty())
                missing << QString::number(number);
            // Every matching row adds its key, so a number with two rows in the company prints
            // both. The count reported at the end is one of keys, not of numbers typed.
            for (lookup.first(); !lookup.eof(); lookup.next())
                keys.push_back(lookup.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat());
        }
        if (!missing.isEmpty())
            err << "tavro-host print: invoices not found in company " << request.company << ": "
                << CommandLine::echoed(missing.join(QStringLiteral(", "))) << "\n";
        // With nothing to print the window and the plug-in are not created at all. The stream is
        // flushed so that the list of missing numbers is written before the return.
        if (keys.empty()) {
            err.flush();
            return 1;
        }

        // The window is declared before the plug-in object, and locals are destroyed in reverse
        // order, so it outlives the plug-in that is given a pointer to it.
        auto janela = std::make_unique<TF_Espelho_Nota_Saida>(routines::kHostDatabase);
        TF_Espelho_Nota_Saida* janelaVar = janela.get();
        loadStatements(*janela);
        openWindowQueries(*janela);
        // The list stands on the first picked invoice, as after a click in the window.
        tavro::db::Query& list = janela->Q_Nota_Saida;
        // Exact comparison of doubles works here because both sides are the same column read
        // through asFloat, with no arithmetic between.
        for (list.first(); !list.eof(); list.next())
            if (list.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat() == keys.front())
                break;
        // The first picked invoice may be absent from the window's list. The loop then ends past
        // the last row, and going back to the first keeps the list on a record.
        if (list.eof())
            list.first();
        refreshLoadChecks(*janela);

        tavro::ui::PrintTarget target;
        target.outputFile = request.out;
        target.printerName = request.printer;
        // Installed before the plug-in is called, so dialogs raised during printing get the
        // answers of the command line. For --preview both fields of the target are empty.
        tavro::ui::ScopedDialogService dialogs(std::make_unique<CommandLineDialogs>(target, err));
        janela->RDprint.OpcoesPreview.Preview = request.preview;
        // A bare --printer leaves the dialog's answer empty: the component
        // keeps this output, the default destination.
        if (request.printerGiven)
            janela->RDprint.Output = tavro::textprinter::TextPrinterOutput::cupsQueue(request.printer);
        janela->RDprint.Titulo = QStringLiteral("Espelho %1").arg(layoutName(request.layout));

        ScopedTerminalProgress progress(err);
        PluginLibrary plugin;
        // The plug-in receives the open database handle before the export is called. The export
        // itself takes the layout and the window but no keys; those are handed over by
        // writePickedInvoices in between.
        plugin.dbSync(database.handle());
        writePickedInvoices(routines::kHostDatabase, keys);
        plugin.print(request.layout, janelaVar);

        // There may be no job, for which 0 pages are reported.
        const auto& job = janela->RDprint.lastJob();
        out << "printed " << keys.size() << " invoice(s), " << (job ? job->pageCount() : 0) << " page(s)";
        // A file is named as given. For a queue the name comes from the delivery record rather
        // than the request, so a bare --printer still reports the queue used. A preview has
        // neither and the line ends after the page count.
        if (!request.out.isEmpty())
            out << " to " << request.out;
        else if (const auto& sent = janela->RDprint.lastCupsDelivery())
            out << " to queue " << sent->queue
                << (sent->rendition == tavro::textprinter::CupsRendition::EscP ? " as ESC/P (text printer)"
                                                                               : " as PDF");
        out << "\n";
        out.flush();
        err.flush();
        return missing.isEmpty() ? 0 : 1;
    } catch (const tavro::db::DatabaseError& e) {
        // Handlers are tried from top to bottom, so the specific kinds come before the general
        // one. The database argument is passed to the redaction because an error text may repeat a
        // URI with its password.
        return line.failure(QStringLiteral("database error: %1")
                                .arg(tavro::db::redactSecrets(QString::fromUtf8(e.what()), request.db)));
    } catch (const tavro::textprinter::TextPrinterError& e) {
        return line.failure(QStringLiteral("output failed: %1").arg(e.message()));
    } catch (const std::exception& e) {
        return line.failure(tavro::db::redactSecrets(QString::fromUtf8(e.what()), request.db));
    }
}

}  // namespace

// The command is defined further down, but its extern declaration in the header makes it usable
// here.
int runPrint(const QStringList& args, QTextStream& out, QTextStream& err)
{
    return runCommand(kPrintCommand, args, out, err);
}

const Command kPrintCommand{"print", "print mirror invoices through the plug-in", declare, run};

}  // namespace tavro::host::cli
