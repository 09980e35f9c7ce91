/*
 * Gives the mirror window its SQL and runs the lookups that fill it. loadStatements() puts
 * embedded statements into the form's queries and has to come before openWindowQueries(), which
 * opens the invoice list, the parameters of its first invoice's company and, through
 * refreshLoadChecks(), the two load checks. The remaining functions run short queries of their own
 * and return plain values for a company or period choice.
 */
#include "host/mirror_window/mirror_statements.h"

#include "TF_Espelho_Nota_Saida.h"
#include "platform/db/embedded_statement.h"

namespace tavro::host::mirror {

namespace {

// Statements are looked up by name under "mirror_window/", so a name used here must match an
// embedded one there.
QString statement(const char* name)
{
    return tavro::db::embeddedStatement(QStringLiteral("mirror_window/") + QLatin1String(name));
}

}  // namespace

// Only sets texts; no query is opened and no parameter bound here.
void loadStatements(TF_Espelho_Nota_Saida& form)
{
    form.SQL_Imprime_Nota = statement("espelho_imprime_nota");
    form.Q_Imprime_Nota.setSql(form.SQL_Imprime_Nota);
    // One text serves both item queries, so an edit to that statement reaches both; the
    // observations below are shared the same way.
    const QString items = statement("espelho_item_nota");
    form.Q_Item_Nota.setSql(items);
    form.Q_Item_Nota_MetodoC.setSql(items);
    form.Q_Item_Nota_Servico.setSql(statement("espelho_item_nota_servico"));
    const QString observations = statement("espelho_observacao");
    form.Q_Observacao.setSql(observations);
    form.Q_Observacao_MetodoC.setSql(observations);
    // With commissioned representatives or a distribution load the load's own
    // notes go to the foot as well.
    form.Q_ObservacaoMarchant.setSql(statement("espelho_observacao_marchant"));
    form.Q_Parametros.setSql(statement("espelho_parametros"));
    form.Q_Frete.setSql(statement("espelho_frete"));
    form.Q_VerificaMarchant.setSql(statement("espelho_verifica_marchant"));
    form.Q_VerificaDistribuicao.setSql(statement("espelho_verifica_distribuicao"));
    form.Q_Resumo.setSql(statement("espelho_resumo"));
    form.Q_PesoNota.setSql(statement("espelho_peso_nota"));
    form.Q_PesquisaEmpresa.setSql(statement("espelho_pesquisa_empresa"));
    form.Q_Nota_Saida.setSql(statement("espelho_nota_saida"));
}

// The company comes from a database package function, not from the form, and DUAL makes the query
// return a single row.
double sessionCompany(const QString& databaseName)
{
    tavro::db::Query q(databaseName);
    q.setSql(QStringLiteral("SELECT TAVRO.PKG_TAVRO.Get_Empresa EMPRESA FROM DUAL"));
    q.open();
    return q.fieldByName(QStringLiteral("EMPRESA")).asFloat();
}

std::vector<Company> companies(const QString& databaseName)
{
    tavro::db::Query q(databaseName);
    q.setSql(statement("espelho_empresas"));
    q.open();
    std::vector<Company> list;
    // Keeps the order in which the statement returns the companies; no rows give an empty list.
    for (q.first(); !q.eof(); q.next())
        list.push_back({q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(),
                        q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                        q.fieldByName(QStringLiteral("NOME_FANTASIA")).asString()});
    return list;
}

std::pair<QDate, QDate> issuePeriod(const QString& databaseName, double company)
{
    tavro::db::Query q(databaseName);
    q.setSql(statement("espelho_periodo_notas"));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setFloat(company);
    q.open();
    // A null first date is taken to mean that the company has no invoices, and the period becomes
    // today to today instead of two invalid dates.
    if (q.fieldByName(QStringLiteral("PRIMEIRA")).isNull())
        return {QDate::currentDate(), QDate::currentDate()};
    return {q.fieldByName(QStringLiteral("PRIMEIRA")).asDateTime().date(),
            q.fieldByName(QStringLiteral("ULTIMA")).asDateTime().date()};
}

// Binds the load of the list's current invoice, so it has to run again whenever another invoice
// becomes current.
void refreshLoadChecks(TF_Espelho_Nota_Saida& form)
{
    // With the list closed there is no row to read, so the checks run for load 0.
    const double load =
        form.Q_Nota_Saida.active() ? form.Q_Nota_Saida.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asFloat() : 0;
    for (tavro::db::Query* check : {&form.Q_VerificaMarchant, &form.Q_VerificaDistribuicao}) {
        // An open query would keep the rows of the former load; it is closed, given the new key
        // and opened again.
        check->close();
        check->paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setFloat(load);
        check->open();
    }
}

// Without a period the plain list statement is set again, which replaces a period variant left by
// an earlier call. Parameters are bound after setSql() because they belong to the new text. For a
// period ending on 31 March, DATA_FINAL becomes 1 April at 00:00.
void openWindowQueries(TF_Espelho_Nota_Saida& form, const std::optional<InvoicePeriod>& period)
{
    tavro::db::Query& list = form.Q_Nota_Saida;
    list.close();
    list.setSql(statement(period ? "espelho_nota_saida_periodo" : "espelho_nota_saida"));
    if (period) {
        list.paramByName(QStringLiteral("CODIGO_EMPRESA")).setFloat(period->company);
        list.paramByName(QStringLiteral("DATA_INICIAL")).setDateTime(period->from.startOfDay());
        // The whole last day: issue dates carry a time.
        list.paramByName(QStringLiteral("DATA_FINAL")).setDateTime(period->to.addDays(1).startOfDay());
    }
    list.open();
    // The parameters and load checks below read the current row, so the list must be open and on
    // its first invoice before they run.
    form.Q_Nota_Saida.first();
    form.Q_Parametros.close();
    form.Q_Parametros.paramByName(QStringLiteral("CODIGO_EMPRESA"))
        .setFloat(form.Q_Nota_Saida.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    form.Q_Parametros.open();
    refreshLoadChecks(form);
}

}  // namespace tavro::host::mirror
