// tavro-host query: the invoice query screen driven the way a clerk drives it.
// The plug-in is loaded and synchronised, the screen opens through its export,
// its controls are found by name and filled, the search button is clicked,
// and the result is either exported through the screen's own button (the save
// dialog answered with the file given) or printed as the grid shows it. With
// --detail the invoice's row is double-clicked instead and the detail window's
// print or occurrence button is clicked.
#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <memory>
#include <optional>

#include "host/cli/commands.h"
#include "host/cli/query_detail.h"
#include "host/cli/terminal_progress.h"
#include "host/plugin/plugin_library.h"
#include "host/routines/connection_setup.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/redaction.h"
#include "platform/db/session.h"
#include "platform/files/atomic_file.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/display.h"
#include "platform/ui/scoped_dialog_service.h"
#include "platform/ui/table_view.h"

namespace tavro::host::cli {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
// The screen's numeric fields take up to nine digits.
constexpr int kMaxDigits = 9;

// An empty optional means that the option was not given and the screen keeps its own value. That
// differs from 0, which is typed into the field and, for company and customer, asks for all of
// them.
struct QueryRequest {
    QString db;
    std::optional<qlonglong> company;
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<qlonglong> customer;
    std::optional<qlonglong> invoice;
    QString exportFile;
    bool tsv = false;
    QString screenshot;  // a PNG of the screen after the search
    // The detail window of the invoice found, and what to do there.
    bool detail = false;
    QString printOut;  // .pdf, or .json for the print-out's page dump
    bool occurrences = false;
};

// Questions are answered the way the command line asked: the save dialog with
// the file, replacing it when it exists.
class CommandLineDialogs : public ui::DialogService {
public:
    CommandLineDialogs(QString file, Transcript& transcript) : file_(std::move(file)), transcript_(transcript) {}
    ui::Button message(const QString& text, ui::MessageType type, ui::Buttons buttons) override
    {
        // A yes/no question is answered with Yes and leaves no trace in the transcript. Other
        // texts are sorted by type: information becomes a notice, and the rest, including a
        // confirmation without a Yes button, becomes a failure that ends in exit code 1.
        if (type == ui::MessageType::Confirmation && buttons.testFlag(ui::Button::Yes))
            return ui::Button::Yes;
        if (type == ui::MessageType::Information)
            transcript_.notices << text;
        else
            transcript_.failures << text;
        return buttons.testFlag(ui::Button::Ok) ? ui::Button::Ok : ui::Button::Cancel;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QStringList& filters, const QString&,
                                    QString* selectedFilter) override
    {
        // Without --export there is no file to offer, so a save dialog is answered as if
        // cancelled.
        if (file_.isEmpty())
            return std::nullopt;
        if (selectedFilter) {
            const QString suffix = QFileInfo(file_).suffix().toLower();
            for (const QString& filter : filters)
                if (filter.endsWith(QStringLiteral("*.") + suffix + u')'))
                    *selectedFilter = filter;
        }
        return file_;
    }
    bool printDialog(ui::PrintTarget&) override { return false; }

private:
    QString file_;
    Transcript& transcript_;
};

// The library's error dialog is a window of its own: when it shows, its
// wording is taken down and the dialog closed, as a user reading it would.
class ErrorDialogReader : public QObject {
public:
    // A filter on the application object sees events for all widgets of this thread, so the dialog
    // is caught although nothing here holds a pointer to it. The destructor removes the filter
    // again.
    explicit ErrorDialogReader(Transcript& transcript) : transcript_(transcript) { qApp->installEventFilter(this); }
    ~ErrorDialogReader() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("F_Erro")) {
            auto* dialog = qobject_cast<QWidget*>(watched);
            // The text is copied while the dialog is still being shown, before the queued close
            // can destroy it.
            if (auto* memo = dialog ? dialog->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")) : nullptr)
                transcript_.failures << memo->toPlainText();
            QPointer<QWidget> target(dialog);
            // Closing is queued because the dialog is in the middle of its Show event; the call
            // runs once an event loop is processing again. The guarded pointer covers a dialog
            // that has been deleted by then.
            QMetaObject::invokeMethod(
                dialog,
                [target] {
                    if (target)
                        target->close();
                },
                Qt::QueuedConnection);
        }
        // Returning false passes the event on, so the dialog appears and behaves as usual.
        return false;
    }

private:
    Transcript& transcript_;
};

// Returns the number and sets ok, or nothing when the text is refused. The length limit counts
// characters, not value: 0000000007 has ten digits and is refused, while 007 gives 7. Signs are
// refused by the pattern, so the result is between 0 and 999999999.
std::optional<qlonglong> code(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    *ok = digits.match(t).hasMatch() && t.size() <= kMaxDigits;
    return *ok ? std::optional<qlonglong>(t.toLongLong()) : std::nullopt;
}

// The options are independent for the parser. Which of them exclude or need each other is decided
// in readRequest, so a new option usually needs a rule there as well.
void declare(CommandLine& line)
{
    line.addOption({QStringLiteral("db")}, QStringLiteral("the host database: an SQLite file or a URI"),
                   QStringLiteral("PATH|URI"));
    line.addOption({QStringLiteral("company")},
                   QStringLiteral("company code, 0 for all (default: the session's company)"), QStringLiteral("N"));
    line.addOption({QStringLiteral("from")},
                   QStringLiteral("first issue date (default: the screen's, the server's date)"),
                   QStringLiteral("DD/MM/YYYY"));
    line.addOption({QStringLiteral("to")}, QStringLiteral("last issue date (default: the screen's, the server's date)"),
                   QStringLiteral("DD/MM/YYYY"));
    line.addOption({QStringLiteral("customer")}, QStringLiteral("customer code, 0 for all"), QStringLiteral("N"));
    line.addOption({QStringLiteral("invoice")},
                   QStringLiteral("invoice number: searches it in every company, whatever the dates"),
                   QStringLiteral("N"));
    line.addOption({QStringLiteral("export")}, QStringLiteral("export the grid through the screen's export button"),
                   QStringLiteral("FILE.xlsx|FILE.xls"));
    line.addFlag({QStringLiteral("tsv")},
                 QStringLiteral("print the grid's columns, as shown, tab-separated on standard output"));
    line.addOption({QStringLiteral("screenshot")}, QStringLiteral("also save a picture of the screen after the search"),
                   QStringLiteral("FILE.png"));
    line.addFlag({QStringLiteral("detail")},
                 QStringLiteral("open the detail window of the invoice given with --invoice, as a double-click on "
                                "its row would"));
    line.addOption({QStringLiteral("print-out")},
                   QStringLiteral("with --detail: click the print button and save the preview as PDF, or as the "
                                  "report's page dump in JSON"),
                   QStringLiteral("FILE.pdf|FILE.json"));
    line.addFlag({QStringLiteral("occurrences")},
                 QStringLiteral("with --detail: click the occurrence button and print the report's rows "
                                "tab-separated on standard output"));
}

// Reads the command line; returns the exit status of a refusal.
std::optional<int> readRequest(CommandLine& line, QueryRequest& request)
{
    if (!line.positionalArguments().isEmpty())
        return line.usageError(QStringLiteral("unexpected argument '%1'").arg(line.positionalArguments().front()));
    if (!line.isSet(QStringLiteral("db")))
        return line.usageError(QStringLiteral("--db is required"));
    request.db = line.value(QStringLiteral("db"));
    request.detail = line.isSet(QStringLiteral("detail"));
    const bool printOut = line.isSet(QStringLiteral("print-out"));
    request.occurrences = line.isSet(QStringLiteral("occurrences"));
    // The two modes have separate rules. With --detail the grid outputs are refused and an invoice
    // is required; without it, the detail outputs are refused and one grid output is required.
    if (request.detail) {
        if (line.isSet(QStringLiteral("export")) || line.isSet(QStringLiteral("tsv")))
            return line.usageError(
                QStringLiteral("--detail takes --print-out or --occurrences, not --export or --tsv"));
        if (!line.isSet(QStringLiteral("invoice")))
            return line.usageError(QStringLiteral("--detail needs --invoice"));
        // Equality refuses both and neither: true == true and false == false each end here.
        if (printOut == request.occurrences)
            return line.usageError(QStringLiteral("--detail: give exactly one of --print-out and --occurrences"));
        if (printOut) {
            const QString given = line.value(QStringLiteral("print-out"));
            const QString suffix = QFileInfo(given).suffix().toLower();
            if (suffix != QLatin1String("pdf") && suffix != QLatin1String("json"))
                return line.usageError(QStringLiteral("--print-out: '%1' does not end in .pdf or .json").arg(given));
            // Made absolute now, so the file's place does not depend on the working directory at
            // the time it is written.
            request.printOut = QFileInfo(given).absoluteFilePath();
        }
    } else if (printOut || request.occurrences) {
        return line.usageError(QStringLiteral("--print-out and --occurrences need --detail"));
    } else if (line.isSet(QStringLiteral("export")) == line.isSet(QStringLiteral("tsv"))) {
        return line.usageError(QStringLiteral("give exactly one of --export and --tsv"));
    }
    request.tsv = line.isSet(QStringLiteral("tsv"));
    if (line.isSet(QStringLiteral("export"))) {
        request.exportFile = line.value(QStringLiteral("export"));
        const QString suffix = QFileInfo(request.exportFile).suffix().toLower();
        // The suffix is checked on the lower-case copy, so LIST.XLSX passes. An empty value has no
        // suffix and is refused too.
        if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xls"))
            return line.usageError(
                QStringLiteral("--export: '%1' does not end in .xlsx or .xls").arg(request.exportFile));
        request.exportFile = QFileInfo(request.exportFile).absoluteFilePath();
    }
    if (line.isSet(QStringLiteral("screenshot"))) {
        request.screenshot = QFileInfo(line.value(QStringLiteral("screenshot"))).absoluteFilePath();
        if (QFileInfo(request.screenshot).suffix().toLower() != QLatin1String("png"))
            return line.usageError(QStringLiteral("--screenshot: '%1' does not end in .png")
                                       .arg(line.value(QStringLiteral("screenshot"))));
    }
    // The reference member lets the loop below write straight into the request, so the three codes
    // share one check and one wording.
    struct CodeOption {
        const char* name;
        std::optional<qlonglong>& target;
        const char* what;
    };
    for (const CodeOption& c : {CodeOption{"company", request.company, "a company code"},
                                CodeOption{"customer", request.customer, "a customer code"},
                                CodeOption{"invoice", request.invoice, "an invoice number"}}) {
        const QString name = QLatin1String(c.name);
        if (!line.isSet(name))
            continue;
        bool ok = false;
        c.target = code(line.value(name), &ok);
        if (!ok)
            return line.usageError(QStringLiteral("--%1: '%2' is not %3: give up to %4 digits")
                                       .arg(name, line.value(name), QLatin1String(c.what))
                                       .arg(kMaxDigits));
    }
    // On the screen 0 means "no invoice number"; here it is a mistake.
    if (request.invoice && *request.invoice == 0)
        return line.usageError(
            QStringLiteral("--invoice: 0 is not an invoice number; leave it out to search by dates"));
    // The names and targets are walked in pairs. A date that does not exist, such as 31/02/2024,
    // or one in another notation, such as 2024-02-01, gives an invalid QDate and is refused; an
    // option left out leaves its target empty.
    for (auto [name, target] : {std::pair{"from", &request.from}, std::pair{"to", &request.to}}) {
        const QString option = QLatin1String(name);
        if (!line.isSet(option))
            continue;
        const QDate date = QDate::fromString(line.value(option).trimmed(), kDateFormat);
        if (!date.isValid())
            return line.usageError(
                QStringLiteral("--%1: '%2' is not a date (DD/MM/YYYY)").arg(option, line.value(option)));
        *target = date;
    }
    return std::nullopt;
}

// Prints one prefixed line for each message and returns 1, so callers can report and return in one
// expression.
int failure(QTextStream& err, const QStringList& messages)
{
    for (const QString& m : messages)
        err << "tavro-host query: " << m << "\n";
    err.flush();
    return 1;
}

// The screen the export opened, found among the application's windows.
QWidget* findScreen()
{
    // Both name and visibility must match, so a hidden widget of the same name is passed over. A
    // null result means that the export did not bring up its screen.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("F_Consulta_Nota_Saida") && w->isVisible())
            return w;
    return nullptr;
}

template <class T>
T* control(QWidget* screen, const char* name)
{
    // findChild looks through all descendants and needs both the name and the type to match, so a
    // control of another class counts as absent too. The exception ends in run(), which turns it
    // into a message, instead of a null pointer being used at the call.
    T* w = screen->findChild<T*>(QLatin1String(name));
    if (!w)
        throw std::runtime_error(std::string("the screen has no control named ") + name);
    return w;
}

// Types a value into a field and leaves it, so its exit handler runs.
void fill(QLineEdit* edit, const QString& text)
{
    // setText alone triggers no exit handler. The focus-out event is sent by hand because a real
    // one depends on the window being active, and sendEvent returns after the handlers have run,
    // so labels they update can be read on the next line.
    edit->setFocus();
    edit->setText(text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &leave);
}

// Indexes and captions are collected in the same pass, so the nth header belongs to the nth index.
// Hidden columns are left out, and a column without a caption is headed by its field name.
void printTsv(ui::TableView& grid, QTextStream& out)
{
    std::vector<int> shown;
    QStringList header;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const ui::GridColumn& column = grid.columnAt(c);
        if (!column.visible)
            continue;
        shown.push_back(c);
        header << (column.caption.isEmpty() ? column.fieldName : column.caption);
    }
    writeTsv(grid.dataSet(), *grid.queryModel(), shown, header, out);
}

// Builds the surroundings first: connection, session rows, dialog answers, then the plug-in. It
// then works the screen step by step. Problems gather in the transcript, and each later step runs
// only while it holds no failures, so the first problem stops the search or the output but still
// leads through the closing of the screen.
int runScreen(const QueryRequest& request, QTextStream& out, QTextStream& err)
{
    db::Session& session = db::Session::defaultSession();
    routines::installConnectionSetup(session);
    db::Database host(session, routines::kHostDatabase);
    routines::openHostDatabase(host, request.db);
    // These rows are stored before the plug-in is synchronised, so they are there when it starts.
    // The returned object is kept until the function returns.
    const auto sessionRows =
        plugin::storeSessionRows(*host.handle(), {QStringLiteral("DATABASE NAME=") + request.db,
                                                  QStringLiteral("LANGUAGE=1"), QStringLiteral("DEFAULT COMPANY=1")});

    Transcript transcript;
    // The export file is given to the dialog service here, long before the button is clicked: the
    // save dialog opened by the click takes its answer from this object.
    ui::ScopedDialogService dialogs(std::make_unique<CommandLineDialogs>(request.exportFile, transcript));
    plugin::PluginLibrary library;
    library.dbSync(host.handle());
    int rc = 0;
    {
        // The inner block ends before libExit, so the reader's event filter is gone by then. It is
        // created before the screen opens in order to catch an error dialog raised during opening.
        ErrorDialogReader reader(transcript);
        library.showInvoiceQuery(false);
        // A guarded pointer, because code behind the screen may delete it while events are
        // processed; it turns null then and is tested again before closing. When no screen is
        // found, collected failures explain why better than the general text.
        QPointer<QWidget> screen = findScreen();
        if (!screen)
            return failure(err, transcript.failures.isEmpty() ? QStringList{QStringLiteral("the screen did not open")}
                                                              : transcript.failures);
        auto* edEmpresa = control<QLineEdit>(screen, "edEmpresa");
        auto* nEdit1 = control<QLineEdit>(screen, "nEdit1");
        auto* spinEdit1 = control<QLineEdit>(screen, "SpinEdit1");
        auto* grid = control<ui::TableView>(screen, "cxGrid1");
        if (request.company) {
            fill(edEmpresa, QString::number(*request.company));
            // Leaving the field makes the screen look up the name, so a label still empty means an
            // unknown code. 0 stands for all companies and is exempt from the test.
            if (*request.company != 0 && control<QLabel>(screen, "L_Empresa")->text().isEmpty())
                transcript.failures << QStringLiteral("company %1 does not exist").arg(*request.company);
        }
        if (request.from)
            control<ui::DateEdit>(screen, "DataInicialEd")->setDate(*request.from);
        if (request.to)
            control<ui::DateEdit>(screen, "DataFinalEd")->setDate(*request.to);
        if (request.customer) {
            fill(nEdit1, QString::number(*request.customer));
            if (*request.customer != 0 && control<QLabel>(screen, "Label3")->text().isEmpty())
                transcript.failures << QStringLiteral("customer %1 does not exist").arg(*request.customer);
        }
        if (request.invoice)
            fill(spinEdit1, QString::number(*request.invoice));

        // Skipped when a code was unknown, so no search runs with a field the user did not mean.
        // Processing events afterwards lets queued work run, including the closing of an error
        // dialog, before the result is looked at.
        if (transcript.failures.isEmpty()) {
            control<QAbstractButton>(screen, "b_executa")->click();
            QApplication::processEvents();
        }
        if (transcript.failures.isEmpty() && request.detail) {
            // The invoice can be dereferenced because readRequest refuses --detail without
            // --invoice.
            runDetail({*request.invoice, request.printOut, request.occurrences}, *grid, transcript, out);
        } else if (transcript.failures.isEmpty()) {
            // The data set may be absent or closed, so both are tested before it is asked whether
            // it is empty. The result matters to the export alone; --tsv goes to printTsv whatever
            // the number of rows.
            const bool rows = grid->dataSet() && grid->dataSet()->active() && !grid->dataSet()->isEmpty();
            if (request.tsv) {
                printTsv(*grid, out);
            } else if (!rows) {
                transcript.failures << QStringLiteral("no invoice matches; nothing was exported");
            } else {
                TerminalProgress progress(err, QStringLiteral("tavro-host query"), QStringLiteral("rows exported"));
                // The callback is exchanged for the duration of the click and the earlier one is
                // put back. It refers to the progress object in this block, so it must be removed
                // before that object goes away. When standard error is no terminal an empty
                // callback is set.
                const auto previous = spreadsheet::setRowProgress(
                    TerminalProgress::standardErrorIsTerminal()
                        ? spreadsheet::RowProgress([&progress](long long rowsWritten) { progress.report(rowsWritten); })
                        : spreadsheet::RowProgress());
                control<QAbstractButton>(screen, "btnExportaExcel")->click();
                QApplication::processEvents();
                spreadsheet::setRowProgress(previous);
                progress.finish();
                // The screen announces a finished export with an information message, which the
                // dialog service stores as a notice. Neither notice nor failure therefore means
                // that the export ended silently, and that is reported as a failure rather than
                // success.
                if (transcript.failures.isEmpty() && transcript.notices.isEmpty())
                    transcript.failures << QStringLiteral("the export did not finish");
                if (transcript.failures.isEmpty())
                    out << transcript.notices.join(u'\n') << "\n"
                        << "exported " << grid->dataSet()->recordCount() << " invoice(s) to " << request.exportFile
                        << "\n";
            }
        }
        // The picture is taken after the output steps and while the screen is still open. A
        // problem with the file joins the other failures, so it changes the exit code although the
        // table or export has already been delivered.
        if (transcript.failures.isEmpty() && !request.screenshot.isEmpty()) {
            try {
                files::AtomicFile picture(request.screenshot);
                picture.openOrThrow();
                // grab() renders the widget itself, which also works without a visible display.
                // When encoding fails the throw skips the commit, so the unfinished picture is not
                // put in place.
                if (!screen->grab().save(&picture, "PNG"))
                    throw files::FileError(QStringLiteral("Cannot write \"%1\": the picture could not be encoded")
                                               .arg(request.screenshot));
                // With --tsv the confirmation that follows goes to the error stream, so it does
                // not mix with the table on standard output.
                picture.commitOrThrow();
                (request.tsv ? err : out) << "wrote " << request.screenshot << "\n";
            } catch (const files::FileError& e) {
                transcript.failures << e.message();
            }
        }
        if (!transcript.failures.isEmpty())
            rc = failure(err, transcript.failures);
        // The pointer is tested because a click or an event may already have destroyed the screen.
        if (screen)
            screen->close();
        // processEvents does not carry out deleteLater requests by itself in this position, so
        // they are sent explicitly. Widgets waiting for deletion are then gone before the plug-in
        // is shut down below.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    library.libExit();
    out.flush();
    return rc;
}

int run(CommandLine& line)
{
    QueryRequest request;
    if (const std::optional<int> refused = readRequest(line, request))
        return *refused;
    QTextStream& out = line.out();
    QTextStream& err = line.err();

    // The application is created after the command line was accepted, so a usage error needs none.
    // It is declared outside the try block and thus outlives the widgets used in runScreen.
    const auto app = commandApplication(ui::displayFromEnvironment() == ui::Display::None);
    try {
        return runScreen(request, out, err);
    } catch (const std::exception& e) {
        // Exceptions, such as a missing control or a database error, are reported in the same form
        // as collected failures. The redaction is given the database argument, since the text may
        // quote a URI with its password.
        return failure(err, {db::redactSecrets(QString::fromUtf8(e.what()), request.db)});
    }
}

}  // namespace

const Command kQueryCommand{"query", "search on the invoice query screen, headless; export or print its grid", declare,
                            run};

}  // namespace tavro::host::cli
