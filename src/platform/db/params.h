#pragma once
// The parameters a statement text declares, and the one scanner that finds them.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/param.h"

namespace tavro::db {

// Names of the parameters a text declares, in order of first appearance, each
// once (compared without regard to case, first spelling kept). `:name` declares
// a parameter (Unicode letters and digits, `_`, `$`, `#`); `::` is one literal
// colon; quoted literals and quoted identifiers are skipped. Comments are not:
// a name in a comment still declares (a clause switched off by doubling its
// colons declares nothing), but a quote in a comment opens no literal. Quotes,
// comments and names are decided by the shared lexer (sql/lexer.h).
QStringList scanParameters(const QString& sql);

// The parameters of a text. A rewrite of the text that hides a parameter
// (a clause switched off) does not forget it: it keeps its value, can still be
// bound by name, and is back with that value when the text declares it again.
// count() and at() list only the declared ones, in order.
class Params {
public:
    Params() = default;

    int count() const { return static_cast<int>(items_.size()); }
    Param& at(int index) { return items_.at(static_cast<size_t>(index)); }
    const Param& at(int index) const { return items_.at(static_cast<size_t>(index)); }

    // Without regard to case; nullptr when there is none.
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    // Throws DatabaseError(Parameter) naming the parameter when there is none.
    Param& byName(const QString& name);
    const Param& byName(const QString& name) const;

    // Replaces the list by `names`; a name already known keeps its type and value.
    void rebuild(const QStringList& names);
    void clear();

private:
    std::vector<Param> items_;
    std::vector<Param> hidden_;
};

}  // namespace tavro::db
