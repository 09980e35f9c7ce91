#pragma once
// Reads a spreadsheet file back through independent readers (python3-xlrd for
// XLS, python3-openpyxl for XLSX, run by /usr/bin/python3) into plain values.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace tavro::test {

struct ReadCell {
    QString type;  // number, date, text, empty
    QVariant value;
    QString format;
    bool bold = false;
    QString color;  // the text's colour, "RRGGBB"; empty: automatic
    QString fill;   // a solid fill's colour; empty: none
};

struct ReadSheet {
    QString reader;
    QString sheetName;
    std::vector<std::vector<ReadCell>> rows;
    std::vector<double> widths;  // characters; -1 when the reader found none
    int frozenRows = 0;          // rows above a frozen split
    QString autofilter;          // the filter's range ("A1:F5"); empty: none
    QString error;               // the reader's complaint, when it failed
};

inline ReadSheet readSpreadsheet(const QString& path)
{
    ReadSheet sheet;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TAVRO_TESTS_DIR "/support/read_spreadsheet.py"), path});
    python.waitForFinished(120000);
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        sheet.error = QString::fromUtf8(python.readAllStandardError());
        if (sheet.error.isEmpty())
            sheet.error = QStringLiteral("python3 did not run");
        return sheet;
    }
    const QJsonObject root = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    sheet.reader = root.value(QStringLiteral("reader")).toString();
    sheet.sheetName = root.value(QStringLiteral("sheet")).toString();
    sheet.frozenRows = root.value(QStringLiteral("frozen_rows")).toInt();
    sheet.autofilter = root.value(QStringLiteral("autofilter")).toString();
    for (const QJsonValue& rowValue : root.value(QStringLiteral("rows")).toArray()) {
        std::vector<ReadCell> row;
        for (const QJsonValue& cellValue : rowValue.toArray()) {
            const QJsonObject cell = cellValue.toObject();
            row.push_back(
                {cell.value(QStringLiteral("type")).toString(), cell.value(QStringLiteral("value")).toVariant(),
                 cell.value(QStringLiteral("format")).toString(), cell.value(QStringLiteral("bold")).toBool(),
                 cell.value(QStringLiteral("color")).toString(), cell.value(QStringLiteral("fill")).toString()});
        }
        sheet.rows.push_back(std::move(row));
    }
    for (const QJsonValue& w : root.value(QStringLiteral("widths")).toArray())
        sheet.widths.push_back(w.isNull() ? -1 : w.toDouble());
    return sheet;
}

}  // namespace tavro::test
