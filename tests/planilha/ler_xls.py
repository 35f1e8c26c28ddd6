#!/usr/bin/python3
"""Reads an .xls with xlrd and prints it as JSON for the C++ tests.

    ler_xls.py ARQUIVO [--amostra N]

--amostra N lists the cells of the first and last N rows only; counts and the sum of the numbers
always cover every cell. Dates come as "YYYY-MM-DD HH:MM:SS" from the cell's serial and the
workbook's date mode.
"""
import json
import sys

import xlrd

TIPOS = {
    xlrd.XL_CELL_NUMBER: "numero",
    xlrd.XL_CELL_TEXT: "texto",
    xlrd.XL_CELL_DATE: "data",
}


def celula(livro, aba, l, c):
    cel = aba.cell(l, c)
    tipo = TIPOS.get(cel.ctype)
    if tipo is None:
        return None if cel.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) else {"tipo": "outro"}
    xf = livro.xf_list[aba.cell_xf_index(l, c)]
    valor = cel.value
    if tipo == "data":
        y, m, d, hh, mm, ss = xlrd.xldate_as_tuple(cel.value, livro.datemode)
        valor = "%04d-%02d-%02d %02d:%02d:%02d" % (y, m, d, hh, mm, ss)
    return {
        "l": l,
        "c": c,
        "tipo": tipo,
        "valor": valor,
        "serial": cel.value if tipo == "data" else None,
        "formato": livro.format_map[xf.format_key].format_str,
        "negrito": livro.font_list[xf.font_index].weight >= 700,
    }


def aba_json(livro, aba, amostra):
    contagem = {"numero": 0, "texto": 0, "data": 0, "outro": 0}
    soma = 0.0
    celulas = []
    for l in range(aba.nrows):
        listar = amostra < 0 or l < amostra or l >= aba.nrows - amostra
        for c in range(aba.ncols):
            cel = aba.cell(l, c)
            if cel.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            tipo = TIPOS.get(cel.ctype, "outro")
            contagem[tipo] += 1
            if tipo == "numero":
                soma += cel.value
            if listar:
                celulas.append(celula(livro, aba, l, c))
    return {
        "nome": aba.name,
        "linhas": aba.nrows,
        "colunas": aba.ncols,
        "larguras": {str(c): info.width for c, info in aba.colinfo_map.items()},
        "contagem": contagem,
        "soma": soma,
        "celulas": celulas,
    }


def main():
    caminho = sys.argv[1]
    amostra = int(sys.argv[3]) if len(sys.argv) >= 4 and sys.argv[2] == "--amostra" else -1
    livro = xlrd.open_workbook(caminho, formatting_info=True)
    saida = {
        "info": {"biff_version": livro.biff_version, "codepage": livro.codepage, "datemode": livro.datemode},
        "abas": [aba_json(livro, livro.sheet_by_index(i), amostra) for i in range(livro.nsheets)],
    }
    json.dump(saida, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
