/*
 * Prints invoices for one customer by feeding the shared printBorquelFamilyInvoice a table of
 * positions. The entry function builds that table on its first call, sets the page geometry and
 * hands control to printMirrorInvoices, whose callback prints with the table.
 */
#include "mirror_invoice/U_ImpressaoNotaEspelhoTelvo.h"

#include "mirror_invoice/borquel_family.h"

namespace tavro::mirror_invoice {

namespace {

// Sandoriven's rules on a taller page without the company block.
BorquelFamilyLayout telvoLayout()
{
    // Starts as a copy, so a field not assigned below keeps Sandoriven's value and follows later
    // changes to it.
    BorquelFamilyLayout layout = sandorivenLayout();
    layout.companyBlock = false;
    layout.invoiceNumber = {1, 127};
    layout.natureDescription = {11, 12};
    layout.natureCode = {11, 58};
    layout.customerRow1 = 15;
    layout.customerColumns1 = {12, 110, 149};
    layout.customerRow2 = 18;
    layout.customerColumns2 = {12, 86, 120, 149};
    layout.customerRow3 = 20;
    layout.customerColumns3 = {12, 66, 97, 104};
    layout.firstItemRow = 31;
    layout.itemColumns = {11, 20, 79, 86, 91, 99, 109, 124, 145, 157};
    layout.taxTotalsRow = 58;
    layout.freightRow = 61;
    layout.totalsColumns = {23, 52, 83, 111, 141};
    layout.carrierRow1 = 65;
    layout.carrierColumns1 = {12, 101, 106, 133};
    layout.carrierRow2 = 67;
    layout.carrierColumns2 = {12, 87, 127, 133};
    layout.volumesRow = 70;
    layout.volumesColumns = {15, 25, 59, 120, 141};
    layout.summaryRow = 75;
    // Five guideline rows, 75 to 79, end right above the first order row at 80.
    layout.guidelineFirstRow = 75;
    layout.guidelineLastRow = 79;
    layout.orderRows = {80, 81, 82, 83, 84};
    layout.sheetMarks = {2, 127, 61, 141};
    return layout;
}

}  // namespace

void ImpressaoNotaEspelhoTelvo(TF_Espelho_Nota_Saida*& window)
{
    // Static storage lets the captureless lambda below use the layout.
    static const BorquelFamilyLayout layout = telvoLayout();
    MirrorPrintOptions options;
    options.geometry = MirrorGeometry{100, 165, TRDprint::LinhasPorPolegada::Oito, TRDprint::TamanhoFonte::S20cpp};
    options.layoutName = QStringLiteral("Telvo");
    printMirrorInvoices(*window, options, [](MirrorPrintRun& run) { printBorquelFamilyInvoice(run, layout); });
}

}  // namespace tavro::mirror_invoice
