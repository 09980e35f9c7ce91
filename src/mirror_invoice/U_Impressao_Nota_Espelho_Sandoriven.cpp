#include "mirror_invoice/U_Impressao_Nota_Espelho_Sandoriven.h"

#include "mirror_invoice/borquel_family.h"

namespace tavro::mirror_invoice {

// Borquel with every item row a product row, the net weight always in the
// weight column, body observations at column 22, no blank row and no
// freight notice.
BorquelFamilyLayout sandorivenLayout()
{
    BorquelFamilyLayout layout;
    layout.observationItemRows = false;
    layout.quantityByBillingUnit = false;
    layout.bodyObservationColumn = 22;
    layout.blankRowWhenFewLines = false;
    layout.freightNotice = false;
    return layout;
}

void ImpressaoNotaEspelhoSandoriven(TF_Espelho_Nota_Saida*& window)
{
    static const BorquelFamilyLayout layout = sandorivenLayout();
    MirrorPrintOptions options;
    options.layoutName = QStringLiteral("Sandoriven");
    printMirrorInvoices(*window, options, [](MirrorPrintRun& run) { printBorquelFamilyInvoice(run, layout); });
}

}  // namespace tavro::mirror_invoice
