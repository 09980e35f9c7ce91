/*
 * Adapts the layout inherited from the report base into a plain listing and fills it from a query
 * and its column descriptions. The constructor fixes bands and footer positions; CriaRelatorio
 * then binds the dataset and hands the columns to buildListingColumns. The grid overload only
 * gathers its arguments and forwards them.
 */
#include "reports/U_Listagem.h"

#include "platform/ui/data_grid.h"

namespace tavro::reports {

using report::ElementKind;
using report::FontSpec;

TF_Listagem::TF_Listagem()
{
    report::Report& r = Relatorio;
    r.name = QStringLiteral("F_Listagem");
    r.pageHeader.height = 49;
    QRImage1().height = 41;
    element(QStringLiteral("QRBand2"), QStringLiteral("QRShape1")).visible = false;

    r.columnHeader.name = QStringLiteral("ColumnHeaderBand1");
    r.columnHeader.height = 18;
    r.columnHeader.background = QColor(0xC0, 0xC0, 0xC0);
    r.detail.name = QStringLiteral("DetailBand1");
    r.detail.height = 14;
    r.detail.background = Qt::white;
    r.detail.font = FontSpec{QStringLiteral("Arial"), 12};

    r.pageFooter.frameTop = true;
    element(QStringLiteral("QRBand4"), QStringLiteral("QRShape2")).visible = false;
    element(QStringLiteral("QRBand4"), QStringLiteral("QRLabel4")).x = -2;
    element(QStringLiteral("QRBand4"), QStringLiteral("QRLabel5")).x = 435;
    element(QStringLiteral("QRBand4"), QStringLiteral("QRSysData1")).x = 496;
    element(QStringLiteral("QRBand4"), QStringLiteral("QRLabel6")).x = 624;
    // Band alignment and automatic sizing are switched off so that the fixed place counts: x 676
    // and width 42 end at 718.
    report::Element& page = element(QStringLiteral("QRBand4"), QStringLiteral("QRSysData2"));
    page.alignToBand = false;
    page.autoSize = false;
    page.x = 676;
    page.width = 42;
}

void TF_Listagem::CriaRelatorio(db::Query* dataset, const std::vector<ColunaListagem>& columns)
{
    if (!dataset)
        return;
    // The dataset is registered under this name and the report refers to it by the same name, so
    // the two strings must match.
    setDataset(QStringLiteral("DataSet"), *dataset);
    Relatorio.dataset = QStringLiteral("DataSet");
    std::vector<ColunaListagem> visible;
    for (const ColunaListagem& c : columns)
        if (c.visible)
            visible.push_back(c);
    // The pair is heading alignment first, cell alignment second.
    buildListingColumns(*this, visible, [](const ColunaListagem& c) {
        return std::pair{c.titleAlignment, c.alignment};
    });
}

}  // namespace tavro::reports

namespace tavro::reports {

void TF_Listagem::CriaRelatorio(ui::DataGrid& Grid)
{
    // The query model is dereferenced before the other overload tests the dataset for null, so the
    // grid must have a model even when it has no dataset.
    CriaRelatorio(Grid.dataSet(), columnsOf(*Grid.queryModel()));
}

}  // namespace tavro::reports
