#pragma once
#include "platform/db/sql/printer.h"

namespace tavro::db::sql {

// Prints for PostgreSQL 15: real schemas, routines as schema.package__routine,
// $N placeholders, numeric (never double) arithmetic, an alias on every inline
// view, typed NULLs in set-operator branches, dates as timestamp(0).
class PostgresPrinter : public Printer {
public:
    using Printer::Printer;

protected:
    void placeholder(int slot) override;
    void tableName(const TableRef& t) override;
    void routineName(const std::vector<Ident>& parts) override;
    void targetFunction(const Expr& e, const FunctionInfo& f) override;
    void argument(const Expr& a, char type) override;
    void joinSeparator() override;
    void nullsOrder(const OrderItem& o) override;
    void rowid(const Expr& column) override;
    void nullSafeEquals(const Expr& e, int prec) override;
    void division(const Expr& e, int prec) override;
    void dateArithmetic(const Expr& e) override;
    void additive(const Expr& e, int prec) override;
    void typedNull(const Expr& e) override;
    void nullOf(ValueType type) override;
    void likeOperand(const Expr& e, int prec) override;
    void setRole(const Statement& st) override;
    void dmlTable(const TableRef& t, bool withAlias) override;
    void sequenceValue(const Expr& e) override;
    std::vector<std::string> createSequence(const Statement& st) override;
    bool intersectBindsTighter() const override { return true; }

private:
    void asText(const Expr& e);
    void regexpFunction(const Expr& e, const std::string& name);
    void asNumeric(const Expr& e);
};

}  // namespace tavro::db::sql
