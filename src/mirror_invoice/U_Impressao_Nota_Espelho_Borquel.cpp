/*
 * Prints invoices at the family's base positions, leaving the page geometry at the option defaults
 * and passing a default-built layout through the printMirrorInvoices callback.
 */
#include "mirror_invoice/U_Impressao_Nota_Espelho_Borquel.h"

#include "mirror_invoice/borquel_family.h"

namespace tavro::mirror_invoice {

void ImpressaoNotaEspelhoBorquel(TF_Espelho_Nota_Saida*& window)
{
    static const BorquelFamilyLayout layout{};  // the family's base positions
    MirrorPrintOptions options;
    options.layoutName = QStringLiteral("Borquel");
    printMirrorInvoices(*window, options, [](MirrorPrintRun& run) { printBorquelFamilyInvoice(run, layout); });
}

}  // namespace tavro::mirror_invoice
