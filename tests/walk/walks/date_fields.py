# Each issue-date field reached by a click, by Tab and by Shift+Tab, a date
# typed there digit by digit: the field reads that date. A day that does not
# exist is refused in Portuguese and stays as typed. The search then lists
# invoices of the dates typed only.
from screens import date_fields, open_query


def walk(w):
    screen = open_query(w)
    start, end = date_fields(w, screen)
    company = screen.find("Empresa", role="text")
    customer = screen.find("Cliente", role="text")
    ways = [
        ("a click", start, lambda: w.click(start)),
        ("a click", end, lambda: w.click(end)),
        ("Tab", start, lambda: (w.click(company), w.key("Tab"))),
        ("Tab", end, lambda: (w.click(start), w.key("Tab"))),
        ("Shift+Tab", start, lambda: (w.click(end), w.key("shift+Tab"))),
        ("Shift+Tab", end, lambda: (w.click(customer), w.key("shift+Tab"))),
    ]
    number = screen.find("Nota Saída", role="text")
    for day, (way, field, reach) in enumerate(ways, start=1):
        w.click(number)  # from elsewhere on the screen
        reach()
        w.wait_until(lambda: "focused" in field.states(), "%s reaches the field %r" % (way, field.name))
        typed = "%02d/03/2025" % day
        w.type(typed.replace("/", ""))
        w.wait_until(lambda: w.text(field) == typed, "%s: the field reads %s" % (way, typed))
        w.key("Tab")
        w.wait_until(lambda: "focused" not in field.states(), "the focus leaves the field")
        assert w.text(field) == typed, (way, w.text(field))

    # A day that does not exist: refused on leaving, kept as typed.
    w.click(start)
    w.type("31022025")
    w.key("Tab")
    message = w.dialog_saying("não é válida")
    assert "31/02/2025" in w.all_text(message), w.all_text(message)
    w.shot("refused-date")
    w.key("Return")
    w.wait_until(lambda: w.text(start) == "31/02/2025", "the refused date stays as typed")

    # Typed dates are the dates searched.
    w.click(start)
    w.type("03032025")
    w.click(end)
    w.type("04032025")
    w.key("Tab")
    w.click(screen.find("Pesquisar", role="push button"))
    grid = w.table(within=screen)
    w.wait_until(lambda: w.table_rows(grid) > 0, "the grid lists invoices")
    issued = w.table_headers(grid).index("Emissão")
    for row in range(min(w.table_rows(grid), 40)):
        assert w.table_cells(grid, row)[issued] in ("03/03/2025", "04/03/2025"), w.table_cells(grid, row)
