// Listings built from the screens' own grids.
#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/table_view.h"
#include "reports/U_Listagem.h"
#include "reports/U_Listagem5.h"
#include "reports_fixture.h"
#include "support/qt_printers.h"

using namespace tavro;
using namespace tavro::reports;
using namespace tavro::reports::test;
using report::Alignment;

namespace {

// One row is enough here, since the tests are about which columns are taken over from a grid and
// how they are aligned.
class GridListing : public HostDatabase {
protected:
    void SetUp() override
    {
        HostDatabase::SetUp();
        native(QStringLiteral("insert into %1 (codigo_empresa, data, chave, especie, documento) "
                              "values (7, '2025-03-05 00:00:00', 11, 'NF', 'D1')")
                   .arg(table("TAVRO_FIS", "INCONSISTENCIA_CONTABILIZACAO")));
        query.setSql("select codigo_empresa, especie, documento from tavro_fis.inconsistencia_contabilizacao");
        query.open();
    }
    // Each column differs in one respect: the first gives a title alignment but none for its
    // cells, the second is hidden, and the third has no caption but alignments for both. Without a
    // caption, the heading falls back to the field name DOCUMENTO.
    std::vector<ui::GridColumn> columns() const
    {
        return {{"CODIGO_EMPRESA", "Empresa", 76, true, Qt::AlignCenter},
                {"ESPECIE", "Espécie", 126, false},
                {"DOCUMENTO", "", 146, true, Qt::AlignLeft, Qt::AlignRight}};
    }
    db::Query query;
};

TEST_F(GridListing, PlainGridThroughTheFirstListingPrintsVisibleColumnsWithTheGridsAlignments)
{
    ui::DataGrid grid;
    grid.setDataSet(&query);
    grid.setColumns(columns());
    TF_Listagem listing;
    // An empty picture in place of the company's logo, so the layout does not depend on one.
    listing.logoSource = [] { return QImage(); };
    listing.CriaRelatorio(grid);
    const report::Document d = listing.Layout();
    EXPECT_EQ(textsOf(d, 1, "ColumnHeaderBand1"), (QStringList{"Empresa", "DOCUMENTO"}));
    EXPECT_EQ(textsOf(d, 1, "DetailBand1"), (QStringList{"7", "D1"}));
    // The first column is 76 wide and a gap of 10 follows, so the second starts at 86. The numbers
    // in the element names count printed columns: with ESPECIE hidden, Cabecalho2 and Coluna2
    // belong to DOCUMENTO.
    EXPECT_EQ(itemsOf(d, "Cabecalho2").at(0)["x"].toDouble(), 86);
    EXPECT_EQ(itemsOf(d, "Coluna2").at(0)["w"].toDouble(), 146);
    EXPECT_EQ(d.style(*findItem(d, "Cabecalho1")).alignment, Alignment::Center);
    EXPECT_EQ(d.style(*findItem(d, "Coluna1")).alignment, Alignment::Right);  // a number without its own
    EXPECT_EQ(d.style(*findItem(d, "Coluna2")).alignment, Alignment::Right);  // the column's own
}

// This listing prints hidden columns as well, so Coluna2 is ESPECIE here and not DOCUMENTO. The
// same columns go through a table view and a plain grid: the text cell comes out right-aligned
// from the first and left-aligned from the second.
TEST_F(GridListing, TableViewThroughTheSecondListingPrintsEveryColumnRightJustifiedText)
{
    ui::TableView view;
    view.setDataSet(&query);
    view.setColumns(columns());
    TF_Listagem5 listing;
    listing.logoSource = [] { return QImage(); };
    listing.CriaRelatorio(view);
    const report::Document d = listing.Layout();
    EXPECT_EQ(textsOf(d, 1, "ColumnHeaderBand1"), (QStringList{"Empresa", "Espécie", "DOCUMENTO"}));
    EXPECT_EQ(d.style(*findItem(d, "Coluna2")).alignment, Alignment::Right);

    ui::DataGrid grid;
    grid.setDataSet(&query);
    grid.setColumns(columns());
    TF_Listagem5 fromGrid;
    fromGrid.logoSource = [] { return QImage(); };
    fromGrid.CriaRelatorio(grid);
    const report::Document g = fromGrid.Layout();
    EXPECT_EQ(textsOf(g, 1, "ColumnHeaderBand1").size(), 3);
    EXPECT_EQ(g.style(*findItem(g, "Coluna2")).alignment, Alignment::Left);
}

}  // namespace
