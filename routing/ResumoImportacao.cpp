/*
 * Builds the one-line summary shown after an import: the count of routes and of orders, then the
 * manifest numbers, with consecutive numbers merged into ranges and the list cut after ten pieces.
 * For example, 2 routes, 5 orders and manifests 27, 28, 29 and 31 give "2 rotas, 5 pedidos,
 * romaneios 27–29, 31".
 */
#include "routing/ImportacaoRotas.h"

#include <QStringList>

namespace {

// Beyond this many pieces ("27–29" or "31") the list ends with how many manifests are left out.
constexpr int kPecasNoResumo = 10;

// Zero gives the given wording alone, with no number. One gives "1 rota" and three give "3 rotas".
QString quantidade(int n, const QString& nenhum, const QString& singular, const QString& plural) {
    if (n == 0)
        return nenhum;
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? singular : plural);
}

struct Faixa {
    qint64 inicio = 0;
    qint64 fim = 0;
    int tamanho() const { return static_cast<int>(fim - inicio + 1); }
    QString texto() const {
        return inicio == fim ? QString::number(inicio) : QStringLiteral("%1–%2").arg(inicio).arg(fim);
    }
};

// Expects ascending numbers. A number one past the last range's end extends that range, and a
// larger number starts a new range. A number at or below the end is dropped, so a repeated 28 adds
// nothing.
QList<Faixa> faixas(const QList<qint64>& numeros) {
    QList<Faixa> lista;
    for (const qint64 numero : numeros) {
        if (!lista.isEmpty() && numero == lista.last().fim + 1)
            lista.last().fim = numero;
        else if (lista.isEmpty() || numero > lista.last().fim)
            lista.append(Faixa{numero, numero});
    }
    return lista;
}

QString textoRomaneios(const QList<qint64>& romaneios) {
    if (romaneios.size() == 1)
        return QStringLiteral("romaneio %1").arg(romaneios.constFirst());
    const QList<Faixa> lista = faixas(romaneios);
    QStringList pecas;
    int omitidos = 0;
    // Ranges from the eleventh on are not shown. Each one adds how many numbers it covers, so a
    // hidden 40–42 adds 3 to the "e mais" count.
    for (int i = 0; i < lista.size(); ++i) {
        if (i < kPecasNoResumo)
            pecas.append(lista[i].texto());
        else
            omitidos += lista[i].tamanho();
    }
    QString texto = QStringLiteral("romaneios ") + pecas.join(QStringLiteral(", "));
    if (omitidos > 0)
        texto += QStringLiteral(" e mais %1").arg(omitidos);
    return texto;
}

} // namespace

QString TextoResumoImportacao(const ResumoImportacao& resumo) {
    QStringList partes{quantidade(resumo.rotas(), QStringLiteral("nenhuma rota"), QStringLiteral("rota"),
                                  QStringLiteral("rotas")),
                       quantidade(resumo.pedidos, QStringLiteral("nenhum pedido"), QStringLiteral("pedido"),
                                  QStringLiteral("pedidos"))};
    if (!resumo.romaneios.isEmpty())
        partes.append(textoRomaneios(resumo.romaneios));
    return partes.join(QStringLiteral(", "));
}
