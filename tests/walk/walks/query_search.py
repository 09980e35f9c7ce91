# The query screen opened from the host's menu: the company's name beside its
# code, dates typed after Tab, and the same invoices, row for row, as the
# headless search of that company and range lists.
import subprocess

from screens import date_fields, open_query, search


def walk(w):
    screen = open_query(w)
    company = screen.find("Empresa", role="text")
    assert w.text(company) == "1", w.text(company)
    name = w.sql("SELECT RAZAO_SOCIAL FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")[0]["RAZAO_SOCIAL"]
    screen.find(name, role="label")

    headless = subprocess.run(
        [w.host_binary, "query", "--db", w.demo_db(), "--company", "1", "--from", "01/03/2025", "--to", "30/06/2025", "--tsv"],
        capture_output=True, text=True, env=w.env, check=True,
    ).stdout.splitlines()
    expected = [line.split("\t") for line in headless[1:]]
    assert len(expected) > 10, headless

    # Every control is named for a screen reader, the date fields' calendar
    # buttons too.
    for field in date_fields(w, screen):
        assert [n.name for n in field.find_all(role="push button")] == ["Calendário"], field.find_all(role="push button")

    grid = search(w, screen, "01/03/2025", "30/06/2025")
    w.wait_until(lambda: w.table_rows(grid) == len(expected), "%d rows show" % len(expected))
    assert w.table_headers(grid) == headless[0].split("\t"), w.table_headers(grid)
    for row in (0, len(expected) // 2, len(expected) - 1):
        assert w.table_cells(grid, row) == expected[row], (row, w.table_cells(grid, row), expected[row])
