// tavro-host print: mirror invoices through the plug-in, headless, the way the
// mirror-invoice window prints them (CLAUSULA_IN, DBSync, the export, LibExit).
#include <memory>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include "TF_Espelho_Nota_Saida.h"
#include "host/cli/print_command.h"
#include "host/mirror_window/mirror_host.h"
#include "host/mirror_window/mirror_statements.h"
#include "host/routines/connection_setup.h"
#include "platform/db/database.h"
#include "platform/db/driver_registry.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/textprinter/textprintererror.h"
#include "platform/ui/dialog_service.h"

namespace tavro::host::cli {

const char* const kPrintUsage =
    "print --db PATH --layout quenalo|durmanto|borquel|sandoriven|telvo --invoices N[,N...] "
    "(--out FILE.txt|.json|.pdf|.prn | --printer QUEUE | --preview)";

namespace {

// The host's own database name; the plug-in's is "Data_Base".
const QString kHostDatabase = QStringLiteral("Host_Data");

// Answers the print dialog with the destination given on the command line and
// writes any message to the error stream instead of showing it.
class CommandLineDialogs : public tavro::ui::DialogService {
public:
    CommandLineDialogs(tavro::ui::PrintTarget target, QTextStream& err) : target_(std::move(target)), err_(err) {}
    tavro::ui::Button message(const QString& text, tavro::ui::MessageType, tavro::ui::Buttons) override
    {
        err_ << "tavro-host print: " << text << "\n";
        return tavro::ui::Button::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QStringList&, const QString&, QString*) override
    {
        return std::nullopt;
    }
    bool printDialog(tavro::ui::PrintTarget& target) override
    {
        target = target_;
        return true;
    }

private:
    tavro::ui::PrintTarget target_;
    QTextStream& err_;
};

// Puts the previous dialog service back when the command ends.
class InstalledDialogs {
public:
    explicit InstalledDialogs(std::unique_ptr<tavro::ui::DialogService> service)
        : previous_(tavro::ui::DialogService::install(std::move(service)))
    {}
    ~InstalledDialogs() { tavro::ui::DialogService::install(std::move(previous_)); }

private:
    std::unique_ptr<tavro::ui::DialogService> previous_;
};

int fail(QTextStream& err, const QString& message)
{
    err << "tavro-host print: " << message << "\n";
    err.flush();
    return 1;
}

int usageError(QTextStream& err, const QString& message)
{
    err << "tavro-host print: " << message << "\n"
        << "usage: tavro-host " << kPrintUsage << "\n";
    err.flush();
    return 2;
}

struct PrintRequest {
    QString db;
    std::optional<tavro::host::mirror::MirrorLayout> layout;
    std::vector<long long> invoices;
    QString out;
    QString printer;
    bool preview = false;
};

}  // namespace

int runPrint(const QStringList& args, QTextStream& out, QTextStream& err)
{
    using namespace tavro::host::mirror;
    PrintRequest request;
    int destinations = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--preview")) {
            request.preview = true;
            ++destinations;
        } else if (!hasValue &&
                   (a == QLatin1String("--db") || a == QLatin1String("--layout") || a == QLatin1String("--invoices") ||
                    a == QLatin1String("--out") || a == QLatin1String("--printer"))) {
            return usageError(err, a + QStringLiteral(" needs a value"));
        } else if (a == QLatin1String("--db")) {
            request.db = args[++i];
        } else if (a == QLatin1String("--layout")) {
            request.layout = layoutByName(args[++i]);
            if (!request.layout)
                return usageError(err, QStringLiteral("unknown layout '%1'").arg(args[i]));
        } else if (a == QLatin1String("--invoices")) {
            for (const QString& part : args[++i].split(u',', Qt::SkipEmptyParts)) {
                bool ok = false;
                const long long number = part.trimmed().toLongLong(&ok);
                if (!ok || number <= 0)
                    return usageError(err, QStringLiteral("'%1' is not an invoice number").arg(part));
                request.invoices.push_back(number);
            }
        } else if (a == QLatin1String("--out")) {
            request.out = args[++i];
            ++destinations;
        } else if (a == QLatin1String("--printer")) {
            request.printer = args[++i];
            ++destinations;
        } else {
            return usageError(err, QStringLiteral("unknown argument '%1'").arg(a));
        }
    }
    if (request.db.isEmpty() || !request.layout || request.invoices.empty())
        return usageError(err, QStringLiteral("--db, --layout and --invoices are required"));
    if (destinations != 1)
        return usageError(err, QStringLiteral("give exactly one of --out, --printer and --preview"));
    if (!request.out.isEmpty()) {
        const QString suffix = QFileInfo(request.out).suffix().toLower();
        if (suffix != QLatin1String("txt") && suffix != QLatin1String("json") && suffix != QLatin1String("pdf") &&
            suffix != QLatin1String("prn"))
            return usageError(err, QStringLiteral("the output must end in .txt, .json, .pdf or .prn"));
    }
    if (tavro::db::isFilePath(request.db) && !QFileInfo::exists(request.db))
        return fail(err, QStringLiteral("no database at %1").arg(request.db));

    // Drawing a PDF or showing the preview needs a GUI application; headless
    // outputs get the offscreen platform unless one was chosen.
    std::unique_ptr<QGuiApplication> app;
    static int argc = 1;
    static char name[] = "tavro-host";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        if (!request.preview && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }

    try {
        tavro::db::Session& session = tavro::db::Session::defaultSession();
        routines::installConnectionSetup(session);
        tavro::db::Database database(session, kHostDatabase);
        database.setParams({QStringLiteral("DATABASE NAME=") + request.db});
        database.open();

        // Invoice numbers as printed become internal keys; unknown ones are reported.
        std::vector<double> keys;
        QStringList missing;
        tavro::db::Query lookup(kHostDatabase);
        lookup.setSql(
            QStringLiteral("SELECT SEQUENCIAL_NOTA_SAIDA FROM TAVRO_MAT.NOTA_SAIDA WHERE NOTA_SAIDA = :NOTA_SAIDA"));
        for (long long number : request.invoices) {
            lookup.close();
            lookup.paramByName(QStringLiteral("NOTA_SAIDA")).setFloat(double(number));
            lookup.open();
            if (lookup.isEmpty())
                missing << QString::number(number);
            for (lookup.first(); !lookup.eof(); lookup.next())
                keys.push_back(lookup.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat());
        }
        if (!missing.isEmpty())
            err << "tavro-host print: invoices not found: " << missing.join(QStringLiteral(", ")) << "\n";
        if (keys.empty()) {
            err.flush();
            return 1;
        }

        auto janela = std::make_unique<TF_Espelho_Nota_Saida>(kHostDatabase);
        TF_Espelho_Nota_Saida* janelaVar = janela.get();
        loadStatements(*janela);
        openWindowQueries(*janela);
        // The list stands on the first picked invoice, as after a click in the window.
        tavro::db::Query& list = janela->Q_Nota_Saida;
        for (list.first(); !list.eof(); list.next())
            if (list.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat() == keys.front())
                break;
        if (list.eof())
            list.first();
        refreshLoadChecks(*janela);

        tavro::ui::PrintTarget target;
        target.outputFile = request.out;
        target.printerName = request.printer;
        InstalledDialogs dialogs(std::make_unique<CommandLineDialogs>(target, err));
        janela->RDprint.OpcoesPreview.Preview = request.preview;
        janela->RDprint.Titulo = QStringLiteral("Espelho %1").arg(layoutName(*request.layout));

        PluginLibrary plugin;
        plugin.dbSync(database.handle());
        writePickedInvoices(kHostDatabase, keys);
        plugin.print(*request.layout, janelaVar);

        const auto& job = janela->RDprint.lastJob();
        out << "printed " << keys.size() << " invoice(s), " << (job ? job->pageCount() : 0) << " page(s)";
        if (!request.out.isEmpty())
            out << " to " << request.out;
        else if (!request.printer.isEmpty())
            out << " to queue " << request.printer;
        out << "\n";
        out.flush();
        err.flush();
        return missing.isEmpty() ? 0 : 1;
    } catch (const tavro::db::DatabaseError& e) {
        return fail(err, QStringLiteral("database error: %1").arg(QString::fromStdString(e.what())));
    } catch (const tavro::textprinter::TextPrinterError& e) {
        return fail(err, QStringLiteral("output failed: %1").arg(e.message()));
    } catch (const std::exception& e) {
        return fail(err, QString::fromStdString(e.what()));
    }
}

}  // namespace tavro::host::cli
