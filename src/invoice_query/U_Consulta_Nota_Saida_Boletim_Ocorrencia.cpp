/*
 * Builds a modal window around one grid, fed by a query that takes the key of an outgoing invoice
 * as its parameter. The constructor ties the grid to the query but opens nothing. The free
 * function at the end supplies the key, opens the query and then runs the window.
 */
#include "invoice_query/U_Consulta_Nota_Saida_Boletim_Ocorrencia.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <memory>

#include "platform/db/embedded_statement.h"
#include "platform/db/param.h"

namespace tavro::invoice_query {

namespace {

// The document number stands out in bold.
class BoldCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model, font included, so bold has to be set
        // after it or it would be overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setBold(true);
    }
};

}  // namespace

TF_Consulta_Nota_Saida_Boletim_Ocorrencia::TF_Consulta_Nota_Saida_Boletim_Ocorrencia(QWidget* parent)
    : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_Consulta_Nota_Saida_Boletim_Ocorrencia"));
    setWindowTitle(QStringLiteral("Boletim Ocorrência"));
    resize(951, 439);
    Q_Boletim_Ocorrencia.setSql(db::embeddedStatement(QStringLiteral("invoice_query/boletim_ocorrencia")));
    Q_Boletim_Ocorrencia.setCachedUpdates(true);

    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    DBGrid1->setFont(font);
    font.setBold(true);
    DBGrid1->horizontalHeader()->setFont(font);
    DBGrid1->setColumns({
        ui::gridColumn("DOCUMENTO", "Documento", 76),
        ui::gridColumn("SEQUENCIAL_ROMANEIO", "Romaneio", 68),
        ui::gridColumn("DESCRICAO_TIPO", "Tipo", 165),
        ui::gridColumn("DESCRICAO_HISTORICO", "Histórico", 227),
        ui::gridColumn("VALOR_DESCONTO", "Descontos", 74),
        ui::gridColumn("VALOR_ACRESCIMO", "Acréscimos", 80),
        ui::gridColumn("OBSERVACAO", "Observação", 521),
    });
    // Index 0 is the DOCUMENTO column, so reordering the list above would move the bold elsewhere.
    // A view does not own its delegates; the grid deletes this one as its parent.
    DBGrid1->setItemDelegateForColumn(0, new BoldCells(DBGrid1));
    DBGrid1->setDataSet(&Q_Boletim_Ocorrencia);
    bodyLayout()->addWidget(DBGrid1, 1);
}

void MostraBoletimOcorrencia(QWidget* owner, double sequencialNotaSaida)
{
    // The unique_ptr destroys the window on return or on a throw, so repeated calls do not pile up
    // children under the owner.
    auto form = std::make_unique<TF_Consulta_Nota_Saida_Boletim_Ocorrencia>(owner);
    form->Q_Boletim_Ocorrencia.close();
    form->Q_Boletim_Ocorrencia.paramByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).setFloat(sequencialNotaSaida);
    form->Q_Boletim_Ocorrencia.open();
    form->showModal();
}

}  // namespace tavro::invoice_query
