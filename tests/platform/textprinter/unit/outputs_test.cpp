/*
 * Delivers a small two-page job to each kind of file and to memory, and checks what gets written,
 * which errors name their target and which progress calls are made. Separate tables pin how a file
 * suffix selects the output kind and how a CUPS queue's model and formats select ESC/P or PDF.
 * Progress is tested twice, with a reporter handed straight to an encoder and with one made by the
 * installed factory during delivery.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/textprinter/cups_sender.h"
#include "platform/textprinter/delivery.h"
#include "platform/textprinter/escp_encoder.h"
#include "platform/textprinter/json_dump.h"
#include "platform/textprinter/pdf_output.h"
#include "platform/textprinter/progress.h"
#include "platform/textprinter/text_output.h"
#include "platform/textprinter/text_printer_error.h"
#include "support/qt_app.h"
#include "test_support.h"

using namespace tavro::textprinter;
using test::buildJob;
using Kind = TextPrinterOutput::Kind;

namespace {

// A file that cannot be opened reads as empty, so a missing output fails the content checks of the
// caller instead of stopping here.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own two-page job and its own scratch folder, which QTemporaryDir removes with
// the fixture.
class Outputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt's font and painting classes need an application object.
        tavro::test::qtApp();
        TRDprint printer;
        job = buildJob(printer, {{{1, 1, "first"}}, {{2, 3, "second", 8}}});
    }
    QTemporaryDir dir;
    PrintJob job;
};

TEST_F(Outputs, EachFileKindWritesItsFormat)
{
    // Text, JSON and ESC/P files must equal the direct result of their encoder. The PDF row leaves
    // expected empty and is checked by its signature and a size above 100 bytes.
    const struct {
        const char* name;
        QByteArray expected;  // empty: only the start is known
        const char* start;
    } table[] = {
        {"job.txt", renderPlainText(job).toUtf8(), ""},
        {"job.json", jobToJson(job).toJson(QJsonDocument::Indented), "{"},
        {"job.prn", encodeEscP(job), "\x1b@"},
        {"job.pdf", {}, "%PDF"},
    };
    for (const auto& c : table) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // The suffix alone selects the format here, so this also ties fileBySuffix to the writer
        // behind each kind.
        deliverJob(job, TextPrinterOutput::fileBySuffix(path), false);
        const QByteArray written = readAll(path);
        EXPECT_TRUE(written.startsWith(c.start)) << c.name;
        if (!c.expected.isEmpty())
            EXPECT_EQ(written, c.expected) << c.name;
        else
            EXPECT_GT(written.size(), 100) << c.name;
    }
}

TEST_F(Outputs, AnUnwritablePathIsNamedInTheError)
{
    // The folder is never created, so opening the file fails for all four kinds.
    const QString folder = dir.filePath("no-such-folder");
    for (const auto& target :
         {TextPrinterOutput::textFile(folder + "/a.txt"), TextPrinterOutput::jsonDump(folder + "/a.json"),
          TextPrinterOutput::pdfFile(folder + "/a.pdf"), TextPrinterOutput::escpFile(folder + "/a.prn")}) {
        try {
            deliverJob(job, target, false);
            // Non-fatal, so the remaining targets are still tried after one fails to throw.
            ADD_FAILURE() << "no error for " << target.target().toStdString();
        } catch (const TextPrinterError& e) {
            EXPECT_TRUE(e.message().contains(target.target())) << e.what();
        }
    }
}

TEST_F(Outputs, MemoryWritesNothing)
{
    deliverJob(job, TextPrinterOutput::memory(), false);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Records what an output reports, in order.
class RecordingProgress : public ProgressReporter {
public:
    void start(int pageCount) override { events.push_back("start " + std::to_string(pageCount)); }
    void pageDone(int pagesDone) override { events.push_back("page " + std::to_string(pagesDone)); }
    void finish() override { events.push_back("finish"); }
    // One shared list for all three callbacks, so a comparison also catches calls made in the
    // wrong order.
    std::vector<std::string> events;
};

TEST_F(Outputs, LongOutputsReportEachPage)
{
    // pageDone gets the running total of finished pages, starting at 1, not a zero-based page
    // index.
    const std::vector<std::string> expected = {"start 2", "page 1", "page 2", "finish"};
    RecordingProgress escp;
    // The reporter is passed by plain pointer and stays owned by the test, which reads its events
    // afterwards.
    encodeEscP(job, &escp);
    EXPECT_EQ(escp.events, expected);
    RecordingProgress pdf;
    renderPdf(job, &pdf);
    EXPECT_EQ(pdf.events, expected);
}

TEST_F(Outputs, NoProgressWindowWithoutADisplay)
{
    // The null result is only expected on Qt's offscreen platform; with a real display the test is
    // skipped.
    if (QGuiApplication::platformName() != "offscreen")
        GTEST_SKIP() << "runs only without a display";
    // Null is a regular result here, so callers have to cope with having no reporter.
    EXPECT_EQ(makeProgressReporter("job"), nullptr);
}

TEST(TextPrinterOutputKind, FollowsTheFileSuffix)
{
    // Case is ignored, as .JSON shows. An unknown suffix or none at all falls back to Memory,
    // which does not count as a file, so such a path is not an error at this point.
    const struct {
        const char* path;
        Kind kind;
    } table[] = {{"/t/a.txt", Kind::TextFile}, {"/t/a.JSON", Kind::JsonDump}, {"/t/a.pdf", Kind::PdfFile},
                 {"/t/a.prn", Kind::EscPFile}, {"/t/a.doc", Kind::Memory},    {"/t/a", Kind::Memory}};
    for (const auto& c : table) {
        const TextPrinterOutput output = TextPrinterOutput::fileBySuffix(c.path);
        EXPECT_EQ(output.kind(), c.kind) << c.path;
        EXPECT_EQ(output.isFile(), c.kind != Kind::Memory) << c.path;
    }
    // A default-constructed output means the printer, unlike the Memory fallback for unknown
    // suffixes.
    EXPECT_EQ(TextPrinterOutput().kind(), Kind::Printer);
}

}  // namespace

// What a CUPS queue is sent, from what it says it takes.
TEST(CupsRenditionChoice, TextPrintersGetEscPEveryOtherQueuePdf)
{
    const QStringList rawOnly = {"application/octet-stream", "application/vnd.cups-raw"};
    // Includes the raw formats as well, so a queue with this list could take either rendition.
    const QStringList withPdf = rawOnly + QStringList{"application/pdf", "image/pwg-raster", "text/plain"};
    struct Case {
        const char* name;
        const char* makeAndModel;
        QStringList formats;
        CupsRendition expected;
    };
    // The rows with withPdf offer identical formats, so only the model text can decide:
    // dot-matrix, ESC/P and text-only names get EscP, the others Pdf. With rawOnly there is no PDF
    // to choose, and the capitals row shows that format names are matched without regard to case.
    const Case cases[] = {
        {"raw queue", "Local Raw Printer", rawOnly, CupsRendition::EscP},
        {"queue without a page language", "Tavro Passthru", rawOnly, CupsRendition::EscP},
        {"raw only, in capitals", "", {"APPLICATION/VND.CUPS-RAW"}, CupsRendition::EscP},
        {"dot-matrix driver", "Epson 24-Pin Series", withPdf, CupsRendition::EscP},
        {"ESC/P driver", "Epson LX-350 ESC/P", withPdf, CupsRendition::EscP},
        {"text-only driver", "Generic text-only printer", withPdf, CupsRendition::EscP},
        {"laser", "HP LaserJet 4050 Series Postscript (recommended)", withPdf, CupsRendition::Pdf},
        {"driverless", "Brother HL-L2350DW series, driverless, cups-filters 1.28.17", withPdf, CupsRendition::Pdf},
        {"PDF only", "Some Printer", {"application/pdf"}, CupsRendition::Pdf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renditionFor({QStringLiteral("q"), QString::fromUtf8(c.makeAndModel), c.formats}), c.expected);
    }
}

// The error must carry both the quoted queue name and the formats it offered, so a user can tell
// which queue was refused and why.
TEST(CupsRenditionChoice, AQueueThatTakesNeitherIsNamed)
{
    try {
        renditionFor({QStringLiteral("fotos"), QStringLiteral("Photo Printer"), {QStringLiteral("image/jpeg")}});
        FAIL() << "a queue taking neither PDF nor raw bytes must be refused";
    } catch (const TextPrinterError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("\"fotos\""))) << e.what();
        EXPECT_TRUE(e.message().contains(QLatin1String("image/jpeg"))) << e.what();
    }
}

namespace {

// Kept apart from the reporter, which is handed over as a unique_ptr and may be gone by the time
// the results are checked. A pageCount of -1 means start was never called.
struct RecordedProgress {
    QString caption;
    int pageCount = -1;
    std::vector<int> pagesDone;
    bool finished = false;
};

// Writes into a record it does not own; the record must outlive the reporter.
class RecordingReporter final : public ProgressReporter {
public:
    explicit RecordingReporter(RecordedProgress& record) : record_(record) {}
    void start(int pageCount) override { record_.pageCount = pageCount; }
    void pageDone(int pagesDone) override { record_.pagesDone.push_back(pagesDone); }
    void finish() override { record_.finished = true; }

private:
    RecordedProgress& record_;
};

}  // namespace

TEST_F(Outputs, AnInstalledProgressFactoryIsToldEveryPageOfAFileOutput)
{
    for (const char* name : {"job.pdf", "job.prn"}) {
        SCOPED_TRACE(name);
        RecordedProgress record;
        job.title = QStringLiteral("Espelho");
        // The factory captures this iteration's record by reference, so it must not stay installed
        // beyond the loop body. The call returns the factory it replaces, which is kept for
        // putting back.
        const ProgressFactory previous = setProgressFactory([&record](const QString& caption) {
            record.caption = caption;
            return std::make_unique<RecordingReporter>(record);
        });
        // Passing true makes the delivery ask the factory for a reporter, with the job's title as
        // the caption.
        deliverJob(job, TextPrinterOutput::fileBySuffix(dir.filePath(QString::fromLatin1(name))), true);
        setProgressFactory(previous);
        EXPECT_EQ(record.caption, QStringLiteral("Espelho"));
        EXPECT_EQ(record.pageCount, 2);
        EXPECT_EQ(record.pagesDone, (std::vector<int>{1, 2}));
        EXPECT_TRUE(record.finished);
    }
    // Without a factory, a headless run has no reporter at all.
    EXPECT_EQ(makeProgressReporter(QStringLiteral("x")), nullptr);
}
