// The host database on PostgreSQL: schema and routines give the same answers
// as on SQLite, and what belongs to one server session (current company,
// "*BDE*" rows, the invoice selection, open transactions) stays there, also
// between two processes running at the same time.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "host/demo/demo_data.h"
#include "host/host_session.h"
#include "host/routines/connection_setup.h"
#include "host/routines/error_wording.h"
#include "host/routines/postgres_routines.h"
#include "host/routines/sqlite_routines.h"
#include "host/schema/schema_install.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/field.h"
#include "platform/db/postgres_server.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace tavro::host {
namespace {

using db::testing::postgresServerUri;
using db::testing::ScratchPostgresDatabase;
using testing::HostSession;
using testing::SessionView;
using testing::viewOf;
using testing::writeSessionState;

// Checks the host's PostgreSQL side in three ways: against a SQLite demo file, against the C++
// wording function, and between sessions. The suite fills one scratch database before its first
// test, and every test opens HostSession objects on it, so committed rows outlive the test that
// wrote them. The isolation tests write tagged state in two sessions before reading either one
// back, first on two connections in this process and then in two child processes held at a
// "ready"/"go" handshake. Without a configured server every test is skipped.
constexpr int kInvoices = 40;

// Schema, routines and demo rows on a server database.
void fillPostgres(const std::string& uri)
{
    db::Session session;
    db::Connection* conn = session.open({QStringLiteral("DATABASE NAME=") + QString::fromStdString(uri)});
    // The tables start without their indexes, which are built once at the end, after the demo rows
    // are in and committed.
    schema::createHostSchema(*conn, schema::Indexes::Later);
    // All demo rows go in as one transaction, so a failure part way leaves no half-filled set
    // behind.
    conn->driver().begin();
    demo::DemoOptions options;
    options.invoices = kInvoices;
    demo::generateDemoData(*conn, options);
    conn->driver().commit();
    schema::createHostIndexes(*conn);
    session.close(conn);
}

class PostgresHostTest : public ::testing::Test {
protected:
    // Runs once before the first test. With no server configured, server_ stays null and SetUp()
    // skips each test on that.
    static void SetUpTestSuite()
    {
        if (postgresServerUri().empty())
            return;
        server_ = new ScratchPostgresDatabase(postgresServerUri());
        fillPostgres(server_->uri());
    }
    static void TearDownTestSuite()
    {
        // Also runs when the suite was skipped; deleting the null pointer then does nothing.
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        if (!server_)
            GTEST_SKIP() << "TAVRO_TEST_PG not set";
    }

    // Dereferences server_, so it may be called only from a test body, which is not reached when
    // SetUp() skips.
    static QString uri() { return server_->qUri(); }

    // Static because GoogleTest builds a new fixture object for each test while the database has
    // to last for the whole suite.
    static ScratchPostgresDatabase* server_;
};

ScratchPostgresDatabase* PostgresHostTest::server_ = nullptr;

TEST_F(PostgresHostTest, RoutinesAnswerAsOnSQLite)
{
    // Declared before the sessions, so it is destroyed after them: the SQLite file is closed
    // before its directory is removed.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("host.db"));
    demo::DemoOptions options;
    // The same count as in fillPostgres(); the two key lists below can only match if both sides
    // were generated with equal options.
    options.invoices = kInvoices;
    demo::createDemoDatabase(file, options);

    HostSession lite(file);
    HostSession pg(uri());
    const QString invoices = QStringLiteral("SELECT SEQUENCIAL_NOTA_SAIDA FROM TAVRO_MAT.NOTA_SAIDA ORDER BY 1");
    // The SQLite keys drive the loops for both databases. The two ASSERTs make sure that there are
    // 40 of them and that PostgreSQL holds the same ones, so a later difference comes from a
    // routine and not from the data.
    const QStringList keys = lite.column(invoices);
    ASSERT_EQ(keys.size(), kInvoices);
    ASSERT_EQ(pg.column(invoices), keys);

    const char* perInvoice[] = {
        "SELECT TAVRO_VEN.CODIGO_NATUREZA(:K) FROM DUAL", "SELECT TAVRO_VEN.DESCRICAO_NATUREZA(:K) FROM DUAL",
        "SELECT TAVRO_FIS.ALIQUOTA_ICMS(:K) FROM DUAL",   "SELECT TAVRO_FIS.BASE_ICMS(:K) FROM DUAL",
        "SELECT TAVRO_FIS.VALOR_ICMS(:K) FROM DUAL",
    };
    for (const char* sql : perInvoice) {
        SCOPED_TRACE(sql);
        for (const QString& key : keys) {
            // Keys come back from column() as text and are bound as numbers again, since column()
            // takes only float parameters.
            const std::map<QString, double> k{{QStringLiteral("K"), key.toDouble()}};
            // ASSERT ends the test at the first key that differs; with 5 statements and 40 keys,
            // one broken routine could otherwise report up to 200 failures.
            ASSERT_EQ(pg.column(QString::fromLatin1(sql), k), lite.column(QString::fromLatin1(sql), k))
                << key.toStdString();
        }
    }

    const QString titles = QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM TAVRO_FIN.TITULO_RECEBER ORDER BY 1");
    const QStringList titleKeys = lite.column(titles);
    // With no titles the loops below would compare nothing and still pass.
    ASSERT_FALSE(titleKeys.isEmpty());
    const char* perTitle[] = {
        "SELECT TAVRO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:K) FROM DUAL",
        "SELECT TAVRO_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(:K) FROM DUAL",
    };
    for (const char* sql : perTitle) {
        SCOPED_TRACE(sql);
        for (const QString& key : titleKeys) {
            const std::map<QString, double> k{{QStringLiteral("K"), key.toDouble()}};
            ASSERT_EQ(pg.column(QString::fromLatin1(sql), k), lite.column(QString::fromLatin1(sql), k))
                << key.toStdString();
        }
    }
    // Unknown keys and null keys.
    for (const char* sql : {perInvoice[0], perInvoice[4], perTitle[0]}) {
        SCOPED_TRACE(sql);
        // Only agreement is checked for key -1, not a particular answer. column() writes null as
        // <null>, so a null on one side and an empty text on the other still count as different.
        const std::map<QString, double> none{{QStringLiteral("K"), -1}};
        EXPECT_EQ(pg.column(QString::fromLatin1(sql), none), lite.column(QString::fromLatin1(sql), none));
    }

    // Session routines: the default company, then the one set; the rights.
    const QString empresa = QStringLiteral("SELECT TAVRO.PKG_TAVRO.GET_EMPRESA FROM DUAL");
    // Has to come before SET_EMPRESA below, because that call replaces the default in both
    // sessions.
    EXPECT_EQ(pg.column(empresa), lite.column(empresa));
    for (HostSession* s : {&lite, &pg}) {
        s->exec(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 7}});
        s->exec(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(1, 0, 1); END;"));
        s->exec(QStringLiteral("BEGIN TAVRO.SET_NLS_PARAMETERS; END;"));
    }
    // Compared with a literal, so that both sides failing to store the company in the same way
    // cannot pass. The value is bound as the float 7 and must read back as "7", without decimals.
    EXPECT_EQ(pg.column(empresa), QStringList{QStringLiteral("7")});
    const QString rights =
        QStringLiteral("SELECT tavro.pkg_tavro.get_NO_INSERT || '/' || tavro.pkg_tavro.get_NO_UPDATE || '/' || "
                       "tavro.pkg_tavro.get_NO_DELETE FROM DUAL");
    EXPECT_EQ(pg.column(rights), lite.column(rights));
}

TEST_F(PostgresHostTest, ErrorWordingAsOnTheClient)
{
    HostSession pg(uri());
    // The samples mix Oracle codes, PostgreSQL constraint and connection messages, SQLite's
    // missing-table text and texts with no code at all.
    const QString messages[] = {
        QStringLiteral("ORA-20001: Nota já impressa.\nORA-06512: at line 1"),
        QStringLiteral("ORA-00001: unique constraint (TAVRO.PK) violated"),
        QStringLiteral("duplicate key value violates unique constraint \"item_pkey\""),
        QStringLiteral("update or delete on table \"a\" violates foreign key constraint \"fk\" on table \"b\""),
        QStringLiteral("null value in column \"x\" of relation \"t\" violates not-null constraint"),
        QStringLiteral("relation \"tavro.nada\" does not exist"),
        QStringLiteral("no such table: tavro_mat__nota_saida (while preparing the statement)"),
        QStringLiteral("ORA-00942: table or view TAVRO_MAT.NOTA_SAIDA does not exist"),
        QStringLiteral("ORA-00942: table or view does not exist"),
        QStringLiteral("invalid input syntax for type numeric: \"abc\""),
        QStringLiteral("ORA-0000123 is not a word boundary"),
        QStringLiteral("server closed the connection unexpectedly"),
        QStringLiteral("Cannot run the statement: ORA-01979: missing or invalid password for role 'TAVRO_USER'"),
        QStringLiteral("nothing known"),
    };
    for (const QString& m : messages) {
        SCOPED_TRACE(m.toStdString());
        // Built by hand because column() can bind only numbers and the message is text.
        auto q = pg.query(QStringLiteral("SELECT tavro.pkg_erro.mensagem_erro(:M) FROM DUAL"));
        q->paramByName(QStringLiteral("M")).setText(m);
        q->open();
        // The expected text is computed by errorWording() from the same message, so this test
        // holds the SQL function and the C++ function together: a wording changed in one must be
        // changed in the other.
        EXPECT_EQ(q->field(0).asString(), routines::errorWording(m));
    }
}

TEST_F(PostgresHostTest, RolePasswordIsCheckedAndNeverStoredInTheClear)
{
    HostSession pg(uri());
    const char* configured = std::getenv("TAVRO_ROLE_PASSWORD");
    // TAVRO_ROLE_PASSWORD takes precedence over the built-in default whenever it is set.
    const QString password = QString::fromUtf8(configured ? configured : routines::kDefaultRolePassword);
    // Must succeed, since an exception here fails the test. The role is written in lower case here
    // and in upper case below, so the refusal that follows is due to the password alone.
    pg.exec(QStringLiteral("BEGIN TAVRO.SET_ROLE(:R, :P); END;"), {},
            {{QStringLiteral("R"), QStringLiteral("tavro_user")}, {QStringLiteral("P"), password}});
    EXPECT_THROW(pg.exec(QStringLiteral("BEGIN TAVRO.SET_ROLE(:R, :P); END;"), {},
                         {{QStringLiteral("R"), QStringLiteral("TAVRO_USER")}, {QStringLiteral("P"), password + "x"}}),
                 db::DatabaseError);
    // The right password with another role name must be refused as well.
    EXPECT_THROW(pg.exec(QStringLiteral("BEGIN TAVRO.SET_ROLE(:R, :P); END;"), {},
                         {{QStringLiteral("R"), QStringLiteral("OUTRO")}, {QStringLiteral("P"), password}}),
                 db::DatabaseError);
    const QStringList stored = pg.column(QStringLiteral("SELECT salt || hash FROM tavro.tavro_role_secret"));
    // Guards the index below and pins that the table holds a single row.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored[0].contains(password));
}

TEST_F(PostgresHostTest, AccountingInconsistenciesWaitInTheirSession)
{
    HostSession a(uri());
    HostSession b(uri());
    const QString note = QStringLiteral(
        "BEGIN TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, :C, 'NF', '1', 'x'); END;");
    // Session a registers 901 and 902, session b registers 903 and then clears its list. When both
    // write their lists out, only 901 and 902 may arrive: b's clearing must not touch a's entries,
    // and b has nothing left to write.
    a.exec(note, {{QStringLiteral("C"), 901}});
    a.exec(note, {{QStringLiteral("C"), 902}});
    b.exec(note, {{QStringLiteral("C"), 903}});
    b.exec(QStringLiteral("BEGIN TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;"));
    a.exec(QStringLiteral("BEGIN TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
    b.exec(QStringLiteral("BEGIN TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
    // Read through b, so a's rows must also be visible outside the session that wrote them.
    EXPECT_EQ(b.column(QStringLiteral("SELECT CHAVE FROM TAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                      "WHERE CHAVE > 900 ORDER BY CHAVE")),
              (QStringList{QStringLiteral("901"), QStringLiteral("902")}));
    // The database is shared by the suite and viewOf() reads every CHAVE above 800, so a leftover
    // 901 would show up as pending in the session tests.
    a.exec(QStringLiteral("DELETE TAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE CHAVE > 900"));
}

// Expects exactly what writeSessionState() wrote for this tag. For tag 2 that is company "2",
// "user2", the numbers 201 and 202, and the pending key 802. Whole lists are compared, so a row
// leaking in from the other session fails as an extra entry.
void expectOwnState(const SessionView& v, int tag)
{
    EXPECT_EQ(v.empresa, QStringList{QString::number(tag)});
    EXPECT_EQ(v.bde, QStringList{QStringLiteral("user%1").arg(tag)});
    EXPECT_EQ(v.clausula, (QStringList{QString::number(tag * 100 + 1), QString::number(tag * 100 + 2)}));
    EXPECT_EQ(v.pending, QStringList{QString::number(800 + tag)});
}

TEST_F(PostgresHostTest, TwoConnectionsKeepTheirSessionsApart)
{
    HostSession a(uri());
    HostSession b(uri());
    // Both sessions write before either is read; otherwise a's view would be taken before b had
    // anything that could leak into it.
    writeSessionState(a, 1);
    writeSessionState(b, 2);
    expectOwnState(viewOf(a), 1);
    expectOwnState(viewOf(b), 2);

    // Consuming the "*BDE*" rows takes only the session's own.
    a.exec(QStringLiteral("delete tavro.tavro_session where name like '*BDE*%'"));
    EXPECT_TRUE(viewOf(a).bde.isEmpty());
    EXPECT_EQ(viewOf(b).bde, QStringList{QStringLiteral("user2")});

    // Ends the transactions that writeSessionState() left open, which discards keys 801 and 802.
    a.database.rollback();
    b.database.rollback();
    EXPECT_TRUE(viewOf(a).pending.isEmpty());

    // A new connection starts clean, also with the server process id of an old one.
    HostSession c(uri());
    // a and b are still open and their CLAUSULA_IN rows were written before the transactions
    // began, so the rollback did not remove them. An empty list here means that c does not see
    // them.
    const SessionView fresh = viewOf(c);
    EXPECT_TRUE(fresh.bde.isEmpty());
    EXPECT_TRUE(fresh.clausula.isEmpty());
}

TEST_F(PostgresHostTest, TwoProcessesKeepTheirSessionsApart)
{
    std::unique_ptr<QProcess> children[2];
    for (int i = 0; i < 2; ++i) {
        auto& p = children[i];
        p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child learns its database and its tag from the environment alone; it is started
        // without arguments.
        env.insert(QStringLiteral("TAVRO_PG_CHILD_URI"), uri());
        env.insert(QStringLiteral("TAVRO_PG_CHILD_TAG"), QString::number(i + 1));
        p->setProcessEnvironment(env);
        // Keeps error output apart from standard output, which is searched for "ready" and later
        // parsed.
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral(TAVRO_SESSION_CHILD), {});
        ASSERT_TRUE(p->waitForStarted());
    }
    // Both hold their state (and an open transaction) before either reads.
    for (auto& p : children) {
        QByteArray seen;
        // Output can arrive in pieces, so it is collected until the whole line is there. The loop
        // also ends when the child stops running, and the ASSERT then shows its error output.
        while (!seen.contains("ready\n") && p->state() == QProcess::Running)
            if (p->waitForReadyRead(30000))
                seen += p->readAllStandardOutput();
        ASSERT_TRUE(seen.contains("ready\n")) << seen.toStdString() << p->readAllStandardError().toStdString();
    }
    for (auto& p : children) {
        // Sent only after both children have reported ready, so each one reads while the other's
        // rows and open transaction exist.
        p->write("go\n");
        p->closeWriteChannel();
    }
    for (int i = 0; i < 2; ++i) {
        auto& p = children[i];
        ASSERT_TRUE(p->waitForFinished(60000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        std::map<QString, QString> seen;
        // Each result is a name=value line, split at the first '=' so that a value may contain
        // further ones. Lines without '=' are ignored.
        for (const QString& line : out.split('\n'))
            if (line.contains('='))
                seen[line.section('=', 0, 0)] = line.section('=', 1);
        const int tag = i + 1;
        SCOPED_TRACE(tag);
        EXPECT_EQ(seen[QStringLiteral("empresa")], QString::number(tag));
        EXPECT_EQ(seen[QStringLiteral("bde")], QStringLiteral("user%1").arg(tag));
        // The child reports a list joined by commas, so tag 1 gives "101,102".
        EXPECT_EQ(seen[QStringLiteral("clausula")], QStringLiteral("%1,%2").arg(tag * 100 + 1).arg(tag * 100 + 2));
        EXPECT_EQ(seen[QStringLiteral("pending")], QString::number(800 + tag));
    }
    // Rolled back on both sides: nothing of either is left.
    HostSession after(uri());
    EXPECT_TRUE(viewOf(after).pending.isEmpty());
}

}  // namespace
}  // namespace tavro::host
