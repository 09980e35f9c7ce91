/*
 * Holds the one list of stored routines that setUpConnection declares on each connection. An entry
 * gives schema, package, name, argument count and whether the routine only reads. The list is
 * built on the first call and shared, unchanged, from then on.
 */
#include "host/routines/declared_routines.h"

#include "platform/db/sql/routines.h"

namespace tavro::host::routines {

using tavro::db::sql::Routine;
using tavro::db::sql::Routines;

const std::shared_ptr<const Routines>& declaredRoutines()
{
    // Oracle refuses a function that changes the session or writes in a query
    // too; only the readers may stand in an expression.
    constexpr bool kReads = true;
    // Marks routines that must stay out of expressions; a new entry that writes or alters the
    // session needs this value, whatever its name suggests.
    constexpr bool kChanges = false;
    // A local static is initialised once even when several threads call at the same time.
    // GRAVA_INCONSISTENCIA appears twice because its two forms differ in argument count, 0 and 6.
    static const std::shared_ptr<const Routines> routines = std::make_shared<const Routines>(std::vector<Routine>{
        {"TAVRO", "PKG_TAVRO", "GET_EMPRESA", 0, kReads},
        {"TAVRO", "PKG_TAVRO", "SET_EMPRESA", 1, kChanges},
        {"TAVRO", "PKG_TAVRO", "GET_NO_INSERT", 0, kReads},
        {"TAVRO", "PKG_TAVRO", "GET_NO_UPDATE", 0, kReads},
        {"TAVRO", "PKG_TAVRO", "GET_NO_DELETE", 0, kReads},
        {"TAVRO", "PKG_TAVRO", "SET_DIREITOS", 3, kChanges},
        {"TAVRO", "", "SET_NLS_PARAMETERS", 0, kChanges},
        {"TAVRO", "", "SET_ROLE", 2, kChanges},
        {"TAVRO", "PKG_ERRO", "MENSAGEM_ERRO", 1, kReads},
        {"TAVRO_FIS", "PKG_INCONSISTENCIA_CONTABIL", "ZERA_INCONSISTENCIA", 0, kChanges},
        {"TAVRO_FIS", "PKG_INCONSISTENCIA_CONTABIL", "GRAVA_INCONSISTENCIA", 0, kChanges},
        {"TAVRO_FIS", "PKG_INCONSISTENCIA_CONTABIL", "GRAVA_INCONSISTENCIA", 6, kChanges},
        {"TAVRO_FIS", "PKG_INCONSISTENCIA_CONTABIL", "REGISTRA_INCONSISTENCIA", 6, kChanges},
        {"TAVRO_VEN", "", "CODIGO_NATUREZA", 1, kReads},
        {"TAVRO_VEN", "", "DESCRICAO_NATUREZA", 1, kReads},
        {"TAVRO_FIS", "", "ALIQUOTA_ICMS", 1, kReads},
        {"TAVRO_FIS", "", "BASE_ICMS", 1, kReads},
        {"TAVRO_FIS", "", "VALOR_ICMS", 1, kReads},
        {"TAVRO_FIN", "PKG_TITULO_RECEBER", "VALOR_ABERTO", 1, kReads},
        {"TAVRO_FIN", "PKG_TITULO_RECEBER", "VALOR_RECEBIDO", 1, kReads},
    });
    return routines;
}

}  // namespace tavro::host::routines
