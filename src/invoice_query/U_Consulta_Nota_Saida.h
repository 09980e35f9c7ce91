#pragma once
// The outgoing-invoice query screen: a company, an issue-date range, an
// optional customer and an optional invoice number select the invoices of
// the fiscal book, listed read-only with cancelled ones in red and denied
// ones in teal, and exported to a spreadsheet file.
#include <QLabel>
#include <QLineEdit>

#include "framework/C_EntryGrid2.h"
#include "platform/db/query.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/num_edit.h"

namespace tavro::ui {
class TableView;
struct CellDraw;
}  // namespace tavro::ui

namespace tavro::invoice_query {

class TF_Consulta_Nota_Saida_Detalhe;

// The main query's template, as the screen holds it.
QString consultaNotaSaidaSql();

// Font colours of the grid rows by situation text (cancelled red, denied teal).
inline const QColor kCancelledColour{255, 0, 0};
inline const QColor kDeniedColour{29, 158, 165};

class TF_Consulta_Nota_Saida : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Consulta_Nota_Saida(QWidget* parent = nullptr);
    ~TF_Consulta_Nota_Saida() override;

    QWidget* Panel1;
    ui::TNumEdit* edEmpresa;
    ui::SpeedButton* b_empresa;
    QLabel* L_Empresa;
    ui::DateEdit* DataInicialEd;
    ui::DateEdit* DataFinalEd;
    ui::SpeedButton* b_executa;
    ui::TNumEdit* nEdit1;
    ui::SpeedButton* b_Cliente;
    QLabel* Label3;
    ui::TNumEdit* SpinEdit1;
    ui::TableView* cxGrid1;
    QWidget* pmlbuttonsSaida;
    ui::SpeedButton* btnExportaExcel;
    QFrame* ToolButton1;
    ui::SpeedButton* B_Legenda;
    ui::MenuItem* Legenda1;
    db::Query Q_Nota_Saida;
    // Created with the screen and shown for its current row.
    TF_Consulta_Nota_Saida_Detalhe* F_Consulta_Nota_Saida_Detalhe;

    void b_executaClick();
    void b_empresaClick();
    void b_ClienteClick();
    void edEmpresaExit();
    void nEdit1Exit();
    void btnExportaExcelClick();
    void B_NovoClick();
    void B_LegendaClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Q_Nota_SaidaBeforeOpen(db::Query& query);
    void Q_Nota_SaidaAfterOpen(db::Query& query);
    void cxGrid1DBTableView1CustomDrawCell(ui::CellDraw& cell);
    double numberIn(const ui::TNumEdit* edit) const;
    // The columns share the view's width in proportion to their design widths.
    void fitColumns();
    std::vector<int> designWidths_;
};

}  // namespace tavro::invoice_query
