#!/usr/bin/python3
"""Opens workbooks in LibreOffice (headless), saves them as flat ODF and prints what Calc shows.

    ler_libreoffice.py ARQUIVO...
    ler_libreoffice.py --csv N ARQUIVO

The first form prints {ARQUIVO: {"abas": [...]}} with, per sheet, its name, the column widths in
inches, and the non-empty cells with their type, value, displayed text and whether they are bold.
A file that LibreOffice could not load gets {"erro": ...}: soffice exits with 0 in that case too.

The second form, for grids too big for flat ODF, saves the first sheet as UTF-8 CSV with the cells
as shown and prints {"linhas": count, "amostra": {row: [cells]}} for the first and last N rows.

One soffice run converts every file; it uses a throw-away profile so it never meets another
LibreOffice's profile lock.
"""
import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
}
POLEGADAS_POR = {"in": 1.0, "cm": 1 / 2.54, "mm": 1 / 25.4, "pt": 1 / 72.0}


def q(nome):
    prefixo, local = nome.split(":")
    return "{%s}%s" % (NS[prefixo], local)


def polegadas(medida):
    for unidade, fator in POLEGADAS_POR.items():
        if medida.endswith(unidade):
            return float(medida[: -len(unidade)]) * fator
    raise ValueError(medida)


def texto_de(no):
    partes = [no.text or ""]
    for filho in no:
        if filho.tag == q("text:s"):
            partes.append(" " * int(filho.get(q("text:c"), "1")))
        elif filho.tag == q("text:line-break"):
            partes.append("\n")
        elif filho.tag == q("text:tab"):
            partes.append("\t")
        else:
            partes.append(texto_de(filho))
        partes.append(filho.tail or "")
    return "".join(partes)


def estilos(raiz):
    todos = {}
    for s in raiz.iter(q("style:style")):
        todos[s.get(q("style:name"))] = s
    return todos


def negrito(nome, todos):
    while nome:
        s = todos.get(nome)
        if s is None:
            return False
        props = s.find(q("style:text-properties"))
        if props is not None and props.get(q("fo:font-weight")):
            return props.get(q("fo:font-weight")) == "bold"
        nome = s.get(q("style:parent-style-name"))
    return False


def celula(no, l, c, estilo_coluna, todos):
    tipo_odf = no.get(q("office:value-type"))
    paragrafos = no.findall(q("text:p"))
    exibido = "\n".join(texto_de(p) for p in paragrafos)
    if tipo_odf is None and not paragrafos:
        return None
    if tipo_odf in ("float", "percentage", "currency"):
        tipo, valor = "numero", float(no.get(q("office:value")))
    elif tipo_odf == "date":
        tipo, valor = "data", no.get(q("office:date-value"))
    elif tipo_odf == "string" or tipo_odf is None:
        tipo, valor = "texto", exibido
    else:
        tipo, valor = "outro", tipo_odf
    estilo = no.get(q("table:style-name")) or estilo_coluna
    return {"l": l, "c": c, "tipo": tipo, "valor": valor, "exibido": exibido, "negrito": negrito(estilo, todos)}


def aba_json(tabela, todos):
    larguras, estilos_colunas = [], []
    for col in tabela.iter(q("table:table-column")):
        repeticoes = int(col.get(q("table:number-columns-repeated"), "1"))
        estilo = todos.get(col.get(q("table:style-name")))
        props = estilo.find(q("style:table-column-properties")) if estilo is not None else None
        largura = polegadas(props.get(q("style:column-width"))) if props is not None else None
        for _ in range(min(repeticoes, 256)):
            larguras.append(largura)
            estilos_colunas.append(col.get(q("table:default-cell-style-name")))
    celulas = []
    l = 0
    for linha in tabela.iter(q("table:table-row")):
        repeticoes = int(linha.get(q("table:number-rows-repeated"), "1"))
        da_linha = []
        c = 0
        for no in linha:
            if no.tag not in (q("table:table-cell"), q("table:covered-table-cell")):
                continue
            rep_c = int(no.get(q("table:number-columns-repeated"), "1"))
            for _ in range(rep_c):
                estilo_coluna = estilos_colunas[c] if c < len(estilos_colunas) else None
                cel = celula(no, 0, c, estilo_coluna, todos)
                if cel is None:
                    c += rep_c
                    break
                da_linha.append(cel)
                c += 1
        if da_linha:
            for r in range(repeticoes):
                for cel in da_linha:
                    celulas.append(dict(cel, l=l + r))
        l += repeticoes
    return {"nome": tabela.get(q("table:name")), "larguras": larguras, "celulas": celulas}


def converte(trabalho, arquivos, filtro):
    perfil = os.path.join(trabalho, "perfil")
    copias = []
    for i, caminho in enumerate(arquivos):
        copia = os.path.join(trabalho, "%d_%s" % (i, os.path.basename(caminho)))
        shutil.copyfile(caminho, copia)
        copias.append(copia)
    subprocess.run(
        ["soffice", "-env:UserInstallation=file://" + perfil, "--headless", "--norestore",
         "--convert-to", filtro, "--outdir", trabalho] + copias,
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
    return copias


def csv_json(trabalho, arquivo, amostra):
    # UTF-8 (76), cells as shown (the 9th token), first sheet.
    copia = converte(trabalho, [arquivo], "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true")[0]
    saida = os.path.splitext(copia)[0] + ".csv"
    if not os.path.exists(saida):
        return {"erro": "LibreOffice não converteu o arquivo"}
    with open(saida, encoding="utf-8", newline="") as f:
        linhas = list(csv.reader(f))
    escolhidas = [l for l in range(len(linhas)) if l < amostra or l >= len(linhas) - amostra]
    return {"linhas": len(linhas), "amostra": {str(l): linhas[l] for l in escolhidas}}


def main():
    trabalho = tempfile.mkdtemp(prefix="zerix-lo-")
    try:
        if sys.argv[1] == "--csv":
            json.dump(csv_json(trabalho, sys.argv[3], int(sys.argv[2])), sys.stdout, ensure_ascii=False)
            return
        arquivos = sys.argv[1:]
        saida = {}
        copias = converte(trabalho, arquivos, "fods")
        for caminho, copia in zip(arquivos, copias):
            fods = os.path.splitext(copia)[0] + ".fods"
            if not os.path.exists(fods):
                saida[caminho] = {"erro": "LibreOffice não converteu o arquivo"}
                continue
            raiz = ET.parse(fods).getroot()
            todos = estilos(raiz)
            planilha = raiz.find(".//office:spreadsheet", NS)
            saida[caminho] = {"abas": [aba_json(t, todos) for t in planilha.findall(q("table:table"))]}
        json.dump(saida, sys.stdout, ensure_ascii=False)
    finally:
        shutil.rmtree(trabalho, ignore_errors=True)


if __name__ == "__main__":
    main()
