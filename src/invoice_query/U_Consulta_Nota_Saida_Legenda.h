#pragma once
// The legend of the query screen's row colours.
#include "framework/C_Form.h"

namespace tavro::invoice_query {

class TF_Consulta_Nota_Saida_Legenda : public framework::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Consulta_Nota_Saida_Legenda(QWidget* parent = nullptr);
};

}  // namespace tavro::invoice_query
