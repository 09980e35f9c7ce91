# Ctrl+L on the query screen opens the colour legend; its exit button closes
# it and the screen takes keys again.
from screens import open_query, search


def walk(w):
    screen = open_query(w)
    grid = search(w, screen)
    w.click(w.table_cell(grid, 0, 0))
    w.key("ctrl+l")
    legend = w.window("Legenda")
    legend.find("Notas Canceladas", role="label")
    legend.find("Notas Denegadas", role="label")
    w.shot("legend")
    w.click(legend.find("Sair", role="push button"))
    w.window_gone("Legenda")
    # The screen is usable again: Ctrl+L opens the legend a second time.
    w.click(w.table_cell(grid, 0, 0))
    w.key("ctrl+l")
    w.window("Legenda")
