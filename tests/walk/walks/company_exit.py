# The company field's name look-up runs when the focus moves on to another
# control of the screen, not when the window loses the focus: a code typed
# and the legend opened (Ctrl+L) leave the old name; Tab shows the new one.
from screens import open_query


def company_name(w, code):
    return w.sql("SELECT RAZAO_SOCIAL FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = %d" % code)[0]["RAZAO_SOCIAL"]


def walk(w):
    first, second = company_name(w, 1), company_name(w, 2)
    screen = open_query(w)
    screen.find(first, role="label")
    company = screen.find("Empresa", role="text")
    w.click(company)
    w.wait_focus("Empresa", role="text")
    w.key("ctrl+a")
    w.type("2")
    w.wait_until(lambda: w.text(company) == "2", "the field reads 2")

    w.key("ctrl+l")
    legend = w.window("Legenda")
    names = [n.name for n in screen.find_all(role="label")]
    assert first in names and second not in names, names
    w.click(legend.find("Sair", role="push button"))
    w.window_gone("Legenda")

    w.click(company)
    w.wait_focus("Empresa", role="text")
    w.key("Tab")
    screen.find(second, role="label")
