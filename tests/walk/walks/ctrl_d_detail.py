# Ctrl+D on the grid opens the detail of the invoice in hand; Esc closes it.
from screens import open_query, search


def walk(w):
    screen = open_query(w)
    grid = search(w, screen, "01/03/2025", "31/03/2025")
    number = w.table_headers(grid).index("Nota Saída")
    invoice = w.table_cells(grid, 2)[number]
    w.click(w.table_cell(grid, 2, number))
    w.key("ctrl+d")
    detail = w.window("Detalhes da Nota Fiscal")
    w.wait_until(lambda: invoice in w.all_text(detail), "the detail shows invoice %s" % invoice)
    w.shot("detail")
    w.key("Escape")
    w.window_gone("Detalhes da Nota Fiscal")
    # Once more from the grid (no window manager gives the screen its focus back).
    w.click(w.table_cell(grid, 4, number))
    w.key("ctrl+d")
    w.window("Detalhes da Nota Fiscal")
    w.key("Escape")
    w.window_gone("Detalhes da Nota Fiscal")
