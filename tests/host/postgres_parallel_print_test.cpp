// Two workstations printing from one PostgreSQL database at the same moment:
// each tavro-host process syncs the plug-in and picks its own invoices into
// CLAUSULA_IN; neither may print the other's picks.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/db/postgres_server.h"

namespace {

using namespace tavro::db::testing;

const QString kHost = QStringLiteral("bin/tavro-host");

QString run(const QStringList& args)
{
    QProcess p;
    p.start(kHost, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int invoicesNumbered(const QString& uri, const QString& numbers)
{
    const QString out = run(QStringList{
        "sql", "--db", uri,
        "SELECT COUNT(*) FROM TAVRO_MAT.NOTA_SAIDA WHERE CODIGO_EMPRESA = 1 AND NOTA_SAIDA IN (" + numbers + ")"});
    return out.split('\n').value(1).trimmed().toInt();
}

// The page count of a job tells which invoices it actually read from the
// selection: a process that read another's picks prints another count.
int printedPages(const QString& output)
{
    const auto m = QRegularExpression("(\\d+) page\\(s\\)").match(output);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST(PostgresParallelPrint, EachProcessPrintsOnlyItsOwnPicks)
{
    const std::string server = postgresServerUri();
    if (server.empty())
        GTEST_SKIP() << "no PostgreSQL test server";
    ScratchPostgresDatabase db(server);
    run(QStringList{"demo-db", "--db", db.qUri(), "--invoices", "40", "--until", "30/12/2025"});

    const QString picksA = "10001", picksB = "10002,10003";
    ASSERT_GT(invoicesNumbered(db.qUri(), picksA), 0);
    ASSERT_GT(invoicesNumbered(db.qUri(), picksB), invoicesNumbered(db.qUri(), picksA));

    // Each selection printed alone first: long invoices take more than one page.
    QTemporaryDir dir;
    const int expectedA = printedPages(run(QStringList{"print", "--db", db.qUri(), "--layout", "borquel", "--invoices",
                                                       picksA, "--out", dir.filePath("alone-a.json")}));
    const int expectedB = printedPages(run(QStringList{"print", "--db", db.qUri(), "--layout", "telvo", "--invoices",
                                                       picksB, "--out", dir.filePath("alone-b.json")}));
    ASSERT_GT(expectedA, 0);
    ASSERT_GT(expectedB, expectedA);

    for (int round = 0; round < 3; ++round) {
        QProcess a, b;
        a.start(kHost, QStringList{"print", "--db", db.qUri(), "--layout", "borquel", "--invoices", picksA, "--out",
                                   dir.filePath(QString("a%1.json").arg(round))});
        b.start(kHost, QStringList{"print", "--db", db.qUri(), "--layout", "telvo", "--invoices", picksB, "--out",
                                   dir.filePath(QString("b%1.json").arg(round))});
        ASSERT_TRUE(a.waitForFinished(120000));
        ASSERT_TRUE(b.waitForFinished(120000));
        const QString outA = QString::fromUtf8(a.readAllStandardOutput());
        const QString outB = QString::fromUtf8(b.readAllStandardOutput());
        SCOPED_TRACE(QString("round %1: %2 | %3").arg(round).arg(outA, outB).toStdString());
        EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
        EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
        EXPECT_EQ(printedPages(outA), expectedA);
        EXPECT_EQ(printedPages(outB), expectedB);
    }
}

}  // namespace
