/*
 * Fills the inherited Relatorio with a fixed page header and page footer, all in the constructor,
 * so a derived class starts from a finished page. Elements are looked up later by band name and
 * element name, which is also how the logo loader reaches the picture. No logo is loaded here:
 * that waits for the before-print hook that RelatorioBase installs.
 */
#include "reports/U_Relatorio_Default.h"

namespace tavro::reports {

using report::Alignment;
using report::ElementKind;
using report::FontSpec;

TF_Relatorio_Default::TF_Relatorio_Default()
{
    report::Report& r = Relatorio;
    r.name = QStringLiteral("F_Relatorio_Default");
    r.font = FontSpec{QStringLiteral("Arial"), 13};
    r.printIfEmpty = false;

    r.pageHeader.name = QStringLiteral("QRBand2");
    r.pageHeader.height = 56;
    // Made as a label with an empty caption, then turned into an image. Passing a width keeps
    // autoSize off, so the box stays 146 by 47.
    report::Element logo = makeLabel(QStringLiteral("QRImage1"), {}, 2, 2, 146, 47);
    logo.kind = ElementKind::Image;
    logo.stretchImage = true;
    r.pageHeader.elements.push_back(logo);
    // Right-aligned to the band, growing downwards with a long title.
    report::Element title =
        makeLabel(QStringLiteral("QRLabel1"), QStringLiteral("Título do Relatório"), 160, 14, r.bandWidth() - 160, 23);
    // The label starts at 160 and is bandWidth() - 160 wide, so its right edge falls on the band's
    // edge.
    title.alignment = Alignment::Right;
    title.alignToBand = true;
    title.autoStretch = true;
    title.font = FontSpec{QStringLiteral("Tahoma"), 19};
    title.background = Qt::white;
    r.pageHeader.elements.push_back(title);
    r.pageHeader.elements.push_back(makeLine(QStringLiteral("QRShape1"), -3, 52, 746));

    r.pageFooter.name = QStringLiteral("QRBand4");
    r.pageFooter.height = 34;
    r.pageFooter.elements.push_back(makeLine(QStringLiteral("QRShape2"), 0, 0, r.bandWidth()));
    r.pageFooter.elements.push_back(
        makeLabel(QStringLiteral("QRLabel4"), QStringLiteral("TAVRO - Sistemas Corporativos"), 2, 8));
    r.pageFooter.elements.push_back(makeLabel(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"), 425, 8));
    r.pageFooter.elements.push_back(makeSysData(QStringLiteral("QRSysData1"), ElementKind::DateTime, 484, 8, 120));
    r.pageFooter.elements.push_back(makeLabel(QStringLiteral("QRLabel6"), QStringLiteral("Página:"), 632, 8));
    // Position and width are 0 because makeSysData turns autoSize on and the alignment to the band
    // takes the place of a fixed x.
    report::Element page = makeSysData(QStringLiteral("QRSysData2"), ElementKind::PageNumber, 0, 8, 0);
    page.alignment = Alignment::Right;
    page.alignToBand = true;
    r.pageFooter.elements.push_back(page);
}

}  // namespace tavro::reports
