#pragma once
// The text-printer component of the mirror-invoice window. Settings are plain
// members, set before Abrir (open) and read when the job opens; a job lives
// from Abrir to Fechar (close), which hands it to the preview or the output.
// One job at a time. QtCore only: outputs and windows live elsewhere.
#include <optional>

#include <QObject>
#include <QString>

#include "platform/textprinter/delivery.h"
#include "platform/textprinter/print_job.h"
#include "platform/textprinter/text_printer_output.h"
#include "platform/textprinter/text_styles.h"

namespace tavro::textprinter {

class TRDprint : public QObject {
    Q_OBJECT
public:
    enum class LinhasPorPolegada { Seis, Oito };
    enum class TamanhoFonte { S10cpp, S12cpp, S15cpp, S17cpp, S20cpp };
    struct PreviewOptions {
        bool Preview = false;  // close shows the preview window instead of printing
    };

    static constexpr int kMaxRow = 999;

    explicit TRDprint(QObject* parent = nullptr);

    // Settings, as the window is designed: 72 x 170 at 6 lpi and 20 cpi.
    int TamanhoQteLinhas = 72;
    int TamanhoQteColunas = 170;
    LinhasPorPolegada TamanhoQteLPP = LinhasPorPolegada::Seis;
    TamanhoFonte FonteTamanhoPadrao = TamanhoFonte::S20cpp;
    PreviewOptions OpcoesPreview;
    bool MostrarProgresso = true;              // progress window while a long job is output
    QString Titulo = QStringLiteral("Tavro");  // job title (print queue, PDF)
    TextPrinterOutput Output;                  // used at close when the preview is off

    // Starts an empty job at page 1 with the current settings.
    void Abrir();
    // Places a text at row/column of the current page in the default style.
    void Imprime(int row, int column, const QString& text);
    // The same with a style set.
    void ImpF(int row, int column, const QString& text, TextStyles styles);
    // Later texts go to a new page.
    void Novapagina();
    // Number of the current page of the open job, from 1.
    int currentPage() const;
    // Places a text on an earlier page of the open job (1..currentPage()),
    // for marks known only once a document's last page is laid out (its
    // sheet count). Outside the page it is refused as ImpF refuses it.
    void ImpFPagina(int page, int row, int column, const QString& text, TextStyles styles = {});
    // Names the open job (print queue, PDF title, preview) once its caller
    // knows what it holds; Titulo, the setting, stays as it is.
    void setJobTitle(const QString& title);
    // Ends the job and hands it to the preview or the output. The job is
    // closed even when the output fails; that failure then propagates.
    void Fechar();
    // Ends the job without output, for a run that failed: a partial job is
    // never written over a good file nor sent to a printer. Nothing when no
    // job is open; lastJob() keeps the previous closed job.
    void discard() noexcept;

    bool isOpen() const { return open_; }
    // The job being built; throws when none is open.
    const PrintJob& currentJob() const;
    // The job of the last Fechar, as it was handed to the output.
    const std::optional<PrintJob>& lastJob() const { return last_; }
    // The queue and rendition the last Fechar sent to CUPS; empty when it
    // went elsewhere, sent nothing or failed.
    const std::optional<CupsDelivery>& lastCupsDelivery() const { return lastCups_; }

    PageGeometry geometry() const;  // what the next Abrir would use

private:
    void requireOpen(const char* operation) const;

    bool open_ = false;
    PrintJob job_;
    std::optional<PrintJob> last_;
    std::optional<CupsDelivery> lastCups_;
};

Pitch pitchOf(TRDprint::TamanhoFonte size);
LinesPerInch linesPerInchOf(TRDprint::LinhasPorPolegada lpp);

}  // namespace tavro::textprinter
