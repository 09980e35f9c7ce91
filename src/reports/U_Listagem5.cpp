/*
 * Builds a listing whose column choice and alignment depend on the kind of view it comes from. The
 * constructor adjusts the inherited bands; the main CriaRelatorio binds the dataset, filters the
 * columns and derives alignment from field types. The two view overloads forward to it and differ
 * in the origin they pass.
 */
#include "reports/U_Listagem5.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/table_view.h"

namespace tavro::reports {

using report::Alignment;
using report::FontSpec;

TF_Listagem5::TF_Listagem5()
{
    report::Report& r = Relatorio;
    r.name = QStringLiteral("F_Listagem5");
    r.pageHeader.height = 66;
    QRImage1().height = 61;
    QRLabel1().y = 40;
    // The line sits at 61, level with the image height, which leaves 5 pixels of the 66-pixel
    // header below it.
    element(QStringLiteral("QRBand2"), QStringLiteral("QRShape2")).y = 61;

    r.columnHeader.name = QStringLiteral("ColumnHeaderBand1");
    r.columnHeader.height = 20;
    r.columnHeader.background = QColor(0xC0, 0xC0, 0xC0);
    r.detail.name = QStringLiteral("DetailBand1");
    r.detail.height = 17;
    r.detail.background = Qt::white;

    r.pageFooter.frameTop = true;
    element(QStringLiteral("QRBand4"), QStringLiteral("ShapeRodape")).visible = false;
    // Puts the whole footer on one line, whatever heights the base gave its elements.
    for (report::Element& e : r.pageFooter.elements)
        e.y = 4;
    element(QStringLiteral("QRBand4"), QStringLiteral("QRLabel5")).x = 393;
    element(QStringLiteral("QRBand4"), QStringLiteral("QRSysData1")).x = 451;
}

void TF_Listagem5::CriaRelatorio(db::Query* dataset, const std::vector<ColunaListagem>& columns, OrigemListagem origin)
{
    // Without a dataset nothing is bound and no columns are built; the field lookups below need
    // one.
    if (!dataset)
        return;
    setDataset(QStringLiteral("DataSet"), *dataset);
    Relatorio.dataset = QStringLiteral("DataSet");
    std::vector<ColunaListagem> printed;
    // Hidden columns are dropped for BandedTableView only. The Grid and TableView overloads below
    // therefore print them too.
    for (const ColunaListagem& c : columns)
        if (c.visible || origin != OrigemListagem::BandedTableView)
            printed.push_back(c);
    buildListingColumns(*this, printed, [&](const ColunaListagem& c) {
        // Numbers right in every view; the table views also right-justify
        // text and dates.
        const db::FieldType type = dataset->fieldByName(c.field).type();
        // A Text field is left-aligned from a Grid but right-aligned from a TableView; Float is
        // right-aligned from both, and types not named here stay left.
        const bool right =
            type == db::FieldType::Float ||
            (origin != OrigemListagem::Grid && (type == db::FieldType::Text || type == db::FieldType::DateTime));
        const Alignment a = right ? Alignment::Right : Alignment::Left;
        // Heading and cells share one alignment; the column's own alignment settings are not
        // consulted.
        return std::pair{a, a};
    });
}

}  // namespace tavro::reports

namespace tavro::reports {

void TF_Listagem5::CriaRelatorio(ui::DataGrid& Grid)
{
    CriaRelatorio(Grid.dataSet(), columnsOf(*Grid.queryModel()), OrigemListagem::Grid);
}

void TF_Listagem5::CriaRelatorio(ui::TableView& cxGridTV)
{
    CriaRelatorio(cxGridTV.dataSet(), columnsOf(*cxGridTV.queryModel()), OrigemListagem::TableView);
}

}  // namespace tavro::reports
