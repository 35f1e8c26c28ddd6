#pragma once

// SEFAZ taxpayer lookup: is the state registration of a CNPJ enabled in a state? The question goes
// to the company's NF-e manager gateway (eDoc), which forwards it to the state's SEFAZ and hands
// back its XML reply. Replies are kept a day in ZERIX.CACHE_CADASTRO so that the same CNPJ and
// state do not go out again.

#include "platform/banco/BancoDados.h"
#include "registry/LeituraCadastro.h"

#include <QString>

#include <functional>

class TransporteHttp;

// Gateway settings of a company (ZERIX_NFE.PARAMETROS and the company's CNPJ).
struct ParametrosEDoc {
    QString host;
    QString porta;
    QString grupo;
    QString usuario;
    QString senha; // sent only in the Authorization header
    QString cnpjEmpresa;
};

// Address of the gateway: EDOC_HOST as it is when it starts with "http", else "http://" in front.
QString EnderecoBaseEDoc(const ParametrosEDoc &parametros);

inline const QString kCaminhoConsultaCadastro = QStringLiteral("/ManagerAPIWeb/nfe/conscad");
inline const QString kSemParametrosNfe = QStringLiteral("Parametros NFE não configurado para a empresa");

// Progress texts of a lookup, in the order they are reported.
inline const QString kProgressoInicializando = QStringLiteral("Incializando variáveis de ambiente");
inline const QString kProgressoConsultando = QStringLiteral("Manager eDoc Consultando Sefaz");
inline const QString kProgressoAnalisando = QStringLiteral("Analisando retorno");
inline const QString kProgressoFalhaConexao = QStringLiteral("Conexão com eDoc falhou");

// Replies longer than this are not cached.
constexpr int kTamanhoMaximoCache = 4000;
// Replies longer than this are not read at all: no registration answer is that large.
constexpr qsizetype kTamanhoMaximoResposta = 1 << 20;
// How long the gateway may take to answer.
constexpr int kTempoLimiteEDocMs = 12000;

// The lookup object: one per batch run, one ConsultaCNPJ per order. Not shown on screen; its
// progress texts go to whoever displays them.
class TF_SEFAZ {
public:
    static inline const QString kTitulo = QStringLiteral("Consulta Cadastro");

    using AoProgredir = std::function<void(const QString &texto)>;

    TF_SEFAZ(const BancoDados &Data_Base, TransporteHttp &transporte, AoProgredir aoProgredir = {});

    // 0 enabled, 1 not enabled, -1 no usable answer (another cStat, a gateway exception text, a
    // failed connection, no NF-e parameters). Raises only for a database error while reading
    // the customer's registration of a several-registrations reply.
    int ConsultaCNPJ(const QString &cnpj, const QString &uf);
    // Empties the record; the last result goes back to -1.
    void Inicializa();
    // After ConsultaCNPJ: why the registration could not be checked (the gateway failed, its reply
    // could not be read, SEFAZ gave another status or a situation other than "1" or "0"); empty
    // when SEFAZ answered about it (enabled, not enabled, or no taxpayer in the state: cStat 259).
    QString MotivoSemConsulta() const;

    TXMLCadastro XMLCadastro;
    QString Documento;
    int UltimoResultado = -1;

private:
    void ConsultaCadastroEDoc(const QString &cnpj, const QString &uf, TXMLCadastro &registro);
    QString respostaDoGateway(const ParametrosEDoc &parametros, const QString &cnpj, const QString &uf);
    QString respostaEmCache(const QString &cnpj, const QString &uf);
    void guardaEmCache(const QString &cnpj, const QString &uf, const QString &xml);
    QString inscricaoCliente(const QString &cnpj);
    QString cidadePorCodigo(const QString &codigoIbge, const QString &uf);
    void progride(const QString &texto);

    BancoDados banco_;
    TransporteHttp &transporte_;
    AoProgredir aoProgredir_;
};
