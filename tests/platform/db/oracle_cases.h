#pragma once
// What the tables of Oracle cases share: how a value and a result read as
// text, and the convention that an expected text in parentheses is part of
// the error the statement must raise instead of a result.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <string>

#include "platform/db/error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace tavro::db::testing {

// Numbers shortest, dates yyyy-mm-dd hh:mm:ss, <null> for null.
inline QString oracleValueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::LongLong ||
        v.metaType().id() == QMetaType::Int)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// An open query's rows joined by "; ", their cells by '|'.
inline std::string oracleRowsText(Query& q)
{
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << oracleValueText(q.field(c).value());
        out << cells.join(u'|');
    }
    return out.join(QStringLiteral("; ")).toStdString();
}

// Runs one case: `run` gives the statement's result as text; `expected` is
// that text, or "(part of the error)".
inline void expectOracleOutcome(const char* oracle, const std::string& expected,
                                const std::function<std::string()>& run)
{
    const bool error = !expected.empty() && expected.front() == '(';
    try {
        const std::string got = run();
        if (error)
            ADD_FAILURE() << oracle << " gave " << got;
        else
            EXPECT_EQ(got, expected) << oracle;
    } catch (const DatabaseError& e) {
        if (!error)
            ADD_FAILURE() << oracle << ": " << e.what();
        else
            EXPECT_NE(std::string(e.what()).find(expected.substr(1, expected.size() - 2)), std::string::npos)
                << oracle << ": " << e.what();
    }
}

}  // namespace tavro::db::testing
