// Every invoice of a demo database in every layout: no two texts of a page
// share ink space, neither where the line placement puts them, nor where the
// printer bytes, read back, strike them, nor in the words of the PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <map>

#include "mirror_invoice/U_ImpressaoNotaEspelhoTelvo.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Borquel.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Durmanto.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Quenalo.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Sandoriven.h"
#include "mirror_invoice/layout_print_fixture.h"
#include "platform/db/query.h"
#include "platform/textprinter/delivery.h"
#include "platform/textprinter/line_placement.h"
#include "support/escp_decoder.h"
#include "support/qt_app.h"

namespace tavro::test::layouts {
namespace {

using namespace tavro::textprinter;

struct InkLayout {
    const char* name;
    LayoutRoutine routine;
};

// Pairs of texts of one line whose extents meet, "page row: [a] [b]".
QStringList sharedInk(const PrintJob& job)
{
    QStringList found;
    for (int p = 0; p < job.pageCount(); ++p) {
        const PrintPage& page = job.pages[size_t(p)];
        const std::vector<TextPlacement> placed = placeTexts(page, job.geometry);
        std::map<int, std::vector<size_t>> byRow;
        for (size_t i = 0; i < page.texts.size(); ++i)
            if (!page.texts[i].text.trimmed().isEmpty())
                byRow[page.texts[i].row].push_back(i);
        for (const auto& [row, onRow] : byRow)
            for (size_t a = 0; a < onRow.size(); ++a)
                for (size_t b = a + 1; b < onRow.size(); ++b) {
                    const TextPlacement& x = placed[onRow[a]];
                    const TextPlacement& y = placed[onRow[b]];
                    if (x.start < y.end && y.start < x.end)
                        found << QStringLiteral("page %1 row %2: [%3] [%4]")
                                     .arg(p + 1)
                                     .arg(row)
                                     .arg(page.texts[onRow[a]].text, page.texts[onRow[b]].text);
                }
    }
    return found;
}

// Where the model puts each inked character: (page, row, start) -> byte.
std::map<std::tuple<int, int, int>, char> modelStrikes(const PrintJob& job)
{
    std::map<std::tuple<int, int, int>, char> out;
    for (int p = 0; p < job.pageCount(); ++p) {
        const PrintPage& page = job.pages[size_t(p)];
        const std::vector<TextPlacement> placed = placeTexts(page, job.geometry);
        for (size_t i = 0; i < page.texts.size(); ++i) {
            const PlacedText& t = page.texts[i];
            const int w = characterUnits(t.styles, job.geometry.defaultPitch);
            for (int k = 0; k < int(t.text.size()); ++k)
                if (t.text.at(k) != u' ')
                    out[{p + 1, t.row, placed[i].start + k * w}] = t.text.at(k).toLatin1();
        }
    }
    return out;
}

// Words of a PDF whose boxes, as poppler reads them back, overlap.
QStringList overlappingWords(const QString& pdfPath)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0)
        return {QStringLiteral("pdftotext failed: ") + QString::fromUtf8(reader.readAllStandardError())};
    const QString out = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>)re"));
    struct Box {
        double x0, y0, x1, y1;
        QString text;
    };
    QStringList found;
    const QStringList pages = out.split(QStringLiteral("<page "));
    for (qsizetype p = 1; p < pages.size(); ++p) {
        std::vector<Box> boxes;
        for (auto it = word.globalMatch(pages[p]); it.hasNext();) {
            const auto m = it.next();
            boxes.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble(), m.captured(5)});
        }
        // A hair of tolerance for glyph boxes that only touch.
        constexpr double kTouch = 0.3;
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                const Box& x = boxes[a];
                const Box& y = boxes[b];
                if (x.x0 < y.x1 - kTouch && y.x0 < x.x1 - kTouch && x.y0 < y.y1 - kTouch && y.y0 < x.y1 - kTouch)
                    found << QStringLiteral("page %1: [%2] [%3]").arg(p).arg(x.text, y.text);
            }
    }
    return found;
}

TEST(MirrorDemoDatabase, NoTwoTextsShareInkSpaceOnPaperOrOnScreen)
{
    tavro::test::qtApp();  // the PDF rendition needs fonts
    textfmt::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    MirrorDatabase db(300);
    ScopedDialogs dialogs;
    QTemporaryDir dir;

    std::vector<double> keys;
    {
        tavro::db::Query q;
        q.setSql(QStringLiteral("SELECT SEQUENCIAL_NOTA_SAIDA FROM TAVRO_MAT.NOTA_SAIDA"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            keys.push_back(q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat());
    }
    ASSERT_GE(keys.size(), 300u);
    db.pick(keys);

    int pushed = 0;
    for (const InkLayout& layout : {InkLayout{"quenalo", mirror_invoice::ImpressaoNotaEspelhoQuenalo},
                                    InkLayout{"durmanto", mirror_invoice::ImpressaoNotaEspelhoDurmanto},
                                    InkLayout{"borquel", mirror_invoice::ImpressaoNotaEspelhoBorquel},
                                    InkLayout{"sandoriven", mirror_invoice::ImpressaoNotaEspelhoSandoriven},
                                    InkLayout{"telvo", mirror_invoice::ImpressaoNotaEspelhoTelvo}}) {
        SCOPED_TRACE(layout.name);
        MirrorWindow window;
        const QString path = dir.filePath(QString::fromLatin1(layout.name) + QStringLiteral(".prn"));
        tavro::ui::PrintTarget target;
        target.outputFile = path;
        dialogs->printAnswers.push_back(target);
        layout.routine(window.variable);
        ASSERT_TRUE(window.form->RDprint.lastJob());
        const PrintJob& job = *window.form->RDprint.lastJob();
        ASSERT_GE(job.pageCount(), 300);

        const QStringList shared = sharedInk(job);
        EXPECT_TRUE(shared.isEmpty()) << shared.size() << " pairs, first:\n"
                                      << shared.mid(0, 10).join(u'\n').toStdString();
        for (const PrintPage& page : job.pages)
            for (const TextPlacement& p : placeTexts(page, job.geometry))
                pushed += p.shifted ? 1 : 0;

        // The printer bytes strike each character where the model puts it,
        // and no two characters of a line on the same spot.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::vector<StruckCharacter> struck = decodeEscP(file.readAll());
        std::map<std::tuple<int, int, int>, char> onPaper;
        std::map<std::pair<int, int>, int> headOnLine;
        int overstruck = 0;
        for (const StruckCharacter& c : struck) {
            auto [head, fresh] = headOnLine.try_emplace({c.page, c.line}, c.end);
            if (!fresh) {
                // Characters of a line come left to right, each after the last.
                if (c.start < head->second)
                    ++overstruck;
                head->second = c.end;
            }
            onPaper[{c.page, c.line, c.start}] = c.byte;
        }
        EXPECT_EQ(overstruck, 0);
        EXPECT_TRUE(onPaper == modelStrikes(job)) << "the printer bytes strike elsewhere than the model";

        // The PDF (the preview draws the same pages) read back word by word.
        const QString pdf = dir.filePath(QString::fromLatin1(layout.name) + QStringLiteral(".pdf"));
        deliverJob(job, TextPrinterOutput::pdfFile(pdf), false);
        const QStringList words = overlappingWords(pdf);
        EXPECT_TRUE(words.isEmpty()) << words.size() << " overlapping words, first:\n"
                                     << words.mid(0, 10).join(u'\n').toStdString();
    }
    // Otherwise the run would prove nothing about wider texts.
    EXPECT_GT(pushed, 300);
}

}  // namespace
}  // namespace tavro::test::layouts
