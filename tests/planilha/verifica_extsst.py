#!/usr/bin/python3
"""Checks the EXTSST record of an .xls against its shared string table (SST and CONTINUE records).

    verifica_extsst.py ARQUIVO

Excel uses EXTSST to find strings without reading the whole table, and none of the reading
libraries looks at it, so its offsets are checked here: bucket k must point at string k * dsst, both
as a Workbook stream offset and as an offset inside its record (counting the 4-byte header). The
stream comes out of the compound file through xlrd's own container reader.
Prints {"strings": n, "dsst": d, "baldes": b, "erros": [...]}.
"""
import json
import struct
import sys

from xlrd import compdoc

SST, CONTINUE, EXTSST, EOF = 0x00FC, 0x003C, 0x00FF, 0x000A


def registros(fluxo):
    pos = 0
    while pos + 4 <= len(fluxo):
        tipo, tamanho = struct.unpack_from("<HH", fluxo, pos)
        yield tipo, pos, fluxo[pos + 4:pos + 4 + tamanho]
        if tipo == EOF:
            return
        pos += 4 + tamanho


def posicoes_das_strings(blocos):
    """blocos: [(record offset in the stream, data)] of the SST and its CONTINUEs.
    Returns, per string, (stream offset, offset inside its record counting the header)."""
    posicoes = []
    b, i = 0, 8  # after cstTotal and cstUnique
    total = struct.unpack_from("<I", blocos[0][1], 4)[0]
    while len(posicoes) < total:
        inicio, dados = blocos[b]
        if i >= len(dados):  # the string starts in the next record
            b, i = b + 1, 0
            continue
        posicoes.append((inicio + 4 + i, 4 + i))
        cch, flags = struct.unpack_from("<HB", dados, i)
        if flags & 0x0C:
            raise ValueError("string com formatação ou dados fonéticos")
        i += 3
        largura = 2 if flags & 1 else 1
        while cch > 0:
            if i >= len(dados):  # characters go on in the next record, behind a flags byte
                b, i = b + 1, 0
                inicio, dados = blocos[b]
                largura = 2 if dados[0] & 1 else 1
                i = 1
            cabem = min(cch, (len(dados) - i) // largura)
            cch -= cabem
            i += cabem * largura
    return posicoes


def main():
    with open(sys.argv[1], "rb") as f:
        fluxo = compdoc.CompDoc(f.read(), logfile=sys.stderr).get_named_stream("Workbook")
    blocos, extsst, anterior = [], None, None
    for tipo, pos, dados in registros(fluxo):
        if tipo == SST or (tipo == CONTINUE and anterior in (SST, CONTINUE) and blocos):
            blocos.append((pos, dados))
        elif tipo == EXTSST:
            extsst = dados
        anterior = tipo if tipo != CONTINUE or anterior in (SST, CONTINUE) else None
    if not blocos or extsst is None:
        json.dump({"erros": ["sem SST ou sem EXTSST"]}, sys.stdout)
        return
    erros = []
    posicoes = posicoes_das_strings(blocos)
    dsst = struct.unpack_from("<H", extsst, 0)[0]
    baldes = (len(extsst) - 2) // 8
    if dsst < 8:
        erros.append("dsst %d < 8" % dsst)
    esperados = (len(posicoes) + dsst - 1) // dsst if dsst else 0
    if baldes != esperados or baldes > 128:
        erros.append("%d baldes para %d strings com dsst %d" % (baldes, len(posicoes), dsst))
    for k in range(baldes):
        ib, cb = struct.unpack_from("<IH", extsst, 2 + 8 * k)
        if k * dsst < len(posicoes) and (ib, cb) != posicoes[k * dsst]:
            erros.append("balde %d: (%d, %d) em vez de %s" % (k, ib, cb, posicoes[k * dsst]))
    json.dump({"strings": len(posicoes), "dsst": dsst, "baldes": baldes, "erros": erros[:10]}, sys.stdout)


if __name__ == "__main__":
    main()
