# The host's mirror-invoice window prints a ticked invoice to a file: the
# print dialog (in Portuguese) takes "Imprimir para arquivo (PDF)" and a file
# name, and the PDF holds the invoice.
import os
import subprocess

PDF_PRINTER = "Imprimir para arquivo (PDF)"


def walk(w):
    w.start_host()
    w.menu("Impressões", "Espelho de Nota Fiscal de Saída...")
    window = w.window("Espelho de Nota Fiscal de Saída")
    grid = w.table(within=window)
    w.wait_until(lambda: w.table_rows(grid) > 2, "the window lists invoices")
    number = w.table_cells(grid, 0)[1]
    cell = w.table_cell(grid, 0, 0)
    x, y, width, height = cell.extents()
    w.click_at(x + min(10, width // 2), y + height // 2)
    w.wait_until(lambda: "checked" in w.table_cell(grid, 0, 0).states(), "the first invoice is ticked")
    assert "checked" not in window.find("Visualizar", role="check box").states()
    w.click(window.find("Imprimir", role="push button"))

    dialog = w.window("Imprimir")
    printer = dialog.find(role="combo box")
    if printer.name != PDF_PRINTER:
        w.click(printer)
        w.click(w.find(PDF_PRINTER, role="list item"))
        w.wait_until(lambda: dialog.find(role="combo box").name == PDF_PRINTER, "the PDF printer is chosen")
    path = w.path("espelho.pdf")
    w.click(dialog.find("Arquivo de saída:", role="text"))
    w.key("ctrl+a")
    w.type(path)
    w.shot("print-dialog")
    w.click(dialog.find("Imprimir", role="push button"))
    w.window_gone("Imprimir")

    w.wait_until(lambda: os.path.exists(path), "the PDF is written")
    with open(path, "rb") as f:
        assert f.read(5) == b"%PDF-"
    text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True).stdout
    assert number in text, (number, text[:400])
