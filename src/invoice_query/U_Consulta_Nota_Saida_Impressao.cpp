/*
 * Prints a one-invoice summary sheet from three queries of its own. The constructor builds the
 * report once, as bands of labels, fields and lines at fixed positions, and registers the queries
 * under the names the bands refer to. Abre then opens the queries for a given invoice, and the
 * before-print handlers fill in what depends on the data: heading, item numbers and the item
 * column layout. The free function at the end runs the whole sequence and shows the preview.
 */
#include "invoice_query/U_Consulta_Nota_Saida_Impressao.h"

#include "platform/db/embedded_statement.h"

#include "platform/db/field.h"
#include "platform/db/params.h"
#include "textfmt/format_settings.h"

namespace tavro::invoice_query {

using report::Alignment;
using report::Band;
using report::BandKind;
using report::Element;
using report::ElementKind;
using report::FontSpec;
using reports::makeLabel;
using reports::makeLine;

namespace {

// The common right edge of the layout. The last element of many rows ends exactly there, for
// example DATA_SAIDA at 605 + 113 = 718, and the separator lines span the full width.
constexpr double kBandWidth = 718;

// Starts from an empty label and turns it into a data text. The name serves both as element name
// and as column name, which is why the handlers can later find the weight field with at("PESO").
Element field(const QString& name, double x, double y, double width, Alignment alignment = Alignment::Left,
              double height = 15)
{
    Element e = makeLabel(name, {}, x, y, width, height);
    e.kind = ElementKind::DataText;
    e.field = name;
    e.alignment = alignment;
    return e;
}

// A caption followed by its field on one row of the detail or summary.
void pair(Band& band, const QString& caption, double captionX, const QString& name, double x, double y, double width,
          Alignment alignment = Alignment::Left)
{
    // The L_ prefix keeps the caption's name apart from that of the field, which uses the bare
    // column name.
    band.elements.push_back(makeLabel(QStringLiteral("L_") + name, caption, captionX, y, 0, 15));
    band.elements.push_back(field(name, x, y, width, alignment));
}

// Uses findField, so a name the query does not return is skipped and the remaining fields are
// still formatted.
void setFormats(db::Query& query, const QStringList& fields, const QString& format)
{
    for (const QString& name : fields)
        if (db::Field* f = query.findField(name))
            f->displayFormat = format;
}

void buildDetail(Band& d)
{
    // Assigning a new Band throws away everything set on the old one, so fonts or handlers for
    // this band have to be added after this call.
    d = Band(BandKind::Detail, QStringLiteral("DetailBand1"), 120);
    pair(d, QStringLiteral("Pedido :"), 0, QStringLiteral("NUMERO_PEDIDO"), 45, 2, 70);
    pair(d, QStringLiteral("Romaneio :"), 125, QStringLiteral("SEQUENCIAL_ROMANEIO"), 186, 2, 60);
    pair(d, QStringLiteral("Nota :"), 253, QStringLiteral("NOTA_SAIDA"), 288, 2, 70);
    pair(d, QStringLiteral("Data Emissão :"), 368, QStringLiteral("DATA_EMISSAO"), 445, 2, 80);
    pair(d, QStringLiteral("Data Saída :"), 540, QStringLiteral("DATA_SAIDA"), 605, 2, 113);

    pair(d, QStringLiteral("Natureza Operação :"), 0, QStringLiteral("NATUREZA_OPERACAO"), 105, 20, 300);
    pair(d, QStringLiteral("Espécie Cobrança :"), 420, QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"), 520, 20, 198);

    // The customer or supplier caption comes from the query, so this row uses two data fields
    // where the others use a fixed caption with pair().
    d.elements.push_back(field(QStringLiteral("LABEL_CLIENTE_FORNECEDOR"), 0, 38, 68));
    d.elements.push_back(field(QStringLiteral("RAZAO_CLIENTE_FORNECEDOR"), 70, 38, 420));
    pair(d, QStringLiteral("C.N.P.J."), 540, QStringLiteral("CGC_CLIENTE_FORNECEDOR"), 588, 38, 130, Alignment::Right);

    pair(d, QStringLiteral("Endereço :"), 0, QStringLiteral("ENDERECO_CLIENTE_FORNECEDOR"), 60, 58, 330);
    pair(d, QStringLiteral("Bairro :"), 400, QStringLiteral("BAIRRO_CLIENTE_FORNECEDOR"), 443, 58, 150);
    pair(d, QStringLiteral("CEP :"), 600, QStringLiteral("CEP_CLIENTE_FORNECEDOR"), 632, 58, 86);

    pair(d, QStringLiteral("Cidade :"), 0, QStringLiteral("CIDADE_UF_CLIENTE_FORNECEDOR"), 60, 76, 250);
    pair(d, QStringLiteral("Inscrição Estadual :"), 320, QStringLiteral("INSCRICAO_CLIENTE_FORNECEDOR"), 425, 76, 140);
    pair(d, QStringLiteral("Fone :"), 575, QStringLiteral("FONE_CLIENTE_FORNECEDOR"), 608, 76, 110);

    pair(d, QStringLiteral("Agente :"), 0, QStringLiteral("AGENTE"), 60, 94, 658);
    d.elements.push_back(makeLine(QStringLiteral("QRShape3"), 0, 110, kBandWidth));
}

void buildReceivables(report::SubDetail& s)
{
    // This text must equal the name given to setDataset in the constructor, since it is the link
    // between the band and its query.
    s.dataset = QStringLiteral("Q_Titulo");
    s.printIfEmpty = false;
    s.header = Band(BandKind::SubDetailHeader, QStringLiteral("GroupHeaderBand2"), 18);
    s.detail = Band(BandKind::SubDetail, QStringLiteral("SubDetail1"), 17);
    s.footer = Band(BandKind::SubDetailFooter, QStringLiteral("GroupFooterBand2"), 17);
    struct Column {
        const char* caption;
        const char* field;
        double x, width;
        Alignment alignment;
    };
    const Column columns[] = {
        {"Número Título", "NUMERO_TITULO", 0, 80, Alignment::Left},
        {"Esp.", "CODIGO_ESPECIE", 85, 30, Alignment::Left},
        {"Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA", 120, 130, Alignment::Left},
        {"Emissão", "DATA_EMISSAO", 255, 60, Alignment::Left},
        {"Vencimento", "DATA_VENCIMENTO", 320, 62, Alignment::Left},
        {"Valor", "VALOR", 380, 70, Alignment::Right},
        {"Valor Aberto", "VALOR_ABERTO", 455, 70, Alignment::Right},
        {"Valor Recebido", "VALOR_RECEBIDO", 530, 75, Alignment::Right},
        {"Tipo Baixa", "CODIGO_TIPO_BAIXA", 610, 52, Alignment::Left},
        {"Liquidação", "DATA_BAIXA", 665, 53, Alignment::Left},
    };
    int n = 0;
    for (const Column& c : columns) {
        Element head =
            makeLabel(QStringLiteral("QRLabelTitulo%1").arg(++n), QString::fromUtf8(c.caption), c.x, 2, c.width, 15);
        head.alignment = c.alignment;
        s.header.elements.push_back(head);
        // Head and field share x, width and alignment, so a change to a table row moves both
        // together.
        s.detail.elements.push_back(field(QString::fromLatin1(c.field), c.x, 1, c.width, c.alignment));
    }
}

void buildItems(report::SubDetail& s)
{
    s.dataset = QStringLiteral("Q_Item_Nota");
    s.printIfEmpty = false;
    s.header = Band(BandKind::SubDetailHeader, QStringLiteral("GroupHeaderBand3"), 18);
    s.header.font = FontSpec{QStringLiteral("Arial"), 11, /*bold=*/true};
    s.detail = Band(BandKind::SubDetail, QStringLiteral("SubDetail2"), 15);
    s.footer = Band(BandKind::SubDetailFooter, QStringLiteral("GroupFooterBand3"), 17);
    struct Column {
        const char* header;
        const char* caption;
        double headerX;
        const char* field;
        double x, width;
    };
    // The first name in each row identifies the head and the fourth the detail element. The layout
    // handler looks up the weight, unit, quantity and description elements by these names, so
    // renaming one here means renaming it there.
    const Column columns[] = {
        {"QRLabelItem", "Item", 3, "contador_item", 3, 26},
        {"QRLabelProduto", "Produto", 34, "CODIGO_PRODUTO", 34, 54},
        {"QRLabelDescricao", "Descrição", 92, "NOME_PRODUTO", 92, 216},
        {"QRLabelUnidade", "Unid.", 316, "CODIGO_UNIDADE_MEDIDA", 316, 28},
        {"QRLabelQuantidade", "Quantidade", 351, "QUANTIDADE", 351, 65},
        {"QRLabelPeso", "Peso", 425, "PESO", 425, 38},
        {"QRLabelUnitario", "Unitário", 469, "VALOR_UNITARIO", 468, 58},
        {"QRLabelDesconto", "Desconto", 533, "DESCONTO", 533, 56},
        {"QRLabelTotal", "Total", 595, "VALOR_TOTAL_PRODUTO", 595, 80},
        {"QRLabelIcms", "%Icms", 679, "ALIQUOTA_ICMS", 679, 34},
    };
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.field);
        // These two get left-aligned heads with width 0; every other head is right-aligned with a
        // computed width.
        const bool text = name == QLatin1String("NOME_PRODUTO") || name == QLatin1String("contador_item");
        // Heads of right-aligned columns stand over the column's right edge.
        Element head = makeLabel(QString::fromLatin1(c.header), QString::fromUtf8(c.caption), c.headerX, 2,
                                 text ? 0 : c.width - (c.headerX - c.x), 15);
        head.alignment = text ? Alignment::Left : Alignment::Right;
        s.header.elements.push_back(head);
        // The item number is right-aligned in the detail although its head is left-aligned; only
        // the description is left-aligned in both.
        const Alignment alignment = name == QLatin1String("NOME_PRODUTO") ? Alignment::Left : Alignment::Right;
        // contador_item is a number kept by this class, not a query column, so it must stay a
        // plain label instead of a data field.
        if (name == QLatin1String("contador_item")) {
            // Filled by the band's before-print handler with the running count.
            Element counter = makeLabel(name, {}, c.x, 0, c.width, 15);
            counter.alignment = alignment;
            s.detail.elements.push_back(counter);
        } else {
            s.detail.elements.push_back(field(name, c.x, 0, c.width, alignment));
        }
    }
    s.footer.elements.push_back(makeLine(QStringLiteral("QRShape4"), 0, 2, kBandWidth));
}

void buildSummary(Band& s)
{
    s = Band(BandKind::Summary, QStringLiteral("SummaryBand1"), 162);
    pair(s, QStringLiteral("Base ICMS :"), 0, QStringLiteral("BASE_ICMS"), 70, 4, 100, Alignment::Right);
    pair(s, QStringLiteral("Valor ICMS :"), 0, QStringLiteral("IMPOSTO_ICMS"), 70, 22, 100, Alignment::Right);
    pair(s, QStringLiteral("Valor Frete :"), 0, QStringLiteral("FRETE"), 70, 40, 100, Alignment::Right);
    // Remembers where the two grand totals begin. Three pairs of two elements come before, so
    // firstTotal is 6 and the loop below restyles elements 6 to 9, captions and values alike.
    // Anything inserted between this line and the loop would be restyled as well.
    const std::size_t firstTotal = s.elements.size();
    pair(s, QStringLiteral("Total do Produtos :"), 440, QStringLiteral("TOTAL_PRODUTOS"), 578, 4, 140,
         Alignment::Right);
    pair(s, QStringLiteral("Total da Nota :"), 440, QStringLiteral("VALOR_TOTAL"), 578, 24, 140, Alignment::Right);
    for (std::size_t i = firstTotal; i < s.elements.size(); ++i) {
        s.elements[i].font = FontSpec{QStringLiteral("Arial"), 12, /*bold=*/true};
        s.elements[i].height = 17;
    }
    // Added after the loop so that the separator line does not receive the totals' font and
    // height.
    s.elements.push_back(makeLine(QStringLiteral("QRShape5"), 0, 60, kBandWidth));

    pair(s, QStringLiteral("Transportadora :"), 0, QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"), 85, 66, 300);
    pair(s, QStringLiteral("Placa :"), 395, QStringLiteral("PLACA_VEICULO"), 432, 66, 80);
    pair(s, QStringLiteral("C.N.P.J. :"), 520, QStringLiteral("CGC_TRANPORTADORA"), 570, 66, 148);

    pair(s, QStringLiteral("Endereço :"), 0, QStringLiteral("ENDERECO_TRANSPORTADORA"), 85, 84, 300);
    pair(s, QStringLiteral("Cidade :"), 395, QStringLiteral("CIDADE_UF_TRANSPORTADORA"), 440, 84, 170);
    pair(s, QStringLiteral("I.E. :"), 615, QStringLiteral("INSCRICAO_ESTADUAL_TRANSP"), 645, 84, 73);

    pair(s, QStringLiteral("Setor Entrega :"), 0, QStringLiteral("DESCRICAO_SETOR_ENTEGA"), 85, 102, 300);
    pair(s, QStringLiteral("Motorista :"), 395, QStringLiteral("DESCRICAO_MOTORISTA"), 455, 102, 263);

    pair(s, QStringLiteral("Quantidade :"), 0, QStringLiteral("QUANTIDADE_VOLUMES"), 65, 120, 50);
    pair(s, QStringLiteral("Espécie :"), 125, QStringLiteral("ESPECIE_VOLUMES"), 175, 120, 90);
    pair(s, QStringLiteral("Marca :"), 275, QStringLiteral("MARCA"), 315, 120, 100);
    pair(s, QStringLiteral("Peso Bruto :"), 425, QStringLiteral("PESO_BRUTO"), 488, 120, 72, Alignment::Right);
    pair(s, QStringLiteral("Peso Líquido :"), 570, QStringLiteral("PESO_LIQUIDO"), 645, 120, 73, Alignment::Right);
    s.elements.push_back(makeLine(QStringLiteral("QRShape6"), 0, 140, kBandWidth));
}

}  // namespace

namespace {

// A statement of the print-out, by name.
QString impressaoStatement(const QString& name)
{
    return db::embeddedStatement(QStringLiteral("invoice_query/") + name);
}

}  // namespace

TF_Consulta_Nota_Saida_Impressao::TF_Consulta_Nota_Saida_Impressao()
{
    Q_Nota_Saida.setSql(impressaoStatement(QStringLiteral("impressao_nota_saida")));
    Q_Titulo.setSql(impressaoStatement(QStringLiteral("impressao_titulo")));
    Q_Item_Nota.setSql(impressaoStatement(QStringLiteral("impressao_item_nota")));
    // The hooks capture this, as do the band handlers below, so the object must stay at one
    // address while its queries and report are in use.
    Q_Nota_Saida.afterOpen = [this](db::Query&) { Q_Nota_SaidaAfterOpen(); };
    Q_Titulo.afterOpen = [this](db::Query&) { Q_TituloAfterOpen(); };
    Q_Item_Nota.afterOpen = [this](db::Query&) { Q_Item_NotaAfterOpen(); };

    report::Report& r = Relatorio;
    r.name = QStringLiteral("F_Consulta_Nota_Saida_Impressao");
    r.title = QStringLiteral("Espelho da Nota Fiscal");
    r.font = FontSpec{QStringLiteral("Arial"), 11};
    r.dataset = QStringLiteral("Q_Nota_Saida");
    QRLabel1().text = QStringLiteral("Espelho da Nota Fiscal");
    r.pageHeader.beforePrint = [this](report::BandEvent&) { QRBand2BeforePrint(); };
    // The footer's texts at 8 pt.
    r.pageFooter.font = FontSpec{QStringLiteral("Arial"), FontSpec::pointsToPixels(8)};

    buildDetail(r.detail);
    // Sized before the elements are filled: index 0 is the receivables, index 1 the items, and the
    // layout handler relies on that order.
    r.subDetails.resize(2);
    buildReceivables(r.subDetails[0]);
    buildItems(r.subDetails[1]);
    // Both item handlers are attached after buildItems, because that function replaces the header
    // and detail bands with new ones and would drop handlers set earlier.
    r.subDetails[1].header.beforePrint = [this](report::BandEvent&) { GroupHeaderBand3BeforePrint(); };
    r.subDetails[1].detail.beforePrint = [this](report::BandEvent& e) {
        // The count goes up before it is formatted, so the first item after a reset shows 01 and
        // the second 02.
        e.band.at(QStringLiteral("contador_item")).text = textfmt::FormatFloat(QStringLiteral("00"), ++contador_item);
    };
    buildSummary(r.summary);

    // These names must match the dataset texts of the report and of its two sub-details.
    setDataset(QStringLiteral("Q_Nota_Saida"), Q_Nota_Saida);
    setDataset(QStringLiteral("Q_Titulo"), Q_Titulo);
    setDataset(QStringLiteral("Q_Item_Nota"), Q_Item_Nota);
}

// Loads all data for one invoice and has to run before the preview. A failing open throws out of
// here and leaves the later queries unopened. Calling it again is possible, since each query is
// closed before its parameters change.
void TF_Consulta_Nota_Saida_Impressao::Abre(double sequencialNotaSaida, double sequencialPedido)
{
    Q_Nota_Saida.close();
    Q_Nota_Saida.paramByName(QStringLiteral("sequencial_nota_saida")).setFloat(sequencialNotaSaida);
    Q_Nota_Saida.open();
    // The document names its invoice (window, print queue, PDF title).
    Relatorio.title = QStringLiteral("Nota Fiscal %1 - Espelho")
                          .arg(Q_Nota_Saida.fieldByName(QStringLiteral("NOTA_SAIDA")).asString());
    Q_Item_Nota.close();
    Q_Item_Nota.paramByName(QStringLiteral("sequencial_nota")).setFloat(sequencialNotaSaida);
    Q_Item_Nota.open();
    Q_Titulo.close();
    // The order key is used for the receivables alone; the other two queries work from the invoice
    // key.
    Q_Titulo.paramByName(QStringLiteral("sequencial_pedido")).setFloat(sequencialPedido);
    Q_Titulo.paramByName(QStringLiteral("sequencial_nota_saida")).setFloat(sequencialNotaSaida);
    Q_Titulo.open();
}

// Adjusts the item columns to the data before printing. It looks up elements by name in sub-detail
// 1 and sets each affected value in both cases, so a second run with other data does not keep the
// earlier layout.
void TF_Consulta_Nota_Saida_Impressao::F_Relatorio_DefaultBeforePrint()
{
    CarregaLogotipo();
    // The first item line decides whether the weight column prints.
    const bool weighed = Q_Item_Nota.active() && !Q_Item_Nota.isEmpty() &&
                         Q_Item_Nota.fieldByName(QStringLiteral("PESO")).asFloat() != 0;
    Band& header = Relatorio.subDetails[1].header;
    Band& detail = Relatorio.subDetails[1].detail;
    header.at(QStringLiteral("QRLabelPeso")).visible = weighed;
    detail.at(QStringLiteral("PESO")).visible = weighed;
    // Without weights, unit and quantity move right into the freed space. Quantity then spans 397
    // to 462, just short of the unit price at 468.
    const double unitX = weighed ? 316 : 363;
    const double quantityX = weighed ? 351 : 397;
    header.at(QStringLiteral("QRLabelUnidade")).x = unitX;  // heads keep their widths
    detail.at(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).x = unitX;
    header.at(QStringLiteral("QRLabelQuantidade")).x = quantityX;
    detail.at(QStringLiteral("QUANTIDADE")).x = quantityX;
    // The description may grow because the unit column has moved: it ends at 92 + 250 = 342,
    // before 363. With weights it ends at 92 + 216 = 308, before 316.
    detail.at(QStringLiteral("NOME_PRODUTO")).width = weighed ? 216 : 250;
}

void TF_Consulta_Nota_Saida_Impressao::QRBand2BeforePrint()
{
    CarregaLogotipo();
    // Replaces the plain heading from the constructor, which could not include the number because
    // no invoice was loaded then.
    QRLabel1().text =
        QStringLiteral("Espelho da Nota Fiscal : ") + Q_Nota_Saida.fieldByName(QStringLiteral("NOTA_SAIDA")).asString();
}

void TF_Consulta_Nota_Saida_Impressao::GroupHeaderBand3BeforePrint()
{
    // Restarts the numbering whenever the items header is about to print; the detail handler
    // increments from here.
    contador_item = 0;
}

void TF_Consulta_Nota_Saida_Impressao::Q_Nota_SaidaAfterOpen()
{
    // Money fields and weights are formatted in two calls because their patterns differ. This runs
    // from the afterOpen hook, so the formats are in place before Abre goes on to the next query.
    setFormats(Q_Nota_Saida,
               {QStringLiteral("VALOR_TOTAL"), QStringLiteral("TOTAL_PRODUTOS"), QStringLiteral("IMPOSTO_ICMS"),
                QStringLiteral("FRETE"), QStringLiteral("BASE_ICMS")},
               QStringLiteral("#,###,###,##0.00"));
    setFormats(Q_Nota_Saida, {QStringLiteral("PESO_BRUTO"), QStringLiteral("PESO_LIQUIDO")},
               QStringLiteral("##,##0.00"));
}

void TF_Consulta_Nota_Saida_Impressao::Q_TituloAfterOpen()
{
    setFormats(Q_Titulo, {QStringLiteral("VALOR"), QStringLiteral("VALOR_ABERTO"), QStringLiteral("VALOR_RECEBIDO")},
               QStringLiteral(",0.00"));
}

void TF_Consulta_Nota_Saida_Impressao::Q_Item_NotaAfterOpen()
{
    // One pattern covers prices, quantity, weight and rate alike, so the rate prints without the
    // percent sign that the on-screen grid adds.
    setFormats(Q_Item_Nota,
               {QStringLiteral("VALOR_UNITARIO"), QStringLiteral("VALOR_TOTAL_PRODUTO"),
                QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("QUANTIDADE"), QStringLiteral("PESO"),
                QStringLiteral("DESCONTO")},
               QStringLiteral(",0.00"));
}

bool ImprimeNotaSaida(double sequencialNotaSaida, double sequencialPedido)
{
    TF_Consulta_Nota_Saida_Impressao report;  // freed on return, also on a throw
    // Data must be loaded before Preview, since the heading and the column layout are worked out
    // from the open queries. If loading throws, no preview appears and the exception reaches the
    // caller.
    report.Abre(sequencialNotaSaida, sequencialPedido);
    return report.Preview();
}

}  // namespace tavro::invoice_query
