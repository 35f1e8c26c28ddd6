#pragma once

#include <QString>
#include <QStringList>

class Interacao;

// After an action that wrote files (Generate, grid export, initial loads): "Arquivos gravados em
// PASTA:" with one name a line (files of another folder with their whole path), and the question
// whether to open the folder through the desktop's "open". `abertura` goes first when given (the
// action's own outcome, so that the person answers one box). Nothing when no file was written.
void MostraArquivosGravados(Interacao& interacao, const QStringList& arquivos, const QString& abertura = {});

// The text of that question.
QString TextoArquivosGravados(const QStringList& arquivos, const QString& abertura = {});
