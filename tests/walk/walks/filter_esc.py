# Ctrl+F opens the filter dialog, whose columns all have names; Esc closes it
# and the grid is as it was.
from screens import open_query, search


def walk(w):
    screen = open_query(w)
    grid = search(w, screen, "01/03/2025", "31/03/2025")
    rows = w.table_rows(grid)
    w.click(w.table_cell(grid, 0, 0))
    w.key("ctrl+f")
    dialog = w.window("Filtro")
    dialog.find("Campos disponíveis", role="label")
    fields = w.find(role="list", within=dialog)  # the criterion page's, first
    names = [n.name for n in fields.children()]
    assert "NOTA_SAIDA" in [n.upper() for n in names], names
    assert not [n for n in names if "?" in n], names
    w.shot("filter")
    w.key("Escape")
    w.window_gone("Filtro")
    assert w.table_rows(grid) == rows
    # Esc from the criterion box too.
    w.key("ctrl+f")
    dialog = w.window("Filtro")
    w.click(w.find(role="text", within=dialog))
    w.key("Escape")
    w.window_gone("Filtro")
