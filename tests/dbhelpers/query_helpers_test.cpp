/*
 * Runs the query helpers on a seeded host database and checks what comes back for a hit, a missing
 * row, a null column and a failing statement. The fixture inserts its companies under native table
 * names, while the helpers read the same rows as TAVRO_FIS.EMPRESA. Helpers that take no company
 * code depend on setCurrentCompany() being called first. Tests that clear the database handle do
 * so near their end, because lookups after that point have no connection.
 */
#include "dbhelpers/query_helpers.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "host/routines/connection_setup.h"
#include "host/schema/host_schema.h"
#include "host/schema/schema_install.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/params.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/host_database.h"
#include "support/qt_printers.h"

using namespace tavro;
using namespace tavro::dbhelpers;

namespace {

// The host database with three companies: one with a logo, one whose name
// holds quotes and wildcards and a logo that is no picture, one without.
class QueryHelpers : public tavro::test::HostDatabaseTest {
protected:
    void SetUp() override
    {
        HostDatabaseTest::SetUp();
        const QString empresa = QString::fromStdString(host::schema::sqliteTableName("TAVRO_FIS", "EMPRESA"));
        // The logo is written as a hex blob literal of a bitmap 3 wide and 2 high, and the logo
        // test recognises it by that size. Company 1 is the one given a ramo_atividade, so the
        // column stays null for the others.
        native("insert into " + empresa +
               " (codigo_empresa, razao_social, ramo_atividade, logotipo) values "
               "(1, 'Comércio São João ltda', 'Atacado', X'" +
               tavro::test::redBitmap(3, 2).toHex() + "')");
        // The doubled quote is SQL escaping; the stored name is O'Brien %_ & filhos.
        native("insert into " + empresa +
               " (codigo_empresa, razao_social, logotipo) values "
               "(2, 'O''Brien %_ & filhos', X'00112233')");
        native("insert into " + empresa + " (codigo_empresa, razao_social) values (3, 'Sem logo')");
    }
    // Used after the hostile keys to show that none of them added or removed a row.
    int companyCount()
    {
        auto st = connection->run("select count(*) from TAVRO_FIS.EMPRESA", db::Params());
        st->fetch();
        return st->value(0).toInt();
    }
};

}  // namespace

TEST_F(QueryHelpers, NomeEmpresa)
{
    // Only ASCII letters are raised: é and ã stay small, so Comércio becomes COMéRCIO. A
    // Unicode-aware upper-casing would fail here.
    EXPECT_EQ(NomeEmpresa(1), QString::fromUtf8("COMéRCIO SãO JOãO LTDA"));
    EXPECT_EQ(NomeEmpresa(99), QString());
    database.setHandle(nullptr);  // no database at all: codes <= 0 need none
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
    // A positive code needs a query, so the lost connection surfaces as an exception, unlike in
    // LogotipoEmpresa.
    EXPECT_THROW(NomeEmpresa(1), db::DatabaseError);
}

TEST_F(QueryHelpers, LogotipoEmpresaOfTheCurrentCompany)
{
    setCurrentCompany(1);
    const QImage logo = LogotipoEmpresa();
    EXPECT_EQ(logo.size(), QSize(3, 2));
    setCurrentCompany(2);  // bytes that are no image
    EXPECT_TRUE(LogotipoEmpresa().isNull());
    setCurrentCompany(3);  // null column
    EXPECT_TRUE(LogotipoEmpresa().isNull());
    setCurrentCompany(7);  // no row
    EXPECT_TRUE(LogotipoEmpresa().isNull());
    database.setHandle(nullptr);  // failures are swallowed
    EXPECT_TRUE(LogotipoEmpresa().isNull());
}

TEST_F(QueryHelpers, BuscaValorBindsTheKey)
{
    const QString table = "TAVRO_FIS.EMPRESA";
    struct Case {
        QVariant key;
        QString extra;
        QVariant expected;
    };
    // Each case looks up CODIGO_EMPRESA by company name. "Sem logo" is company 3, so the extra
    // condition CODIGO_EMPRESA < 3 removes the hit and = 3 keeps it. A null key finds nothing,
    // since SQL equality with null is not true.
    const Case cases[] = {
        {QString("O'Brien %_ & filhos"), "", 2.0},
        {QString("O'Brien%"), "", QVariant()},  // no pattern matching
        {QString("%"), "", QVariant()},
        {QString("' or '1'='1"), "", QVariant()},
        {QString("Sem logo"), "", 3.0},
        {QString("Sem logo"), "CODIGO_EMPRESA < 3", QVariant()},
        {QString("Sem logo"), "CODIGO_EMPRESA = 3", 3.0},
        {QVariant(), "", QVariant()},
    };
    for (const auto& c : cases) {
        const QVariant v = BuscaValor(table, "CODIGO_EMPRESA", "RAZAO_SOCIAL", c.extra, c.key);
        EXPECT_EQ(v.isValid(), c.expected.isValid()) << c.key.toString().toStdString();
        if (c.expected.isValid()) {
            EXPECT_EQ(v.toDouble(), c.expected.toDouble()) << c.key.toString().toStdString();
        }
    }
    // A numeric key is compared as text; a value column that is null stays null.
    EXPECT_EQ(BuscaValor(table, "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 3.0).toString(), QStringLiteral("Sem logo"));
    // A null column gives the same invalid variant as a missing row, so callers cannot tell the
    // two apart.
    EXPECT_FALSE(BuscaValor(table, "RAMO_ATIVIDADE", "CODIGO_EMPRESA", "", 3.0).isValid());
    EXPECT_EQ(companyCount(), 3);
    // The name is a well-formed identifier, so it gets past the identifier check and fails in the
    // database.
    EXPECT_THROW(BuscaValor(table, "NO_SUCH_COLUMN", "CODIGO_EMPRESA", "", 1.0), db::DatabaseError);
}

TEST_F(QueryHelpers, ValorConfigAndEmpresaAtual)
{
    EXPECT_FALSE(ValorConfig("calculo_faturamento").isValid());
    // No company set and no installation default: the package answers null.
    EXPECT_THROW(EmpresaAtual(), db::DatabaseError);
    // Settings are columns of one row, so ValorConfig takes a column name. A missing row gives an
    // invalid variant, as above, but an unknown column throws.
    native("insert into " + QString::fromStdString(host::schema::sqliteTableName("TAVRO", "CONFIG_TAVRO")) +
           " (id_config, calculo_faturamento, tabela_pauta) values (1, 'PADRAO', 4)");
    EXPECT_EQ(ValorConfig("calculo_faturamento").toString(), QStringLiteral("PADRAO"));
    EXPECT_EQ(ValorConfig("tabela_pauta").toDouble(), 4.0);
    EXPECT_THROW(ValorConfig("NAO_EXISTE"), db::DatabaseError);
    setCurrentCompany(2);
    const QVariant empresa = EmpresaAtual();
    // The type is checked separately because toInt() would also convert a double or a string.
    EXPECT_EQ(empresa.typeId(), QMetaType::Int);
    EXPECT_EQ(empresa.toInt(), 2);
}

TEST_F(QueryHelpers, DataHoraServidorToTheSecond)
{
    // The helper drops milliseconds, so both bounds get a second of slack. A call at 10:00:05.700
    // returns 10:00:05.000; the lower bound is 10:00:04.700, cut to 10:00:04.000 below.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime server = DataHoraServidor();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    ASSERT_TRUE(server.isValid());
    EXPECT_EQ(server.time().msec(), 0);
    EXPECT_LE(before.addMSecs(-before.time().msec()), server);
    EXPECT_GE(after, server);
}

TEST_F(QueryHelpers, RamoAtividade)
{
    EXPECT_EQ(RamoAtividade(1), QStringLiteral("Atacado"));
    EXPECT_EQ(RamoAtividade(3), QString());
    EXPECT_EQ(RamoAtividade(99), QString());
}

TEST_F(QueryHelpers, RegistroAlterado)
{
    EXPECT_FALSE(RegistroAlterado(nullptr));
    db::Query q;
    q.setSql("select CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO from TAVRO_FIS.EMPRESA where CODIGO_EMPRESA = 3");
    EXPECT_FALSE(RegistroAlterado(&q));  // inactive
    // With cached updates a posted edit stays in the dataset, so the tests below can post changes
    // and still compare them with the original row.
    q.setCachedUpdates(true);
    q.open();
    EXPECT_FALSE(RegistroAlterado(&q));  // browse, nothing changed

    q.edit();
    q.fieldByName("RAZAO_SOCIAL").setValue(QString("Outro"));
    EXPECT_TRUE(RegistroAlterado(&q));
    // The answer comes from comparing values, not from a modified flag, so typing the old text
    // again counts as no change.
    q.fieldByName("RAZAO_SOCIAL").setValue(QString("Sem logo"));
    EXPECT_FALSE(RegistroAlterado(&q));  // changed and changed back
    q.fieldByName("RAZAO_SOCIAL").setValue(QString("Outro"));
    q.post();
    EXPECT_FALSE(RegistroAlterado(&q));  // browse: only BLOBs count

    q.edit();
    // The row already holds the posted name "Outro", which did not count in browse state; the BLOB
    // alone turns the answer to true.
    q.fieldByName("LOGOTIPO").setValue(QByteArray("\x01\x02", 2));
    q.post();
    EXPECT_TRUE(RegistroAlterado(&q));  // browse with a changed BLOB

    // A new record has no original to compare with, so what counts is whether a field has been
    // filled in.
    q.append();
    EXPECT_FALSE(RegistroAlterado(&q));  // inserted, every field empty
    q.fieldByName("RAZAO_SOCIAL").setValue(QString("Nova"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();

    db::Query empty;
    empty.setSql("select CODIGO_EMPRESA from TAVRO_FIS.EMPRESA where CODIGO_EMPRESA = 99");
    empty.open();
    EXPECT_FALSE(RegistroAlterado(&empty));  // no current record
}
