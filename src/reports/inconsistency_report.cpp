/*
 * Builds a banded report in code and hands it to the preview or to a printer.
 * RelatorioInconsistencia places its elements in millimetres through small helpers that convert to
 * pixels, and returns the report by value with no data attached. The two entry points each build a
 * fresh report, put a cursor over the caller's query under the report's dataset name and run it.
 * The company and period texts travel inside the report's beforePrint callback, which replaces the
 * placeholder dashes in the header.
 */
#include "reports/inconsistency_report.h"

#include "platform/report/layout.h"
#include "platform/report/outputs.h"
#include "platform/report/preview.h"
#include "platform/report/query_cursor.h"
#include "platform/ui/dialog_service.h"
#include "reports/report_base.h"

namespace tavro::reports {

using report::Alignment;
using report::Element;
using report::ElementKind;
using report::FontSpec;
using report::mmToPx;

namespace {

const QString kArial = QStringLiteral("Arial");

// An element placed in millimetres from the left margin and the band's top.
Element at(const QString& name, ElementKind kind, double xMm, double yMm, double wMm, double hMm, double points,
           Alignment alignment = Alignment::Left)
{
    Element e;
    e.name = name;
    e.kind = kind;
    e.x = mmToPx(xMm);
    e.y = mmToPx(yMm);
    e.width = mmToPx(wMm);
    e.height = mmToPx(hMm);
    // Sizes are given in points, but FontSpec holds pixels, so every font size here needs this
    // conversion.
    e.font = FontSpec{kArial, FontSpec::pointsToPixels(points)};
    e.alignment = alignment;
    return e;
}

// The box height in millimetres is half the point size: 8 points give 4 mm, 14 points give 7 mm. A
// point is about 0.35 mm, so the box is somewhat taller than the font size.
Element text(const QString& name, const QString& caption, double xMm, double yMm, double wMm, double points,
             Alignment alignment = Alignment::Left)
{
    Element e = at(name, ElementKind::Label, xMm, yMm, wMm, points * 0.5, points, alignment);
    e.text = caption;
    return e;
}

// The field's name also serves as the element's name. The cell's height of 3.7 mm equals the
// detail band's height, so the two numbers must change together.
Element data(const QString& field, double xMm, double wMm, Alignment alignment = Alignment::Left)
{
    Element e = at(field, ElementKind::DataText, xMm, 0, wMm, 3.7, 8, alignment);
    e.field = field;
    return e;
}

// A shape 0.3 mm high that starts at the left margin; the last 8 is only the font size that at()
// asks for.
Element rule(const QString& name, double yMm, double widthMm)
{
    return at(name, ElementKind::Shape, 0, yMm, widthMm, 0.3, 8);
}

}  // namespace

report::Report RelatorioInconsistencia(const QString& sEmpresaContabil, const QString& sPeriodoContabil)
{
    report::Report r;
    r.name = QStringLiteral("Relatorio");
    r.title = QStringLiteral("Inconsistências Contábeis");
    r.page.paperMm = QSizeF(210.079, 296.863);
    // QMarginsF takes left, top, right, bottom, so the larger 19.05 mm is the bottom margin.
    r.page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    r.font = FontSpec{kArial, FontSpec::pointsToPixels(8)};
    r.dataset = QStringLiteral("Q_Inconsistencia");
    r.formatter = formatValue;
    // Read after the paper size and margins are set, because it depends on them: 210.079 - 2 ×
    // 6.35 leaves about 197.4 mm for the full-width rules.
    const double width = report::pxToMm(r.bandWidth());

    report::Band& h = r.pageHeader;
    h.name = QStringLiteral("ppHeaderBand1");
    h.height = mmToPx(38.1);
    Element title = text(QStringLiteral("ppLabel1"), QStringLiteral("Relação Inconsistências Contabilização"), 76.9, 1,
                         120, 14, Alignment::Right);
    // The font can be dereferenced without a check because at() assigns one to each element it
    // makes.
    title.font->bold = true;
    h.elements.push_back(title);
    h.elements.push_back(rule(QStringLiteral("ppLine1"), 10, width));
    // Each tuple holds the caption, the label's name, the value's name and the y position. The
    // value names must stay the ones beforePrint looks up.
    for (auto [caption, name, value, y] : {std::tuple{"Empresa:", "ppLabel2", "pplbEmpresa", 12.5},
                                           std::tuple{"Período:", "ppLabel3", "pplbPeriodo", 17.5}}) {
        Element label = text(QString::fromLatin1(name), QString::fromUtf8(caption), 0, y, 15, 9);
        label.font->italic = true;
        h.elements.push_back(label);
        Element v = text(QString::fromLatin1(value), QStringLiteral("-"), 15.6, y, 150, 9);
        v.font->italic = true;
        h.elements.push_back(v);
    }
    h.elements.push_back(rule(QStringLiteral("ppLine2"), 27.5, width));
    // The x positions are set apart from those of the detail cells, so moving a column means
    // changing both. "Chave" starts at 40.2 while its cells run from 31.0 to 48.4 and align right,
    // which puts the head over the printed digits' end of the cell.
    const std::tuple<const char*, const char*, double> heads[] = {
        {"ppLabel4", "Empresa", 0.8},  {"ppLabel5", "Data", 13.2},      {"ppLabel6", "Chave", 40.2},
        {"ppLabel7", "Espécie", 49.5}, {"ppLabel8", "Documento", 86.5}, {"ppLabel9", "Descrição", 108.0}};
    for (const auto& [name, caption, x] : heads)
        h.elements.push_back(text(QString::fromLatin1(name), QString::fromUtf8(caption), x, 30.5, 25, 8));
    h.elements.push_back(rule(QStringLiteral("ppLine3"), 35.5, width));

    report::Band& d = r.detail;
    d.name = QStringLiteral("ppDetailBand1");
    d.height = mmToPx(3.7);
    d.elements.push_back(data(QStringLiteral("CODIGO_EMPRESA"), 0.5, 11.1, Alignment::Right));
    d.elements.push_back(data(QStringLiteral("DATA"), 13.2, 17.0));
    d.elements.push_back(data(QStringLiteral("CHAVE"), 31.0, 17.4, Alignment::Right));
    d.elements.push_back(data(QStringLiteral("ESPECIE"), 49.2, 36.0));
    d.elements.push_back(data(QStringLiteral("DOCUMENTO"), 86.5, 20.6));
    // The last column ends at 108.0 + 85.5 = 193.5 mm, inside the band. It is the one cell that
    // stretches, so a long description makes its row higher than 3.7 mm.
    Element memo = data(QStringLiteral("DESCRICAO_ERRO"), 108.0, 85.5);
    memo.kind = ElementKind::Memo;
    memo.autoStretch = true;
    d.elements.push_back(memo);

    report::Band& f = r.pageFooter;
    f.name = QStringLiteral("ppFooterBand1");
    f.height = mmToPx(5.0);
    f.elements.push_back(rule(QStringLiteral("ppLine4"), 0, width));
    f.elements.push_back(
        text(QStringLiteral("ppLabel10"), QStringLiteral("Tavro - Sistemas Corporativos - RB"), 0, 1, 80, 8));
    f.elements.push_back(text(QStringLiteral("ppLabel11"), QStringLiteral("Emissão:"), 140.5, 1, 13, 8));
    Element date = at(QStringLiteral("ppSystemVariable1"), ElementKind::Date, 153.7, 1, 20, 4, 8);
    f.elements.push_back(date);
    f.elements.push_back(text(QStringLiteral("ppLabel12"), QStringLiteral("Pag.:"), 178, 1, 8, 8));
    // Starting 10 mm before the band's end with a width of 10 mm makes the number finish at the
    // right edge.
    Element page =
        at(QStringLiteral("ppSystemVariable2"), ElementKind::PageNumber, width - 10, 1, 10, 4, 8, Alignment::Right);
    f.elements.push_back(page);

    // RelatorioBeforePrint: the form's two header texts.
    r.beforePrint = [sEmpresaContabil, sPeriodoContabil](report::Report& report) {
        // Works on the report passed in, not on the local r, which no longer exists when the
        // callback runs later.
        report.pageHeader.at(QStringLiteral("pplbEmpresa")).text = sEmpresaContabil;
        report.pageHeader.at(QStringLiteral("pplbPeriodo")).text = sPeriodoContabil;
    };
    return r;
}

bool VisualizaRelatorioInconsistencia(db::Query& Q_Inconsistencia, const QString& sEmpresaContabil,
                                      const QString& sPeriodoContabil)
{
    report::Report r = RelatorioInconsistencia(sEmpresaContabil, sPeriodoContabil);
    // The cursor lives only until this function returns. Taking the key from r.dataset keeps it
    // equal to the name the report was built with.
    report::QueryCursor cursor(Q_Inconsistencia);
    return report::previewReport(r, {{r.dataset, &cursor}});
}

bool ImprimeRelatorioInconsistencia(db::Query& Q_Inconsistencia, const QString& sEmpresaContabil,
                                    const QString& sPeriodoContabil)
{
    ui::PrintTarget target;
    // Asked first, so a cancelled dialog costs neither a layout nor any reading of the query.
    if (!ui::DialogService::instance().printDialog(target))
        return false;
    report::Report r = RelatorioInconsistencia(sEmpresaContabil, sPeriodoContabil);
    report::QueryCursor cursor(Q_Inconsistencia);
    // The whole document is laid out before printing starts, so a layout that throws sends nothing
    // to the printer.
    const report::Document document = report::layoutReport(r, {{r.dataset, &cursor}});
    report::printDocument(document, target);
    return true;
}

}  // namespace tavro::reports
