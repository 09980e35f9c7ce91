# F3 in the company field opens the lookup; a word typed in lower case finds
# the companies whose registered names hold it; Enter picks the first, whose
# code fills the field and whose name shows beside it.
from screens import open_query


def walk(w):
    expected = w.sql(
        "SELECT RAZAO_SOCIAL, CODIGO_EMPRESA FROM TAVRO_FIS.EMPRESA WHERE RAZAO_SOCIAL LIKE '%DISTRIBUI%'"
        " ORDER BY CODIGO_EMPRESA"
    )
    assert expected, "the demo has a distributor"
    screen = open_query(w)
    company = screen.find("Empresa", role="text")
    w.click(company)
    w.key("F3")
    lookup = w.window("Pesquisa")
    w.wait_focus(role="text")
    w.type("distribui")
    w.key("Return")
    grid = w.table(within=lookup)
    w.wait_until(lambda: w.table_rows(grid) == len(expected), "%d companies listed" % len(expected))
    names = sorted(w.table_cells(grid, row)[0] for row in range(w.table_rows(grid)))
    assert names == sorted(e["RAZAO_SOCIAL"] for e in expected), names
    w.shot("lookup")
    chosen = w.table_cells(grid, 0)
    w.key("Return")
    w.window_gone("Pesquisa")
    w.wait_until(lambda: w.text(company) == chosen[1], "the company field reads %s" % chosen[1])
    screen.find(chosen[0], role="label")
