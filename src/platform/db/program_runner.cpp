/*
 * Walks a list of program steps and carries them out on one driver connection. Statements are
 * executed with one shared vector of values, and what a step reads or computes is written back
 * into that vector, so later statements are bound with it. One method picks the action for the
 * kind of step and calls back into the step list for IF branches and loop bodies, so blocks nest
 * by recursion. A failure throws from whatever depth it occurs at and ends the run.
 */
#include "platform/db/program_runner.h"

#include <QDateTime>

#include <cmath>
#include <string>

#include "platform/db/error.h"
#include "platform/db/sqlite/oracle_functions.h"

namespace tavro::db {
namespace {

class Runner {
public:
    Runner(DriverConnection& driver, const sql::Program& program, std::vector<QVariant>& values,
           const std::vector<FieldType>& types)
        : driver_(driver), program_(program), values_(values), types_(types)
    {}

    // Replaced by each Run step, nested ones included. Statements that work out assignments,
    // conditions and loop bounds do not land here.
    std::unique_ptr<DriverStatement> last;

    void run(const std::vector<sql::ProgramStep>& steps)
    {
        for (const auto& s : steps)
            step(s);
    }

private:
    DriverConnection& driver_;
    const sql::Program& program_;
    std::vector<QVariant>& values_;
    const std::vector<FieldType>& types_;

    std::unique_ptr<DriverStatement> exec(const std::string& text)
    {
        auto st = driver_.prepare(text);
        st->execute(values_, types_);
        return st;
    }

    [[noreturn]] static void fail(const std::string& message, size_t offset)
    {
        throw DatabaseError(ErrorCategory::Other, message + " at offset " + std::to_string(offset));
    }

    // The one row of a query of values.
    std::unique_ptr<DriverStatement> row(const std::string& text, size_t offset)
    {
        auto st = exec(text);
        if (!st->fetch())
            fail("a PL/SQL value gave no row", offset);
        return st;
    }

    void step(const sql::ProgramStep& s)
    {
        switch (s.kind) {
        case sql::ProgramStep::Kind::Run: {
            auto st = exec(s.text);
            // The INTO row is read before the statement is kept, so a failure there leaves `last`
            // at the earlier statement.
            if (!s.into.empty())
                readInto(*st, s);
            last = std::move(st);
            break;
        }
        case sql::ProgramStep::Kind::Assign: {
            auto st = row(s.text, s.offset);
            assign(s.into[0], st->value(0), s.intoTypes[0], s.offset);
            break;
        }
        case sql::ProgramStep::Kind::If:
            // Conditions are queried one at a time until one gives 1; those after it are not run.
            // A null condition converts to 0 and counts as not met.
            for (size_t i = 0; i < s.conditions.size(); ++i) {
                if (row(s.conditions[i], s.offset)->value(0).toInt() == 1) {
                    run(s.branches[i]);
                    return;
                }
            }
            // One branch more than there are conditions is the ELSE: with two conditions and three
            // branches, branches[2] runs when neither holds.
            if (s.branches.size() > s.conditions.size())
                run(s.branches.back());
            break;
        case sql::ProgramStep::Kind::For: {
            // Both bounds come from one row read before the loop, so a body that changes the
            // variables behind them does not change the number of passes.
            auto st = row(s.text, s.offset);
            const QVariant low = st->value(0);
            const QVariant high = st->value(1);
            st.reset();
            if (low.isNull() || high.isNull())
                fail("numeric or value error: a FOR loop bound is null (ORA-06502)", s.offset);
            const auto from = static_cast<long long>(low.toDouble());
            const auto to = static_cast<long long>(high.toDouble());
            QVariant& index = values_[program_.variables[s.loopVariable].slot];
            if (!s.reverse) {
                // The slot is set afresh from `i` on every pass, so the count does not depend on
                // what the body leaves in it. Bounds 3 and 1 give no pass.
                for (long long i = from; i <= to; ++i) {
                    index = static_cast<double>(i);
                    run(s.body);
                }
            } else {
                // Reverse keeps the bounds as low and high and walks down: 1 and 3 run as 3, 2, 1.
                for (long long i = to; i >= from; --i) {
                    index = static_cast<double>(i);
                    run(s.body);
                }
            }
            index = QVariant();
            break;
        }
        }
    }

    void readInto(DriverStatement& st, const sql::ProgramStep& s)
    {
        if (!st.fetch()) {
            if (s.exactlyOneRow)
                fail("no data found (ORA-01403)", s.offset);
            // The nulls go through assign, so a NOT NULL variable still raises ORA-06502 here.
            for (size_t i = 0; i < s.into.size(); ++i)  // DML that touched no row
                assign(s.into[i], QVariant(), sql::ValueType::Null, s.offset);
            return;
        }
        if (st.columnCount() != static_cast<int>(s.into.size()))
            fail(std::string(st.columnCount() < static_cast<int>(s.into.size()) ? "not enough" : "too many") +
                     " values for the INTO list",
                 s.offset);
        // Copied out before the second fetch moves the statement on. No variable changes until
        // that fetch has shown there is no further row.
        std::vector<QVariant> row;
        for (int c = 0; c < st.columnCount(); ++c)
            row.push_back(st.value(c));
        if (st.fetch())
            fail("exact fetch returns more than requested number of rows (ORA-01422)", s.offset);
        for (size_t i = 0; i < s.into.size(); ++i)
            assign(s.into[i], row[i], i < s.intoTypes.size() ? s.intoTypes[i] : sql::ValueType::Unknown, s.offset);
    }

    // Stores a value in a variable as its declared type holds it.
    void assign(size_t variable, const QVariant& raw, sql::ValueType rawType, size_t offset)
    {
        const sql::ProgramVariable& v = program_.variables[variable];
        QVariant& slot = values_[v.slot];
        // An empty text counts as null, as in Oracle, so it also fails for a NOT NULL variable.
        const bool null =
            raw.isNull() || !raw.isValid() || (raw.typeId() == QMetaType::QString && raw.toString().isEmpty());
        if (null) {
            if (v.notNull)
                fail("numeric or value error: NULL for the NOT NULL variable " + v.name + " (ORA-06502)", offset);
            slot = QVariant();
            return;
        }
        switch (v.type) {
        case sql::ValueType::Number: {
            bool ok = false;
            double d = raw.typeId() == QMetaType::QString ? raw.toString().trimmed().toDouble(&ok) : raw.toDouble(&ok);
            if (!ok)
                fail("numeric or value error: character to number conversion error for " + v.name + " (ORA-06502)",
                     offset);
            // With scale 2, 1.125 becomes 112.5, then 113, then 1.13. A negative scale skips the
            // rounding.
            if (v.scale >= 0) {
                const double f = std::pow(10.0, v.scale);
                d = std::round(d * f) / f;  // half away from zero, as Oracle rounds
            }
            // Checked after rounding, since rounding can add a digit: for precision 5 and scale 2
            // the limit is 1000, and 999.999 rounds to 1000 and fails.
            if (v.precision > 0 && std::fabs(d) >= std::pow(10.0, v.precision - std::max(v.scale, 0)))
                fail("numeric or value error: number precision too large for " + v.name + " (ORA-06502)", offset);
            slot = d;
            break;
        }
        case sql::ValueType::Text: {
            // Numbers are spelled by oracleNumberText, not by QVariant, also when the statement's
            // type says number but the driver handed over text.
            const bool number = rawType == sql::ValueType::Number || raw.typeId() == QMetaType::Double ||
                                raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Int;
            const QString s =
                number ? QString::fromStdString(sqlite::oracleNumberText(raw.toDouble())) : raw.toString();
            // Counted in code points, so a character outside the basic plane counts once, not as
            // two UTF-16 units. Length 0 means no limit.
            if (v.length > 0 && s.toUcs4().size() > v.length)
                fail("numeric or value error: character string buffer too small for " + v.name + " (ORA-06502)",
                     offset);
            slot = s;
            break;
        }
        case sql::ValueType::Date: {
            QDateTime d = raw.typeId() == QMetaType::QDateTime
                              ? raw.toDateTime()
                              : QDateTime::fromString(raw.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!d.isValid())
                fail("numeric or value error: not a date for " + v.name + " (ORA-06502)", offset);
            slot = d;
            break;
        }
        default:
            slot = raw;
            break;
        }
    }
};

}  // namespace

// `values` is changed in place, so after a throw it still holds what the earlier steps assigned.
std::unique_ptr<DriverStatement> runProgram(DriverConnection& driver, const sql::Program& program,
                                            std::vector<QVariant>& values, const std::vector<FieldType>& types)
{
    Runner runner(driver, program, values, types);
    runner.run(program.steps);
    return std::move(runner.last);
}

}  // namespace tavro::db
