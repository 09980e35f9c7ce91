#pragma once
// Mirror invoice in the Quenalo customer layout: one page per invoice on the
// window's printer as the window has it set.
#include "TF_Espelho_Nota_Saida.h"

namespace tavro::mirror_invoice {

// Prints every invoice picked under CLAUSULA_IN key 1 on the window's printer.
void ImpressaoNotaEspelhoQuenalo(TF_Espelho_Nota_Saida*& window);

}  // namespace tavro::mirror_invoice
