// The product and the host read the statement files of their units from
// resources the build embeds; each must be there, byte for byte the file of
// the tree.
#include <gtest/gtest.h>

#include "platform/db/embedded_statement.h"
#include "platform/db/error.h"
#include "support/statements.h"

namespace tavro {
namespace {

TEST(EmbeddedStatements, EveryUnitStatementIsEmbeddedAsInTheTree)
{
    int units = 0;
    for (const auto& file : test::statementFiles()) {
        const auto unitDir = file.parent_path().parent_path();
        const auto top = unitDir.parent_path().filename();
        if (top != "src" && top != "host")
            continue;
        ++units;
        const QString name = QString::fromStdString(unitDir.filename().string() + "/" + file.stem().string());
        EXPECT_EQ(db::embeddedStatement(name).toStdString(), test::statementText(file.stem().string())) << file;
    }
    EXPECT_GT(units, 20);
}

TEST(EmbeddedStatements, UnknownNameIsAnError)
{
    EXPECT_THROW(db::embeddedStatement(QStringLiteral("plugin/sem_tal_instrucao")), db::DatabaseError);
    EXPECT_THROW(db::embeddedStatement(QStringLiteral("dbhelpers/sessao_apaga")), db::DatabaseError);
}

}  // namespace
}  // namespace tavro
