// Reads an .xls with libfreexl and prints it as JSON, so the tests compare what an independent
// reader sees. Uses nothing of the project's own code.
//
//   leitor_freexl ARQUIVO [--amostra N]
//
// --amostra N lists the cells of the first and last N rows only; the counts and the sum of the
// numbers always cover every cell.

#include <freexl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string json(const char *texto) {
    std::string s = "\"";
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(texto); *p; ++p) {
        switch (*p) {
        case '"':
            s += "\\\"";
            break;
        case '\\':
            s += "\\\\";
            break;
        case '\n':
            s += "\\n";
            break;
        case '\r':
            s += "\\r";
            break;
        case '\t':
            s += "\\t";
            break;
        default:
            if (*p < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", *p);
                s += buf;
            } else {
                s += static_cast<char>(*p);
            }
        }
    }
    return s + "\"";
}

// %.17g prints enough digits for any double to read back exactly, which the exact comparison in
// the tests relies on.
std::string numero(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Returns 1 so callers can write "return falha(...)" straight out of main.
int falha(const char *onde, int codigo) {
    std::fprintf(stderr, "freexl: %s falhou com %d\n", onde, codigo);
    return 1;
}

} // namespace

// Exit codes: 2 for wrong usage, 1 for a freexl failure, 0 when the JSON was written.
int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: leitor_freexl ARQUIVO [--amostra N]\n");
        return 2;
    }
    // -1 lists every row. A non-numeric or zero argument yields 0, which lists no rows while the
    // counts still cover every cell.
    long amostra = -1;
    if (argc >= 4 && std::strcmp(argv[2], "--amostra") == 0)
        amostra = std::strtol(argv[3], nullptr, 10);

    const void *livro = nullptr;
    int r = freexl_open(argv[1], &livro);
    if (r != FREEXL_OK)
        return falha("freexl_open", r);
    // freexl_open reports success on some broken files but leaves the handle unusable.
    unsigned int abas = 0, versao = 0, codepage = 0, strings = 0;
    if ((r = freexl_get_info(livro, FREEXL_BIFF_SHEET_COUNT, &abas)) != FREEXL_OK)
        return falha("FREEXL_BIFF_SHEET_COUNT", r);
    freexl_get_info(livro, FREEXL_BIFF_VERSION, &versao);
    freexl_get_info(livro, FREEXL_BIFF_CODEPAGE, &codepage);
    freexl_get_info(livro, FREEXL_BIFF_STRING_COUNT, &strings);

    // The whole output is built in memory and written only at the end, so an error partway through
    // leaves stdout empty.
    std::string saida = "{\"info\":{\"versao_biff\":" + std::to_string(versao) +
                        ",\"codepage\":" + std::to_string(codepage) +
                        ",\"strings\":" + std::to_string(strings) + "},\"abas\":[";
    for (unsigned short a = 0; a < abas; ++a) {
        const char *nome = nullptr;
        if ((r = freexl_get_worksheet_name(livro, a, &nome)) != FREEXL_OK)
            return falha("freexl_get_worksheet_name", r);
        // The dimension and cell calls below act on the active sheet, so each sheet must be
        // selected first.
        if ((r = freexl_select_active_worksheet(livro, a)) != FREEXL_OK)
            return falha("freexl_select_active_worksheet", r);
        unsigned int linhas = 0;
        unsigned short colunas = 0;
        if ((r = freexl_worksheet_dimensions(livro, &linhas, &colunas)) != FREEXL_OK)
            return falha("freexl_worksheet_dimensions", r);

        long numeros = 0, textos = 0, datas = 0;
        double soma = 0.0;
        std::string celulas;
        for (unsigned int l = 0; l < linhas; ++l) {
            // With 100 rows and amostra 3, rows 0–2 and 97–99 are listed.
            const bool listar = amostra < 0 || l < static_cast<unsigned long>(amostra) ||
                                l + static_cast<unsigned long>(amostra) >= linhas;
            for (unsigned short c = 0; c < colunas; ++c) {
                FreeXL_CellValue v;
                if ((r = freexl_get_cell_value(livro, l, c, &v)) != FREEXL_OK)
                    return falha("freexl_get_cell_value", r);
                std::string tipo, valor;
                switch (v.type) {
                // Empty cells are neither counted nor listed, which is why the tests expect
                // missing cells for values that should stay empty.
                case FREEXL_CELL_NULL:
                    continue;
                case FREEXL_CELL_INT:
                    tipo = "numero", valor = std::to_string(v.value.int_value), ++numeros;
                    soma += v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    tipo = "numero", valor = numero(v.value.double_value), ++numeros;
                    soma += v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    tipo = "texto", valor = json(v.value.text_value), ++textos;
                    break;
                // freexl returns dates as text. The three types map to "data", "datahora" and
                // "hora", the names confereData expects.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    tipo = v.type == FREEXL_CELL_DATE       ? "data"
                           : v.type == FREEXL_CELL_DATETIME ? "datahora"
                                                            : "hora";
                    valor = json(v.value.text_value), ++datas;
                    break;
                default:
                    // An unknown cell type stops the whole run rather than being skipped.
                    return falha("tipo de celula desconhecido", v.type);
                }
                // Counting and summing have already happened above, so a sample still gives totals
                // over every cell.
                if (!listar)
                    continue;
                if (!celulas.empty())
                    celulas += ",";
                // l and c are zero-based, the same indexing the tests use for row 0 headers.
                celulas += "{\"l\":" + std::to_string(l) + ",\"c\":" + std::to_string(c) + ",\"tipo\":\"" +
                           tipo + "\",\"valor\":" + valor + "}";
            }
        }
        if (a > 0)
            saida += ",";
        saida += "{\"nome\":" + json(nome) + ",\"linhas\":" + std::to_string(linhas) +
                 ",\"colunas\":" + std::to_string(colunas) +
                 ",\"contagem\":{\"numero\":" + std::to_string(numeros) +
                 ",\"texto\":" + std::to_string(textos) + ",\"data\":" + std::to_string(datas) +
                 "},\"soma\":" + numero(soma) + ",\"celulas\":[" + celulas + "]}";
    }
    saida += "]}\n";
    // The handle is closed before output is written; the strings kept in saida are copies.
    freexl_close(livro);
    std::fwrite(saida.data(), 1, saida.size(), stdout);
    return 0;
}
