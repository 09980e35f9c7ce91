#pragma once
// Mirror invoice in the Telvo customer layout.
#include "TF_Espelho_Nota_Saida.h"

namespace tavro::mirror_invoice {

// Prints every invoice picked under CLAUSULA_IN key 1 on the window's printer.
void ImpressaoNotaEspelhoTelvo(TF_Espelho_Nota_Saida*& window);

}  // namespace tavro::mirror_invoice
