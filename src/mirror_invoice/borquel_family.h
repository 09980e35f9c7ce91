#pragma once
// The Borquel layout and its two variants (Sandoriven, Telvo) differ only in
// where things go and in a few switches; one routine lays out all three from
// a table of positions. Each variant keeps its own unit and entry point.
#include <array>

#include "mirror_invoice/mirror_print_context.h"

namespace tavro::mirror_invoice {

struct PlacedField {
    int row;
    int column;
};

struct BorquelFamilyLayout {
    bool companyBlock = true;  // EMPRESA ... INSCRICAO_ESTADUAL on rows 4-8
    PlacedField invoiceNumber{5, 148};
    PlacedField natureDescription{11, 5};
    PlacedField natureCode{11, 48};
    int customerRow1 = 13;  // name, document, issue date
    std::array<int, 3> customerColumns1{5, 115, 150};
    int customerRow2 = 15;  // address, district, postcode, exit date
    std::array<int, 4> customerColumns2{5, 85, 128, 150};
    int customerRow3 = 17;  // city, phone, state, state registration
    std::array<int, 4> customerColumns3{5, 70, 98, 120};

    int firstItemRow = 21;
    // code, description, quantity, classification, tax situation, unit,
    // weight/quantity, unit price, total, ICMS rate
    std::array<int, 10> itemColumns{5, 15, 60, 70, 76, 84, 97, 113, 135, 149};
    // Rows without a product code carry observation text and a discount.
    bool observationItemRows = true;
    // Column 97 holds the quantity unless the billing unit is "NULL";
    // otherwise it always holds the net weight.
    bool quantityByBillingUnit = true;
    int bodyObservationColumn = 9;
    bool blankRowWhenFewLines = true;
    bool freightNotice = true;

    int taxTotalsRow = 43;  // the first fixed row: the item area ends above it
    int freightRow = 45;
    std::array<int, 5> totalsColumns{26, 60, 85, 120, 148};
    int carrierRow1 = 48;
    std::array<int, 4> carrierColumns1{9, 94, 103, 138};
    int carrierRow2 = 50;
    std::array<int, 4> carrierColumns2{9, 79, 124, 138};
    int volumesRow = 52;
    std::array<int, 5> volumesColumns{20, 34, 65, 130, 148};
    int summaryRow = 54;
    int guidelineFirstRow = 54;  // heading row; caption one above
    int guidelineLastRow = 58;
    // "Pedido ", "Romaneio ", "Vencimento " (column 30), "Representante ", "Motorista: "
    std::array<int, 5> orderRows{59, 60, 60, 61, 62};
    // An invoice on several sheets: the sheet under the invoice number,
    // "continua" in the invoice-total box (freight row, last totals column).
    SheetMarks sheetMarks{6, 148, 45, 148};
};

// Sandoriven's positions and switches; Telvo starts from them.
BorquelFamilyLayout sandorivenLayout();

// One invoice, the header query on its row.
void printBorquelFamilyInvoice(MirrorPrintRun& run, const BorquelFamilyLayout& layout);

}  // namespace tavro::mirror_invoice
