# The host's mirror-invoice window names its company; picking another lists
# that company's invoices and takes up its layout.
def walk(w):
    names = {row["CODIGO_EMPRESA"]: row["RAZAO_SOCIAL"] for row in w.sql(
        "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TAVRO_FIS.EMPRESA")}
    w.start_host()
    w.menu("Impressões", "Espelho de Nota Fiscal de Saída...")
    window = w.window("Espelho de Nota Fiscal de Saída")
    window.find("Empresa", role="label")
    # A combo box reads as its current text.
    company = w.wait_until(
        lambda: next((n for n in window.find_all(role="combo box") if names["1"] in n.name), None),
        "the window names company 1",
    )
    layout = w.wait_until(
        lambda: next((n for n in window.find_all(role="combo box") if n.name == "Quenalo"), None),
        "company 1's layout is chosen",
    )

    # The next company, picked from the open list with the keyboard.
    w.click(company)
    w.key("Down", "Return")
    w.wait_until(lambda: names["2"] in company.name, "the window names company 2")
    w.wait_until(
        lambda: any(n.name == "Durmanto" for n in window.find_all(role="combo box")), "the layout follows the company"
    )
    grid = w.table(within=window)
    w.wait_until(lambda: w.table_rows(grid) > 0, "the list shows company 2's invoices")
    w.shot("mirror-company")
