#include "host/mirror_window/mirror_statements.h"

#include "TF_Espelho_Nota_Saida.h"

namespace tavro::host::mirror {

// The line value an invoice shows for a product item: weight or quantity
// times the unit price, less the item's discount.
#define TAVRO_VALOR_LINHA                                                                                              \
    "DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', I.PESO, I.QUANTIDADE) * I.VALOR_UNITARIO * (100 - NVL(I.DESCONTO, 0)) / 100"

// The invoice's first due date after the given one.
#define TAVRO_PROXIMO_VENCIMENTO(after)                                                                                \
    "(SELECT MIN(TTV.DATA_VENCIMENTO) FROM TAVRO_FIN.RELACIONAMENTO_TITULO_RECEBER RTV, TAVRO_FIN.TITULO_RECEBER TTV"  \
    " WHERE TTV.SEQUENCIAL_TITULO_RECEBER = RTV.SEQUENCIAL_TITULO_RECEBER"                                             \
    " AND RTV.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA AND TTV.DATA_VENCIMENTO > " after ")"

const char* const kSqlImprimeNota =
    "SELECT /*PRG#9101*/ NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA,\n"
    "       NOTA_SAIDA.NOTA_SAIDA,\n"
    "       NOTA_SAIDA.CODIGO_EMPRESA,\n"
    "       NOTA_SAIDA.ORIGEM,\n"
    "       TO_CHAR(E.CODIGO_EMPRESA) || ' - ' || E.RAZAO_SOCIAL EMPRESA,\n"
    "       E.ENDERECO || ' ' || E.NUMERO || ' - ' || E.BAIRRO EMDERECO,\n"
    "       'CEP ' || E.CEP || ' - ' || E.CIDADE || ' - ' || E.UF CIDADE,\n"
    "       'C.N.P.J. ' || E.CGC CNPJ,\n"
    "       'INSCRIÇÃO ESTADUAL ' || E.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL,\n"
    "       NAT.DESCRICAO DESCRICAO_NATUREZA_OPERACAO,\n"
    "       NAT.CODIGO_NATUREZA_OPERACAO,\n"
    "       C.RAZAO_SOCIAL NOME_CLIENTE,\n"
    "       C.NOME_FANTAZIA,\n"
    "       C.TIPO_PESSOA,\n"
    "       C.CGC CGC_CLIENTE,\n"
    "       NOTA_SAIDA.DATA_EMISSAO,\n"
    "       NOTA_SAIDA.DATA_SAIDA,\n"
    "       C.ENDERECO || ', ' || C.NUMERO ENDERECO_CLIENTE,\n"
    "       C.BAIRRO BAIRRO_CLIENTE,\n"
    "       C.CEP CEP_CLIENTE,\n"
    "       C.CIDADE CIDADE_CLIENTE,\n"
    "       C.FONE FONE_CLIENTE,\n"
    "       C.UF UF_CLIENTE,\n"
    "       C.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_CLIENTE,\n"
    "       C.SUFRAMA,\n"
    "       C.DATA_VALIDADE_SUFRAMA,\n"
    "       NOTA_SAIDA.SELO_FISCAL,\n"
    "       NVL((SELECT SUM(D.PERCENTUAL) FROM TAVRO_MAT.NOTA_SAIDA_DESCONTO D\n"
    "             WHERE D.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA\n"
    "               AND D.TIPO = 'PR'), 0) DESCONTO_PROMOCIONAL,\n"
    "       NVL((SELECT SUM(D.PERCENTUAL) FROM TAVRO_MAT.NOTA_SAIDA_DESCONTO D\n"
    "             WHERE D.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA\n"
    "               AND D.TIPO = 'CO'), 0) DESCONTO_CONCEDIDO,\n"
    "       NOTA_SAIDA.VALOR_TOTAL,\n"
    "       NOTA_SAIDA.OBSERVACOES_CORPO,\n"
    "       NOTA_SAIDA.OBSERVACOES,\n"
    "       NOTA_SAIDA.FRETE,\n"
    "       TAVRO_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,\n"
    "       TAVRO_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS,\n"
    "       NOTA_SAIDA.BASE_ICMS_SUBSTITUICAO,\n"
    "       NOTA_SAIDA.IMPOSTO_ICMS_SUBSTITUICAO,\n"
    "       NVL(CP.DESTACA_ICMS, 0) DESTACA_ICMS,\n"
    "       NVL(CP.CATEGORIA_SEROSA, 0) CATEGORIA_SEROSA,\n"
    "       NVL(CP.CALCULA_ICMS_SOBRE_FRETE, 0) CALCULA_ICMS_SOBRE_FRETE,\n"
    "       NOTA_SAIDA.TOTAL_PRODUTOS,\n"
    "       NOTA_SAIDA.DESPESAS_ACESSORIAS,\n"
    "       NOTA_SAIDA.VALOR_TOTAL_IPI,\n"
    "       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,\n"
    "       DECODE(NOTA_SAIDA.TIPO_FRETE, 'C', '1', '2') TIPO_FRETE,\n"
    "       T.PLACA_VEICULO,\n"
    "       T.CGC CGC_TRANSPORTADORA,\n"
    "       T.ENDERECO ENDERECO_TRANSPORTADORA,\n"
    "       T.CIDADE CIDADE_TRANSPORTADORA,\n"
    "       T.UF UF_TRANSPORTADORA,\n"
    "       T.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,\n"
    "       NOTA_SAIDA.QUANTIDADE_VOLUMES,\n"
    "       NOTA_SAIDA.ESPECIE_VOLUMES,\n"
    "       NOTA_SAIDA.MARCA,\n"
    "       NOTA_SAIDA.PESO_BRUTO,\n"
    "       NOTA_SAIDA.PESO_LIQUIDO,\n"
    "       TO_CHAR(P.NUMERO_PEDIDO) || ' - ' || RV.DESCRICAO || ' - ' || TO_CHAR(P.DATA_PEDIDO, 'DD/MM/YYYY') "
    "DADOS_PEDIDO,\n"
    "       NOTA_SAIDA.SEQUENCIAL_ROMANEIO,\n"
    // Three due dates fill the 33 characters; later ones would be cut anyway.
    "       SUBSTR(TRIM(TO_CHAR(V.PRIMEIRO, 'DD/MM/YYYY') || ' ' ||\n"
    "                   TO_CHAR(" TAVRO_PROXIMO_VENCIMENTO(
        "V.PRIMEIRO") ", 'DD/MM/YYYY') || ' ' ||\n"
                      "                   TO_CHAR(" TAVRO_PROXIMO_VENCIMENTO(TAVRO_PROXIMO_VENCIMENTO(
                          "V.PRIMEIRO")) ", 'DD/MM/YYYY')),\n"
                                         "              1, 33) DATAS_VENCIMENTO,\n"
                                         "       TO_CHAR(R.CODIGO_REPRESENTANTE) || '-' || R.NOME_FANTASIA "
                                         "REPRESENTANTE_FANTASIA,\n"
                                         "       NOTA_SAIDA.ORDEM_CARREGAMENTO,\n"
                                         "       NVL((SELECT MIN(N2.ORDEM_CARREGAMENTO) FROM TAVRO_MAT.NOTA_SAIDA N2\n"
                                         "             WHERE N2.SEQUENCIAL_ROMANEIO = "
                                         "NOTA_SAIDA.SEQUENCIAL_ROMANEIO),\n"
                                         "           NOTA_SAIDA.ORDEM_CARREGAMENTO) MENOR_ORDEM_CARREGAMENTO\n"
                                         "  FROM TAVRO_MAT.NOTA_SAIDA NOTA_SAIDA,\n"
                                         "       TAVRO_FIS.EMPRESA E,\n"
                                         "       TAVRO_FIN.CLIENTE C,\n"
                                         "       TAVRO_FIS.NATUREZA_OPERACAO NAT,\n"
                                         "       TAVRO_VEN.CATEGORIA_PEDIDO CP,\n"
                                         "       TAVRO_VEN.TRANSPORTADORA T,\n"
                                         "       TAVRO_VEN.PEDIDO P,\n"
                                         "       TAVRO_VEN.REGIAO_VENDA RV,\n"
                                         "       TAVRO_FIN.REPRESENTANTE R,\n"
                                         "       (SELECT RT.SEQUENCIAL_NOTA_SAIDA, MIN(TR.DATA_VENCIMENTO) PRIMEIRO\n"
                                         "          FROM TAVRO_FIN.RELACIONAMENTO_TITULO_RECEBER RT, "
                                         "TAVRO_FIN.TITULO_RECEBER TR\n"
                                         "         WHERE TR.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER\n"
                                         "         GROUP BY RT.SEQUENCIAL_NOTA_SAIDA) V\n"
                                         " WHERE E.CODIGO_EMPRESA = NOTA_SAIDA.CODIGO_EMPRESA\n"
                                         "   AND C.CODIGO_CLIENTE(+) = NOTA_SAIDA.CODIGO_CLIENTE\n"
                                         "   AND NAT.ID_NATUREZA_OPERACAO(+) = NOTA_SAIDA.ID_NATUREZA_OPERACAO\n"
                                         "   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO(+) = "
                                         "NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                                         "   AND T.SEQUENCIAL_TRANSPORTADORA(+) = "
                                         "NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA\n"
                                         "   AND P.SEQUENCIAL_PEDIDO(+) = NOTA_SAIDA.SEQUENCIAL_PEDIDO\n"
                                         "   AND RV.ID_REGIAO_VENDA(+) = C.ID_REGIAO_VENDA\n"
                                         "   AND R.CODIGO_REPRESENTANTE(+) = P.CODIGO_REPRESENTANTE\n"
                                         "   AND V.SEQUENCIAL_NOTA_SAIDA(+) = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA";

const char* const kSqlItemNotaMetodoC =
    "SELECT /*PRG#9102*/ 1 ORDEM, I.SEQUENCIA,\n"
    "       PR.CODIGO_PRODUTO, PR.SEQUENCIAL_PRODUTO, PR.DESCRICAO_FATURAMENTO DESCRICAO,\n"
    "       CF.NCM, PR.CODIGO_CLASSIFICACAO, PR.CODIGO_SITUACAO_TRIBUTARIA, PR.CODIGO_UNIDADE_MEDIDA,\n"
    "       DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', 'KG', PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA_FATURAM,\n"
    "       I.QUANTIDADE, I.PESO PESO_LIQUIDO, I.VALOR_UNITARIO,\n"
    "       " TAVRO_VALOR_LINHA " TOTAL_ITEM,\n"
    "       I.ALIQUOTA_ICMS, I.ALIQUOTA_IPI, I.VALOR_IPI,\n"
    "       NULL OBSERVACOES_CORPO, NULL OBSERVACAO_CORPO, 0 DESCONTO_SUFRAMA, 1 TIPO,\n"
    "       N.TOTAL_PRODUTOS, N.TIPO_FRETE\n"
    "  FROM TAVRO_VEN.ITEM_SAIDA_PRODUTO I, TAVRO_VEN.PRODUTO PR,\n"
    "       TAVRO_FIS.CLASSIFICACAO_FISCAL CF, TAVRO_MAT.NOTA_SAIDA N\n"
    " WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "   AND CF.CODIGO_CLASSIFICACAO(+) = PR.CODIGO_CLASSIFICACAO\n"
    "   AND N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA\n"
    "   AND I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida\n"
    "UNION ALL\n"
    // Texts printed between the items: type 2 for this invoice, type 3 once per load.
    "SELECT 2, O.SEQUENCIA, NULL, NULL, O.OBSERVACAO, NULL, NULL, NULL, NULL, NULL,\n"
    "       0, 0, 0, 0, 0, 0, 0,\n"
    "       O.OBSERVACAO, DECODE(O.TIPO, 3, NULL, O.OBSERVACAO), NVL(O.VALOR, 0), O.TIPO,\n"
    "       N.TOTAL_PRODUTOS, N.TIPO_FRETE\n"
    "  FROM TAVRO_MAT.NOTA_SAIDA_OBSERVACAO O, TAVRO_MAT.NOTA_SAIDA N\n"
    " WHERE N.SEQUENCIAL_NOTA_SAIDA = O.SEQUENCIAL_NOTA_SAIDA\n"
    "   AND O.TIPO IN (2, 3)\n"
    "   AND O.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida\n"
    "UNION ALL\n"
    // Discounts that have no line of their own in the totals.
    "SELECT 3, D.SEQUENCIAL_NOTA_SAIDA_DESCONTO, NULL, NULL,\n"
    "       DECODE(D.TIPO, 'ES', 'DESCONTO ESPECIAL', 'TR', 'DESCONTO DE TROCA', 'DESCONTO'),\n"
    "       NULL, NULL, NULL, NULL, NULL,\n"
    "       0, 0, 0, D.VALOR, 0, 0, 0,\n"
    "       NULL, NULL, 0, 4,\n"
    "       N.TOTAL_PRODUTOS, N.TIPO_FRETE\n"
    "  FROM TAVRO_MAT.NOTA_SAIDA_DESCONTO D, TAVRO_MAT.NOTA_SAIDA N\n"
    " WHERE N.SEQUENCIAL_NOTA_SAIDA = D.SEQUENCIAL_NOTA_SAIDA\n"
    "   AND D.TIPO IN ('ES', 'TR')\n"
    "   AND D.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida\n"
    " ORDER BY 1, 2";

const char* const kSqlItemNotaServico =
    "SELECT /*PRG#9103*/ S.CODIGO_PRODUTO, NULL SEQUENCIAL_PRODUTO, S.DESCRICAO,\n"
    "       NULL NCM, NULL CODIGO_CLASSIFICACAO, S.CODIGO_SITUACAO_TRIBUTARIA, S.CODIGO_UNIDADE_MEDIDA,\n"
    "       'NULL' CODIGO_UNIDADE_MEDIDA_FATURAM,\n"
    "       S.QUANTIDADE, S.PESO PESO_LIQUIDO, S.VALOR_UNITARIO, S.VALOR_TOTAL TOTAL_ITEM,\n"
    "       0 ALIQUOTA_ICMS, 0 ALIQUOTA_IPI, 0 VALOR_IPI,\n"
    "       NULL OBSERVACOES_CORPO, NULL OBSERVACAO_CORPO, 0 DESCONTO_SUFRAMA, 1 TIPO,\n"
    "       N.TOTAL_PRODUTOS, N.TIPO_FRETE\n"
    "  FROM TAVRO_MAT.ITEM_NOTA_SERVICO S, TAVRO_MAT.NOTA_SAIDA N\n"
    " WHERE N.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA\n"
    "   AND S.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida\n"
    " ORDER BY S.SEQUENCIAL_ITEM_NOTA_SERVICO";

const char* const kSqlObservacaoMetodoC = "SELECT /*PRG#9104*/ O.OBSERVACAO\n"
                                          "  FROM TAVRO_MAT.NOTA_SAIDA_OBSERVACAO O\n"
                                          " WHERE O.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida\n"
                                          "   AND O.TIPO = 1\n"
                                          " ORDER BY O.SEQUENCIA";

// With commissioned representatives or a distribution load the load's own
// notes go to the foot as well.
const char* const kSqlObservacaoMarchant = "SELECT /*PRG#9105*/ O.OBSERVACAO\n"
                                           "  FROM TAVRO_MAT.NOTA_SAIDA_OBSERVACAO O\n"
                                           " WHERE O.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida\n"
                                           "   AND O.TIPO IN (1, 3)\n"
                                           " ORDER BY O.SEQUENCIA";

const char* const kSqlParametros =
    "SELECT /*PRG#9106*/ PV.IMPRIME_IPI_NOTA, PV.UTILIZA_SELO_FISCAL, PV.PERCENTUAL_BASE, PV.IMPRIME_FRETE_NOTA\n"
    "  FROM TAVRO_VEN.PARAMETRO_VENDA PV\n"
    " WHERE PV.CODIGO_EMPRESA = :CODIGO_EMPRESA";

const char* const kSqlFrete =
    "SELECT /*PRG#9107*/ NVL(AF.ALIQUOTA, 0) ALIQUOTA_ICMS, DECODE(:TIPO_FRETE, 'C', 1, 2) TIPO_FRETE\n"
    "  FROM TAVRO_MAT.NOTA_SAIDA N, TAVRO_FIS.EMPRESA E, TAVRO_FIN.CLIENTE C, TAVRO_FIS.ALIQUOTA_FRETE AF\n"
    " WHERE N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida\n"
    "   AND E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    "   AND C.CODIGO_CLIENTE(+) = N.CODIGO_CLIENTE\n"
    "   AND AF.UF_ORIGEM(+) = E.UF\n"
    "   AND AF.UF_DESTINO(+) = C.UF";

const char* const kSqlVerificaMarchant = "SELECT /*PRG#9109*/ COUNT(*) QUANTIDADE\n"
                                         "  FROM TAVRO_VEN.PEDIDO P, TAVRO_FIN.REPRESENTANTE R\n"
                                         " WHERE R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
                                         "   AND R.TIPO_COMISSAO = 3\n"
                                         "   AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

const char* const kSqlVerificaDistribuicao = "SELECT /*PRG#9110*/ COUNT(*) QUANTIDADE\n"
                                             "  FROM TAVRO_VEN.ROMANEIO R\n"
                                             " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
                                             "   AND R.DISTRIBUIR = 'C'";

const char* const kSqlResumo =
    "SELECT /*PRG#9108*/ NAT.CODIGO_NATUREZA_OPERACAO, NAT.DESCRICAO OBSERVACAO, I.ALIQUOTA_ICMS ALIQUOTA,\n"
    "       SUM(" TAVRO_VALOR_LINHA ") BASE_CALCULO,\n"
    "       SUM(" TAVRO_VALOR_LINHA " * I.ALIQUOTA_ICMS / 100) IMPOSTO_DEBITADO\n"
    "  FROM TAVRO_VEN.ITEM_SAIDA_PRODUTO I, TAVRO_FIS.NATUREZA_OPERACAO NAT\n"
    " WHERE NAT.ID_NATUREZA_OPERACAO = I.ID_NATUREZA_OPERACAO\n"
    "   AND I.SEQUENCIAL_NOTA_SAIDA = :Sequencial_nota_saida\n"
    "   AND I.ALIQUOTA_ICMS > 0\n"
    " GROUP BY NAT.CODIGO_NATUREZA_OPERACAO, NAT.DESCRICAO, I.ALIQUOTA_ICMS\n"
    " ORDER BY NAT.CODIGO_NATUREZA_OPERACAO, I.ALIQUOTA_ICMS";

const char* const kSqlPesoNota = "SELECT /*PRG#9111*/ NVL(SUM(I.PESO), 0) PESO_LIQUIDO\n"
                                 "  FROM TAVRO_VEN.ITEM_SAIDA_PRODUTO I\n"
                                 " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida";

const char* const kSqlPesquisaEmpresa = "SELECT /*PRG#9112*/ E.UF UF_EMPRESA, C.UF UF_NOTA\n"
                                        "  FROM TAVRO_FIS.EMPRESA E, TAVRO_MAT.NOTA_SAIDA N, TAVRO_FIN.CLIENTE C\n"
                                        " WHERE E.CODIGO_EMPRESA = :codigo_empresa\n"
                                        "   AND N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida\n"
                                        "   AND C.CODIGO_CLIENTE(+) = N.CODIGO_CLIENTE";

const char* const kSqlNotaSaida =
    "SELECT /*PRG#9100*/ N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.CODIGO_EMPRESA, N.DATA_EMISSAO,\n"
    "       C.RAZAO_SOCIAL NOME_CLIENTE, N.VALOR_TOTAL, N.TIPO_FRETE, N.SEQUENCIAL_ROMANEIO, N.SITUACAO,\n"
    "       (SELECT COUNT(*) FROM TAVRO_VEN.ITEM_SAIDA_PRODUTO I\n"
    "         WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)\n"
    "     + (SELECT COUNT(*) FROM TAVRO_MAT.ITEM_NOTA_SERVICO S\n"
    "         WHERE S.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) QUANTIDADE_ITENS\n"
    "  FROM TAVRO_MAT.NOTA_SAIDA N, TAVRO_FIN.CLIENTE C\n"
    " WHERE C.CODIGO_CLIENTE(+) = N.CODIGO_CLIENTE";

const char* const kSqlNotaSaidaPeriodo = "   AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                                         "   AND N.DATA_EMISSAO >= :DATA_INICIAL\n"
                                         "   AND N.DATA_EMISSAO < :DATA_FINAL";

const char* const kSqlNotaSaidaOrdem = " ORDER BY N.NOTA_SAIDA";

const char* const kSqlPeriodoNotas = "SELECT /*PRG#9100*/ MIN(N.DATA_EMISSAO) PRIMEIRA, MAX(N.DATA_EMISSAO) ULTIMA\n"
                                     "  FROM TAVRO_MAT.NOTA_SAIDA N\n"
                                     " WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA";

#undef TAVRO_VALOR_LINHA
#undef TAVRO_PROXIMO_VENCIMENTO

void loadStatements(TF_Espelho_Nota_Saida& form)
{
    const auto set = [](tavro::db::Query& query, const char* sql) { query.setSql(QString::fromUtf8(sql)); };
    form.SQL_Imprime_Nota = QString::fromUtf8(kSqlImprimeNota);
    set(form.Q_Imprime_Nota, kSqlImprimeNota);
    set(form.Q_Item_Nota, kSqlItemNotaMetodoC);
    set(form.Q_Item_Nota_MetodoC, kSqlItemNotaMetodoC);
    set(form.Q_Item_Nota_Servico, kSqlItemNotaServico);
    set(form.Q_Observacao, kSqlObservacaoMetodoC);
    set(form.Q_Observacao_MetodoC, kSqlObservacaoMetodoC);
    set(form.Q_ObservacaoMarchant, kSqlObservacaoMarchant);
    set(form.Q_Parametros, kSqlParametros);
    set(form.Q_Frete, kSqlFrete);
    set(form.Q_VerificaMarchant, kSqlVerificaMarchant);
    set(form.Q_VerificaDistribuicao, kSqlVerificaDistribuicao);
    set(form.Q_Resumo, kSqlResumo);
    set(form.Q_PesoNota, kSqlPesoNota);
    set(form.Q_PesquisaEmpresa, kSqlPesquisaEmpresa);
    form.Q_Nota_Saida.setSql(QString::fromUtf8(kSqlNotaSaida) + u'\n' + QString::fromUtf8(kSqlNotaSaidaOrdem));
}

double sessionCompany(const QString& databaseName)
{
    tavro::db::Query q(databaseName);
    q.setSql(QStringLiteral("SELECT TAVRO.PKG_TAVRO.Get_Empresa EMPRESA FROM DUAL"));
    q.open();
    return q.fieldByName(QStringLiteral("EMPRESA")).asFloat();
}

std::pair<QDate, QDate> issuePeriod(const QString& databaseName, double company)
{
    tavro::db::Query q(databaseName);
    q.setSql(QString::fromUtf8(kSqlPeriodoNotas));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setFloat(company);
    q.open();
    if (q.fieldByName(QStringLiteral("PRIMEIRA")).isNull())
        return {QDate::currentDate(), QDate::currentDate()};
    return {q.fieldByName(QStringLiteral("PRIMEIRA")).asDateTime().date(),
            q.fieldByName(QStringLiteral("ULTIMA")).asDateTime().date()};
}

void refreshLoadChecks(TF_Espelho_Nota_Saida& form)
{
    const double load =
        form.Q_Nota_Saida.active() ? form.Q_Nota_Saida.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asFloat() : 0;
    for (tavro::db::Query* check : {&form.Q_VerificaMarchant, &form.Q_VerificaDistribuicao}) {
        check->close();
        check->paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setFloat(load);
        check->open();
    }
}

void openWindowQueries(TF_Espelho_Nota_Saida& form, const std::optional<InvoicePeriod>& period)
{
    tavro::db::Query& list = form.Q_Nota_Saida;
    list.close();
    QString sql = QString::fromUtf8(kSqlNotaSaida);
    if (period)
        sql += u'\n' + QString::fromUtf8(kSqlNotaSaidaPeriodo);
    list.setSql(sql + u'\n' + QString::fromUtf8(kSqlNotaSaidaOrdem));
    if (period) {
        list.paramByName(QStringLiteral("CODIGO_EMPRESA")).setFloat(period->company);
        list.paramByName(QStringLiteral("DATA_INICIAL")).setDateTime(period->from.startOfDay());
        // The whole last day: issue dates carry a time.
        list.paramByName(QStringLiteral("DATA_FINAL")).setDateTime(period->to.addDays(1).startOfDay());
    }
    list.open();
    form.Q_Nota_Saida.first();
    form.Q_Parametros.close();
    form.Q_Parametros.paramByName(QStringLiteral("CODIGO_EMPRESA"))
        .setFloat(form.Q_Nota_Saida.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    form.Q_Parametros.open();
    refreshLoadChecks(form);
}

}  // namespace tavro::host::mirror
