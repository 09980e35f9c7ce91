#pragma once
#include "platform/db/sql/printer.h"

namespace tavro::db::sql {

// Prints for SQLite 3.40: schema.table as schema__table aliased by the table's
// own name, routines as schema__package__routine, Oracle functions SQLite lacks
// as the ora_* functions of registerOracleFunctions(), ?N placeholders, Oracle's
// null ordering spelt out.
class SqlitePrinter : public Printer {
public:
    using Printer::Printer;

protected:
    void placeholder(int slot) override;
    void tableName(const TableRef& t) override;
    void routineName(const std::vector<Ident>& parts) override;
    void targetFunction(const Expr& e, const FunctionInfo& f) override;
    void joinSeparator() override;
    void nullsOrder(const OrderItem& o) override;
    void rowid(const Expr& column) override;
    void nullSafeEquals(const Expr& e, int prec) override;
    void division(const Expr& e, int prec) override;
    void dateArithmetic(const Expr& e) override;
    void additive(const Expr& e, int prec) override;
    int precedence(const Expr& e) const override;
    // Whether + or - is a sum of numbers, printed as such.
    bool plainArithmetic(const Expr& e) const;
    void setRole(const Statement& st) override;
    void dmlTable(const TableRef& t, bool withAlias) override;
    void sequenceValue(const Expr& e) override;
    std::vector<std::string> createSequence(const Statement& st) override;
    void textAsNumber(const Expr& e) override;
    const char* integerType() const override { return "INTEGER"; }
    const char* noLimit() const override { return "-1"; }
    const char* truncation() const override { return ""; }
    void quantifiedComparison(const Expr& e, int prec) override;
    void listagg(const Expr& e) override;

private:
    void table(const TableRef& t, bool withAlias, const char* aliasWord);
};

}  // namespace tavro::db::sql
