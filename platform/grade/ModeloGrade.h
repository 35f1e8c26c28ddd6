#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class Consulta;

enum class TipoColuna { Automatico, Texto, Numero, Data, DataHora };
enum class ResumoRodape { Nenhum, Contagem, Soma };

// One column of a grid. Every field of the rows has a column; hidden columns keep values that
// the screens read through the grid without showing them.
struct ColunaGrade {
    QString campo;  // field name, upper case ("SEQUENCIAL_PEDIDO")
    QString titulo; // header caption
    bool visivel = true;
    int largura = 90; // pixels
    // Display mask: ",0.00", "##,##0", "dd/mm/yyyy" (see MascaraExibicao.h). A number or date mask
    // also fixes the value type when the column's type is automatic.
    QString mascara;
    TipoColuna tipo = TipoColuna::Automatico;
    Qt::Alignment alinhamento; // empty: numbers to the right, the rest to the left
    // Tick column: a check box toggled by a click or the space bar, holding valorMarcado or
    // valorDesmarcado.
    bool marcacao = false;
    QVariant valorMarcado = 1;
    QVariant valorDesmarcado = 0;
    bool filtravel = true;
    ResumoRodape resumo = ResumoRodape::Nenhum;
    QString formatoResumo; // mask of the footer value; empty: "0" for a count, the column's mask for a sum
    QString rotuloResumo;  // what the footer calls the value ("Pedidos"); empty: the caption

    static ColunaGrade texto(const QString &campo, const QString &titulo, int largura = 120);
    static ColunaGrade numero(const QString &campo, const QString &titulo, const QString &mascara = {},
                              int largura = 80);
    static ColunaGrade data(const QString &campo, const QString &titulo,
                            const QString &mascara = QStringLiteral("dd/mm/yyyy"), int largura = 80);
    static ColunaGrade marcacaoSelecionado(const QString &campo = QStringLiteral("SELECIONADO"),
                                           int largura = 30);
    static ColunaGrade oculta(const QString &campo, TipoColuna tipo = TipoColuna::Automatico);

    // The column's value type: the explicit one, else the mask's, else automatic.
    TipoColuna tipoEfetivo() const;
};

struct CoresLinha {
    QColor fundo; // invalid: the grid's own
    QColor texto;
    QString dica; // tooltip of the row's cells: what its colour means
};

class ModeloGrade;
using CorLinha = std::function<CoresLinha(const ModeloGrade &modelo, int registro)>;

// The grid's rows, held on the client: one list of values per record, in the order of the
// columns. Column index = field index; the view decides which columns show and where.
class ModeloGrade : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PapelValor = Qt::UserRole + 1; // the stored value

    explicit ModeloGrade(QObject *pai = nullptr);

    void defineColunas(const QList<ColunaGrade> &colunas);
    int adicionaColuna(const ColunaGrade &coluna);
    const QList<ColunaGrade> &colunas() const { return colunas_; }
    const ColunaGrade &coluna(int indice) const { return colunas_.at(indice); }
    // Case-insensitive; -1 when there is no such field.
    int indiceCampo(const QString &campo) const;
    // Like indiceCampo, but an unknown field raises Erro naming it.
    int indiceObrigatorio(const QString &campo) const;
    void alteraColuna(int indice, const std::function<void(ColunaGrade &)> &alteracao);

    // Replaces every row by those of the query (run by the caller); fields without a column
    // become hidden columns. Values are converted to the columns' types.
    void carrega(Consulta &consulta);
    void carregaLinhas(const QStringList &campos, const QList<QVariantList> &linhas);
    // The same, releasing each given row as soon as it is converted: a large list is never held
    // twice.
    void carregaLinhas(const QStringList &campos, QList<QVariantList> &&linhas);
    // Appends rows after those already loaded (fields by name, each a declared column); a view
    // on the grid takes only the new rows, so a list filled row by row costs each row once.
    void adicionaLinhas(const QStringList& campos, const QList<QVariantList>& linhas);
    void limpa();

    int quantidadeRegistros() const { return static_cast<int>(linhas_.size()); }
    QVariant valor(int registro, int coluna) const;
    // Every value of a row in column order; implicitly shared, so holding it copies nothing.
    const QVariantList &linha(int registro) const { return linhas_.at(registro); }
    // The value as the grid shows it (mask applied; a tick column gives "1"/"0" style text).
    QString texto(int registro, int coluna) const;
    void defineValor(int registro, int coluna, const QVariant &valor);
    // Changes one column of many records with one repaint of the range; returns how many changed.
    int alteraValores(const QList<int> &registros, int coluna,
                      const std::function<QVariant(const QVariant &)> &novoValor);
    bool marcado(int registro, int coluna) const;

    void defineCorLinha(CorLinha cor) { corLinha_ = std::move(cor); }

    // Text of a value under a column's mask.
    static QString textoValor(const ColunaGrade &coluna, const QVariant &valor);
    // A value converted to a column's type (dates from ISO texts, numbers from texts).
    static QVariant normaliza(const ColunaGrade &coluna, const QVariant &valor);
    static QVariant normaliza(TipoColuna tipo, const QVariant &valor);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int papel = Qt::EditRole) override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

signals:
    // A value changed by the person (tick) or through defineValor.
    void valorAlterado(int registro, int coluna);
    // Many records changed at once through alteraValores.
    void valoresAlterados(int coluna);
    void colunasAlteradas();

private:
    // What every cell of a column needs, worked out once from its definition.
    struct Derivado {
        TipoColuna tipo = TipoColuna::Automatico;
        bool mascaraNumerica = false;
    };
    void atualizaDerivados();
    QString textoCelula(int coluna, const QVariant &valor) const;

    QList<ColunaGrade> colunas_;
    QList<Derivado> derivados_;
    QList<QVariantList> linhas_;
    CorLinha corLinha_;
};
