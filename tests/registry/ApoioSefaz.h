#pragma once

// Shared pieces of the SEFAZ tests: the company with its NF-e gateway settings pointed at the
// recording stub, canned replies of the gateway, and a transport that remembers the requests the
// lookup built.

#include "platform/http/Http.h"
#include "platform/http/TransporteCurl.h"
#include "tests/comum/BaseTeste.h"
#include "tests/comum/ServidorStub.h"
#include "tests/registry/Impressao.h"

#include <QList>
#include <QMap>

#include <functional>
#include <optional>

inline const QString kCnpjEmpresa = QStringLiteral("11222333000181");
inline const QString kGrupo = QStringLiteral("GRUPO 1&2");
inline const QString kUsuario = QStringLiteral("edoc");
inline const QString kSenha = QStringLiteral("s3nh@-do-gateway");
inline const QByteArray kCaminho = "/ManagerAPIWeb/nfe/conscad";

// Company 1 (created when missing) is the session's, with CNPJ kCnpjEmpresa; its NF-e parameters
// point at the given host and port.
void criaEmpresaComGateway(const BancoDados &banco, const QString &host, int porta);

// The real transport, with the requests the caller built kept for the test. A time-out given
// here replaces the caller's (so that a test of a slow reply need not wait 12 seconds).
class TransporteGravado : public TransporteHttp {
public:
    RespostaHttp executa(const RequisicaoHttp &requisicao) override;
    QList<RequisicaoHttp> requisicoes;
    std::optional<int> tempoLimiteMs;
    // Changes what goes out (a wrong password, another group) after it was recorded.
    std::function<void(RequisicaoHttp &)> altera;

private:
    TransporteCurl curl_;
};

// A reply with one registration (cStat 111).
QString respostaUmCadastro(const QString &cnpj, const QString &ie, const QString &cSit,
                           const QString &nome = QStringLiteral("CLIENTE TESTE LTDA"));
// A reply with several registrations (cStat 112): one block per (IE, cSit).
QString respostaVariosCadastros(const QString &cnpj, const QList<QPair<QString, QString>> &inscricoes);
// A rejection with another cStat.
QString respostaRejeicao(const QString &cStat);

RespostaRoteirizada xml(const QString &corpo, int atrasoMs = 0);

// The gateway's answer by the CNPJ asked for (CNPJConsCad); an unknown one gets cStat 259.
RespostaRoteirizada respostaPorCnpj(const RequisicaoGravada &requisicao,
                                    const QMap<QString, QString> &respostas);
