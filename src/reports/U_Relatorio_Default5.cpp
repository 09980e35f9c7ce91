/*
 * Builds the header and footer of the second report page in the constructor, on the inherited
 * Relatorio. The names that shared code looks up, QRImage1 in QRBand2 and the date and page items
 * in QRBand4, are the same as on the other page, so the logo loader and the landscape shift work
 * on both.
 */
#include "reports/U_Relatorio_Default5.h"

namespace tavro::reports {

using report::Alignment;
using report::ElementKind;
using report::FontSpec;

TF_Relatorio_Default5::TF_Relatorio_Default5()
{
    report::Report& r = Relatorio;
    r.name = QStringLiteral("F_Relatorio_Default5");
    r.title = QStringLiteral("Visualização");
    r.font = FontSpec{QStringLiteral("Arial"), 13};
    r.printIfEmpty = true;

    r.pageHeader.name = QStringLiteral("QRBand2");
    r.pageHeader.height = 56;
    report::Element logo = makeLabel(QStringLiteral("QRImage1"), {}, 4, 2, 145, 47);
    logo.kind = ElementKind::Image;
    r.pageHeader.elements.push_back(logo);
    // No width is passed, so makeLabel turns autoSize on and the title is sized by its text.
    report::Element title = makeLabel(QStringLiteral("QRLabel1"), QStringLiteral("Título do Relatório"), 561, 26);
    title.font = FontSpec{QStringLiteral("Arial"), 19};
    r.pageHeader.elements.push_back(title);
    r.pageHeader.elements.push_back(makeLine(QStringLiteral("QRShape2"), 0, 49, 718));
    // The header loads the logo too (once, by the tag rule).
    r.pageHeader.beforePrint = [this](report::BandEvent&) { CarregaLogotipo(); };

    r.pageFooter.name = QStringLiteral("QRBand4");
    r.pageFooter.height = 33;
    r.pageFooter.elements.push_back(makeLine(QStringLiteral("ShapeRodape"), 0, 0, r.bandWidth(), 3));
    report::Element system =
        makeLabel(QStringLiteral("QRLabel4"), QStringLiteral(" TAVRO - Sistemas Corporativos"), 0, 8);
    system.alignToBand = true;
    r.pageFooter.elements.push_back(system);
    r.pageFooter.elements.push_back(makeLabel(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"), 388, 8));
    r.pageFooter.elements.push_back(makeSysData(QStringLiteral("QRSysData1"), ElementKind::DateTime, 446, 8, 68));
    r.pageFooter.elements.push_back(makeLabel(QStringLiteral("QRLabel6"), QStringLiteral("Página:"), 624, 8));
    report::Element page = makeSysData(QStringLiteral("QRSysData2"), ElementKind::PageNumber, 672, 8, 46);
    // Undoes the autoSize that makeSysData sets, keeping the box at 46 px: 672 + 46 = 718, the
    // portrait band width.
    page.autoSize = false;
    r.pageFooter.elements.push_back(page);
}

}  // namespace tavro::reports
