#!/usr/bin/python3
"""Reads an Excel 97-2003 workbook with xlrd and prints it as JSON: per sheet its name, the
column widths as stored (1/256 of a character) and every cell with its type, value and number
format. Date cells are reported as "data" with an ISO value."""
import json
import sys

import xlrd

TIPOS = {
    xlrd.XL_CELL_EMPTY: "vazia",
    xlrd.XL_CELL_TEXT: "texto",
    xlrd.XL_CELL_NUMBER: "numero",
    xlrd.XL_CELL_DATE: "data",
    xlrd.XL_CELL_BOOLEAN: "logico",
    xlrd.XL_CELL_ERROR: "erro",
    xlrd.XL_CELL_BLANK: "vazia",
}


def celula(livro, aba, linha, coluna):
    cel = aba.cell(linha, coluna)
    formato = livro.format_map[livro.xf_list[cel.xf_index].format_key].format_str
    valor = cel.value
    if cel.ctype == xlrd.XL_CELL_DATE:
        valor = xlrd.xldate.xldate_as_datetime(cel.value, livro.datemode).strftime("%Y-%m-%d")
    return {"tipo": TIPOS[cel.ctype], "valor": valor, "formato": formato}


def main():
    livro = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    abas = []
    for aba in livro.sheets():
        abas.append({
            "nome": aba.name,
            "larguras": {str(c): info.width for c, info in aba.colinfo_map.items()},
            "linhas": [[celula(livro, aba, r, c) for c in range(aba.ncols)] for r in range(aba.nrows)],
        })
    json.dump(abas, sys.stdout, ensure_ascii=False)


main()
