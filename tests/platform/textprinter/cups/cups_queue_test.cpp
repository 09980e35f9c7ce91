// A private CUPS server in a temporary folder, with a raw queue and a PDF
// queue whose devices are files: a text printer must receive the ESC/P bytes
// byte for byte, any other queue the PDF rendition, and a queue that refuses
// the job must be named with CUPS's reason and print nothing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <cups/cups.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "host/cli/print_command.h"
#include "host/demo/demo_data.h"
#include "platform/textprinter/cups_sender.h"
#include "platform/textprinter/escp_encoder.h"
#include "platform/textprinter/text_printer_error.h"
#include "platform/textprinter/trdprint.h"

using namespace tavro::textprinter;

namespace {

// findExecutable is given these folders instead of searching PATH, because the CUPS administration
// tools often sit in sbin folders that an ordinary PATH leaves out.
const QStringList kSbin = {"/usr/sbin", "/sbin", "/usr/bin"};

// Binds to port 0, which the zeroed address holds, so the kernel picks an unused port, and
// getsockname reads back which one. The socket is closed before returning so that cupsd can bind
// the same number. Returns 0 if either call fails.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Creates or truncates the file and writes UTF-8. Writing an empty text still counts as success,
// since write then returns 0; only a failed open or a negative result gives false.
bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// Raw queues have no filter, and cupsd writes a file: device only as a
// filter's output, so the queue gets a pass-through one.
const char kPassThroughPpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Tavro"
*Product: "(Passthru)"
*ModelName: "Tavro Passthru"
*ShortNickName: "Tavro Passthru"
*NickName: "Tavro Passthru"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)PPD";

// A laser printer's queue as far as CUPS goes: it takes PDF; the
// pass-through filter hands the document to the file unchanged.
const char kPdfPpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TAVROPDF.PPD"
*Manufacturer: "Tavro"
*Product: "(Laser)"
*ModelName: "Tavro Laser"
*ShortNickName: "Tavro Laser"
*NickName: "Tavro Laser PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)PPD";

// The PDF rendition draws with Qt's fonts: one application, offscreen unless
// a platform was chosen, never destroyed (Qt torn down among statics crashes).
void ensureApplication()
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static rather than locals of this call.
    static int argc = 1;
    static char name[] = "test_textprinter_cups";
    static char* argv[] = {name, nullptr};
    // SetUp calls this for each test that isn't skipped, but a process may hold only one
    // application object, so later calls stop here.
    if (QCoreApplication::instance())
        return;
    // Must be set before the constructor runs, because that is when Qt loads its platform plug-in.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

// A missing or unreadable file gives the same empty array as an empty one, so callers that compare
// contents or a prefix fail instead of crashing.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds a new fixture for each test, so each one gets its own folder, scheduler,
// queues and empty job history. The tests rely on this when they expect exact job counts or the
// absence of an output file.
class PrivateCups : public ::testing::Test {
protected:
    // Prepares the folder and configuration, starts cupsd, points this process at it and then adds
    // the queues; each step needs the one before. A skip or a failed assertion here keeps the test
    // body from running, while TearDown still runs.
    void SetUp() override
    {
        const QString cupsd = QStandardPaths::findExecutable("cupsd", kSbin);
        lpadmin_ = QStandardPaths::findExecutable("lpadmin", kSbin);
        if (cupsd.isEmpty() || lpadmin_.isEmpty())
            GTEST_SKIP() << "cupsd or lpadmin is not installed (packages cups, cups-client)";
        if (::geteuid() != 0)
            GTEST_SKIP() << "the private CUPS server runs its filters as lp: needs root";
        ASSERT_TRUE(root_.isValid());
        ensureApplication();
        // Filters run as lp and must reach the spool below the folder.
        QFile::setPermissions(root_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // A QTemporaryDir is created for its owner alone, hence the wider permissions set just
        // above; this path then prefixes every file the server uses.
        const QString t = root_.path();
        for (const char* sub : {"etc", "spool", "cache", "run", "tmp", "log"})
            ASSERT_TRUE(QDir(t).mkpath(sub));
        // The types name PDF; without the system's conversions only the
        // queues' own filters turn a type into what a queue takes.
        for (const char* file : {"mime.types", "raw.types", "raw.convs"})
            QFile::copy(QStringLiteral("/etc/cups/") + file, t + "/etc/" + file);
        // One arg(t) replaces every %1, so all server state stays below the temporary folder.
        // FileDevice Yes is what lets lpadmin accept the file: devices of the queues added below.
        ASSERT_TRUE(
            writeText(t + "/etc/cups-files.conf", QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\n"
                                                                 "CacheDir %1/cache\nStateDir %1/run\nTempDir %1/tmp\n"
                                                                 "AccessLog %1/log/access_log\n"
                                                                 "ErrorLog %1/log/error_log\n"
                                                                 "PageLog %1/log/page_log\n"
                                                                 "SystemGroup root\nFileDevice Yes\n")
                                                      .arg(t)));
        socket_ = t + "/cups.sock";
        // The default policy covers every operation without asking for authentication, so lpadmin
        // and cupsreject can run without a password prompt. %1 becomes the socket path and %2 the
        // loopback port.
        ASSERT_TRUE(
            writeText(t + "/etc/cupsd.conf", QStringLiteral("Listen %1\nListen 127.0.0.1:%2\nBrowsing No\n"
                                                            "LogLevel warn\n"
                                                            "<Location />\n  Order allow,deny\n  Allow localhost\n"
                                                            "</Location>\n"
                                                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                                            "  </Limit>\n</Policy>\n")
                                                 .arg(socket_)
                                                 .arg(freeLoopbackPort())));
        ASSERT_TRUE(writeText(t + "/passthru.ppd", QString::fromLatin1(kPassThroughPpd)));
        ASSERT_TRUE(writeText(t + "/laser.ppd", QString::fromLatin1(kPdfPpd)));

        server_.setProcessChannelMode(QProcess::MergedChannels);
        // A test that crashes takes its scheduler with it.
        server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // With -f cupsd stays in the foreground, so the process QProcess started is the scheduler
        // itself, and TearDown's terminate reaches it. Without it cupsd would detach and QProcess
        // would see only the launcher end.
        server_.start(cupsd, {"-f", "-c", t + "/etc/cupsd.conf", "-s", t + "/etc/cups-files.conf"});
        ASSERT_TRUE(server_.waitForStarted()) << server_.errorString().toStdString();
        // The socket file appearing is the sign that cupsd is listening. The loop also ends if the
        // server exits or 20 seconds pass; the assertion after it tells these apart from success
        // and shows the server's log.
        const QDeadlineTimer ready(20000);
        while (!QFileInfo(socket_).exists() && server_.state() == QProcess::Running && !ready.hasExpired())
            QThread::msleep(50);
        ASSERT_TRUE(QFileInfo(socket_).exists()) << serverLog().toStdString();

        // The component finds the server as any CUPS client would.
        qputenv("CUPS_SERVER", socket_.toUtf8());
        // The default destination is the server's, not one of the caller's.
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        // libcups remembers the server name within the process. Clearing it makes the next call
        // read CUPS_SERVER again; otherwise a later test could still talk to the socket of an
        // earlier one.
        cupsSetServer(nullptr);

        output_ = t + "/out.prn";
        runAdmin({"-p", "fileq", "-v", "file://" + output_, "-E", "-P", t + "/passthru.ppd"});
        pdfOutput_ = t + "/out.pdf";
        runAdmin({"-p", "pdfq", "-v", "file://" + pdfOutput_, "-E", "-P", t + "/laser.ppd"});
    }

    // Also runs after a skipped SetUp, when the server was never started, hence the state check.
    // It asks cupsd to end, waits up to 10 seconds, then kills it; the last wait collects the
    // killed process before the folder is removed.
    void TearDown() override
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(10000))
                server_.kill();
            server_.waitForFinished();
        }
    }

    void runAdmin(const QStringList& arguments) { runTool(lpadmin_, arguments); }

    // Runs a CUPS tool against the private server and fails the test if it doesn't finish in 30
    // seconds or exits non-zero. ASSERT macros return from this function only, so a caller carries
    // on to its next statement after a failure.
    void runTool(const QString& tool, const QStringList& arguments)
    {
        QProcess admin;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CUPS_SERVER", socket_);
        admin.setProcessEnvironment(environment);
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(tool, arguments);
        ASSERT_TRUE(admin.waitForFinished(30000));
        ASSERT_EQ(admin.exitCode(), 0) << admin.readAll().toStdString() << serverLog().toStdString();
    }

    // Jobs are processed after the request returns: wait until none is active.
    void waitForQueue(const char* queue)
    {
        const QDeadlineTimer deadline(30000);
        for (;;) {
            cups_job_t* jobs = nullptr;
            // A failed request returns -1, not 0, so it counts as not finished and is retried
            // until the deadline. Reaching the deadline raises no failure here; the assertions
            // after the call have to notice a missing result. The 0 asks for the jobs of all
            // users.
            const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(active, jobs);
            if (active == 0 || deadline.hasExpired())
                break;
            QThread::msleep(50);
        }
    }

    // Used to add context to failure messages. An error log that can't be opened gives an empty
    // string, so a message can always be built.
    QString serverLog() const
    {
        QFile log(root_.path() + "/log/error_log");
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Declared before server_ and therefore destroyed after it, so the folder outlives the process
    // that works in it.
    QTemporaryDir root_;
    QProcess server_;
    QString lpadmin_;
    QString socket_;
    // The device file of queue fileq. Nothing in the fixture creates it, so its existence tells a
    // test that the queue printed.
    QString output_;
    // The same for queue pdfq.
    QString pdfOutput_;
};

// A small job of two pages, one text at a wider pitch.
void printSample(TRDprint& printer)
{
    printer.Abrir();
    printer.ImpF(4, 5, "EMPRESA DEMONSTRACAO", TextStyle::Expanded);
    printer.ImpF(14, 5, "VENDA", TextStyle::Cpi17);
    printer.Novapagina();
    printer.Imprime(1, 160, "page two");
    // The job is delivered on closing: the unknown-queue test below expects the error from this
    // call, after Abrir and Imprime have succeeded.
    printer.Fechar();
}

// The "-" sends the extracted text to standard output. If pdftotext can't be started or takes over
// 30 seconds the result is empty, so the callers' contains checks fail.
QString pdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Encodes the printer's last job a second time and compares that with what reached the device
// file. Both sides are turned into hex so that a mismatch in control bytes is readable in the
// report.
TEST_F(PrivateCups, RawQueueReceivesTheBytesUnchanged)
{
    TRDprint printer;
    printer.MostrarProgresso = false;
    printer.Titulo = "Espelho 123";
    printer.TamanhoQteLinhas = 96;
    printer.TamanhoQteLPP = TRDprint::LinhasPorPolegada::Oito;
    printer.Output = TextPrinterOutput::cupsQueue("fileq");
    printSample(printer);
    waitForQueue("fileq");
    // An assertion rather than an expectation, because the next lines dereference the result.
    ASSERT_TRUE(printer.lastCupsDelivery());
    EXPECT_EQ(printer.lastCupsDelivery()->queue, "fileq");
    EXPECT_EQ(printer.lastCupsDelivery()->rendition, CupsRendition::EscP);

    QFile received(output_);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly)) << serverLog().toStdString();
    const QByteArray sent = encodeEscP(*printer.lastJob());
    EXPECT_EQ(received.readAll().toHex().toStdString(), sent.toHex().toStdString()) << serverLog().toStdString();

    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "fileq", 0, CUPS_WHICHJOBS_COMPLETED);
    // The exact count holds because the server is new for this test. It must stop the test on a
    // mismatch, since jobs[0] is read next.
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(jobs[0].title, "Espelho 123");
    // CUPS lists cancelled and aborted jobs among the completed ones, so the state has to be
    // checked separately.
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
    cupsFreeJobs(count, jobs);
}

// First checks what the queue query reports, then prints. The expected model text is the NickName
// of the laser PPD, not its ModelName, and the PDF format comes from that PPD's cupsFilter line.
TEST_F(PrivateCups, AQueueThatTakesPdfReceivesThePdfRendition)
{
    const CupsQueueInfo info = queryCupsQueue("pdfq");
    EXPECT_EQ(info.makeAndModel, "Tavro Laser PDF");
    EXPECT_TRUE(info.formats.contains("application/pdf")) << info.formats.join(' ').toStdString();
    // The pass-through queue must not offer PDF, or the two queues couldn't be told apart by their
    // formats.
    EXPECT_FALSE(queryCupsQueue("fileq").formats.contains("application/pdf"));

    TRDprint printer;
    printer.MostrarProgresso = false;
    printer.Titulo = "Espelho 124";
    printer.Output = TextPrinterOutput::cupsQueue("pdfq");
    printSample(printer);
    waitForQueue("pdfq");
    ASSERT_TRUE(printer.lastCupsDelivery());
    EXPECT_EQ(printer.lastCupsDelivery()->queue, "pdfq");
    EXPECT_EQ(printer.lastCupsDelivery()->rendition, CupsRendition::Pdf);

    const QByteArray received = readAll(pdfOutput_);
    EXPECT_TRUE(received.startsWith("%PDF-")) << received.left(64).toHex().toStdString() << serverLog().toStdString();
    const QString text = pdfText(pdfOutput_);
    EXPECT_TRUE(text.contains("EMPRESA")) << text.toStdString();
    EXPECT_TRUE(text.contains("VENDA")) << text.toStdString();
    EXPECT_TRUE(text.contains("page two")) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output_)) << "the raw queue printed too";
}

// The null name stands for the server's default, which lpadmin -d sets first. SetUp has removed
// LPDEST and PRINTER, which would otherwise take precedence over it.
TEST_F(PrivateCups, WithoutANameTheDefaultDestinationPrints)
{
    runAdmin({"-d", "fileq"});
    TRDprint printer;
    printer.MostrarProgresso = false;
    printer.Output = TextPrinterOutput::cupsQueue(QString());
    printSample(printer);
    waitForQueue("fileq");
    ASSERT_TRUE(printer.lastCupsDelivery());
    EXPECT_EQ(printer.lastCupsDelivery()->queue, "fileq");
    EXPECT_EQ(readAll(output_).toHex().toStdString(), encodeEscP(*printer.lastJob()).toHex().toStdString());
}

// cupsreject leaves the queue in place but closes it to new jobs, so this covers a refusal as
// opposed to a missing queue.
TEST_F(PrivateCups, AQueueThatRefusesJobsIsNamedWithTheReasonAndPrintsNothing)
{
    runTool(QStandardPaths::findExecutable("cupsreject", kSbin), {"-r", "papel preso", "pdfq"});
    TRDprint printer;
    printer.MostrarProgresso = false;
    printer.Output = TextPrinterOutput::cupsQueue("pdfq");
    try {
        printSample(printer);
        FAIL() << "a refusing queue must fail";
    } catch (const TextPrinterError& e) {
        EXPECT_TRUE(e.message().contains("\"pdfq\"")) << e.what();
        EXPECT_TRUE(e.message().contains("not accepting jobs", Qt::CaseInsensitive)) << e.what();
    }
    // A failed job must leave no delivery record, or a caller could take it for a printed one.
    EXPECT_FALSE(printer.lastCupsDelivery());
    cups_job_t* jobs = nullptr;
    // A null name covers every queue, and ALL includes active and finished jobs. Expecting exactly
    // 0 also catches a failed request, which returns -1.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(count, 0) << "no job may wait to print later";
    EXPECT_FALSE(QFileInfo::exists(output_));
    EXPECT_FALSE(QFileInfo::exists(pdfOutput_));
}

// A queue removed between the question what it takes and the job: the job
// fails naming it with CUPS's reason, and nothing is left to print.
TEST_F(PrivateCups, AQueueThatVanishesBeforeTheJobIsNamedWithTheReason)
{
    // Query and sending are called separately here, so that the queue can be removed between them;
    // info.name then refers to a queue that is gone.
    const CupsQueueInfo info = queryCupsQueue("fileq");
    ASSERT_EQ(renditionFor(info), CupsRendition::EscP);
    runAdmin({"-x", "fileq"});
    try {
        // A minimal ESC/P job: ESC @ resets the printer, then one letter, a carriage return and a
        // form feed. The hex escape ends at the @, which isn't a hex digit.
        sendToCups(QByteArray("\x1b@x\r\f"), CupsRendition::EscP, info.name, "Espelho", 1);
        FAIL() << "a vanished queue must fail";
    } catch (const TextPrinterError& e) {
        EXPECT_TRUE(e.message().contains("\"fileq\"")) << e.what();
        EXPECT_TRUE(e.message().contains("does not exist", Qt::CaseInsensitive)) << e.what();
    }
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(QFileInfo::exists(output_));
}

// The print command through the plug-in: a bare --printer takes the default
// destination, and the output says which queue and which rendition.
TEST_F(PrivateCups, ThePrintCommandSaysWhereTheJobWentAndInWhichForm)
{
    QTemporaryDir dir;
    tavro::host::demo::DemoOptions options;
    options.invoices = 20;
    const QString db = dir.filePath("demo.db");
    tavro::host::demo::createDemoDatabase(db, options);
    runAdmin({"-d", "fileq"});
    struct Case {
        QStringList destination;
        const char* said;
        const char* queue;
    };
    // The bare --printer comes last on the command line, so no name follows it and fileq, made the
    // default above, is expected. The second case names pdfq and must override that default.
    const Case cases[] = {
        {{"--printer"}, "to queue fileq as ESC/P (text printer)", "fileq"},
        {{"--printer", "pdfq"}, "to queue pdfq as PDF", "pdfq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.join(' ').toStdString());
        QString out, err;
        QTextStream o(&out), e(&err);
        const int rc = tavro::host::cli::runPrint(
            QStringList{"--db", db, "--layout", "borquel", "--invoices", "10001"} + c.destination, o, e);
        o.flush();
        e.flush();
        EXPECT_EQ(rc, 0) << err.toStdString();
        EXPECT_TRUE(out.contains(c.said)) << out.toStdString();
        // Each case waits for its own queue, so both device files are complete when they are read
        // after the loop.
        waitForQueue(c.queue);
    }
    EXPECT_TRUE(readAll(output_).startsWith("\x1b@")) << readAll(output_).left(16).toHex().toStdString();
    EXPECT_TRUE(readAll(pdfOutput_).startsWith("%PDF-"));
}

// Only Fechar is inside the try block: an exception from Abrir or Imprime would fail the test,
// which pins the error to the moment of delivery.
TEST_F(PrivateCups, AnUnknownQueueIsNamedInTheError)
{
    TRDprint printer;
    printer.MostrarProgresso = false;
    printer.Output = TextPrinterOutput::cupsQueue("no_such_queue");
    printer.Abrir();
    printer.Imprime(1, 1, "x");
    try {
        printer.Fechar();
        FAIL() << "an unknown queue must fail";
    } catch (const TextPrinterError& e) {
        EXPECT_TRUE(e.message().contains("\"no_such_queue\"")) << e.what();
        EXPECT_TRUE(e.message().contains("não existe")) << e.what();
    }
    // Even a close that throws must leave the printer closed.
    EXPECT_FALSE(printer.isOpen());
}

// Opening and closing without any text must neither throw nor create a job. No wait is needed,
// since ALL would also count a job still being processed.
TEST_F(PrivateCups, AJobWithoutTextSendsNothing)
{
    TRDprint printer;
    printer.MostrarProgresso = false;
    printer.Output = TextPrinterOutput::cupsQueue("fileq");
    printer.Abrir();
    printer.Fechar();
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "fileq", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(count, 0);
}

}  // namespace
