#include "host/routines/sqlite_routines.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "host/routines/error_wording.h"

namespace tavro::host::routines {

namespace {

// An accounting inconsistency the host's online accounting noted in this
// session and has not yet written to the table.
struct Inconsistency {
    std::optional<double> empresa;
    std::string data;
    std::optional<double> chave;
    std::string especie;
    std::string documento;
    std::string descricao;
};

// What an Oracle session keeps in package variables, and the look-up
// statements of the routines, prepared on first use and kept for the life of
// the connection. Closing the connection finalizes them (the engine layer's
// SQLite driver finalizes what the connection's functions still hold); the
// state never does, since SQLite frees it only once the connection is gone.
struct SessionState {
    std::optional<double> empresa;
    bool empresaLoaded = false;
    double noInsert = 0;
    double noUpdate = 0;
    double noDelete = 0;
    bool nlsSet = false;
    std::string role;
    std::vector<Inconsistency> pending;
    LookupStatements lookups = LookupStatements::Kept;
    std::map<const char*, sqlite3_stmt*> statements;  // by text (the constants below)
    // A statement asks for an invoice's ICMS rate, base and amount, and for
    // its nature's code and text, one after the other in the same row: the
    // last answer per invoice serves the calls that follow it while nothing
    // in the database changed (see Stamp).
    struct Remembered {
        bool valid = false;
        double key = 0;
        sqlite3_int64 changes = 0;
        unsigned int dataVersion = 0;
        std::optional<double> numbers[3];
        std::optional<std::string> texts[2];
    };
    Remembered icms;
    Remembered natureza;
};

// What says the database is as it was: this connection's changes so far and
// the file's version, which moves when another connection commits.
struct Stamp {
    sqlite3_int64 changes;
    unsigned int dataVersion;
};

Stamp stampOf(sqlite3* db)
{
    unsigned int version = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return {sqlite3_total_changes64(db), version};
}

bool stillHolds(const SessionState::Remembered& r, double key, const Stamp& now)
{
    return r.valid && r.key == key && r.changes == now.changes && r.dataVersion == now.dataVersion;
}

void remember(SessionState::Remembered& r, double key, const Stamp& now)
{
    r.valid = true;
    r.key = key;
    r.changes = now.changes;
    r.dataVersion = now.dataVersion;
}

SessionState& state(sqlite3_context* ctx)
{
    return *static_cast<SessionState*>(sqlite3_user_data(ctx));
}

std::string textArg(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_value_bytes(v))) : std::string();
}

std::optional<double> numberArg(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return std::nullopt;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        // A key bound as text (as the lookup helpers do) still names the row.
        const std::string s = textArg(v);
        char* end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        if (s.empty() || (end && *end != '\0'))
            return std::nullopt;
        return d;
    }
    return sqlite3_value_double(v);
}

void resultNumber(sqlite3_context* ctx, const std::optional<double>& value)
{
    if (value)
        sqlite3_result_double(ctx, *value);
    else
        sqlite3_result_null(ctx);
}

void resultText(sqlite3_context* ctx, const std::optional<std::string>& value)
{
    if (value)
        sqlite3_result_text(ctx, value->c_str(), int(value->size()), SQLITE_TRANSIENT);
    else
        sqlite3_result_null(ctx);
}

void resultError(sqlite3_context* ctx, const std::string& message)
{
    sqlite3_result_error(ctx, message.c_str(), int(message.size()));
}

// One-row lookups on the calling connection, on the session's kept statement
// for the text (reset when done), or on one prepared for this call alone.
class Lookup {
public:
    Lookup(sqlite3_context* ctx, const char* sql) : db_(sqlite3_context_db_handle(ctx))
    {
        SessionState& s = state(ctx);
        if (s.lookups == LookupStatements::Kept) {
            auto it = s.statements.find(sql);
            if (it != s.statements.end()) {
                stmt_ = it->second;
                kept_ = true;
                return;
            }
        }
        rc_ = sqlite3_prepare_v3(db_, sql, -1, s.lookups == LookupStatements::Kept ? SQLITE_PREPARE_PERSISTENT : 0,
                                 &stmt_, nullptr);
        if (rc_ != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return;
        }
        if (s.lookups == LookupStatements::Kept) {
            s.statements.emplace(sql, stmt_);
            kept_ = true;
        }
    }
    ~Lookup()
    {
        if (kept_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        } else {
            sqlite3_finalize(stmt_);
        }
    }
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;

    bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
    const std::string& error() const { return error_; }

    Lookup& bind(int index, const std::optional<double>& value)
    {
        if (stmt_) {
            if (value)
                sqlite3_bind_double(stmt_, index, *value);
            else
                sqlite3_bind_null(stmt_, index);
        }
        return *this;
    }
    Lookup& bind(int index, const std::string& value)
    {
        if (stmt_)
            sqlite3_bind_text(stmt_, index, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }

    // Steps once; false on no row or error (see ok()).
    bool row()
    {
        if (!stmt_)
            return false;
        rc_ = sqlite3_step(stmt_);
        if (rc_ != SQLITE_ROW && rc_ != SQLITE_DONE)
            error_ = sqlite3_errmsg(db_);
        return rc_ == SQLITE_ROW;
    }
    std::optional<double> number(int column) const
    {
        if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
            return std::nullopt;
        return sqlite3_column_double(stmt_, column);
    }
    std::optional<std::string> text(int column) const
    {
        if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool kept_ = false;
    int rc_ = SQLITE_OK;
    std::string error_;
};

// Runs a one-value lookup keyed by the first argument and reports it.
template <typename Reader>
void lookupByKey(sqlite3_context* ctx, sqlite3_value* key, const char* sql, Reader read)
{
    const auto k = numberArg(key);
    if (!k) {
        sqlite3_result_null(ctx);
        return;
    }
    Lookup q(ctx, sql);
    q.bind(1, k);
    const bool found = q.row();
    if (!q.ok()) {
        resultError(ctx, q.error());
        return;
    }
    read(ctx, q, found);
}

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

constexpr const char* kEmpresaPadraoSql = "SELECT codigo_empresa_padrao FROM tavro__config_tavro";

// --- TAVRO.PKG_TAVRO ---------------------------------------------------------------------

void getCompany(sqlite3_context* ctx, int, sqlite3_value**)
{
    SessionState& s = state(ctx);
    if (!s.empresa && !s.empresaLoaded) {
        // Until the host sets one, the session starts in the installation's default company.
        s.empresaLoaded = true;
        Lookup q(ctx, kEmpresaPadraoSql);
        if (q.ok() && q.row())
            s.empresa = q.number(0);
    }
    resultNumber(ctx, s.empresa);
}

void setCompany(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SessionState& s = state(ctx);
    s.empresa = numberArg(argv[0]);
    s.empresaLoaded = true;
    sqlite3_result_null(ctx);
}

void getNoInsert(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_double(ctx, state(ctx).noInsert);
}
void getNoUpdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_double(ctx, state(ctx).noUpdate);
}
void getNoDelete(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_double(ctx, state(ctx).noDelete);
}

// The host's user administration sets the rights of the session's user.
void setDireitos(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SessionState& s = state(ctx);
    s.noInsert = numberArg(argv[0]).value_or(0) == 1 ? 1 : 0;
    s.noUpdate = numberArg(argv[1]).value_or(0) == 1 ? 1 : 0;
    s.noDelete = numberArg(argv[2]).value_or(0) == 1 ? 1 : 0;
    sqlite3_result_null(ctx);
}

// --- TAVRO ---------------------------------------------------------------------------------

void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**)
{
    // SQLite keeps no national-language settings; dates are always stored as
    // 'YYYY-MM-DD HH:MM:SS' and numbers with a decimal point.
    state(ctx).nlsSet = true;
    sqlite3_result_null(ctx);
}

bool sameSecret(const std::string& a, const std::string& b)
{
    // Compare every byte whatever the first difference.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

void setRole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const std::string role = QString::fromStdString(textArg(argv[0])).trimmed().toUpper().toStdString();
    if (role != "TAVRO_USER") {
        resultError(ctx, "ORA-01919: role '" + role + "' does not exist");
        return;
    }
    const char* configured = std::getenv("TAVRO_ROLE_PASSWORD");
    const std::string expected = configured ? configured : kDefaultRolePassword;
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || !sameSecret(textArg(argv[1]), expected)) {
        resultError(ctx, "ORA-01979: missing or invalid password for role 'TAVRO_USER'");
        return;
    }
    state(ctx).role = role;
    sqlite3_result_null(ctx);
}

// --- TAVRO.PKG_ERRO --------------------------------------------------------------------

void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray out = errorWording(QString::fromStdString(textArg(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// --- TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL ---------------------------------------------

constexpr const char* kInconsistenciaSql = "INSERT INTO tavro_fis__inconsistencia_contabilizacao"
                                           " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

bool insertInconsistency(sqlite3_context* ctx, const Inconsistency& i)
{
    Lookup q(ctx, kInconsistenciaSql);
    q.bind(1, i.empresa).bind(2, i.data).bind(3, i.chave).bind(4, i.especie).bind(5, i.documento).bind(6, i.descricao);
    q.row();
    if (!q.ok()) {
        resultError(ctx, q.error());
        return false;
    }
    return true;
}

Inconsistency inconsistencyFrom(sqlite3_value** argv)
{
    Inconsistency i;
    i.empresa = numberArg(argv[0]);
    i.data = textArg(argv[1]);
    i.chave = numberArg(argv[2]);
    i.especie = textArg(argv[3]);
    i.documento = textArg(argv[4]);
    i.descricao = textArg(argv[5]);
    return i;
}

// The online accounting notes an inconsistency while it posts a document.
void registraInconsistencia(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    state(ctx).pending.push_back(inconsistencyFrom(argv));
    sqlite3_result_null(ctx);
}

// Without arguments: writes the session's noted inconsistencies to the table.
// With six (company, date, key, kind, document, text): writes that one row.
void gravaInconsistencia(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    SessionState& s = state(ctx);
    if (argc == 6) {
        if (insertInconsistency(ctx, inconsistencyFrom(argv)))
            sqlite3_result_null(ctx);
        return;
    }
    for (const Inconsistency& i : s.pending)
        if (!insertInconsistency(ctx, i))
            return;
    sqlite3_result_null(ctx);
}

void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    state(ctx).pending.clear();
    sqlite3_result_null(ctx);
}

// --- TAVRO_VEN: nature of operation ----------------------------------------------------

constexpr const char* kNaturezaSql =
    "SELECT n.codigo_natureza_operacao, n.descricao"
    "  FROM tavro_mat__nota_saida s"
    "  JOIN tavro_fis__natureza_operacao n ON n.id_natureza_operacao = s.id_natureza_operacao"
    " WHERE s.sequencial_nota_saida = ?1";

// The nature's code (0) or text (1) of the invoice, looked up once for both.
template <int column>
void natureza(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto key = numberArg(argv[0]);
    if (!key) {
        sqlite3_result_null(ctx);
        return;
    }
    SessionState::Remembered& r = state(ctx).natureza;
    const Stamp now = stampOf(sqlite3_context_db_handle(ctx));
    if (!stillHolds(r, *key, now)) {
        r.valid = false;
        Lookup q(ctx, kNaturezaSql);
        q.bind(1, key);
        const bool found = q.row();
        if (!q.ok()) {
            resultError(ctx, q.error());
            return;
        }
        r.texts[0] = found ? q.text(0) : std::nullopt;
        r.texts[1] = found ? q.text(1) : std::nullopt;
        remember(r, *key, now);
    }
    resultText(ctx, r.texts[column]);
}

// --- TAVRO_FIS: ICMS of an invoice -------------------------------------------------------
// The line value is the one the invoice shows: weight or quantity times unit
// price, less the item's discount percentage, to the cent. Only items taxed
// at a rate above zero make up the base.

constexpr const char* kIcmsSql =
    "SELECT max(coalesce(aliquota_icms, 0)),"
    "       sum(CASE WHEN aliquota_icms > 0 THEN linha END),"
    "       sum(CASE WHEN aliquota_icms > 0 THEN round(linha * aliquota_icms / 100.0, 2) END),"
    "       count(*)"
    "  FROM (SELECT i.aliquota_icms,"
    "               round(b - b * coalesce(i.desconto, 0) / 100.0, 2) linha"
    "          FROM (SELECT aliquota_icms, desconto,"
    "                       CASE WHEN tipo_unidade_medida = 'P'"
    "                            THEN coalesce(peso, 0) * coalesce(valor_unitario, 0)"
    "                            ELSE coalesce(quantidade, 0) * coalesce(valor_unitario, 0) END b"
    "                  FROM tavro_ven__item_saida_produto"
    "                 WHERE sequencial_nota_saida = ?1) i)";

enum class IcmsPart { Rate, Base, Amount };

// One of the invoice's three ICMS values; the aggregate runs once for the three.
template <IcmsPart part>
void icms(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto key = numberArg(argv[0]);
    if (!key) {
        sqlite3_result_null(ctx);
        return;
    }
    SessionState::Remembered& r = state(ctx).icms;
    const Stamp now = stampOf(sqlite3_context_db_handle(ctx));
    if (!stillHolds(r, *key, now)) {
        r.valid = false;
        Lookup q(ctx, kIcmsSql);
        q.bind(1, key);
        const bool found = q.row();
        if (!q.ok()) {
            resultError(ctx, q.error());
            return;
        }
        // An invoice without product items (services only) has no ICMS.
        const bool none = !found || q.number(3).value_or(0) == 0;
        for (int c = 0; c < 3; ++c)
            r.numbers[c] = none ? 0 : round2(q.number(c).value_or(0));
        remember(r, *key, now);
    }
    sqlite3_result_double(ctx, *r.numbers[part == IcmsPart::Rate ? 0 : part == IcmsPart::Base ? 1 : 2]);
}

// --- TAVRO_FIN.PKG_TITULO_RECEBER --------------------------------------------------------

constexpr const char* kTituloSql =
    "SELECT t.valor,"
    "       (SELECT coalesce(sum(b.valor_baixa), 0) FROM tavro_fin__baixa_titulo_receber b"
    "         WHERE b.sequencial_titulo_receber = t.sequencial_titulo_receber)"
    "  FROM tavro_fin__titulo_receber t"
    " WHERE t.sequencial_titulo_receber = ?1";

void valorRecebido(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    lookupByKey(ctx, argv[0], kTituloSql, [](sqlite3_context* c, Lookup& q, bool found) {
        resultNumber(c, found ? std::optional<double>(round2(q.number(1).value_or(0))) : std::nullopt);
    });
}

void valorAberto(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    lookupByKey(ctx, argv[0], kTituloSql, [](sqlite3_context* c, Lookup& q, bool found) {
        if (!found) {
            sqlite3_result_null(c);
            return;
        }
        const double open = round2(q.number(0).value_or(0) - q.number(1).value_or(0));
        sqlite3_result_double(c, open > 0 ? open : 0);
    });
}

void destroyState(void* p)
{
    delete static_cast<SessionState*>(p);
}

struct Routine {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;  // same answer for the same arguments within a statement
};

const Routine kRoutines[] = {
    {"tavro__pkg_tavro__get_empresa", 0, getCompany, false},
    {"tavro__pkg_tavro__set_empresa", 1, setCompany, false},
    {"tavro__pkg_tavro__get_no_insert", 0, getNoInsert, false},
    {"tavro__pkg_tavro__get_no_update", 0, getNoUpdate, false},
    {"tavro__pkg_tavro__get_no_delete", 0, getNoDelete, false},
    {"tavro__pkg_tavro__set_direitos", 3, setDireitos, false},
    {"tavro__set_nls_parameters", 0, setNlsParameters, false},
    {"tavro__set_role", 2, setRole, false},
    {"tavro__pkg_erro__mensagem_erro", 1, mensagemErro, true},
    {"tavro_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, zeraInconsistencia, false},
    {"tavro_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0, gravaInconsistencia, false},
    {"tavro_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 6, gravaInconsistencia, false},
    {"tavro_fis__pkg_inconsistencia_contabil__registra_inconsistencia", 6, registraInconsistencia, false},
    {"tavro_ven__codigo_natureza", 1, natureza<0>, false},
    {"tavro_ven__descricao_natureza", 1, natureza<1>, false},
    {"tavro_fis__aliquota_icms", 1, icms<IcmsPart::Rate>, false},
    {"tavro_fis__base_icms", 1, icms<IcmsPart::Base>, false},
    {"tavro_fis__valor_icms", 1, icms<IcmsPart::Amount>, false},
    {"tavro_fin__pkg_titulo_receber__valor_aberto", 1, valorAberto, false},
    {"tavro_fin__pkg_titulo_receber__valor_recebido", 1, valorRecebido, false},
};

}  // namespace

void installSqliteRoutines(sqlite3* db, LookupStatements lookups)
{
    if (!db)
        throw std::runtime_error("installSqliteRoutines: no connection");
    auto* s = new SessionState;
    s->lookups = lookups;
    bool owned = false;
    for (const Routine& r : kRoutines) {
        // The first registration owns the session state; SQLite frees it with
        // that function when the connection closes.
        const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, r.name, r.argc, flags, s, r.fn, nullptr, nullptr,
                                                  owned ? nullptr : destroyState);
        if (rc != SQLITE_OK) {
            // A failed registration has already handed the state to its destructor.
            throw std::runtime_error(std::string("cannot register ") + r.name + ": " + sqlite3_errmsg(db));
        }
        owned = true;
    }
}

}  // namespace tavro::host::routines
