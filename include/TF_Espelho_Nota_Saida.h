#pragma once
// The host's mirror-invoice window as the print routines see it. Host and
// plug-in are both built from this one declaration: the host's window owns an
// instance and hands the print exports a reference to its variable holding it.
//
// No virtual functions. The inline code here (constructor, print dialog) is
// compiled into both sides, so they must come from the same build.
#include <QString>

#include "platform/db/query.h"
#include "platform/textprinter/trdprint.h"
#include "platform/ui/dialog_service.h"

// The print dialog the window inherits from its print form. Execute asks the
// dialog service; the chosen printer or file stays in Target for the job.
struct TPrintDialog {
    tavro::ui::PrintTarget Target;

    // False when the user cancels.
    bool Execute() { return tavro::ui::DialogService::instance().printDialog(Target); }
};

class TF_Espelho_Nota_Saida {
public:
    // Every query of the window runs on the host's database of this name.
    explicit TF_Espelho_Nota_Saida(const QString& databaseName = QStringLiteral("Data_Base"))
        : Q_Imprime_Nota(databaseName),
          Q_Item_Nota(databaseName),
          Q_Item_Nota_MetodoC(databaseName),
          Q_Item_Nota_Servico(databaseName),
          Q_Parametros(databaseName),
          Q_Frete(databaseName),
          Q_Observacao(databaseName),
          Q_ObservacaoMarchant(databaseName),
          Q_Observacao_MetodoC(databaseName),
          Q_VerificaMarchant(databaseName),
          Q_VerificaDistribuicao(databaseName),
          Q_Resumo(databaseName),
          Q_PesoNota(databaseName),
          Q_PesquisaEmpresa(databaseName),
          Q_Nota_Saida(databaseName)
    {
        RDprint1.TamanhoQteLinhas = 33;
        RDprint1.TamanhoQteColunas = 80;
    }
    TF_Espelho_Nota_Saida(const TF_Espelho_Nota_Saida&) = delete;
    TF_Espelho_Nota_Saida& operator=(const TF_Espelho_Nota_Saida&) = delete;

    TPrintDialog PrintDialog1;
    // The layouts' printer; designed as 72 x 170 at 6 lpi and 20 cpi, preview off.
    tavro::textprinter::TRDprint RDprint;
    // The window's own small printer (33 x 80); the layouts never touch it.
    tavro::textprinter::TRDprint RDprint1;

    // Invoice headers; rebuilt from SQL_Imprime_Nota on every print.
    tavro::db::Query Q_Imprime_Nota;
    QString SQL_Imprime_Nota;

    tavro::db::Query Q_Item_Nota;
    tavro::db::Query Q_Item_Nota_MetodoC;  // statement holder, never opened by a layout
    tavro::db::Query Q_Item_Nota_Servico;  // statement holder, never opened by a layout
    tavro::db::Query Q_Parametros;
    tavro::db::Query Q_Frete;
    tavro::db::Query Q_Observacao;
    tavro::db::Query Q_ObservacaoMarchant;  // statement holder
    tavro::db::Query Q_Observacao_MetodoC;  // statement holder
    tavro::db::Query Q_VerificaMarchant;    // open, read as the host left it
    tavro::db::Query Q_VerificaDistribuicao;
    tavro::db::Query Q_Resumo;
    tavro::db::Query Q_PesoNota;
    tavro::db::Query Q_PesquisaEmpresa;
    tavro::db::Query Q_Nota_Saida;  // behind the window's invoice list

    double NumeroControle = 0;
};
