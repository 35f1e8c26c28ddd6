/*
 * Imports a Roadnet route file. The wrapper at the end reads the whole file, and importaRoadnet
 * hands executaImportacaoRotas a set of stage callbacks: return the bytes, parse them into
 * LinhaRoadnet rows, read the company's parameters, then run ImportadorRoadnet. The importer walks
 * the rows in file order. Each change of route number opens a manifest, and each row's order is
 * linked to the current manifest with its loading position. Orders on a manifest without a
 * registered vehicle are not linked and each counts one error.
 */
#include "routing/U_ImportacaoRoadnetRotas.h"

#include "platform/banco/Consulta.h"

namespace zerix::rotas {

namespace {

class ImportadorRoadnet {
public:
    ImportadorRoadnet(RotaRomaneio& rota, Interacao& interacao, Progresso& progresso)
        : rota_(rota), interacao_(interacao), progresso_(progresso) {}

    FimImportacao importa(const QList<LinhaRoadnet>& linhas) {
        progresso_.inicia(static_cast<int>(linhas.size()), QStringLiteral("Importando rotas Roadnet..."));
        progresso_.contaPassos(kAcaoLinhaImportada, 0);
        EventosEspacados eventos(interacao_);
        for (const LinhaRoadnet& linha : linhas) {
            // The first line always opens a route, whatever its number (0 included).
            if (!rotaAnterior_ || linha.rota != *rotaAnterior_) {
                // The plate and km are taken from the route's first row; later rows of the same
                // route do not change them.
                rota_.abreRomaneio(linha.placa, linha.km, 0);
                rotaAnterior_ = linha.rota;
            }
            pedido(linha);
            // Progress uses the row's own file number, not a loop index, so skipped file lines
            // still advance it correctly.
            progresso_.avanca(linha.numero, QStringLiteral("Importando rotas Roadnet... linha %1").arg(linha.numero));
            eventos.processa();
        }
        return FimImportacao::Normal;
    }

private:
    void pedido(const LinhaRoadnet& linha) {
        const RotaRomaneio::Romaneio& romaneio = rota_.romaneioAtual();
        // A refused order is left to pedidoRecusado and is never linked.
        if (rota_.pedidoRecusado(linha.placa, linha.sequencialPedido, romaneio.sequencial))
            return;
        // The route's "Veículo não cadastrado." row already explains these.
        if (romaneio.codigoVeiculo <= 0) {
            rota_.contaErro();
            return;
        }
        PedidoRoteirizado roteirizado;
        roteirizado.sequencialPedido = linha.sequencialPedido;
        roteirizado.placa = linha.placa;
        roteirizado.ordemCarregamento = linha.posicao;
        roteirizado.gravaOrdemEntrega = true;
        rota_.vinculaPedido(roteirizado, romaneio.sequencial);
    }

    RotaRomaneio& rota_;
    Interacao& interacao_;
    Progresso& progresso_;
    // Only consecutive rows are compared, so a route number that comes back after another route
    // opens a second manifest.
    std::optional<double> rotaAnterior_;
};

} // namespace

ResultadoImportacaoRotas importaRoadnet(const BancoDados& banco, int codigoEmpresa, const QString& caminho,
                                        const QByteArray& bytes, Interacao& interacao, Progresso& progresso,
                                        const OpcoesImportacaoRotas& opcoes) {
    QList<LinhaRoadnet> linhas;
    EtapasImportacao etapas;
    etapas.leBytes = [&] { return bytes; };
    // importa reads linhas, which only this stage fills. Both lambdas capture the locals by
    // reference, and these outlive the executaImportacaoRotas call.
    etapas.interpreta = [&](const QByteArray& lidos) { linhas = leArquivoRoadnet(lidos); };
    etapas.parametros = [&] { return leParametrosImportacao(banco, codigoEmpresa, opcoes); };
    etapas.avisaImportado = opcoes.avisaImportado;
    etapas.importa = [&](RotaRomaneio& rota, const ParametrosImportacao&) {
        return ImportadorRoadnet(rota, interacao, progresso).importa(linhas);
    };
    // Plates are compared with blanks and hyphens stripped; the Visilog import uses
    // NormalizacaoPlaca::HifensEBrancos instead.
    return executaImportacaoRotas(banco, codigoEmpresa, caminho, NormalizacaoPlaca::SemBrancosNemHifens, interacao,
                                  progresso, etapas);
}

} // namespace zerix::rotas

ResultadoImportacaoRotas importaRotasRoadnet(const BancoDados& banco, int codigoEmpresa, const QString& caminho,
                                             Interacao& interacao, Progresso& progresso,
                                             const OpcoesImportacaoRotas& opcoes) {
    // The file is read whole before the run: a file that cannot be read is the caller's error
    // (it reaches the error dialog), not an import outcome.
    const QByteArray bytes = zerix::rotas::leArquivoRota(caminho);
    return zerix::rotas::importaRoadnet(banco, codigoEmpresa, caminho, bytes, interacao, progresso, opcoes);
}
