# A search while another process holds the database locked: after the busy
# wait the error dialog tells the clerk, and once the lock is gone the same
# screen searches again and lists the invoices.
import subprocess
import sys

from screens import open_query, type_dates

HOLD_LOCK = """
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN EXCLUSIVE")
print("locked", flush=True)
sys.stdin.readline()
db.execute("ROLLBACK")
"""


def walk(w):
    screen = open_query(w)
    type_dates(w, screen, "01/01/2025", "31/12/2025")
    holder = subprocess.Popen([sys.executable, "-c", HOLD_LOCK, w.demo_db()], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        assert holder.stdout.readline().strip() == "locked"
        w.click(screen.find("Pesquisar", role="push button"))
        # The database's wording, after the driver's busy wait.
        error = w.dialog_saying("Registro em uso por outro usuário", timeout=60)
        w.shot("locked")
    finally:
        holder.stdin.write("\n")
        holder.stdin.flush()
        holder.wait(timeout=30)
    w.click(error.find("OK", role="push button"))
    w.window_gone("Mensagem")

    w.click(screen.find("Pesquisar", role="push button"))
    grid = w.table(within=screen)
    w.wait_until(lambda: w.table_rows(grid) > 0, "the grid lists invoices once the lock is gone")
