# The modal query screen on a database whose rights query fails: the error
# dialog says so, the screen does not show, and the host's menu call returns
# (the host's window takes clicks again).
from screens import QUERY_TITLE, RIGHTS_FAILURE, break_rights_query


def walk(w):
    uri = w.postgres_demo_db()
    break_rights_query(w, uri)
    w.start_host(db=uri)
    w.menu("Telas", "Consulta de notas de saída...")
    error = w.dialog_saying(RIGHTS_FAILURE)
    w.shot("error")
    assert QUERY_TITLE not in [n.name for n in w.windows()], [n.name for n in w.windows()]
    w.click(error.find("OK", role="push button"))
    w.window_gone(error.name)
    assert QUERY_TITLE not in [n.name for n in w.windows()], [n.name for n in w.windows()]

    # The call returned and nothing of the screen is left blocking the host's
    # window: its menu, by mouse, opens the mirror window. (That the call
    # returns at all is also checked by the plug-in's own test,
    # InvoiceQueryLaunch.ModalScreenWhoseShowFailsReturnsToTheCaller.)
    w.menu("Impressões", "Espelho de Nota Fiscal de Saída...")
    w.window("Espelho de Nota Fiscal de Saída")
