/*
 * Lists the rows of one query in a grid with a row count and hands that same query to the printed
 * report. The constructor sets the SQL, builds the button and the grid, ties the grid to the query
 * and ends with FormCreate, which opens the query and reads the two header texts. After that the
 * window only waits for the print button, which passes on the query and the texts as they stand.
 */
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QStyle>

#include "dbhelpers/query_helpers.h"
#include "platform/db/embedded_statement.h"
#include "reports/inconsistency_report.h"
#include "runtime/guard.h"
#include "textfmt/format_settings.h"

namespace tavro::errors {

// DS_Inconsistencia is just the address of the member query: it lives as long as the window and
// must not be deleted.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : framework::TF_Single_Form5(parent), DS_Inconsistencia(&Q_Inconsistencia)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setCaption(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(885, 560);

    // Has to come before FormCreate, which opens the query with this text.
    Q_Inconsistencia.setSql(db::embeddedStatement(QStringLiteral("errors/inconsistencia")));

    toolbar()->addDivider(QStringLiteral("ToolButton1"));
    B_Imprime =
        toolbar()->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), 70,
                             QStringLiteral("Imprimir o relatório"), style()->standardIcon(QStyle::SP_FileIcon));
    connect(B_Imprime, &QToolButton::clicked, this, runtime::guarded([this](auto...) { B_ImprimeClick(); }));

    cxGrid1 = new ui::TableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    const Qt::Alignment centred = Qt::AlignCenter;
    // The widths add up to 871 of the window's 885 pixels. The last column starts at 380 and, with
    // the stretch set below, takes whatever width is left.
    cxGrid1->setColumns({
        {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 76, true, centred},
        {QStringLiteral("DATA"), QStringLiteral("Data"), 74, true, centred},
        {QStringLiteral("CHAVE"), QStringLiteral("Chave"), 69, true, centred},
        {QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 126, true, centred},
        {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 146, true, centred},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380, true, centred},
    });
    cxGrid1->site()->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->addFooterSummary(QStringLiteral("CODIGO_EMPRESA"), ui::SummaryKind::Count,
                              [](double n) { return textfmt::FormatFloat(QStringLiteral("Total:,0"), n); });
    cxGrid1->setDataSet(&Q_Inconsistencia);
    bodyLayout()->addWidget(cxGrid1);

    // Kept last, since it opens the query the grid is already tied to. An exception here leaves
    // the constructor, so the caller gets no window.
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    Q_Inconsistencia.open();
    // EmpresaAtual throws when the session has no company, and then the window is not created. A
    // company code <= 0 would give the name "<Todas>".
    sEmpresaContabil = dbhelpers::NomeEmpresa(dbhelpers::EmpresaAtual().toDouble());
    // The server's date read twice, as the header has always shown it.
    sPeriodoContabil = textfmt::DateToStr(dbhelpers::DataHoraServidor()) + QStringLiteral(" a ") +
                       textfmt::DateToStr(dbhelpers::DataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // Uses the query already open behind the grid instead of running the statement again.
    reports::ImprimeRelatorioInconsistencia(Q_Inconsistencia, sEmpresaContabil, sPeriodoContabil);
}

}  // namespace tavro::errors
