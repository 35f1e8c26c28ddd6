#!/usr/bin/python3
"""Reads an .xlsx with openpyxl and prints it as JSON for the C++ tests.

    ler_xlsx.py ARQUIVO [--amostra N]

Same layout as ler_xls.py. Dates come as "YYYY-MM-DD HH:MM:SS" (openpyxl turns a number with a date
format into a datetime); widths are openpyxl's column widths (characters, padding included).
"""
import datetime
import json
import sys

import openpyxl


def tipo_e_valor(cel):
    if cel.value is None:
        return None, None
    if isinstance(cel.value, datetime.datetime):
        return "data", cel.value.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(cel.value, bool):
        return "outro", cel.value
    if isinstance(cel.value, (int, float)):
        return "numero", float(cel.value)
    if isinstance(cel.value, str):
        return "texto", cel.value
    return "outro", str(cel.value)


def aba_json(aba, amostra):
    contagem = {"numero": 0, "texto": 0, "data": 0, "outro": 0}
    soma = 0.0
    celulas = []
    colunas = 0
    todas = list(aba.iter_rows())
    ultima_linha = 0
    for l, linha in enumerate(todas):
        for c, cel in enumerate(linha):
            tipo, valor = tipo_e_valor(cel)
            if tipo is None:
                continue
            ultima_linha = max(ultima_linha, l + 1)
            colunas = max(colunas, c + 1)
            contagem[tipo] += 1
            if tipo == "numero":
                soma += valor
    for l, linha in enumerate(todas):
        if amostra >= 0 and amostra <= l < ultima_linha - amostra:
            continue
        for c, cel in enumerate(linha):
            tipo, valor = tipo_e_valor(cel)
            if tipo is None:
                continue
            celulas.append({
                "l": l,
                "c": c,
                "tipo": tipo,
                "valor": valor,
                "formato": cel.number_format,
                "negrito": bool(cel.font.b),
            })
    larguras = {}
    for letra, dim in aba.column_dimensions.items():
        if dim.customWidth and dim.width:
            for c in range(dim.min or openpyxl.utils.column_index_from_string(letra),
                           (dim.max or openpyxl.utils.column_index_from_string(letra)) + 1):
                larguras[str(c - 1)] = dim.width
    return {
        "nome": aba.title,
        "linhas": ultima_linha,
        "colunas": colunas,
        "larguras": larguras,
        "contagem": contagem,
        "soma": soma,
        "celulas": celulas,
    }


def main():
    caminho = sys.argv[1]
    amostra = int(sys.argv[3]) if len(sys.argv) >= 4 and sys.argv[2] == "--amostra" else -1
    livro = openpyxl.load_workbook(caminho)
    saida = {"info": {}, "abas": [aba_json(aba, amostra) for aba in livro.worksheets]}
    json.dump(saida, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
