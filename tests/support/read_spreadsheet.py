#!/usr/bin/python3
"""Reads the first sheet of an XLS (python3-xlrd) or XLSX (python3-openpyxl)
file, independently of the writers under test, and prints it as JSON:
{"reader": ..., "rows": [[{"type", "value", "format"}, ...], ...],
 "widths": [characters per column]}. Types: number, date, text, empty."""
import datetime
import json
import sys


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            fmt = book.format_map[xf.format_key].format_str
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                row.append({"type": "number", "value": cell.value, "format": fmt})
            elif cell.ctype == xlrd.XL_CELL_DATE:
                value = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
                row.append({"type": "date", "value": value.isoformat(timespec="milliseconds"), "format": fmt})
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                row.append({"type": "text", "value": cell.value, "format": fmt, "bold": book.font_list[xf.font_index].bold == 1})
            elif cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                row.append({"type": "empty", "value": None, "format": fmt})
            else:
                row.append({"type": "other", "value": repr(cell.value), "format": fmt})
        rows.append(row)
    widths = []
    for c in range(sheet.ncols):
        info = sheet.colinfo_map.get(c)
        widths.append(info.width / 256.0 if info else None)
    return {"reader": "xlrd", "rows": rows, "widths": widths}


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import get_column_letter
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    rows = []
    for cells in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=sheet.max_column):
        row = []
        for cell in cells:
            v = cell.value
            fmt = cell.number_format
            if isinstance(v, bool):
                row.append({"type": "other", "value": repr(v), "format": fmt})
            elif isinstance(v, (int, float)):
                row.append({"type": "number", "value": v, "format": fmt})
            elif isinstance(v, datetime.datetime):
                row.append({"type": "date", "value": v.isoformat(timespec="milliseconds"), "format": fmt})
            elif isinstance(v, str):
                row.append({"type": "text", "value": v, "format": fmt, "bold": bool(cell.font and cell.font.b)})
            elif v is None:
                row.append({"type": "empty", "value": None, "format": fmt})
            else:
                row.append({"type": "other", "value": repr(v), "format": fmt})
        rows.append(row)
    widths = []
    for c in range(sheet.max_column):
        dim = sheet.column_dimensions.get(get_column_letter(c + 1))
        widths.append(dim.width if dim is not None else None)
    return {"reader": "openpyxl", "rows": rows, "widths": widths}


def main():
    path = sys.argv[1]
    result = read_xlsx(path) if path.lower().endswith(".xlsx") else read_xls(path)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
