// tavro-host query: the invoice query screen driven the way a clerk drives it.
// The plug-in is loaded and synchronised, the screen opens through its export,
// its controls are found by name and filled, the search button is clicked,
// and the result is either exported through the screen's own button (the save
// dialog answered with the file given) or printed as the grid shows it.
#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <memory>
#include <optional>

#include "host/cli/commands.h"
#include "host/cli/query_command.h"
#include "host/plugin/plugin_library.h"
#include "host/routines/connection_setup.h"
#include "platform/db/database.h"
#include "platform/db/driver_registry.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/query_model.h"
#include "platform/ui/table_view.h"

namespace tavro::host::cli {

const char* const kQueryUsage =
    "query --db PATH|URI [--company N] [--from DD/MM/YYYY] [--to DD/MM/YYYY] "
    "[--customer N] [--invoice N] (--export FILE.xlsx|FILE.xls | --tsv) [--screenshot FILE.png]";

namespace {

const QString kHostDatabase = QStringLiteral("Host_Data");
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
// The screen's numeric fields take up to nine digits.
constexpr int kMaxDigits = 9;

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
};

// What the dialogs of the screen said while the command ran. Questions are
// answered the way the command line asked: the save dialog with the file,
// replacing it when it exists.
struct Transcript {
    QStringList failures;  // warnings, errors and the error dialog's wording
    QStringList notices;   // information messages
};

class CommandLineDialogs : public ui::DialogService {
public:
    CommandLineDialogs(QString file, Transcript& transcript) : file_(std::move(file)), transcript_(transcript) {}
    ui::Button message(const QString& text, ui::MessageType type, ui::Buttons buttons) override
    {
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

class InstalledDialogs {
public:
    explicit InstalledDialogs(std::unique_ptr<ui::DialogService> service)
        : previous_(ui::DialogService::install(std::move(service)))
    {}
    ~InstalledDialogs() { ui::DialogService::install(std::move(previous_)); }
    InstalledDialogs(const InstalledDialogs&) = delete;
    InstalledDialogs& operator=(const InstalledDialogs&) = delete;

private:
    std::unique_ptr<ui::DialogService> previous_;
};

// The library's error dialog is a window of its own: when it shows, its
// wording is taken down and the dialog closed, as a user reading it would.
class ErrorDialogReader : public QObject {
public:
    explicit ErrorDialogReader(Transcript& transcript) : transcript_(transcript) { qApp->installEventFilter(this); }
    ~ErrorDialogReader() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("F_Erro")) {
            auto* dialog = qobject_cast<QWidget*>(watched);
            if (auto* memo = dialog ? dialog->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")) : nullptr)
                transcript_.failures << memo->toPlainText();
            QPointer<QWidget> target(dialog);
            QMetaObject::invokeMethod(
                dialog,
                [target] {
                    if (target)
                        target->close();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    Transcript& transcript_;
};

std::optional<qlonglong> code(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    *ok = digits.match(t).hasMatch() && t.size() <= kMaxDigits;
    return *ok ? std::optional<qlonglong>(t.toLongLong()) : std::nullopt;
}

// Reads the command line; returns the exit status of a refusal.
std::optional<int> readRequest(const QStringList& args, QueryRequest& request, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs a search on the invoice query screen, headless, and exports or prints its grid.\n"
                       "A date left out keeps the screen's default (the server's date); a company left out keeps "
                       "the session's company; 0 as company or customer means all."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("The host database: an SQLite file or a URI."),
                                QStringLiteral("PATH|URI"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Company code (0: all companies)."),
                                     QStringLiteral("N"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First issue date."),
                                  QStringLiteral("DD/MM/YYYY"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Last issue date."), QStringLiteral("DD/MM/YYYY"));
    const QCommandLineOption customer(QStringLiteral("customer"), QStringLiteral("Customer code (0: all customers)."),
                                      QStringLiteral("N"));
    const QCommandLineOption invoice(
        QStringLiteral("invoice"), QStringLiteral("Invoice number: searches it in every company, whatever the dates."),
        QStringLiteral("N"));
    const QCommandLineOption exportFile(QStringLiteral("export"),
                                        QStringLiteral("Export the grid through the screen's export button."),
                                        QStringLiteral("FILE.xlsx|FILE.xls"));
    const QCommandLineOption tsv(
        QStringLiteral("tsv"), QStringLiteral("Print the grid's columns, as shown, tab-separated on standard output."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Also save a picture of the screen after the search."),
                                        QStringLiteral("FILE.png"));
    parser.addOptions({help, db, company, from, to, customer, invoice, exportFile, tsv, screenshot});

    auto usage = [&err](const QString& message) -> int {
        err << "tavro-host query: " << message << "\n"
            << "usage: tavro-host " << kQueryUsage << "\n";
        err.flush();
        return 2;
    };
    QStringList argv = args;
    argv.prepend(QStringLiteral("tavro-host query"));
    if (!parser.parse(argv))
        return usage(parser.errorText());
    if (parser.isSet(help)) {
        out << "usage: tavro-host " << kQueryUsage << "\n\n" << parser.helpText().section(u'\n', 2);
        out.flush();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front()));
    for (const QCommandLineOption& option : {db, company, from, to, customer, invoice, exportFile, screenshot})
        if (parser.values(option).size() > 1)
            return usage(QStringLiteral("--%1 given more than once").arg(option.names().front()));
    if (!parser.isSet(db) || parser.value(db).isEmpty())
        return usage(QStringLiteral("--db is required"));
    request.db = parser.value(db);
    if (parser.isSet(exportFile) == parser.isSet(tsv))
        return usage(QStringLiteral("give exactly one of --export and --tsv"));
    request.tsv = parser.isSet(tsv);
    if (parser.isSet(exportFile)) {
        request.exportFile = parser.value(exportFile);
        const QString suffix = QFileInfo(request.exportFile).suffix().toLower();
        if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xls"))
            return usage(QStringLiteral("--export: '%1' does not end in .xlsx or .xls").arg(request.exportFile));
        request.exportFile = QFileInfo(request.exportFile).absoluteFilePath();
    }
    if (parser.isSet(screenshot)) {
        request.screenshot = QFileInfo(parser.value(screenshot)).absoluteFilePath();
        if (QFileInfo(request.screenshot).suffix().toLower() != QLatin1String("png"))
            return usage(QStringLiteral("--screenshot: '%1' does not end in .png").arg(parser.value(screenshot)));
    }
    struct CodeOption {
        const QCommandLineOption& option;
        std::optional<qlonglong>& target;
        const char* what;
    };
    for (const CodeOption& c : {CodeOption{company, request.company, "a company code"},
                                CodeOption{customer, request.customer, "a customer code"},
                                CodeOption{invoice, request.invoice, "an invoice number"}}) {
        if (!parser.isSet(c.option))
            continue;
        bool ok = false;
        c.target = code(parser.value(c.option), &ok);
        if (!ok)
            return usage(QStringLiteral("--%1: '%2' is not %3: give up to %4 digits")
                             .arg(c.option.names().front(), parser.value(c.option), QLatin1String(c.what))
                             .arg(kMaxDigits));
    }
    // On the screen 0 means "no invoice number"; here it is a mistake.
    if (request.invoice && *request.invoice == 0)
        return usage(QStringLiteral("--invoice: 0 is not an invoice number; leave it out to search by dates"));
    for (auto [option, target] : {std::pair{&from, &request.from}, std::pair{&to, &request.to}}) {
        if (!parser.isSet(*option))
            continue;
        const QDate date = QDate::fromString(parser.value(*option).trimmed(), kDateFormat);
        if (!date.isValid())
            return usage(QStringLiteral("--%1: '%2' is not a date (DD/MM/YYYY)")
                             .arg(option->names().front(), parser.value(*option)));
        *target = date;
    }
    return std::nullopt;
}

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
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("F_Consulta_Nota_Saida") && w->isVisible())
            return w;
    return nullptr;
}

template <class T>
T* control(QWidget* screen, const char* name)
{
    T* w = screen->findChild<T*>(QLatin1String(name));
    if (!w)
        throw std::runtime_error(std::string("the screen has no control named ") + name);
    return w;
}

// Types a value into a field and leaves it, so its exit handler runs.
void fill(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->setText(text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &leave);
}

QString tsvCell(QString text)
{
    return text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

void printTsv(ui::TableView& grid, QTextStream& out)
{
    ui::QueryModel& model = *grid.queryModel();
    std::vector<int> shown;
    QStringList header;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const ui::GridColumn& column = grid.columnAt(c);
        if (!column.visible)
            continue;
        shown.push_back(c);
        header << tsvCell(column.caption.isEmpty() ? column.fieldName : column.caption);
    }
    out << header.join(u'\t') << "\n";
    const int rows = grid.dataSet() && grid.dataSet()->active() ? grid.dataSet()->recordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c : shown)
            cells << tsvCell(model.cellText(r, c));
        out << cells.join(u'\t') << "\n";
    }
}

int runScreen(const QueryRequest& request, QTextStream& out, QTextStream& err)
{
    db::Session& session = db::Session::defaultSession();
    routines::installConnectionSetup(session);
    db::Database host(session, kHostDatabase);
    host.setParams({QStringLiteral("DATABASE NAME=") + request.db});
    host.open();
    plugin::storeSessionRows(*host.handle(), {QStringLiteral("DATABASE NAME=") + request.db,
                                              QStringLiteral("LANGUAGE=1"), QStringLiteral("DEFAULT COMPANY=1")});

    Transcript transcript;
    InstalledDialogs dialogs(std::make_unique<CommandLineDialogs>(request.exportFile, transcript));
    plugin::PluginLibrary library;
    library.dbSync(host.handle());
    int rc = 0;
    {
        ErrorDialogReader reader(transcript);
        library.showInvoiceQuery(false);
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
            if (*request.company != 0 && control<QLabel>(screen, "L_Empresa")->text().isEmpty())
                transcript.failures << QStringLiteral("company %1 does not exist").arg(*request.company);
        }
        if (request.from)
            control<QDateEdit>(screen, "DataInicialEd")->setDate(*request.from);
        if (request.to)
            control<QDateEdit>(screen, "DataFinalEd")->setDate(*request.to);
        if (request.customer) {
            fill(nEdit1, QString::number(*request.customer));
            if (*request.customer != 0 && control<QLabel>(screen, "Label3")->text().isEmpty())
                transcript.failures << QStringLiteral("customer %1 does not exist").arg(*request.customer);
        }
        if (request.invoice)
            fill(spinEdit1, QString::number(*request.invoice));

        if (transcript.failures.isEmpty()) {
            control<QAbstractButton>(screen, "b_executa")->click();
            QApplication::processEvents();
        }
        if (transcript.failures.isEmpty()) {
            const int rows = grid->dataSet() && grid->dataSet()->active() ? grid->dataSet()->recordCount() : 0;
            if (request.tsv) {
                printTsv(*grid, out);
            } else if (rows == 0) {
                transcript.failures << QStringLiteral("no invoice matches; nothing was exported");
            } else {
                control<QAbstractButton>(screen, "btnExportaExcel")->click();
                QApplication::processEvents();
                if (transcript.failures.isEmpty() && transcript.notices.isEmpty())
                    transcript.failures << QStringLiteral("the export did not finish");
                if (transcript.failures.isEmpty())
                    out << transcript.notices.join(u'\n') << "\n"
                        << "exported " << rows << " invoice(s) to " << request.exportFile << "\n";
            }
        }
        if (transcript.failures.isEmpty() && !request.screenshot.isEmpty()) {
            QSaveFile picture(request.screenshot);
            if (!picture.open(QIODevice::WriteOnly) || !screen->grab().save(&picture, "PNG") || !picture.commit())
                transcript.failures
                    << QStringLiteral("could not write %1: %2").arg(request.screenshot, picture.errorString());
            else
                (request.tsv ? err : out) << "wrote " << request.screenshot << "\n";
        }
        if (!transcript.failures.isEmpty())
            rc = failure(err, transcript.failures);
        if (screen)
            screen->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    library.libExit();
    out.flush();
    return rc;
}

}  // namespace

int runQuery(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QueryRequest request;
    if (const std::optional<int> refused = readRequest(args, request, out, err))
        return *refused;
    if (db::isFilePath(request.db) && !QFileInfo::exists(request.db))
        return failure(err, {QStringLiteral("no database at %1").arg(request.db)});

    std::unique_ptr<QApplication> app;
    static int argc = 1;
    static char name[] = "tavro-host";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
    try {
        return runScreen(request, out, err);
    } catch (const std::exception& e) {
        return failure(err, {QString::fromUtf8(e.what())});
    }
}

}  // namespace tavro::host::cli
