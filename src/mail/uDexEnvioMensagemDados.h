#pragma once
// The recipient, server and user name of the mail dialog, remembered per programme:
// kept in module storage while the module is loaded and stored as text values "Para",
// "Host" and "UserId" in the mail settings key of the course.
#include <QString>

struct TDexDadosCorreio {
    QString Para;       // recipient
    QString Host;       // outgoing mail server
    QString UserId;     // user name (the sender's display name)
    bool operator==(const TDexDadosCorreio&) const = default;
};

// The values remembered in this module.
TDexDadosCorreio& DadosCorreioLembrados();

// Opening of the dialog: the course's stored values become the remembered ones; a
// non-empty Para replaces the stored recipient. Without a course key (no session
// started) the remembered values stay as they are.
const TDexDadosCorreio& CarregaDadosCorreio(const QString& Para);

// "Enviar arquivo" remembers what the dialog shows before any check.
void LembraDadosCorreio(const QString& para, const QString& host, const QString& userId);

// End of the dialog, however it was closed: the remembered values are stored under the
// course's key. Raises the registry errors of GravaRegistro; without a course key
// nothing is stored.
void GravaDadosCorreio();
