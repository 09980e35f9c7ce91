"""Steps on the host's screens that several walks take, written as a person takes them."""

QUERY_TITLE = "Consulta Notas Fiscais"


def open_query(w, modal=True):
    """Opens the invoice query screen from the host's menu; returns its window."""
    w.start_host()
    caption = "Consulta de notas de saída..." if modal else "Consulta de notas de saída (não modal)"
    w.menu("Telas", caption)
    return w.window(QUERY_TITLE)


def date_fields(w, screen):
    """The two issue-date fields, first and last."""
    fields = [n for n in screen.find_all(role="text") if n.name in ("Emissão", "a")]
    w.wait_until(lambda: len(fields) == 2, "the two date fields have their labels' names")
    return fields


def type_dates(w, screen, first, last):
    """Reaches the date fields with Tab from the company field, typing DDMMYYYY."""
    w.click(screen.find("Empresa", role="text"))
    w.key("Tab")
    w.type(first.replace("/", ""))
    w.key("Tab")
    w.type(last.replace("/", ""))
    start, end = date_fields(w, screen)
    w.wait_until(lambda: w.text(start) == first and w.text(end) == last, "the dates read %s and %s" % (first, last))


def search(w, screen, first="01/01/2025", last="31/12/2025"):
    """Types the dates, clicks Pesquisar and waits for rows; returns the grid."""
    type_dates(w, screen, first, last)
    w.click(screen.find("Pesquisar", role="push button"))
    grid = w.table(within=screen)
    w.wait_until(lambda: w.table_rows(grid) > 0, "the grid lists invoices")
    return grid


def column(w, grid, title):
    return w.table_headers(grid).index(title)


def search_invoice(w, screen, number):
    """Types an invoice number in Nota Saída and searches (every company has
    one of that number); returns the grid."""
    field = screen.find("Nota Saída", role="text")
    w.click(field)
    w.key("ctrl+a")
    w.type(str(number))
    w.click(screen.find("Pesquisar", role="push button"))
    grid = w.table(within=screen)
    w.wait_until(
        lambda: w.table_rows(grid) > 0 and all(w.table_cells(grid, r)[0] == str(number) for r in range(w.table_rows(grid))),
        "the grid lists invoices numbered %s" % number,
    )
    return grid


def row_where(w, grid, title, text):
    """The first grid row whose column `title` reads `text`."""
    index = column(w, grid, title)
    for row in range(w.table_rows(grid)):
        if w.table_cells(grid, row)[index] == text:
            return row
    raise AssertionError("no row with %s %r" % (title, text))


def save_through_dialog(w, title, path):
    """Answers a save dialog by typing the whole path into its file name and Enter."""
    dialog = w.window(title)
    name = dialog.find(role="text", exact=True)
    w.wait_focus(role="text")
    w.key("ctrl+a")
    w.type(path)
    w.key("Return")
    w.window_gone(title)
    return dialog


def column_header(w, grid, title):
    """The title of a grid column, to click as a person clicks it."""
    from walklib import Node

    grid.acc.clear_cache()
    return Node(w, grid.acc.queryTable().getColumnHeader(column(w, grid, title)))


def amount(text):
    """A grid amount ("1.234,56") as a number."""
    return float(text.replace(".", "").replace(",", "."))


RIGHTS_FAILURE = "direitos do usuario indisponiveis"


def break_rights_query(w, uri):
    """Makes the user's rights query fail on the PostgreSQL database at uri,
    with a message the error dialog then shows."""
    w.psql(
        "CREATE OR REPLACE FUNCTION tavro.pkg_tavro__get_no_insert() RETURNS numeric LANGUAGE plpgsql"
        " AS $$ BEGIN RAISE EXCEPTION '" + RIGHTS_FAILURE + "'; END $$",
        uri,
    )

