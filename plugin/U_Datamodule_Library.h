#pragma once

#include "platform/banco/BancoDados.h"
#include "platform/http/Http.h"
#include "platform/interacao/Interacao.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <memory>


// Active language of the plug-in's texts: 1 Portuguese, 2 Spanish, 3 English.
struct DespachanteIdioma {
    QStringList idiomas{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    int idiomaAtivo = 1;
};

// Texts of the grids' own built-in strings (menus, filter row, empty list), loaded from the
// translation file next to the host's executable. Without the file the grids keep their texts.
class Localizador {
public:
    static constexpr const char* nomeArquivo = "traducaodevexpress.ini";

    // Loads the file's language of the given index (0-based; the last one when the file has
    // fewer). Returns false when the file does not exist.
    bool carrega(const QString& caminho, int indiceIdioma);
    bool ativo() const { return ativo_; }
    const QString& idioma() const { return idioma_; }
    QString texto(const QString& chave, const QString& padrao) const;

private:
    bool ativo_ = false;
    QString idioma_;
    QMap<QString, QString> textos_;
};

// The data module every screen shares: the connection Data_Base (attached to the host's session
// by DBSync), the connection parameters handed over by the host, the language and the grid texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* dono, const QString& pastaExecutavel = {});

    BancoDados Database1;
    QStringList Params; // "NOME=valor" lines of the connection
    DespachanteIdioma siLangDispatcher_Main;
    Localizador cxLocalizer;
    // The host's way of talking to the person (or the batch output); dialogs until DBSync sets it.
    Interacao* interacao = nullptr;

    QString parametro(const QString& nome) const;
    // The session's one way to the outside services; its connections are reused between calls.
    TransporteHttp& transporteHttp() { return *transporteHttp_; }

private:
    std::unique_ptr<Interacao> interacaoPadrao_;
    std::unique_ptr<TransporteHttp> transporteHttp_;
    void DataModuleCreate(const QString& pastaExecutavel);
};

// Reads the connection parameters the host left in its session table and consumes them: one
// "NAME=value" line per row whose name starts with "*BDE*" (prefix removed everywhere), in
// ascending n_value, each line ended by CR LF.
QString LeParametrosSessao(const BancoDados& Data_Base);

// Value of "NOME" in "NOME=valor" lines; empty when missing.
QString valorParametro(const QStringList& parametros, const QString& nome);
// An integer parameter, or the fallback when missing or not a number.
int parametroInteiro(const QStringList& parametros, const QString& nome, int padrao);
double parametroNumero(const QStringList& parametros, const QString& nome, double padrao);

// Sets the session's current company.
void SetEmpresa(const BancoDados& Data_Base, double empresa);

// Statements run after the module opens a connection of its own (not when attached to the
// host's session): application role, national-language settings, company from the parameters.
void Database1AfterConnect(const BancoDados& Data_Base, const QStringList& parametros, const QString& senhaPapel);

// Role password of a stand-alone connection: a deployment setting (environment
// ZERIX_SENHA_PAPEL), never part of the program.
QString senhaPapelConfigurada();
