/*
 * Runs the grid export against a real query and checks the files it writes and the dialogs it
 * shows. Each test queues the user's answers in a ScopedDialogs object, calls ExportaGrid, then
 * looks at the recorded dialogs, the output directory and, for the format test, the cells read
 * back from the file. The fixture holds the query and a temporary directory, and its three rows
 * are the expected data.
 */
#include "dbhelpers/grid_export.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "host/routines/connection_setup.h"
#include "host/schema/host_schema.h"
#include "host/schema/schema_install.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/host_database.h"
#include "support/scripted_dialogs.h"
#include "support/spreadsheet_reader.h"

using namespace tavro;
using namespace tavro::dbhelpers;
using tavro::test::AskedDialog;

namespace {

// Three invoices in a host database on "Data_Base", and a query over them
// that a grid would show.
class GridExport : public tavro::test::HostDatabaseTest {
protected:
    void SetUp() override
    {
        HostDatabaseTest::SetUp();
        // Between them the rows give the series, total and cancellation columns both a filled and
        // an empty cell. The accented series checks text beyond ASCII, and the cancellation is the
        // one date with a time of day.
        insert(1, 10001, QStringLiteral("1"), QDateTime(QDate(2026, 12, 14), QTime()), 1234.5, QVariant());
        insert(2, 10002, QStringLiteral("Ú"), QDateTime(QDate(2026, 12, 15), QTime()), QVariant(),
               QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
        insert(3, 10003, QVariant(), QDateTime(QDate(2026, 12, 15), QTime()), 0.1, QVariant());
        query.setSql(QStringLiteral("SELECT NOTA_SAIDA, SERIE, DATA_EMISSAO, VALOR_TOTAL, DATA_CANCELAMENTO "
                                    "FROM TAVRO_MAT.NOTA_SAIDA ORDER BY NOTA_SAIDA"));
        query.open();
        query.fieldByName(QStringLiteral("VALOR_TOTAL")).displayFormat = QStringLiteral("#,###,###,##0.00");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the query closes before the base class tears down the
        // database.
        query.close();
        HostDatabaseTest::TearDown();
    }
    // An invalid QVariant stands for SQL NULL in the three nullable columns.
    void insert(int id, int number, const QVariant& serie, const QDateTime& issued, const QVariant& total,
                const QVariant& cancelled)
    {
        db::Query q;
        q.setSql(QStringLiteral("INSERT INTO TAVRO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SERIE, "
                                "DATA_EMISSAO, VALOR_TOTAL, DATA_CANCELAMENTO) VALUES (:ID, :N, :S, :D, :V, :C)"));
        q.paramByName(QStringLiteral("ID")).setFloat(id);
        q.paramByName(QStringLiteral("N")).setFloat(number);
        if (serie.isValid())
            q.paramByName(QStringLiteral("S")).setText(serie.toString());
        else
            q.paramByName(QStringLiteral("S")).setNull();
        q.paramByName(QStringLiteral("D")).setDateTime(issued);
        if (total.isValid())
            q.paramByName(QStringLiteral("V")).setFloat(total.toDouble());
        else
            q.paramByName(QStringLiteral("V")).setNull();
        if (cancelled.isValid())
            q.paramByName(QStringLiteral("C")).setDateTime(cancelled.toDateTime());
        else
            q.paramByName(QStringLiteral("C")).setNull();
        q.execSql();
    }
    // Each call builds a new export over the same query. The order of the entries is the column
    // order in the sheet, and the tests index cells by it: column 3 is VALOR_TOTAL.
    QueryGridExport grid()
    {
        return QueryGridExport(query,
                               {{QStringLiteral("NOTA_SAIDA"), QStringLiteral("Nota Saída"), 90},
                                {QStringLiteral("SERIE"), QStringLiteral("Série"), 40},
                                {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 75},
                                {QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 85},
                                {QStringLiteral("DATA_CANCELAMENTO"), QStringLiteral("Data Cancelamento"), 130}});
    }
    // A file that cannot be opened gives an empty array, so a missing file shows up as a failed
    // comparison.
    QByteArray magic(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot also counts.
    QStringList files() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    // The test framework builds a new fixture for each test, so every test starts with an empty
    // directory, removed again at its end.
    QTemporaryDir out;
    db::Query query;
};

// An .xlsx file is a ZIP package and an .xls file an OLE2 container, so the first bytes prove the
// format apart from the file name.
const QByteArray kOle2Magic("\xD0\xCF\x11\xE0", 4);
const QByteArray kZipMagic("PK\x03\x04", 4);

TEST_F(GridExport, TheExtensionInAnyCaseChoosesTheFormat)
{
    const struct {
        const char* name;
        QByteArray magic;
        const char* reader;
    } cases[] = {
        {"grid.xlsx", kZipMagic, "openpyxl"},
        {"grid.XLSX", kZipMagic, "openpyxl"},
        {"grid.xls", kOle2Magic, "xlrd"},
        {"grid.Xls", kOle2Magic, "xlrd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New in each round, so the dialog counts below cover one export only.
        test::ScopedDialogs dialogs;
        const QString path = out.filePath(QString::fromUtf8(c.name));
        dialogs->fileAnswers.push_back(path);
        ExportaGrid(grid());

        // An ASSERT, because the lines below index both entries: first the save dialog, then the
        // closing message.
        ASSERT_EQ(dialogs->asked.size(), 2u);
        EXPECT_EQ(dialogs->asked[0].kind, AskedDialog::Kind::SaveFile);
        EXPECT_EQ(dialogs->asked[0].caption, QStringLiteral("Exportar dados do grid"));
        EXPECT_EQ(dialogs->asked[0].filters,
                  (QStringList{QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")}));
        EXPECT_EQ(dialogs->asked[1].text, QStringLiteral("Exportação do grid concluída."));
        EXPECT_EQ(dialogs->asked[1].type, ui::MessageType::Information);
        EXPECT_EQ(dialogs->asked[1].buttons, ui::Buttons(ui::Button::Ok));

        EXPECT_EQ(magic(path), c.magic);
        const test::ReadSheet sheet = test::readSpreadsheet(path);
        ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
        EXPECT_EQ(sheet.reader, c.reader);
        // One caption row plus three invoices.
        ASSERT_EQ(sheet.rows.size(), 4u);
        // The cells as the query holds them, in their own types.
        const QStringList captions{"Nota Saída", "Série", "Emissão", "Valor Total", "Data Cancelamento"};
        for (int col = 0; col < captions.size(); ++col)
            EXPECT_EQ(sheet.rows[0][col].value.toString(), captions[col]);
        const char* types[3][5] = {{"number", "text", "date", "number", "empty"},
                                   {"number", "text", "date", "empty", "date"},
                                   {"number", "empty", "date", "number", "empty"}};
        // The query is walked beside the sheet. Sheet row 0 holds the captions, so row r matches
        // record r and types[r - 1].
        query.first();
        for (int r = 1; r <= 3; ++r, query.next()) {
            for (int col = 0; col < 5; ++col)
                EXPECT_EQ(sheet.rows[r][col].type, types[r - 1][col]) << r << "," << col;
            EXPECT_EQ(sheet.rows[r][0].value.toDouble(), query.fieldByName("NOTA_SAIDA").asFloat());
            // A null field has no value to compare; the type check above already expects "empty"
            // there.
            if (!query.fieldByName("SERIE").isNull()) {
                EXPECT_EQ(sheet.rows[r][1].value.toString(), query.fieldByName("SERIE").asString());
            }
            EXPECT_EQ(sheet.rows[r][2].value.toString(),
                      query.fieldByName("DATA_EMISSAO").asDateTime().toString("yyyy-MM-ddTHH:mm:ss.zzz"));
            if (!query.fieldByName("VALOR_TOTAL").isNull()) {
                EXPECT_DOUBLE_EQ(sheet.rows[r][3].value.toDouble(), query.fieldByName("VALOR_TOTAL").asFloat());
                // The field's display format has more optional places, #,###,###,##0.00, yet the
                // sheet is expected to carry this shorter form.
                EXPECT_EQ(sheet.rows[r][3].format, QStringLiteral("#,##0.00"));
            }
        }
        // Row 2 is the cancelled invoice: its 9:30 must survive as a value, and the cell format
        // must show the time as well.
        EXPECT_EQ(sheet.rows[2][4].value.toString(), QStringLiteral("2026-12-16T09:30:00.000"));
        EXPECT_EQ(sheet.rows[2][4].format, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    }
}

TEST_F(GridExport, AnotherExtensionIsRefusedWithNothingWritten)
{
    // Covers a foreign extension, none at all, and a supported one that is not last: grid.xls.txt
    // must count as txt.
    for (const char* name : {"grid.csv", "grid", "grid.xls.txt", "grid.Null"}) {
        SCOPED_TRACE(name);
        test::ScopedDialogs dialogs;
        dialogs->fileAnswers.push_back(out.filePath(QString::fromUtf8(name)));
        // Caught by hand because the message text is checked too. ADD_FAILURE reports an export
        // that throws nothing.
        try {
            ExportaGrid(grid());
            ADD_FAILURE() << "no error";
        } catch (const spreadsheet::SpreadsheetError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Extensão de arquivo não suportada!"));
        }
        // The refusal reaches the caller as an exception alone, with no message box from the
        // export itself.
        EXPECT_TRUE(dialogs->messages().empty());
        // The rounds share one directory, so a file left by an earlier name would fail here too.
        EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
    }
}

TEST_F(GridExport, CancelledDialogEndsSilently)
{
    // No file name is queued, which plays the part of a user who cancels the save dialog.
    test::ScopedDialogs dialogs;
    ExportaGrid(grid());
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0].kind, AskedDialog::Kind::SaveFile);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(GridExport, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    const QString path = out.filePath(QStringLiteral("grid.xlsx"));
    {
        // The inner block closes the file, so "old" is on disk before the export looks at it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        test::ScopedDialogs dialogs;
        dialogs->fileAnswers.push_back(path);
        dialogs->messageAnswers.push_back(ui::Button::No);
        EXPECT_EQ(EscolheArquivoExportacao(), QString());
        ExportaGrid(grid());  // the queued No is gone: closing the question answers No too
        const auto messages = dialogs->messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("Arquivo já existe. Deseja substituí-lo?"));
        EXPECT_EQ(messages[0].type, ui::MessageType::Confirmation);
        EXPECT_EQ(messages[0].buttons, ui::Button::Yes | ui::Button::No);
        // The file holds three bytes, so reading up to four returns all of it and proves it
        // untouched.
        EXPECT_EQ(magic(path), QByteArray("old"));
    }
    {
        test::ScopedDialogs dialogs;
        dialogs->fileAnswers.push_back(path);
        dialogs->messageAnswers.push_back(ui::Button::Yes);
        ExportaGrid(grid());
        EXPECT_EQ(magic(path), kZipMagic);
        // The question comes first and the closing message second, hence index 1 below.
        ASSERT_EQ(dialogs->messages().size(), 2u);
        EXPECT_EQ(dialogs->messages()[1].text, QStringLiteral("Exportação do grid concluída."));
    }
    // Replacing must leave one file, with no temporary or backup copy beside it.
    EXPECT_EQ(files(), QStringList{"grid.xlsx"});
}

// The rows are read where they stand: the query never moves, so the grids
// that follow it are not woken at every row, and its current record stays.
TEST_F(GridExport, TheRowsAreReadWithoutMovingTheQuery)
{
    // The middle record is neither where a rewind nor a run to the end would leave the query. The
    // move comes before the observer is added, so it is not counted.
    query.moveTo(2);
    int moves = 0;
    const int observer = query.addObserver([&moves](db::Query::Event event) {
        if (event == db::Query::Event::Scrolled)
            ++moves;
    });
    test::ScopedDialogs dialogs;
    dialogs->fileAnswers.push_back(out.filePath(QStringLiteral("grid.xls")));
    ExportaGrid(grid());
    // The lambda refers to the local moves, while the query lives on until TearDown closes it, so
    // the observer must go first.
    query.removeObserver(observer);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(query.recNo(), 2);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("Exportação do grid concluída."));
}

}  // namespace
