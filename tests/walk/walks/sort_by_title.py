# A click on the "Valor Total" title sorts the rows shown by value, a second
# click the other way round; "Nota Saída" sorts by number.
from screens import amount, column_header, open_query, search


def shown(w, grid, index, rows=25):
    return [w.table_cells(grid, row)[index] for row in range(min(rows, w.table_rows(grid)))]


def walk(w):
    screen = open_query(w)
    grid = search(w, screen, "01/03/2025", "31/03/2025")
    total = w.table_headers(grid).index("Valor Total")
    number = w.table_headers(grid).index("Nota Saída")

    w.click(column_header(w, grid, "Valor Total"))
    w.wait_until(
        lambda: (lambda v: v == sorted(v) and v[0] < v[-1])([amount(t) for t in shown(w, grid, total)]),
        "the amounts go up",
    )
    w.shot("ascending")
    w.click(column_header(w, grid, "Valor Total"))
    w.wait_until(
        lambda: (lambda v: v == sorted(v, reverse=True) and v[0] > v[-1])([amount(t) for t in shown(w, grid, total)]),
        "the amounts go down",
    )
    w.shot("descending")
    w.click(column_header(w, grid, "Nota Saída"))
    w.wait_until(
        lambda: (lambda v: v == sorted(v))([int(t) for t in shown(w, grid, number)]), "the numbers go up"
    )
