# The print-out of an invoice of two pages, previewed from the detail window:
# its buttons take clicks at once (zoom, next page) and "Salvar..." writes the
# PDF through the save dialog.
import os
import re
import sqlite3
import subprocess

from screens import open_query, row_where, save_through_dialog, search_invoice


def add_item_copies(w, invoice_key, copies):
    """Gives an invoice each of its items `copies` times more (walk set-up)."""
    table = "tavro_ven__item_saida_produto"
    with sqlite3.connect(w.demo_db()) as db:
        names = [row[1] for row in db.execute("PRAGMA table_info(%s)" % table)]
        for copy in range(1, copies + 1):
            shifted = {
                "sequencial_item_saida_produto": "sequencial_item_saida_produto + %d" % (copy * 10000000),
                "sequencia": "sequencia + %d" % (copy * 1000),
            }
            columns = [shifted.get(name, name) for name in names]
            db.execute(
                "INSERT INTO %s (%s) SELECT %s FROM %s WHERE sequencial_nota_saida = ?"
                % (table, ", ".join(names), ", ".join(columns), table),
                (invoice_key,),
            )


def walk(w):
    largest = w.sql(
        "SELECT N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, TO_CHAR(N.DATA_EMISSAO, 'DD/MM/YYYY') AS EMISSAO,"
        " COUNT(*) AS ITENS FROM TAVRO_MAT.NOTA_SAIDA N JOIN TAVRO_VEN.ITEM_SAIDA_PRODUTO I"
        " ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA"
        " GROUP BY N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.DATA_EMISSAO ORDER BY 4 DESC, 1"
    )[0]
    add_item_copies(w, int(largest["SEQUENCIAL_NOTA_SAIDA"]), 1)

    screen = open_query(w)
    grid = search_invoice(w, screen, largest["NOTA_SAIDA"])
    w.double_click(w.table_cell(grid, row_where(w, grid, "Emissão", largest["EMISSAO"]), 0))
    detail = w.window("Detalhes da Nota Fiscal")
    w.click(detail.find("Imprime", role="push button"))
    preview = w.window("Visualização - ")
    page = preview.find("Página 1 de 2", role="label")

    # Zoom in: the page grows on screen.
    paper = preview.find(role="filler").children()[0].children()[0]
    width = paper.extents()[2]
    w.click(preview.find("+", role="push button"))
    w.wait_until(lambda: paper.extents()[2] > width, "the page grows after +")

    w.click(preview.find(">", role="push button"))
    w.wait_until(lambda: w.text(page) == "Página 2 de 2", "the label reads Página 2 de 2")
    w.shot("second-page")

    pdf = w.path("nota.pdf")
    w.click(preview.find("Salvar...", role="push button"))
    save_through_dialog(w, "Salvar relatório", pdf)
    w.wait_until(lambda: os.path.exists(pdf), "the PDF is written")
    with open(pdf, "rb") as f:
        assert f.read(5) == b"%PDF-"
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    assert re.search(r"^Pages:\s+2$", info, re.M), info
    # Back on the preview: it still takes clicks.
    w.click(preview.find("<", role="push button"))
    w.wait_until(lambda: w.text(page) == "Página 1 de 2", "the label reads Página 1 de 2")
