/*
 * Recursive descent turns the token list of one Oracle statement into a tree of Statement, Query
 * and Expr nodes, and throws a DatabaseError naming the construct and its offset where it cannot.
 * One cursor over the tokens is shared by the reading methods; some parts are read twice by moving
 * it back, which gives separate trees. What the targets lack is rewritten while reading: CONNECT
 * BY into a recursive WITH, ROLLUP and its kin into a union of blocks, MERGE into DELETE, UPDATE
 * and INSERT. A query is read first, rewritten next and sealed last, since sealing measures the
 * finished tree.
 */
#include "platform/db/sql/parser.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/db/error.h"
#include "platform/db/sql/functions.h"

namespace tavro::db::sql {
namespace {

// Words that end a name where a name is optional. canBeAlias refuses them, so in FROM emp WHERE
// the word WHERE is not taken for an alias of emp; primary() refuses them as the start of a
// column, except LEFT; block labels and routine calls are checked against them too. Adding a word
// here therefore also stops it from being an unquoted column name at the start of an expression.
const std::set<std::string>& reservedWords()
{
    // Built on the first call and shared by later ones. The entries are upper case because they
    // are compared with Token::upper.
    static const std::set<std::string> words = {
        "SELECT",    "FROM",    "WHERE",   "GROUP",   "HAVING", "ORDER",  "UNION",     "MINUS",  "INTERSECT", "EXCEPT",
        "AND",       "OR",      "NOT",     "ON",      "JOIN",   "INNER",  "LEFT",      "RIGHT",  "FULL",      "CROSS",
        "OUTER",     "NATURAL", "CONNECT", "START",   "MODEL",  "PIVOT",  "UNPIVOT",   "BY",     "AS",        "IS",
        "NULL",      "IN",      "LIKE",    "BETWEEN", "CASE",   "WHEN",   "THEN",      "ELSE",   "END",       "EXISTS",
        "DISTINCT",  "ALL",     "ASC",     "DESC",    "NULLS",  "FOR",    "WITH",      "SET",    "VALUES",    "INTO",
        "RETURNING", "PRIOR",   "USING",   "FETCH",   "OFFSET", "ESCAPE", "PARTITION", "SAMPLE", "LIMIT"};
    return words;
}

// Constructs Oracle has and the targets cannot take; named in the error.
std::string unsupportedConstruct(const Token& t, const Token& next)
{
    // Called from unexpected() at the token where the parse stopped, so a column that happens to
    // be named MODEL or SAMPLE is refused only when it stands where the grammar could not take it.
    // An empty result means nothing here was recognised and the search goes on.
    const std::string& u = t.upper;
    if (t.kind != TokenKind::Identifier)
        return {};
    // The second word is checked for words that are harmless alone: CONNECT without BY falls
    // through to the plain unexpected-token message.
    if (u == "CONNECT" && next.upper == "BY")
        return "CONNECT BY";
    if (u == "START" && next.upper == "WITH")
        return "START WITH";
    if (u == "MODEL")
        return "MODEL clause";
    if (u == "PIVOT" || u == "UNPIVOT")
        return u;
    if (u == "FOR" && next.upper == "UPDATE")
        return "FOR UPDATE";
    if (u == "RETURNING")
        return "RETURNING";
    if (u == "PRIOR")
        return "PRIOR";
    if (u == "NATURAL")
        return u + " JOIN";
    if (u == "PARTITION" || u == "SAMPLE")
        return u;
    // query() takes WITH at the start of a query, so one that stops the parse stands somewhere
    // else.
    if (u == "WITH")
        return "WITH in this place";
    if (u == "MERGE")
        return "MERGE";
    if (u == "AS" && next.upper == "OF")
        return "AS OF (flashback query)";
    if (u == "USING")
        return "JOIN ... USING";
    if ((u == "CROSS" || u == "OUTER") && next.upper == "APPLY")
        return u + " APPLY";
    // rowLimits() consumes these two after ORDER BY; reaching them here means they follow
    // something that is not the end of a query.
    if (u == "FETCH" || u == "OFFSET")
        return u + " outside the end of a query";
    return {};
}

// Constructs recognised by the word before the token the parser stopped at:
// the word alone reads as a column or a table (INTERVAL '1' DAY, JSON_TABLE(...)).
std::string constructAfter(const Token& prev, const Token& t)
{
    // A quoted name is never a keyword, so "INTERVAL" followed by a string gets the ordinary
    // message.
    if (prev.kind != TokenKind::Identifier)
        return {};
    const std::string& u = prev.upper;
    // In INTERVAL '1' DAY the word INTERVAL has already been read as a column, and the string
    // after it is what stopped the parse; the pair identifies the literal.
    if (t.kind == TokenKind::String) {
        if (u == "INTERVAL" || u == "TIMESTAMP")
            return u + " literal";
        if (u == "N" || u == "NQ")
            return "national character literal " + u + "'...'";
        return {};
    }
    // These words followed by a parenthesis are row sources. In FROM JSON_TABLE(doc ...) the word
    // is read as a table name and the parenthesis stops the parse.
    if (t.kind == TokenKind::Operator && t.text == "(") {
        static const std::set<std::string> sources = {"JSON_TABLE", "XMLTABLE", "TABLE", "LATERAL", "MATCH_RECOGNIZE"};
        if (sources.count(u))
            return u;
        return {};
    }
    // comparison() reads IS, an optional NOT, and then insists on NULL. For x IS NOT NAN the
    // previous word is NOT, which gives IS NOT NAN; for x IS A SET it is IS and the token is A,
    // which gives IS A SET.
    if ((u == "IS" || u == "NOT") &&
        (t.upper == "NAN" || t.upper == "INFINITE" || t.upper == "EMPTY" || t.upper == "JSON" || t.upper == "A"))
        return "IS " + std::string(u == "NOT" ? "NOT " : "") + (t.upper == "A" ? "A SET" : t.upper);
    // In WITH FUNCTION f the word FUNCTION is taken as the name of the first named query, and f
    // then stands where AS is required.
    if ((u == "FUNCTION" || u == "PROCEDURE") && t.kind == TokenKind::Identifier)
        return "WITH " + u;
    // insertStatement() requires INTO right after INSERT, so the multi-table forms stop the parse
    // at their second word.
    if (u == "INSERT" && (t.upper == "ALL" || t.upper == "FIRST"))
        return "INSERT " + t.upper;
    if (u == "IS" && t.upper == "OF")
        return "IS OF type";
    if (t.upper == "MEMBER" || t.upper == "SUBMULTISET")
        return t.upper + " OF";
    if (t.upper == "LIKEC" || t.upper == "LIKE2" || t.upper == "LIKE4")
        return t.upper;
    return {};
}

// The comparison an operator token writes, if it is one (the tokenizer
// already wrote != and ^= as <>).
std::optional<BinaryOp> comparisonOperator(const Token& tok)
{
    if (tok.kind != TokenKind::Operator)
        return std::nullopt;
    // The whole token text is compared, so the order of the entries does not matter: <= can never
    // match as <.
    static const std::pair<const char*, BinaryOp> operators[] = {
        {"=", BinaryOp::Equal},   {"<>", BinaryOp::NotEqual},  {"<", BinaryOp::Less},
        {">", BinaryOp::Greater}, {"<=", BinaryOp::LessEqual}, {">=", BinaryOp::GreaterEqual}};
    for (const auto& [text, op] : operators)
        if (tok.text == text)
            return op;
    return std::nullopt;
}

// Precedence is the order of the calls: expr, orExpr, andExpr, notExpr, comparison, additive,
// multiplicative, unary, primary. The maps keyed by a Select hold clauses that can be rewritten
// only once the whole query is known; query() takes the entries out again when it has read ORDER
// BY. A Parser reads one statement and is then discarded, so state left behind by an exception is
// never reused.
class Parser {
public:
    // Both arguments are kept by reference and must outlive the parser. The token list must not be
    // empty, because peek() falls back on its last element, which is expected to be the End token.
    Parser(Context& ctx, const std::vector<Token>& tokens) : ctx_(ctx), t_(tokens) {}

    // Reads the whole text as one statement. One closing semicolon is allowed; anything after it,
    // a second statement included, is an error.
    Statement statement()
    {
        Statement st = oneStatement(false);
        accept(";");
        if (peek().kind != TokenKind::End)
            unexpected();
        return st;
    }

private:
    // Receives what the tree alone does not carry: parameter slots, parameter types, literals to
    // bind, and the sites whose run-time failure has a special meaning.
    Context& ctx_;
    const std::vector<Token>& t_;
    // Index of the next unread token, not a byte offset. Code that saves and restores it, such as
    // reread() and select(), relies on the tokens never changing.
    size_t p_ = 0;
    // Also counts nested NOT, signs, PRIOR and CONNECT_BY_ROOT, which recurse without passing
    // through expr().
    int depth_ = 0;  // recursion levels of expr() and query() now open

    // Reports the token the cursor stands on, which is where the limit was passed and not where
    // the outermost level began.
    [[noreturn]] void tooDeep() const
    {
        throw DatabaseError(ErrorCategory::Syntax, "statement nested deeper than " + std::to_string(kMaxNesting) +
                                                       " levels at offset " + std::to_string(peek().offset));
    }

    // Counts one level of recursion for as long as it lives.
    struct Level {
        // Kept by reference so the destructor gives the level back on every way out of the caller,
        // exceptions included.
        Parser& p;
        explicit Level(Parser& parser) : p(parser)
        {
            // The check comes before the deeper call is made, so a text of many thousand
            // parentheses ends in a message and not in an exhausted stack.
            if (++p.depth_ > kMaxNesting) {
                // A constructor that throws gets no destructor call, so the count is taken back by
                // hand here.
                --p.depth_;
                p.tooDeep();
            }
        }
        ~Level() { --p.depth_; }
        // A copy would give the same level back twice.
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
    };

    // Records the height of a new node and refuses a tree taller than the limit
    // (a chain of operators grows it without recursion).
    ExprPtr sealed(ExprPtr e) const
    {
        // The height is one more than that of the tallest child: a + b * c has the product at one
        // level above its columns and the sum one above the product. It relies on the children
        // being sealed, or being leaves, before their parent, so nodes must be sealed from the
        // bottom up.
        int h = 0;
        for (const auto& a : e->args)
            h = std::max(h, a->height);
        if (e->operand)
            h = std::max(h, e->operand->height);
        if (e->elseExpr)
            h = std::max(h, e->elseExpr->height);
        if (e->query)
            h = std::max(h, e->query->height);
        e->height = h + 1;
        // Offset 0 counts as not set. A binary node then starts where its first operand starts;
        // nodes that begin with a keyword, such as CASE or EXISTS, get their own offset before
        // they are sealed.
        if (e->offset == 0 && !e->args.empty())
            e->offset = e->args[0]->offset;
        // The end is where the next unread token begins, so the node must be sealed right after
        // its last token is consumed. An end that is already further on is kept.
        e->end = std::max(e->end, peek().offset);
        // Left-associated chains such as a + b + c + d add one level for each operator in a loop
        // that opens no Level, so only this check bounds them.
        if (e->height > kMaxNesting)
            tooDeep();
        return e;
    }

    // Sets the height of a finished query from its named queries, select lists, FROM items with
    // their ON conditions, WHERE, GROUP BY, HAVING and ORDER BY. It has to run after the rewrites
    // of query(), which add named queries and replace whole blocks.
    void sealQuery(Query& q) const
    {
        int h = 0;
        for (const auto& w : q.with)
            h = std::max(h, w.query->height);
        // WHERE and HAVING are null when the clause is absent, and a null expression adds no
        // height.
        auto take = [&h](const ExprPtr& e) {
            if (e)
                h = std::max(h, e->height);
        };
        for (const auto& s : q.selects) {
            for (const auto& it : s->items)
                take(it.expr);
            for (const auto& t : s->from) {
                if (t.subquery)
                    h = std::max(h, t.subquery->height);
                for (const auto& c : t.on)
                    take(c);
            }
            take(s->where);
            for (const auto& g : s->groupBy)
                take(g);
            take(s->having);
        }
        for (const auto& o : q.orderBy)
            take(o.expr);
        // A subquery node takes this number through sealed(), so nesting adds up across query
        // boundaries.
        q.height = h + 1;
        if (q.height > kMaxNesting)
            tooDeep();
    }

    // AND and OR chains are built balanced, so a long list of conditions stays shallow.
    ExprPtr balanced(BinaryOp op, const std::vector<ExprPtr>& list, size_t from, size_t to) const
    {
        // The range must hold at least one term, which both callers ensure by reading the first
        // term before looking for an operator. A single term comes back unchanged, so an
        // expression without AND or OR gains no node.
        if (to - from == 1)
            return list[from];
        // Five terms split into two and three, then the three into one and two, and so on: 1000
        // conditions make a tree about 10 levels high where a left-to-right chain would make 999.
        // The order of the terms is kept.
        const size_t mid = from + (to - from) / 2;
        auto e = sealed(makeBinary(op, balanced(op, list, from, mid), balanced(op, list, mid, to)));
        e->end = e->args[1]->end;  // built after the whole chain was read
        return e;
    }

    // Looking past the end gives the last token again, so lookahead needs no bounds check of its
    // own.
    const Token& peek(size_t ahead = 0) const
    {
        size_t i = p_ + ahead;
        return i < t_.size() ? t_[i] : t_.back();
    }
    // The cursor never moves beyond the last token, so repeated calls at the end keep returning
    // it. The reference points into the token list and stays valid after later calls, which
    // callers use to keep a word while reading on.
    const Token& next()
    {
        const Token& tok = peek();
        if (p_ < t_.size() - 1)
            ++p_;
        return tok;
    }
    // The word must be given in upper case. Quoted names never match, so a column written "SELECT"
    // is not mistaken for the keyword.
    bool isWord(const char* w, size_t ahead = 0) const
    {
        const Token& tok = peek(ahead);
        return tok.kind == TokenKind::Identifier && tok.upper == w;
    }
    // Operators are compared by their text, and a string literal holding the same characters does
    // not match because of its kind.
    bool isOp(const char* op, size_t ahead = 0) const
    {
        const Token& tok = peek(ahead);
        return tok.kind == TokenKind::Operator && tok.text == op;
    }
    // Consumes the word only if it is there; on false the cursor has not moved, so a caller can
    // try alternatives one after another.
    bool acceptWord(const char* w)
    {
        if (!isWord(w))
            return false;
        next();
        return true;
    }
    // The same contract as acceptWord: nothing is consumed on false.
    bool accept(const char* op)
    {
        if (!isOp(op))
            return false;
        next();
        return true;
    }
    // For words the grammar requires at this point. It does not return if the word is missing, so
    // callers go on without a check.
    void expectWord(const char* w)
    {
        if (!acceptWord(w))
            unexpected(std::string("expected ") + w);
    }
    void expect(const char* op)
    {
        if (!accept(op))
            unexpected(std::string("expected '") + op + "'");
    }

    // The one exit for a token that fits nowhere. It tries the most telling message first: a
    // construct named by the token itself, then CURSOR and MULTISET subqueries, then constructs
    // named by the word before, then a misplaced (+), and last the plain unexpected-token text
    // with the caller's hint. It reads the cursor, so it must be called before the offending token
    // is consumed.
    [[noreturn]] void unexpected(const std::string& hint = {}) const
    {
        const Token& tok = peek();
        std::string construct = unsupportedConstruct(tok, peek(1));
        const std::string at = " at offset " + std::to_string(tok.offset);
        if (!construct.empty())
            throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct " + construct + at);
        // CURSOR(SELECT ...) is read as a function call whose first argument may not begin with
        // SELECT. The cursor then stands on SELECT, with the parenthesis one token back and the
        // word that matters two back, hence the check that at least two tokens were read.
        if (p_ > 1 && tok.upper == "SELECT" && t_[p_ - 1].text == "(" &&
            (t_[p_ - 2].upper == "CURSOR" || t_[p_ - 2].upper == "MULTISET"))
            throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct " + t_[p_ - 2].upper +
                                                           " expression at offset " +
                                                           std::to_string(t_[p_ - 2].offset));
        // At the first token there is no previous word to look at.
        if (p_ > 0) {
            // Constructs seen only from the word before the token that stopped the parse.
            const Token& prev = t_[p_ - 1];
            construct = constructAfter(prev, tok);
            if (!construct.empty())
                throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct " + construct + " at offset " +
                                                               std::to_string(prev.offset));
        }
        if (tok.kind == TokenKind::OuterMark)
            throw DatabaseError(ErrorCategory::Syntax, "outer-join mark (+) in a place it cannot apply" + at);
        // The content of a string literal is left out of the message; only the fact that it is one
        // is told.
        std::string what = tok.kind == TokenKind::End         ? std::string("end of text")
                           : tok.kind == TokenKind::String    ? std::string("a string literal")
                           : tok.kind == TokenKind::Parameter ? ":" + tok.text
                                                              : "'" + tok.text + "'";
        throw DatabaseError(ErrorCategory::Syntax, "unexpected " + what + " at offset " + std::to_string(tok.offset) +
                                                       (hint.empty() ? "" : " (" + hint + ")"));
    }

    // For an unquoted name, upper is the folded form; for a quoted one it is the text as written.
    // Comparing names by upper therefore ignores case for emp and EMP but keeps "Emp" apart from
    // both.
    Ident ident()
    {
        const Token& tok = peek();
        if (tok.kind != TokenKind::Identifier && tok.kind != TokenKind::QuotedIdentifier)
            unexpected("expected a name");
        next();
        return Ident{tok.text, tok.kind == TokenKind::QuotedIdentifier ? tok.text : tok.upper,
                     tok.kind == TokenKind::QuotedIdentifier};
    }

    // Reads a, a.b, a.b.c and so on, with at least one part. A dot is consumed only when a name
    // follows it, so for anything else after the dot the cursor stays on the dot.
    std::vector<Ident> dottedName()
    {
        std::vector<Ident> parts{ident()};
        while (isOp(".") && (peek(1).kind == TokenKind::Identifier || peek(1).kind == TokenKind::QuotedIdentifier)) {
            next();
            parts.push_back(ident());
        }
        return parts;
    }

    // Decides whether the next token is an optional alias or the start of the next clause. A
    // quoted name is always an alias, even if it spells a reserved word.
    bool canBeAlias() const
    {
        const Token& tok = peek();
        if (tok.kind == TokenKind::QuotedIdentifier)
            return true;
        return tok.kind == TokenKind::Identifier && !reservedWords().count(tok.upper);
    }

    // ---- statements ------------------------------------------------------

    Statement oneStatement(bool inBlock)
    {
        // A statement may open with a parenthesis, as in (SELECT ...) UNION (SELECT ...); no other
        // kind of statement does, so query() can take it.
        if (isWord("SELECT") || isOp("(") || isWord("WITH")) {
            Statement st;
            st.kind = StatementKind::Query;
            st.query = query();
            return st;
        }
        if (isWord("INSERT"))
            return insertStatement();
        if (isWord("UPDATE"))
            return updateStatement();
        if (isWord("DELETE"))
            return deleteStatement();
        // The forms tested with !inBlock run on their own only; inside BEGIN ... END they end in
        // the error below.
        if (!inBlock && isWord("SET") && isWord("ROLE", 1))
            return setRole();
        if (!inBlock && (isWord("BEGIN") || isWord("DECLARE")))
            return block();
        if (!inBlock && isWord("CREATE") && isWord("SEQUENCE", 1))
            return createSequence();
        if (!inBlock && isWord("MERGE") && isWord("INTO", 1))
            return mergeStatement();
        // Returns without effect when the first word is not one it knows, and the general message
        // below is used instead.
        if (!inBlock)
            refuseStatementKind();
        // unexpected() does not return, so no Statement is needed on this path.
        unexpected(inBlock ? "expected a routine call, DML or NULL" : "expected a statement");
    }

    // DDL, transaction control and dynamic SQL: the engine layer runs queries,
    // DML and blocks; the others are named by their leading words.
    void refuseStatementKind() const
    {
        static const std::set<std::string> leading = {
            "CREATE",  "DROP",      "ALTER",     "TRUNCATE", "GRANT",   "REVOKE", "RENAME", "COMMENT",
            "COMMIT",  "ROLLBACK",  "SAVEPOINT", "LOCK",     "EXECUTE", "EXEC",   "CALL",   "ANALYZE",
            "EXPLAIN", "FLASHBACK", "PURGE",     "AUDIT",    "NOAUDIT", "SET"};
        static const std::set<std::string> objects = {
            "TABLE", "INDEX",   "VIEW", "SEQUENCE", "TRIGGER",   "PROCEDURE",   "FUNCTION", "PACKAGE",
            "TYPE",  "SYNONYM", "USER", "ROLE",     "IMMEDIATE", "TRANSACTION", "PLAN",     "MATERIALIZED"};
        const Token& first = peek();
        if (first.kind != TokenKind::Identifier || !leading.count(first.upper))
            return;
        // For CREATE OR REPLACE VIEW v the loop finds VIEW at the third word after CREATE and the
        // message names CREATE OR REPLACE VIEW. If none of the next four words is a kind of
        // object, only the first word is named; the object's own name is never included.
        std::string name = first.upper;
        // CREATE GLOBAL TEMPORARY TABLE, CREATE OR REPLACE VIEW: up to the object's kind.
        for (size_t i = 1; i <= 4 && peek(i).kind == TokenKind::Identifier; ++i) {
            const std::string& w = peek(i).upper;
            if (objects.count(w)) {
                for (size_t j = 1; j <= i; ++j)
                    name += " " + peek(j).upper;
                break;
            }
        }
        throw DatabaseError(ErrorCategory::Syntax,
                            "untranslatable construct " + name + " at offset " + std::to_string(first.offset));
    }

    // ---- PL/SQL blocks ---------------------------------------------------

    // A name a block declared, as statements inside it see it.
    struct LocalName {
        // The name in the form Ident::upper gives it: folded for plain names, as written for
        // quoted ones. Lookups must use the same form.
        std::string name;
        // The parameter the variable's value is bound under, unique within the block.
        std::string slot;
        // False for CONSTANT variables and for the index of a FOR loop; assignments and INTO lists
        // check it.
        bool assignable = true;
    };
    // A stack of scopes, the innermost last. A scope is pushed for a block with its declarations
    // and for the body of a FOR loop, and popped at its end; outside a block the stack is empty
    // and local() finds nothing.
    std::vector<std::vector<LocalName>> locals_;
    // Points into the program that block() owns and is null again when block() ends. declare()
    // needs it, so it may run only while a block is read.
    PlsqlBlock* program_ = nullptr;         // the block being read
    // Null wherever an INTO list is not allowed. selectBlock() clears it once used, so later
    // blocks of the same statement may not have their own.
    std::vector<ExprPtr>* into_ = nullptr;  // where a SELECT's INTO list goes, inside a block

    [[noreturn]] void refuseInBlock(const std::string& construct, size_t at) const
    {
        throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct " + construct +
                                                       " inside a PL/SQL block at offset " + std::to_string(at));
    }

    // Searches from the innermost scope outwards and, within a scope, from the latest name back,
    // so an inner variable hides an outer one of the same name. The pointer is invalidated by the
    // next declaration in that scope.
    const LocalName* local(const std::string& upperName) const
    {
        for (auto s = locals_.rbegin(); s != locals_.rend(); ++s)
            for (auto n = s->rbegin(); n != s->rend(); ++n)
                if (n->name == upperName)
                    return &*n;
        return nullptr;
    }

    // A variable in an expression becomes a parameter node carrying its slot name. The name must
    // already be consumed, because the end is taken from the next token.
    ExprPtr localParam(const LocalName& n, size_t at)
    {
        auto e = makeExpr(ExprKind::Param, n.slot);
        e->paramIndex = ctx_.parameterSlot(n.slot);
        e->offset = at;
        e->end = peek().offset;
        return e;
    }

    // Declares a variable in the innermost scope; its value is bound as a
    // parameter no text can name (the space).
    const LocalName& declare(PlsqlVariable v, bool assignable)
    {
        // The number counts the variables of the whole program, not of the scope. Two nested
        // blocks that both declare V get LOCAL 1 V and LOCAL 2 V, so they never share a value
        // although their names are equal.
        v.slotName = "LOCAL " + std::to_string(program_->variables.size() + 1) + " " + v.name;
        ctx_.parameterTypes[v.slotName] = v.type;
        ctx_.parameterSlot(v.slotName);
        // The scope entry copies the name and slot before the variable is moved into the program
        // on the next line; the other order would store empty names.
        locals_.back().push_back(LocalName{v.name, v.slotName, assignable});
        program_->variables.push_back(std::move(v));
        // The reference points into the scope's vector, so it must be used before another name is
        // declared there or the scope is popped.
        return locals_.back().back();
    }

    // Reads a whole anonymous block and chooses its form: a list of statements if nothing in it
    // needs control flow or variables, otherwise a program of steps.
    Statement block()
    {
        auto program = std::make_shared<PlsqlBlock>();
        program_ = program.get();
        // Starts true and is only ever turned off, by declarations, nested blocks, IF, FOR,
        // assignments, SELECT INTO and RETURNING, as blockBody() and stepList() meet them.
        bool plain = true;
        program->steps = blockBody(plain);
        program_ = nullptr;
        Statement st;
        // In a plain block the steps hold nothing but their sql member, so moving that out loses
        // nothing.
        if (plain && program->variables.empty()) {
            // Calls, DML and NULL only: each runs as it stands, in order.
            st.kind = StatementKind::Block;
            for (auto& step : program->steps)
                st.body.push_back(std::move(step.sql));
            return st;
        }
        // The program keeps its steps and variables together; the slots in the steps refer to the
        // slotName of those variables.
        st.kind = StatementKind::Program;
        st.program = program;
        return st;
    }

    // [DECLARE declarations] BEGIN statements END [;]
    std::vector<PlsqlStep> blockBody(bool& plain)
    {
        // The scope opens before DECLARE so that the declarations and the body share it. It is
        // popped only after END, so names are visible through the whole body.
        locals_.emplace_back();
        std::vector<PlsqlStep> steps;
        // A block that starts directly with BEGIN has no declarations and may stay plain.
        if (acceptWord("DECLARE")) {
            plain = false;
            // The End check keeps the loop from running forever on a text that stops before BEGIN,
            // since the cursor does not move past the last token.
            while (!isWord("BEGIN")) {
                if (peek().kind == TokenKind::End)
                    unexpected("expected BEGIN");
                declaration(steps);
            }
        }
        expectWord("BEGIN");
        auto body = stepList(plain);
        // Initial values come first, as ordinary assignments, so by the time the first statement
        // of the body runs its variables are set.
        steps.insert(steps.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
        if (isWord("EXCEPTION"))
            refuseInBlock("EXCEPTION section", peek().offset);
        expectWord("END");
        // A name between END and the semicolon is skipped without being compared with anything.
        if (!isOp(";") && peek().kind == TokenKind::Identifier && !reservedWords().count(peek().upper))
            next();  // the block's label
        locals_.pop_back();
        return steps;
    }

    // name [CONSTANT] type [NOT NULL] [:= | DEFAULT value];
    void declaration(std::vector<PlsqlStep>& steps)
    {
        // Adds the variable to the current scope and, if it has an initial value, an assignment to
        // steps. The reference stays valid while the rest is read, so the offset can be taken from
        // it.
        const Token& first = peek();
        static const std::set<std::string> others = {"CURSOR",   "TYPE",   "SUBTYPE",  "PROCEDURE",
                                                     "FUNCTION", "PRAGMA", "EXCEPTION"};
        // These words open other kinds of declaration. Without the check CURSOR c IS ... would be
        // read as a variable named CURSOR of type c.
        if (first.kind == TokenKind::Identifier && others.count(first.upper))
            refuseInBlock(first.upper + " declaration", first.offset);
        PlsqlVariable v;
        v.offset = first.offset;
        v.name = ident().upper;
        v.constant = acceptWord("CONSTANT");
        variableType(v);
        if (isWord("NOT") && isWord("NULL", 1)) {
            next();
            next();
            v.notNull = true;
        }
        ExprPtr initial;
        // The value is read before the variable is declared, so in x NUMBER := x + 1 the x on the
        // right is one of an outer scope, if there is one, and not the variable itself.
        if (accept(":=") || acceptWord("DEFAULT"))
            initial = expr();
        expect(";");
        // Neither kind could get a value later in a way that keeps its promise: a constant refuses
        // assignment and a NOT NULL variable would start out null.
        if (!initial && (v.constant || v.notNull))
            throw DatabaseError(ErrorCategory::Syntax,
                                "variable " + v.name + " declared " + (v.constant ? "CONSTANT" : "NOT NULL") +
                                    " needs a value (PLS-00322) at offset " + std::to_string(v.offset));
        // Only the innermost scope is searched: declaring a name again in a nested block is
        // allowed and hides the outer one.
        for (const auto& n : locals_.back())
            if (n.name == v.name)
                throw DatabaseError(ErrorCategory::Syntax, "variable " + v.name +
                                                               " declared twice (PLS-00371) at offset " +
                                                               std::to_string(v.offset));
        // Read before the move on the next line, which may leave v empty.
        const bool constant = v.constant;
        const LocalName& n = declare(std::move(v), !constant);
        // A variable without an initial value gets no step.
        if (initial) {
            PlsqlStep s;
            s.kind = PlsqlStep::Kind::Assign;
            s.target = n.slot;
            s.value = initial;
            s.offset = initial->offset;
            steps.push_back(std::move(s));
        }
    }

    void variableType(PlsqlVariable& v)
    {
        // Fills type and, where the text gives them, precision, scale or length. Types outside
        // this list are refused by name.
        const Token& tok = peek();
        if (tok.kind != TokenKind::Identifier)
            unexpected("expected a type");
        // Looks past a dotted name to see whether a % follows it. In emp.sal%TYPE the dot is at 1,
        // so ahead becomes 3, where the % stands, and the message names %TYPE.
        size_t ahead = 1;
        while (isOp(".", ahead) && peek(ahead + 1).kind != TokenKind::End)
            ahead += 2;
        if (isOp("%", ahead))
            refuseInBlock("%" + peek(ahead + 1).upper + " of a variable", tok.offset);
        // A reference into the token list, so it stays usable after next().
        const std::string& t = tok.upper;
        next();
        // Accepts digits only: 10 passes, while 1.5 and 1e3 are number tokens but contain other
        // characters and are refused.
        auto number = [&]() {
            if (peek().kind != TokenKind::Number || peek().text.find_first_not_of("0123456789") != std::string::npos)
                unexpected("expected a whole number");
            return std::stoi(next().text);
        };
        if (t == "NUMBER" || t == "NUMERIC" || t == "DECIMAL" || t == "DEC") {
            v.type = ValueType::Number;
            // NUMBER(10,2) gives precision 10 and scale 2. NUMBER(10) gives scale 0, as a
            // precision alone means whole numbers. Plain NUMBER leaves both as the variable was
            // created.
            if (accept("(")) {
                v.precision = number();
                v.scale = accept(",") ? number() : 0;
                expect(")");
            }
        } else if (t == "INTEGER" || t == "INT" || t == "SMALLINT" || t == "PLS_INTEGER" || t == "BINARY_INTEGER" ||
                   t == "NATURAL" || t == "POSITIVE") {
            // The integer types share one form, a number of scale 0; no range is recorded for any
            // of them, not even the sign that NATURAL and POSITIVE suggest.
            v.type = ValueType::Number;
            v.scale = 0;
        } else if (t == "VARCHAR2" || t == "VARCHAR" || t == "NVARCHAR2") {
            v.type = ValueType::Text;
            // The parentheses and the length are required for a variable. CHAR or BYTE after the
            // length is read and not recorded.
            expect("(");
            v.length = number();
            if (!acceptWord("CHAR"))
                acceptWord("BYTE");
            expect(")");
        } else if (t == "DATE") {
            v.type = ValueType::Date;
        } else {
            refuseInBlock("variable type " + t, tok.offset);
        }
    }

    // Statements up to END, ELSIF, ELSE or EXCEPTION.
    std::vector<PlsqlStep> stepList(bool& plain)
    {
        // Stops on the closing word without consuming it. The caller decides which of END, ELSIF,
        // ELSE or EXCEPTION it accepts there, so a stray ELSE in a plain block ends in its message
        // that END was expected.
        std::vector<PlsqlStep> steps;
        while (!isWord("END") && !isWord("ELSIF") && !isWord("ELSE") && !isWord("EXCEPTION")) {
            if (peek().kind == TokenKind::End)
                unexpected("expected END");
            // A lone semicolon, and NULL; below, are accepted and leave no step. A block of NULL;
            // alone therefore gives an empty list.
            if (accept(";"))
                continue;
            // The semicolon is part of the test, because only a statement that is just NULL may be
            // dropped.
            if (isWord("NULL") && isOp(";", 1)) {
                next();
                next();
                continue;
            }
            const size_t at = peek().offset;
            // The steps of a nested block are joined to the surrounding list. That loses nothing,
            // because each variable has a slot of its own and the names were resolved while the
            // inner scope was open.
            if (isWord("BEGIN") || isWord("DECLARE")) {
                plain = false;
                auto inner = blockBody(plain);
                expect(";");
                steps.insert(steps.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
                continue;
            }
            // ifStep() and forStep() read their own closing semicolon, so these branches skip the
            // expect(";") at the end of the loop.
            if (isWord("IF")) {
                plain = false;
                steps.push_back(ifStep(plain));
                continue;
            }
            if (isWord("FOR")) {
                plain = false;
                steps.push_back(forStep(plain));
                continue;
            }
            PlsqlStep s;
            s.offset = at;
            // Checked before the general assignment, since a value cannot be written back to a
            // parameter of the text.
            if (peek().kind == TokenKind::Parameter && isOp(":=", 1)) {
                refuseInBlock("assignment to the bind variable :" + peek().text, at);
            } else if ((peek().kind == TokenKind::Identifier || peek().kind == TokenKind::QuotedIdentifier) &&
                       isOp(":=", 1)) {
                plain = false;
                const Token& name = next();
                next();
                // A plain name is looked up in its folded form and a quoted one as written, which
                // is how declaration() stored it.
                const LocalName* n = local(name.kind == TokenKind::Identifier ? name.upper : name.text);
                if (!n)
                    throw DatabaseError(ErrorCategory::Syntax, "identifier " + name.upper +
                                                                   " must be declared (PLS-00201) at offset " +
                                                                   std::to_string(at));
                if (!n->assignable)
                    throw DatabaseError(ErrorCategory::Syntax, name.upper +
                                                                   " cannot be assigned to (PLS-00363) at offset " +
                                                                   std::to_string(at));
                s.kind = PlsqlStep::Kind::Assign;
                s.target = n->slot;
                // The assigned name was resolved before the value is read, and the value may use
                // the same variable, as in n := n + 1.
                s.value = expr();
            } else if (isWord("SELECT")) {
                plain = false;
                std::vector<ExprPtr> into;
                // selectBlock() fills the vector and clears the pointer when it meets INTO. The
                // reset after the call covers a SELECT that had none; a pointer left set would
                // outlive the vector.
                into_ = &into;
                s.sql = oneStatement(true);
                into_ = nullptr;
                // A query whose rows go nowhere is refused, as PL/SQL does.
                if (into.empty())
                    throw DatabaseError(ErrorCategory::Syntax,
                                        "SELECT without INTO inside a PL/SQL block (PLS-00428) at offset " +
                                            std::to_string(at));
                s.sql.into = std::move(into);
            } else if (isWord("INSERT") || isWord("UPDATE") || isWord("DELETE")) {
                s.sql = oneStatement(true);
                // The DML readers know nothing of RETURNING; they stop in front of it because it
                // is a reserved word, and the clause is read here. Outside a block nothing accepts
                // it and unexpected() names it.
                if (acceptWord("RETURNING")) {
                    plain = false;
                    s.sql.returning = exprList();
                    expectWord("INTO");
                    s.sql.into = intoList();
                    // The lists are matched by position: RETURNING id, name INTO v_id, v_name
                    // pairs id with v_id and name with v_name.
                    if (s.sql.into.size() != s.sql.returning.size())
                        throw DatabaseError(ErrorCategory::Syntax,
                                            "RETURNING and INTO lists differ in length (ORA-00913) at offset " +
                                                std::to_string(at));
                }
            } else if (isRoutineCall()) {
                // A call keeps its dotted name and arguments in a function node. pkg.proc() and
                // pkg.proc both have no arguments; noParentheses tells which way it was written.
                s.sql.kind = StatementKind::Call;
                auto e = makeExpr(ExprKind::Function);
                e->name = dottedName();
                if (accept("(")) {
                    if (!accept(")")) {
                        e->args = exprList();
                        expect(")");
                    }
                } else {
                    e->noParentheses = true;
                }
                s.sql.call = e;
            } else {
                refuseInBlock(describe(peek()), at);
            }
            // Each simple statement must end in a semicolon. For assignments and calls this is
            // also what reports leftover text, for example a second value without an operator.
            expect(";");
            steps.push_back(std::move(s));
        }
        return steps;
    }

    // The variables of an INTO list.
    std::vector<ExprPtr> intoList()
    {
        // Reads one or more variables and returns them as parameter nodes. Each must be declared
        // in an open scope and be assignable; a bind variable of the text is refused with its
        // name.
        std::vector<ExprPtr> list;
        do {
            const Token& tok = peek();
            if (tok.kind == TokenKind::Parameter)
                refuseInBlock("INTO the bind variable :" + tok.text, tok.offset);
            // A copy and not a reference, so it can be used in the messages after the cursor has
            // moved on.
            const Ident name = ident();
            const LocalName* n = local(name.upper);
            if (!n)
                throw DatabaseError(ErrorCategory::Syntax, "identifier " + name.upper +
                                                               " must be declared (PLS-00201) at offset " +
                                                               std::to_string(tok.offset));
            if (!n->assignable)
                throw DatabaseError(ErrorCategory::Syntax, name.upper +
                                                               " cannot be assigned to (PLS-00363) at offset " +
                                                               std::to_string(tok.offset));
            list.push_back(localParam(*n, tok.offset));
        } while (accept(","));
        return list;
    }

    // IF c THEN ... [ELSIF c THEN ...] [ELSE ...] END IF;
    PlsqlStep ifStep(bool& plain)
    {
        // conditions and branches run in parallel. IF a THEN x; ELSIF b THEN y; ELSE z; END IF;
        // gives two conditions and three branches: one branch more than conditions means there is
        // an ELSE.
        PlsqlStep s;
        s.kind = PlsqlStep::Kind::If;
        s.offset = next().offset;
        s.conditions.push_back(expr());
        expectWord("THEN");
        s.branches.push_back(stepList(plain));
        while (acceptWord("ELSIF")) {
            s.conditions.push_back(expr());
            expectWord("THEN");
            s.branches.push_back(stepList(plain));
        }
        if (acceptWord("ELSE"))
            s.branches.push_back(stepList(plain));
        // stepList() also stops at EXCEPTION or a second ELSE, and both are refused here because
        // END is required.
        expectWord("END");
        expectWord("IF");
        expect(";");
        return s;
    }

    // FOR i IN [REVERSE] low..high LOOP ... END LOOP;
    PlsqlStep forStep(bool& plain)
    {
        // The loop's index is a variable of its own, declared for the body only. The step keeps
        // the bounds as expressions and the index as a slot name.
        PlsqlStep s;
        s.kind = PlsqlStep::Kind::For;
        s.offset = next().offset;
        PlsqlVariable v;
        v.offset = peek().offset;
        v.name = ident().upper;
        v.type = ValueType::Number;
        v.scale = 0;
        expectWord("IN");
        s.reverse = acceptWord("REVERSE");
        // Two forms loop over a cursor: IN (SELECT ...) and IN name LOOP. A range such as 1..n has
        // neither shape, since its low bound is followed by two dots and not by LOOP.
        if ((isOp("(") && isWord("SELECT", 1)) || (peek().kind == TokenKind::Identifier && isWord("LOOP", 1)))
            refuseInBlock("cursor FOR loop", s.offset);
        // Both bounds are read before the index is declared, so FOR i IN i..10 takes the low bound
        // from an outer i.
        s.low = expr();
        expect("..");
        s.high = expr();
        expectWord("LOOP");
        locals_.emplace_back();
        // Declared as not assignable, so the body can read the index but a := on it, or an INTO,
        // is refused.
        s.target = declare(std::move(v), false).slot;
        s.body = stepList(plain);
        locals_.pop_back();
        expectWord("END");
        expectWord("LOOP");
        // The loop's label after END LOOP is optional and is not compared with anything.
        if (!isOp(";") && peek().kind == TokenKind::Identifier && !reservedWords().count(peek().upper))
            next();
        expect(";");
        return s;
    }

    // schema.routine or schema.package.routine, with or without arguments. One-part names (COMMIT, RAISE, a local
    // procedure) are not calls the host can offer.
    bool isRoutineCall() const
    {
        // Only looks ahead and consumes nothing. i is the position of the current name part; after
        // a dot it moves on by two, to the next part.
        size_t i = 0;
        int parts = 0;
        for (;;) {
            const Token& tok = peek(i);
            if (tok.kind != TokenKind::Identifier && tok.kind != TokenKind::QuotedIdentifier)
                return false;
            // A reserved word in any part means the text is some other statement, not a call.
            if (tok.kind == TokenKind::Identifier && reservedWords().count(tok.upper))
                return false;
            ++parts;
            if (!isOp(".", i + 1))
                break;
            i += 2;
        }
        const Token& after = peek(i + 1);
        bool ends = after.kind == TokenKind::Operator && (after.text == "(" || after.text == ";");
        // At least two parts and then ( or ; are needed: app.log('x') and app.pkg.run; pass,
        // COMMIT; does not. An operator after the name, as in app.x + 1, is not a call either.
        return parts >= 2 && ends;
    }

    // A short form of a token for messages inside blocks: keywords in upper case, parameters with
    // their colon, anything else in quotes.
    static std::string describe(const Token& tok)
    {
        if (tok.kind == TokenKind::Identifier)
            return tok.upper;
        if (tok.kind == TokenKind::Parameter)
            return ":" + tok.text;
        return "'" + tok.text + "'";
    }

    // SET ROLE name IDENTIFIED BY password. The password always ends up as a parameter node,
    // whether the text gave a parameter or the password itself.
    Statement setRole()
    {
        expectWord("SET");
        expectWord("ROLE");
        Statement st;
        st.kind = StatementKind::SetRole;
        st.role = ident();
        expectWord("IDENTIFIED");
        expectWord("BY");
        const Token& tok = peek();
        if (tok.kind == TokenKind::Parameter) {
            auto e = makeExpr(ExprKind::Param, tok.text);
            // A password given as :name uses the slot of that name, like a parameter anywhere
            // else.
            e->paramIndex = ctx_.parameterSlot(tok.text);
            st.password = e;
        } else if (tok.kind == TokenKind::String || tok.kind == TokenKind::Identifier ||
                   tok.kind == TokenKind::QuotedIdentifier) {
            // The password text itself is never echoed in a message, nor
            // written into the statement the server runs (and may log): it is
            // bound, under a name no parameter of the text can have.
            const std::string name = kPasswordParameter;
            auto e = makeExpr(ExprKind::Param, name);
            e->paramIndex = ctx_.parameterSlot(name);
            // The text is handed over through the context to be bound under this name; the tree
            // holds the name only.
            ctx_.boundLiterals[name] = tok.text;
            st.password = e;
        } else {
            // The message carries no offset and no token text, unlike the others here, so nothing
            // typed in that place is repeated.
            throw DatabaseError(ErrorCategory::Syntax, "SET ROLE needs a password after IDENTIFIED BY");
        }
        // Both accepted forms are one token long, so a single step past it serves them both.
        next();
        return st;
    }

    // ---- CONNECT BY --------------------------------------------------------

    struct Hierarchy {
        ExprPtr start;    // START WITH; null: every row is a root
        ExprPtr connect;  // CONNECT BY, PRIOR's columns already of ORA_H
        bool noCycle = false;
        size_t offset = 0;
    };
    // Filled by hierarchicalClauses() while a block is read and emptied by query(). The rewrite
    // has to wait because ORDER SIBLINGS BY comes after the block and WITH entries belong to the
    // query. The key is the address of the Select, which the query keeps alive until then.
    std::map<const Select*, Hierarchy> hierarchies_;

    // GROUP BY as written: every expression of the clause in order, and the
    // grouping sets as positions among them (one set for a plain GROUP BY).
    struct Grouping {
        // Positions are used in the sets and not the expressions themselves, because a block read
        // again from the same text has the same positions but its own nodes. GROUP BY a, ROLLUP
        // (b) has occurrences a and b and the sets {0, 1} and {0}.
        std::vector<ExprPtr> occurrences;
        std::vector<std::vector<size_t>> sets;
        bool special = false;  // ROLLUP, CUBE, GROUPING SETS or ()
        size_t offset = 0;
    };

    // A block grouped by several sets: one block a set, joined by UNION ALL
    // where the query is built; the keys of the select list as written, so
    // ORDER BY can name its entries.
    struct Expansion {
        // One complete block for each grouping set, in the order of the sets; the first is the
        // block whose address is the key.
        std::vector<std::shared_ptr<Select>> branches;
        std::vector<std::string> itemKeys;
        // True if the select list has a star, in which case positions in the written list say
        // nothing about positions in the result.
        bool star = false;
    };
    // The same arrangement as for hierarchies: select() files the branches, and expandGroupings()
    // takes them out once the query's ORDER BY is known.
    std::map<const Select*, Expansion> expansions_;
    // Lets unary() read PRIOR. It is on only while the CONNECT BY condition is read, so PRIOR
    // elsewhere is refused as a construct.
    bool inConnectBy_ = false;
    std::string connectAlias_;  // the name CONNECT BY's table goes by
    // Counts the hierarchies of the statement. The number goes into the names of the added named
    // queries, so two CONNECT BY blocks in one text do not collide.
    int hierarchies = 0;

    // START WITH and CONNECT BY [NOCYCLE], in either order, after WHERE.
    void hierarchicalClauses(Select& s)
    {
        // Must run after FROM was read, because PRIOR needs the table's name while the condition
        // is being parsed.
        Hierarchy h;
        h.offset = peek().offset;
        bool any = false;
        for (;;) {
            // Each clause is taken once. A second START WITH or CONNECT BY ends the loop and is
            // then reported as a construct by whatever reads next.
            if (isWord("START") && isWord("WITH", 1) && !h.start) {
                next();
                next();
                h.start = expr();
            } else if (isWord("CONNECT") && isWord("BY", 1) && !h.connect) {
                next();
                next();
                h.noCycle = acceptWord("NOCYCLE");
                // PRIOR's columns are rewritten as they are read, so the name the table goes by
                // has to be known first. It is empty when there is no table; otherwise the first
                // one is used.
                connectAlias_ = s.from.empty() ? std::string() : s.from.front().refName();
                inConnectBy_ = true;
                h.connect = expr();
                inConnectBy_ = false;
            } else {
                break;
            }
            any = true;
        }
        if (!any)
            return;
        // START WITH alone makes no hierarchy.
        if (!h.connect)
            unexpected("expected CONNECT BY");
        hierarchies_[&s] = std::move(h);
    }

    // Builds table.name for the rewrites. Both parts are given in the form they are compared in,
    // so callers pass upper case or the table's own folded name.
    static ExprPtr column(const std::string& table, const std::string& name)
    {
        auto c = makeExpr(ExprKind::Column);
        c->name = {Ident{table, table, false}, Ident{name, name, false}};
        return c;
    }

    // Copies a node with its arguments, operand and ELSE part. Subqueries and windows stay shared
    // with the original, since copying the node copies only the pointers to them. Needed wherever
    // one written expression ends up in several places that are later changed in place.
    static ExprPtr clone(const ExprPtr& e)
    {
        if (!e)
            return e;
        auto c = std::make_shared<Expr>(*e);
        for (auto& a : c->args)
            a = clone(a);
        c->operand = clone(c->operand);
        c->elseExpr = clone(c->elseExpr);
        return c;
    }

    // The columns of e (not of its subqueries) as columns of `table`; LEVEL,
    // where it stands in CONNECT BY, is the child's: the parent's plus one.
    ExprPtr requalify(const ExprPtr& e, const std::string& table, const std::string& alias)
    {
        // Works in place on everything but columns, which are replaced by new nodes; the caller
        // must use the result, not the argument. For CONNECT BY PRIOR id = mgr, PRIOR id became
        // ORA_H.id while parsing, and a later call for ORA_C turns mgr into ORA_C.mgr and leaves
        // the first alone.
        if (!e)
            return e;
        if (e->kind == ExprKind::Column && !e->star) {
            // The condition is tested while a child is being looked for, when only the parent's
            // row has a level. LEVEL <= 3 becomes ORA_H.ORA_LEVEL + 1 <= 3, which stops the walk
            // after the third level.
            if (e->name.size() == 1 && !e->name[0].quoted && e->name[0].upper == "LEVEL") {
                auto sum = makeBinary(BinaryOp::Add, column("ORA_H", "ORA_LEVEL"), makeExpr(ExprKind::Number, "1"));
                sum->offset = e->offset;
                return sum;
            }
            // These read like columns but belong to no table, so they must not get a table name in
            // front.
            if (e->name.size() == 1 && !e->name[0].quoted &&
                (e->name[0].upper == "SYSDATE" || e->name[0].upper == "ROWNUM"))
                return e;
            // Already set to the parent by PRIOR. Without this a second pass would be free to move
            // it to the child when the table itself goes by that name.
            if (e->name.size() == 2 && e->name[0].upper == "ORA_H")
                return e;
            // An unqualified column and one qualified by the table's own name both move to the new
            // table name. A column with another qualifier is left as it stands.
            if (e->name.size() == 1 || (e->name.size() == 2 && e->name[0].upper == alias)) {
                auto c = std::make_shared<Expr>(*e);
                c->name = {Ident{table, table, false}, e->name.back()};
                return c;
            }
            return e;
        }
        for (auto& a : e->args)
            a = requalify(a, table, alias);
        e->operand = requalify(e->operand, table, alias);
        e->elseExpr = requalify(e->elseExpr, table, alias);
        return e;
    }

    // What the rows of the hierarchy carry besides the table's columns.
    struct TreeColumns {
        // The two lists become columns of the two halves of a UNION ALL, so an entry added to one
        // needs its partner at the same position in the other.
        std::vector<SelectItem> anchor, recursive;
    };

    // LEVEL, SYS_CONNECT_BY_PATH and CONNECT_BY_ROOT of the select list and
    // WHERE as columns of the hierarchy's rows (alias `a`).
    ExprPtr treeValues(const ExprPtr& e, const std::string& a, TreeColumns& extra)
    {
        if (!e)
            return e;
        // LEVEL becomes a column that the tree query computes. A quoted "LEVEL" is an ordinary
        // column and is left alone.
        if (e->kind == ExprKind::Column && !e->star && e->name.size() == 1 && !e->name[0].quoted &&
            e->name[0].upper == "LEVEL") {
            auto c = column(a, "ORA_LEVEL");
            c->offset = e->offset;
            return c;
        }
        if (e->kind == ExprKind::Function && e->name.size() == 1 && !e->name[0].quoted &&
            (e->name[0].upper == "SYS_CONNECT_BY_PATH" || e->name[0].upper == "CONNECT_BY_ROOT")) {
            const bool path = e->name[0].upper == "SYS_CONNECT_BY_PATH";
            // SYS_CONNECT_BY_PATH takes the value and the separator, CONNECT_BY_ROOT one value.
            // The count is checked first, so args[0] exists when its kind is read. A subquery is
            // refused because requalify() does not reach into it.
            if (e->args.size() != (path ? 2u : 1u) || e->args[0]->kind == ExprKind::Subquery)
                throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct " + e->name[0].upper +
                                                               " with these arguments at offset " +
                                                               std::to_string(e->offset));
            // The number is the position among all extra columns, so a path followed by a root
            // gives ORA_PATH_1 and ORA_ROOT_2, and repeated uses get columns of their own.
            const std::string name = (path ? "ORA_PATH_" : "ORA_ROOT_") + std::to_string(extra.anchor.size() + 1);
            const Ident id{name, name, false};
            // The path grows by one step a level: with SYS_CONNECT_BY_PATH(name, '/') a root KING
            // has '/KING' and its child BLAKE has the parent's text, then '/', then BLAKE, so
            // '/KING/BLAKE'.
            if (path) {
                extra.anchor.push_back(
                    SelectItem{makeBinary(BinaryOp::Concat, clone(e->args[1]), clone(e->args[0])), id});
                // A copy is needed because requalify() changes nodes in place, and the anchor's
                // own expression must keep the table's name.
                auto child = requalify(clone(e->args[0]), "ORA_C", a);
                extra.recursive.push_back(SelectItem{
                    makeBinary(BinaryOp::Concat, makeBinary(BinaryOp::Concat, column("ORA_H", name), clone(e->args[1])),
                               child),
                    id});
            } else {
                // The root computes the value once; each lower level copies it from its parent
                // unchanged.
                extra.anchor.push_back(SelectItem{clone(e->args[0]), id});
                extra.recursive.push_back(SelectItem{column("ORA_H", name), id});
            }
            // The outer block then only reads the finished column, and messages still point at the
            // place the function was written.
            auto c = column(a, name);
            c->offset = e->offset;
            return c;
        }
        // These two are not computed by the tree query, and left alone they would be taken for
        // columns of the table.
        if (e->kind == ExprKind::Column && !e->star && e->name.size() == 1 && !e->name[0].quoted &&
            (e->name[0].upper == "CONNECT_BY_ISLEAF" || e->name[0].upper == "CONNECT_BY_ISCYCLE"))
            throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct " + e->name[0].upper + " at offset " +
                                                           std::to_string(e->offset));
        // The tree's rows carry the ORA_ columns beside the table's own, so a star would return
        // those too.
        if (e->kind == ExprKind::Star || (e->kind == ExprKind::Column && e->star))
            throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct * in a CONNECT BY query at offset " +
                                                           std::to_string(e->offset));
        // Subqueries inside the expression are not entered: a LEVEL in there stays as written.
        for (auto& x : e->args)
            x = treeValues(x, a, extra);
        e->operand = treeValues(e->operand, a, extra);
        e->elseExpr = treeValues(e->elseExpr, a, extra);
        return e;
    }

    // A hierarchical query block as a recursive query of its table's rows:
    // ORA_ROWS_n numbers the rows in the order of ORDER SIBLINGS BY,
    // ORA_TREE_n walks from the roots down, each row carrying its LEVEL, the
    // paths and roots asked for, the numbers of its ancestors (the order of a
    // depth-first walk, and how a row repeating an ancestor is known).
    void buildHierarchy(Query& q, Select& s, const Hierarchy& h, const std::vector<OrderItem>& siblings,
                        bool inWalkOrder)
    {
        // The rewrite needs one named source, since the columns of the rows are requalified by
        // that single name, and it replaces FROM as a whole. A table without an alias is fine, its
        // own name serves.
        if (s.from.size() != 1 || (s.from[0].subquery && !s.from[0].alias) || s.from[0].isDual() ||
            !s.groupBy.empty() || s.having)
            throw DatabaseError(
                ErrorCategory::Syntax,
                "untranslatable construct CONNECT BY over a join, an inline view without a name or with "
                "GROUP BY "
                "at offset " +
                    std::to_string(h.offset));
        TableRef base = s.from[0];
        // An unaliased table gets its last name part as alias. All three places that stand in for
        // the table are given this alias, so the conditions written with it still resolve.
        const Ident alias = base.alias ? *base.alias : base.name.back();
        base.alias = alias;
        const std::string a = alias.upper;
        const int n = ++hierarchies;
        const std::string rowsName = "ORA_ROWS_" + std::to_string(n);
        const std::string treeName = "ORA_TREE_" + std::to_string(n);
        auto star = [](const std::string& table) {
            auto c = makeExpr(ExprKind::Column);
            c->name = {Ident{table, table, false}};
            c->star = true;
            return c;
        };
        auto ref = [](const std::string& name, const Ident& as) {
            TableRef t;
            t.name = {Ident{name, name, false}};
            t.alias = as;
            return t;
        };
        auto text = [](const char* s) { return makeExpr(ExprKind::String, s); };
        // Turns a row number into a piece of text of fixed width: 7 becomes /0000000007. Joined
        // from the root down, these pieces sort as text in the order of a depth-first walk, a
        // parent before its children because its text is a prefix of theirs.
        auto block = [](const ExprPtr& rank) {
            return makeBinary(
                BinaryOp::Concat, makeExpr(ExprKind::String, "/"),
                makeFunction("LPAD", {rank, makeExpr(ExprKind::Number, "10"), makeExpr(ExprKind::String, "0")}));
        };

        // The rows, numbered.
        auto rank = makeFunction("ROW_NUMBER", {});
        rank->over = std::make_shared<Window>();
        rank->over->orderBy = siblings;
        auto rows = std::make_shared<Select>();
        rows->items = {SelectItem{star(a), std::nullopt}, SelectItem{rank, Ident{"ORA_RANK", "ORA_RANK", false}}};
        rows->from = {base};
        auto rowsQuery = std::make_shared<Query>();
        rowsQuery->selects = {rows};

        // The outer block reads the tree's rows under the table's name.
        TreeColumns extra;
        // Has to happen before the two halves of the tree are built, because this is what fills
        // extra. The select list comes first and WHERE second, and their columns share one
        // numbering.
        for (auto& item : s.items)
            item.expr = treeValues(item.expr, a, extra);
        s.where = treeValues(s.where, a, extra);
        // A plain LEVEL in the select list was replaced by ORA_LEVEL above; the alias keeps the
        // result column's name as the text had it.
        for (auto& item : s.items)
            if (!item.alias && item.expr->kind == ExprKind::Column && item.expr->name.back().upper == "ORA_LEVEL")
                item.alias = Ident{"LEVEL", "LEVEL", false};

        // The first half: the roots, at level 1, with their own number as the whole order text and
        // no cycle. These four entries and the extra ones set the column order that the second
        // half must follow.
        auto anchor = std::make_shared<Select>();
        anchor->items = {SelectItem{star(a), std::nullopt},
                         SelectItem{makeExpr(ExprKind::Number, "1"), Ident{"ORA_LEVEL", "ORA_LEVEL", false}},
                         SelectItem{block(column(a, "ORA_RANK")), Ident{"ORA_ORDER", "ORA_ORDER", false}},
                         SelectItem{makeExpr(ExprKind::Number, "0"), Ident{"ORA_CYCLE", "ORA_CYCLE", false}}};
        anchor->items.insert(anchor->items.end(), extra.anchor.begin(), extra.anchor.end());
        anchor->from = {ref(rowsName, alias)};
        // Null when there was no START WITH, which leaves the half without a condition and makes
        // each row a root.
        anchor->where = h.start;

        auto child = std::make_shared<Select>();
        const Ident c{"ORA_C", "ORA_C", false};
        const Ident p{"ORA_H", "ORA_H", false};
        // 1 if the child's number already occurs in the parent's order text. With ORA_ORDER
        // /0000000001/0000000003 and a child numbered 1, INSTR finds /0000000001 at position 1 and
        // the row is marked. The slash and the padding prevent a partial match: 1 is not found in
        // /0000000011.
        auto repeats = makeExpr(ExprKind::Case);
        repeats->args = {
            makeBinary(BinaryOp::Greater,
                       makeFunction("INSTR", {column("ORA_H", "ORA_ORDER"), block(column("ORA_C", "ORA_RANK"))}),
                       makeExpr(ExprKind::Number, "0")),
            makeExpr(ExprKind::Number, "1")};
        repeats->elseExpr = makeExpr(ExprKind::Number, "0");
        // Matched with the first half by position, which is why the entries have no names here:
        // table columns, level, order text, cycle mark, then the paths and roots.
        child->items = {
            SelectItem{star("ORA_C"), std::nullopt},
            SelectItem{makeBinary(BinaryOp::Add, column("ORA_H", "ORA_LEVEL"), makeExpr(ExprKind::Number, "1")),
                       std::nullopt},
            SelectItem{makeBinary(BinaryOp::Concat, column("ORA_H", "ORA_ORDER"), block(column("ORA_C", "ORA_RANK"))),
                       std::nullopt},
            SelectItem{repeats, std::nullopt}};
        child->items.insert(child->items.end(), extra.recursive.begin(), extra.recursive.end());
        TableRef parent = ref(treeName, p);
        parent.join = JoinKind::Inner;
        // A row that repeats an ancestor is kept, marked, and not walked from.
        parent.on = {requalify(h.connect, "ORA_C", a),
                     makeBinary(BinaryOp::Equal, column("ORA_H", "ORA_CYCLE"), makeExpr(ExprKind::Number, "0"))};
        // The child's row comes from the numbered rows as ORA_C and its parent from the tree
        // itself as ORA_H. This reference to its own name makes the query recursive.
        child->from = {ref(rowsName, c), parent};
        auto tree = std::make_shared<Query>();
        tree->selects = {anchor, child};
        tree->setOps = {"UNION ALL"};

        // The rows go in front of the tree, which reads them. Both follow the WITH entries the
        // text had, so the table may itself be one of those.
        q.with.push_back(NamedQuery{Ident{rowsName, rowsName, false}, rowsQuery});
        q.with.push_back(NamedQuery{Ident{treeName, treeName, false}, tree});
        q.recursive = true;
        // The outer block now reads the tree under the table's alias, so its remaining column
        // references need no change. Its WHERE applies to finished rows: a row it removes does not
        // take its descendants away, as in Oracle.
        s.from = {ref(treeName, alias)};

        // Oracle's NOCYCLE leaves the repeating row out; without it the loop is an error.
        ExprPtr cycle;
        if (h.noCycle) {
            cycle = makeBinary(BinaryOp::Equal, column(a, "ORA_CYCLE"), makeExpr(ExprKind::Number, "0"));
        } else {
            auto loop = makeExpr(ExprKind::Case);
            // For a marked row the CASE gives a text that is no number, otherwise '0'. TO_NUMBER
            // of it is compared with 0, so ordinary rows pass and a loop raises a conversion
            // error.
            loop->args = {makeBinary(BinaryOp::Equal, column(a, "ORA_CYCLE"), makeExpr(ExprKind::Number, "1")),
                          text("ORA-01436: CONNECT BY loop in user data")};
            loop->elseExpr = text("0");
            // The loop's text fails to convert: the error names the loop.
            auto fails = makeFunction("TO_NUMBER", {loop});
            fails->offset = h.offset;
            // The site has the function name and offset of the TO_NUMBER node above, together with
            // the text that describes the loop.
            ctx_.sites.push_back({"TO_NUMBER", "CONNECT BY loop in user data (ORA-01436)", h.offset});
            cycle = makeBinary(BinaryOp::Equal, fails, makeExpr(ExprKind::Number, "0"));
        }
        // Added after the written WHERE was converted, because it already uses the tree's columns.
        s.where = s.where ? makeBinary(BinaryOp::And, s.where, cycle) : cycle;
        // Replaces the order only when the query has none of its own and consists of this block
        // alone; the caller works that out.
        if (inWalkOrder)
            q.orderBy = {OrderItem{column(a, "ORA_ORDER"), false, OrderItem::Nulls::Default}};
    }

    // ---- MERGE -----------------------------------------------------------

    // Reads again, from token `at`, what `read` reads: each statement MERGE
    // becomes needs its own copy of the parts it shares.
    template <typename F>
    auto reread(size_t at, F read)
    {
        // The saved position is put back after reading, so the calls can be made in any order
        // after the whole MERGE has been scanned. An exception skips the restore, which does no
        // harm because it ends the parse.
        const size_t saved = p_;
        p_ = at;
        auto result = read();
        p_ = saved;
        return result;
    }

    // Skips one expression, a parenthesised list or a table reference by reading it.
    size_t skipExpr()
    {
        // Returns the index of the first token, for reread(). Parsing the expression and dropping
        // the result both finds its end and reports errors at their first occurrence.
        const size_t at = p_;
        expr();
        return at;
    }

    // MERGE INTO target USING source ON (condition) WHEN MATCHED THEN UPDATE
    // SET ... [WHERE ...] WHEN NOT MATCHED THEN INSERT [(columns)] VALUES
    // (...) [WHERE ...], either clause or both: an UPDATE of the matched rows,
    // each new value taken from its source row, then an INSERT of the source
    // rows no target row matched. Oracle forbids changing the columns ON
    // compares, so the second sees the matches the first did.
    Statement mergeStatement()
    {
        // Works in two passes. The first walks the text once and records the token index where
        // each part begins; the second builds the statements, reading a part afresh each time it
        // is used. Fresh copies matter because withNewValues() and others change trees in place.
        const size_t start = peek().offset;
        expectWord("MERGE");
        expectWord("INTO");
        // Names ending in At hold token indexes, not byte offsets; start and deleteOffset are the
        // byte offsets used in messages.
        const size_t targetAt = p_;
        TableRef target = tableRef(JoinKind::Comma);
        if (target.subquery)
            throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct MERGE INTO an inline view at offset " +
                                                           std::to_string(start));
        expectWord("USING");
        const size_t sourceAt = p_;
        // Read only to get past it. The source is read again for each subquery that needs it.
        tableRef(JoinKind::Comma);
        expectWord("ON");
        expect("(");
        const size_t onAt = p_;
        expr();
        expect(")");
        // An unset value means the clause was not written. setAt and valuesAt also serve to detect
        // a clause given twice.
        std::optional<size_t> setAt, updateWhereAt, valuesAt, insertWhereAt, deleteWhereAt;
        size_t deleteOffset = 0;
        std::vector<Ident> setColumns;
        std::vector<size_t> setValues;
        std::vector<Ident> insertColumns;
        while (acceptWord("WHEN")) {
            // Consuming NOT means the clause is WHEN NOT MATCHED.
            const bool matched = !acceptWord("NOT");
            expectWord("MATCHED");
            expectWord("THEN");
            if (matched) {
                if (setAt || !isWord("UPDATE"))
                    unexpected(setAt ? "a second WHEN MATCHED" : "expected UPDATE");
                next();
                expectWord("SET");
                setAt = p_;
                do {
                    auto parts = dottedName();
                    // A qualifier is dropped, as in SET t.qty = ...: the assignments belong to the
                    // target anyway. setColumns and setValues stay the same length and are used by
                    // a common index.
                    setColumns.push_back(parts.back());
                    expect("=");
                    setValues.push_back(skipExpr());
                } while (accept(","));
                if (acceptWord("WHERE"))
                    updateWhereAt = skipExpr();
                // DELETE WHERE belongs to the UPDATE branch and is read after its optional WHERE,
                // so it cannot occur without SET.
                if (isWord("DELETE")) {
                    deleteOffset = next().offset;
                    expectWord("WHERE");
                    deleteWhereAt = skipExpr();
                }
            } else {
                if (valuesAt || !isWord("INSERT"))
                    unexpected(valuesAt ? "a second WHEN NOT MATCHED" : "expected INSERT");
                next();
                if (accept("(")) {
                    do
                        insertColumns.push_back(ident());
                    while (accept(","));
                    expect(")");
                }
                expectWord("VALUES");
                expect("(");
                valuesAt = p_;
                exprList();
                expect(")");
                if (acceptWord("WHERE"))
                    insertWhereAt = skipExpr();
            }
        }
        if (!setAt && !valuesAt)
            unexpected("expected WHEN MATCHED or WHEN NOT MATCHED");
        // Remembers the end of the MERGE so the cursor can be set there when the statements are
        // built.
        const size_t endAt = p_;

        // The names the target's columns are written with in ON.
        const std::string targetName = target.refName();
        auto source = [&] { return reread(sourceAt, [&] { return tableRef(JoinKind::Comma); }); };
        auto on = [&] { return reread(onAt, [&] { return expr(); }); };
        // Builds SELECT items FROM source WHERE condition and seals it, so the node that takes it
        // up finds its height. A null condition gives a query without WHERE.
        auto selectFrom = [&](std::vector<ExprPtr> items, TableRef from, ExprPtr where) {
            auto s = std::make_shared<Select>();
            for (auto& i : items)
                s->items.push_back(SelectItem{std::move(i), std::nullopt});
            s->from.push_back(std::move(from));
            s->where = std::move(where);
            auto q = std::make_shared<Query>();
            q->selects.push_back(s);
            sealQuery(*q);
            return q;
        };
        // Joins two conditions with AND, where the second may be missing; the first must be there.
        auto both = [&](ExprPtr a, ExprPtr b) { return b ? sealed(makeBinary(BinaryOp::And, a, b)) : a; };

        Statement st;
        st.kind = StatementKind::Block;
        // The DELETE runs as a statement of its own before the INSERT. The INSERT would then find
        // no target row for the removed ones and add their source rows as new.
        if (deleteWhereAt && valuesAt)
            throw DatabaseError(
                ErrorCategory::Syntax,
                "untranslatable construct MERGE with both DELETE WHERE and WHEN NOT MATCHED at offset " +
                    std::to_string(deleteOffset));
        if (deleteWhereAt) {
            // The rows the update would give values DELETE WHERE holds for go
            // first: the condition reads each updated column as its new value.
            ExprPtr condition = reread(*deleteWhereAt, [&] { return expr(); });
            // For SET qty = s.qty DELETE WHERE qty = 0 the condition becomes s.qty = 0, which can
            // be tested before the update has run. It sits inside the EXISTS over the source,
            // where s is visible.
            condition = withNewValues(condition, setColumns, targetName,
                                      [&](size_t i) { return reread(setValues[i], [&] { return expr(); }); });
            Statement remove;
            remove.kind = StatementKind::Delete;
            remove.table = reread(targetAt, [&] { return tableRef(JoinKind::Comma); });
            auto matches = makeExpr(ExprKind::Exists);
            matches->offset = deleteOffset;
            // The clause's own WHERE limits the delete too: rows that the update would have
            // skipped must not be deleted.
            ExprPtr where = both(on(), updateWhereAt ? reread(*updateWhereAt, [&] { return expr(); }) : nullptr);
            matches->query = selectFrom({makeExpr(ExprKind::Number, "1")}, source(), both(where, condition));
            remove.where = sealed(matches);
            st.body.push_back(std::move(remove));
        }
        if (setAt) {
            // ORA-38104: a column ON reads cannot be updated.
            checkMergeSetColumns(on(), setColumns, targetName);
            Statement update;
            update.kind = StatementKind::Update;
            update.table = reread(targetAt, [&] { return tableRef(JoinKind::Comma); });
            // Each column takes its value from a scalar subquery over the source, with the ON
            // condition linking it to the target row: qty = (SELECT s.qty FROM src s WHERE
            // ON-condition). The condition is read again for each column so that no two subqueries
            // share nodes.
            for (size_t i = 0; i < setColumns.size(); ++i) {
                auto value = makeExpr(ExprKind::Subquery);
                // setValues holds a token index, so the byte offset for messages is looked up
                // through the token.
                value->offset = peekAt(setValues[i]).offset;
                ExprPtr where = both(on(), updateWhereAt ? reread(*updateWhereAt, [&] { return expr(); }) : nullptr);
                value->query = selectFrom({reread(setValues[i], [&] { return expr(); })}, source(), where);
                update.assignments.push_back(Assignment{setColumns[i], sealed(value)});
            }
            // Limits the update to matched rows. Without it the subqueries would find nothing for
            // the other rows and set their columns to null.
            auto matches = makeExpr(ExprKind::Exists);
            matches->offset = start;
            ExprPtr where = both(on(), updateWhereAt ? reread(*updateWhereAt, [&] { return expr(); }) : nullptr);
            matches->query = selectFrom({makeExpr(ExprKind::Number, "1")}, source(), where);
            // ORA-30926: a target row several source rows match has no one new
            // value; its text fails to convert, so the error names it.
            auto count = makeExpr(ExprKind::Subquery);
            auto rows = makeFunction("COUNT", {});
            rows->starArg = true;
            count->query = selectFrom(
                {rows}, source(), both(on(), updateWhereAt ? reread(*updateWhereAt, [&] { return expr(); }) : nullptr));
            // A target row with two source rows gives COUNT 2, the CASE gives the ORA-30926 text
            // and TO_NUMBER fails on it. With one source row it is TO_NUMBER('0') = 0, which holds
            // and changes nothing.
            auto twice = makeExpr(ExprKind::Case);
            twice->args = {makeBinary(BinaryOp::Greater, sealed(count), makeExpr(ExprKind::Number, "1")),
                           makeExpr(ExprKind::String, "ORA-30926: unable to get a stable set of rows")};
            twice->elseExpr = makeExpr(ExprKind::String, "0");
            auto fails = makeFunction("TO_NUMBER", {sealed(twice)});
            fails->offset = start;
            ctx_.sites.push_back({"TO_NUMBER", "MERGE matching a row with several source rows (ORA-30926)", start});
            update.where =
                sealed(makeBinary(BinaryOp::And, sealed(matches),
                                  sealed(makeBinary(BinaryOp::Equal, sealed(fails), makeExpr(ExprKind::Number, "0")))));
            st.body.push_back(std::move(update));
        }
        // Runs last, on the source rows for which no target row meets the ON condition. The
        // optional WHERE of the clause is joined to that NOT EXISTS.
        if (valuesAt) {
            Statement insert;
            insert.kind = StatementKind::Insert;
            // Only the name is taken: the alias is used inside the NOT EXISTS, where the target is
            // read again with it.
            insert.table.name = target.name;
            insert.columns = insertColumns;
            auto unmatched = makeExpr(ExprKind::Exists);
            unmatched->negated = true;
            unmatched->offset = start;
            unmatched->query = selectFrom({makeExpr(ExprKind::Number, "1")},
                                          reread(targetAt, [&] { return tableRef(JoinKind::Comma); }), on());
            ExprPtr where =
                both(sealed(unmatched), insertWhereAt ? reread(*insertWhereAt, [&] { return expr(); }) : nullptr);
            insert.query = selectFrom(reread(*valuesAt, [&] { return exprList(); }), source(), where);
            st.body.push_back(std::move(insert));
        }
        // The cursor ends behind the MERGE, where statement() expects a semicolon or the end of
        // the text.
        p_ = endAt;
        return st;
    }

    // e with each column of the target that SET changes replaced by its new value.
    ExprPtr withNewValues(const ExprPtr& e, const std::vector<Ident>& set, const std::string& target,
                          const std::function<ExprPtr(size_t)>& value)
    {
        // Changes the tree in place and returns the replacement, so the caller must use the
        // result. Subqueries inside e are not entered.
        if (!e)
            return e;
        // An unqualified column is taken to be the target's; one qualified by another name, such
        // as the source's alias, is left alone.
        if (e->kind == ExprKind::Column && !e->star &&
            (e->name.size() == 1 || (e->name.size() == 2 && e->name[0].upper == target))) {
            // value() reads the new value from the text on each call, so a column used twice in
            // the condition gets two separate trees.
            for (size_t i = 0; i < set.size(); ++i)
                if (set[i].upper == e->name.back().upper)
                    return value(i);
            return e;
        }
        for (auto& a : e->args)
            a = withNewValues(a, set, target, value);
        e->operand = withNewValues(e->operand, set, target, value);
        e->elseExpr = withNewValues(e->elseExpr, set, target, value);
        return e;
    }

    // Takes an absolute token index, where peek() counts from the cursor.
    const Token& peekAt(size_t index) const { return index < t_.size() ? t_[index] : t_.back(); }

    // Gathers the columns of an expression in reading order, without those inside its subqueries.
    // The pointers are valid as long as the tree is.
    static void collectColumns(const ExprPtr& e, std::vector<const Expr*>& out)
    {
        if (!e)
            return;
        if (e->kind == ExprKind::Column)
            out.push_back(e.get());
        for (const auto& a : e->args)
            collectColumns(a, out);
        collectColumns(e->operand, out);
        collectColumns(e->elseExpr, out);
    }

    // Compares each column of ON with the SET list. An unqualified column counts as the target's,
    // the same rule as in withNewValues(), so ON (id = s.id) with SET id = ... is refused. The
    // rewrite depends on this: the INSERT evaluates ON again after the UPDATE has run.
    static void checkMergeSetColumns(const ExprPtr& on, const std::vector<Ident>& set, const std::string& target)
    {
        std::vector<const Expr*> columns;
        collectColumns(on, columns);
        for (const Expr* c : columns) {
            const bool ofTarget = c->name.size() == 1 || (c->name.size() == 2 && c->name[0].upper == target);
            for (const auto& s : set)
                if (ofTarget && c->name.back().upper == s.upper)
                    throw DatabaseError(ErrorCategory::Syntax, "MERGE cannot update " + s.upper +
                                                                   ", a column ON reads (ORA-38104) at offset " +
                                                                   std::to_string(c->offset));
        }
    }

    // A whole number with its sign, as CREATE SEQUENCE takes them.
    long long sequenceNumber()
    {
        // A minus and a plus are separate tokens, so the sign is read first. At most one sign is
        // taken.
        const bool minus = accept("-");
        if (!minus)
            accept("+");
        const Token& tok = peek();
        // Up to 18 digits always fit a long long, whose largest value has 19, so neither the
        // conversion nor the negation below can overflow.
        if (tok.kind != TokenKind::Number || tok.text.find_first_not_of("0123456789") != std::string::npos ||
            tok.text.size() > 18)
            unexpected("expected a whole number");
        next();
        const long long n = std::stoll(tok.text);
        return minus ? -n : n;
    }

    // CREATE SEQUENCE name [START WITH n] [INCREMENT BY n], with the options
    // that change nothing a session sees (CACHE, ORDER, NOCYCLE).
    Statement createSequence()
    {
        // Options may come in any order. Those without effect on the numbers are read and dropped,
        // those that would bound or wrap the sequence are refused, and the first other token ends
        // the list.
        const size_t at = peek().offset;
        expectWord("CREATE");
        expectWord("SEQUENCE");
        Statement st;
        st.kind = StatementKind::CreateSequence;
        st.table.name = dottedName();
        // Kept optional because the default start depends on the sign of the increment, which may
        // be written later.
        std::optional<long long> start;
        for (;;) {
            if (isWord("START") && isWord("WITH", 1)) {
                next();
                next();
                start = sequenceNumber();
            } else if (isWord("INCREMENT") && isWord("BY", 1)) {
                next();
                next();
                st.sequenceIncrement = sequenceNumber();
            } else if (acceptWord("CACHE")) {
                // The size of the cache is checked to be a whole number and then ignored.
                sequenceNumber();
            } else if (acceptWord("NOCACHE") || acceptWord("ORDER") || acceptWord("NOORDER") || acceptWord("NOCYCLE") ||
                       acceptWord("NOMINVALUE") || acceptWord("NOMAXVALUE")) {
            } else if (isWord("MINVALUE") || isWord("MAXVALUE") || isWord("CYCLE")) {
                throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct " + peek().upper +
                                                               " of CREATE SEQUENCE at offset " +
                                                               std::to_string(peek().offset));
            } else {
                break;
            }
        }
        // Oracle's own checks: without MINVALUE and MAXVALUE an ascending
        // sequence stays at 1 and above, a descending one at -1 and below.
        const std::string where = " at offset " + std::to_string(at);
        if (st.sequenceIncrement == 0)
            throw DatabaseError(ErrorCategory::Syntax, "INCREMENT must be a nonzero integer (ORA-04002)" + where);
        // INCREMENT BY -5 without START WITH starts at -1, a positive increment without it at 1.
        // The zero check must come first, since zero has no direction.
        st.sequenceStart = start.value_or(st.sequenceIncrement > 0 ? 1 : -1);
        if (st.sequenceIncrement > 0 && st.sequenceStart < 1)
            throw DatabaseError(ErrorCategory::Syntax, "START WITH cannot be less than MINVALUE (ORA-04006)" + where);
        if (st.sequenceIncrement < 0 && st.sequenceStart > -1)
            throw DatabaseError(ErrorCategory::Syntax, "START WITH cannot be more than MAXVALUE (ORA-04008)" + where);
        return st;
    }

    // The target of UPDATE and DELETE: a name with an optional alias. In UPDATE emp e SET the e is
    // the alias; in UPDATE emp SET the reserved word SET is not taken for one.
    TableRef dmlTable()
    {
        TableRef t;
        t.name = dottedName();
        if (canBeAlias() && !isWord("SET") && !isWord("WHERE") && !isWord("VALUES"))
            t.alias = ident();
        return t;
    }

    // INSERT INTO t [(columns)] with either a VALUES list or a query. columns stays empty when no
    // list was written, and the statement has either values or a query, never both.
    Statement insertStatement()
    {
        expectWord("INSERT");
        expectWord("INTO");
        Statement st;
        st.kind = StatementKind::Insert;
        st.table.name = dottedName();
        // A parenthesis after the table can open a column list or the query itself, as in INSERT
        // INTO t (SELECT ...). Looking ahead for SELECT tells them apart before anything is
        // consumed.
        if (!queryAhead() && accept("(")) {
            do
                st.columns.push_back(ident());
            while (accept(","));
            expect(")");
        }
        if (acceptWord("VALUES")) {
            expect("(");
            st.values = exprList();
            expect(")");
        } else {
            st.query = query();
        }
        return st;
    }

    // Reads UPDATE with single-column and row assignments mixed in any order. A row assignment
    // fills columns, a single one fills column.
    Statement updateStatement()
    {
        expectWord("UPDATE");
        Statement st;
        st.kind = StatementKind::Update;
        st.table = dmlTable();
        expectWord("SET");
        do {
            Assignment a;
            if (accept("(")) {
                // SET (a, b) = (SELECT x, y ...): the columns take the subquery's row.
                do
                    a.columns.push_back(dottedName().back());
                while (accept(","));
                expect(")");
                expect("=");
                const size_t at = peek().offset;
                a.value = expr();
                // Only a subquery can supply a whole row here. The offset was taken before
                // reading, so the message points at the start of the value.
                if (a.value->kind != ExprKind::Subquery)
                    throw DatabaseError(ErrorCategory::Syntax,
                                        "SET (columns) = something other than a subquery at offset " +
                                            std::to_string(at));
                st.assignments.push_back(std::move(a));
                // In a do-while loop continue goes to the condition, so the comma after this
                // assignment is still consumed there.
                continue;
            }
            auto parts = dottedName();
            // Only the last part of the name is kept: SET e.sal = 1 assigns sal.
            a.column = parts.back();
            expect("=");
            a.value = expr();
            st.assignments.push_back(std::move(a));
        } while (accept(","));
        if (acceptWord("WHERE"))
            st.where = expr();
        return st;
    }

    // FROM is optional, as in Oracle: DELETE emp and DELETE FROM emp read the same.
    Statement deleteStatement()
    {
        expectWord("DELETE");
        acceptWord("FROM");
        Statement st;
        st.kind = StatementKind::Delete;
        st.table = dmlTable();
        if (acceptWord("WHERE"))
            st.where = expr();
        return st;
    }

    // ---- queries ---------------------------------------------------------

    QueryPtr query()
    {
        // Used for whole statements, subqueries, inline views and named queries alike. The blocks
        // of a chain are kept flat: selects holds the blocks and setOps the operators between
        // them, so there is one operator fewer than there are blocks.
        Level level(*this);
        auto q = std::make_shared<Query>();
        if (acceptWord("WITH")) {
            do {
                NamedQuery w;
                w.name = ident();
                // Names after WITH name are refused as a column list; the columns must be named
                // inside the query.
                if (isOp("("))
                    throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct WITH column list at offset " +
                                                                   std::to_string(peek().offset));
                expectWord("AS");
                expect("(");
                w.query = query();
                expect(")");
                q->with.push_back(std::move(w));
            } while (accept(","));
        }
        queryTerm(*q);
        for (;;) {
            std::string op;
            if (acceptWord("UNION"))
                op = acceptWord("ALL") ? "UNION ALL" : "UNION";
            else if (acceptWord("MINUS"))
                op = "MINUS";
            else if (acceptWord("INTERSECT"))
                op = "INTERSECT";
            else
                break;
            // Pushed before the next term is read. queryTerm() adds a flattened term's own
            // operators after this one, which keeps operators and blocks aligned.
            q->setOps.push_back(op);
            queryTerm(*q);
        }
        // Collected apart from the ordinary ORDER BY, because these items order the rows before
        // the walk and not the result.
        std::vector<OrderItem> siblings;
        const size_t siblingsAt = peek().offset;
        if (isWord("ORDER") && isWord("SIBLINGS", 1) && isWord("BY", 2)) {
            next();
            next();
            next();
            do
                siblings.push_back(orderItem());
            while (accept(","));
        } else if (isWord("ORDER") && isWord("BY", 1)) {
            next();
            next();
            do
                q->orderBy.push_back(orderItem());
            while (accept(","));
        }
        bool hierarchical = false;
        // Done only now because buildHierarchy() needs the siblings order and has to know whether
        // the query has an ORDER BY or other blocks. It may add WITH entries to q but leaves the
        // list of blocks as it is, so the loop stays valid.
        for (auto& sel : q->selects) {
            auto h = hierarchies_.find(sel.get());
            if (h == hierarchies_.end())
                continue;
            hierarchical = true;
            buildHierarchy(*q, *sel, h->second, siblings, q->selects.size() == 1 && q->orderBy.empty());
            hierarchies_.erase(h);
        }
        // The clause needs a hierarchy to order, and with several blocks it would not be clear
        // which one it belongs to.
        if (!siblings.empty() && (!hierarchical || q->selects.size() != 1))
            throw DatabaseError(ErrorCategory::Syntax, "ORDER SIBLINGS BY of a query without CONNECT BY at offset " +
                                                           std::to_string(siblingsAt));
        rowLimits(*q);
        // Comes after ORDER BY was read, since it rewrites the order items into positions, and
        // before sealing, since it changes the blocks.
        expandGroupings(*q);
        sealQuery(*q);
        return q;
    }

    // A block grouped by several sets becomes a UNION ALL of one block a set
    // (UNION under DISTINCT, which Oracle applies to the rows of all sets);
    // ORDER BY of a lone block then names its entries by position. In a chain
    // of set operators the union stands as an inline view.
    void expandGroupings(Query& q)
    {
        // Goes through the blocks by index, because an entry may be replaced by a new inline view
        // while the loop runs.
        for (size_t i = 0; i < q.selects.size(); ++i) {
            auto it = expansions_.find(q.selects[i].get());
            if (it == expansions_.end())
                continue;
            Expansion x = std::move(it->second);
            // Erased once its contents were moved out, so a later query that meets the same block
            // does not expand it again.
            expansions_.erase(it);
            const std::string op = x.branches.front()->distinct ? "UNION" : "UNION ALL";
            if (q.selects.size() == 1) {
                // After the expansion ORDER BY applies to a union, where an expression of the
                // original block has no meaning; each item must name a column of the result.
                for (auto& o : q.orderBy)
                    o.expr = groupedOrder(x, o.expr);
                q.selects = x.branches;
                // Three grouping sets give three blocks and two operators. The return is needed
                // because the list the loop walks has just been replaced.
                q.setOps.assign(q.selects.size() - 1, op);
                return;
            }
            // In a chain such as a MINUS b, splitting b into several blocks would regroup the
            // operators: a MINUS b1 UNION ALL b2 is not a MINUS (b1 UNION ALL b2). The inline view
            // keeps them together.
            auto inner = std::make_shared<Query>();
            inner->selects = x.branches;
            inner->setOps.assign(inner->selects.size() - 1, op);
            sealQuery(*inner);
            auto star = makeExpr(ExprKind::Star);
            star->offset = x.branches.front()->items.front().expr->offset;
            auto s = std::make_shared<Select>();
            s->items.push_back(SelectItem{star, std::nullopt});
            TableRef ref;
            ref.subquery = inner;
            s->from.push_back(std::move(ref));
            q.selects[i] = s;
        }
    }

    // Turns an ORDER BY item into the position of the select list entry it names. It looks for an
    // alias first, then for an entry of the same shape as written. For SELECT dept d, SUM(x) ...
    // ORDER BY SUM(x) the alias test does not apply and the keys match at position 2.
    ExprPtr groupedOrder(const Expansion& x, const ExprPtr& e)
    {
        // A number is already a position.
        if (e->kind == ExprKind::Number)
            return e;
        const auto& items = x.branches.front()->items;
        int position = 0;
        // With a star the written entries do not correspond to result columns, so no position can
        // be given and the item is refused.
        if (!x.star) {
            if (e->kind == ExprKind::Column && e->name.size() == 1 && !e->star)
                for (size_t i = 0; i < items.size() && !position; ++i)
                    if (items[i].alias && items[i].alias->upper == e->name[0].upper)
                        position = static_cast<int>(i) + 1;
            const std::string k = groupingKey(*e);
            for (size_t i = 0; i < x.itemKeys.size() && !position; ++i)
                if (x.itemKeys[i] == k)
                    position = static_cast<int>(i) + 1;
        }
        if (!position)
            throw DatabaseError(ErrorCategory::Syntax,
                                "untranslatable construct ORDER BY an expression not in the select list of a query "
                                "with ROLLUP, CUBE or GROUPING SETS at offset " +
                                    std::to_string(e->offset));
        // Ordinal is a node of its own, so the position is not confused with a number written as a
        // value.
        auto o = makeExpr(ExprKind::Ordinal);
        o->position = position;
        o->offset = e->offset;
        return o;
    }

    // OFFSET n ROW[S] and FETCH FIRST|NEXT [n] ROW[S] ONLY after ORDER BY.
    void rowLimits(Query& q)
    {
        // Oracle takes ROW and ROWS as the same word, whatever the number in front.
        auto rowWord = [&] {
            if (!acceptWord("ROWS") && !acceptWord("ROW"))
                unexpected("expected ROW or ROWS");
        };
        if (acceptWord("OFFSET")) {
            q.offset = expr();
            rowWord();
        }
        if (!isWord("FETCH"))
            return;
        const size_t at = next().offset;
        if (!acceptWord("FIRST") && !acceptWord("NEXT"))
            unexpected("expected FIRST or NEXT");
        // FETCH FIRST ROW ONLY has no number and means one row.
        if (isWord("ROW") || isWord("ROWS")) {
            q.limit = makeExpr(ExprKind::Number, "1");
        } else {
            q.limit = expr();
        }
        // Reported here and not by the general message because the number before it has already
        // been read; the offset is that of FETCH.
        if (isWord("PERCENT"))
            throw DatabaseError(ErrorCategory::Syntax,
                                "untranslatable construct FETCH ... PERCENT at offset " + std::to_string(at));
        rowWord();
        if (isWord("WITH"))
            throw DatabaseError(ErrorCategory::Syntax,
                                "untranslatable construct FETCH ... WITH TIES at offset " + std::to_string(at));
        if (!acceptWord("ONLY"))
            unexpected("expected ONLY");
    }

    // The next term of q. A parenthesised query block joins q's chain where
    // the parentheses change nothing (one SELECT, or the chain's first part, as
    // set operators group from the left); otherwise it reads as SELECT * FROM (q).
    void queryTerm(Query& q)
    {
        // Adds one block, the blocks of a flattened term, or one block wrapping an inline view.
        if (!isOp("(")) {
            q.selects.push_back(select());
            return;
        }
        const size_t start = next().offset;
        auto inner = query();
        expect(")");
        // A block with its own ORDER BY, limits or WITH must stay a unit. Of the rest, (a UNION b)
        // MINUS c flattens, because operators group from the left anyway, while a MINUS (b UNION
        // c) must not: flat it would read (a MINUS b) UNION c.
        if (inner->orderBy.empty() && !inner->limit && !inner->offset && inner->with.empty() &&
            (inner->selects.size() == 1 || q.selects.empty())) {
            q.selects.insert(q.selects.end(), inner->selects.begin(), inner->selects.end());
            q.setOps.insert(q.setOps.end(), inner->setOps.begin(), inner->setOps.end());
            return;
        }
        // The star stands for the block in messages.
        auto star = makeExpr(ExprKind::Star);
        star->offset = start;
        star->end = peek().offset;
        // The wrapped form has one select list entry, the star, and one FROM entry without an
        // alias.
        auto s = std::make_shared<Select>();
        s->items.push_back(SelectItem{star, std::nullopt});
        TableRef ref;
        ref.subquery = inner;
        s->from.push_back(std::move(ref));
        q.selects.push_back(s);
    }

    // Whether a query starts here, its first block in parentheses or not.
    bool queryAhead() const
    {
        // A pure lookahead: it skips opening parentheses and asks whether SELECT follows,
        // consuming nothing.
        size_t i = 0;
        while (isOp("(", i))
            ++i;
        return isWord("SELECT", i);
    }

    // Whether the parenthesis here opens a query block, (SELECT ...) in as
    // many parentheses as it likes, that is the first term of a set operation
    // (or, where closing is given, the whole of what the next ')' closes):
    // ((SELECT a FROM t) UNION (SELECT b FROM u)) is a query, ((SELECT a FROM t) + 1) an expression.
    bool queryBlockAhead(bool closing) const
    {
        // Consumes nothing. The first loop rejects what does not begin with a SELECT in
        // parentheses, so the longer scan below runs only for real candidates.
        size_t i = 0;
        while (isOp("(", i))
            ++i;
        if (i == 0 || !isWord("SELECT", i))
            return false;
        // Starts again at the first parenthesis and finds the one that closes it, counting depth.
        // Parentheses inside strings do not count, since those are single tokens.
        i = 0;
        for (int open = 0;; ++i) {
            const Token& tok = peek(i);
            // An unclosed parenthesis makes the answer false, and the reader that goes on reports
            // the error at its place.
            if (tok.kind == TokenKind::End)
                return false;
            if (isOp("(", i))
                ++open;
            else if (isOp(")", i) && --open == 0)
                break;
        }
        ++i;
        // What follows the closing parenthesis decides. For (SELECT a FROM t) + 1 it is a plus, so
        // the text is an expression; for (SELECT a FROM t) UNION ... it is a query.
        return isWord("UNION", i) || isWord("MINUS", i) || isWord("INTERSECT", i) || (closing && isOp(")", i));
    }

    // x op ANY|SOME|ALL (list | subquery), at the quantifier. A list is the
    // comparisons it stands for, joined by OR (ANY) or AND (ALL), as Oracle
    // defines it; a subquery stays a quantified comparison.
    ExprPtr quantified(BinaryOp op, const ExprPtr& left)
    {
        // x = ANY (1, 2) becomes x = 1 OR x = 2, and x > ALL (1, 2) becomes x > 1 AND x > 2. left
        // is not copied: all the comparisons point to the same node.
        const Token& word = next();
        const bool all = word.upper == "ALL";
        expect("(");
        if (isWord("SELECT") || queryBlockAhead(true)) {
            auto sub = makeExpr(ExprKind::Subquery);
            sub->offset = peek().offset;
            sub->query = query();
            expect(")");
            auto e = makeBinary(op, left, sealed(sub));
            // SOME means the same as ANY and is stored as ANY.
            e->quantifier = all ? "ALL" : "ANY";
            e->offset = left->offset;
            return sealed(e);
        }
        ExprPtr joined;
        do {
            auto c = makeBinary(op, left, expr());
            c->offset = left->offset;
            c = sealed(c);
            // Joined from the left, so each value adds a level and a very long list runs into the
            // height limit in sealed().
            joined = joined ? sealed(makeBinary(all ? BinaryOp::And : BinaryOp::Or, joined, c)) : c;
        } while (accept(","));
        expect(")");
        return joined;
    }

    // OVER's parenthesised clause, after OVER.
    std::shared_ptr<Window> window()
    {
        // The three parts are optional but must come in this order. OVER () gives an empty window.
        expect("(");
        auto w = std::make_shared<Window>();
        if (isWord("PARTITION") && isWord("BY", 1)) {
            next();
            next();
            w->partitionBy = exprList();
        }
        if (isWord("ORDER") && isWord("BY", 1)) {
            next();
            next();
            do
                w->orderBy.push_back(orderItem());
            while (accept(","));
        }
        if (isWord("ROWS") || isWord("RANGE")) {
            // The frame is kept as normalised text: rows between 2 preceding and current row
            // becomes ROWS BETWEEN 2 PRECEDING AND CURRENT ROW.
            w->frame = next().upper;
            auto bound = [&] {
                if (acceptWord("UNBOUNDED")) {
                    if (acceptWord("PRECEDING"))
                        return std::string("UNBOUNDED PRECEDING");
                    if (acceptWord("FOLLOWING"))
                        return std::string("UNBOUNDED FOLLOWING");
                    unexpected("expected PRECEDING or FOLLOWING");
                }
                if (acceptWord("CURRENT")) {
                    expectWord("ROW");
                    return std::string("CURRENT ROW");
                }
                // The bound goes into the frame as text and not as an expression, so only plain
                // digits are let in; a parameter or a sum is refused.
                const Token& n = peek();
                if (n.kind != TokenKind::Number || n.text.find_first_not_of("0123456789") != std::string::npos)
                    throw DatabaseError(ErrorCategory::Syntax,
                                        "untranslatable construct window frame bound at offset " +
                                            std::to_string(n.offset) + " (a whole number)");
                std::string text = next().text;
                if (acceptWord("PRECEDING"))
                    return text + " PRECEDING";
                if (acceptWord("FOLLOWING"))
                    return text + " FOLLOWING";
                unexpected("expected PRECEDING or FOLLOWING");
            };
            if (acceptWord("BETWEEN")) {
                w->frame += " BETWEEN " + bound();
                expectWord("AND");
                // The first bound and AND are consumed in earlier statements, so the order of the
                // two calls to bound() is fixed.
                w->frame += " AND " + bound();
            } else {
                w->frame += " " + bound();
            }
        }
        expect(")");
        return w;
    }

    // One entry of ORDER BY, ORDER SIBLINGS BY, a window or WITHIN GROUP. ASC is the default and
    // is read without being recorded; nulls changes only when NULLS FIRST or LAST was written.
    OrderItem orderItem()
    {
        OrderItem o;
        o.expr = expr();
        if (acceptWord("DESC"))
            o.descending = true;
        else
            acceptWord("ASC");
        if (acceptWord("NULLS")) {
            if (acceptWord("FIRST"))
                o.nulls = OrderItem::Nulls::First;
            else if (acceptWord("LAST"))
                o.nulls = OrderItem::Nulls::Last;
            else
                unexpected("expected FIRST or LAST");
        }
        return o;
    }

    std::shared_ptr<Select> select()
    {
        // The token index of SELECT, kept so the block can be read again once for each further
        // grouping set.
        const size_t start = p_;
        Grouping g;
        auto s = selectBlock(g);
        if (g.special && hierarchies_.count(s.get()))
            throw DatabaseError(ErrorCategory::Syntax,
                                "untranslatable construct CONNECT BY with ROLLUP, CUBE or GROUPING SETS at offset " +
                                    std::to_string(g.offset));
        // Without GROUP BY there are no sets; a plain GROUP BY gives exactly one. Either way the
        // block stays a single one.
        if (g.sets.size() <= 1) {
            if (!g.sets.empty())
                applyGroupingSet(*s, g, g.sets[0]);
            return s;
        }
        // Each set is its own block, read again from the same text so the
        // blocks share nothing the later passes change in place.
        Expansion x;
        // The keys are taken before applyGroupingSet() runs, which replaces entries by nulls and
        // numbers and would hide what was written.
        for (const auto& item : s->items) {
            x.itemKeys.push_back(groupingKey(*item.expr));
            x.star = x.star || item.expr->kind == ExprKind::Star || item.expr->star;
        }
        const size_t end = p_;
        applyGroupingSet(*s, g, g.sets[0]);
        x.branches.push_back(s);
        for (size_t i = 1; i < g.sets.size(); ++i) {
            p_ = start;
            // The block is read from the same tokens, so its occurrences have the same positions
            // as those of g, and set i of g can be applied to it.
            Grouping again;
            auto b = selectBlock(again);
            applyGroupingSet(*b, again, g.sets[i]);
            x.branches.push_back(b);
        }
        // The last reading ended at the same token; setting it explicitly makes the end
        // independent of the loop.
        p_ = end;
        // Filed under the first branch, which is also the block returned to the query, so
        // expandGroupings() finds it there.
        expansions_[s.get()] = std::move(x);
        return s;
    }

    // How two grouping expressions are told equal: by their shape, a column
    // by its own name (e.dept and dept are one column here).
    static std::string groupingKey(const Expr& e)
    {
        // Builds a text that is the same for two expressions of the same form. The parts are
        // written in a fixed order with separators, and missing arguments get a mark, so different
        // shapes do not run together.
        std::string k = std::to_string(static_cast<int>(e.kind)) + ':';
        if (e.kind == ExprKind::Column)
            return k + (e.name.empty() ? std::string() : e.name.back().upper) + (e.star ? "*" : "");
        // Subqueries and windows are not compared: the offset in the key makes each one match only
        // the text at its own place.
        if (e.query || e.over || e.withinGroup)
            return k + "@" + std::to_string(e.offset);  // never equal to another
        // Modifiers count: SUM(x) and SUM(DISTINCT x) get different keys because of the d.
        k += e.text + ':' + std::to_string(static_cast<int>(e.op)) + std::to_string(static_cast<int>(e.unaryOp)) +
             (e.negated ? "n" : "") + (e.distinct ? "d" : "") + (e.starArg ? "s" : "") + (e.outerMark ? "o" : "");
        for (const auto& n : e.name)
            k += '.' + n.upper;
        k += '(';
        for (const auto& a : e.args)
            k += (a ? groupingKey(*a) : std::string("-")) + ',';
        if (e.operand)
            k += "op " + groupingKey(*e.operand);
        if (e.elseExpr)
            k += "else " + groupingKey(*e.elseExpr);
        return k + ')';
    }

    // s grouped by one set of g: the expressions of the clause left out
    // read as null outside aggregates, GROUPING(x) as 1 for those and 0 for
    // the others, GROUPING_ID(x, ...) as their bits.
    void applyGroupingSet(Select& s, const Grouping& g, const std::vector<size_t>& set)
    {
        // Changes s in place, so it must be called on a block no other set uses. The kept keys are
        // those of this set, all those of the whole clause; what is in all but not in kept reads
        // as null.
        s.groupBy.clear();
        std::set<std::string> kept;
        // For GROUP BY ROLLUP (a, b) and the set {0} this groups by a only, and b becomes null in
        // the select list and in HAVING.
        for (size_t i : set) {
            s.groupBy.push_back(g.occurrences[i]);
            kept.insert(groupingKey(*g.occurrences[i]));
        }
        std::set<std::string> all;
        for (const auto& e : g.occurrences)
            all.insert(groupingKey(*e));
        for (auto& item : s.items) {
            const ExprPtr before = item.expr;
            item.expr = groupedValue(before, kept, all);
            // A column replaced by null would lose its name in the result, so it becomes the
            // alias. With an alias of its own the entry keeps that.
            if (item.expr != before && item.expr->kind == ExprKind::Null && before->kind == ExprKind::Column &&
                !item.alias)
                item.alias = before->name.back();
        }
        s.having = groupedValue(s.having, kept, all);
    }

    ExprPtr groupedValue(const ExprPtr& e, const std::set<std::string>& kept, const std::set<std::string>& all)
    {
        // Goes from the top down and stops at the first expression that is in the clause. With
        // GROUP BY ROLLUP (a + b) the sum is replaced as a whole, and a or b alone elsewhere is
        // not touched.
        if (!e)
            return e;
        const std::string name = e->kind == ExprKind::Function ? functionName(*e) : std::string();
        if ((name == "GROUPING" || name == "GROUPING_ID") && !e->over) {
            if (e->args.empty() || (name == "GROUPING" && e->args.size() != 1) || e->starArg || e->distinct)
                throw DatabaseError(ErrorCategory::Syntax,
                                    "wrong number of arguments to " + name + " at offset " + std::to_string(e->offset));
            // One bit an argument, the first the highest, 1 where the argument is left out of this
            // set. GROUPING_ID(a, b) in the set (a) gives 0 and then 0 * 2 + 1 = 1; in the empty
            // set it gives 3. GROUPING is the same with one argument.
            long long bits = 0;
            for (const auto& a : e->args) {
                const std::string k = groupingKey(*a);
                // Asking about an expression that is not grouped has no answer, so it is refused.
                if (!all.count(k))
                    throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct " + name +
                                                                   " of an expression not in GROUP BY at offset " +
                                                                   std::to_string(a->offset));
                bits = bits * 2 + (kept.count(k) ? 0 : 1);
            }
            auto n = makeExpr(ExprKind::Number, std::to_string(bits));
            n->offset = e->offset;
            n->end = e->end;
            return n;
        }
        const std::string k = groupingKey(*e);
        if (all.count(k)) {
            if (kept.count(k))
                return e;
            auto n = makeExpr(ExprKind::Null);
            n->offset = e->offset;
            n->end = e->end;
            return n;
        }
        if (e->kind == ExprKind::Function && !e->over && e->name.size() == 1) {
            // An aggregate keeps its arguments: in the grand total of ROLLUP (dept), COUNT(dept)
            // must still count departments, not nulls.
            const FunctionInfo* f = findFunction(name);
            if (f && f->aggregate)
                return e;  // its arguments are the rows', before grouping
        }
        for (auto& a : e->args)
            a = groupedValue(a, kept, all);
        e->operand = groupedValue(e->operand, kept, all);
        e->elseExpr = groupedValue(e->elseExpr, kept, all);
        // Window functions are computed after grouping, so their partitions and orders see the
        // left-out columns as null as well.
        if (e->over) {
            for (auto& p : e->over->partitionBy)
                p = groupedValue(p, kept, all);
            for (auto& o : e->over->orderBy)
                o.expr = groupedValue(o.expr, kept, all);
        }
        return e;
    }

    // GROUP BY's list: plain expressions, ROLLUP (...), CUBE (...),
    // GROUPING SETS (...) and (); the sets of the list are every way of
    // taking one set of each element.
    Grouping groupByClause()
    {
        // Combines the elements of the list as a product. GROUP BY a, ROLLUP (b, c) has the sets
        // {a} and {bc, b, none}, which give (a, b, c), (a, b) and (a).
        Grouping g;
        g.offset = peek().offset;
        // One empty set and not an empty list: combining anything with no sets at all would give
        // no sets.
        std::vector<std::vector<size_t>> sets{{}};
        do {
            const auto element = groupingElement(g, false);
            std::vector<std::vector<size_t>> product;
            for (const auto& a : sets)
                for (const auto& b : element) {
                    // The earlier elements come first in the combined set, so the columns keep the
                    // order of the text.
                    auto c = a;
                    c.insert(c.end(), b.begin(), b.end());
                    product.push_back(std::move(c));
                }
            sets = std::move(product);
        } while (accept(","));
        g.sets = std::move(sets);
        return g;
    }

    // Returns the sets one element of the list stands for and adds its expressions to g. inSets is
    // true inside GROUPING SETS.
    std::vector<std::vector<size_t>> groupingElement(Grouping& g, bool inSets)
    {
        const size_t at = peek().offset;
        // The parenthesis is part of the test, so a column that is merely called ROLLUP or CUBE
        // can still be grouped by.
        const bool rollup = isWord("ROLLUP") && isOp("(", 1);
        const bool cube = isWord("CUBE") && isOp("(", 1);
        if (rollup || cube) {
            g.special = true;
            next();
            next();
            std::vector<std::vector<size_t>> parts;
            do
                parts.push_back(groupingColumns(g));
            while (accept(","));
            expect(")");
            std::vector<std::vector<size_t>> sets;
            if (rollup) {
                // Drops one part from the right at a time: ROLLUP (a, b) counts n through 2, 1 and
                // 0 and gives (a, b), (a) and (). The comparison is made before the decrement, so
                // the unsigned n does not wrap inside the body.
                for (size_t n = parts.size() + 1; n-- > 0;) {
                    std::vector<size_t> set;
                    for (size_t i = 0; i < n; ++i)
                        set.insert(set.end(), parts[i].begin(), parts[i].end());
                    sets.push_back(std::move(set));
                }
            } else {
                // Twelve parts already mean 4096 sets, and each set becomes a block of its own
                // that is read again from the text.
                if (parts.size() > 12)
                    throw DatabaseError(ErrorCategory::Syntax,
                                        "untranslatable construct CUBE of more than 12 columns at offset " +
                                            std::to_string(at));
                const size_t count = size_t{1} << parts.size();
                // The highest bit stands for the first part. CUBE (a, b) runs the masks 3, 2, 1, 0
                // and gives (a, b), (a), (b) and ().
                for (size_t mask = count; mask-- > 0;) {
                    std::vector<size_t> set;
                    for (size_t i = 0; i < parts.size(); ++i)
                        if (mask & (size_t{1} << (parts.size() - 1 - i)))
                            set.insert(set.end(), parts[i].begin(), parts[i].end());
                    sets.push_back(std::move(set));
                }
            }
            return sets;
        }
        if (isWord("GROUPING") && isWord("SETS", 1)) {
            if (inSets)
                throw DatabaseError(ErrorCategory::Syntax,
                                    "untranslatable construct GROUPING SETS inside GROUPING SETS at offset " +
                                        std::to_string(at));
            g.special = true;
            next();
            next();
            expect("(");
            std::vector<std::vector<size_t>> sets;
            do {
                // The sets are listed one after another, not combined: GROUPING SETS (a, ROLLUP
                // (b)) gives (a), (b) and ().
                auto element = groupingElement(g, true);
                sets.insert(sets.end(), element.begin(), element.end());
            } while (accept(","));
            expect(")");
            return sets;
        }
        // Tested before reading, because groupingColumns() consumes the parentheses. The empty set
        // is the group of all rows.
        const bool empty = isOp("(") && isOp(")", 1);
        auto cols = groupingColumns(g);
        if (empty)
            g.special = true;
        return {cols};
    }

    // One expression, a composite column (a, b), or () for none.
    std::vector<size_t> groupingColumns(Grouping& g)
    {
        // Returns the positions of the new expressions in g.occurrences. A composite column is
        // dropped or kept as a whole by ROLLUP and CUBE, because its positions stay in one part.
        std::vector<size_t> cols;
        if (isOp("(")) {
            // Whether a parenthesis opens a composite column or an expression shows only after the
            // first expression: a comma follows in (a, b), while (a + b) * 2 goes on after the
            // closing parenthesis.
            const size_t back = p_;
            const size_t known = g.occurrences.size();
            next();
            if (accept(")"))
                return cols;
            g.occurrences.push_back(expr());
            if (isOp(",")) {
                while (accept(","))
                    g.occurrences.push_back(expr());
                expect(")");
                for (size_t i = known; i < g.occurrences.size(); ++i)
                    cols.push_back(i);
                return cols;
            }
            // A parenthesised expression, read again as one.
            p_ = back;
            // Removes what the trial reading added, so the expression is not recorded twice and
            // the positions stay in step.
            g.occurrences.resize(known);
        }
        g.occurrences.push_back(expr());
        cols.push_back(g.occurrences.size() - 1);
        return cols;
    }

    // Reads one block from SELECT to HAVING and leaves the grouping sets in its argument, which
    // select() then applies. The argument is unchanged if there is no GROUP BY.
    std::shared_ptr<Select> selectBlock(Grouping& grouping)
    {
        expectWord("SELECT");
        auto s = std::make_shared<Select>();
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            s->distinct = true;
        else
            acceptWord("ALL");
        do
            s->items.push_back(selectItem());
        while (accept(","));
        // Allowed only for a SELECT that is itself a statement of a block, for which stepList()
        // has set the target.
        if (isWord("INTO")) {
            if (!into_)
                throw DatabaseError(ErrorCategory::Syntax,
                                    "untranslatable construct SELECT INTO at offset " + std::to_string(peek().offset));
            next();
            *into_ = intoList();
            into_ = nullptr;  // the statement's own SELECT only
        }
        // FROM is required, as a block without it is not valid here; a select without a table
        // reads from dual.
        expectWord("FROM");
        s->from.push_back(tableRef(JoinKind::Comma));
        // Comma items and joins go into one flat list in the order of the text; each entry carries
        // the kind of join that links it to what stands before it.
        for (;;) {
            if (accept(",")) {
                s->from.push_back(tableRef(JoinKind::Comma));
            } else if (isWord("JOIN") || (isWord("INNER") && isWord("JOIN", 1))) {
                acceptWord("INNER");
                next();
                s->from.push_back(joined(JoinKind::Inner));
            } else if (isWord("LEFT")) {
                next();
                acceptWord("OUTER");
                expectWord("JOIN");
                s->from.push_back(joined(JoinKind::Left));
            } else if (isWord("RIGHT") || isWord("FULL")) {
                // The reference stays valid after the cursor has moved, so the word is still there
                // for the message and for choosing the kind.
                const Token& word = next();
                acceptWord("OUTER");
                expectWord("JOIN");
                // A comma binds looser than JOIN in Oracle and as tightly on
                // the engines: the rows kept would differ.
                for (size_t i = 1; i < s->from.size(); ++i)
                    if (s->from[i].join == JoinKind::Comma)
                        throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct " + word.upper +
                                                                       " JOIN after a comma join at offset " +
                                                                       std::to_string(word.offset));
                s->from.push_back(joined(word.upper == "RIGHT" ? JoinKind::Right : JoinKind::Full));
            } else if (isWord("CROSS") && isWord("JOIN", 1)) {
                next();
                next();
                // CROSS JOIN has no condition and is stored like a comma, so it counts as a comma
                // join for the RIGHT and FULL check above as well.
                s->from.push_back(tableRef(JoinKind::Comma));
            } else {
                break;
            }
        }
        if (acceptWord("WHERE"))
            s->where = expr();
        // Comes after WHERE because the clauses follow it in the text, and after FROM because they
        // need the table's name.
        hierarchicalClauses(*s);
        if (isWord("GROUP") && isWord("BY", 1)) {
            next();
            next();
            grouping = groupByClause();
        }
        if (acceptWord("HAVING"))
            s->having = expr();
        return s;
    }

    // The right side of a join with its ON condition, which is required. tableRef() leaves ON
    // alone because the word is reserved and cannot be an alias.
    TableRef joined(JoinKind kind)
    {
        TableRef t = tableRef(kind);
        expectWord("ON");
        t.on.push_back(expr());
        return t;
    }

    // An inline view or a dotted name, with an optional alias that must not have AS in front. Also
    // used by MERGE for its target and source.
    TableRef tableRef(JoinKind kind)
    {
        TableRef t;
        t.join = kind;
        if (accept("(")) {
            t.subquery = query();
            expect(")");
        } else {
            t.name = dottedName();
            // In emp@remote the @ follows the name directly; it is checked here so the message
            // names the database link.
            if (isOp("@"))
                throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct database link at offset " +
                                                               std::to_string(peek().offset));
        }
        if (canBeAlias())
            t.alias = ident();
        return t;
    }

    SelectItem selectItem()
    {
        SelectItem item;
        const size_t start = peek().offset;
        // Only a bare star is read here. t.* goes through expr() and comes back from nameExpr() as
        // a column with its star flag set.
        if (accept("*")) {
            item.expr = makeExpr(ExprKind::Star);
            item.expr->offset = start;
            item.expr->end = start + 1;
            return item;
        }
        item.expr = expr();
        // After AS a name is required and may be a reserved word; without AS a reserved word ends
        // the entry instead, as FROM does after the last one.
        if (acceptWord("AS"))
            item.alias = ident();
        else if (canBeAlias())
            item.alias = ident();
        return item;
    }

    // ---- expressions -----------------------------------------------------

    std::vector<ExprPtr> exprList()
    {
        // The first expression is read without a test, so the list is never empty; callers that
        // allow empty parentheses check for them first.
        std::vector<ExprPtr> list{expr()};
        while (accept(","))
            list.push_back(expr());
        return list;
    }

    // The entry point for any nested expression. Each use holds a Level, so parentheses, arguments
    // and CASE parts all count towards the limit.
    ExprPtr expr()
    {
        Level level(*this);
        return orExpr();
    }

    // Collects all terms of the chain before building it, because balanced() needs to know how
    // many there are.
    ExprPtr orExpr()
    {
        std::vector<ExprPtr> terms{andExpr()};
        while (acceptWord("OR"))
            terms.push_back(andExpr());
        return balanced(BinaryOp::Or, terms, 0, terms.size());
    }

    // Binds tighter than OR because orExpr() reads its terms through it: a OR b AND c has the
    // terms a and b AND c.
    ExprPtr andExpr()
    {
        std::vector<ExprPtr> terms{notExpr()};
        while (acceptWord("AND"))
            terms.push_back(notExpr());
        return balanced(BinaryOp::And, terms, 0, terms.size());
    }

    // NOT applies to a whole comparison: NOT a = b is NOT (a = b). It recurses without expr(), so
    // it holds a Level of its own for texts like NOT NOT NOT x.
    ExprPtr notExpr()
    {
        if (isWord("NOT")) {
            const size_t start = next().offset;
            Level level(*this);
            auto e = makeUnary(UnaryOp::Not, notExpr());
            e->offset = start;
            return sealed(e);
        }
        return comparison();
    }

    // Reads an operand and then any number of comparison forms after it, each taking the result so
    // far as its left side.
    ExprPtr comparison()
    {
        if (isWord("EXISTS")) {
            auto e = makeExpr(ExprKind::Exists);
            e->offset = next().offset;
            expect("(");
            e->query = query();
            expect(")");
            return sealed(e);
        }
        ExprPtr left = additive();
        for (;;) {
            if (auto op = comparisonOperator(peek())) {
                next();
                // The parenthesis is required, so a column named ANY or SOME can still stand on
                // the right side of a comparison.
                if ((isWord("ANY") || isWord("SOME") || isWord("ALL")) && isOp("(", 1)) {
                    left = quantified(*op, left);
                    continue;
                }
                left = sealed(makeBinary(*op, left, additive()));
                continue;
            }
            bool negated = false;
            size_t save = p_;
            // NOT is consumed only if the word after it makes it part of this comparison; any
            // other NOT is left in place and ends the loop.
            if (isWord("NOT") && (isWord("IN", 1) || isWord("LIKE", 1) || isWord("BETWEEN", 1))) {
                next();
                negated = true;
            }
            if (acceptWord("IS")) {
                // IS must be followed by NULL, with an optional NOT. Other forms such as IS NAN
                // stop at the word that does not fit and are named by constructAfter().
                auto e = makeExpr(ExprKind::IsNull);
                e->negated = acceptWord("NOT");
                expectWord("NULL");
                e->args = {left};
                left = sealed(e);
                continue;
            }
            if (acceptWord("LIKE")) {
                auto e = makeBinary(BinaryOp::Like, left, additive());
                // The escape character becomes a third argument, so a LIKE with two arguments has
                // none.
                if (acceptWord("ESCAPE"))
                    e->args.push_back(additive());
                e = sealed(e);
                // LIKE is a binary operator and is negated by a NOT around it, while BETWEEN and
                // IN below carry a flag of their own.
                if (negated)
                    e = sealed(makeUnary(UnaryOp::Not, e));
                left = e;
                continue;
            }
            if (acceptWord("BETWEEN")) {
                auto e = makeExpr(ExprKind::Between);
                e->negated = negated;
                // The bounds are read as additive(), which does not know AND. Read as full
                // expressions, the AND in x BETWEEN 1 AND 5 would be taken for a logical one.
                ExprPtr low = additive();
                expectWord("AND");
                e->args = {left, low, additive()};
                left = sealed(e);
                continue;
            }
            if (acceptWord("IN")) {
                expect("(");
                // A list may begin with a subquery in parentheses, as in x IN ((SELECT a FROM t) +
                // 1, 5). The lookahead tells that from a query that fills the whole parenthesis.
                const bool subquery = isWord("SELECT") || queryBlockAhead(true);
                auto e = makeExpr(subquery ? ExprKind::InQuery : ExprKind::InList);
                e->negated = negated;
                e->args = {left};
                if (e->kind == ExprKind::InQuery) {
                    e->query = query();
                } else {
                    // args[0] is the value tested and the rest are the list, so x IN (1, 2) has
                    // three arguments.
                    for (auto& x : exprList())
                        e->args.push_back(x);
                }
                expect(")");
                left = sealed(e);  // after ')', so messages quote the whole list
                continue;
            }
            p_ = save;
            break;
        }
        return left;
    }

    // Plus, minus and || have the same rank and group from the left: a - b - c is (a - b) - c.
    // Each operator adds a level that sealed() checks.
    ExprPtr additive()
    {
        ExprPtr left = multiplicative();
        for (;;) {
            if (isOp("+") || isOp("-") || isOp("||")) {
                const BinaryOp op = isOp("+") ? BinaryOp::Add : isOp("-") ? BinaryOp::Subtract : BinaryOp::Concat;
                next();
                left = sealed(makeBinary(op, left, multiplicative()));
            } else {
                return left;
            }
        }
    }

    // Binds tighter than additive(), which reads its operands through it, and groups from the left
    // in the same way: a / b * c is (a / b) * c.
    ExprPtr multiplicative()
    {
        ExprPtr left = unary();
        for (;;) {
            if (isOp("*") || isOp("/")) {
                const BinaryOp op = isOp("*") ? BinaryOp::Multiply : BinaryOp::Divide;
                next();
                left = sealed(makeBinary(op, left, unary()));
            } else {
                return left;
            }
        }
    }

    ExprPtr unary()
    {
        // PRIOR takes a single operand: in PRIOR id = mgr it applies to id, not to the comparison.
        // The operand is moved to the parent's row at once, and the word leaves no node behind.
        if (inConnectBy_ && isWord("PRIOR")) {
            Level level(*this);
            next();
            return requalify(unary(), "ORA_H", connectAlias_);
        }
        // Read as an operator and stored as a function call, the form in which treeValues() looks
        // for it.
        if (isWord("CONNECT_BY_ROOT")) {
            Level level(*this);
            const size_t start = next().offset;
            auto f = makeFunction("CONNECT_BY_ROOT", {unary()});
            f->offset = start;
            return sealed(f);
        }
        if (isOp("-") || isOp("+")) {
            Level level(*this);
            const Token& sign = next();
            const bool minus = sign.text == "-";
            const size_t start = sign.offset;
            ExprPtr operand = unary();
            // A plus changes nothing and leaves no node; a minus becomes a node of its own that
            // starts at the sign.
            if (!minus)
                return operand;
            auto e = makeUnary(UnaryOp::Negate, operand);
            e->offset = start;
            return sealed(e);
        }
        return primary();
    }

    // The smallest units: literals, parameters, parentheses, CASE and names. The token is examined
    // before it is consumed, so the error paths report the right one. For leaves the end is taken
    // after next(), when peek() is already the token that follows.
    ExprPtr primary()
    {
        const Token& tok = peek();
        switch (tok.kind) {
        case TokenKind::Number: {
            next();
            auto e = makeExpr(ExprKind::Number, tok.text);
            e->offset = tok.offset;
            e->end = peek().offset;
            return e;
        }
        case TokenKind::String: {
            next();
            auto e = makeExpr(ExprKind::String, tok.text);
            e->offset = tok.offset;
            e->end = peek().offset;
            return e;
        }
        // Every use of :name makes its own node, with the index the context gives for that name.
        case TokenKind::Parameter: {
            next();
            auto e = makeExpr(ExprKind::Param, tok.text);
            e->paramIndex = ctx_.parameterSlot(tok.text);
            e->offset = tok.offset;
            e->end = peek().offset;
            return e;
        }
        case TokenKind::LiteralColon:
            throw DatabaseError(ErrorCategory::Syntax, "a literal colon '::' outside a string or comment at offset " +
                                                           std::to_string(tok.offset));
        case TokenKind::OuterMark:
            unexpected();
        case TokenKind::Operator:
            if (tok.text == "(") {
                next();
                // false is passed because the parenthesis was already consumed here: ((SELECT a
                // FROM t)) need not be a query for its own sake, and the inner parenthesis is read
                // by the nested expr().
                if (isWord("SELECT") || queryBlockAhead(false)) {
                    auto e = makeExpr(ExprKind::Subquery);
                    e->offset = tok.offset;
                    e->query = query();
                    expect(")");
                    return sealed(e);
                }
                ExprPtr inner = expr();
                if (isOp(",")) {
                    // A row value: (a, b) IN (SELECT x, y ...), (a, b) = (1, 2).
                    std::vector<ExprPtr> parts{inner};
                    while (accept(","))
                        parts.push_back(expr());
                    expect(")");
                    // A row value is a function node under a name that starts with $, with the
                    // parts as its arguments in order.
                    auto row = makeFunction("$ROW", std::move(parts));
                    row->offset = tok.offset;
                    row->end = peek().offset;
                    return sealed(row);
                }
                expect(")");
                // Plain parentheses leave no node, since the shape of the tree already holds the
                // grouping.
                return inner;
            }
            unexpected();
        case TokenKind::Identifier:
            if (tok.upper == "NULL") {
                auto e = makeExpr(ExprKind::Null);
                e->offset = next().offset;
                e->end = peek().offset;
                return e;
            }
            if (tok.upper == "CASE")
                return caseExpr();
            // DATE counts as a literal only in front of a string; otherwise it is an ordinary
            // name. DATE '2024-01-31' becomes TO_DATE('2024-01-31', 'YYYY-MM-DD').
            if (tok.upper == "DATE" && peek(1).kind == TokenKind::String) {
                // ANSI date literal: DATE 'YYYY-MM-DD'.
                const size_t start = next().offset;
                std::string value = next().text;
                auto f = makeFunction("TO_DATE",
                                      {makeExpr(ExprKind::String, value), makeExpr(ExprKind::String, "YYYY-MM-DD")});
                f->offset = start;
                return sealed(f);
            }
            // LEFT is let through because it can also be the name of a function; as a join word it
            // is met in selectBlock() and not here.
            if (reservedWords().count(tok.upper) && tok.upper != "LEFT")
                unexpected();
            [[fallthrough]];
        case TokenKind::QuotedIdentifier:
            return nameExpr();
        case TokenKind::End:
        default:
            unexpected();
        }
    }

    // The arguments alternate between condition and result: CASE WHEN a THEN 1 WHEN b THEN 2 END
    // has four. operand is set only for the form CASE x WHEN 1 THEN ..., where the conditions are
    // values to compare with x.
    ExprPtr caseExpr()
    {
        auto e = makeExpr(ExprKind::Case);
        e->offset = peek().offset;
        expectWord("CASE");
        if (!isWord("WHEN"))
            e->operand = expr();
        while (acceptWord("WHEN")) {
            e->args.push_back(expr());
            expectWord("THEN");
            e->args.push_back(expr());
        }
        if (e->args.empty())
            unexpected("expected WHEN");
        if (acceptWord("ELSE"))
            e->elseExpr = expr();
        expectWord("END");
        return sealed(e);
    }

    // TRIM([LEADING | TRAILING | BOTH] [set] FROM text) or TRIM(text), after
    // its opening parenthesis: the one-sided forms are LTRIM and RTRIM.
    ExprPtr trimForm(size_t start)
    {
        // TRIM(LEADING '0' FROM code) becomes LTRIM(code, '0'): the text goes first and the set
        // second, the reverse of the written order. Without a set there is one argument.
        std::string side = "BOTH";
        bool named = false;
        if (isWord("LEADING") || isWord("TRAILING") || isWord("BOTH")) {
            side = next().upper;
            named = true;
        }
        ExprPtr set;
        ExprPtr source;
        // Covers TRIM(LEADING FROM x), where the set is left out. Otherwise it takes reading one
        // expression and seeing whether FROM follows to know if that was the set or the text.
        if (acceptWord("FROM")) {
            source = expr();
        } else {
            ExprPtr first = expr();
            if (acceptWord("FROM")) {
                set = first;
                source = expr();
            } else if (named) {
                // With a side named, FROM is required: TRIM(LEADING x) is not a valid form.
                unexpected("expected FROM");
            } else {
                source = first;
            }
        }
        expect(")");
        auto f = makeFunction(side == "LEADING" ? "LTRIM" : side == "TRAILING" ? "RTRIM" : "TRIM", {source});
        if (set)
            f->args.push_back(set);
        f->offset = start;
        return sealed(f);
    }

    // EXTRACT(field FROM date), after its opening parenthesis: the field goes
    // first as a text. A DATE has no time fields in Oracle's EXTRACT.
    ExprPtr extractForm(size_t start)
    {
        // EXTRACT(YEAR FROM hired) becomes EXTRACT('YEAR', hired). The field is read as a word and
        // not as an expression, or YEAR would turn into a column.
        const Token& field = peek();
        if (field.kind != TokenKind::Identifier)
            unexpected("expected YEAR, MONTH or DAY");
        if (field.upper != "YEAR" && field.upper != "MONTH" && field.upper != "DAY")
            throw DatabaseError(ErrorCategory::Syntax, "untranslatable construct EXTRACT(" + field.upper +
                                                           ") at offset " + std::to_string(start));
        auto name = makeExpr(ExprKind::String, next().upper);
        name->offset = field.offset;
        expectWord("FROM");
        ExprPtr source = expr();
        expect(")");
        auto f = makeFunction("EXTRACT", {name, source});
        f->offset = start;
        return sealed(f);
    }

    // CAST(x AS type[(n[, m])]), after its opening parenthesis: the type's
    // name goes second as a text, its sizes after it as numbers.
    ExprPtr castForm(size_t start)
    {
        // CAST(x AS NUMBER(10, 2)) becomes CAST(x, 'NUMBER', 10, 2), so the number of arguments
        // tells how many sizes were given. The type is a single word; anything but a size list
        // after it fails at the closing parenthesis.
        ExprPtr source = expr();
        expectWord("AS");
        const Token& type = peek();
        if (type.kind != TokenKind::Identifier)
            unexpected("expected a type name");
        auto name = makeExpr(ExprKind::String, next().upper);
        name->offset = type.offset;
        std::vector<ExprPtr> args{source, name};
        if (accept("(")) {
            do {
                const Token& n = peek();
                if (n.kind != TokenKind::Number)
                    unexpected("expected a size");
                args.push_back(makeExpr(ExprKind::Number, next().text));
            } while (accept(","));
            expect(")");
        }
        expect(")");
        auto f = makeFunction("CAST", std::move(args));
        f->offset = start;
        f->end = peek().offset;
        return sealed(f);
    }

    // Reads everything that starts with a name: t.*, a sequence value, the calls with a syntax of
    // their own, other function calls, a local variable or a column. The cases are told apart by
    // what follows the name, so their order matters.
    ExprPtr nameExpr()
    {
        const size_t start = peek().offset;
        std::vector<Ident> parts{ident()};
        bool star = false;
        while (isOp(".")) {
            next();
            if (accept("*")) {
                star = true;
                break;
            }
            parts.push_back(ident());
        }
        // app.emp_seq.NEXTVAL gives a Sequence node whose text is NEXTVAL and whose name is
        // app.emp_seq. A lone NEXTVAL has no sequence in front and stays a column, and with a
        // parenthesis after it the name is a function.
        if (!star && (parts.size() == 2 || parts.size() == 3) && !parts.back().quoted &&
            (parts.back().upper == "NEXTVAL" || parts.back().upper == "CURRVAL") && !isOp("(")) {
            auto q = makeExpr(ExprKind::Sequence, parts.back().upper);
            parts.pop_back();
            q->name = parts;
            q->offset = start;
            q->end = peek().offset;
            return q;
        }
        if (!star && isOp("(")) {
            next();
            // These three have keywords inside their parentheses that a plain argument list cannot
            // take. Quoted or qualified names are ordinary functions.
            if (parts.size() == 1 && !parts[0].quoted && parts[0].upper == "TRIM")
                return trimForm(start);
            if (parts.size() == 1 && !parts[0].quoted && parts[0].upper == "EXTRACT")
                return extractForm(start);
            if (parts.size() == 1 && !parts[0].quoted && parts[0].upper == "CAST")
                return castForm(start);
            auto f = makeExpr(ExprKind::Function);
            f->offset = start;
            f->name = parts;
            // COUNT(*) is marked by a flag and has no arguments. COUNT() also has none, but the
            // flag stays off.
            if (accept("*")) {
                f->starArg = true;
                expect(")");
            } else if (!accept(")")) {
                // ALL is the default, so it is read and dropped.
                if (acceptWord("DISTINCT"))
                    f->distinct = true;
                else
                    acceptWord("ALL");
                f->args = exprList();
                expect(")");
            }
            // Checked right after the arguments because KEEP is not reserved and could otherwise
            // be taken for an alias of the select list entry.
            if (isWord("KEEP"))
                throw DatabaseError(ErrorCategory::Syntax,
                                    "untranslatable construct KEEP (DENSE_RANK FIRST|LAST) at offset " +
                                        std::to_string(peek().offset));
            // The order is kept as a window that has nothing but orderBy set, for calls such as
            // LISTAGG(name, ',') WITHIN GROUP (ORDER BY name).
            if (isWord("WITHIN") && isWord("GROUP", 1)) {
                next();
                next();
                expect("(");
                if (!isWord("ORDER"))
                    unexpected("expected ORDER BY");
                next();
                expectWord("BY");
                f->withinGroup = std::make_shared<Window>();
                do
                    f->withinGroup->orderBy.push_back(orderItem());
                while (accept(","));
                expect(")");
                if (isWord("OVER"))
                    throw DatabaseError(ErrorCategory::Syntax,
                                        "untranslatable construct WITHIN GROUP ... OVER at offset " +
                                            std::to_string(peek().offset));
            }
            if (acceptWord("OVER"))
                f->over = window();
            f->end = peek().offset;
            return sealed(f);
        }
        // Inside a block an unqualified name that was declared there is the variable, even if a
        // table has a column of that name; e.name always means the column. A name marked with (+)
        // is a column too, since the mark only makes sense for a join.
        if (parts.size() == 1 && !star && peek().kind != TokenKind::OuterMark)
            if (const LocalName* n = local(parts[0].upper))
                return localParam(*n, start);
        auto c = makeExpr(ExprKind::Column);
        c->offset = start;
        c->name = parts;
        c->star = star;
        // The mark is only recorded on the column here.
        if (peek().kind == TokenKind::OuterMark) {
            next();
            c->outerMark = true;
        }
        c->end = peek().offset;
        return c;
    }
};

}  // namespace

// The tokens are read through a reference for the length of the call, and the tree that comes back
// does not point into them. Errors come as a DatabaseError of the category Syntax, and the context
// may then already hold entries from the part that was read.
Statement parseStatement(Context& ctx, const std::vector<Token>& tokens)
{
    Parser p(ctx, tokens);
    return p.statement();
}

}  // namespace tavro::db::sql
