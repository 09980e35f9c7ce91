/*
 * Builds and runs the SQL that puts the host's routines into a PostgreSQL database.
 * installPostgresRoutines first runs the fixed statements of kRoutines and the generated
 * error-wording function, then stores the role password's salted hash in a table those statements
 * create. The stored functions share state through session settings, which also carry the last
 * invoice answers from one call to the next within a statement. The wordings are C++ data turned
 * into SQL text, so a change to them reaches a database only when the routines are installed
 * again.
 */
#include "host/routines/postgres_routines.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <cstdlib>

#include "host/routines/sqlite_routines.h"
#include "platform/db/driver.h"

namespace tavro::host::routines {

namespace {

// The wordings of the error package, in the order they are tried. Word
// boundaries are \y in the server's regular expressions.
struct Wording {
    // Matched by the server with ~*, so ignoring case and anywhere in the message. It has to be
    // valid in the server's regular expressions, not in Qt's.
    const char* pattern;
    const char* text;
    // Where the message names the object, its first group; the text then
    // names it too, in place of %1.
    const char* object = nullptr;
    // Must be set wherever object is set: the server's replace() of a null text gives null, and
    // the function would then answer null instead of a wording.
    const char* named = nullptr;
};

// The table a missing-table message names (as the host's wording reads it).
constexpr const char* kMissingTable =
    R"((?:no such table: |relation "|table or view (?!does not exist))([A-Za-z0-9_.$#]+))";

// The first matching entry wins, so a specific pattern has to stand before a broader one that
// covers the same message. Do not write \b here: in the server's regular expressions it means a
// backspace, and the code would no longer be found. The closing \y keeps a code from matching the
// start of a longer number. In the foreign key entry, the tail "on table" picks the message
// PostgreSQL gives when a row that others refer to is deleted or its key changed.
const Wording kWordings[] = {
    {R"(ORA-00001\y|UNIQUE constraint failed|duplicate key value)",
     "Registro já cadastrado. Verifique os dados informados."},
    {R"(ORA-02292\y|violates foreign key constraint .* on table|FOREIGN KEY constraint failed)",
     "O registro possui dependentes e não pode ser excluído."},
    {R"(ORA-02291\y)", "Registro relacionado não encontrado."},
    {R"(ORA-01400\y|ORA-01407\y|NOT NULL constraint failed|null value in column)", "Campo obrigatório não informado."},
    {R"(ORA-02290\y|CHECK constraint failed|violates check constraint)", "Valor inválido para o campo."},
    {R"(ORA-00054\y|database is locked|database table is locked|could not obtain lock)",
     "Registro em uso por outro usuário. Tente novamente em instantes."},
    {R"(ORA-01017\y|password authentication failed)", "Usuário ou senha inválidos."},
    {R"(ORA-01979\y)", "Senha do papel de acesso inválida. Verifique a configuração da instalação."},
    {R"(ORA-00942\y|no such table|relation .* does not exist)",
     "Tabela ou visão inexistente. Verifique a versão do banco de dados.", kMissingTable,
     "Tabela ou visão inexistente: %1. Verifique a versão do banco de dados."},
    {R"(ORA-01722\y|invalid input syntax for type numeric)", "Número inválido."},
    {R"(ORA-01843\y|ORA-01861\y|invalid input syntax for type timestamp)", "Data inválida."},
    {R"(ORA-12899\y|value too long)", "Valor maior que o tamanho do campo."},
    {R"(ORA-03113\y|ORA-03114\y|ORA-12541\y|server closed the connection|could not connect)",
     "A conexão com o banco de dados foi perdida."},
};

// Makes an SQL string literal by doubling each single quote: d'água becomes 'd''água', and empty
// text becomes ''. Backslashes pass unchanged, which the patterns rely on: with
// standard_conforming_strings on, PostgreSQL's default, \y reaches the regular expression as
// written.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    // Going byte by byte is enough for the accented UTF-8 texts, since no byte of a multibyte
    // character equals the quote.
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// Writes kWordings into the function's body as a VALUES list, so the installed function reads no
// table. That is why it can be declared IMMUTABLE: its answer depends on the message alone. The
// body is quoted with $fn$, so literals inside it need only the one level of quoting that quoted()
// gives, and no wording may contain $fn$ itself.
std::string mensagemErro()
{
    std::string rows;
    // Numbers the rows from 1 for the function's ORDER BY n. Without it SQL promises no row order,
    // and the first-match rule of kWordings would rest on chance.
    int order = 0;
    for (const Wording& w : kWordings) {
        // The separator goes before each row but the first, as VALUES accepts no trailing comma.
        rows += rows.empty() ? "" : ",\n        ";
        // The order of the five values must follow t(n, pattern, wording, object, named_wording)
        // below. An entry that names no object ends in NULL, NULL.
        rows += "(" + std::to_string(++order) + ", " + quoted(w.pattern) + ", " + quoted(w.text) + ", " +
                (w.object ? quoted(w.object) : "NULL") + ", " + (w.named ? quoted(w.named) : "NULL") + ")";
    }
    // The application error is tried first, so that a routine's own text is never reworded:
    // 'ORA-20001: Saldo insuficiente' gives 'Saldo insuficiente'. The parenthesis that opens the
    // second literal closes the VALUES list. For 'no such table: tavro_mat__nota_saida' the object
    // pattern captures the name, upper() and the change of '__' to '.' make TAVRO_MAT.NOTA_SAIDA,
    // and this replaces %1. 'ORA-00942: table or view does not exist' names no table, so the
    // object pattern finds nothing and the general wording is returned. A message no pattern
    // matches comes back unchanged, and null gives null.
    return R"(CREATE OR REPLACE FUNCTION tavro.pkg_erro__mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $fn$
DECLARE
    w record;
    own text;
    named text[];
BEGIN
    IF p_mensagem IS NULL THEN
        RETURN NULL;
    END IF;
    -- An application error keeps the routine's own text after its code.
    own := substring(p_mensagem FROM 'ORA-20[0-9]{3}:\s*([^\r\n]*)');
    IF own IS NOT NULL THEN
        RETURN regexp_replace(own, '^\s+|\s+$', '', 'g');
    END IF;
    FOR w IN SELECT pattern, wording, object, named_wording FROM (VALUES
        )" +
           rows + R"() AS t(n, pattern, wording, object, named_wording) ORDER BY n LOOP
        IF p_mensagem ~* w.pattern THEN
            IF w.object IS NOT NULL THEN
                named := regexp_match(p_mensagem, w.object, 'i');
                IF named IS NOT NULL THEN
                    RETURN replace(w.named_wording, '%1', replace(upper(named[1]), '__', '.'));
                END IF;
            END IF;
            RETURN w.wording;
        END IF;
    END LOOP;
    RETURN p_mensagem;
END
$fn$)";
}

// An unset setting reads as null or empty, so a value that may be null needs its own sign.
// tavro.empresa_definida tells a company set to null from one never set, for which the default is
// loaded. Nature texts are kept behind '=': 5102 is stored as '=5102' and read by substr(kept, 2),
// empty text as '=', null as ''. The key is compared on each call, so a new statement looks up
// again. ICMS example: 3 units at 10.00 less 10 percent make a line of 27.00, and a rate of 18
// makes 4.86.
const char* const kRoutines[] = {
    // --- TAVRO.PKG_TAVRO -----------------------------------------------------------------
    R"(CREATE OR REPLACE FUNCTION tavro.pkg_tavro__get_empresa() RETURNS numeric
LANGUAGE plpgsql VOLATILE AS $fn$
DECLARE
    v text := current_setting('tavro.empresa', true);
BEGIN
    IF coalesce(current_setting('tavro.empresa_definida', true), '') = '' THEN
        -- Until the host sets one, the session starts in the installation's default company.
        SELECT codigo_empresa_padrao::text INTO v FROM tavro.config_tavro LIMIT 1;
        PERFORM set_config('tavro.empresa', coalesce(v, ''), false);
        PERFORM set_config('tavro.empresa_definida', '1', false);
    END IF;
    RETURN nullif(v, '')::numeric;
END
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro.pkg_tavro__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql VOLATILE AS $fn$
BEGIN
    PERFORM set_config('tavro.empresa', coalesce(p_empresa::text, ''), false);
    PERFORM set_config('tavro.empresa_definida', '1', false);
END
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro.pkg_tavro__get_no_insert() RETURNS numeric
LANGUAGE sql VOLATILE AS $fn$
SELECT coalesce(nullif(current_setting('tavro.no_insert', true), ''), '0')::numeric
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro.pkg_tavro__get_no_update() RETURNS numeric
LANGUAGE sql VOLATILE AS $fn$
SELECT coalesce(nullif(current_setting('tavro.no_update', true), ''), '0')::numeric
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro.pkg_tavro__get_no_delete() RETURNS numeric
LANGUAGE sql VOLATILE AS $fn$
SELECT coalesce(nullif(current_setting('tavro.no_delete', true), ''), '0')::numeric
$fn$)",
    // The host's user administration sets the rights of the session's user.
    R"(CREATE OR REPLACE FUNCTION tavro.pkg_tavro__set_direitos(p_no_insert numeric, p_no_update numeric,
                                                      p_no_delete numeric) RETURNS void
LANGUAGE plpgsql VOLATILE AS $fn$
BEGIN
    PERFORM set_config('tavro.no_insert', CASE WHEN p_no_insert = 1 THEN '1' ELSE '0' END, false);
    PERFORM set_config('tavro.no_update', CASE WHEN p_no_update = 1 THEN '1' ELSE '0' END, false);
    PERFORM set_config('tavro.no_delete', CASE WHEN p_no_delete = 1 THEN '1' ELSE '0' END, false);
END
$fn$)",

    // --- TAVRO -------------------------------------------------------------------------
    // Dates travel as timestamps and numbers with a decimal point whatever the
    // server's locale; the call only marks the session as set up.
    R"(CREATE OR REPLACE FUNCTION tavro.set_nls_parameters() RETURNS void
LANGUAGE plpgsql VOLATILE AS $fn$
BEGIN
    PERFORM set_config('tavro.nls', '1', false);
END
$fn$)",
    R"(CREATE TABLE IF NOT EXISTS tavro.tavro_role_secret (
  role varchar(30) PRIMARY KEY,
  salt varchar(32) NOT NULL,
  hash varchar(64) NOT NULL
))",
    R"(CREATE OR REPLACE FUNCTION tavro.set_role(p_role text, p_password text) RETURNS void
LANGUAGE plpgsql VOLATILE AS $fn$
DECLARE
    r text := upper(btrim(coalesce(p_role, '')));
    s record;
BEGIN
    SELECT salt, hash INTO s FROM tavro.tavro_role_secret WHERE role = r;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'ORA-01919: role ''%'' does not exist', r;
    END IF;
    IF p_password IS NULL
       OR encode(sha256(convert_to(s.salt || p_password, 'UTF8')), 'hex') <> s.hash THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', r;
    END IF;
    PERFORM set_config('tavro.role', r, false);
END
$fn$)",

    // --- TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL ------------------------------------------
    // Inconsistencies the online accounting noted in this session wait in a
    // temporary table of the session until they are written.
    R"(CREATE OR REPLACE FUNCTION tavro_fis.pkg_inconsistencia_contabil__registra_inconsistencia(
    p_empresa numeric, p_data timestamp, p_chave numeric, p_especie text, p_documento text,
    p_descricao text) RETURNS void
LANGUAGE plpgsql VOLATILE AS $fn$
BEGIN
    CREATE TEMP TABLE IF NOT EXISTS tavro_inconsistencia_pendente (
        n serial, codigo_empresa numeric, data timestamp(0), chave numeric, especie text,
        documento text, descricao_erro text);
    EXECUTE 'INSERT INTO pg_temp.tavro_inconsistencia_pendente'
            ' (codigo_empresa, data, chave, especie, documento, descricao_erro)'
            ' VALUES ($1, $2, $3, $4, $5, $6)'
        USING p_empresa, p_data, p_chave, p_especie, p_documento, p_descricao;
END
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql VOLATILE AS $fn$
BEGIN
    IF to_regclass('pg_temp.tavro_inconsistencia_pendente') IS NOT NULL THEN
        EXECUTE 'DELETE FROM pg_temp.tavro_inconsistencia_pendente';
    END IF;
END
$fn$)",
    // Without arguments: writes the session's noted inconsistencies to the table.
    R"(CREATE OR REPLACE FUNCTION tavro_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql VOLATILE AS $fn$
BEGIN
    IF to_regclass('pg_temp.tavro_inconsistencia_pendente') IS NOT NULL THEN
        EXECUTE 'INSERT INTO tavro_fis.inconsistencia_contabilizacao'
                ' (codigo_empresa, data, chave, especie, documento, descricao_erro)'
                ' SELECT codigo_empresa, data, chave, especie, documento, descricao_erro'
                '   FROM pg_temp.tavro_inconsistencia_pendente ORDER BY n';
    END IF;
END
$fn$)",
    // With six arguments: writes that one row.
    R"(CREATE OR REPLACE FUNCTION tavro_fis.pkg_inconsistencia_contabil__grava_inconsistencia(
    p_empresa numeric, p_data timestamp, p_chave numeric, p_especie text, p_documento text,
    p_descricao text) RETURNS void
LANGUAGE sql VOLATILE AS $fn$
INSERT INTO tavro_fis.inconsistencia_contabilizacao
       (codigo_empresa, data, chave, especie, documento, descricao_erro)
VALUES (p_empresa, p_data, p_chave, p_especie, p_documento, p_descricao)
$fn$)",

    // --- Kept answers ---------------------------------------------------------------------
    // What a routine keeps for a row holds for one statement of this session
    // and invoice: a STABLE routine sees one snapshot through a statement, and
    // a write of the session's own that a later statement of the same message
    // could see assigns the transaction its id.
    R"(CREATE OR REPLACE FUNCTION tavro.linha_chave(p_nota numeric) RETURNS text
LANGUAGE sql STABLE AS $fn$
SELECT p_nota::text || '@' || statement_timestamp()::text || '@' || coalesce(pg_current_xact_id_if_assigned()::text, '')
$fn$)",

    // --- TAVRO_VEN: nature of operation -------------------------------------------------
    // A row asks for the code and then the text: the look-up's answer is kept
    // for the rest of the statement (see tavro.linha_chave).
    // In PL/pgSQL, whose plans a session keeps: called from PL/pgSQL, an SQL
    // function's body would be planned again on every call.
    R"(CREATE OR REPLACE FUNCTION tavro_ven.natureza_nota(p_nota numeric, OUT codigo text, OUT descricao text)
LANGUAGE plpgsql STABLE AS $fn$
BEGIN
    SELECT n.codigo_natureza_operacao::text, n.descricao::text INTO codigo, descricao
      FROM tavro_mat.nota_saida s
      JOIN tavro_fis.natureza_operacao n ON n.id_natureza_operacao = s.id_natureza_operacao
     WHERE s.sequencial_nota_saida = p_nota;
END
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro_ven.natureza_da_linha(p_nota numeric, OUT codigo text, OUT descricao text)
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
    chave text := tavro.linha_chave(p_nota);
    kept text;
    found record;
BEGIN
    IF current_setting('tavro.natureza_chave', true) = chave THEN
        kept := current_setting('tavro.natureza_codigo');
        codigo := CASE WHEN kept = '' THEN NULL ELSE substr(kept, 2) END;
        kept := current_setting('tavro.natureza_descricao');
        descricao := CASE WHEN kept = '' THEN NULL ELSE substr(kept, 2) END;
        RETURN;
    END IF;
    found := tavro_ven.natureza_nota(p_nota);
    codigo := found.codigo;
    descricao := found.descricao;
    PERFORM set_config('tavro.natureza_codigo', coalesce('=' || codigo, ''), false),
            set_config('tavro.natureza_descricao', coalesce('=' || descricao, ''), false),
            set_config('tavro.natureza_chave', chave, false);
END
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro_ven.codigo_natureza(p_nota numeric) RETURNS text
LANGUAGE sql STABLE AS $fn$
SELECT (tavro_ven.natureza_da_linha(p_nota)).codigo
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro_ven.descricao_natureza(p_nota numeric) RETURNS text
LANGUAGE sql STABLE AS $fn$
SELECT (tavro_ven.natureza_da_linha(p_nota)).descricao
$fn$)",

    // --- TAVRO_FIS: ICMS of an invoice ----------------------------------------------------
    // The line value is the one the invoice shows: weight or quantity times unit
    // price, less the item's discount percentage, to the cent. Only items taxed
    // at a rate above zero make up the base. No product items: no ICMS.
    R"(CREATE OR REPLACE FUNCTION tavro_fis.icms_nota(p_nota numeric,
    OUT aliquota numeric, OUT base numeric, OUT valor numeric)
LANGUAGE plpgsql STABLE AS $fn$
BEGIN
SELECT CASE WHEN count(*) = 0 THEN 0 ELSE round(max(coalesce(aliquota_icms, 0)), 2) END,
       CASE WHEN count(*) = 0 THEN 0 ELSE round(coalesce(sum(CASE WHEN aliquota_icms > 0 THEN linha END), 0), 2) END,
       CASE WHEN count(*) = 0 THEN 0
            ELSE round(coalesce(sum(CASE WHEN aliquota_icms > 0 THEN round(linha * aliquota_icms / 100.0, 2) END), 0), 2) END
  INTO aliquota, base, valor
  FROM (SELECT i.aliquota_icms, round(b - b * coalesce(i.desconto, 0) / 100.0, 2) AS linha
          FROM (SELECT aliquota_icms, desconto,
                       CASE WHEN tipo_unidade_medida = 'P'
                            THEN coalesce(peso, 0) * coalesce(valor_unitario, 0)
                            ELSE coalesce(quantidade, 0) * coalesce(valor_unitario, 0) END AS b
                  FROM tavro_ven.item_saida_produto
                 WHERE sequencial_nota_saida = p_nota) AS i) AS l;
END
$fn$)",
    // A row asks for the rate, the base and the value in turn: one aggregate
    // answers the three, kept for the rest of the statement. Numbers keep
    // their scale through their text.
    R"(CREATE OR REPLACE FUNCTION tavro_fis.icms_da_linha(p_nota numeric,
    OUT aliquota numeric, OUT base numeric, OUT valor numeric)
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
    chave text := tavro.linha_chave(p_nota);
    found record;
BEGIN
    IF current_setting('tavro.icms_chave', true) = chave THEN
        aliquota := current_setting('tavro.icms_aliquota')::numeric;
        base := current_setting('tavro.icms_base')::numeric;
        valor := current_setting('tavro.icms_valor')::numeric;
        RETURN;
    END IF;
    found := tavro_fis.icms_nota(p_nota);
    aliquota := found.aliquota;
    base := found.base;
    valor := found.valor;
    PERFORM set_config('tavro.icms_aliquota', aliquota::text, false),
            set_config('tavro.icms_base', base::text, false),
            set_config('tavro.icms_valor', valor::text, false),
            set_config('tavro.icms_chave', chave, false);
END
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro_fis.aliquota_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $fn$
SELECT CASE WHEN p_nota IS NULL THEN NULL ELSE (tavro_fis.icms_da_linha(p_nota)).aliquota END
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro_fis.base_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $fn$
SELECT CASE WHEN p_nota IS NULL THEN NULL ELSE (tavro_fis.icms_da_linha(p_nota)).base END
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro_fis.valor_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $fn$
SELECT CASE WHEN p_nota IS NULL THEN NULL ELSE (tavro_fis.icms_da_linha(p_nota)).valor END
$fn$)",

    // --- TAVRO_FIN.PKG_TITULO_RECEBER -----------------------------------------------------
    R"(CREATE OR REPLACE FUNCTION tavro_fin.pkg_titulo_receber__valor_recebido(p_titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $fn$
SELECT round((SELECT coalesce(sum(b.valor_baixa), 0) FROM tavro_fin.baixa_titulo_receber b
               WHERE b.sequencial_titulo_receber = t.sequencial_titulo_receber), 2)
  FROM tavro_fin.titulo_receber t
 WHERE t.sequencial_titulo_receber = p_titulo
$fn$)",
    R"(CREATE OR REPLACE FUNCTION tavro_fin.pkg_titulo_receber__valor_aberto(p_titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $fn$
SELECT greatest(round(coalesce(t.valor, 0)
                      - (SELECT coalesce(sum(b.valor_baixa), 0) FROM tavro_fin.baixa_titulo_receber b
                          WHERE b.sequencial_titulo_receber = t.sequencial_titulo_receber), 2), 0)
  FROM tavro_fin.titulo_receber t
 WHERE t.sequencial_titulo_receber = p_titulo
$fn$)",
};

}  // namespace

// Returns the statements in the order they must run. They can be run again on a database that has
// them: functions are replaced and the secret table is left as it is. CREATE OR REPLACE cannot
// change a function's return type or OUT parameters, so such a change also needs a DROP FUNCTION
// before it.
std::vector<std::string> postgresCreateRoutines()
{
    // Keeps the array's order, which matters: PostgreSQL by default checks the body of a LANGUAGE
    // sql function when it is created, so tavro_ven.codigo_natureza has to come after
    // natureza_da_linha, and the tables such bodies read must exist. PL/pgSQL bodies look up their
    // tables and functions only when run.
    std::vector<std::string> out(std::begin(kRoutines), std::end(kRoutines));
    // Its place is free, since no entry of kRoutines calls it.
    out.push_back(mensagemErro());
    return out;
}

// Builds one upsert for the role's row, with a new salt on each call, so the text differs every
// time even for the same password. The conflict clause replaces salt and hash together; a hash
// kept with another salt would refuse the right password. The role is written in capitals because
// tavro.set_role looks it up by the upper-cased name.
std::vector<std::string> postgresStoreRolePassword()
{
    const char* configured = std::getenv("TAVRO_ROLE_PASSWORD");
    // A variable that is set but empty counts as configured; the default serves only when the
    // variable is absent.
    const QByteArray password = configured ? QByteArray(configured) : QByteArray(kDefaultRolePassword);
    // 16 bytes become 32 hex digits, the full width of the salt column.
    QByteArray salt(16, '\0');
    // bounded(256) excludes its upper limit, so each byte takes a value from 0 to 255, drawn from
    // the operating system's generator.
    for (char& c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // The hash is taken over this hex text, not over the raw bytes, because tavro.set_role can
    // only join the stored text with the password it is given.
    const std::string saltHex = salt.toHex().toStdString();
    // Must stay the same computation as in tavro.set_role: salt text first, then the password in
    // UTF-8, SHA-256, lowercase hex. The server compares the two as text, so uppercase digits here
    // would make every password fail.
    const std::string hash =
        QCryptographicHash::hash(QByteArray::fromStdString(saltHex) + password, QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    // Only hex digits reach the text.
    return {"INSERT INTO tavro.tavro_role_secret (role, salt, hash) VALUES ('TAVRO_USER', '" + saltHex + "', '" + hash +
            "') ON CONFLICT (role) DO UPDATE SET salt = excluded.salt, hash = excluded.hash"};
}

// Needs the host's schemas and tables in place. It opens no transaction of its own, so whether a
// failure halfway leaves some routines installed depends on the caller. Running it again replaces
// the functions and stores the role password anew, as the environment gives it at that moment.
void installPostgresRoutines(tavro::db::DriverConnection& driver)
{
    for (const auto& sql : postgresCreateRoutines())
        driver.executeNative(sql);
    // Comes second because the insert needs tavro.tavro_role_secret, which the first loop creates.
    for (const auto& sql : postgresStoreRolePassword())
        driver.executeNative(sql);
}

}  // namespace tavro::host::routines
