// Invoices with more item rows than a layout's item area holds: the rows that
// do not fit continue on a further page under the repeated header block, and
// the blocks below the items print on the last page only. An invoice at a
// layout's capacity prints on one page exactly as before.
#include <gtest/gtest.h>

#include <QHash>
#include <cmath>
#include <map>
#include <set>

#include "mirror_invoice/U_ImpressaoNotaEspelhoTelvo.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Borquel.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Durmanto.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Quenalo.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Sandoriven.h"
#include "mirror_invoice/layout_print_fixture.h"
#include "platform/db/query.h"

namespace tavro::test::layouts {
namespace {

using namespace tavro::mirror_invoice;

struct LayoutShape {
    const char* name;
    LayoutRoutine routine;
    int firstItemRow;
    int capacity;       // item rows a page holds
    int firstFixedRow;  // the first row below the item area that always prints
    int descriptionColumn;
    // Columns that together mark a product row: code, description, total.
    std::array<int, 3> productSignature;
    bool discountBlockInItemArea = false;
    // Marks of an invoice on several sheets: "Folha n/N" and, on a sheet
    // that continues, "CONTINUA NA FOLHA n" where the invoice total would be.
    std::array<int, 2> sheetMark{};
    std::array<int, 2> continuedMark{};
};

// Quenalo's NCM column stays put when the IPI columns narrow the others.
// The discount block prints beside the items' columns, never on their rows.
const LayoutShape kQuenalo{"quenalo", ImpressaoNotaEspelhoQuenalo, 28, 13, 45, 15, {5, 15, 60}, false, {8, 148},
                           {47, 148}};
const LayoutShape kBorquel{"borquel", ImpressaoNotaEspelhoBorquel, 21, 22, 43, 15, {5, 15, 135}, false, {6, 148},
                           {45, 148}};
const LayoutShape kSandoriven{
    "sandoriven", ImpressaoNotaEspelhoSandoriven, 21, 22, 43, 15, {5, 15, 135}, false, {6, 148}, {45, 148}};
const LayoutShape kTelvo{"telvo", ImpressaoNotaEspelhoTelvo, 31, 27, 58, 20, {11, 20, 145}, false, {2, 127}, {61, 141}};
const LayoutShape kDurmanto{"durmanto", ImpressaoNotaEspelhoDurmanto, 32, 20, 60, 11, {1, 11, 145}};

struct Text {
    int page;
    int row;
    int column;
    int style;
    QString text;
};

Text parse(const QString& line)
{
    const QStringList parts = line.split(u'|');
    return {parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt(), parts.value(3).toInt(),
            parts.mid(4).join(u'|')};
}

// Cells a text covers on a 20 cpi grid: expanded doubles, coarser pitches widen.
int cellsOf(const Text& t)
{
    double perCharacter = 1.0;
    if (t.style & 16)
        perCharacter = 2.0;
    else if (t.style & 32)
        perCharacter = 20.0 / 12.0;
    else if (t.style & 256)
        perCharacter = 20.0 / 15.0;
    else if (t.style & 64)
        perCharacter = 20.0 / 17.14;
    if (t.style & 8)
        perCharacter *= 2;
    return std::max(1, int(std::ceil(t.text.size() * perCharacter)));
}

// Product rows: rows holding a text at every column of the layout's signature.
std::set<std::pair<int, int>> productRows(const std::vector<Text>& texts, const LayoutShape& shape)
{
    std::map<std::pair<int, int>, std::set<int>> columns;
    for (const Text& t : texts)
        columns[{t.page, t.row}].insert(t.column);
    std::set<std::pair<int, int>> rows;
    for (const auto& [at, used] : columns) {
        bool all = true;
        for (int c : shape.productSignature)
            all = all && used.count(c);
        if (all)
            rows.insert(at);
    }
    return rows;
}

// Every pair of texts on a product row that share a cell.
QStringList collisionsOnProductRows(const QStringList& lines, const LayoutShape& shape)
{
    std::vector<Text> texts;
    for (const QString& line : lines)
        texts.push_back(parse(line));
    const auto rows = productRows(texts, shape);
    std::map<std::pair<int, int>, std::vector<const Text*>> byRow;
    for (const Text& t : texts)
        if (rows.count({t.page, t.row}) && !t.text.isEmpty())
            byRow[{t.page, t.row}].push_back(&t);
    // Quenalo's discount block (columns 121 and 147, four rows) is placed over
    // the item area by the item count, as the form has it: not a fixed block.
    std::set<std::pair<int, int>> discountRows;
    if (shape.discountBlockInItemArea)
        for (const Text& t : texts)
            if (t.column == 121 && t.text.startsWith(QLatin1String("SUBTOTAL")))
                for (int r = 0; r < 4; ++r)
                    discountRows.insert({t.page, t.row + r});
    const auto discountText = [&](const Text& t) {
        return discountRows.count({t.page, t.row}) && (t.column == 121 || t.column == 147);
    };
    QStringList found;
    for (const auto& [at, onRow] : byRow)
        for (size_t a = 0; a < onRow.size(); ++a)
            for (size_t b = a + 1; b < onRow.size(); ++b) {
                const Text& x = *onRow[a];
                const Text& y = *onRow[b];
                if (discountText(x) || discountText(y))
                    continue;
                const bool apart = x.column + cellsOf(x) <= y.column || y.column + cellsOf(y) <= x.column;
                if (!apart)
                    found << QStringLiteral("page %1 row %2: [%3] at %4 and [%5] at %6")
                                 .arg(at.first)
                                 .arg(at.second)
                                 .arg(x.text)
                                 .arg(x.column)
                                 .arg(y.text)
                                 .arg(y.column);
            }
    return found;
}

QString sheetLine(const LayoutShape& shape, int sheet, int sheets)
{
    return QStringLiteral("%1|%2|%3|0|Folha %1/%4")
        .arg(sheet)
        .arg(shape.sheetMark[0])
        .arg(shape.sheetMark[1])
        .arg(sheets);
}

QString continuedLine(const LayoutShape& shape, int sheet, int next)
{
    return QStringLiteral("%1|%2|%3|0|CONTINUA NA FOLHA %4")
        .arg(sheet)
        .arg(shape.continuedMark[0])
        .arg(shape.continuedMark[1])
        .arg(next);
}

// --- At capacity and one item over it ------------------------------------------------

struct CapacityCase {
    const LayoutShape* shape;
    int items;
    const char* golden;
};

class CapacityTest : public MirrorLayoutTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityTest, MatchesTheGoldenPagesAndKeepsTotalsOnTheLastPage)
{
    const CapacityCase& c = GetParam();
    db.insertInvoice(1, 123, {{"FRETE", 0}});
    uniformItems(1, c.items);
    const QStringList lines = print(c.shape->routine, {1});
    EXPECT_EQ(sorted(lines), sorted(goldenLines(QString::fromLatin1(c.golden))));

    // Independent of the golden file: where the product rows went.
    std::vector<Text> texts;
    for (const QString& line : lines)
        texts.push_back(parse(line));
    const auto rows = productRows(texts, *c.shape);
    EXPECT_EQ(int(rows.size()), c.items);
    const int pages = c.items > c.shape->capacity ? 2 : 1;
    int lastPage = 0;
    for (const Text& t : texts)
        lastPage = std::max(lastPage, t.page);
    EXPECT_EQ(lastPage, pages);
    for (const auto& [page, row] : rows) {
        EXPECT_GE(row, c.shape->firstItemRow);
        EXPECT_LT(row, c.shape->firstItemRow + c.shape->capacity) << "page " << page;
    }
    if (pages == 2) {
        EXPECT_TRUE(rows.count({2, c.shape->firstItemRow}));
        // Nothing below the item area on a page that continues but the word
        // that it does.
        EXPECT_EQ(region(lines, 1, c.shape->firstFixedRow, 999), QStringList{continuedLine(*c.shape, 1, 2)})
            << region(lines, 1, c.shape->firstFixedRow, 999).join(u'\n').toStdString();
        // The header block comes again, with the customer.
        const auto customer = [&](int page) {
            QStringList found;
            for (const Text& t : texts)
                if (t.page == page && t.text == QLatin1String("MERCADO BOM PRECO LTDA"))
                    found << QStringLiteral("%1|%2").arg(t.row).arg(t.column);
            return found;
        };
        EXPECT_EQ(customer(2), customer(1));
        EXPECT_FALSE(customer(2).isEmpty());
    }
    EXPECT_FALSE(region(lines, pages, c.shape->firstFixedRow, c.shape->firstFixedRow).isEmpty());
    EXPECT_TRUE(collisionsOnProductRows(lines, *c.shape).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CapacityTest,
    ::testing::Values(CapacityCase{&kQuenalo, 13, "quenalo_13.txt"}, CapacityCase{&kQuenalo, 14, "quenalo_14.txt"},
                      CapacityCase{&kBorquel, 22, "borquel_22.txt"}, CapacityCase{&kBorquel, 23, "borquel_23.txt"},
                      CapacityCase{&kSandoriven, 22, "sandoriven_22.txt"},
                      CapacityCase{&kSandoriven, 23, "sandoriven_23.txt"}, CapacityCase{&kTelvo, 27, "telvo_27.txt"},
                      CapacityCase{&kTelvo, 28, "telvo_28.txt"}),
    [](const auto& info) { return std::string(info.param.shape->name) + "_" + std::to_string(info.param.items); });

// --- An invoice on three sheets ------------------------------------------------------

struct SheetsCase {
    const LayoutShape* shape;
    int items;
    const char* golden;
};

class ContinuedInvoiceTest : public MirrorLayoutTest, public ::testing::WithParamInterface<SheetsCase> {};

// First, middle and last sheet: each names itself, the first two say they
// continue where the invoice total would be and hold nothing else below the
// items; the totals are on the last sheet only.
TEST_P(ContinuedInvoiceTest, EverySheetNamesItselfAndOnlyTheLastHasTotals)
{
    const SheetsCase& c = GetParam();
    db.insertInvoice(1, 123, {{"FRETE", 0}});
    uniformItems(1, c.items);
    const QStringList lines = print(c.shape->routine, {1});
    EXPECT_EQ(sorted(lines), sorted(goldenLines(QString::fromLatin1(c.golden))));

    if (c.shape == &kDurmanto) {
        // Its own sheet fractions at the foot, carried amounts as before.
        for (int sheet = 1; sheet <= 3; ++sheet)
            EXPECT_TRUE(lines.contains(QStringLiteral("%1|89|153|0|0%1 / 03").arg(sheet))) << sheet;
        EXPECT_TRUE(region(lines, 1, 1, 999).filter(QStringLiteral("Folha")).isEmpty());
        return;
    }
    int lastPage = 0;
    for (const QString& line : lines)
        lastPage = std::max(lastPage, placed(line).page);
    ASSERT_EQ(lastPage, 3);
    for (int sheet = 1; sheet <= 3; ++sheet) {
        SCOPED_TRACE(sheet);
        EXPECT_TRUE(lines.contains(sheetLine(*c.shape, sheet, 3)));
        const QStringList below = region(lines, sheet, c.shape->firstFixedRow, 999);
        if (sheet < 3)
            EXPECT_EQ(below, QStringList{continuedLine(*c.shape, sheet, sheet + 1)});
        else
            EXPECT_GT(below.size(), 5) << "the totals and what follows them";
    }
    EXPECT_TRUE(region(lines, 3, 1, 999).filter(QStringLiteral("CONTINUA")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, ContinuedInvoiceTest,
                         ::testing::Values(SheetsCase{&kQuenalo, 30, "quenalo_folhas.txt"},
                                           SheetsCase{&kBorquel, 50, "borquel_folhas.txt"},
                                           SheetsCase{&kSandoriven, 50, "sandoriven_folhas.txt"},
                                           SheetsCase{&kTelvo, 60, "telvo_folhas.txt"},
                                           SheetsCase{&kDurmanto, 45, "durmanto_folhas.txt"}),
                         [](const auto& info) { return std::string(info.param.shape->name); });

// Quenalo, any item count with a promotional discount: the discount block
// never shares a row with an item row. Up to nine rows it follows them on
// their sheet (moving down when the items reach its row), from ten on it goes
// to a further sheet with the observations; the observations always start
// below the block.
TEST_F(MirrorLayoutTest, QuenaloDiscountBlockNeverPrintsOverItemRows)
{
    for (int items = 1; items <= 14; ++items) {
        SCOPED_TRACE(items);
        const double key = items;
        db.insertInvoice(key, 400 + items, {{"TOTAL_PRODUTOS", items * 10.0}, {"VALOR_TOTAL", items * 9.5}});
        uniformItems(key, items);
        db.insertDiscount(key, items, "PR", 5);
        db.insertObservation(key, items, 1, QStringLiteral("OBSERVACAO"));
        const QStringList lines = print(ImpressaoNotaEspelhoQuenalo, {key});
        std::vector<Text> texts;
        for (const QString& line : lines)
            texts.push_back(parse(line));
        const auto products = productRows(texts, kQuenalo);
        int subtotalPage = 0;
        int subtotalRow = 0;
        int observationRow = 0;
        for (const Text& t : texts) {
            if (t.text.startsWith(QLatin1String("SUBTOTAL")))
                subtotalPage = t.page, subtotalRow = t.row;
            if (t.text == QLatin1String("OBSERVACAO"))
                observationRow = t.row;
        }
        ASSERT_GT(subtotalRow, 0);
        for (int r = subtotalRow; r < subtotalRow + 4; ++r)
            EXPECT_FALSE(products.count({subtotalPage, r})) << "row " << r;
        int lastItemRow = 0;
        for (const auto& [page, row] : products)
            if (page == subtotalPage)
                lastItemRow = std::max(lastItemRow, row);
        EXPECT_GT(subtotalRow, lastItemRow);
        EXPECT_LE(subtotalRow + 3, 40) << "inside the item area";
        EXPECT_EQ(subtotalRow, std::max(35, lastItemRow + 1));
        EXPECT_GE(observationRow, subtotalRow + 4);
        EXPECT_EQ(subtotalPage, items < 10 ? 1 : 2);
        EXPECT_TRUE(collisionsOnProductRows(lines, kQuenalo).isEmpty());
    }
}

// Quenalo places its discount and observation blocks by the item count; a
// continued invoice counts the item rows of its last page.
TEST_F(MirrorLayoutTest, QuenaloBlocksBelowTheItemsFollowTheLastPagesItemCount)
{
    db.insertInvoice(1, 123);
    uniformItems(1, 14);
    db.insertDiscount(1, 1, "PR", 5);
    db.insertObservation(1, 1, 1, QStringLiteral("OBSERVACAO FISCAL"));
    const QStringList lines = print(ImpressaoNotaEspelhoQuenalo, {1});
    // One item row on page 2: the rows of an invoice of fewer than ten items.
    EXPECT_EQ(region(lines, 2, 28, 41, 1, 120).size(), 7 + 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("2|35|121|0|SUBTOTAL.........: ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2|39|9|0|OBSERVACAO FISCAL")));
    EXPECT_EQ(region(lines, 1, 29 + 13, 999), QStringList{continuedLine(kQuenalo, 1, 2)});
}

// --- Every invoice of a demo database in every layout --------------------------------

TEST(MirrorDemoDatabase, NoItemRowSharesACellWithAnotherText)
{
    textfmt::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    MirrorDatabase db(300);
    ScopedDialogs dialogs;
    QTemporaryDir dir;

    std::vector<double> keys;
    long long longest = 0;
    {
        tavro::db::Query q;
        q.setSql(QStringLiteral("SELECT N.SEQUENCIAL_NOTA_SAIDA, COUNT(I.SEQUENCIAL_NOTA_SAIDA) ITENS"
                                "  FROM TAVRO_MAT.NOTA_SAIDA N, TAVRO_VEN.ITEM_SAIDA_PRODUTO I"
                                " WHERE I.SEQUENCIAL_NOTA_SAIDA(+) = N.SEQUENCIAL_NOTA_SAIDA"
                                " GROUP BY N.SEQUENCIAL_NOTA_SAIDA"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            keys.push_back(q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat());
            longest = std::max(longest, q.fieldByName(QStringLiteral("ITENS")).asInteger());
        }
    }
    ASSERT_GE(keys.size(), 300u);
    // Otherwise the run would prove nothing about long invoices.
    ASSERT_GT(longest, kTelvo.capacity);
    db.pick(keys);

    for (const LayoutShape* shape : {&kQuenalo, &kBorquel, &kSandoriven, &kTelvo, &kDurmanto}) {
        SCOPED_TRACE(shape->name);
        MirrorWindow window;
        const QString path = dir.filePath(QString::fromLatin1(shape->name) + QStringLiteral(".json"));
        tavro::ui::PrintTarget target;
        target.outputFile = path;
        dialogs->printAnswers.push_back(target);
        shape->routine(window.variable);
        const QStringList lines = dumpLinesFromFile(path);
        std::vector<Text> texts;
        for (const QString& line : lines)
            texts.push_back(parse(line));
        EXPECT_FALSE(productRows(texts, *shape).empty());
        const QStringList collisions = collisionsOnProductRows(lines, *shape);
        EXPECT_TRUE(collisions.isEmpty()) << collisions.size() << " collisions, first:\n"
                                          << collisions.mid(0, 10).join(u'\n').toStdString();
    }
}

}  // namespace
}  // namespace tavro::test::layouts
