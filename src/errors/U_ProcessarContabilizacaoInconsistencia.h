#pragma once
// The list of accounting inconsistencies the error dialog opens after the
// host's online accounting refused an operation: the rows of
// TAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO in a table view with a row count in
// its footer, and a print button.
//
// The printed report (reports/inconsistency_report) reads Q_Inconsistencia
// (DESCRICAO_ERRO in full) and the two header texts sEmpresaContabil and
// sPeriodoContabil.

#include "framework/C_Form5.h"
#include "platform/db/query.h"
#include "platform/ui/table_view.h"

namespace tavro::errors {

class TF_ProcessarContabilizacaoInconsistencia : public framework::TF_Single_Form5 {
    Q_OBJECT
public:
    // Creation runs FormCreate: opens the query and reads the header texts;
    // database errors propagate to the creator.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;
    QString sPeriodoContabil;
    db::Query Q_Inconsistencia;
    db::Query* DS_Inconsistencia;  // the rows the grid and the report read
    ui::TableView* cxGrid1;
    ui::SpeedButton* B_Imprime;

    // Sends the report to the printer.
    void B_ImprimeClick();

private:
    void FormCreate();
};

}  // namespace tavro::errors
