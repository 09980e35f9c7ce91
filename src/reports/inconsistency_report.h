#pragma once
// The printed report of the accounting-inconsistency form (`Relatorio` of
// TF_ProcessarContabilizacaoInconsistencia): the recorded inconsistencies with
// the full description in a stretching memo, under a header with the company
// and period lines. The form (and the error dialog's accounting path) builds it
// over its query Q_Inconsistencia and previews or prints it.
// Bands: ppHeaderBand1 (title, pplbEmpresa, pplbPeriodo, column heads),
// ppDetailBand1, ppFooterBand1.
#include <QString>

#include "platform/report/report_model.h"

namespace tavro::db {
class Query;
}

namespace tavro::reports {

// The report over the dataset "Q_Inconsistencia", with the two header texts
// copied into pplbEmpresa and pplbPeriodo (RelatorioBeforePrint).
report::Report RelatorioInconsistencia(const QString& sEmpresaContabil, const QString& sPeriodoContabil);

// Shows the report over the query in the preview window; false when nothing
// was shown (a cancelled layout). Layout errors go on to the caller.
bool VisualizaRelatorioInconsistencia(db::Query& Q_Inconsistencia, const QString& sEmpresaContabil,
                                      const QString& sPeriodoContabil);
// Prints it through the print dialog (B_ImprimeClick); false when the dialog
// was cancelled. A printer that refuses the job throws ReportError.
bool ImprimeRelatorioInconsistencia(db::Query& Q_Inconsistencia, const QString& sEmpresaContabil,
                                    const QString& sPeriodoContabil);

}  // namespace tavro::reports
