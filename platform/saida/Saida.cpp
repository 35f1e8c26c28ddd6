#include "platform/saida/Saida.h"

#include "platform/banco/Consulta.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <nlohmann/json.hpp>

#include <vector>

namespace {

QString textoCelula(const QVariant &valor) {
    if (valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::Double:
        return QString::number(valor.toDouble(), 'g', 15);
    default:
        return textoVisivel(valor.toString());
    }
}

bool numerico(const QVariant &valor) {
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

nlohmann::ordered_json valorJson(const QVariant &valor) {
    if (valor.isNull())
        return nullptr;
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return valor.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return valor.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double numero = valor.toDouble();
        if (numero == static_cast<double>(static_cast<long long>(numero)) && std::abs(numero) < 9e15)
            return static_cast<long long>(numero);
        return numero;
    }
    case QMetaType::QDate:
        return valor.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    case QMetaType::QByteArray:
        return valor.toByteArray().toBase64().toStdString();
    default:
        return valor.toString().toStdString();
    }
}

} // namespace

TabelaSaida leTabela(Consulta &consulta) {
    TabelaSaida tabela;
    const QSqlRecord registro = consulta.registro();
    for (int i = 0; i < registro.count(); ++i)
        tabela.colunas.append(registro.fieldName(i).toUpper());
    while (consulta.proxima()) {
        QVariantList linha;
        for (int i = 0; i < tabela.colunas.size(); ++i)
            linha.append(consulta.valor(i));
        tabela.linhas.append(linha);
    }
    return tabela;
}

QString textoVisivel(const QString &texto) {
    QString visivel;
    visivel.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            visivel += QStringLiteral("\\n");
        else if (u == u'\r')
            visivel += QStringLiteral("\\r");
        else if (u == u'\t')
            visivel += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            visivel += QStringLiteral("\\x") +
                       QStringLiteral("%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            visivel += c;
    }
    return visivel;
}

QString tabelaAlinhada(const TabelaSaida &tabela) {
    QList<qsizetype> larguras;
    for (const QString &coluna : tabela.colunas)
        larguras.append(coluna.size());
    QList<QStringList> textos;
    for (const QVariantList &linha : tabela.linhas) {
        QStringList celulas;
        for (int i = 0; i < linha.size(); ++i) {
            celulas.append(textoCelula(linha[i]));
            larguras[i] = std::max(larguras[i], celulas.last().size());
        }
        textos.append(celulas);
    }
    auto formata = [&](const QStringList &celulas, const QVariantList *valores) {
        QStringList partes;
        for (int i = 0; i < celulas.size(); ++i) {
            const bool aDireita =
                valores && (tabela.aDireita.isEmpty() ? numerico(valores->at(i)) : tabela.aDireita.value(i));
            partes.append(aDireita ? celulas[i].rightJustified(larguras[i])
                                   : celulas[i].leftJustified(larguras[i]));
        }
        // Only the right end: a number in the first column keeps its alignment.
        QString linha = partes.join(QStringLiteral("  "));
        while (linha.endsWith(QLatin1Char(' ')))
            linha.chop(1);
        return linha + QLatin1Char('\n');
    };
    QString saida = formata(tabela.colunas, nullptr);
    for (int i = 0; i < textos.size(); ++i)
        saida += formata(textos[i], &tabela.linhas[i]);
    return saida;
}

std::string tabelaJson(const TabelaSaida &tabela) {
    nlohmann::ordered_json linhas = nlohmann::ordered_json::array();
    for (const QVariantList &linha : tabela.linhas) {
        nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
        for (int i = 0; i < tabela.colunas.size(); ++i)
            objeto[tabela.colunas[i].toStdString()] = valorJson(linha.value(i));
        linhas.push_back(std::move(objeto));
    }
    return linhas.dump(2);
}

// The layout of nlohmann's dump(2) of an array of flat objects, each value dumped by nlohmann
// itself, so that the text is the one tabelaJson gives.
void escreveTabelaJson(const QStringList& colunas, int quantidade,
                       const std::function<QVariantList(int)>& linha, std::FILE* saida) {
    if (quantidade <= 0) {
        std::fputs("[]", saida);
        return;
    }
    std::vector<std::string> chaves;
    chaves.reserve(static_cast<size_t>(colunas.size()));
    for (const QString& coluna : colunas)
        chaves.push_back("    " + nlohmann::ordered_json(coluna.toStdString()).dump() + ": ");
    std::string texto = "[\n";
    for (int i = 0; i < quantidade; ++i) {
        if (colunas.isEmpty()) {
            texto += "  {}";
        } else {
            const QVariantList valores = linha(i);
            texto += "  {\n";
            for (int c = 0; c < colunas.size(); ++c) {
                texto += chaves[static_cast<size_t>(c)];
                texto += valorJson(valores.value(c)).dump();
                texto += c + 1 < colunas.size() ? ",\n" : "\n";
            }
            texto += "  }";
        }
        texto += i + 1 < quantidade ? ",\n" : "\n";
        if (texto.size() >= 1 << 16) {
            std::fwrite(texto.data(), 1, texto.size(), saida);
            texto.clear();
        }
    }
    texto += "]";
    std::fwrite(texto.data(), 1, texto.size(), saida);
}
