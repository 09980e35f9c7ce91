#pragma once
// One outgoing invoice in full: header, customer or supplier, its situation in
// large coloured letters, receivables, items, tax totals, carrier and volumes.
// The query screen creates it once, binds its texts to the screen's main query
// (setDataSource) and shows it for the screen's current row; each showing
// reloads the items and receivables of that row.
#include <QGroupBox>
#include <QLabel>

#include "framework/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_text.h"

namespace tavro::invoice_query {

class TF_Consulta_Nota_Saida_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Consulta_Nota_Saida_Detalhe(QWidget* parent = nullptr);
    ~TF_Consulta_Nota_Saida_Detalhe() override;

    // Every bound text follows this query's current row (the screen's main
    // query, through its data source).
    void setDataSource(db::Query* dataSource);

    ui::SpeedButton* B_BO;
    ui::SpeedButton* B_Imprime;
    QWidget* Panel_Espaco;
    QLabel* Label11;  // the situation
    QWidget* Panel1;  // header
    QWidget* Panel_Titulos;
    ui::DataGrid* DBGrid2;  // receivables
    QWidget* Panel_Itens;
    ui::DataGrid* DBGrid1;  // items
    QGroupBox* GroupBox_Imposto;
    QGroupBox* GroupBox_Transportador;

    db::Query Q_Item_Nota;
    db::Query Q_Titulo;

    // The bound text of a field of the main query, nullptr when none.
    ui::DataText* textOf(const QString& fieldName) const;

    void B_BOClick();
    void Imprime();
    void Q_Item_NotaAfterOpen(db::Query& query);
    void Q_TituloAfterOpen(db::Query& query);

protected:
    void FormShow() override;

private:
    ui::DataText* bound(QWidget* parent, const char* field, int pixelSize = 9, Qt::Alignment align = Qt::AlignLeft);
    double mainValue(const char* field) const;

    db::Query* dataSource_ = nullptr;
    std::vector<ui::DataText*> texts_;
};

// The colour of the situation text: cancelled maroon, denied teal, the rest navy.
QColor corSituacao(const QString& situacao);

}  // namespace tavro::invoice_query
