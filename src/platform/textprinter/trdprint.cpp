/*
 * Builds one job at a time and hands it over when it closes. Abrir copies the settings into a
 * fresh job, the placing methods all end in ImpFPagina, and Fechar moves the job to last_ and
 * delivers it from there, while discard drops it. Apart from discard, methods that need an open
 * job go through requireOpen, which throws when there is none.
 */
#include "platform/textprinter/trdprint.h"

#include "platform/textprinter/delivery.h"
#include "platform/textprinter/text_printer_error.h"
#include "platform/textprinter/transliteration.h"

namespace tavro::textprinter {

Pitch pitchOf(TRDprint::TamanhoFonte size)
{
    switch (size) {
    case TRDprint::TamanhoFonte::S10cpp:
        return Pitch::Cpi10;
    case TRDprint::TamanhoFonte::S12cpp:
        return Pitch::Cpi12;
    case TRDprint::TamanhoFonte::S15cpp:
        return Pitch::Cpi15;
    case TRDprint::TamanhoFonte::S17cpp:
        return Pitch::Cpi17;
    case TRDprint::TamanhoFonte::S20cpp:
        return Pitch::Cpi20;
    }
    return Pitch::Cpi20;
}

LinesPerInch linesPerInchOf(TRDprint::LinhasPorPolegada lpp)
{
    return lpp == TRDprint::LinhasPorPolegada::Oito ? LinesPerInch::Eight : LinesPerInch::Six;
}

TRDprint::TRDprint(QObject* parent) : QObject(parent) {}

PageGeometry TRDprint::geometry() const
{
    return PageGeometry{TamanhoQteLinhas, TamanhoQteColunas, linesPerInchOf(TamanhoQteLPP),
                        pitchOf(FonteTamanhoPadrao)};
}

void TRDprint::Abrir()
{
    if (open_)
        throw TextPrinterError(QStringLiteral("A print job is already open on %1; close it before opening another")
                                   .arg(objectName().isEmpty() ? QStringLiteral("the text printer") : objectName()));
    if (TamanhoQteLinhas < 1 || TamanhoQteColunas < 1)
        throw TextPrinterError(
            QStringLiteral("Invalid page size: %1 rows x %2 columns").arg(TamanhoQteLinhas).arg(TamanhoQteColunas));
    // The settings are copied here, so changing the size members later does not affect the open
    // job.
    job_ = PrintJob{};
    job_.title = Titulo;
    job_.geometry = geometry();
    job_.pages.emplace_back();
    open_ = true;
}

void TRDprint::Imprime(int row, int column, const QString& text)
{
    ImpF(row, column, text, {});
}

void TRDprint::ImpF(int row, int column, const QString& text, TextStyles styles)
{
    // Checked before currentPage(), whose own check would blame reading the page number instead of
    // printing.
    requireOpen("print");
    ImpFPagina(currentPage(), row, column, text, styles);
}

int TRDprint::currentPage() const
{
    requireOpen("read the page number");
    return job_.pageCount();
}

void TRDprint::ImpFPagina(int page, int row, int column, const QString& text, TextStyles styles)
{
    requireOpen("print");
    // A wrong page throws, unlike a wrong row or column, which is only counted.
    if (page < 1 || page > job_.pageCount())
        throw TextPrinterError(
            QStringLiteral("Page %1 is not a page of the open job (1 to %2)").arg(page).arg(job_.pageCount()));
    // Outside the page the text is refused and the job goes on.
    if (row < 1 || row > kMaxRow || column < 1 || column > job_.geometry.columns) {
        // Rows are limited by kMaxRow, not by the geometry: on a 72 x 170 page row 80 is kept and
        // column 171 is refused. Only the starting column is tested, so a long text may run past
        // the right edge.
        ++job_.droppedTexts;
        return;
    }
    // Unknown bits are cleared, not refused: 513 (512 + 1) becomes 1, bold.
    const TextStyles known = TextStyles::fromInt(styles.toInt() & kAllStyleBits);
    // Transliteration can lengthen a text, as "½" becomes "1/2", so it may take more cells than
    // the caller's string had characters.
    job_.pages[size_t(page - 1)].texts.push_back(PlacedText{row, column, known, transliterate(text)});
}

void TRDprint::Novapagina()
{
    requireOpen("start a new page");
    job_.pages.emplace_back();
}

void TRDprint::setJobTitle(const QString& title)
{
    requireOpen("name the job");
    job_.title = title;
}

void TRDprint::Fechar()
{
    requireOpen("close");
    // Closed and stored before delivery, so if deliverJob throws, the component can open a new job
    // and lastJob() still holds this one.
    open_ = false;
    last_ = std::move(job_);
    job_ = PrintJob{};
    const TextPrinterOutput target = OpcoesPreview.Preview ? TextPrinterOutput::preview() : Output;
    // Cleared first, so a delivery that throws does not leave the previous job's queue here.
    lastCups_.reset();
    lastCups_ = deliverJob(*last_, target, MostrarProgresso);
}

void TRDprint::discard() noexcept
{
    // Leaves last_ and lastCups_ alone, so both still describe the last closed job.
    open_ = false;
    job_ = PrintJob{};
}

const PrintJob& TRDprint::currentJob() const
{
    requireOpen("read the job");
    return job_;
}

void TRDprint::requireOpen(const char* operation) const
{
    if (!open_)
        throw TextPrinterError(QStringLiteral("No print job is open: cannot %1").arg(QLatin1String(operation)));
}

}  // namespace tavro::textprinter
