// Secrets never reach a message: every shape of connection text a user may
// type, well-formed or not.
#include <gtest/gtest.h>

#include "platform/db/redaction.h"

namespace {

using tavro::db::redactSecrets;

// The exact whole text expected for one input. Both members point at string literals, so a case
// owns nothing, and `in` doubles as the label printed when a check fails.
struct RedactionCase {
    const char* in;
    const char* out;
};

// Each input goes through the QString overload and the std::string one, and both must give the
// same text, so a change to one that misses the other fails here.
TEST(Redaction, TakesTheSecretOutOfEveryShape)
{
    // In u:a/b:c@d@h:5432 the password starts after the first ':' and runs to the last '@', so
    // a/b:c@d becomes *** and h:5432 stays. With no '@', as in h:1,k:2, the colons only mark ports
    // and nothing is masked.
    const RedactionCase cases[] = {
        {"postgresql://u:pw@h:5432/db", "postgresql://u:***@h:5432/db"},
        {"postgres://u@h/db", "postgres://u@h/db"},
        {"postgresql://h:1,k:2/db", "postgresql://h:1,k:2/db"},
        {"postgresql://h/db?password=pw&sslmode=disable", "postgresql://h/db?password=***&sslmode=disable"},
        // '/', '@' and ':' inside the password: up to the last '@'.
        {"postgresql://u:p@ss@h/db", "postgresql://u:***@h/db"},
        {"postgresql://u:a/b@h/db", "postgresql://u:***@h/db"},
        {"postgresql://u:a/b:c@d@h:5432/db", "postgresql://u:***@h:5432/db"},
        // Mistyped schemes and no scheme at all.
        {"postgresql:/u:pw@h/db", "postgresql:/u:***@h/db"},
        {"postgresql:u:pw@h/db", "postgresql:u:***@h/db"},
        {"postgresql//u:pw@h/db", "postgresql//u:***@h/db"},
        {"u:pw@h:5432/db", "u:***@h:5432/db"},
        // key=value connection strings and parameter lists.
        {"host=h user=u password=pw dbname=d", "host=h user=u password=*** dbname=d"},
        {"host=h PASSWORD = 'p w\\' x' dbname=d", "host=h PASSWORD = *** dbname=d"},
        {"DATABASE NAME=x;PASSWORD=pw;USER NAME=u", "DATABASE NAME=x;PASSWORD=***;USER NAME=u"},
        {"SET ROLE TAVRO_USER IDENTIFIED BY segredo", "SET ROLE TAVRO_USER IDENTIFIED BY ***"},
        {"set role r identified by 'se gredo' -- x", "set role r identified by *** -- x"},
        // Inside a message, quoted or followed by a colon.
        {"Cannot connect to \"postgresql://u:pw@h/db\": refused",
         "Cannot connect to \"postgresql://u:***@h/db\": refused"},
        {"no database at postgresql://u:p/w@h/db; create one", "no database at postgresql://u:***@h/db; create one"},
        // What is not a secret stays.
        {"mail me at someone@example.com", "mail me at someone@example.com"},
        {"/tmp/demo.db", "/tmp/demo.db"},
        {"passwords=1", "passwords=1"},
    };
    for (const RedactionCase& c : cases) {
        EXPECT_EQ(redactSecrets(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
        EXPECT_EQ(redactSecrets(std::string(c.in)), c.out) << c.in;
    }
}

// A name that is stored keeps no trace of the password, not even "***".
TEST(Redaction, WithoutSecretsLeavesThePasswordOutAltogether)
{
    // What introduces the password goes with it: the ':' before it, or the '?' or '&' that would
    // be left dangling. So ?password=pw&sslmode=disable becomes ?sslmode=disable, and a lone
    // ?password='p w' leaves no '?' behind.
    const RedactionCase cases[] = {
        {"postgresql://alice:pw@h:5432/db", "postgresql://alice@h:5432/db"},
        {"postgresql://alice:p@ss/w:x@h/db", "postgresql://alice@h/db"},
        {"postgresql://alice@h/db?password=pw&sslmode=disable", "postgresql://alice@h/db?sslmode=disable"},
        {"postgresql://alice@h/db?sslmode=disable&password=pw", "postgresql://alice@h/db?sslmode=disable"},
        {"postgresql://alice@h/db?password='p w'", "postgresql://alice@h/db"},
        {"postgresql://h/db", "postgresql://h/db"},
        {"/tmp/demo.db", "/tmp/demo.db"},
    };
    for (const RedactionCase& c : cases) {
        const QString stored = tavro::db::withoutSecrets(QString::fromUtf8(c.in));
        EXPECT_EQ(stored.toStdString(), c.out) << c.in;
        // Checked apart from `out`, so a wrongly written expectation cannot let a password
        // through. It works because no input has "pw" anywhere but in its password; keep that so
        // when adding cases.
        EXPECT_FALSE(stored.contains(QLatin1String("pw")) || stored.contains(QLatin1String("***"))) << c.in;
    }
}

TEST(Redaction, PiecesOfTheConnectionsPasswordQuotedByAParser)
{
    struct Case {
        const char* message;
        const char* connection;
        const char* out;
    };
    // In u:Zq/2@pw@h the password is Zq/2@pw, but a parser that ends the authority at the first
    // '/' takes Zq for the port. The message then quotes only a piece, which can be recognised
    // only with the connection text at hand. Pieces are masked where they stand: "pw@h" keeps its
    // host as "***@h".
    const Case cases[] = {
        {R"(invalid integer value "Zq" for connection option "port")", "postgresql://u:Zq/2@pw@h/db",
         R"(invalid integer value "***" for connection option "port")"},
        {"could not translate host name \"pw@h\"", "postgresql://u:Zq/2@pw@h/db",
         "could not translate host name \"***@h\""},
        {"bad option 'se cret'", "host=h password='se cret'", "bad option '***'"},
        {"no database at postgresql:/u:Zq:9@h/db", "postgresql:/u:Zq:9@h/db", "no database at postgresql:/u:***@h/db"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(redactSecrets(QString::fromUtf8(c.message), QString::fromUtf8(c.connection)).toStdString(), c.out)
            << c.message;
}

}  // namespace
