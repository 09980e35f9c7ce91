#include "mirror_invoice/U_Impressao_Nota_Espelho_Quenalo.h"

#include "dbhelpers/query_helpers.h"
#include "mirror_invoice/mirror_print_context.h"
#include "textfmt/format_settings.h"
#include "textfmt/text_functions.h"

namespace tavro::mirror_invoice {

namespace {

using tavro::db::Field;
using tavro::db::Query;
using tavro::textprinter::TextStyle;
using tavro::textprinter::TextStyles;

// Number patterns of the customer's form.
const QString N0 = QStringLiteral("000000");
const QString N1 = QStringLiteral("#######");
const QString N2 = QStringLiteral("#,###,###0.000");
const QString N3 = QStringLiteral("00#.###");
const QString N4 = QStringLiteral("###,###,##0.00");
const QString N5 = QStringLiteral("##0.00");
const QString N6 = QStringLiteral("#,###,##0.00");
const QString N7 = QStringLiteral("##,##0.00");
const QString N8 = QStringLiteral("###0.000");

const QString kZero = QStringLiteral("0,00");

QString fmt(const QString& pattern, double value)
{
    return textfmt::FormatFloat(pattern, value);
}

QString part(const QString& text, int from, int to)
{
    return text.mid(from - 1, to - from + 1);
}

class QuenaloPage {
public:
    QuenaloPage(TF_Espelho_Nota_Saida& janela, const QString& metodo)
        : w_(janela), rd_(janela.RDprint), h_(janela.Q_Imprime_Nota), metodo_(metodo)
    {}

    void print()
    {
        cabecalho();
        const bool copia = metodo_ == QLatin1String("METODO_C") || metodo_ == QLatin1String("METODO_F");
        CarregaItens(w_, copia);
        rd_.Imprime(26, 65, QStringLiteral("NCM"));
        itens();
        if (h("DESCONTO_PROMOCIONAL").asFloat() > 0)
            desconto();
        observacoes();

        CarregaParametros(w_);
        CarregaFrete(w_);
        const double sequencial = h("sequencial_nota_saida").asFloat();
        w_.Q_PesoNota.close();
        w_.Q_PesoNota.paramByName(QStringLiteral("sequencial_nota_saida")).setFloat(sequencial);
        w_.Q_PesoNota.open();
        w_.Q_PesquisaEmpresa.close();
        w_.Q_PesquisaEmpresa.paramByName(QStringLiteral("codigo_empresa")).setFloat(h("Codigo_Empresa").asFloat());
        w_.Q_PesquisaEmpresa.paramByName(QStringLiteral("sequencial_nota_saida")).setFloat(sequencial);
        w_.Q_PesquisaEmpresa.open();
        frete_ = h("frete").asFloat();

        if (!h("observacoes").isNull())
            rd_.Imprime(43, 45, TextoCampo(h("observacoes")));
        totaisImpostos();
        totaisNota();
        transportadora();
        resumo();
        avisos();
    }

private:
    Field& h(const char* name) const { return h_.fieldByName(QLatin1String(name)); }
    Field& i(const char* name) const { return w_.Q_Item_Nota.fieldByName(QLatin1String(name)); }
    Field& p(const char* name) const { return w_.Q_Parametros.fieldByName(QLatin1String(name)); }
    Field& f(const char* name) const { return w_.Q_Frete.fieldByName(QLatin1String(name)); }
    bool ipiNaNota() const { return p("IMPRIME_IPI_NOTA").asFloat() == 1; }

    // Line of business of the invoice's company, asked once per invoice.
    const QString& ramo()
    {
        if (!ramo_)
            ramo_ = dbhelpers::RamoAtividade(h("codigo_empresa").asFloat());
        return *ramo_;
    }

    void cabecalho()
    {
        const TextStyles expandido(TextStyle::Expanded);
        rd_.ImpF(6, 5, TextoCampo(h("EMPRESA")), expandido);
        rd_.Imprime(7, 5, TextoCampo(h("EMDERECO")));
        rd_.ImpF(7, 148, fmt(N0, double(h("NOTA_SAIDA").asInteger())), expandido);
        rd_.Imprime(8, 5, TextoCampo(h("CIDADE")));
        rd_.Imprime(9, 5, TextoCampo(h("CNPJ")));
        rd_.Imprime(10, 5, TextoCampo(h("INSCRICAO_ESTADUAL")));
        rd_.ImpF(14, 5, part(TextoCampo(h("DESCRICAO_NATUREZA_OPERACAO")), 1, 40), TextStyles(TextStyle::Cpi17));
        rd_.Imprime(14, 48, TextoCampo(h("CODIGO_NATUREZA_OPERACAO")));
        rd_.Imprime(17, 5, TextoCampo(h("NOME_CLIENTE")));
        rd_.Imprime(17, 115, FormataDocumentoCliente(TextoCampo(h("CGC_CLIENTE")), TextoCampo(h("tipo_pessoa"))));
        rd_.Imprime(17, 150, TextoCampo(h("DATA_EMISSAO")));
        rd_.Imprime(19, 5, TextoCampo(h("ENDERECO_CLIENTE")));
        rd_.Imprime(19, 85, TextoCampo(h("BAIRRO_CLIENTE")));
        rd_.Imprime(19, 128, TextoCampo(h("CEP_CLIENTE")));
        rd_.Imprime(19, 150, TextoCampo(h("DATA_SAIDA")));
        rd_.Imprime(21, 5, TextoCampo(h("CIDADE_CLIENTE")));
        rd_.Imprime(21, 70, TextoCampo(h("FONE_CLIENTE")));
        rd_.Imprime(21, 98, TextoCampo(h("UF_CLIENTE")));
        rd_.Imprime(21, 120, TextoCampo(h("INSCRICAO_ESTADUAL_CLIENTE")));
        // Parameters as the previous invoice (or the host) left them.
        if (p("utiliza_selo_fiscal").asFloat() == 1)
            rd_.Imprime(24, 9, QStringLiteral("ESTA NF ACOMPANHA SELO FISCAL N. ") + TextoCampo(h("SELO_FISCAL")));
    }

    void itens()
    {
        row_ = 28;
        items_ = 0;
        Query& q = w_.Q_Item_Nota;
        while (!q.eof()) {
            const bool ipi = ipiNaNota();
            rd_.Imprime(row_, 5, AlinhaDireita(fmt(N1, i("CODIGO_PRODUTO").asFloat()), 7));
            rd_.Imprime(row_, 15, part(TextoCampo(i("DESCRICAO")), 1, 40));
            rd_.Imprime(row_, 60, AlinhaDireita(TextoCampo(i("NCM")), 8));
            rd_.Imprime(row_, ipi ? 70 : 77, AlinhaDireita(fmt(N2, i("PESO_LIQUIDO").asFloat()), 12));
            rd_.Imprime(row_, ipi ? 86 : 92, TextoCampo(i("CODIGO_SITUACAO_TRIBUTARIA")));
            rd_.Imprime(row_, ipi ? 92 : 97, part(TextoCampo(i("CODIGO_UNIDADE_MEDIDA")), 1, 3));
            rd_.Imprime(row_, ipi ? 95 : 105, AlinhaDireita(fmt(N3, i("QUANTIDADE").asFloat()), 7));
            rd_.Imprime(row_, ipi ? 103 : 121, AlinhaDireita(fmt(N4, i("VALOR_UNITARIO").asFloat()), 10));
            rd_.Imprime(row_, ipi ? 127 : 147, AlinhaDireita(fmt(N4, i("TOTAL_ITEM").asFloat()), 10));
            rd_.Imprime(row_, ipi ? 142 : 159, fmt(N5, i("ALIQUOTA_ICMS").asFloat()));
            if (ipi) {
                rd_.Imprime(row_, 148, fmt(N5, i("ALIQUOTA_IPI").asFloat()));
                rd_.Imprime(row_, 154, textfmt::PreencheEsquerda(fmt(N5, i("VALOR_IPI").asFloat()), 8));
            }
            ++row_;
            ++items_;
            q.next();
        }
    }

    // Ten items keep the row the item loop left.
    void blocoAbaixoDosItens(int abaixoDeDez, int onzeOuDoze, int acimaDeDoze)
    {
        if (items_ < 10)
            row_ = abaixoDeDez;
        else if (items_ == 11 || items_ == 12)
            row_ = onzeOuDoze;
        else if (items_ > 12)
            row_ = acimaDeDoze;
    }

    void desconto()
    {
        blocoAbaixoDosItens(35, 36, 37);
        const double desconto = h("DESCONTO_PROMOCIONAL").asFloat();
        // The item query sits on its last row after the loop.
        const double totalProdutos = i("TOTAL_PRODUTOS").asFloat();
        rd_.Imprime(row_, 121, QStringLiteral("SUBTOTAL.........: "));
        rd_.Imprime(row_, 147, AlinhaDireita(fmt(N4, totalProdutos), 10));
        rd_.Imprime(row_ + 1, 121, QStringLiteral("DESCONTO (") + fmt(N5, desconto) + QStringLiteral("%) :"));
        rd_.Imprime(row_ + 1, 147, AlinhaDireita(fmt(N4, totalProdutos * desconto / 100), 10));
        rd_.Imprime(row_ + 2, 147, QStringLiteral("................. "));
        rd_.Imprime(row_ + 3, 121, QStringLiteral("VALOR TOTAL......: "));
        rd_.Imprime(row_ + 3, 147, AlinhaDireita(fmt(N4, h("valor_total").asFloat()), 10));
        row_ += 3;
    }

    // Pieces of a one-line text at column 9, one row each, empty pieces skipped.
    void imprimePedacos(const QString& texto, std::initializer_list<std::pair<int, int>> pedacos)
    {
        for (const auto& [de, ate] : pedacos) {
            const QString pedaco = part(texto, de, ate);
            if (!pedaco.isEmpty()) {
                rd_.Imprime(row_, 9, pedaco);
                ++row_;
            }
        }
    }

    void observacoes()
    {
        blocoAbaixoDosItens(39, 40, 41);
        CarregaObservacoes(w_);
        if (!h("OBSERVACOES_CORPO").isNull())
            imprimePedacos(dbhelpers::JuntaLinhas(TextoCampo(h("OBSERVACOES_CORPO"))),
                           {{1, 150}, {151, 300}, {301, 450}});
        Query& o = w_.Q_Observacao;
        for (o.first(); !o.eof(); o.next())
            imprimePedacos(dbhelpers::JuntaLinhas(TextoCampo(o.fieldByName(QStringLiteral("observacao")))),
                           {{1, 139}, {140, 298}, {299, 450}});
    }

    void totaisImpostos()
    {
        if (h("BASE_ICMS_SUBSTITUICAO").asFloat() > 0 && ramo() != QLatin1String("SOAP")) {
            rd_.Imprime(45, 26, kZero);
            rd_.Imprime(45, 60, kZero);
        } else {
            rd_.Imprime(45, 26, fmt(N4, h("BASE_ICMS").asFloat()));
            rd_.Imprime(45, 60, h("destaca_icms").asFloat() != 1 ? kZero : fmt(N4, h("IMPOSTO_ICMS").asFloat()));
        }
        rd_.Imprime(45, 85, fmt(N4, h("BASE_ICMS_SUBSTITUICAO").asFloat()));
        rd_.Imprime(45, ipiNaNota() ? 116 : 120, fmt(N4, h("IMPOSTO_ICMS_SUBSTITUICAO").asFloat()));
        rd_.Imprime(45, 148, fmt(N4, h("total_produtos").asFloat()));
    }

    void totaisNota()
    {
        rd_.Imprime(47, 26, h("categoria_serosa").asInteger() == 1 ? fmt(N4, frete_) : kZero);
        rd_.Imprime(47, 60, kZero);
        rd_.Imprime(47, 85, fmt(N4, h("despesas_acessorias").asFloat()));
        rd_.Imprime(47, ipiNaNota() ? 116 : 120, fmt(N4, h("VALOR_TOTAL_IPI").asFloat()));
        rd_.Imprime(47, 148, fmt(N4, h("valor_total").asFloat()));
    }

    void transportadora()
    {
        rd_.Imprime(50, 9, TextoCampo(h("razao_social_transportadora")));
        rd_.Imprime(50, 94, TextoCampo(h("tipo_frete")));
        rd_.ImpF(50, 103, TextoCampo(h("PLACA_VEICULO")), TextStyles(TextStyle::Cpi12));
        rd_.Imprime(50, 138, TextoCampo(h("cgc_transportadora")));
        rd_.Imprime(52, 9, TextoCampo(h("endereco_transportadora")));
        rd_.Imprime(52, 79, TextoCampo(h("cidade_transportadora")));
        rd_.Imprime(52, 124, TextoCampo(h("uf_transportadora")));
        rd_.Imprime(52, 138, TextoCampo(h("inscricao_estadual_transp")));
        rd_.Imprime(54, 20, TextoCampo(h("quantidade_volumes")));
        const QString especie = TextoCampo(h("especie_volumes"));
        rd_.Imprime(54, 34, textfmt::TiraEspacos(especie).isEmpty() ? QStringLiteral("DIVERSOS") : especie);
        rd_.Imprime(54, 130, fmt(N8, h("peso_bruto").asFloat()));
        const double pesoItens = w_.Q_PesoNota.fieldByName(QStringLiteral("peso_liquido")).asFloat();
        rd_.Imprime(54, 148, fmt(N8, pesoItens > 0 ? pesoItens : h("peso_liquido").asFloat()));
    }

    void resumo()
    {
        const double percentualBase = p("PERCENTUAL_BASE").asFloat();
        const bool freteNaNota = p("imprime_frete_nota").asFloat() == 1;
        if (percentualBase == 0)
            resumoPorNatureza(freteNaNota);
        else if (percentualBase > 0 && freteNaNota)
            servicoTransporte(percentualBase);
    }

    void resumoPorNatureza(bool freteNaNota)
    {
        rd_.Imprime(57, 10, QStringLiteral("Nat. Op. Base Calculo dos PRODUTOS   Valor do ICMS PRODUTOS  Aliquota"));
        row_ = 57;
        Query& r = w_.Q_Resumo;
        r.close();
        r.paramByName(QStringLiteral("Sequencial_nota_saida")).setFloat(h("sequencial_nota_saida").asFloat());
        r.open();
        const bool serosa = h("categoria_serosa").asFloat() == 1;
        const bool comFrete = freteNaNota || serosa;
        // Freight is in the summary's amounts unless the category keeps it out.
        const bool tiraFrete = !(h("CALCULA_ICMS_SOBRE_FRETE").asFloat() == 0 && serosa);
        for (r.first(); !r.eof(); r.next()) {
            ++row_;
            double base = r.fieldByName(QStringLiteral("BASE_CALCULO")).asFloat();
            double imposto = r.fieldByName(QStringLiteral("IMPOSTO_DEBITADO")).asFloat();
            if (comFrete && tiraFrete) {
                base -= frete_;
                imposto -= f("ALIQUOTA_ICMS").asFloat() * frete_ / 100;
            }
            rd_.Imprime(
                row_, 10,
                textfmt::PreencheEsquerda(TextoCampo(r.fieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))), 7));
            rd_.Imprime(row_, 19, textfmt::PreencheEsquerda(fmt(N6, base), 12));
            rd_.Imprime(row_, 32,
                        textfmt::PreencheDireita(TextoCampo(r.fieldByName(QStringLiteral("OBSERVACAO"))), 22));
            rd_.Imprime(row_, 57, textfmt::PreencheEsquerda(fmt(N6, imposto), 12));
            rd_.Imprime(row_, 74, fmt(N5, r.fieldByName(QStringLiteral("Aliquota")).asFloat()));
        }
        if (comFrete) {
            ++row_;
            const double aliquota = f("ALIQUOTA_ICMS").asFloat();
            rd_.Imprime(row_, 10, QStringLiteral("Base Cálculo FRETE:"));
            rd_.Imprime(row_, 30, textfmt::PreencheEsquerda(fmt(N7, frete_), 9));
            rd_.Imprime(row_, 42, QStringLiteral("Valor ICMS Frete:"));
            rd_.Imprime(row_, 58, textfmt::PreencheEsquerda(fmt(N7, aliquota * frete_ / 100), 9));
            rd_.Imprime(row_, 67, QStringLiteral(" Aliq:"));
            rd_.Imprime(row_, 74, fmt(N5, aliquota));
        }
    }

    void servicoTransporte(double percentualBase)
    {
        rd_.Imprime(57, 10, QStringLiteral("SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)"));
        rd_.Imprime(58, 10,
                    QStringLiteral("VALOR DA PRESTACAO R$        ") + textfmt::PreencheEsquerda(fmt(N6, frete_), 12));
        int proxima = 59;
        Query& e = w_.Q_PesquisaEmpresa;
        if (TextoCampo(e.fieldByName(QStringLiteral("uf_empresa"))) !=
            TextoCampo(e.fieldByName(QStringLiteral("uf_nota")))) {
            const double base = percentualBase * frete_ / 100;
            rd_.Imprime(59, 10,
                        QStringLiteral("BASE DE CALCULO    R$        ") + textfmt::PreencheEsquerda(fmt(N6, base), 12));
            rd_.Imprime(60, 10,
                        QStringLiteral("ICMS A SER RETIDO  R$        ") +
                            textfmt::PreencheEsquerda(fmt(N6, f("ALIQUOTA_ICMS").asFloat() * base / 100), 12));
            proxima = 61;
        }
        // The grid's own freight type, not the header's "1"/"2".
        const bool fob = TextoCampo(w_.Q_Nota_Saida.fieldByName(QStringLiteral("tipo_frete"))) == QLatin1String("F");
        rd_.Imprime(proxima, 10,
                    fob ? QStringLiteral(" ")
                        : QStringLiteral("RESPONSAVEL PELO ICMS - QUENALO INDUSTRIA DE ALIMENTOS LTDA"));
    }

    void avisos()
    {
        row_ = 61;
        if (TextoCampo(h("ORIGEM")) == QLatin1String("A")) {
            rd_.Imprime(62, 10, QStringLiteral("FAVOR DEVOLVER O CANHOTO CARIMBADO E ASSINADO POR EXTENSO E DATADO."));
            rd_.Imprime(63, 10, QStringLiteral("Pedido ") + TextoCampo(h("DADOS_PEDIDO")));
            rd_.Imprime(64, 10, QStringLiteral("Romaneio ") + TextoCampo(h("SEQUENCIAL_ROMANEIO")));
            rd_.Imprime(65, 30, QStringLiteral("Vencimento ") + TextoCampo(h("DATAS_VENCIMENTO")));
            rd_.Imprime(66, 10, QStringLiteral("Representante ") + TextoCampo(h("REPRESENTANTE_FANTASIA")));
            row_ = 66;
        }
        if (ramo() == QLatin1String("SOAP")) {
            rd_.Imprime(row_ + 1, 10,
                        QStringLiteral("O DESTINATARIO DEVERA, COM RELACAO AS OPERACOES C/ MERCADORIAS RECEBIDAS"));
            rd_.Imprime(row_ + 2, 10,
                        QStringLiteral("COM IMPOSTO RETIDO, ESCRITURAR O DOCUMENTO FISCAL NOS TERMOS DO ARTIGO 278"));
            rd_.Imprime(row_ + 3, 10, QStringLiteral("DO RICMS."));
            row_ += 3;
        }
    }

    TF_Espelho_Nota_Saida& w_;
    textprinter::TRDprint& rd_;
    Query& h_;
    const QString& metodo_;
    int row_ = 0;
    int items_ = 0;
    double frete_ = 0;
    std::optional<QString> ramo_;
};

}  // namespace

void ImpressaoNotaEspelhoQuenalo(TF_Espelho_Nota_Saida*& janela)
{
    MirrorPrintOptions options;
    options.readCalculoFaturamento = true;
    ImprimeNotasEspelho(*janela, options,
                        [](MirrorPrintRun& run) { QuenaloPage(run.janela, run.calculoFaturamento).print(); });
}

}  // namespace tavro::mirror_invoice
