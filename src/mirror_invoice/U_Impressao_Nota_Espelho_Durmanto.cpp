#include "mirror_invoice/U_Impressao_Nota_Espelho_Durmanto.h"

#include "dbhelpers/query_helpers.h"
#include "mirror_invoice/mirror_print_context.h"
#include "textfmt/format_settings.h"
#include "textfmt/text_functions.h"

namespace tavro::mirror_invoice {

namespace durmanto {

QString AlinhaDireita(const QString& text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

}  // namespace durmanto

namespace {

using durmanto::AlinhaDireita;
using tavro::db::Field;
using tavro::db::Query;
using tavro::textprinter::TextStyle;
using tavro::textprinter::TextStyles;

const QString N0 = QStringLiteral("000000");
const QString N4 = QStringLiteral("###,###,##0.00");
const QString N12 = QStringLiteral("#####");
const QString N13 = QStringLiteral("##,###.000");
const QString N14 = QStringLiteral("#0");
const QString N15 = QStringLiteral("##,###,##0.00");
const QString N16 = QStringLiteral("###.00");
const QString N17 = QStringLiteral("00");

constexpr int kItensPorPagina = 20;
constexpr int kClassificacoesListadas = 8;

const QStringList kClassificacoes = {
    QStringLiteral(" SELECT /*PRG#6197*/ DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, "),
    QStringLiteral("        CF.CODIGO_NCM Classificacao_Fiscal "),
    QStringLiteral("   FROM Tavro_Fis.Classificacao_Fiscal CF, "),
    QStringLiteral("        TAVRO_VEN.PRODUTO P, "),
    QStringLiteral("        TAVRO_VEN.ITEM_SAIDA_PRODUTO NS "),
    QStringLiteral("  WHERE CF.Id_Classificacao_Fiscal          = P.Id_Classificacao_Fiscal "),
    QStringLiteral("    AND P.Sequencial_Produto                = NS.Sequencial_Produto "),
    QStringLiteral("    AND NS.SEQUENCIAL_NOTA_SAIDA            = :SEQ_NOTA "),
};

QString fmt(const QString& pattern, double value)
{
    return textfmt::FormatFloat(pattern, value);
}

QString part(const QString& text, int from, int to)
{
    return text.mid(from - 1, to - from + 1);
}

QString stars(int n)
{
    return textfmt::Replica(QLatin1Char('*'), n);
}

// Blanks and control characters off both ends, as the form's code fields are kept.
QString trimmed(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b).unicode() <= ' ')
        ++b;
    while (e > b && text.at(e - 1).unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

class DurmantoInvoice {
public:
    explicit DurmantoInvoice(TF_Espelho_Nota_Saida& janela) : w_(janela), rd_(janela.RDprint), h_(janela.Q_Imprime_Nota)
    {}

    void print()
    {
        const TextStyles expandido(TextStyle::Expanded);
        rd_.ImpF(4, 5, TextoCampo(h("EMPRESA")), expandido);
        rd_.Imprime(5, 5, TextoCampo(h("EMDERECO")));
        rd_.ImpF(5, 148, fmt(N0, double(h("NOTA_SAIDA").asInteger())), expandido);
        rd_.Imprime(6, 5, TextoCampo(h("CIDADE")));
        rd_.Imprime(7, 5, TextoCampo(h("CNPJ")));
        rd_.Imprime(8, 5, TextoCampo(h("INSCRICAO_ESTADUAL")));
        cliente(true);

        exempt_ = isentoSuframa();

        CarregaItens(w_);
        Query& q = w_.Q_Item_Nota;
        count_ = q.recordCount();
        q.first();
        pages_ = (count_ + kItensPorPagina - 1) / kItensPorPagina;
        itens();

        // A single page keeps the parameters the host (or the last invoice) left open.
        CarregaParametros(w_, pages_ > 1);
        CarregaFrete(w_);
        frete_ = h("frete").asFloat();
        totais();
        transportadora();
        if (pages_ > 1)
            rd_.Imprime(89, 153, fracao(pages_));
        classificacoes();
    }

private:
    Field& h(const char* name) const { return h_.fieldByName(QLatin1String(name)); }
    Field& i(const char* name) const { return w_.Q_Item_Nota.fieldByName(QLatin1String(name)); }
    bool pessoaEstrangeira() const { return TextoCampo(h("tipo_pessoa")) == QLatin1String("E"); }

    QString fracao(int page) const { return fmt(N17, page) + QStringLiteral(" / ") + fmt(N17, pages_); }

    // A free-trade-zone customer whose registration is still valid on the issue date.
    bool isentoSuframa() const
    {
        if (h("SUFRAMA").isNull())
            return false;
        const Field& validade = h("DATA_VALIDADE_SUFRAMA");
        if (validade.isNull())
            return false;
        return h("DATA_EMISSAO").asDateTime() <= validade.asDateTime();
    }

    void cliente(bool primeiraPagina)
    {
        rd_.Imprime(11, 2, part(TextoCampo(h("DESCRICAO_NATUREZA_OPERACAO")), 1, 40));
        const QString natureza = TextoCampo(h("CODIGO_NATUREZA_OPERACAO"));
        rd_.Imprime(11, 62, trimmed(natureza).left(1) + QLatin1Char('.') + part(natureza, 2, 16));
        rd_.Imprime(15, 2, TextoCampo(h("NOME_CLIENTE")));
        QString documento;
        if (pessoaEstrangeira())
            documento =
                primeiraPagina ? QStringLiteral("00.000.000/0000-0        0") : QStringLiteral("00.000.000/0000-00");
        else
            documento = FormataDocumentoCliente(TextoCampo(h("CGC_CLIENTE")), TextoCampo(h("tipo_pessoa")));
        rd_.Imprime(15, 110, documento);
        rd_.Imprime(15, 151, TextoCampo(h("DATA_EMISSAO")));
        rd_.Imprime(17, 2, TextoCampo(h("ENDERECO_CLIENTE")));
        rd_.Imprime(17, 90, TextoCampo(h("BAIRRO_CLIENTE")));
        rd_.Imprime(17, 130, TextoCampo(h("CEP_CLIENTE")));
        rd_.Imprime(17, 151, TextoCampo(h("DATA_SAIDA")));
        rd_.Imprime(20, 2, TextoCampo(h("CIDADE_CLIENTE")));
        rd_.Imprime(20, 75, TextoCampo(h("FONE_CLIENTE")));
        rd_.Imprime(20, 103, TextoCampo(h("UF_CLIENTE")));
        rd_.Imprime(20, 115,
                    pessoaEstrangeira() ? QStringLiteral("ISENTO") : TextoCampo(h("INSCRICAO_ESTADUAL_CLIENTE")));
        rd_.Imprime(20, 152, dbhelpers::DataHoraServidor().toString(QStringLiteral("HH:mm:ss")));
    }

    void itens()
    {
        int row = 31;
        bool carry = false;
        int onPage = 0;
        double carried = 0;
        int page = 0;
        int remaining = pages_;
        const TextStyles doze(TextStyle::Cpi12);
        Query& q = w_.Q_Item_Nota;
        for (; !q.eof(); q.next()) {
            ++row;
            if (carry && carried > 0) {
                rd_.ImpF(row, 8, QStringLiteral("DE TRANSPORTE") + textfmt::Replica(QLatin1Char('.'), 43), doze);
                rd_.ImpF(row, 65, AlinhaDireita(fmt(N4, carried), 10), doze);
                carry = false;
                ++row;
            }
            ++onPage;
            if (i("codigo_produto").isNull())
                linhaSemProduto(row);
            else
                linhaProduto(row);
            carried += i("TOTAL_ITEM").asFloat();

            if (onPage >= kItensPorPagina && count_ > kItensPorPagina) {
                carry = true;
                ++row;
                rd_.ImpF(row, 8, QStringLiteral("A TRANSPORTAR") + textfmt::Replica(QLatin1Char('.'), 43), doze);
                rd_.ImpF(row, 66, AlinhaDireita(fmt(N15, carried), 9), doze);
                if (remaining != 0) {
                    ++page;
                    riscaTotais();
                    rd_.Imprime(89, 153, fracao(page));
                    rd_.Imprime(90, 117, TextoCampo(h("nome_fantazia")));
                    rd_.Imprime(90, 128, TextoCampo(h("PLACA_VEICULO")));
                    rd_.Imprime(90, 151, fmt(N0, w_.NumeroControle));
                    rd_.Novapagina();
                    rd_.Imprime(4, 110, QStringLiteral("XX"));
                    rd_.Imprime(4, 155, fmt(N0, w_.NumeroControle));
                    cliente(false);
                    row = 31;
                    --remaining;
                    onPage = 0;
                }
            }
        }
    }

    // Observation, discount and load-wide rows of the item statement.
    void linhaSemProduto(int row)
    {
        if (!i("observacao_corpo").isNull()) {
            rd_.ImpF(row, 2, dbhelpers::JuntaLinhas(TextoCampo(i("observacao_corpo"))), TextStyles(TextStyle::Cpi20));
            const double desconto = i("DESCONTO_SUFRAMA").asFloat();
            if (desconto != 0)
                rd_.Imprime(row, 65, AlinhaDireita(fmt(N4, desconto), 10));
            return;
        }
        int column = 0;
        if (i("TIPO").asFloat() == 3) {
            // Load-wide rows go on the load's first invoice only.
            if (h("ORDEM_CARREGAMENTO").asFloat() == h("MENOR_ORDEM_CARREGAMENTO").asFloat())
                column = 11;
        } else {
            column = 2;
        }
        if (column == 0)
            return;
        rd_.Imprime(row, column, part(TextoCampo(i("DESCRICAO")), 1, 40));
        const double total = i("TOTAL_ITEM").asFloat();
        if (total > 0)
            rd_.Imprime(row, 65, AlinhaDireita(fmt(N4, total), 10));
    }

    void linhaProduto(int row)
    {
        rd_.Imprime(row, 1, AlinhaDireita(fmt(N12, i("CODIGO_PRODUTO").asFloat()), 5));
        rd_.Imprime(row, 11, part(TextoCampo(i("DESCRICAO")), 1, 27));
        rd_.Imprime(row, 69, AlinhaDireita(fmt(N13, i("PESO_LIQUIDO").asFloat()), 12));
        rd_.Imprime(row, 87, part(TextoCampo(i("CODIGO_CLASSIFICACAO")), 1, 4));
        rd_.Imprime(row, 93, TextoCampo(i("CODIGO_SITUACAO_TRIBUTARIA")));
        rd_.Imprime(row, 100, part(TextoCampo(i("CODIGO_UNIDADE_MEDIDA")), 1, 3));
        rd_.Imprime(row, 103, AlinhaDireita(fmt(N13, i("QUANTIDADE").asFloat()), 12));
        rd_.Imprime(row, 122, AlinhaDireita(fmt(N4, i("VALOR_UNITARIO").asFloat()), 9));
        rd_.Imprime(row, 145, AlinhaDireita(fmt(N4, i("TOTAL_ITEM").asFloat()), 10));
        if (!exempt_)
            rd_.Imprime(row, 160, AlinhaDireita(fmt(N14, i("ALIQUOTA_ICMS").asFloat()), 2));
    }

    // A continued page carries no totals: they belong to the invoice's last page.
    void riscaTotais()
    {
        for (int row : {60, 63})
            for (int column : {3, 40, 77, 115, 145})
                rd_.Imprime(row, column, stars(10));
        rd_.Imprime(67, 3, stars(20));
        rd_.Imprime(67, 89, QStringLiteral("**"));
        rd_.Imprime(67, 105, stars(10));
        rd_.Imprime(67, 124, QStringLiteral("**"));
        rd_.Imprime(67, 135, stars(10));
        rd_.Imprime(69, 3, stars(20));
        rd_.Imprime(69, 75, stars(20));
        rd_.Imprime(69, 124, QStringLiteral("**"));
        rd_.Imprime(69, 135, stars(10));
        rd_.Imprime(72, 3, QStringLiteral("**"));
        for (int column : {30, 45, 75, 105, 150})
            rd_.Imprime(72, column, stars(10));
    }

    QString valor(const char* name) const { return AlinhaDireita(fmt(N4, h(name).asFloat()), 10); }

    void totais()
    {
        rd_.Imprime(60, 3, valor("BASE_ICMS"));
        rd_.Imprime(60, 40, valor("IMPOSTO_ICMS"));
        rd_.Imprime(60, 145, valor("total_produtos"));
        const bool semFrete =
            w_.Q_Parametros.fieldByName(QStringLiteral("imprime_frete_nota")).asFloat() == 0 &&
            trimmed(TextoCampo(w_.Q_Frete.fieldByName(QStringLiteral("tipo_frete")))) != QLatin1String("1");
        rd_.Imprime(63, 3, AlinhaDireita(semFrete ? QStringLiteral("0,00") : fmt(N4, frete_), 10));
        rd_.Imprime(63, 40, valor("despesas_acessorias"));
        rd_.Imprime(63, 110, valor("VALOR_TOTAL_IPI"));
        rd_.Imprime(63, 145, valor("valor_total"));
    }

    void transportadora()
    {
        rd_.Imprime(67, 2, TextoCampo(h("razao_social_transportadora")));
        rd_.Imprime(67, 89, TextoCampo(h("tipo_frete")));
        rd_.Imprime(67, 105, TextoCampo(h("PLACA_VEICULO")));
        const QString cgc = TextoCampo(h("cgc_transportadora"));
        if (cgc != QLatin1String("."))
            rd_.Imprime(67, 135, cgc);
        rd_.Imprime(69, 2, TextoCampo(h("endereco_transportadora")));
        rd_.Imprime(69, 75, TextoCampo(h("cidade_transportadora")));
        rd_.Imprime(69, 124, TextoCampo(h("uf_transportadora")));
        const Field& inscricao = h("inscricao_estadual_transp");
        if (!inscricao.isNull() && TextoCampo(inscricao) != QLatin1String("0"))
            rd_.Imprime(69, 135, TextoCampo(inscricao));
        rd_.Imprime(72, 6, TextoCampo(h("quantidade_volumes")));
        rd_.Imprime(72, 30, TextoCampo(h("especie_volumes")));
        rd_.Imprime(72, 50, TextoCampo(h("marca")));
        if (pessoaEstrangeira())
            rd_.Imprime(72, 90, AlinhaDireita(fmt(N16, h("peso_bruto").asFloat()), 10));
        rd_.Imprime(72, 150, AlinhaDireita(fmt(N16, h("peso_liquido").asFloat()), 10));
    }

    void classificacoes()
    {
        Query c;
        c.setSqlLines(kClassificacoes);
        c.paramByName(QStringLiteral("SEQ_NOTA")).setFloat(h("SEQUENCIAL_NOTA_SAIDA").asFloat());
        c.open();
        int row = pages_ > 1 ? 78 : 77;
        int listed = 0;
        for (c.first(); !c.eof(); c.next()) {
            // Only eight fit above the foot; the rest only advance the row.
            if (listed++ < kClassificacoesListadas)
                rd_.Imprime(row, 2,
                            TextoCampo(c.fieldByName(QStringLiteral("Codigo_Classificacao"))) + QLatin1Char('-') +
                                TextoCampo(c.fieldByName(QStringLiteral("Classificacao_Fiscal"))));
            ++row;
        }
        c.close();
    }

    TF_Espelho_Nota_Saida& w_;
    textprinter::TRDprint& rd_;
    Query& h_;
    bool exempt_ = false;
    int count_ = 0;
    int pages_ = 0;
    double frete_ = 0;
};

}  // namespace

void ImpressaoNotaEspelhoDurmanto(TF_Espelho_Nota_Saida*& janela)
{
    MirrorPrintOptions options;
    options.geometry = MirrorGeometry{96, 175, textprinter::TRDprint::LinhasPorPolegada::Oito,
                                      textprinter::TRDprint::TamanhoFonte::S20cpp};
    ImprimeNotasEspelho(*janela, options, [](MirrorPrintRun& run) { DurmantoInvoice(run.janela).print(); });
}

}  // namespace tavro::mirror_invoice
