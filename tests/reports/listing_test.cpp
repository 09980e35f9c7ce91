/*
 * Builds tabular listings from a query and a list of columns, and checks where the cells land and
 * what is printed. CriaRelatorio turns the columns into header and detail elements, after which a
 * test may change texts or the logo source, and Layout produces the document to inspect. Two
 * listing classes are compared throughout; they differ in hidden columns, alignment, empty data
 * and footer positions. The fixture fills the table with a number of rows that derived fixtures
 * change before its SetUp runs.
 */
#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "reports/U_Listagem.h"
#include "reports/U_Listagem5.h"
#include "reports_fixture.h"
#include "support/qt_printers.h"

using namespace tavro;
using namespace tavro::reports;
using namespace tavro::reports::test;
using report::Alignment;

namespace {

class Listing : public HostDatabase {
protected:
    void SetUp() override
    {
        HostDatabase::SetUp();
        const QString t = table("TAVRO_FIS", "INCONSISTENCIA_CONTABILIZACAO");
        // QString::arg replaces all places of the same number at once, so row 1 becomes company 1,
        // CHAVE 1001, 'DOC1' and 'erro 1'.
        for (int i = 1; i <= rows; ++i)
            native(QStringLiteral("insert into %1 (codigo_empresa, data, chave, especie, documento, descricao_erro) "
                                  "values (%2, '2025-03-05 00:00:00', %3, 'NF', 'DOC%2', 'erro %2')")
                       .arg(t)
                       .arg(i)
                       .arg(1000 + i));
        query.setSql("select codigo_empresa, data, chave, especie, documento, descricao_erro "
                     "from tavro_fis.inconsistencia_contabilizacao order by codigo_empresa");
        query.open();
    }

    // The title is the field name in lower case, so a printed heading can be told apart from the
    // field it was made for.
    static ColunaListagem column(const QString& field, int width, bool visible = true)
    {
        return {field.toLower(), width, Alignment::Left, Alignment::Left, visible, field};
    }

    // x of every header and data cell, in order.
    static std::vector<double> xs(const report::Document& d, const QString& prefix)
    {
        std::vector<double> out;
        // Looks at the first page only. The prefix takes in all numbered elements: "Coluna"
        // matches Coluna1, Coluna2 and so on, in the order in which they were laid out.
        for (const report::PageItem& item : d.pages.at(0).items)
            if (d.elementName(item).startsWith(prefix))
                out.push_back(item.rect.x());
        return out;
    }

    // Read by SetUp when it inserts the rows, so a derived fixture has to change it before calling
    // Listing::SetUp.
    int rows = 3;
    db::Query query;
};

TEST_F(Listing, PortraitListingPlacesHeadersAndCellsSideBySide)
{
    TF_Listagem listing;
    listing.logoSource = [] { return QImage(); };
    listing.CriaRelatorio(&query, {column("CODIGO_EMPRESA", 60), column("ESPECIE", 100), column("DOCUMENTO", 150)});
    listing.QRLabel1().text = "Listagem Inconsistências";
    const report::Document d = listing.Layout();
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(d.page.orientation, report::Orientation::Portrait);
    // Each column starts 10 px after the end of the one before: 0, then 0 + 60 + 10 = 70, then 70
    // + 100 + 10 = 180.
    EXPECT_EQ(xs(d, "Cabecalho"), (std::vector<double>{0, 70, 180}));
    // Three rows of three cells, each under its header.
    EXPECT_EQ(xs(d, "Coluna"), (std::vector<double>{0, 70, 180, 0, 70, 180, 0, 70, 180}));
    EXPECT_EQ(textsOf(d, 1, "ColumnHeaderBand1"), (QStringList{"codigo_empresa", "especie", "documento"}));
    EXPECT_EQ(textsOf(d, 1, "DetailBand1"), (QStringList{"1", "NF", "DOC1", "2", "NF", "DOC2", "3", "NF", "DOC3"}));
    // Header 49 px, then the 18 px column header, then rows of 14 px.
    const auto cells = itemsOf(d, "Coluna1");
    // 49 + 18 = 67 for the first row; the third lies two rows of 14 px lower, at 95.
    EXPECT_EQ(cells[0]["y"].toDouble(), 67);
    EXPECT_EQ(cells[2]["y"].toDouble(), 95);
    // Footer items where the listing's design puts them.
    for (const auto& [name, x] : std::vector<std::pair<QString, double>>{
             {"QRLabel4", -2}, {"QRLabel5", 435}, {"QRSysData1", 496}, {"QRLabel6", 624}, {"QRSysData2", 676}})
        EXPECT_EQ(itemsOf(d, name).at(0)["x"].toDouble(), x) << name.toStdString();
    EXPECT_EQ(itemsOf(d, "QRSysData2").at(0)["text"].toString(), "1");
    EXPECT_EQ(itemsOf(d, "QRLabel1").at(0)["text"].toString(), "Listagem Inconsistências");
    EXPECT_TRUE(itemsOf(d, "QRShape1").empty());  // the header line is off
}

TEST_F(Listing, ColumnsThatDoNotFitTurnThePageOrAreDropped)
{
    // A column that does not fit even the turned page is dropped, and the next one takes its
    // place. With {300, 1100, 100, 900, 50}, the 1100 is dropped, the 100 goes to 310, the 900 is
    // dropped at 420 and the 50 goes there instead. The page stays turned even if what remains
    // would fit upright, as with {1200, 100}, where just the 100 is printed, at 0.
    struct Case {
        std::vector<int> widths;
        std::vector<double> kept;  // header x of the columns printed
        bool landscape;
    } cases[] = {
        {{300, 300, 98}, {0, 310, 620}, false},  // ends at 718: still portrait
        {{300, 300, 99}, {0, 310, 620}, true},   // 719: the page turns
        {{300, 800, 200}, {0, 310}, true},       // the wide one goes, the narrow one follows
        {{300, 1100, 100, 900, 50}, {0, 310, 420}, true},
        {{1200, 100}, {0}, true},  // even the first column can be dropped
    };
    for (const Case& c : cases) {
        TF_Listagem5 listing;
        listing.logoSource = [] { return QImage(); };
        std::vector<ColunaListagem> columns;
        // All columns show the same field, since the widths alone decide here.
        for (int w : c.widths)
            columns.push_back(column("DOCUMENTO", w));
        listing.CriaRelatorio(&query, columns, OrigemListagem::Grid);
        const report::Document d = listing.Layout();
        SCOPED_TRACE(c.widths.size());
        EXPECT_EQ(xs(d, "Cabecalho"), c.kept);
        EXPECT_EQ(d.page.orientation == report::Orientation::Landscape, c.landscape);
        // On the turned page the right-hand footer items move by 328 px, QRLabel5 from 393 to 721,
        // while QRLabel4 stays at the left edge.
        const double shift = c.landscape ? 328 : 0;
        for (const auto& [name, x] : std::vector<std::pair<QString, double>>{
                 {"QRLabel5", 393}, {"QRSysData1", 451}, {"QRLabel6", 624}, {"QRSysData2", 672}})
            EXPECT_EQ(itemsOf(d, name).at(0)["x"].toDouble(), x + shift) << name.toStdString();
        EXPECT_EQ(itemsOf(d, "QRLabel4").at(0)["x"].toDouble(), 0);
    }
}

TEST_F(Listing, HiddenColumnsPrintPerVariant)
{
    // ESPECIE, in the middle, is the hidden one. Where it is left out, DOCUMENTO must follow
    // directly in the headings.
    const std::vector<ColunaListagem> columns{column("CODIGO_EMPRESA", 60), column("ESPECIE", 100, false),
                                              column("DOCUMENTO", 150)};
    struct Case {
        int variant;  // 0: TF_Listagem, else TF_Listagem5 with the origin
        // Has no effect for variant 0, whose CriaRelatorio takes no origin.
        OrigemListagem origin;
        QStringList headers;
    } cases[] = {
        {0, OrigemListagem::Grid, {"codigo_empresa", "documento"}},
        {5, OrigemListagem::Grid, {"codigo_empresa", "especie", "documento"}},
        {5, OrigemListagem::TableView, {"codigo_empresa", "especie", "documento"}},
        {5, OrigemListagem::BandedTableView, {"codigo_empresa", "documento"}},
    };
    for (const Case& c : cases) {
        report::Document d;
        if (c.variant == 0) {
            TF_Listagem l;
            l.logoSource = [] { return QImage(); };
            l.CriaRelatorio(&query, columns);
            d = l.Layout();
        } else {
            TF_Listagem5 l;
            l.logoSource = [] { return QImage(); };
            l.CriaRelatorio(&query, columns, c.origin);
            d = l.Layout();
        }
        EXPECT_EQ(textsOf(d, 1, "ColumnHeaderBand1"), c.headers) << c.variant << int(c.origin);
    }
}

TEST_F(Listing, AlignmentPerVariant)
{
    // Text, number and date columns; the plain grid's own alignments are centred
    // titles and right-aligned cells.
    std::vector<ColunaListagem> columns{column("ESPECIE", 80), column("CHAVE", 80), column("DATA", 80)};
    // Center and Right differ from the Left that column() sets, so it shows whether a listing
    // keeps the given alignments or replaces them.
    for (ColunaListagem& c : columns) {
        c.titleAlignment = Alignment::Center;
        c.alignment = Alignment::Right;
    }
    // From a plain grid the field type decides: the number goes right, text and date left. From
    // the two other origins everything is right-aligned. In none of them do the centred titles
    // survive.
    struct Case {
        int variant;
        OrigemListagem origin;
        std::vector<Alignment> expected;  // per column, header and cell alike
    } cases[] = {
        {5, OrigemListagem::Grid, {Alignment::Left, Alignment::Right, Alignment::Left}},
        {5, OrigemListagem::TableView, {Alignment::Right, Alignment::Right, Alignment::Right}},
        {5, OrigemListagem::BandedTableView, {Alignment::Right, Alignment::Right, Alignment::Right}},
    };
    for (const Case& c : cases) {
        TF_Listagem5 l;
        l.logoSource = [] { return QImage(); };
        l.CriaRelatorio(&query, columns, c.origin);
        const report::Document d = l.Layout();
        for (int i = 0; i < 3; ++i) {
            // Element names count from 1, the expected list from 0.
            EXPECT_EQ(d.style(*findItem(d, QStringLiteral("Cabecalho%1").arg(i + 1))).alignment, c.expected[i])
                << int(c.origin) << " column " << i;
            EXPECT_EQ(d.style(*findItem(d, QStringLiteral("Coluna%1").arg(i + 1))).alignment, c.expected[i]);
        }
        EXPECT_TRUE(d.style(*findItem(d, "Cabecalho1")).font.bold);
    }
    // The first listing class, in contrast, keeps what the columns ask for: a centred title over
    // right-aligned cells.
    TF_Listagem plain;
    plain.logoSource = [] { return QImage(); };
    plain.CriaRelatorio(&query, columns);
    const report::Document d = plain.Layout();
    EXPECT_EQ(d.style(*findItem(d, "Cabecalho1")).alignment, Alignment::Center);
    EXPECT_EQ(d.style(*findItem(d, "Coluna1")).alignment, Alignment::Right);
    // The stored value includes a time of midnight, but the cell prints the date alone.
    EXPECT_EQ(itemsOf(d, "Coluna3").at(0)["text"].toString(), "05/03/2025");
}

TEST_F(Listing, AColumnWithoutItsFieldIsAnError)
{
    TF_Listagem5 l;
    // The error must come from CriaRelatorio itself, when the column is matched to its field, and
    // not later from Layout.
    EXPECT_ANY_THROW(l.CriaRelatorio(&query, {column("NO_SUCH_FIELD", 50)}, OrigemListagem::TableView));
}

// A null dataset is accepted: the given column is ignored and both bands stay empty.
TEST_F(Listing, WithoutDatasetTheListingHasNoColumns)
{
    TF_Listagem l;
    l.CriaRelatorio(nullptr, {column("ESPECIE", 50)});
    EXPECT_TRUE(l.Relatorio.columnHeader.elements.empty());
    EXPECT_TRUE(l.Relatorio.detail.elements.empty());
}

class EmptyListing : public Listing {
protected:
    void SetUp() override
    {
        // Has to happen before the base SetUp, which inserts as many rows as this says. The query
        // is then open but has no records.
        rows = 0;
        Listing::SetUp();
    }
};

TEST_F(EmptyListing, FirstBasePrintsNothingSecondPrintsHeaderAndFooter)
{
    TF_Listagem first;
    first.logoSource = [] { return QImage(); };
    first.CriaRelatorio(&query, {column("ESPECIE", 80)});
    // The first class yields a document without content for an empty query, so a caller must be
    // ready for a result without a first page.
    EXPECT_TRUE(first.Layout().empty());

    TF_Listagem5 second;
    second.logoSource = [] { return QImage(); };
    second.CriaRelatorio(&query, {column("ESPECIE", 80)}, OrigemListagem::TableView);
    const report::Document d = second.Layout();
    ASSERT_EQ(d.pageCount(), 1);
    // Nothing was assigned to the title label, so this is the text the listing starts out with.
    EXPECT_EQ(textsOf(d, 1, "QRBand2"), QStringList{"Título do Relatório"});
    EXPECT_EQ(textsOf(d, 1, "ColumnHeaderBand1"), QStringList{"especie"});
    EXPECT_TRUE(textsOf(d, 1, "DetailBand1").isEmpty());
    EXPECT_EQ(itemsOf(d, "QRLabel4").at(0)["text"].toString(), " TAVRO - Sistemas Corporativos");
    EXPECT_EQ(d.title, "Visualização");
}

class LongListing : public Listing {
protected:
    void SetUp() override
    {
        // At 14 px a row, 150 rows make 2100 px of detail, meant to run over more than one page.
        rows = 150;
        Listing::SetUp();
    }
};

TEST_F(LongListing, LogoIsLoadedOncePerReportWhateverThePagesAndPasses)
{
    for (int variant : {0, 5}) {
        int loads = 0;
        // Counts its calls, so the test sees how often the listing asks for the picture. The
        // counter starts again at 0 for each listing class.
        auto source = [&] {
            ++loads;
            QImage logo(20, 10, QImage::Format_RGB32);
            logo.fill(Qt::blue);
            return logo;
        };
        // Both classes are handled through their common base from here on, so that the checks
        // below are written once.
        std::unique_ptr<RelatorioBase> r;
        if (variant == 0) {
            auto l = std::make_unique<TF_Listagem>();
            l->CriaRelatorio(&query, {column("CODIGO_EMPRESA", 60), column("ESPECIE", 80), column("DATA", 80),
                                      column("DOCUMENTO", 120), column("DESCRICAO_ERRO", 300)});
            r = std::move(l);
        } else {
            auto l = std::make_unique<TF_Listagem5>();
            // The widths add up to 640, and four gaps of 10 make 680, which is below the 718 where
            // this class would turn the page.
            l->CriaRelatorio(&query,
                             {column("CODIGO_EMPRESA", 60), column("ESPECIE", 80), column("DATA", 80),
                              column("DOCUMENTO", 120), column("DESCRICAO_ERRO", 300)},
                             OrigemListagem::TableView);
            r = std::move(l);
        }
        // Set after CriaRelatorio and still in time, because the picture is fetched during Layout.
        r->logoSource = source;
        r->element("QRBand2", "QRLabel1").text = "Listagem Inconsistências Contábeis";
        const report::Document d = r->Layout();
        // With a single page, loading once per page could not be told from loading once per
        // report.
        ASSERT_GE(d.pageCount(), 2);
        keepPdf(d, QStringLiteral("listagem%1").arg(variant));
        // A second layout of the same report must reuse the picture already loaded; otherwise the
        // counter would stand at 2.
        r->Layout();
        EXPECT_EQ(loads, 1) << variant;
        // Every page carries the logo, 41 or 61 px high.
        EXPECT_EQ(int(itemsOf(d, "QRImage1").size()), d.pageCount());
        EXPECT_EQ(itemsOf(d, "QRImage1")[0]["h"].toDouble(), variant == 0 ? 41 : 61);
        // A switched-off logo is not loaded.
        TF_Listagem off;
        // Shares the counting source with the listing above, so the counter must still stand at 1
        // after this layout.
        off.logoEnabled = false;
        off.logoSource = source;
        off.CriaRelatorio(&query, {column("ESPECIE", 80)});
        off.Layout();
        EXPECT_EQ(loads, 1);
    }
}

TEST_F(Listing, CompanyLogoFromTheDatabaseAndOneThatIsNoPicture)
{
    addCompany(1, "Com logo", tavro::test::redBitmap(30, 10));
    addCompany(2, "Bytes quaisquer", QByteArray::fromHex("00112233"));
    // Company 2 has bytes that do not form a picture and company 99 was never added. Both must
    // give a normal page without the logo item, not an error.
    struct Case {
        int company;
        bool logo;
    } cases[] = {{1, true}, {2, false}, {99, false}};
    for (const Case& c : cases) {
        // Comes before the listing is created and laid out, since the logo belongs to the company
        // that is current at that time.
        setCurrentCompany(c.company);
        TF_Listagem l;  // the real LogotipoEmpresa
        l.CriaRelatorio(&query, {column("ESPECIE", 80)});
        const report::Document d = l.Layout();
        ASSERT_EQ(d.pageCount(), 1);
        EXPECT_EQ(itemsOf(d, "QRImage1").size(), c.logo ? 1u : 0u) << c.company;
    }
}

}  // namespace
