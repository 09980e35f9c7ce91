/*
 * Builds an empty host database on the chosen engine and runs statements on it for the tests. The
 * constructor picks the path, puts the connection setup on the session, opens the database and
 * creates the schema, in that order. Statements then go through a fresh Query on the shared
 * session, with values bound by name, and results are copied into Rows, which stays valid after
 * the query is gone.
 */
#include "host/host_db.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "host/routines/connection_setup.h"
#include "host/schema/schema_install.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/statements.h"

namespace tavro::host::testing {

// Ignores case, so a test may write a column name either way; of two columns with the same name
// the first wins.
int Rows::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown column throws instead of giving an empty value that a test could take for null. A
// negative row turns into a huge index, which vector::at rejects too.
QVariant Rows::at(int row, const QString& name) const
{
    const int c = column(name);
    if (c < 0)
        throw std::out_of_range("no column " + name.toStdString());
    return values.at(size_t(row)).at(size_t(c));
}

QStringList Rows::texts(const QString& name) const
{
    QStringList out;
    for (int r = 0; r < size(); ++r)
        out << text(r, name);
    return out;
}

HostDb::HostDb(Engine engine) : engine_(engine)
{
    if (engine == Engine::PostgreSQL) {
        postgres_ =
            std::make_unique<tavro::db::testing::ScratchPostgresDatabase>(tavro::db::testing::postgresServerUri());
        path_ = postgres_->qUri();
    } else {
        path_ = dir_.filePath(QStringLiteral("host.db"));
    }
    routines::installConnectionSetup(session_);
    database_ = std::make_unique<tavro::db::Database>(session_);
    database_->setParams({QStringLiteral("DATABASE NAME=") + path_, QStringLiteral("CREATE=TRUE")});
    database_->open();
    schema::createHostSchema(connection());
}

// Closes while the temporary directory and the scratch database still exist; as members they are
// destroyed only after this body.
HostDb::~HostDb()
{
    database_->close();
}

namespace {

void bind(tavro::db::Query& q, const Bindings& bindings)
{
    for (const auto& [name, value] : bindings) {
        auto& p = q.paramByName(name);
        // The three number types listed all bind as float. A type without a case, such as bool or
        // QDate, ends in the default and binds as null without an error.
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
            p.setFloat(value.toDouble());
            break;
        case QMetaType::QString:
            p.setText(value.toString());
            break;
        case QMetaType::QDateTime:
            p.setDateTime(value.toDateTime());
            break;
        default:
            p.setNull();
            break;
        }
    }
}

}  // namespace

Rows HostDb::query(const QString& sql, const Bindings& bindings)
{
    tavro::db::Query q(database_->databaseName(), session_);
    q.setSql(sql);
    bind(q, bindings);
    q.open();
    Rows rows;
    for (int c = 0; c < q.fieldCount(); ++c)
        rows.columns << q.field(c).name();
    for (q.first(); !q.eof(); q.next()) {
        std::vector<QVariant> row;
        for (int c = 0; c < q.fieldCount(); ++c)
            row.push_back(q.field(c).value());
        rows.values.push_back(std::move(row));
    }
    return rows;
}

long long HostDb::exec(const QString& sql, const Bindings& bindings)
{
    tavro::db::Query q(database_->databaseName(), session_);
    q.setSql(sql);
    bind(q, bindings);
    return q.execSql();
}

QStringList HostDb::parameters(const QString& sql)
{
    tavro::db::Query q(database_->databaseName(), session_);
    q.setSql(sql);
    QStringList names;
    // Upper-cased so that expected lists need not follow the spelling in the statement.
    for (int i = 0; i < q.params().count(); ++i)
        names << q.params().at(i).name().toUpper();
    return names;
}

QString statement(const QString& name)
{
    return QString::fromStdString(test::statementText(name.toStdString()));
}

QDateTime at(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

}  // namespace tavro::host::testing
