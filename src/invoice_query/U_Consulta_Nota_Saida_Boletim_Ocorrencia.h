#pragma once
// The occurrence reports recorded against one outgoing invoice (reversals,
// partial returns, exchanges, receipt stubs, payment changes), read-only.
#include "framework/C_Form.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"

namespace tavro::invoice_query {

class TF_Consulta_Nota_Saida_Boletim_Ocorrencia : public framework::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Consulta_Nota_Saida_Boletim_Ocorrencia(QWidget* parent = nullptr);

    db::Query Q_Boletim_Ocorrencia;
    ui::DataGrid* DBGrid1;
};

// Opens the window over the occurrence reports of one invoice and shows it
// modally; a failing query raises before anything is shown.
void MostraBoletimOcorrencia(QWidget* owner, double sequencialNotaSaida);

}  // namespace tavro::invoice_query
