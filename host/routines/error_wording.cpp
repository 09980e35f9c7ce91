#include "host/routines/error_wording.h"

#include <QRegularExpression>

namespace tavro::host::routines {

namespace {

struct Wording {
    const char* pattern;  // matched case-insensitively anywhere in the message
    const char* text;
    // Where the message names the object, its first group; the text then
    // names it too, in place of %1.
    const char* object = nullptr;
    const char* named = nullptr;
};

// The table a missing-table message names: SQLite's, PostgreSQL's and the
// engine layer's own ("table or view X does not exist").
constexpr const char* kMissingTable =
    R"((?:no such table: |relation "|table or view (?!does not exist))([A-Za-z0-9_.$#]+))";

// The column an unknown-column message names (SQLite, PostgreSQL, Oracle).
constexpr const char* kMissingColumn = R"((?:no such column: |column "?|ORA-00904: "?)([A-Za-z0-9_.$#]+))";
// Oracle codes first, then the wording SQLite and PostgreSQL use for the same fault.
const Wording kWordings[] = {
    {R"(ORA-00001\b|UNIQUE constraint failed|duplicate key value)",
     "Registro já cadastrado. Verifique os dados informados."},
    {R"(ORA-02292\b|violates foreign key constraint .* on table|FOREIGN KEY constraint failed)",
     "O registro possui dependentes e não pode ser excluído."},
    {R"(ORA-02291\b)", "Registro relacionado não encontrado."},
    {R"(ORA-01400\b|ORA-01407\b|NOT NULL constraint failed|null value in column)", "Campo obrigatório não informado."},
    {R"(ORA-02290\b|CHECK constraint failed|violates check constraint)", "Valor inválido para o campo."},
    {R"(ORA-00054\b|database is locked|database table is locked|could not obtain lock)",
     "Registro em uso por outro usuário. Tente novamente em instantes."},
    {R"(ORA-01017\b|password authentication failed)", "Usuário ou senha inválidos."},
    {R"(ORA-01979\b)", "Senha do papel de acesso inválida. Verifique a configuração da instalação."},
    {R"(ORA-00942\b|no such table|relation .* does not exist)",
     "Tabela ou visão inexistente. Verifique a versão do banco de dados.", kMissingTable,
     "Tabela ou visão inexistente: %1. Verifique a versão do banco de dados."},
    {R"(ORA-00904\b|no such column|column .* does not exist)",
     "Campo inexistente. Verifique os nomes dos campos informados.", kMissingColumn,
     "Campo inexistente: %1. Verifique os nomes dos campos informados."},
    {R"(ORA-00933\b|ORA-00936\b|ORA-00907\b|syntax error)", "Comando SQL inválido. Verifique a sintaxe."},
    {R"(ORA-01722\b|invalid input syntax for type numeric)", "Número inválido."},
    {R"(ORA-01843\b|ORA-01861\b|invalid input syntax for type timestamp)", "Data inválida."},
    {R"(ORA-12899\b|value too long)", "Valor maior que o tamanho do campo."},
    {R"(ORA-03113\b|ORA-03114\b|ORA-12541\b|server closed the connection|could not connect)",
     "A conexão com o banco de dados foi perdida."},
};

}  // namespace

QString objectName(const QString& engineName)
{
    return engineName.toUpper().replace(QStringLiteral("__"), QStringLiteral("."));
}

QString errorWording(const QString& rawMessage)
{
    // An application error (ORA-20000 to ORA-20999) carries the routine's own
    // message after the code; ORA- lines of the call stack behind it are dropped.
    static const QRegularExpression appError(QStringLiteral(R"(ORA-20\d\d\d:\s*([^\r\n]*))"));
    const auto app = appError.match(rawMessage);
    if (app.hasMatch())
        return app.captured(1).trimmed();

    for (const Wording& w : kWordings) {
        const QRegularExpression re(QString::fromUtf8(w.pattern), QRegularExpression::CaseInsensitiveOption);
        if (!re.match(rawMessage).hasMatch())
            continue;
        if (w.object) {
            const QRegularExpression object(QString::fromUtf8(w.object), QRegularExpression::CaseInsensitiveOption);
            const auto named = object.match(rawMessage);
            if (named.hasMatch())
                return QString::fromUtf8(w.named).arg(objectName(named.captured(1)));
        }
        return QString::fromUtf8(w.text);
    }
    return rawMessage;
}

}  // namespace tavro::host::routines
