#pragma once
// The statements of the host's mirror-invoice window (Oracle dialect, one
// file each in statements/, embedded like the units'). They yield every column
// the five mirror layouts read: espelho_imprime_nota ends in its WHERE clause so
// the print run can append the selection and the order; espelho_item_nota gives
// product rows, then observation and discount rows without a product code;
// espelho_item_nota_servico's CODIGO_UNIDADE_MEDIDA_FATURAM holds the text
// "NULL"; espelho_nota_saida lists the invoices with their item count
// (products and services), espelho_nota_saida_periodo one company's issued in
// a period.
#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class TF_Espelho_Nota_Saida;

namespace tavro::host::mirror {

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
// The companies, by code: code, registered name and trade name.
struct Company {
    double code = 0;
    QString name;
    QString tradeName;
};
std::vector<Company> companies(const QString& databaseName);
// The first and last issue date of the company's invoices (today twice when
// it has none).
std::pair<QDate, QDate> issuePeriod(const QString& databaseName, double company);

// Re-reads the two load checks for the list's current invoice.
void refreshLoadChecks(TF_Espelho_Nota_Saida& form);

}  // namespace tavro::host::mirror
