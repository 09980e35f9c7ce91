#pragma once
// tavro-host query --detail: the invoice's row of the query screen's grid is
// double-clicked, as a clerk opens it, and the detail window's print button
// (the preview answered by saving the file) or occurrence button (the report's
// rows printed) is clicked.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

namespace tavro::db {
class Query;
}
namespace tavro::ui {
class QueryModel;
class TableView;
}  // namespace tavro::ui

namespace tavro::host::cli {

// What the dialogs of the screen said while the command ran.
struct Transcript {
    QStringList failures;  // warnings, errors and the error dialog's wording
    QStringList notices;   // information messages
};

// A grid's columns tab-separated on `out`: the header, then a line a row of
// `rows`; tabs and line breaks in a cell become spaces.
void writeTsv(db::Query* rows, ui::QueryModel& model, const std::vector<int>& columns, const QStringList& header,
              QTextStream& out);

struct DetailRequest {
    qlonglong invoice = 0;
    QString printOut;  // .pdf, or .json for the print-out's page dump
    bool occurrences = false;
};

// Opens the detail window on the invoice's row and clicks its print or
// occurrence button; what went wrong is left in the transcript.
void runDetail(const DetailRequest& request, ui::TableView& grid, Transcript& transcript, QTextStream& out);

}  // namespace tavro::host::cli
