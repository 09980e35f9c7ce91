#pragma once
// Mirror invoice in the Durmanto customer layout: 96 rows x 175 columns at
// 8 lpi, at most 20 item rows a page, long invoices continued on further pages.
#include <QString>

#include "TF_Espelho_Nota_Saida.h"

namespace tavro::mirror_invoice {

// Prints every invoice picked under CLAUSULA_IN key 1 on the window's printer.
// Leaves the printer at the layout's geometry.
void ImpressaoNotaEspelhoDurmanto(TF_Espelho_Nota_Saida*& window);

}  // namespace tavro::mirror_invoice
