#pragma once

// `zerix servicos` as a child process on a port the system picks, for the tests that talk to it
// from outside: its address, its log and a raw client for the replies curl would not show.

#include "host/BaseHost.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SimuladorEmProcesso {
public:
    // Starts the simulator on the base with these extra options and waits for its first line. Its
    // store goes to a folder of its own unless the options name one.
    SimuladorEmProcesso(const EnderecoBase& endereco, const QStringList& opcoes = {});
    ~SimuladorEmProcesso();

    bool iniciou() const { return porta_ > 0; }
    int porta() const { return porta_; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta_); }
    // Everything written on stdout so far.
    QString log();
    // Sends SIGTERM and waits up to limiteMs; true when it ended by itself with code 0.
    bool encerra(int limiteMs);
    QProcess& processo() { return processo_; }

private:
    QTemporaryDir pastaEstado_;
    QProcess processo_;
    QByteArray saida_;
    int porta_ = 0;
};

QString binarioZerix();
QStringList argumentosBase(const EnderecoBase& endereco);

// A raw exchange: sends the bytes, reads until the peer closes (or limiteMs passes).
struct TrocaBruta {
    QByteArray recebido;
    bool fechou = false;    // the peer closed normally
    bool reiniciou = false; // the peer reset the connection
};
TrocaBruta trocaBruta(int porta, const QByteArray& envio, int limiteMs);
