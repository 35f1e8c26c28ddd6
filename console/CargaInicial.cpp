/*
 * Loads three pick lists into memory: active product groups with their families, active vehicles,
 * and customers billed in a period. The user ticks shown rows, and the ticks become export files
 * or vehicle sends. Each button handler clears the last file and result, runs its gera step and
 * records the outcome with registra. The gera steps ask for confirmation and store the ticked keys
 * as IN-clause lists in the database. They then call the remessa writers or, with layout 4, pass
 * each ticked vehicle to the monitoring send screen. Lists open lazily, and the customer list
 * remembers the period it was loaded for.
 */
#include "console/CargaInicial.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/Interacao.h"
#include "plugin/U_Rotinas.h"
#include "routing/EscritoresRemessa.h"
#include "routing/U_ExportacaoPathFindClientes.h"

#include <QHash>
#include <QSqlRecord>

// Product rows are keyed by group and family together; SELECIONADO starts at 0 on every load, so
// reopening the list clears its ticks.
const QString kSqlProdutosCarga = QStringLiteral(R"(
SELECT G.CODIGO_GRUPO,
       G.DESCRICAO AS GRUPO,
       F.CODIGO_FAMILIA,
       F.DESCRICAO AS FAMILIA,
       0 AS SELECIONADO
  FROM ZERIX_MAT.GRUPO G
  JOIN ZERIX_MAT.FAMILIA F ON F.CODIGO_FAMILIA = G.CODIGO_FAMILIA
 WHERE G.ATIVO = 1
 ORDER BY F.CODIGO_FAMILIA, G.CODIGO_GRUPO
)");

// Left joins keep vehicles that have no model, owner or denomination; CODIGO is the key used for
// ticking and for the IN list.
const QString kSqlVeiculosCarga = QStringLiteral(R"(
SELECT E.CODIGO_EQUIPAMENTO AS CODIGO,
       E.NUMERO_PLACA,
       E.UF_PLACA,
       M.DESCRICAO AS MODELO,
       P.DESCRICAO AS PROPRIETARIO,
       D.DESCRICAO AS DENOMINACAO,
       E.ID_INTEGRACAO_RAVEX,
       0 AS SELECIONADO
  FROM ZERIX_FRO.EQUIPAMENTO E
  LEFT JOIN ZERIX_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO
  LEFT JOIN ZERIX_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO
  LEFT JOIN ZERIX_FRO.DENOMINACAO D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO
 WHERE E.ATIVO_INATIVO = 'A'
   AND E.CODIGO_EQUIPAMENTO IS NOT NULL
 ORDER BY E.CODIGO_EQUIPAMENTO
)");

namespace {


// A key read from a row as the grid hands it: an integer, or an error naming the value.
int inteiro(const QVariant& valor) {
    // Accepts any value that reads as a whole number: 7 and 7.0 give 7, while 7.5 (cast to 7,
    // which differs), non-numeric text and null throw.
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    if (valor.isNull() || !ok || numero != static_cast<double>(static_cast<int>(numero)))
        throw Erro(QStringLiteral("'%1' não é um valor inteiro válido.").arg(valor.toString()));
    return static_cast<int>(numero);
}

// A key as text: the fields' numbers side by side (a missing value stays apart from any number).
QString textoChave(const QVariantList& valores) {
    QStringList partes;
    for (const QVariant& valor : valores)
        partes << (valor.isNull() ? QStringLiteral("-") : QString::number(valor.toDouble(), 'g', 17));
    return partes.join(QLatin1Char(';'));
}

QString textoMarcacao(ModoMarcacaoCarga modo) {
    switch (modo) {
    case ModoMarcacaoCarga::Desmarcar:
        return QStringLiteral("Desmarcando registros...");
    case ModoMarcacaoCarga::Selecionar:
        return QStringLiteral("Selecionando registros...");
    case ModoMarcacaoCarga::Inverter:
        return QStringLiteral("Invertendo seleção de registros...");
    }
    // A mode outside the three cases gives empty progress text.
    return {};
}

// The list's focused row comes back to where it was, whatever the button did.
class LinhaAtualPreservada {
public:
    explicit LinhaAtualPreservada(DadosListaCarga& lista) : lista_(lista), linha_(lista.linhaAtual()) {}
    // Clamped to the last row because the list may have shrunk: a saved row 7 on a list now
    // holding 4 rows becomes 3, and on an empty list it becomes -1.
    ~LinhaAtualPreservada() { lista_.defineLinhaAtual(qMin(linha_, lista_.linhas() - 1)); }
    LinhaAtualPreservada(const LinhaAtualPreservada&) = delete;
    LinhaAtualPreservada& operator=(const LinhaAtualPreservada&) = delete;

private:
    DadosListaCarga& lista_;
    int linha_;
};

// The monitoring screen is released on every path.
class EnvioAberto {
public:
    // Opens the screen for the company on construction and releases it in the destructor, so an
    // exception while sending still releases it.
    EnvioAberto(EnvioVeiculosMonitoramento& envio, int empresa) : envio_(envio) { envio_.abre(empresa); }
    ~EnvioAberto() { envio_.libera(); }
    EnvioAberto(const EnvioAberto&) = delete;
    EnvioAberto& operator=(const EnvioAberto&) = delete;

private:
    EnvioVeiculosMonitoramento& envio_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Lists

int DadosListaCarga::totalSelecionados() const {
    int total = 0;
    for (int linha = 0; linha < linhas(); ++linha)
        total += selecionado(linha) == 1 ? 1 : 0;
    return total;
}

int DadosListaCarga::localiza(const QStringList& campos, const QVariantList& valores) const {
    // Returns the first row whose every field is non-null and equal as a double to its value, or
    // -1 on mismatched counts or no match; with no fields, the first row matches at once.
    if (campos.size() != valores.size())
        return -1;
    for (int linha = 0; linha < linhas(); ++linha) {
        bool igual = true;
        for (int i = 0; i < campos.size() && igual; ++i) {
            const QVariant celula = valor(linha, campos[i]);
            igual = !celula.isNull() && celula.toDouble() == valores[i].toDouble();
        }
        if (igual)
            return linha;
    }
    return -1;
}

void ListaCarga::carrega(Consulta& consulta) {
    // State is cleared first and aberta_ set only after the last row, so a query failing midway
    // leaves the list closed and empty, and the SeFechada openers retry it.
    aberta_ = false;
    campos_.clear();
    registros_.clear();
    linhaAtual_ = -1;
    const QSqlRecord registro = consulta.registro();
    // Names are stored upper-cased and valor and defineValor upper-case the name asked, so field
    // lookups ignore case.
    for (int i = 0; i < registro.count(); ++i)
        campos_.append(registro.fieldName(i).toUpper());
    while (consulta.proxima()) {
        QVariantList linha;
        for (int i = 0; i < campos_.size(); ++i)
            linha.append(consulta.valor(i));
        registros_.append(std::move(linha));
    }
    aberta_ = true;
    // Focus starts on the first row, or -1 when the query returned none.
    linhaAtual_ = registros_.isEmpty() ? -1 : 0;
}

QVariant ListaCarga::valor(int linha, const QString& campo) const {
    const qsizetype indice = campos_.indexOf(campo.toUpper());
    // Out-of-range rows and unknown fields give a null value instead of failing.
    if (linha < 0 || linha >= linhas() || indice < 0)
        return {};
    return registros_[linha][indice];
}

void ListaCarga::defineValor(int linha, const QString& campo, const QVariant& valor) {
    const qsizetype indice = campos_.indexOf(campo.toUpper());
    // Writes outside the rows or to an unknown field are ignored.
    if (linha >= 0 && linha < linhas() && indice >= 0)
        registros_[linha][indice] = valor;
}

// ---------------------------------------------------------------------------------------------
// Statements, parameters

QString SqlClientesCarga(const Dialeto& dialeto) {
    return SqlCargaInicialCliente(dialeto);
}

// ---------------------------------------------------------------------------------------------
// CargaInicial

CargaInicial::CargaInicial(BancoDados banco, Interacao& interacao, Progresso& progresso)
    : CargaInicial(std::move(banco), interacao, progresso, std::make_unique<ListaCarga>(),
                   std::make_unique<ListaCarga>(), std::make_unique<ListaCarga>()) {}

// Takes the lists as DadosListaCarga so any implementation can stand in; the shorter constructor
// gives three ListaCarga.
CargaInicial::CargaInicial(BancoDados banco, Interacao& interacao, Progresso& progresso,
                           std::unique_ptr<DadosListaCarga> produtos,
                           std::unique_ptr<DadosListaCarga> veiculos,
                           std::unique_ptr<DadosListaCarga> clientes)
    : banco_(std::move(banco)), interacao_(interacao), progresso_(progresso), produtos_(std::move(produtos)),
      veiculos_(std::move(veiculos)), clientes_(std::move(clientes)) {}

void CargaInicial::abre(DadosListaCarga& lista, const QString& sql,
                        std::initializer_list<std::pair<QString, QVariant>> parametros) {
    Consulta consulta(banco_, sql);
    for (const auto& [nome, valor] : parametros)
        consulta.vincula(nome, valor);
    consulta.executa();
    lista.carrega(consulta);
}

void CargaInicial::abreProdutosSeFechada() {
    // Opens only the first time, so later calls keep the ticks.
    if (!produtos_->aberta())
        abre(*produtos_, kSqlProdutosCarga);
}

void CargaInicial::abreVeiculosSeFechada() {
    if (!veiculos_->aberta())
        abre(*veiculos_, kSqlVeiculosCarga);
}

void CargaInicial::reabreVeiculos() {
    // Reloads unconditionally, dropping every tick.
    abre(*veiculos_, kSqlVeiculosCarga);
}

void CargaInicial::CarregaClientesCarga(int empresa, const QDate& inicial, const QDate& final) {
    // The period is cleared before loading and set only after it, so a failed load never leaves a
    // period that no longer matches the list.
    periodoClientes_.reset();
    abre(*clientes_, SqlCargaInicialCliente(banco_.dialeto()),
         {{QStringLiteral(":CODIGO_EMPRESA"), empresa},
          {QStringLiteral(":DATA_FATURAMENTO_INICIAL"), inicial},
          {QStringLiteral(":DATA_FATURAMENTO_FINAL"), final}});
    periodoClientes_ = std::pair{inicial, final};
}

// linhasMostradas are row indexes into the list; each one's key is read as integers and the first
// row with that key is ticked, unticked or flipped. For Inverter, two shown rows with the same key
// flip that row twice and leave it as it was.
bool CargaInicial::MarcaRegistrosCarga(const QList<int>& linhasMostradas, ModoMarcacaoCarga modo,
                                       TipoListaCarga tipo) {
    DadosListaCarga& dados = lista(tipo);
    const QString texto = textoMarcacao(modo);
    const QStringList chave = tipo == TipoListaCarga::Produtos ? QStringList{QStringLiteral("CODIGO_GRUPO"),
                                                                             QStringLiteral("CODIGO_FAMILIA")}
                                                               : QStringList{QStringLiteral("CODIGO")};
    int posicao = 0;
    try {
        // The panel's top is the last index; qMax keeps it at 0 for an empty selection.
        progresso_.inicia(qMax(0, static_cast<int>(linhasMostradas.size()) - 1), texto);
        // Every shown row is located by its key, as the dataset's Locate finds the first row of a
        // key; worked out once so that long lists do not take quadratic time.
        QHash<QString, int> primeiraLinha;
        // Walking backwards lets earlier rows overwrite later ones: rows 5 then 2 with key '5;12'
        // leave 2, the first row of that key.
        for (int linha = dados.linhas() - 1; linha >= 0; --linha) {
            QVariantList valores;
            for (const QString& coluna : chave)
                valores.append(dados.valor(linha, coluna));
            primeiraLinha.insert(textoChave(valores), linha);
        }
        for (int i = 0; i < linhasMostradas.size(); ++i) {
            QVariantList valores;
            for (const QString& coluna : chave)
                valores.append(inteiro(dados.valor(linhasMostradas[i], coluna)));
            // A key with no row is skipped without moving the progress position.
            const int linha = primeiraLinha.value(textoChave(valores), -1);
            if (linha >= 0) {
                const int valor = modo == ModoMarcacaoCarga::Inverter
                                      ? (dados.selecionado(linha) == 1 ? 0 : 1)
                                      : static_cast<int>(modo);
                dados.defineSelecionado(linha, valor);
                posicao = i;
                progresso_.avanca(posicao, texto);
            }
            interacao_.processaEventos();
        }
        progresso_.avanca(posicao, QString());
        progresso_.termina();
        return true;
    } catch (const std::exception& e) {
        progresso_.avanca(posicao, QString());
        progresso_.termina();
        interacao_.erro(QStringLiteral("Ocorreu o seguinte erro: %1").arg(mensagemDe(e)));
        return false;
    }
}

int CargaInicial::MarcaVeiculosSelecionados() {
    // The IN list is cleared before anything else, even when the list is closed, so codes from an
    // earlier run never reach the file.
    LimpaClausulaIn(banco_, kChaveVeiculos);
    int total = 0;
    if (!veiculos_->aberta())
        return total;
    for (int linha = 0; linha < veiculos_->linhas(); ++linha) {
        if (veiculos_->selecionado(linha) != 1)
            continue;
        // A non-integer code throws here and ends the whole step.
        GravaClausulaIn(banco_, kChaveVeiculos, inteiro(veiculos_->valor(linha, QStringLiteral("CODIGO"))));
        ++total;
    }
    return total;
}

int CargaInicial::MarcaProdutosSelecionados() {
    LimpaClausulaIn(banco_, kChaveFamilias);
    LimpaClausulaIn(banco_, kChaveGrupos);
    int total = 0;
    if (!produtos_->aberta())
        return total;
    // Families and groups go into two independent lists: the file takes every product whose
    // family is among the ticked families and whose group is among the ticked groups.
    for (int linha = 0; linha < produtos_->linhas(); ++linha) {
        if (produtos_->selecionado(linha) != 1)
            continue;
        GravaClausulaIn(banco_, kChaveFamilias,
                        inteiro(produtos_->valor(linha, QStringLiteral("CODIGO_FAMILIA"))));
        GravaClausulaIn(banco_, kChaveGrupos,
                        inteiro(produtos_->valor(linha, QStringLiteral("CODIGO_GRUPO"))));
        // Counts ticked rows, not distinct families or groups.
        ++total;
    }
    return total;
}

ResultadoCarga CargaInicial::registra(ResultadoCarga resultado) {
    ultimoResultado_ = resultado;
    return resultado;
}

bool CargaInicial::pastaConfigurada(const ConsoleCarga& console) {
    // Whitespace-only counts as unset; on refusal the panel is ended too, so callers just return.
    if (!console.pastaExportacao.trimmed().isEmpty())
        return true;
    interacao_.erro(kPastaNaoConfigurada);
    progresso_.termina();
    return false;
}

ResultadoCarga CargaInicial::btnCargaProdutosClick(const ConsoleCarga& console) {
    // File name and result are cleared first, so a declined or refused run leaves neither from an
    // earlier one.
    ultimoArquivo_.clear();
    ultimoResultado_.reset();
    return registra(geraCargaProdutos(console));
}

ResultadoCarga CargaInicial::geraCargaProdutos(const ConsoleCarga& console) {
    if (!interacao_.perguntaCom(kPerguntaCargaProdutos, {console.titulo}))
        return ResultadoCarga::NaoConfirmada;
    // From here the focused row is restored on every return, including the refusals below.
    const LinhaAtualPreservada linhaAtual(*produtos_);
    progresso_.inicia(0, QString());
    if (MarcaProdutosSelecionados() < 1) {
        interacao_.erro(kSemRegistroMarcado);
        progresso_.termina();
        return ResultadoCarga::Recusada;
    }
    if (!pastaConfigurada(console))
        return ResultadoCarga::Recusada;
    // Layout 5 picks GravaRemessaProdutoRoadnet, any other layout GravaRemessaProduto.
    const ArquivoRemessa arquivo =
        console.layout == 5 ? GravaRemessaProdutoRoadnet(banco_, console.empresa, console.pastaExportacao,
                                                         OrigemProdutos::CargaInicial, progresso_, interacao_)
                            : GravaRemessaProduto(banco_, console.empresa, console.pastaExportacao,
                                                  OrigemProdutos::CargaInicial, progresso_, interacao_);
    // The file name is kept even when the writer reports it was not generated; only gerado decides
    // between Gerada and Falhou.
    ultimoArquivo_ = arquivo.arquivo;
    return arquivo.gerado ? ResultadoCarga::Gerada : ResultadoCarga::Falhou;
}

ResultadoCarga CargaInicial::btnCargaVeiculosClick(const ConsoleCarga& console, EnvioVeiculosMonitoramento* envio) {
    ultimoArquivo_.clear();
    ultimoResultado_.reset();
    return registra(geraCargaVeiculos(console, envio));
}

ResultadoCarga CargaInicial::geraCargaVeiculos(const ConsoleCarga& console, EnvioVeiculosMonitoramento* envio) {
    if (!interacao_.perguntaCom(kPerguntaCargaVeiculos, {console.titulo}))
        return ResultadoCarga::NaoConfirmada;
    // Held in an optional so it can be dropped before the layout 4 send, which reopens the list.
    std::optional<LinhaAtualPreservada> linhaAtual(std::in_place, *veiculos_);
    progresso_.inicia(0, QString());
    if (MarcaVeiculosSelecionados() < 1) {
        interacao_.erro(kSemVeiculoMarcado);
        progresso_.termina();
        return ResultadoCarga::Recusada;
    }
    // Layout 4 sends the ticked vehicles to the monitoring screen instead of writing a file, so no
    // export folder is needed.
    if (console.layout == 4) {
        linhaAtual.reset(); // the list is reopened afterwards: its focus starts over
        return enviaVeiculos(console, envio);
    }
    if (!pastaConfigurada(console))
        return ResultadoCarga::Recusada;
    const ArquivoRemessa arquivo =
        GravaRemessaVeiculo(banco_, console.pastaExportacao, progresso_, interacao_);
    ultimoArquivo_ = arquivo.arquivo;
    return arquivo.gerado ? ResultadoCarga::Gerada : ResultadoCarga::Falhou;
}

ResultadoCarga CargaInicial::enviaVeiculos(const ConsoleCarga& console, EnvioVeiculosMonitoramento* envio) {
    // Without a send screen the panel is ended and a warning shown; nothing is sent.
    if (envio == nullptr) {
        progresso_.termina();
        interacao_.aviso(kEnvioVeiculosIndisponivel);
        return ResultadoCarga::Indisponivel;
    }
    {
        const EnvioAberto tela(*envio, console.empresa);
        for (int linha = 0; linha < veiculos_->linhas(); ++linha) {
            if (veiculos_->selecionado(linha) != 1)
                continue;
            // enviaVeiculoAtual takes no row, so each ticked row is made current on the list just
            // before the call.
            veiculos_->defineLinhaAtual(linha);
            envio->enviaVeiculoAtual();
        }
        // The log shows while the screen is still open, before the guard releases it.
        envio->mostraLog();
    }
    // The new Ravex ids show; the ticks are gone.
    reabreVeiculos();
    // Gerada once the loop has run; no single vehicle's outcome is checked here.
    return ResultadoCarga::Gerada;
}

ResultadoCarga CargaInicial::SpeedButton2Click(const ConsoleCarga& console) {
    ultimoArquivo_.clear();
    ultimoResultado_.reset();
    return registra(geraCargaClientes(console));
}

ResultadoCarga CargaInicial::geraCargaClientes(const ConsoleCarga& console) {
    // Every customer of the list goes out, for the period it was loaded with; never from an
    // unset period: before the first load the period on the screen is used.
    const std::pair<QDate, QDate> periodo =
        periodoClientes_.value_or(std::pair{console.inicialTela, console.finalTela});
    if (!pastaConfigurada(console))
        return ResultadoCarga::Recusada;
    const OrigemClientes origem = OrigemClientes::periodo(periodo.first, periodo.second);
    const ArquivoRemessa arquivo =
        console.layout == 5 ? GravaRemessaClienteRoadnet(banco_, console.empresa, console.pastaExportacao,
                                                         origem, progresso_, interacao_)
                            : GravaRemessaCliente(banco_, console.empresa, console.pastaExportacao, origem,
                                                  progresso_, interacao_);
    ultimoArquivo_ = arquivo.arquivo;
    // The customer writers leave the panel for a next file; here none follows.
    progresso_.termina();
    // The list is reloaded with the screen's period after the file, even a failed one: ticks are
    // dropped and that period becomes the one the next file uses.
    CarregaClientesCarga(console.empresa, console.inicialTela, console.finalTela);
    return arquivo.gerado ? ResultadoCarga::Gerada : ResultadoCarga::Falhou;
}
