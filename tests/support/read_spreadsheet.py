#!/usr/bin/python3
"""Reads the first sheet of an XLS (python3-xlrd) or XLSX (python3-openpyxl)
file, independently of the writers under test, and prints it as JSON:
{"reader": ..., "sheet": name, "rows": [[{"type", "value", "format", "bold",
 "color", "fill"}, ...], ...], "widths": [characters per column],
 "frozen_rows": rows above the frozen split (0: none), "autofilter": "A1:F5"
 or null}. Types: number, date, text, empty; colours "RRGGBB" or null."""
import datetime
import json
import struct
import sys


def xls_autofilter(book, sheet_index, path):
    """The range of the sheet's _FilterDatabase name, when the sheet also
    carries the AUTOFILTERINFO record that turns the filter's buttons on."""
    import xlrd
    from xlrd.compdoc import CompDoc
    from openpyxl.utils import get_column_letter
    with open(path, "rb") as f:
        stream = CompDoc(f.read()).get_named_stream("Workbook")
    has_info, pos = False, 0
    while pos + 4 <= len(stream):
        rec, size = struct.unpack_from("<HH", stream, pos)
        if rec == 0x009D:
            has_info = True
        pos += 4 + size
    for name in book.name_obj_list:
        if name.builtin and name.name == "_FilterDatabase" and name.scope == sheet_index and has_info:
            _, rlo, rhi, clo, chi = name.area2d()
            return "%s%d:%s%d" % (get_column_letter(clo + 1), rlo + 1, get_column_letter(chi), rhi)
    return None


def xls_colour(book, index):
    rgb = book.colour_map.get(index)
    return "%02X%02X%02X" % rgb if rgb else None


def with_colours(cell, colours):
    cell.update(colours)
    return cell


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
            font = book.font_list[xf.font_index]
            colours = {"color": xls_colour(book, font.colour_index) if font.colour_index != 0x7FFF else None,
                       "fill": xls_colour(book, xf.background.pattern_colour_index)
                       if xf.background.fill_pattern == 1 else None}
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                row.append(with_colours({"type": "number", "value": cell.value, "format": fmt}, colours))
            elif cell.ctype == xlrd.XL_CELL_DATE:
                value = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
                row.append(with_colours({"type": "date", "value": value.isoformat(timespec="milliseconds"), "format": fmt}, colours))
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                row.append(with_colours({"type": "text", "value": cell.value, "format": fmt, "bold": book.font_list[xf.font_index].bold == 1}, colours))
            elif cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                row.append(with_colours({"type": "empty", "value": None, "format": fmt}, colours))
            else:
                row.append(with_colours({"type": "other", "value": repr(cell.value), "format": fmt}, colours))
        rows.append(row)
    widths = []
    for c in range(sheet.ncols):
        info = sheet.colinfo_map.get(c)
        widths.append(info.width / 256.0 if info else None)
    frozen = sheet.horz_split_pos if sheet.panes_are_frozen else 0
    return {"reader": "xlrd", "sheet": sheet.name, "rows": rows, "widths": widths, "frozen_rows": frozen,
            "autofilter": xls_autofilter(book, 0, path)}


def xlsx_colour(color):
    if color is None or color.type != "rgb" or not isinstance(color.rgb, str):
        return None
    return color.rgb[-6:].upper()


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import get_column_letter
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    rows = []
    for cells in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=sheet.max_column):
        row = []
        for cell in cells:
            colours = {"color": xlsx_colour(cell.font.color if cell.font else None),
                       "fill": xlsx_colour(cell.fill.fgColor) if cell.fill and cell.fill.fill_type == "solid" else None}
            v = cell.value
            fmt = cell.number_format
            if isinstance(v, bool):
                row.append(with_colours({"type": "other", "value": repr(v), "format": fmt}, colours))
            elif isinstance(v, (int, float)):
                row.append(with_colours({"type": "number", "value": v, "format": fmt}, colours))
            elif isinstance(v, datetime.datetime):
                row.append(with_colours({"type": "date", "value": v.isoformat(timespec="milliseconds"), "format": fmt}, colours))
            elif isinstance(v, str):
                row.append(with_colours({"type": "text", "value": v, "format": fmt, "bold": bool(cell.font and cell.font.b)}, colours))
            elif v is None:
                row.append(with_colours({"type": "empty", "value": None, "format": fmt}, colours))
            else:
                row.append(with_colours({"type": "other", "value": repr(v), "format": fmt}, colours))
        rows.append(row)
    widths = []
    for c in range(sheet.max_column):
        dim = sheet.column_dimensions.get(get_column_letter(c + 1))
        widths.append(dim.width if dim is not None else None)
    frozen = 0
    if sheet.freeze_panes:
        from openpyxl.utils.cell import coordinate_from_string
        frozen = coordinate_from_string(sheet.freeze_panes)[1] - 1
    return {"reader": "openpyxl", "sheet": sheet.title, "rows": rows, "widths": widths, "frozen_rows": frozen,
            "autofilter": sheet.auto_filter.ref if sheet.auto_filter and sheet.auto_filter.ref else None}


def main():
    path = sys.argv[1]
    result = read_xlsx(path) if path.lower().endswith(".xlsx") else read_xls(path)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
