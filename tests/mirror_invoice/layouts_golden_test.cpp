// Borquel, Sandoriven and Telvo pages against golden dumps read off the
// layouts' tables by hand. Each test builds its invoice, picks it under
// CLAUSULA_IN key 1, runs the layout routine on a window whose print dialog
// answers with a JSON dump file, and compares the dump.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "mirror_invoice/U_ImpressaoNotaEspelhoTelvo.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Borquel.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Sandoriven.h"
#include "mirror_invoice/mirror_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/textprinter/text_printer_error.h"
#include "support/scripted_dialogs.h"

namespace tavro::test {
namespace {

using LayoutRoutine = void (*)(TF_Espelho_Nota_Saida*&);

// Takes its list by value, so the caller's order stays as it was. Golden cases sort both sides,
// which makes them blind to the order in which a layout emits its texts but not to a missing,
// extra or doubled line.
QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

// Each test gets a fresh database, dialog script, temporary directory and window slot. A test
// inserts its rows first and then calls print(), which picks the invoices, runs the layout and
// reads the dump back.
class LayoutGoldenTest : public ::testing::Test {
protected:
    // The tests build on these base rows, such as customer 10 and romaneio 30, so they have to
    // exist before an invoice or an update refers to them.
    void SetUp() override { db.insertBase(); }

    // Runs the layout for the picked keys through the print dialog into a
    // JSON dump and returns its lines.
    QStringList print(LayoutRoutine routine, const std::vector<double>& keys)
    {
        // The selection has to be stored before the routine runs, because the routine receives
        // only the window and no keys.
        db.pick(keys);
        // The window is a member and not a local, so a test can still look at its printer and
        // query after print() returns or throws. A second call replaces it.
        window = std::make_unique<MirrorWindow>();
        const QString path = dir.filePath(QStringLiteral("dump.json"));
        tavro::ui::PrintTarget target;
        target.outputFile = path;
        // The answer is queued before the routine starts; the scripted dialog takes it from here
        // when the layout asks where to print.
        dialogs->printAnswers.push_back(target);
        routine(window->variable);
        return dumpLinesFromFile(path);
    }

    // Prices products 101 to 100 + products in table 9. The row ids start at 1 on each call, so a
    // second call in one test, or one beside twoProducts(), would repeat ids.
    void guidelinePrices(int products, double price)
    {
        for (int i = 1; i <= products; ++i)
            db.insert("TAVRO_VEN", "ITEM_PRECO",
                      {{"SEQUENCIAL_ITEM_PRECO", i},
                       {"SEQUENCIAL_TABELA_PRECO", 9},
                       {"SEQUENCIAL_PRODUTO", 100 + i},
                       {"PRECO", price}});
    }

    // Two products, 100 x 12,50 and 200 x 3,25; product 1 under its guideline price.
    void twoProducts(double key)
    {
        // The lines come to 1.250,00 and 650,00. Product 1 is invoiced at 12,50 against a
        // guideline of 13, so it belongs on the list; product 2 at 3,25 against 3 does not.
        db.insertItem(key, 1, 1, 100, 12.5);
        db.insertItem(key, 2, 2, 200, 3.25);
        db.insert(
            "TAVRO_VEN", "ITEM_PRECO",
            {{"SEQUENCIAL_ITEM_PRECO", 1}, {"SEQUENCIAL_TABELA_PRECO", 9}, {"SEQUENCIAL_PRODUTO", 101}, {"PRECO", 13}});
        // Below the invoiced price: not listed. Another table: ignored.
        db.insert(
            "TAVRO_VEN", "ITEM_PRECO",
            {{"SEQUENCIAL_ITEM_PRECO", 2}, {"SEQUENCIAL_TABELA_PRECO", 9}, {"SEQUENCIAL_PRODUTO", 102}, {"PRECO", 3}});
        // At 99 this price would put product 2 on the list if the layout stopped restricting the
        // lookup to table 9.
        db.insert(
            "TAVRO_VEN", "ITEM_PRECO",
            {{"SEQUENCIAL_ITEM_PRECO", 3}, {"SEQUENCIAL_TABELA_PRECO", 8}, {"SEQUENCIAL_PRODUTO", 102}, {"PRECO", 99}});
    }

    // Every item is a different product, sold at 10 against a guideline of 11, so all of them
    // qualify and only the layout's own limit can shorten the list.
    void itemsUnderGuideline(double key, int count)
    {
        for (int i = 1; i <= count; ++i)
            db.insertItem(key, i, i, 100, 10);
        guidelinePrices(count, 11);
    }

    // Members are destroyed in reverse order, so the window goes first, while the directory, the
    // dialogs and the database it was used with still exist. Keep the database at the top.
    MirrorDatabase db;
    ScopedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<MirrorWindow> window;
};

TEST_F(LayoutGoldenTest, BorquelInvoiceWithObservationRowDiscountsAndFreightNotice)
{
    db.insertInvoice(1, 123, {{"FRETE", 150}});
    twoProducts(1);
    // The two observations differ in their third argument. The Sandoriven item row case shows one
    // of kind 2 taking a row among the items. Both texts hold a CRLF, so line splitting is covered
    // too.
    db.insertObservation(1, 1, 2, QStringLiteral("PRIMEIRA LINHA\r\nSEGUNDA LINHA"), 12.5);
    db.insertObservation(1, 2, 1, QStringLiteral("ISENTO CONFORME\r\n  ART. 84"));
    db.insertDiscount(1, 1, "PR", 5);
    db.insertDiscount(1, 2, "CO", 2);

    EXPECT_EQ(sorted(print(tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel, {1})),
              sorted(goldenLines(QStringLiteral("borquel_invoice.txt"))));
}

// The guideline list fills columns of four rows from row 55, at most twelve products.
class BorquelGuidelineTest : public LayoutGoldenTest,
                             public ::testing::WithParamInterface<std::pair<int, const char*>> {};

// Only texts starting in rows 53 to 58 and columns 1 to 84 are compared, so changes elsewhere on
// the page do not touch these golden files.
TEST_P(BorquelGuidelineTest, ListsProductsUnderTheirGuidelinePrice)
{
    const auto [products, golden] = GetParam();
    db.insertInvoice(1, 123);
    itemsUnderGuideline(1, products);
    const QStringList page = print(tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel, {1});
    EXPECT_EQ(sorted(region(page, 1, 53, 58, 1, 84)), sorted(goldenLines(QString::fromLatin1(golden))));
}

// Six products fill one column of four and leave two in the next. Fifteen exceed the limit by
// three, so twelve remain, in three full columns.
INSTANTIATE_TEST_SUITE_P(Products, BorquelGuidelineTest,
                         ::testing::Values(std::make_pair(6, "borquel_guideline_6.txt"),
                                           std::make_pair(15, "borquel_guideline_15.txt")));

// The three items are all under their guideline price and would be listed for a customer with a
// state, so the empty region comes from the missing state and not from missing data.
TEST_F(LayoutGoldenTest, BorquelEmptyCustomerStatePrintsNoSummaryNorGuidelineList)
{
    db.exec(QStringLiteral("UPDATE TAVRO_FIN.CLIENTE SET UF = NULL WHERE CODIGO_CLIENTE = 10"));
    db.insertInvoice(1, 123);
    itemsUnderGuideline(1, 3);
    const QStringList page = print(tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel, {1});
    EXPECT_TRUE(region(page, 1, 53, 58).isEmpty()) << region(page, 1, 53, 58).join(u'\n').toStdString();
    // The order block does not depend on the state.
    EXPECT_EQ(region(page, 1, 59, 62),
              (QStringList{"1|59|10|0|Pedido 4500 - INTERIOR - 02/03/2026", "1|60|10|0|Romaneio 30",
                           "1|60|30|0|Vencimento 05/04/2026", "1|61|10|0|Representante 7-JOAO VENDAS"}));
}

TEST_F(LayoutGoldenTest, BorquelFourProductsLeaveTheFreightNoticeOnRow27)
{
    db.insertInvoice(1, 123, {{"FRETE", 80}});
    itemsUnderGuideline(1, 4);
    const QStringList page = print(tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel, {1});
    // The region spans rows 21 to 42, so the exact list also proves that nothing else starts in
    // columns 1 to 9 there. Four items end on row 24, and rows 25 and 26 stay blank before the
    // notice.
    EXPECT_EQ(
        region(page, 1, 21, 42, 1, 9),
        (QStringList{"1|21|5|0|   1001", "1|22|5|0|   1002", "1|23|5|0|   1003", "1|24|5|0|   1004",
                     "1|27|9|0|VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ 80,00"}));
}

TEST_F(LayoutGoldenTest, SandorivenInvoiceWithBodyObservation)
{
    db.insertInvoice(1, 124, {{"FRETE", 150}, {"OBSERVACOES_CORPO", "CORPO LINHA UM\r\nCORPO LINHA DOIS"}});
    twoProducts(1);
    EXPECT_EQ(sorted(print(tavro::mirror_invoice::ImpressaoNotaEspelhoSandoriven, {1})),
              sorted(goldenLines(QStringLiteral("sandoriven_invoice.txt"))));
}

// The product takes row 21, the first item row, which leaves row 22 to the observation.
TEST_F(LayoutGoldenTest, SandorivenPrintsEveryItemRowAsAProduct)
{
    db.insertInvoice(1, 124);
    db.insertItem(1, 1, 1, 100, 10);
    db.insertObservation(1, 1, 2, QStringLiteral("ENTRE OS ITENS"), 7);
    const QStringList page = print(tavro::mirror_invoice::ImpressaoNotaEspelhoSandoriven, {1});
    // The observation row takes row 22 as a product row: its description, no
    // quantity, and the zero amounts of the statement.
    const QStringList row22 = region(page, 1, 22, 22);
    EXPECT_TRUE(row22.contains(QStringLiteral("1|22|15|0|ENTRE OS ITENS"))) << row22.join(u'\n').toStdString();
    EXPECT_TRUE(row22.contains(QStringLiteral("1|22|135|0|      0,00"))) << row22.join(u'\n').toStdString();
    // The last two arguments bound the starting column, so these two checks say that no text
    // begins at column 140 or at column 60.
    EXPECT_TRUE(region(page, 1, 22, 22, 140, 140).isEmpty());
    EXPECT_TRUE(region(page, 1, 22, 22, 60, 60).isEmpty());
}

TEST_F(LayoutGoldenTest, TelvoInvoiceOnItsTallPage)
{
    db.insert("TAVRO_RH", "FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 77}, {"NOME", "PEDRO MOTORISTA"}});
    db.exec(QStringLiteral("UPDATE TAVRO_VEN.ROMANEIO SET CODIGO_MOTORISTA = 77 WHERE SEQUENCIAL_ROMANEIO = 30"));
    // The totals agree with the items added below: seven lines of 100 x 10 make 7000, and 150 of
    // freight brings the invoice to 7150.
    db.insertInvoice(1, 125,
                     {{"FRETE", 150},
                      {"TOTAL_PRODUTOS", 7000},
                      {"VALOR_TOTAL", 7150},
                      {"OBSERVACOES_CORPO", "CORPO LINHA UM\r\nCORPO LINHA DOIS"}});
    itemsUnderGuideline(1, 7);
    EXPECT_EQ(sorted(print(tavro::mirror_invoice::ImpressaoNotaEspelhoTelvo, {1})),
              sorted(goldenLines(QStringLiteral("telvo_invoice.txt"))));

    // These settings are read from the window that print() left behind, after the layout has run.
    // 100 lines at eight to the inch make a page 12.5 inches tall.
    const auto& printer = window->form->RDprint;
    EXPECT_EQ(printer.TamanhoQteLinhas, 100);
    EXPECT_EQ(printer.TamanhoQteColunas, 165);
    EXPECT_EQ(printer.TamanhoQteLPP, tavro::textprinter::TRDprint::LinhasPorPolegada::Oito);
    EXPECT_EQ(printer.FonteTamanhoPadrao, tavro::textprinter::TRDprint::TamanhoFonte::S20cpp);
}

TEST_F(LayoutGoldenTest, DueDatesInOrderUpToThirtyThreeCharacters)
{
    db.insertInvoice(1, 123);
    // Three more titles on the invoice (the fixture's own falls on 05/04/2026).
    const QDate dates[] = {QDate(2026, 5, 5), QDate(2026, 3, 20), QDate(2026, 6, 5)};
    // Ids run from 11 to 13 and serve both the title and its link row. They must stay clear of the
    // ids the fixture uses for its own title.
    int id = 10;
    for (const QDate& d : dates) {
        ++id;
        db.insert("TAVRO_FIN", "TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", id},
                   {"CODIGO_EMPRESA", 1},
                   {"CODIGO_CLIENTE", 10},
                   {"DATA_VENCIMENTO", QDateTime(d, QTime(0, 0))},
                   {"VALOR", 50}});
        // The title row carries no invoice key; this link row is what ties it to invoice 1.
        db.insert("TAVRO_FIN", "RELACIONAMENTO_TITULO_RECEBER",
                  {{"SEQUENCIAL_RELACIONAMENTO", id}, {"SEQUENCIAL_TITULO_RECEBER", id}, {"SEQUENCIAL_NOTA_SAIDA", 1}});
    }
    const QStringList page = print(tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel, {1});
    // The dates were inserted out of order and print sorted. A date with its separating space
    // takes 11 characters, so three reach 33 and the fourth, 05/06/2026, is left out.
    EXPECT_EQ(region(page, 1, 60, 60, 30, 30), QStringList{"1|60|30|0|Vencimento 20/03/2026 05/04/2026 05/05/2026"});
}

// Key 1 has the higher number, 130, so finding 000129 on page 1 shows that pages follow the
// invoice number and not the key or the order of insertion.
TEST_F(LayoutGoldenTest, TwoInvoicesGiveTwoPages)
{
    db.insertInvoice(1, 130);
    db.insertInvoice(2, 129);
    const QStringList page = print(tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel, {1, 2});
    EXPECT_EQ(region(page, 1, 5, 5, 148, 148), QStringList{"1|5|148|8|000129"});
    EXPECT_EQ(region(page, 2, 5, 5, 148, 148), QStringList{"2|5|148|8|000130"});
    EXPECT_TRUE(region(page, 3, 1, 999).isEmpty());
}

TEST_F(LayoutGoldenTest, DatabaseErrorMidJobDiscardsTheJobAndReachesTheCaller)
{
    // The first invoice (not of origin "A") needs no driver; the second fails on it.
    db.insertInvoice(1, 123, {{"ORIGEM", "S"}});
    db.insertInvoice(2, 124);
    // The table is dropped after the invoices are inserted and before printing, so the failure
    // comes while the layout is running and not during setup.
    db.database().handle()->driver().executeNative("DROP TABLE tavro_rh__funcionario");

    const QString path = dir.filePath(QStringLiteral("dump.json"));
    // The exception leaves print() before the dump is read, but the window was already assigned,
    // so the checks below can use it.
    EXPECT_THROW(print(tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel, {1, 2}), tavro::db::DatabaseError);

    // Half a batch is not printed: nothing reaches the output.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(window->form->RDprint.isOpen());
    // The error closes the print job but leaves the invoice query open on the form.
    EXPECT_TRUE(window->form->Q_Imprime_Nota.active());

    // The selection stays as the host wrote it.
    tavro::db::Query picked;
    picked.setSql(QStringLiteral("SELECT NUMERO FROM TAVRO.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"));
    picked.open();
    QStringList keys;
    for (picked.first(); !picked.eof(); picked.next())
        keys << picked.fieldByName(QStringLiteral("NUMERO")).asString();
    EXPECT_EQ(keys, (QStringList{"1", "2"}));
}

// Runs the routine directly on a local window, since print() fixes its own output path. The parent
// directories do not exist, so the file cannot be created, and the printer must still end up
// closed.
TEST_F(LayoutGoldenTest, UnwritableOutputPathFailsClearlyAfterTheJobIsClosed)
{
    db.insertInvoice(1, 123);
    db.pick({1});
    MirrorWindow w;
    tavro::ui::PrintTarget target;
    target.outputFile = QStringLiteral("/nonexistent-dir/sub/out.prn");
    dialogs->printAnswers.push_back(target);
    EXPECT_THROW(tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel(w.variable), tavro::textprinter::TextPrinterError);
    EXPECT_FALSE(w.form->RDprint.isOpen());
}

}  // namespace
}  // namespace tavro::test
