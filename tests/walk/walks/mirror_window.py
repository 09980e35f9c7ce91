# The host's mirror-invoice window: two invoices ticked, previewed with
# "Visualizar" (in Portuguese, page to page) and saved as text through the
# save dialog.
import os

from screens import save_through_dialog


def tick(w, grid, row):
    cell = w.table_cell(grid, row, 0)
    x, y, width, height = cell.extents()
    w.click_at(x + min(10, width // 2), y + height // 2)
    w.wait_until(lambda: "checked" in w.table_cell(grid, row, 0).states(), "row %d is ticked" % row)


def walk(w):
    w.start_host()
    w.menu("Impressões", "Espelho de Nota Fiscal de Saída...")
    window = w.window("Espelho de Nota Fiscal de Saída")
    grid = w.table(within=window)
    w.wait_until(lambda: w.table_rows(grid) > 2, "the window lists invoices")
    numbers = [w.table_cells(grid, row)[1] for row in (0, 1)]
    tick(w, grid, 0)
    tick(w, grid, 1)
    w.click(window.find("Visualizar", role="check box"))
    w.wait_until(lambda: "checked" in window.find("Visualizar", role="check box").states(), "Visualizar is ticked")
    w.click(window.find("Imprimir", role="push button"))

    preview = w.window("Visualização da impressão")
    page = w.wait_until(
        lambda: next((n for n in preview.find_all(role="label") if n.name.startswith("Página 1 de ")), None),
        "the preview reads Página 1 de N",
    )
    pages = int(page.name.split()[-1])
    assert pages >= 2, page.name
    w.click(preview.find("Próxima >", role="push button"))
    w.wait_until(lambda: w.text(page) == "Página 2 de %d" % pages, "the label reads Página 2")
    w.shot("preview")

    text = w.path("espelho.txt")
    w.click(preview.find("Salvar...", role="push button"))
    save_through_dialog(w, "Salvar impressão", text)
    w.wait_until(lambda: os.path.exists(text), "the text file is written")
    with open(text, encoding="utf-8", errors="replace") as f:
        written = f.read()
    for number in numbers:
        assert number in written, (number, written[:400])
    w.click(preview.find("Fechar", role="push button"))
    w.window_gone("Visualização da impressão")
