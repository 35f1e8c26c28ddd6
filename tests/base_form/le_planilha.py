#!/usr/bin/env python3
"""Reads the first sheet of an .xls (xlrd) or .xlsx (openpyxl) workbook and prints it as JSON:
{"linhas": [[{"tipo", "valor", "formato", "negrito"}, ...], ...], "larguras": [...]}.
tipo is "numero", "texto", "data" or "vazia"; dates come as ISO text."""
import datetime
import json
import sys


def celula(tipo, valor, formato, negrito):
    return {"tipo": tipo, "valor": valor, "formato": formato, "negrito": bool(negrito)}


def le_xlsx(caminho):
    import openpyxl
    from openpyxl.utils import get_column_letter

    livro = openpyxl.load_workbook(caminho)
    aba = livro.worksheets[0]
    linhas = []
    for linha in aba.iter_rows():
        celulas = []
        for c in linha:
            if c.value is None:
                celulas.append(celula("vazia", None, c.number_format, c.font.b))
            elif c.is_date:
                valor = c.value
                if isinstance(valor, datetime.date) and not isinstance(valor, datetime.datetime):
                    valor = datetime.datetime.combine(valor, datetime.time())
                celulas.append(celula("data", valor.isoformat(), c.number_format, c.font.b))
            elif isinstance(c.value, (int, float)) and not isinstance(c.value, bool):
                celulas.append(celula("numero", c.value, c.number_format, c.font.b))
            else:
                celulas.append(celula("texto", str(c.value), c.number_format, c.font.b))
        linhas.append(celulas)
    larguras = []
    for i in range(1, aba.max_column + 1):
        larguras.append(aba.column_dimensions[get_column_letter(i)].width)
    return {"linhas": linhas, "larguras": larguras, "aba": aba.title}


def le_xls(caminho):
    import xlrd

    livro = xlrd.open_workbook(caminho, formatting_info=True)
    aba = livro.sheet_by_index(0)
    linhas = []
    for r in range(aba.nrows):
        celulas = []
        for c in range(aba.ncols):
            cel = aba.cell(r, c)
            xf = livro.xf_list[cel.xf_index]
            formato = livro.format_map[xf.format_key].format_str
            negrito = livro.font_list[xf.font_index].bold
            if cel.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                celulas.append(celula("vazia", None, formato, negrito))
            elif cel.ctype == xlrd.XL_CELL_DATE:
                valor = xlrd.xldate.xldate_as_datetime(cel.value, livro.datemode)
                celulas.append(celula("data", valor.isoformat(), formato, negrito))
            elif cel.ctype == xlrd.XL_CELL_NUMBER:
                celulas.append(celula("numero", cel.value, formato, negrito))
            elif cel.ctype == xlrd.XL_CELL_TEXT:
                celulas.append(celula("texto", cel.value, formato, negrito))
            else:
                celulas.append(celula("outro", repr(cel.value), formato, negrito))
        linhas.append(celulas)
    larguras = []
    for c in range(aba.ncols):
        info = aba.colinfo_map.get(c)
        larguras.append(info.width / 256.0 if info else None)
    return {"linhas": linhas, "larguras": larguras, "aba": aba.name}


def main():
    caminho = sys.argv[1]
    dados = le_xls(caminho) if caminho.lower().endswith(".xls") else le_xlsx(caminho)
    json.dump(dados, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
