/*
 * Turns a grid's columns into plain records, and records into pairs of header label and data cell.
 * The caller supplies the alignment rule, and each data cell takes the x its label was given. The
 * page can turn landscape midway, which moves footer items by name, so QRBand4 and its four date
 * and page items must exist beforehand. Visibility is copied into the records but not filtered
 * here.
 */
#include "reports/listing_columns.h"

#include <cmath>

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/query_model.h"
#include "reports/report_base.h"

namespace tavro::reports {

namespace {
// Flags that are neither right nor centre, including no flag at all, end up as left.
report::Alignment toAlignment(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return report::Alignment::Right;
    if (a & Qt::AlignHCenter)
        return report::Alignment::Center;
    return report::Alignment::Left;
}
}  // namespace

std::vector<ColunaListagem> columnsOf(const ui::QueryModel& model)
{
    std::vector<ColunaListagem> out;
    const db::Query* query = model.query();
    for (const ui::GridColumn& c : model.columns()) {
        report::Alignment cells = toAlignment(c.alignment);
        // No horizontal flag means the column leaves the choice open. Only a Float field then goes
        // right; a missing query or unknown field gives left.
        if (!(c.alignment & Qt::AlignHorizontal_Mask)) {
            const db::Field* field = query ? query->findField(c.fieldName) : nullptr;
            cells = field && field->type() == db::FieldType::Float ? report::Alignment::Right : report::Alignment::Left;
        }
        out.push_back({c.caption.isEmpty() ? c.fieldName : c.caption, c.width, toAlignment(c.titleAlignment), cells,
                       c.visible, c.fieldName});
    }
    return out;
}

void buildListingColumns(
    RelatorioBase& r, const std::vector<ColunaListagem>& columns,
    const std::function<std::pair<report::Alignment, report::Alignment>(const ColunaListagem&)>& alignmentOf)
{
    report::Band& header = r.Relatorio.columnHeader;
    report::Band& detail = r.Relatorio.detail;
    // The band widths of the designer: 718 px portrait, 1046 px landscape.
    auto bandWidth = [&] { return std::floor(r.Relatorio.bandWidth()); };
    int n = 0;
    for (const ColunaListagem& column : columns) {
        ++n;
        const auto [titleAlign, dataAlign] = alignmentOf(column);
        report::Element label;
        label.name = QStringLiteral("Cabecalho%1").arg(n);
        label.text = column.caption;
        label.width = column.width;
        label.y = 2;
        label.height = header.height - 2;
        label.font = report::FontSpec{r.Relatorio.font.family, r.Relatorio.font.pixelSize, /*bold=*/true};
        label.alignment = titleAlign;
        const double left = header.append(label).x;

        report::Element text;
        text.name = QStringLiteral("Coluna%1").arg(n);
        text.kind = report::ElementKind::DataText;
        text.field = column.field;
        text.height = detail.height;
        text.alignment = dataAlign;
        detail.elements.push_back(text);
        // Taken after push_back, which may move the vector's storage.
        report::Element& cell = detail.elements.back();
        cell.x = left;
        cell.width = column.width;

        // With a 718 px band, a cell at 700 that is 64 wide ends at 764 and turns the page. The
        // orientation test makes the turn and the footer shift happen only once.
        if (cell.right() > bandWidth() && r.Relatorio.page.orientation == report::Orientation::Portrait) {
            r.Relatorio.page.orientation = report::Orientation::Landscape;
            for (const char* name : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"})
                r.element(QStringLiteral("QRBand4"), QLatin1String(name)).x += kLandscapeShift;
        }
        // The width is computed again, so after a turn the same cell is measured against 1046 px.
        // Both halves are removed together to keep labels and cells paired; n is not set back, so
        // names may skip a number.
        if (cell.right() > bandWidth()) {
            header.elements.pop_back();
            detail.elements.pop_back();
        }
    }
}

}  // namespace tavro::reports
