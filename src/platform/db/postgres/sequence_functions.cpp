// Oracle's NEXTVAL and CURRVAL on the server's sequences, with Oracle's
// errors for a sequence that does not exist and for CURRVAL before the
// session's first NEXTVAL; created on every connection beside the text helpers.
#include "platform/db/postgres/postgres_connection.h"

namespace tavro::db::postgres {

const char* const kSequenceHelpersSql = R"SQL(
CREATE FUNCTION pg_temp.tavro_nextval(s text, shown text) RETURNS numeric LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RETURN nextval(CAST(s AS regclass));
EXCEPTION WHEN undefined_table OR wrong_object_type THEN
    RAISE EXCEPTION 'NEXTVAL: sequence % does not exist (ORA-02289)', shown;
END$$;
CREATE FUNCTION pg_temp.tavro_currval(s text, shown text) RETURNS numeric LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RETURN currval(CAST(s AS regclass));
EXCEPTION WHEN undefined_table OR wrong_object_type THEN
    RAISE EXCEPTION 'CURRVAL: sequence % does not exist (ORA-02289)', shown;
WHEN object_not_in_prerequisite_state THEN
    RAISE EXCEPTION 'CURRVAL: sequence %.CURRVAL is not yet defined in this session (ORA-08002)', shown;
END$$;
)SQL";

}  // namespace tavro::db::postgres
