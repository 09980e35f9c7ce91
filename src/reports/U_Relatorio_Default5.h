#pragma once
// The second edition of the report page: the title at a fixed place, a 3 px
// footer rule, printed even when its dataset is empty, report title
// "Visualização". Bands: QRBand2 (page header) with QRImage1, QRLabel1,
// QRShape2; QRBand4 (page footer) with ShapeRodape, QRLabel4, QRLabel5,
// QRSysData1, QRLabel6, QRSysData2.
#include "reports/report_base.h"

namespace tavro::reports {

class TF_Relatorio_Default5 : public RelatorioBase {
public:
    TF_Relatorio_Default5();

    report::Element& QRLabel1() { return element(QStringLiteral("QRBand2"), QStringLiteral("QRLabel1")); }
    report::Element& QRImage1() { return element(QStringLiteral("QRBand2"), QStringLiteral("QRImage1")); }
};

}  // namespace tavro::reports
