# The modeless query screen on a database whose rights query fails: the error
# dialog says so, no screen is left on screen, and the host's window takes
# clicks again (its menu opens the mirror window).
from screens import QUERY_TITLE, RIGHTS_FAILURE, break_rights_query


def walk(w):
    uri = w.postgres_demo_db()
    break_rights_query(w, uri)
    w.start_host(db=uri)
    w.menu("Telas", "Consulta de notas de saída (não modal)")
    error = w.dialog_saying(RIGHTS_FAILURE)
    w.click(error.find("OK", role="push button"))
    w.window_gone(error.name)
    assert QUERY_TITLE not in [n.name for n in w.windows()], [n.name for n in w.windows()]
    w.menu("Impressões", "Espelho de Nota Fiscal de Saída...")
    w.window("Espelho")
