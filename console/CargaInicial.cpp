#include "console/CargaInicial.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/Interacao.h"
#include "plugin/U_Rotinas.h"
#include "routing/EscritoresRemessa.h"
#include "routing/U_ExportacaoPathFindClientes.h"

#include <QSqlRecord>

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

const QString kSqlParametrosCarga = QStringLiteral(
    "SELECT LAYOUT_EXPORTACAO_DADOS, CAMINHO_GRAVACAO_ARQUIVO_EXP FROM ZERIX_VEN.PARAMETROS "
    "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

const QString kSelecionado = QStringLiteral("SELECIONADO");

// A key read from a row as the grid hands it: an integer, or an error naming the value.
int inteiro(const QVariant& valor) {
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    if (valor.isNull() || !ok || numero != static_cast<double>(static_cast<int>(numero)))
        throw Erro(QStringLiteral("'%1' não é um valor inteiro válido.").arg(valor.toString()));
    return static_cast<int>(numero);
}

QString textoMarcacao(ModoMarcacao modo) {
    switch (modo) {
    case ModoMarcacao::Desmarcar:
        return QStringLiteral("Desmarcando registros...");
    case ModoMarcacao::Selecionar:
        return QStringLiteral("Selecionando registros...");
    case ModoMarcacao::Inverter:
        return QStringLiteral("Invertendo seleção de registros...");
    }
    return {};
}

// The list's focused row comes back to where it was, whatever the button did.
class LinhaAtualPreservada {
public:
    explicit LinhaAtualPreservada(ListaCarga& lista) : lista_(lista), linha_(lista.linhaAtual()) {}
    ~LinhaAtualPreservada() { lista_.defineLinhaAtual(qMin(linha_, lista_.linhas() - 1)); }
    LinhaAtualPreservada(const LinhaAtualPreservada&) = delete;
    LinhaAtualPreservada& operator=(const LinhaAtualPreservada&) = delete;

private:
    ListaCarga& lista_;
    int linha_;
};

// The monitoring screen is released on every path.
class EnvioAberto {
public:
    EnvioAberto(EnvioVeiculosMonitoramento& envio, int empresa) : envio_(envio) { envio_.abre(empresa); }
    ~EnvioAberto() { envio_.libera(); }
    EnvioAberto(const EnvioAberto&) = delete;
    EnvioAberto& operator=(const EnvioAberto&) = delete;

private:
    EnvioVeiculosMonitoramento& envio_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// ListaCarga

ListaCarga::ListaCarga(QObject* dono) : QAbstractTableModel(dono) {}

void ListaCarga::abre(const BancoDados& banco, const QString& sql,
                      std::initializer_list<std::pair<QString, QVariant>> parametros) {
    fecha();
    Consulta consulta(banco, sql);
    for (const auto& [nome, valor] : parametros)
        consulta.vincula(nome, valor);
    consulta.executa();
    QStringList colunas;
    const QSqlRecord registro = consulta.registro();
    for (int i = 0; i < registro.count(); ++i)
        colunas.append(registro.fieldName(i).toUpper());
    QList<QVariantList> registros;
    while (consulta.proxima()) {
        QVariantList linha;
        for (int i = 0; i < colunas.size(); ++i)
            linha.append(consulta.valor(i));
        registros.append(std::move(linha));
    }
    beginResetModel();
    colunas_ = std::move(colunas);
    registros_ = std::move(registros);
    aberta_ = true;
    linhaAtual_ = registros_.isEmpty() ? -1 : 0;
    endResetModel();
    emit linhaAtualMudou(linhaAtual_);
}

void ListaCarga::fecha() {
    if (!aberta_)
        return;
    beginResetModel();
    registros_.clear();
    aberta_ = false;
    linhaAtual_ = -1;
    endResetModel();
}

int ListaCarga::coluna(const QString& nome) const { return static_cast<int>(colunas_.indexOf(nome.toUpper())); }

QVariant ListaCarga::valor(int linha, const QString& nome) const {
    const int indice = coluna(nome);
    if (linha < 0 || linha >= linhas() || indice < 0)
        return {};
    return registros_[linha][indice];
}

int ListaCarga::selecionado(int linha) const { return valor(linha, kSelecionado).toInt(); }

void ListaCarga::defineSelecionado(int linha, int valor) {
    const int indice = coluna(kSelecionado);
    if (linha < 0 || linha >= linhas() || indice < 0)
        return;
    registros_[linha][indice] = valor;
    emit dataChanged(index(linha, indice), index(linha, indice));
}

int ListaCarga::totalSelecionados() const {
    int total = 0;
    for (int linha = 0; linha < linhas(); ++linha)
        total += selecionado(linha) == 1 ? 1 : 0;
    return total;
}

int ListaCarga::localiza(const QStringList& colunas, const QVariantList& valores) const {
    QList<int> indices;
    for (const QString& nome : colunas)
        indices.append(coluna(nome));
    if (indices.contains(-1) || indices.size() != valores.size())
        return -1;
    for (int linha = 0; linha < linhas(); ++linha) {
        bool igual = true;
        for (int i = 0; i < indices.size() && igual; ++i) {
            const QVariant& celula = registros_[linha][indices[i]];
            igual = !celula.isNull() && celula.toDouble() == valores[i].toDouble();
        }
        if (igual)
            return linha;
    }
    return -1;
}

void ListaCarga::defineLinhaAtual(int linha) {
    const int nova = linha >= 0 && linha < linhas() ? linha : -1;
    if (nova == linhaAtual_)
        return;
    linhaAtual_ = nova;
    emit linhaAtualMudou(linhaAtual_);
}

void ListaCarga::defineTitulos(const QList<std::pair<QString, QString>>& titulos) {
    titulos_ = titulos;
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

int ListaCarga::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : linhas(); }

int ListaCarga::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : static_cast<int>(colunas_.size()); }

QVariant ListaCarga::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= linhas() || indice.column() >= columnCount())
        return {};
    const QVariant& celula = registros_[indice.row()][indice.column()];
    const bool tique = colunas_[indice.column()] == kSelecionado;
    if (tique && papel == Qt::CheckStateRole)
        return celula.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
    if (papel == Qt::DisplayRole || papel == Qt::EditRole)
        return tique && papel == Qt::DisplayRole ? QVariant() : celula;
    return {};
}

bool ListaCarga::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    if (!indice.isValid() || colunas_.value(indice.column()) != kSelecionado)
        return false;
    if (papel == Qt::CheckStateRole)
        defineSelecionado(indice.row(), valor.toInt() == Qt::Checked ? 1 : 0);
    else if (papel == Qt::EditRole)
        defineSelecionado(indice.row(), valor.toInt() == 1 ? 1 : 0);
    else
        return false;
    return true;
}

Qt::ItemFlags ListaCarga::flags(const QModelIndex& indice) const {
    if (!indice.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags bandeiras = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (colunas_.value(indice.column()) == kSelecionado)
        bandeiras |= Qt::ItemIsUserCheckable;
    return bandeiras;
}

QVariant ListaCarga::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= columnCount())
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    const QString& campo = colunas_[secao];
    for (const auto& [nome, titulo] : titulos_)
        if (nome.compare(campo, Qt::CaseInsensitive) == 0)
            return titulo;
    return campo == kSelecionado ? QString() : campo;
}

// ---------------------------------------------------------------------------------------------
// Statements, grids, parameters

QString SqlClientesCarga(const Dialeto& dialeto) { return SqlCargaInicialCliente(dialeto); }

const QList<ColunaGrade>& colunasGradeProdutos() {
    static const QList<ColunaGrade> colunas{{kSelecionado, {}},
                                            {QStringLiteral("FAMILIA"), QStringLiteral("Família")},
                                            {QStringLiteral("GRUPO"), QStringLiteral("Grupo")}};
    return colunas;
}

const QList<ColunaGrade>& colunasGradeVeiculos() {
    static const QList<ColunaGrade> colunas{{kSelecionado, {}},
                                            {QStringLiteral("CODIGO"), QStringLiteral("Código")},
                                            {QStringLiteral("ID_INTEGRACAO_RAVEX"), QStringLiteral("ID Ravex")},
                                            {QStringLiteral("DENOMINACAO"), QStringLiteral("Descrição")},
                                            {QStringLiteral("NUMERO_PLACA"), QStringLiteral("Placa")},
                                            {QStringLiteral("UF_PLACA"), QStringLiteral("UF")},
                                            {QStringLiteral("MODELO"), QStringLiteral("Modelo")},
                                            {QStringLiteral("PROPRIETARIO"), QStringLiteral("Proprietário")}};
    return colunas;
}

const QList<ColunaGrade>& colunasGradeClientes() {
    static const QList<ColunaGrade> colunas{{QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código")},
                                            {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social")},
                                            {QStringLiteral("ENDERECO"), QStringLiteral("Endereço")},
                                            {QStringLiteral("CEP"), QStringLiteral("CEP")},
                                            {QStringLiteral("MUNICIPIO"), QStringLiteral("Cidade")},
                                            {QStringLiteral("ESTADO"), QStringLiteral("UF")}};
    return colunas;
}

ParametrosCarga ParametrosCarga::le(const BancoDados& banco, int empresa) {
    Consulta consulta(banco, kSqlParametrosCarga);
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), empresa).executa();
    ParametrosCarga parametros;
    if (consulta.proxima()) {
        parametros.existe = true;
        parametros.layout = qRound(consulta.numero(QStringLiteral("LAYOUT_EXPORTACAO_DADOS")));
        parametros.pastaExportacao = consulta.texto(QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP"));
    }
    return parametros;
}

bool cargaProdutosVisivel(int layout) { return layout == 3 || layout == 5; }
bool cargaVeiculosVisivel(int layout) { return layout == 3 || layout == 4; }
bool cargaClientesVisivel(int layout) { return layout == 3 || layout == 5; }

// ---------------------------------------------------------------------------------------------
// CargaInicial

CargaInicial::CargaInicial(BancoDados banco, Interacao& interacao, Progresso& progresso)
    : banco_(std::move(banco)), interacao_(interacao), progresso_(progresso) {
    for (auto [lista, colunas] : {std::pair{&produtos_, &colunasGradeProdutos()}, std::pair{&veiculos_, &colunasGradeVeiculos()},
                                  std::pair{&clientes_, &colunasGradeClientes()}}) {
        QList<std::pair<QString, QString>> titulos;
        for (const ColunaGrade& coluna : *colunas)
            titulos.append({coluna.campo, coluna.titulo});
        lista->defineTitulos(titulos);
    }
}

void CargaInicial::abreProdutosSeFechada() {
    if (!produtos_.aberta())
        produtos_.abre(banco_, kSqlProdutosCarga);
}

void CargaInicial::abreVeiculosSeFechada() {
    if (!veiculos_.aberta())
        veiculos_.abre(banco_, kSqlVeiculosCarga);
}

void CargaInicial::reabreVeiculos() { veiculos_.abre(banco_, kSqlVeiculosCarga); }

void CargaInicial::CarregaClientesCarga(int empresa, const QDate& inicial, const QDate& final) {
    periodoClientes_.reset();
    clientes_.abre(banco_, SqlCargaInicialCliente(banco_.dialeto()),
                   {{QStringLiteral(":CODIGO_EMPRESA"), empresa},
                    {QStringLiteral(":DATA_FATURAMENTO_INICIAL"), inicial},
                    {QStringLiteral(":DATA_FATURAMENTO_FINAL"), final}});
    periodoClientes_ = std::pair{inicial, final};
}

bool CargaInicial::MarcaRegistrosCarga(const QList<int>& linhasMostradas, ModoMarcacao modo, TipoListaCarga tipo) {
    ListaCarga& dados = lista(tipo);
    const QString texto = textoMarcacao(modo);
    const QStringList chave = tipo == TipoListaCarga::Produtos
                                  ? QStringList{QStringLiteral("CODIGO_GRUPO"), QStringLiteral("CODIGO_FAMILIA")}
                                  : QStringList{QStringLiteral("CODIGO")};
    int posicao = 0;
    try {
        progresso_.inicia(qMax(0, static_cast<int>(linhasMostradas.size()) - 1), texto);
        for (int i = 0; i < linhasMostradas.size(); ++i) {
            QVariantList valores;
            for (const QString& coluna : chave)
                valores.append(inteiro(dados.valor(linhasMostradas[i], coluna)));
            const int linha = dados.localiza(chave, valores);
            if (linha >= 0) {
                const int valor = modo == ModoMarcacao::Inverter ? (dados.selecionado(linha) == 1 ? 0 : 1)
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
    LimpaClausulaIn(banco_, kChaveVeiculos);
    int total = 0;
    if (!veiculos_.aberta())
        return total;
    for (int linha = 0; linha < veiculos_.linhas(); ++linha) {
        if (veiculos_.selecionado(linha) != 1)
            continue;
        GravaClausulaIn(banco_, kChaveVeiculos, inteiro(veiculos_.valor(linha, QStringLiteral("CODIGO"))));
        ++total;
    }
    return total;
}

int CargaInicial::MarcaProdutosSelecionados() {
    LimpaClausulaIn(banco_, kChaveFamilias);
    LimpaClausulaIn(banco_, kChaveGrupos);
    int total = 0;
    if (!produtos_.aberta())
        return total;
    // Families and groups go into two independent lists: the file takes every product whose
    // family is among the ticked families and whose group is among the ticked groups.
    for (int linha = 0; linha < produtos_.linhas(); ++linha) {
        if (produtos_.selecionado(linha) != 1)
            continue;
        GravaClausulaIn(banco_, kChaveFamilias, inteiro(produtos_.valor(linha, QStringLiteral("CODIGO_FAMILIA"))));
        GravaClausulaIn(banco_, kChaveGrupos, inteiro(produtos_.valor(linha, QStringLiteral("CODIGO_GRUPO"))));
        ++total;
    }
    return total;
}

bool CargaInicial::pastaConfigurada(const ConsoleCarga& console) {
    if (!console.pastaExportacao.trimmed().isEmpty())
        return true;
    interacao_.erro(kPastaNaoConfigurada);
    progresso_.termina();
    return false;
}

ResultadoCarga CargaInicial::btnCargaProdutosClick(const ConsoleCarga& console) {
    ultimoArquivo_.clear();
    if (!interacao_.pergunta(kPerguntaCargaProdutos))
        return ResultadoCarga::NaoConfirmada;
    const LinhaAtualPreservada linhaAtual(produtos_);
    progresso_.inicia(0, QString());
    if (MarcaProdutosSelecionados() < 1) {
        interacao_.erro(kSemRegistroMarcado);
        progresso_.termina();
        return ResultadoCarga::Recusada;
    }
    if (!pastaConfigurada(console))
        return ResultadoCarga::Recusada;
    const ArquivoRemessa arquivo =
        console.layout == 5
            ? GravaRemessaProdutoRoadnet(banco_, console.empresa, console.pastaExportacao, OrigemProdutos::CargaInicial,
                                         progresso_, interacao_)
            : GravaRemessaProduto(banco_, console.empresa, console.pastaExportacao, OrigemProdutos::CargaInicial,
                                  progresso_, interacao_);
    ultimoArquivo_ = arquivo.arquivo;
    return arquivo.gerado ? ResultadoCarga::Gerada : ResultadoCarga::Falhou;
}

ResultadoCarga CargaInicial::btnCargaVeiculosClick(const ConsoleCarga& console, EnvioVeiculosMonitoramento* envio) {
    ultimoArquivo_.clear();
    if (!interacao_.pergunta(kPerguntaCargaVeiculos))
        return ResultadoCarga::NaoConfirmada;
    std::optional<LinhaAtualPreservada> linhaAtual(std::in_place, veiculos_);
    progresso_.inicia(0, QString());
    if (MarcaVeiculosSelecionados() < 1) {
        interacao_.erro(kSemVeiculoMarcado);
        progresso_.termina();
        return ResultadoCarga::Recusada;
    }
    if (console.layout == 4) {
        linhaAtual.reset(); // the list is reopened afterwards: its focus starts over
        return enviaVeiculos(console, envio);
    }
    if (!pastaConfigurada(console))
        return ResultadoCarga::Recusada;
    const ArquivoRemessa arquivo = GravaRemessaVeiculo(banco_, console.pastaExportacao, progresso_, interacao_);
    ultimoArquivo_ = arquivo.arquivo;
    return arquivo.gerado ? ResultadoCarga::Gerada : ResultadoCarga::Falhou;
}

ResultadoCarga CargaInicial::enviaVeiculos(const ConsoleCarga& console, EnvioVeiculosMonitoramento* envio) {
    if (envio == nullptr) {
        progresso_.termina();
        interacao_.aviso(kEnvioVeiculosIndisponivel);
        return ResultadoCarga::Indisponivel;
    }
    {
        const EnvioAberto tela(*envio, console.empresa);
        for (int linha = 0; linha < veiculos_.linhas(); ++linha) {
            if (veiculos_.selecionado(linha) != 1)
                continue;
            veiculos_.defineLinhaAtual(linha);
            envio->enviaVeiculoAtual();
        }
        envio->mostraLog();
    }
    // The new Ravex ids show; the ticks are gone.
    reabreVeiculos();
    return ResultadoCarga::Gerada;
}

ResultadoCarga CargaInicial::SpeedButton2Click(const ConsoleCarga& console) {
    ultimoArquivo_.clear();
    // Every customer of the list goes out, for the period it was loaded with; never from an
    // unset period: before the first load the period on the screen is used.
    const std::pair<QDate, QDate> periodo = periodoClientes_.value_or(std::pair{console.inicialTela, console.finalTela});
    if (!pastaConfigurada(console))
        return ResultadoCarga::Recusada;
    const OrigemClientes origem = OrigemClientes::periodo(periodo.first, periodo.second);
    const ArquivoRemessa arquivo =
        console.layout == 5
            ? GravaRemessaClienteRoadnet(banco_, console.empresa, console.pastaExportacao, origem, progresso_, interacao_)
            : GravaRemessaCliente(banco_, console.empresa, console.pastaExportacao, origem, progresso_, interacao_);
    ultimoArquivo_ = arquivo.arquivo;
    // The customer writers leave the panel for a next file; here none follows.
    progresso_.termina();
    CarregaClientesCarga(console.empresa, console.inicialTela, console.finalTela);
    return arquivo.gerado ? ResultadoCarga::Gerada : ResultadoCarga::Falhou;
}
