#pragma once
// Two runs must never work on one session at once: the second would unpack the backup over
// the first one's tables and pack a half session over the backup. And the tables folder's
// shared copies (unpacked from the reference archive at every start, deleted at every close)
// belong to every run of the installation at once: the last run out deletes them, never one
// while another still reads them.
//
// The session: an exclusive lock on tables folder + session folder name + ".trava", taken
//   before anything of the session is written (ReservaSessao) and held until the session
//   close (LiberaSessao). The holder writes who it is into the file for the message of a
//   run that waited in vain.
// The tables folder: every run holds a shared lock on "Tabelas/.em-uso" from its session
//   start (EntraPastaTabelas) to its cleanup (SaiPastaTabelas). Work that rewrites or deletes
//   the shared copies runs through SozinhoNaPastaTabelas, under "Tabelas/.manutencao", and
//   only when no other run holds the folder.
// The system drops these locks when a process ends however it ends.
#include <QString>

#include <functional>

inline constexpr int kEsperaSessaoMs = 10000;

// False after telling the professor (MostraMensagem) that another run holds the session,
// once `esperaMs` passed. Needs the names of IniciaPastaTabelas. Raises when the lock file
// cannot be made (a read-only tables folder, a link or a device in its place).
bool ReservaSessao(int esperaMs = kEsperaSessaoMs);
void LiberaSessao();
bool SessaoReservada();
QString TextoSessaoEmUso(const QString& sessao, const QString& dono);

void EntraPastaTabelas(int esperaMs = kEsperaSessaoMs);
// Leaves the tables folder. `ultimoASair` runs when no other run is in it then: checking and
// leaving are one step, so of two runs that end together the later one always does it.
void SaiPastaTabelas(const std::function<void()>& ultimoASair = {});
// Runs `trabalho` and returns true when no other run is in the tables folder (whether or
// not this one entered it); otherwise leaves it and returns false.
bool SozinhoNaPastaTabelas(const std::function<void()>& trabalho);
