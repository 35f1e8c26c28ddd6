#pragma once

// Records of one remessa run: one plain object per order or customer, collected in lists whose
// entries carry a text key (the order number, the customer code) and own their record. The
// generation builds them from the ticked rows of the console's lists; the text and workbook
// export writes them in list order.

#include <QDate>
#include <QHash>
#include <QString>

#include <utility>
#include <vector>

// Generic router order (fixed-width text file): idCliente, numeroPedido, pedidoInativo, peso and
// volume side by side make one line of the order file.
class TPedidoRoteirizador {
public:
    QString idCliente;
    QString numeroPedido;
    QString pedidoInativo;
    QString peso;
    QString volume;
    QString situacaoPedido;
    QString situacaoIntegracao;
};

// Generic router customer: its eight fields in this order make one line of the customer file.
class TClienteRoteirizador {
public:
    QString id;
    QString nome;
    QString endereco;
    QString cidade;
    QString estado;
    QString cep;
    QString telefone;
    QString fax;
};

// Roadnet order of a run: only the number and the two states are used further on.
class TPedidoRoadnet {
public:
    QString numeroPedido;
    QString codigoCliente;
    QString codigoRepresentante;
    QString nomeRepresentante;
    QString peso;
    QString quantidade;
    QString valor;
    QString dataEntrega;
    QString situacaoPedido;
    QString situacaoIntegracao;
};

// Visilog (tracker) order: one row of the sheet "Pedidos_xls".
class TPedidoRastreador {
public:
    QString Documento;
    QString CNPJCliente;
    QString Nome;
    QString DTRegistro;
    QDate DTPrevistaOperacao; // null: the order has no delivery date
    double Peso = 0;
    double Volume = 0;
    double Valor = 0;
    double TempoServico = 0;
    double InicioJanela = 0;
    double FimJanela = 0;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString EstadoUF;
    QString CEP;
    QString Complemento;
    QString Referencia;
    double Longitude = 0;
    double Latitude = 0;
    QString Obs;
    QString TipoTrans;
    QString TipoOperacao;
    QString situacaoPedido;
    QString situacaoIntegracao;
};

// Visilog (tracker) customer: one row of the sheet "Clientes_xls".
class TClienteRastreador {
public:
    QString IDEntrada; // 'I' new to Visilog, 'A' changed
    QString CNPJ;      // holds the customer code
    QString Nome;
    QString Endereco;
    QString Numero;
    QString Referencia;
    QString Bairro;
    QString Cidade;
    QString EstadoUF;
    QString CEP;
    QString Interfac;
    QString Complemento;
    double Latitude = 0;
    double Longitude = 0;
    QString TipoTransp;
    QString DTRegistro;
    double InicioJanela = 0;
    double FimJanela = 0;
    double TempoServico = 0;
    QString CodSetor;
    QString DescSetor;
    QString CodSubSetor;
    QString DescSubSetor;
    QString CodRegiao;
    QString DescRegiao;
    QString Obs;
    QString EndereTransp;
    QString NumTransp;
    QString CepTransp;
    QString BairroTransp;
    QString CidadeTransp;
    QString EstadoUFTransp;
    QString ComplemTransp;
    QString NomeTransp;
    double LatitudeTransp = 0;
    double LongitudeTransp = 0;
    QString situacaoIntegracao;
};

// A list of records keyed by text, in the order they were added. The list owns its records:
// they go when the list is cleared or destroyed, on every path of the routine that built it.
template <typename Registro> class ListaRemessa {
public:
    struct Entrada {
        QString texto;
        Registro registro;
    };

    void adiciona(const QString &texto, Registro registro) {
        indices_.insert(texto, static_cast<int>(entradas_.size()));
        entradas_.push_back({texto, std::move(registro)});
    }
    bool contem(const QString &texto) const { return indices_.contains(texto); }
    bool vazia() const { return entradas_.empty(); }
    int tamanho() const { return static_cast<int>(entradas_.size()); }
    const Registro &operator[](int i) const { return entradas_.at(static_cast<std::size_t>(i)).registro; }
    const QString &texto(int i) const { return entradas_.at(static_cast<std::size_t>(i)).texto; }
    auto begin() const { return entradas_.begin(); }
    auto end() const { return entradas_.end(); }
    void libera() {
        entradas_.clear();
        indices_.clear();
    }

private:
    std::vector<Entrada> entradas_;
    QHash<QString, int> indices_;
};

// Frees the records and empties the lists.
template <typename... Listas> void LiberaListas(Listas &...listas) {
    (listas.libera(), ...);
}
