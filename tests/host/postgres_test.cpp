// The host database on PostgreSQL: the printed schema is accepted, the demo
// data loads through the same writer, and the connection-private tables keep
// each connection's rows apart. Runs only with the private test server.
#include <gtest/gtest.h>

#include "host/demo/demo_data.h"
#include "host/routines/connection_setup.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/postgres_server.h"
#include "platform/db/session.h"

namespace tavro::host::testing {
namespace {

long long count(tavro::db::Connection& c, const std::string& sql)
{
    auto st = c.driver().prepare(sql);
    st->execute({}, {});
    return st->fetch() ? static_cast<long long>(st->value(0).toDouble()) : -1;
}

TEST(HostPostgres, SchemaDemoDataAndPrivateTables)
{
    const std::string server = tavro::db::testing::postgresServerUri();
    if (server.empty())
        GTEST_SKIP() << "no PostgreSQL test server (TAVRO_TEST_PG)";
    tavro::db::testing::ScratchPostgresDatabase scratch(server);
    const QString uri = QString::fromStdString(scratch.uri());

    demo::DemoOptions o;
    o.invoices = 120;
    const auto summary = demo::createDemoDatabase(uri, o);
    EXPECT_EQ(summary.at("TAVRO_MAT.NOTA_SAIDA"), 120);
    // A second load into the same database is refused.
    EXPECT_THROW(demo::createDemoDatabase(uri, o), tavro::db::DatabaseError);

    tavro::db::Session session;
    routines::installConnectionSetup(session);
    tavro::db::Connection* a = session.open({"DATABASE NAME=" + uri});
    tavro::db::Connection* b = session.open({"DATABASE NAME=" + uri});
    EXPECT_EQ(count(*a, "SELECT count(*) FROM tavro_mat.nota_saida"), 120);
    EXPECT_EQ(count(*a, "SELECT count(*) FROM tavro_ven.item_saida_produto"),
              summary.at("TAVRO_VEN.ITEM_SAIDA_PRODUTO"));
    a->driver().executeNative("INSERT INTO tavro.clausula_in (numero, chave) VALUES (1, 1)");
    EXPECT_EQ(count(*a, "SELECT count(*) FROM tavro.clausula_in"), 1);
    EXPECT_EQ(count(*b, "SELECT count(*) FROM tavro.clausula_in"), 0);
    a->driver().executeNative("DELETE FROM tavro.clausula_in");
    session.close(a);
    session.close(b);
}

}  // namespace
}  // namespace tavro::host::testing
