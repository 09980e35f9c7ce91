/*
 * Checks the JSON form of a print job in both directions: jobToJson must give the page settings
 * and one flat object per placed text, and jobFromJson must rebuild an equal job from it or throw
 * TextPrinterError when the dump is malformed. The first two tests share one sample job.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "platform/textprinter/json_dump.h"
#include "platform/textprinter/text_printer_error.h"
#include "test_support.h"

using namespace tavro::textprinter;
using test::buildJob;

namespace {

// Rows count from 1, so the text at row 0 is not placed; it only raises the dropped count to 1,
// which leaves three texts over two pages.
PrintJob sampleJob()
{
    TRDprint printer;
    printer.Titulo = "Espelho";
    printer.TamanhoQteLinhas = 96;
    printer.TamanhoQteColunas = 175;
    printer.TamanhoQteLPP = TRDprint::LinhasPorPolegada::Oito;
    return buildJob(printer, {{{4, 5, "EMPRESA", 8}, {5, 148, "123"}, {0, 1, "dropped"}}, {{4, 110, "XX", 32 | 2}}});
}

TEST(PageDump, OneObjectPerPlacedTextWithPageRowColumnStyleAndText)
{
    const QJsonObject root = jobToJson(sampleJob()).object();
    EXPECT_EQ(root["rows"].toInt(), 96);
    EXPECT_EQ(root["columns"].toInt(), 175);
    EXPECT_EQ(root["linesPerInch"].toInt(), 8);
    // The sample sets no font size, so this is the default pitch of TRDprint.
    EXPECT_EQ(root["defaultPitch"].toInt(), 20);
    EXPECT_EQ(root["pageCount"].toInt(), 2);
    EXPECT_EQ(root["dropped"].toInt(), 1);
    EXPECT_EQ(root["title"].toString(), "Espelho");
    const QJsonArray texts = root["texts"].toArray();
    // Fatal, because the loop below indexes three entries.
    ASSERT_EQ(texts.size(), 3);
    const struct {
        int page, row, column, style;
        const char* text;
    } expected[] = {{1, 4, 5, 8, "EMPRESA"}, {1, 5, 148, 0, "123"}, {2, 4, 110, 34, "XX"}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject o = texts[i].toObject();
        // Pins the exact key set: an extra key fails here even when the five known values are
        // right.
        EXPECT_EQ(o.size(), 5);
        EXPECT_EQ(o["page"].toInt(), expected[i].page);
        EXPECT_EQ(o["row"].toInt(), expected[i].row);
        EXPECT_EQ(o["column"].toInt(), expected[i].column);
        EXPECT_EQ(o["style"].toInt(), expected[i].style);
        EXPECT_EQ(o["text"].toString(), expected[i].text);
    }
}

TEST(PageDump, ReadsBackTheSameJob)
{
    const PrintJob job = sampleJob();
    // Goes through serialised text, so the comparison also covers what writing and parsing do to
    // the values.
    const QByteArray bytes = jobToJson(job).toJson();
    EXPECT_EQ(jobFromJson(QJsonDocument::fromJson(bytes)), job);
}

TEST(PageDump, MalformedDumpsAreRefused)
{
    // Each dump breaks one rule: the root is an array, rows is missing, 11 is not a known pitch,
    // and a text sits on page 2 of a one-page job.
    const char* bad[] = {
        "[]",
        R"({"columns":170,"linesPerInch":6,"defaultPitch":20,"pageCount":1,"texts":[]})",
        R"({"rows":72,"columns":170,"linesPerInch":6,"defaultPitch":11,"pageCount":1,"texts":[]})",
        R"({"rows":72,"columns":170,"linesPerInch":6,"defaultPitch":20,"pageCount":1,
            "texts":[{"page":2,"row":1,"column":1,"style":0,"text":"x"}]})",
    };
    for (const char* text : bad)
        EXPECT_THROW(jobFromJson(QJsonDocument::fromJson(text)), TextPrinterError) << text;
}

}  // namespace
