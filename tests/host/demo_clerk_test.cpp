// The demo as a newcomer meets it: it ends on the day it is made (or on the
// day --until names), and registered names are in upper case like those of
// the ERP's installations, so the lookups' upper-cased search finds them.
#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "host/cli_run.h"
#include "host/demo/demo_data.h"

namespace tavro::host::testing {
namespace {

// One column of a statement on a demo file, as text.
QStringList columnOf(const QString& path, const std::string& sql)
{
    QStringList out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QString lastIssueDay(const QString& path)
{
    return columnOf(path, "SELECT substr(max(data_emissao), 1, 10) FROM tavro_mat__nota_saida").value(0);
}

TEST(DemoCalendar, EndsOnTheDayGivenWithInvoicesOnIt)
{
    QTemporaryDir dir;
    // A Sunday, a Wednesday and a leap day.
    for (const QDate until : {QDate(2026, 3, 15), QDate(2027, 7, 7), QDate(2028, 2, 29)}) {
        const QString path = dir.filePath(until.toString(Qt::ISODate) + QStringLiteral(".db"));
        demo::DemoOptions options;
        options.invoices = 300;
        options.until = until;
        demo::createDemoDatabase(path, options);
        EXPECT_EQ(lastIssueDay(path), until.toString(Qt::ISODate));
        const QString day = until.toString(Qt::ISODate);
        EXPECT_GT(columnOf(path, "SELECT count(*) FROM tavro_mat__nota_saida WHERE substr(data_emissao, 1, 10) = '" +
                                     day.toStdString() + "'")
                      .value(0)
                      .toInt(),
                  0)
            << day.toStdString();
        // Nothing happens after the demo's day: no issue, no cancellation, no remittance sent.
        for (const char* sql : {"SELECT count(*) FROM tavro_mat__nota_saida WHERE substr(data_emissao, 1, 10) > '%1'",
                                "SELECT count(*) FROM tavro_mat__nota_saida WHERE substr(data_cancelamento, 1, 10) > "
                                "'%1' AND situacao IN ('C', 'R')"})
            EXPECT_EQ(columnOf(path, QString::fromLatin1(sql).arg(day).toStdString()).value(0), QStringLiteral("0"))
                << sql;
    }
}

TEST(DemoCalendar, CommandEndsTodayOrOnUntil)
{
    QTemporaryDir dir;
    const QString fixed = dir.filePath(QStringLiteral("fixed.db"));
    CliRun r = run({"demo-db", "--out", fixed, "--invoices", "120", "--until", "09/11/2026"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(lastIssueDay(fixed), QStringLiteral("2026-11-09"));

    const QString today = dir.filePath(QStringLiteral("today.db"));
    const QDate before = QDate::currentDate();
    r = run({"demo-db", "--out", today, "--invoices", "120"});
    const QDate after = QDate::currentDate();
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QString last = lastIssueDay(today);
    EXPECT_TRUE(last == before.toString(Qt::ISODate) || last == after.toString(Qt::ISODate)) << last.toStdString();

    for (const char* bad : {"31/02/2025", "00/00/0000", "1", "2026-11-09", ""}) {
        r = run({"demo-db", "--out", dir.filePath(QStringLiteral("bad.db")), "--until", QString::fromLatin1(bad)});
        EXPECT_EQ(r.rc, 2) << bad;
        EXPECT_TRUE(r.err.contains(QStringLiteral("--until"))) << r.err.toStdString();
    }
}

TEST(DemoNames, RegisteredNamesAreUpperCaseWithTheirAccents)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.db"));
    demo::DemoOptions options;
    options.invoices = 300;
    demo::createDemoDatabase(path, options);
    const char* columns[] = {
        "razao_social FROM tavro_fis__empresa",
        "nome_fantasia FROM tavro_fis__empresa",
        "razao_social FROM tavro_fin__cliente",
        "nome_fantazia FROM tavro_fin__cliente",
        "razao_social FROM tavro_mat__fornecedor",
        "nome_fantasia FROM tavro_mat__fornecedor",
        "razao_social FROM tavro_ven__transportadora",
        "nome FROM tavro_rh__funcionario",
        "nome FROM tavro_fin__representante",
        "nome_fantasia FROM tavro_fin__representante",
        "nome FROM tavro_ven__entidade",
    };
    bool accented = false;
    for (const char* column : columns) {
        const QStringList names = columnOf(path, std::string("SELECT ") + column);
        EXPECT_FALSE(names.isEmpty()) << column;
        for (const QString& name : names) {
            EXPECT_EQ(name, name.toUpper()) << column << ": " << name.toStdString();
            accented = accented || name.contains(QStringLiteral("Ç")) || name.contains(QStringLiteral("Ã"));
        }
    }
    EXPECT_TRUE(accented) << "accents are kept, in upper case";
    EXPECT_EQ(columnOf(path, "SELECT razao_social FROM tavro_fis__empresa WHERE codigo_empresa = 2").value(0),
              QStringLiteral("DURMANTO COMÉRCIO ATACADISTA S.A."));
}

}  // namespace
}  // namespace tavro::host::testing
