#pragma once
// The one-invoice print-out ("Espelho da Nota Fiscal") on the first report
// base: the invoice header as detail, its receivables and its items as two
// sub-details, totals, carrier and volumes as summary.
// Bands: QRBand2 (page header), DetailBand1, GroupHeaderBand2 / SubDetail1 /
// GroupFooterBand2 (receivables over Q_Titulo), GroupHeaderBand3 / SubDetail2 /
// GroupFooterBand3 (items over Q_Item_Nota), SummaryBand1, QRBand4 (footer).
#include "platform/db/query.h"
#include "reports/U_Relatorio_Default.h"

namespace tavro::invoice_query {

class TF_Consulta_Nota_Saida_Impressao : public reports::TF_Relatorio_Default {
public:
    TF_Consulta_Nota_Saida_Impressao();

    db::Query Q_Nota_Saida;
    db::Query Q_Titulo;
    db::Query Q_Item_Nota;

    // Running count of the item lines printed; reset by the items header.
    int contador_item = 0;

    // Binds and opens the three queries for one invoice, as the detail
    // window's print does (steps 2 to 4).
    void Abre(double sequencialNotaSaida, double sequencialPedido);

    void F_Relatorio_DefaultBeforePrint();
    void QRBand2BeforePrint();
    void GroupHeaderBand3BeforePrint();
    void Q_Nota_SaidaAfterOpen();
    void Q_TituloAfterOpen();
    void Q_Item_NotaAfterOpen();

protected:
    void BeforePrint() override { F_Relatorio_DefaultBeforePrint(); }
};

// The detail window's print: creates the print-out, opens it for the invoice
// and shows the preview; the report is freed when the preview closes and when
// any step fails (the error goes on to the caller). False when there was
// nothing to show.
bool ImprimeNotaSaida(double sequencialNotaSaida, double sequencialPedido);

}  // namespace tavro::invoice_query
