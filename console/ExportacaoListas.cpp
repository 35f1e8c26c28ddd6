/*
 * Writes the console's four remessa lists into the configured export folder: orders and customers
 * as text lines for the route planner, and as .xls sheets for the tracker. Each
 * ExportaListaRemessa overload hands its list to exportaTexto or exportaPlanilha. Both first run
 * iniciaExportacao, which checks the folder, starts the progress panel and builds the file name
 * from the database server's clock. A text export moves to the next free name in the series, while
 * a spreadsheet export asks before replacing an existing file. The result is the file name
 * written, or no value when the user declines or the spreadsheet cannot be saved.
 */
#include "console/ExportacaoListas.h"

#include "platform/Erro.h"
#include "platform/interacao/Interacao.h"
#include "platform/planilha/planilha.h"
#include "platform/texto/windows1252.h"
#include "plugin/U_Rotinas.h"
#include "routing/SaidaRemessa.h"

#include <QDir>
#include <QFileInfo>

using zerix::planilha::Celula;

namespace {

// The date cells show day/month/year whatever the reader's language.
const QString kFormatoDataPlanilha = QStringLiteral("dd/mm/yyyy");

// Prefix and extension that NomeArquivoListaRemessa puts around the timestamp.
struct DescricaoTipo {
    QString prefixo;
    QString extensao;
};

// Orders take PED and customers CLI; route-planner kinds write .txt and tracker kinds .xls. A
// value outside the enum gets an empty prefix and extension.
DescricaoTipo descricao(TipoListaRemessa tipo) {
    switch (tipo) {
    case TipoListaRemessa::PedidosRoteirizador:
        return {QStringLiteral("PED"), QStringLiteral(".txt")};
    case TipoListaRemessa::ClientesRoteirizador:
        return {QStringLiteral("CLI"), QStringLiteral(".txt")};
    case TipoListaRemessa::PedidosRastreador:
        return {QStringLiteral("PED"), QStringLiteral(".xls")};
    case TipoListaRemessa::ClientesRastreador:
        return {QStringLiteral("CLI"), QStringLiteral(".xls")};
    }
    return {};
}

// Date and time as the workstation's short date and long time formats render them; a time of
// exactly midnight is not shown at all.
QString textoDataHora(const QDateTime &dataHora) {
    // Fixed patterns: 14:30:05 gives "dd/MM/yyyy 14:30:05", while midnight leaves only the date,
    // so that file name lacks its "_HHmmss" part.
    QString texto = dataHora.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (dataHora.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + dataHora.time().toString(QStringLiteral("HH:mm:ss"));
    return texto;
}

// The native separator is added even when the folder already ends with one.
QString caminhoNaPasta(const QString &pasta, const QString &nome) {
    return pasta + QDir::separator() + nome;
}

// Common start of every kind: the folder must be configured; the progress panel counts records.
QString iniciaExportacao(const DestinoExportacao &destino, TipoListaRemessa tipo, int registros) {
    // A blank or whitespace-only folder shows the message, closes the panel and throws
    // AcaoInterrompida before any file or name exists, so callers must expect that exception.
    if (destino.pasta.trimmed().isEmpty()) {
        destino.interacao.erro(kMensagemPastaExportacao);
        destino.progresso.termina();
        throw AcaoInterrompida();
    }
    // The panel is sized to the record count, one step per record.
    destino.progresso.inicia(registros, QStringLiteral("..."));
    const bool pedidos =
        tipo == TipoListaRemessa::PedidosRoteirizador || tipo == TipoListaRemessa::PedidosRastreador;
    destino.progresso.contaPassos(
        pedidos ? QStringLiteral("Gravando pedido") : QStringLiteral("Gravando cliente"), 1);
    // Lets the panel paint before the writing loop starts.
    destino.interacao.processaEventos();
    return NomeArquivoListaRemessa(tipo, DataHoraServidor(destino.banco));
}

QString rotuloProgresso(const QString &nome) {
    return QStringLiteral("Gerando Arquivo %1...").arg(nome);
}

// The first name of the series "PED…_143005.txt", "PED…_143005_1.txt", "_2" … that is free in the
// folder: a text export never replaces a file it did not write (another workstation's export of
// the same second, say).
QString nomeLivre(const QString &pasta, const QString &nome) {
    // Trace for "PEDx_143005.txt": the base is "PEDx_143005" and the extension ".txt". If that
    // file exists, "PEDx_143005_1.txt" is tried, then "_2", and so on until one is absent.
    const QFileInfo info(nome);
    const QString base = info.completeBaseName();
    const QString extensao = QLatin1Char('.') + info.suffix();
    QString livre = nome;
    // Existence is checked again on every pass, so the counter only stops at a name free at the
    // time of the check.
    for (int copia = 1; QFileInfo::exists(caminhoNaPasta(pasta, livre)); ++copia)
        livre = base + QLatin1Char('_') + QString::number(copia) + extensao;
    return livre;
}

template <typename Registro>
QString exportaTexto(const DestinoExportacao &destino, TipoListaRemessa tipo,
                     const ListaRemessa<Registro> &lista) {
    // The folder check and progress start run before the free-name search, so a missing folder
    // never reaches the file system.
    const QString nome = nomeLivre(destino.pasta, iniciaExportacao(destino, tipo, lista.tamanho()));
    const QString rotulo = rotuloProgresso(nome);
    destino.progresso.avanca(0, rotulo);
    // Written aside and moved to its name only when whole (every write, the flush and the close
    // checked): a failure leaves no half-written file behind, and a name taken meanwhile is
    // refused rather than replaced.
    ArquivoTextoRemessa arquivo(caminhoNaPasta(destino.pasta, nome));
    // Zero-based record index passed to the progress panel.
    int posicao = 0;
    EventosEspacados eventos(destino.interacao); // a few repaints a second, not one per record
    for (const auto &entrada : lista) {
        eventos.avanca(destino.progresso, posicao++, rotulo);
        arquivo.escreveLinha(LinhaArquivoRoteirizador(entrada.registro));
    }
    // Only after this call does the file appear under its name; an exception thrown earlier leaves
    // the folder without it.
    arquivo.conclui();
    return nome;
}

// Empty strings and invalid dates become blank cells rather than empty text or a bad date.
Celula texto(const QString &valor) {
    return valor.isEmpty() ? Celula() : Celula::texto(valor);
}
Celula numero(double valor) {
    return Celula::numero(valor);
}
Celula data(const QDate &valor) {
    return valor.isValid() ? Celula::data(valor, kFormatoDataPlanilha) : Celula();
}

// The 24 cells follow the order of the orders column list in ColunasPlanilhaRastreador (Longitude
// before Latitude), so adding a field means changing both places together.
QList<Celula> celulas(const TPedidoRastreador &p) {
    return {texto(p.Documento),
            texto(p.CNPJCliente),
            texto(p.Nome),
            texto(p.DTRegistro),
            data(p.DTPrevistaOperacao),
            numero(p.Peso),
            numero(p.Volume),
            numero(p.Valor),
            numero(p.TempoServico),
            numero(p.InicioJanela),
            numero(p.FimJanela),
            texto(p.Endereco),
            texto(p.Numero),
            texto(p.Bairro),
            texto(p.Cidade),
            texto(p.EstadoUF),
            texto(p.CEP),
            texto(p.Complemento),
            texto(p.Referencia),
            numero(p.Longitude),
            numero(p.Latitude),
            texto(p.Obs),
            texto(p.TipoTrans),
            texto(p.TipoOperacao)};
}

// The 36 cells follow the customers column list, with Latitude before Longitude here, unlike the
// orders sheet.
QList<Celula> celulas(const TClienteRastreador &c) {
    return {texto(c.IDEntrada),
            texto(c.CNPJ),
            texto(c.Nome),
            texto(c.Endereco),
            texto(c.Numero),
            texto(c.Referencia),
            texto(c.Bairro),
            texto(c.Cidade),
            texto(c.EstadoUF),
            texto(c.CEP),
            texto(c.Interfac),
            texto(c.Complemento),
            numero(c.Latitude),
            numero(c.Longitude),
            texto(c.TipoTransp),
            texto(c.DTRegistro),
            numero(c.InicioJanela),
            numero(c.FimJanela),
            numero(c.TempoServico),
            texto(c.CodSetor),
            texto(c.DescSetor),
            texto(c.CodSubSetor),
            texto(c.DescSubSetor),
            texto(c.CodRegiao),
            texto(c.DescRegiao),
            texto(c.Obs),
            texto(c.EndereTransp),
            texto(c.NumTransp),
            texto(c.CepTransp),
            texto(c.BairroTransp),
            texto(c.CidadeTransp),
            texto(c.EstadoUFTransp),
            texto(c.ComplemTransp),
            texto(c.NomeTransp),
            numero(c.LatitudeTransp),
            numero(c.LongitudeTransp)};
}

// The sheet and its title row are created on the first record, so an empty list reaches conclui
// without any sheet or title row.
void gravaPlanilha(const QString &caminho, TipoListaRemessa tipo, const auto &lista,
                   const DestinoExportacao &destino, const QString &rotulo) {
    const auto &colunas = ColunasPlanilhaRastreador(tipo);
    auto escritor = zerix::planilha::criaEscritorPlanilha(caminho, zerix::planilha::Formato::Xls);
    int posicao = 0;
    EventosEspacados eventos(destino.interacao); // a few repaints a second, not one per record
    for (const auto &entrada : lista) {
        if (posicao == 0) {
            QList<double> larguras;
            QList<Celula> titulos;
            // Widths and titles come from one list, so each title cell lines up with its width.
            for (const auto &coluna : colunas) {
                larguras.append(coluna.largura);
                titulos.append(Celula::texto(coluna.titulo));
            }
            escritor->novaAba(NomeAbaRastreador(tipo), larguras);
            escritor->escreveLinha(titulos);
        }
        eventos.avanca(destino.progresso, posicao++, rotulo);
        escritor->escreveLinha(celulas(entrada.registro));
    }
    // Finishes the file.
    escritor->conclui();
}

template <typename Registro>
std::optional<QString> exportaPlanilha(const DestinoExportacao &destino, TipoListaRemessa tipo,
                                       const ListaRemessa<Registro> &lista) {
    // No free-name search here: an existing file with this name is handled by the question below
    // instead.
    const QString nome = iniciaExportacao(destino, tipo, lista.tamanho());
    const QString rotulo = rotuloProgresso(nome);
    destino.progresso.avanca(0, rotulo);
    const QString caminho = caminhoNaPasta(destino.pasta, nome);
    // The question is asked only when the file already exists; declining returns no value with
    // nothing written.
    if (QFileInfo::exists(caminho) && !destino.interacao.perguntaCom(kPerguntaSobrescrever, {{}, true}))
        return std::nullopt;
    // Only ErroPlanilha is turned into a warning; any other exception, including AcaoInterrompida,
    // reaches the caller.
    try {
        gravaPlanilha(caminho, tipo, lista, destino, rotulo);
    } catch (const zerix::planilha::ErroPlanilha &) {
        // The writer leaves an existing file untouched and removes its own temporary file.
        destino.interacao.aviso(kErroSalvarPlanilha + caminho);
        return std::nullopt;
    }
    return nome;
}

} // namespace

// Trace: "dd/MM/yyyy 14:30:05" loses its slashes and colons and its space becomes "_", giving
// "ddMMyyyy_143005", so orders for the route planner are named "PEDddMMyyyy_143005.txt".
QString NomeArquivoListaRemessa(TipoListaRemessa tipo, const QDateTime &dataHoraServidor) {
    QString data = textoDataHora(dataHoraServidor);
    data = SubstituiTexto(data, QStringLiteral("/"), QString());
    data = SubstituiTexto(data, QStringLiteral(":"), QString());
    data = SubstituiTexto(data, QStringLiteral(" "), QStringLiteral("_"));
    const DescricaoTipo d = descricao(tipo);
    return d.prefixo + data + d.extensao;
}

// The fields are placed back to back in this order with nothing between them, so any padding must
// already be inside each field.
QString LinhaArquivoRoteirizador(const TPedidoRoteirizador &p) {
    return p.idCliente + p.numeroPedido + p.pedidoInativo + p.peso + p.volume;
}

// Same back-to-back layout, with TELEFONE and FAX last.
QString LinhaArquivoRoteirizador(const TClienteRoteirizador &c) {
    return c.id + c.nome + c.endereco + c.cidade + c.estado + c.cep + c.telefone + c.fax;
}

// Only the customers kind gets its own tab name; every other kind gets the orders tab.
QString NomeAbaRastreador(TipoListaRemessa tipo) {
    return tipo == TipoListaRemessa::ClientesRastreador ? QStringLiteral("Clientes_xls")
                                                        : QStringLiteral("Pedidos_xls");
}

// The lists are function-local statics built on the first call, and the returned reference stays
// valid for the rest of the program. Only ClientesRastreador selects the customers list.
const QList<ColunaPlanilhaRastreador> &ColunasPlanilhaRastreador(TipoListaRemessa tipo) {
    static const QList<ColunaPlanilhaRastreador> pedidos{
        {QStringLiteral("Documento"), 12},
        {QStringLiteral("CNPJ Cliente"), 15},
        {QStringLiteral("Nome"), 7},
        {QStringLiteral("Dt. Registro"), 15},
        {QStringLiteral("Dt Prevista de Operacao"), 26},
        {QStringLiteral("Peso"), 7},
        {QStringLiteral("Volume"), 9},
        {QStringLiteral("Valor"), 8},
        {QStringLiteral("Tempo Servico"), 16},
        {QStringLiteral("Inicio Janela"), 16},
        {QStringLiteral("Fim Janela"), 13},
        {QStringLiteral("Endereco"), 11},
        {QStringLiteral("Numero"), 9},
        {QStringLiteral("Bairro"), 9},
        {QStringLiteral("Cidade"), 9},
        {QStringLiteral("Estado (UF)"), 14},
        {QStringLiteral("CEP"), 6},
        {QStringLiteral("Complemento"), 14},
        {QStringLiteral("Referencia"), 13},
        {QStringLiteral("Longitude"), 12},
        {QStringLiteral("Latitude"), 11},
        {QStringLiteral("Obs."), 7},
        {QStringLiteral("Tipo Trans (D,I)"), 19},
        {QStringLiteral("Tipo Operacao"), 16},
    };
    static const QList<ColunaPlanilhaRastreador> clientes{
        {QStringLiteral("ID_Entrada"), 13},
        {QStringLiteral("CNPJ"), 7},
        {QStringLiteral("Nome"), 7},
        {QStringLiteral("Endereco"), 11},
        {QStringLiteral("Numero"), 9},
        {QStringLiteral("Referencia"), 13},
        {QStringLiteral("Bairro"), 9},
        {QStringLiteral("Cidade"), 9},
        {QStringLiteral("Estado (UF)"), 14},
        {QStringLiteral("CEP"), 6},
        {QStringLiteral("Interface"), 12},
        {QStringLiteral("Complemento"), 14},
        {QStringLiteral("Latitude"), 11},
        {QStringLiteral("Longitude"), 12},
        {QStringLiteral("Tipo Transp (D,I)"), 20},
        {QStringLiteral("Dt. Registro"), 15},
        {QStringLiteral("Inicio Janela"), 16},
        {QStringLiteral("Fim Janela"), 13},
        {QStringLiteral("Tempo Servico"), 16},
        {QStringLiteral("Cod. Setor"), 13},
        {QStringLiteral("Descr. Setor"), 15},
        {QStringLiteral("Cod. SubSetor"), 16},
        {QStringLiteral("Descr. SubSetor"), 18},
        {QStringLiteral("Cod Regiao"), 13},
        {QStringLiteral("Descr. Regiao"), 16},
        {QStringLiteral("Obs."), 7},
        {QStringLiteral("Endere. Transp"), 17},
        {QStringLiteral("Num. Transp"), 14},
        {QStringLiteral("CEP Transp"), 13},
        {QStringLiteral("Bairro Transp"), 16},
        {QStringLiteral("Cidade Transp"), 16},
        {QStringLiteral("Estado (UF) Transp"), 21},
        {QStringLiteral("Complemento Transp"), 21},
        {QStringLiteral("Nome Transp"), 14},
        {QStringLiteral("Latitude Transp"), 18},
        {QStringLiteral("Longitude Transp"), 19},
    };
    return tipo == TipoListaRemessa::ClientesRastreador ? clientes : pedidos;
}

// The text kinds always return a name when they return at all; failures leave as exceptions.
std::optional<QString> ExportaListaRemessa(const DestinoExportacao &destino,
                                           const ListaRemessa<TPedidoRoteirizador> &lista) {
    return exportaTexto(destino, TipoListaRemessa::PedidosRoteirizador, lista);
}

std::optional<QString> ExportaListaRemessa(const DestinoExportacao &destino,
                                           const ListaRemessa<TClienteRoteirizador> &lista) {
    return exportaTexto(destino, TipoListaRemessa::ClientesRoteirizador, lista);
}

// The spreadsheet kinds may return no value, either when the user keeps an existing file or when
// the save fails.
std::optional<QString> ExportaListaRemessa(const DestinoExportacao &destino,
                                           const ListaRemessa<TPedidoRastreador> &lista) {
    return exportaPlanilha(destino, TipoListaRemessa::PedidosRastreador, lista);
}

std::optional<QString> ExportaListaRemessa(const DestinoExportacao &destino,
                                           const ListaRemessa<TClienteRastreador> &lista) {
    return exportaPlanilha(destino, TipoListaRemessa::ClientesRastreador, lista);
}
