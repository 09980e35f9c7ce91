# The grid exported to XLSX through the save dialog: the file holds the
# titles and every row the screen lists, the clerk is told it is done.
import json
import os
import subprocess

from screens import open_query, search

READ_BACK = """
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1], read_only=True).active
print(json.dumps([[("" if v is None else str(v)) for v in row] for row in sheet.iter_rows(values_only=True)]))
"""


def walk(w):
    screen = open_query(w)
    grid = search(w, screen, "01/01/2025", "31/03/2025")
    rows = w.table_rows(grid)
    headers = w.table_headers(grid)
    first = w.table_cells(grid, 0)

    path = w.path("notas.xlsx")
    w.click(screen.find("Exportar", role="push button"))
    dialog = w.window("Exportar dados do grid")
    dialog.find("Cancelar", role="push button")  # Qt's own dialog speaks Portuguese
    w.wait_focus(role="text")
    w.key("ctrl+a")
    w.type(path)
    w.key("Return")
    done = w.dialog_saying("Exportação do grid concluída.")
    w.shot("exported")
    w.click(done.find("OK", role="push button"))

    assert os.path.exists(path)
    sheet = json.loads(subprocess.run(["/usr/bin/python3", "-c", READ_BACK, path], capture_output=True, text=True, check=True).stdout)
    assert sheet[0] == headers, (sheet[0], headers)
    assert len(sheet) == rows + 1, (len(sheet), rows)
    assert sheet[1][0] == first[0], (sheet[1], first)
