#pragma once
// General text utilities shared by the module and the viewer library.
#include <QString>
#include <QStringList>

// Bibliographic form of a person's name ("SILVA, Maria Clara da").
QString FormaCitacao(const QString& nome);
// The Spanish-speaking product family cites names the Spanish way; the environment sets
// this at start-up from the product key.
void DefineCitacaoEspanhol(bool espanhol);
QString FormaCitacaoPortugues(const QString& nome);
QString FormaCitacaoEspanhol(const QString& nome);

QString SemAcentos(const QString& texto);
// First 20 characters, trimmed, upper case, without accents.
QString ChaveBusca(const QString& palavra);
// True when every word of `texto` occurs in `busca`, in order.
bool ContemPalavras(const QString& texto, const QString& busca);
bool ExisteTexto(const QString& texto, const QStringList& lista);
int IndiceTexto(const QString& texto, const QStringList& lista);
QString LimpaPontuacao(const QString& texto);
bool ValidaCPF(const QString& texto);
// Appends the weighted modulo-11 check digit to an eleven-digit code; raises on bad input.
QString DigitoVerificador(const QString& texto);
QStringList PalavrasTitulo(const QString& texto);
