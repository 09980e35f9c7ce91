#pragma once
// The common page of the library's reports: A4 portrait, the company logo and
// a title at the top of every page, a footer with the system's name, the
// printing date and time and the page number. Not printed when its dataset is
// empty. Bands: QRBand2 (page header) with QRImage1, QRLabel1, QRShape1;
// QRBand4 (page footer) with QRShape2, QRLabel4, QRLabel5, QRSysData1,
// QRLabel6, QRSysData2.
#include "reports/report_base.h"

namespace tavro::reports {

class TF_Relatorio_Default : public RelatorioBase {
public:
    TF_Relatorio_Default();

    report::Element& QRLabel1() { return element(QStringLiteral("QRBand2"), QStringLiteral("QRLabel1")); }
    report::Element& QRImage1() { return element(QStringLiteral("QRBand2"), QStringLiteral("QRImage1")); }
};

}  // namespace tavro::reports
