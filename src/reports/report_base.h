#pragma once
// What both report bases share: the banded report itself, the datasets it
// reads by name, the company logo loaded at most once per report, the value
// formats of the library, and the preview.
#include <QImage>
#include <functional>
#include <map>
#include <memory>

#include "platform/report/data_cursor.h"
#include "platform/report/document.h"
#include "platform/report/layout.h"
#include "platform/report/report_model.h"

namespace tavro::db {
class Query;
}

namespace tavro::reports {

// Field values as the library prints them: numbers through FormatFloat with
// the display format (general format without one), dates in the short date
// format (with the time when it is not midnight), text unchanged.
QString formatValue(const QVariant& value, const QString& displayFormat);

class RelatorioBase {
public:
    virtual ~RelatorioBase();

    report::Report Relatorio;

    // The element of a band by the names the report designer gave them.
    report::Element& element(const QString& band, const QString& name);
    report::Band& band(const QString& name) { return Relatorio.band(name); }

    // The logo picture (QRImage1) and its loading state: a disabled logo or a
    // tag other than 0 is left alone.
    bool logoEnabled = true;
    int logoTag = 0;
    // Where the logo comes from; LogotipoEmpresa unless a test says otherwise.
    std::function<QImage()> logoSource;
    // Loads the logo once (tag rule); errors are swallowed and a missing or
    // unreadable logo leaves the picture empty.
    void CarregaLogotipo();

    // A query the report reads under a dataset name; the report keeps a cursor
    // over it (the query stays the caller's).
    void setDataset(const QString& name, db::Query& query);
    void setDataset(const QString& name, report::DataCursor& cursor);
    report::DataSources sources() const;

    // Laid-out pages (tests, benchmarks) and the preview window; Preview is
    // false when nothing was shown (an empty report that does not print empty,
    // or a cancelled layout).
    report::Document Layout(const report::LayoutOptions& options = {});
    bool Preview();

protected:
    RelatorioBase();
    // Runs before the layout; the bases load the logo there.
    virtual void BeforePrint();

private:
    std::map<QString, std::unique_ptr<report::DataCursor>> owned_;
    report::DataSources sources_;
};

// Helpers for building the designers' elements.
report::Element makeLabel(const QString& name, const QString& caption, double x, double y, double width = 0,
                          double height = 17);
report::Element makeSysData(const QString& name, report::ElementKind kind, double x, double y, double width,
                            double height = 17);
report::Element makeLine(const QString& name, double x, double y, double width, double penWidth = 1);

}  // namespace tavro::reports
