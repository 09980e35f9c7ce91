#pragma once
// The statements of the host's mirror-invoice window, in Oracle dialect. They
// yield every column the five mirror layouts read.
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

class TF_Espelho_Nota_Saida;

namespace tavro::host::mirror {

// Invoice headers over NOTA_SAIDA aliased by its own name, ending in its WHERE
// clause so the print run can append the selection and the order.
extern const char* const kSqlImprimeNota;
// Product rows, then observation rows and discount rows without a product code.
extern const char* const kSqlItemNotaMetodoC;
// Service items; CODIGO_UNIDADE_MEDIDA_FATURAM holds the text "NULL".
extern const char* const kSqlItemNotaServico;
extern const char* const kSqlObservacaoMetodoC;
extern const char* const kSqlObservacaoMarchant;
extern const char* const kSqlParametros;
extern const char* const kSqlFrete;
extern const char* const kSqlVerificaMarchant;
extern const char* const kSqlVerificaDistribuicao;
extern const char* const kSqlResumo;
extern const char* const kSqlPesoNota;
extern const char* const kSqlPesquisaEmpresa;
// The window's invoice list with its item count (products and services),
// without its order; kSqlNotaSaidaPeriodo narrows it to one company's issue
// dates, kSqlNotaSaidaOrdem sorts it.
extern const char* const kSqlNotaSaida;
extern const char* const kSqlNotaSaidaPeriodo;
extern const char* const kSqlNotaSaidaOrdem;
// First and last issue date of one company's invoices.
extern const char* const kSqlPeriodoNotas;

// The invoices the window lists: one company's, issued from..to (whole days).
struct InvoicePeriod {
    double company = 0;
    QDate from;
    QDate to;
};

// Gives every query of the window its statement and SQL_Imprime_Nota its text.
void loadStatements(TF_Espelho_Nota_Saida& form);

// Opens what the window keeps open while it shows: the invoice list, the
// sales parameters of the session's company and the two load checks, those
// for the load of the list's current invoice.
void openWindowQueries(TF_Espelho_Nota_Saida& form, const std::optional<InvoicePeriod>& period = {});

// The company of the host's session on that database.
double sessionCompany(const QString& databaseName);
// The first and last issue date of the company's invoices (today twice when
// it has none).
std::pair<QDate, QDate> issuePeriod(const QString& databaseName, double company);

// Re-reads the two load checks for the list's current invoice.
void refreshLoadChecks(TF_Espelho_Nota_Saida& form);

}  // namespace tavro::host::mirror
