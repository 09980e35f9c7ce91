// Oracle's functions where PostgreSQL's built-ins differ, as the translator
// calls them: pg_temp.tavro_<name>, created on every connection. Functions
// that are null for a null argument are STRICT; a result of '' is null.
#include "platform/db/postgres/postgres_connection.h"

namespace tavro::db::postgres {

// The text is a raw string, so backslashes such as the one in '\1.' reach the server as written; a
// )SQL" inside it would end it early. PostgreSQL does not look in the temporary schema for an
// unqualified function name, which is why calls between the helpers carry the pg_temp prefix too.
// The functions live as long as the session, and a second plain CREATE of the same signature in
// one session is an error. Bodies in LANGUAGE sql are normally checked when created, so a helper
// has to stand after the ones it calls: tavro_last_day before tavro_add_months, for example.
const char* const kTextHelpersSql = R"SQL(
-- The text form of a value as Oracle's || and TO_CHAR write it: numbers without
-- trailing zeros whatever their scale, no zero before the decimal point, fixed
-- character values with their padding. The server picks the overload by the
-- argument's type (text for untyped literals and parameters).
CREATE FUNCTION pg_temp.tavro_text(numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$SELECT regexp_replace(CAST(trim_scale($1) AS text), '^(-?)0\.', '\1.')$$;
CREATE FUNCTION pg_temp.tavro_text(double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$SELECT pg_temp.tavro_text(CAST($1 AS numeric))$$;
CREATE FUNCTION pg_temp.tavro_text(bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$SELECT CAST($1 AS text)$$;
CREATE FUNCTION pg_temp.tavro_text(text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT $1$$;
CREATE FUNCTION pg_temp.tavro_text(character) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$SELECT concat($1)$$;
CREATE FUNCTION pg_temp.tavro_text(anynonarray) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE
AS $$SELECT concat($1)$$;

-- MOD(m, 0) is m.
CREATE FUNCTION pg_temp.tavro_mod(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$SELECT CASE WHEN $2 = 0 THEN $1 ELSE mod($1, $2) END$$;

-- LAST_DAY keeps the time; ADD_MONTHS maps a last day to the last day.
CREATE FUNCTION pg_temp.tavro_last_day(timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$SELECT CAST(date_trunc('month', $1) + interval '1 month' - interval '1 day'
    + ($1 - date_trunc('day', $1)) AS timestamp(0))$$;
CREATE FUNCTION pg_temp.tavro_add_months(timestamp, numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $$SELECT CASE WHEN date_trunc('day', $1) = date_trunc('day', pg_temp.tavro_last_day($1))
    THEN pg_temp.tavro_last_day($1 + CAST(trunc($2) AS integer) * interval '1 month')
    ELSE CAST($1 + CAST(trunc($2) AS integer) * interval '1 month' AS timestamp(0)) END$$;

-- GREATEST and LEAST are null when any argument is.
CREATE FUNCTION pg_temp.tavro_greatest(VARIADIC anycompatiblearray) RETURNS anycompatible LANGUAGE sql
IMMUTABLE PARALLEL SAFE AS $$SELECT CASE WHEN array_position($1, NULL) IS NULL
    THEN (SELECT max(x) FROM unnest($1) x) END$$;
CREATE FUNCTION pg_temp.tavro_least(VARIADIC anycompatiblearray) RETURNS anycompatible LANGUAGE sql
IMMUTABLE PARALLEL SAFE AS $$SELECT CASE WHEN array_position($1, NULL) IS NULL
    THEN (SELECT min(x) FROM unnest($1) x) END$$;

-- REPLACE leaves the text alone for a null search; a null replacement removes.
CREATE FUNCTION pg_temp.tavro_replace(text, text, text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$SELECT NULLIF(CASE WHEN $2 IS NULL OR $2 = '' THEN $1 ELSE replace($1, $2, COALESCE($3, '')) END, '')$$;
CREATE FUNCTION pg_temp.tavro_replace(text, text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$SELECT pg_temp.tavro_replace($1, $2, NULL)$$;

-- SUBSTR: position 0 is 1, a negative one counts from the end, a start beyond
-- either end or a length below 1 gives null. Each argument is computed once.
CREATE FUNCTION pg_temp.tavro_substr_start(s text, p numeric) RETURNS integer LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $$SELECT CASE WHEN q = 0 THEN 1 WHEN q > 0 THEN CASE WHEN q <= l THEN q END
    WHEN -q <= l THEN l + 1 + q END FROM (SELECT CAST(trunc(p) AS integer) AS q, length(s) AS l) x$$;
CREATE FUNCTION pg_temp.tavro_substr(s text, p numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT
PARALLEL SAFE AS $$SELECT NULLIF(substr(s, pg_temp.tavro_substr_start(s, p)), '')$$;
CREATE FUNCTION pg_temp.tavro_substr(s text, p numeric, n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT
PARALLEL SAFE AS $$SELECT CASE WHEN n >= 1 THEN NULLIF(substr(s, pg_temp.tavro_substr_start(s, p),
    CAST(least(trunc(n), 2147483647) AS integer)), '') END$$;

-- INSTR: the occurrence-th match from position on; a negative position counts
-- from the end and searches backwards.
CREATE FUNCTION pg_temp.tavro_instr(s text, t text, p numeric DEFAULT 1, o numeric DEFAULT 1) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    pos integer := trunc(p);
    occ integer := trunc(o);
    l integer := length(s);
    tl integer := length(t);
    i integer;
    seen integer := 0;
BEGIN
    IF occ < 1 THEN
        RAISE EXCEPTION 'INSTR: occurrence % is out of range', o;
    END IF;
    IF s = '' OR t = '' THEN
        RETURN NULL;
    END IF;
    IF pos > 0 THEN
        i := pos;
        WHILE i + tl - 1 <= l LOOP
            IF substr(s, i, tl) = t THEN
                seen := seen + 1;
                IF seen = occ THEN
                    RETURN i;
                END IF;
            END IF;
            i := i + 1;
        END LOOP;
    ELSIF pos < 0 THEN
        i := least(l + 1 + pos, l - tl + 1);
        WHILE i >= 1 LOOP
            IF substr(s, i, tl) = t THEN
                seen := seen + 1;
                IF seen = occ THEN
                    RETURN i;
                END IF;
            END IF;
            i := i - 1;
        END LOOP;
    END IF;
    RETURN 0;
END$$;

-- LPAD and RPAD cut a longer text to the length; a length below 1 gives null.
CREATE FUNCTION pg_temp.tavro_lpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql
IMMUTABLE STRICT PARALLEL SAFE
AS $$SELECT NULLIF(lpad(NULLIF(s, ''), CAST(trunc(n) AS integer), NULLIF(pad, '')), '')$$;
CREATE FUNCTION pg_temp.tavro_rpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql
IMMUTABLE STRICT PARALLEL SAFE
AS $$SELECT NULLIF(rpad(NULLIF(s, ''), CAST(trunc(n) AS integer), NULLIF(pad, '')), '')$$;

CREATE FUNCTION pg_temp.tavro_translate(s text, f text, t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT
PARALLEL SAFE AS $$SELECT NULLIF(translate(NULLIF(s, ''), NULLIF(f, ''), NULLIF(t, '')), '')$$;

-- CHR and ASCII speak of the character's bytes in the database character set
-- (UTF-8): CHR(50087) is 'ç', ASCII('ç') 50087.
CREATE FUNCTION pg_temp.tavro_chr(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$SELECT CASE WHEN c < 128 THEN chr(c) ELSE convert_from(decode(lpad(to_hex(c),
    (length(to_hex(c)) + 1) / 2 * 2, '0'), 'hex'), 'UTF8') END FROM (SELECT CAST(trunc(n) AS integer) AS c) x$$;
CREATE FUNCTION pg_temp.tavro_ascii(s text) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$SELECT (SELECT sum(CAST(get_byte(b, i) AS bigint) << (8 * (length(b) - 1 - i)))
    FROM generate_series(0, length(b) - 1) i) FROM (SELECT convert_to(left(s, 1), 'UTF8') AS b) x$$;

-- NEXT_DAY: the first later day of that name (its first three letters count),
-- at the same time of day.
CREATE FUNCTION pg_temp.tavro_next_day(d timestamp, day text) RETURNS timestamp(0) LANGUAGE plpgsql
IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    w integer := array_position(ARRAY['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'], upper(left(day, 3)));
BEGIN
    IF w IS NULL THEN
        RAISE EXCEPTION 'NEXT_DAY: % is not a day of the week', day;
    END IF;
    RETURN d + ((w - 1 - CAST(extract(dow FROM d) AS integer) + 6) % 7 + 1) * interval '1 day';
END$$;

-- MONTHS_BETWEEN: whole months for equal days of the month or two last days,
-- else the rest in days of a 31-day month, times of day included.
CREATE FUNCTION pg_temp.tavro_months_between(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql
IMMUTABLE STRICT PARALLEL SAFE AS $$SELECT (extract(year FROM a) - extract(year FROM b)) * 12
    + extract(month FROM a) - extract(month FROM b)
    + CASE WHEN extract(day FROM a) = extract(day FROM b)
        OR (date_trunc('day', a) = date_trunc('day', pg_temp.tavro_last_day(a))
            AND date_trunc('day', b) = date_trunc('day', pg_temp.tavro_last_day(b))) THEN 0
      ELSE (extract(epoch FROM a - date_trunc('month', a)) - extract(epoch FROM b - date_trunc('month', b)))
          / 2678400 END$$;

-- ROUND and TRUNC of a date to a format model: day (DD, DDD, J), month (MM,
-- MON, MONTH: rounds up from the 16th), year (YYYY, YEAR, YY: from July),
-- hour (HH, HH12, HH24), minute (MI).
CREATE FUNCTION pg_temp.tavro_date_unit(f text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE
AS $$
BEGIN
    CASE upper(f)
    WHEN 'DD', 'DDD', 'J' THEN RETURN 'day';
    WHEN 'MM', 'MON', 'MONTH' THEN RETURN 'month';
    WHEN 'YYYY', 'YEAR', 'YY' THEN RETURN 'year';
    WHEN 'HH', 'HH12', 'HH24' THEN RETURN 'hour';
    WHEN 'MI' THEN RETURN 'minute';
    WHEN 'Q' THEN RETURN 'quarter';
    WHEN 'IW' THEN RETURN 'week';
    WHEN 'D', 'DY', 'DAY' THEN RETURN 'sunday';
    ELSE RAISE EXCEPTION 'ROUND/TRUNC: unsupported date format %', f;
    END CASE;
END$$;
-- Q: the quarter (rounds up from the 16th of its second month); IW: the ISO
-- week from Monday, D, DY, DAY: the week from Sunday as Brazil's territory
-- counts it (both round up from the middle of the fourth day).
CREATE FUNCTION pg_temp.tavro_trunc_date(d timestamp, f text DEFAULT 'DD') RETURNS timestamp(0) LANGUAGE sql
IMMUTABLE STRICT PARALLEL SAFE AS $$SELECT CAST(CASE u
    WHEN 'sunday' THEN date_trunc('week', d + interval '1 day') - interval '1 day'
    ELSE date_trunc(u, d) END AS timestamp(0)) FROM (SELECT pg_temp.tavro_date_unit(f) AS u) x$$;
CREATE FUNCTION pg_temp.tavro_round_date(d timestamp, f text DEFAULT 'DD') RETURNS timestamp(0) LANGUAGE sql
IMMUTABLE STRICT PARALLEL SAFE AS $$SELECT CAST(CASE u
    WHEN 'day' THEN date_trunc('day', d + interval '12 hours')
    WHEN 'hour' THEN date_trunc('hour', d + interval '30 minutes')
    WHEN 'minute' THEN date_trunc('minute', d + interval '30 seconds')
    WHEN 'week' THEN date_trunc('week', d + interval '84 hours')
    WHEN 'sunday' THEN date_trunc('week', d + interval '108 hours') - interval '1 day'
    WHEN 'quarter' THEN date_trunc('quarter', d) + CASE WHEN (extract(month FROM d)::integer - 1) % 3 = 2
        OR ((extract(month FROM d)::integer - 1) % 3 = 1 AND extract(day FROM d) >= 16) THEN interval '3 months'
        ELSE interval '0' END
    WHEN 'month' THEN date_trunc('month', d) + CASE WHEN extract(day FROM d) >= 16 THEN interval '1 month'
        ELSE interval '0' END
    ELSE date_trunc('year', d) + CASE WHEN extract(month FROM d) >= 7 THEN interval '1 year' ELSE interval '0' END
    END AS timestamp(0)) FROM (SELECT pg_temp.tavro_date_unit(f) AS u) x$$;
-- The NLS argument of TO_CHAR and TO_NUMBER: the decimal and group characters
-- of NLS_NUMERIC_CHARACTERS, or '' for an English date language.
CREATE FUNCTION pg_temp.tavro_nls_chars(nls text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE
AS $$
DECLARE
    u text := upper(replace(nls, ' ', ''));
BEGIN
    IF u IN ('NLS_DATE_LANGUAGE=AMERICAN', 'NLS_DATE_LANGUAGE=ENGLISH') THEN
        RETURN '';
    END IF;
    IF u ~ '^NLS_NUMERIC_CHARACTERS=''[^0-9][^0-9]''$' AND substr(u, 25, 1) <> substr(u, 26, 1) THEN
        RETURN substr(u, 25, 2);
    END IF;
    RAISE EXCEPTION 'unsupported NLS argument %', nls;
END$$;
-- A number wider than the model: Oracle fills the model's whole width and the
-- sign's place with '#', where PostgreSQL keeps the sign's blank and the commas.
CREATE FUNCTION pg_temp.tavro_to_char(x numeric, f text) RETURNS text LANGUAGE sql IMMUTABLE STRICT
PARALLEL SAFE AS $$SELECT CASE WHEN position('#' IN r) > 0
    THEN repeat('#', length(regexp_replace(f, '^FM', '', 'i')) + 1) ELSE r END FROM (SELECT to_char(x, f) AS r) v$$;
-- TO_DATE. A year of two digits read by YY is of the current century; by RR
-- (or RRRR) of the century that puts it nearest the current year's half, as
-- Oracle reads it. PostgreSQL's own YY and RR would read neither so.
CREATE FUNCTION pg_temp.tavro_to_date(s text, f text) RETURNS timestamp(0) LANGUAGE plpgsql STABLE STRICT
PARALLEL SAFE AS $$
DECLARE
    u text := upper(f);
    m text := f;
    kind text;
    r timestamp;
    y integer;
    cur integer := EXTRACT(YEAR FROM localtimestamp)::integer;
    century integer := EXTRACT(YEAR FROM localtimestamp)::integer / 100 * 100;
BEGIN
    IF position('YYYY' IN u) = 0 THEN
        IF position('RRRR' IN u) > 0 THEN
            kind := 'RR';
            m := overlay(f PLACING 'YYYY' FROM position('RRRR' IN u) FOR 4);
        ELSIF position('RR' IN u) > 0 THEN
            kind := 'RR';
            m := overlay(f PLACING 'YYYY' FROM position('RR' IN u) FOR 2);
        ELSIF position('YY' IN u) > 0 THEN
            kind := 'YY';
            m := overlay(f PLACING 'YYYY' FROM position('YY' IN u) FOR 2);
        END IF;
    END IF;
    r := CAST(to_timestamp(s, m) AS timestamp(0));
    IF kind IS NULL THEN
        RETURN r;
    END IF;
    -- Read as a year of four digits, '00' is 1 BC.
    y := EXTRACT(YEAR FROM r)::integer;
    IF y = -1 THEN
        y := 0;
    ELSIF y < 0 OR y > 99 THEN
        RETURN r;
    END IF;
    y := century + y;
    IF kind = 'RR' AND cur % 100 < 50 AND y - century >= 50 THEN
        y := y - 100;
    ELSIF kind = 'RR' AND cur % 100 >= 50 AND y - century < 50 THEN
        y := y + 100;
    END IF;
    RETURN make_timestamp(y, EXTRACT(MONTH FROM r)::integer, EXTRACT(DAY FROM r)::integer,
                          EXTRACT(HOUR FROM r)::integer, EXTRACT(MINUTE FROM r)::integer, EXTRACT(SECOND FROM r));
END$$;
-- REMAINDER: m less n times the whole number nearest m / n, the even one
-- between two.
CREATE FUNCTION pg_temp.tavro_remainder(m numeric, n numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE
STRICT PARALLEL SAFE AS $$
DECLARE
    x numeric;
    r numeric;
BEGIN
    IF n = 0 THEN
        RAISE EXCEPTION 'REMAINDER: division by zero';
    END IF;
    x := m / n;
    r := round(x);
    IF abs(x - trunc(x)) = 0.5 THEN
        r := 2 * round(x / 2);
    END IF;
    RETURN m - n * r;
END$$;
-- D and G print as '.' and ','; the NLS argument names other characters.
CREATE FUNCTION pg_temp.tavro_to_char(x numeric, f text, nls text) RETURNS text LANGUAGE plpgsql IMMUTABLE
STRICT PARALLEL SAFE SET lc_numeric = 'C' AS $$
DECLARE
    c text := pg_temp.tavro_nls_chars(nls);
    r text := pg_temp.tavro_to_char(x, f);
BEGIN
    IF c = '' OR upper(f) !~ '[DG]' THEN
        RETURN r;
    END IF;
    IF f ~ '[.,]' THEN
        RAISE EXCEPTION 'TO_CHAR: D or G mixed with a period or comma';
    END IF;
    RETURN translate(r, '.,', c);
END$$;
-- Oracle's date format: YYYY YY RR MM MON MONTH DD DAY DY HH24 HH12 HH MI SS
-- AM PM, Q, DDD (day of the year), D (day of the week, Sunday 1 as in Brazil's
-- territory), WW (week 1 from January 1st), IW (ISO week), FM switching fill mode on and off (no padding of names, no leading
-- zeros), "quoted text" and punctuation as is; anything else is refused. Names
-- in English or Brazilian Portuguese (pt), MONTH and DAY padded to the
-- language's longest name, in the case the element is written in.
CREATE FUNCTION pg_temp.tavro_format_date(x timestamp, f text, pt boolean) RETURNS text LANGUAGE plpgsql
IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    out text := '';
    fill boolean := false;
    i integer := 1;
    n integer := length(f);
    u text := upper(f);
    e text;
    v text;
    w integer;
    nm text;
    pad integer;
    dow integer := EXTRACT(DOW FROM x);
    mon integer := EXTRACT(MONTH FROM x);
BEGIN
    WHILE i <= n LOOP
        v := NULL;
        nm := NULL;
        IF substr(u, i, 2) = 'FM' THEN
            fill := NOT fill;
            i := i + 2;
            CONTINUE;
        ELSIF substr(u, i, 4) IN ('YYYY', 'RRRR') THEN e := 'YYYY'; v := EXTRACT(YEAR FROM x)::integer::text; w := 4;
        ELSIF substr(u, i, 2) IN ('YY', 'RR') THEN e := 'YY'; v := (EXTRACT(YEAR FROM x)::integer % 100)::text; w := 2;
        ELSIF substr(u, i, 5) = 'MONTH' THEN
            e := 'MONTH';
            nm := CASE WHEN pt THEN (ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO',
                  'AGOSTO', 'SETEMBRO', 'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO'])[mon]
                  ELSE (ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST',
                  'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER'])[mon] END;
            pad := 9;
        ELSIF substr(u, i, 3) = 'MON' THEN
            e := 'MON';
            nm := CASE WHEN pt THEN (ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET', 'OUT',
                  'NOV', 'DEZ'])[mon]
                  ELSE (ARRAY['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV',
                  'DEC'])[mon] END;
            pad := 0;
        ELSIF substr(u, i, 2) = 'MM' THEN e := 'MM'; v := mon::text; w := 2;
        ELSIF substr(u, i, 2) = 'MI' THEN e := 'MI'; v := EXTRACT(MINUTE FROM x)::integer::text; w := 2;
        ELSIF substr(u, i, 3) = 'DAY' THEN
            e := 'DAY';
            nm := CASE WHEN pt THEN (ARRAY['DOMINGO', 'SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA',
                  'QUINTA-FEIRA', 'SEXTA-FEIRA', 'SÁBADO'])[dow + 1]
                  ELSE (ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY',
                  'SATURDAY'])[dow + 1] END;
            pad := CASE WHEN pt THEN 13 ELSE 9 END;
        ELSIF substr(u, i, 2) = 'DY' THEN
            e := 'DY';
            nm := CASE WHEN pt THEN (ARRAY['DOM', 'SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB'])[dow + 1]
                  ELSE (ARRAY['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'])[dow + 1] END;
            pad := 0;
        ELSIF substr(u, i, 3) = 'DDD' THEN e := 'DDD'; v := EXTRACT(DOY FROM x)::integer::text; w := 3;
        ELSIF substr(u, i, 2) = 'DD' THEN e := 'DD'; v := EXTRACT(DAY FROM x)::integer::text; w := 2;
        ELSIF substr(u, i, 1) = 'D' THEN e := 'D'; v := (dow + 1)::text; w := 1;
        ELSIF substr(u, i, 1) = 'Q' THEN e := 'Q'; v := EXTRACT(QUARTER FROM x)::integer::text; w := 1;
        ELSIF substr(u, i, 2) = 'WW' THEN
            e := 'WW';
            v := ((EXTRACT(DOY FROM x)::integer - 1) / 7 + 1)::text;
            w := 2;
        ELSIF substr(u, i, 2) = 'IW' THEN e := 'IW'; v := EXTRACT(WEEK FROM x)::integer::text; w := 2;
        ELSIF substr(u, i, 4) = 'HH24' THEN e := 'HH24'; v := EXTRACT(HOUR FROM x)::integer::text; w := 2;
        ELSIF substr(u, i, 4) = 'HH12' OR substr(u, i, 2) = 'HH' THEN
            e := CASE WHEN substr(u, i, 4) = 'HH12' THEN 'HH12' ELSE 'HH' END;
            v := (CASE WHEN EXTRACT(HOUR FROM x)::integer % 12 = 0 THEN 12
                  ELSE EXTRACT(HOUR FROM x)::integer % 12 END)::text;
            w := 2;
        ELSIF substr(u, i, 2) = 'SS' THEN e := 'SS'; v := floor(EXTRACT(SECOND FROM x))::integer::text; w := 2;
        ELSIF substr(u, i, 2) IN ('AM', 'PM') THEN
            out := out || CASE WHEN EXTRACT(HOUR FROM x) < 12 THEN 'AM' ELSE 'PM' END;
            i := i + 2;
            CONTINUE;
        ELSIF substr(f, i, 1) = '"' THEN
            w := strpos(substr(f, i + 1), '"');
            IF w = 0 THEN
                RAISE EXCEPTION 'TO_CHAR: unsupported date format %', f;
            END IF;
            out := out || substr(f, i + 1, w - 1);
            i := i + w + 1;
            CONTINUE;
        ELSIF substr(f, i, 1) ~ '[[:alnum:]]' THEN
            RAISE EXCEPTION 'TO_CHAR: unsupported date format %', f;
        ELSE
            out := out || substr(f, i, 1);
            i := i + 1;
            CONTINUE;
        END IF;
        IF nm IS NOT NULL THEN
            -- The case of the element: DAY, Day (capitalised words), day.
            IF substr(f, i, 1) ~ '[[:lower:]]' THEN
                nm := lower(nm);
            ELSIF length(e) > 1 AND substr(f, i + 1, 1) ~ '[[:lower:]]' THEN
                nm := initcap(nm);
            END IF;
            IF NOT fill THEN
                nm := rpad(nm, greatest(pad, length(nm)));
            END IF;
            out := out || nm;
        ELSE
            out := out || CASE WHEN fill THEN v ELSE lpad(v, greatest(w, length(v)), '0') END;
        END IF;
        i := i + length(e);
    END LOOP;
    RETURN out;
END$$;
-- The NLS argument of TO_CHAR for a date: its date language, true for Portuguese.
CREATE FUNCTION pg_temp.tavro_date_language(nls text) RETURNS boolean LANGUAGE plpgsql IMMUTABLE STRICT
PARALLEL SAFE AS $$
DECLARE
    u text := replace(upper(replace(nls, ' ', '')), '''', '');
BEGIN
    IF u IN ('NLS_DATE_LANGUAGE=AMERICAN', 'NLS_DATE_LANGUAGE=ENGLISH') THEN
        RETURN false;
    END IF;
    IF u IN ('NLS_DATE_LANGUAGE=BRAZILIANPORTUGUESE', 'NLS_DATE_LANGUAGE=PORTUGUESE') THEN
        RETURN true;
    END IF;
    RAISE EXCEPTION 'TO_CHAR: unsupported NLS argument for a date';
END$$;
CREATE FUNCTION pg_temp.tavro_to_char(x timestamp, f text, nls text) RETURNS text LANGUAGE sql IMMUTABLE
STRICT PARALLEL SAFE AS $$SELECT pg_temp.tavro_format_date(x, f, pg_temp.tavro_date_language(nls))$$;
-- TO_NUMBER with a format of 9, 0, D, G, '.', ',' and '$' (FM allowed): the
-- text may have at most the mask's digits on each side of the decimal
-- character, group characters in its whole part and a leading sign.
CREATE FUNCTION pg_temp.tavro_to_number(s text, f text, nls text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE
STRICT PARALLEL SAFE AS $$
DECLARE
    m text := upper(f);
    c text := pg_temp.tavro_nls_chars(nls);
    usesd boolean;
    dec text;
    grp text;
    point integer;
    nint integer := 0;
    nfrac integer := 0;
    t text := btrim(s, ' ');
    neg boolean := false;
    whole text;
    frac text := '';
    i integer;
BEGIN
    IF c = '' THEN
        RAISE EXCEPTION 'TO_NUMBER: unsupported NLS argument';
    END IF;
    IF left(m, 2) = 'FM' THEN
        m := substr(m, 3);
    END IF;
    usesd := m ~ '[DG]';
    IF (usesd AND m ~ '[.,]') OR m !~ '^[90.,DG$]*$' THEN
        RAISE EXCEPTION 'TO_NUMBER: unsupported number format %', f;
    END IF;
    dec := CASE WHEN usesd THEN substr(c, 1, 1) ELSE '.' END;
    grp := CASE WHEN usesd THEN substr(c, 2, 1) ELSE ',' END;
    point := greatest(position('.' IN m), position('D' IN m));
    FOR i IN 1..length(m) LOOP
        IF substr(m, i, 1) IN ('9', '0') THEN
            IF point > 0 AND i > point THEN
                nfrac := nfrac + 1;
            ELSE
                nint := nint + 1;
            END IF;
        END IF;
    END LOOP;
    IF left(t, 1) IN ('-', '+') THEN
        neg := left(t, 1) = '-';
        t := substr(t, 2);
    END IF;
    IF position('$' IN m) > 0 AND left(t, 1) = '$' THEN
        t := substr(t, 2);
    END IF;
    i := position(dec IN t);
    IF i > 0 THEN
        whole := left(t, i - 1);
        frac := substr(t, i + 1);
    ELSE
        whole := t;
    END IF;
    whole := replace(whole, grp, '');
    IF whole !~ '^[0-9]*$' OR frac !~ '^[0-9]*$' OR whole || frac = '' OR length(whole) > nint
        OR length(frac) > nfrac THEN
        RAISE EXCEPTION 'TO_NUMBER: text does not match the format';
    END IF;
    RETURN CASE WHEN neg THEN -1 ELSE 1 END * CAST('0' || whole || '.' || frac || '0' AS numeric);
END$$;
CREATE FUNCTION pg_temp.tavro_to_number(s text, f text) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT
PARALLEL SAFE AS $$SELECT pg_temp.tavro_to_number(s, f, 'NLS_NUMERIC_CHARACTERS=''.,''')$$;
)SQL";

}  // namespace tavro::db::postgres
