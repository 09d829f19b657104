/*
 * Holds the two process-wide file locks as function-local statics and reuses each across calls, so
 * a request for a lock already held on the same path returns at once. The session lock is
 * exclusive and carries an owner text that a refused run reads back into its message. The
 * tables-folder lock is shared and is converted to exclusive only while ".manutencao" is held,
 * which serialises these conversions between runs. A failed upgrade is turned back to shared,
 * leaving this run in the folder.
 */
#include "session/uDexTravaSessao.h"

#include "components/utkvDialogs.h"
#include "environment/uDexGlobal.h"
#include "platform/Exceptions.h"
#include "platform/FileLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSysInfo>

#include <unistd.h>

namespace {

// One lock object per process, created on first use and shared by every call below.
plat::FileLock& travaSessao()
{
    static plat::FileLock t;
    return t;
}
plat::FileLock& usoTabelas()
{
    static plat::FileLock t;
    return t;
}

// No separator is added: with pastaTabelas ".../Tabelas/" and a session folder named "X", the file
// is ".../Tabelas/X.trava".
QString arquivoTravaSessao()
{
    const TDexAmbiente& a = Ambiente();
    if (a.pastaTabelas.isEmpty() || a.nomePastaSessao.isEmpty())
        throw plat::Exception(QStringLiteral("A sessão não pode ser reservada antes de a pasta de tabelas ser conhecida"));
    return a.pastaTabelas + a.nomePastaSessao + QStringLiteral(".trava");
}

} // namespace

QString TextoSessaoEmUso(const QString& sessao, const QString& dono)
{
    QString t = QStringLiteral("A sessão %1 já está aberta em outro programa").arg(sessao);
    // An owner that is empty or only spaces adds no parentheses to the message.
    if (!dono.trimmed().isEmpty()) t += QStringLiteral(" (%1)").arg(dono.trimmed());
    return t + QStringLiteral(". Encerre-a antes de abri-la de novo; nada foi alterado.");
}

bool ReservaSessao(int esperaMs)
{
    const QString arquivo = arquivoTravaSessao();
    plat::FileLock& t = travaSessao();
    // A lock on another session's file is released before the new attempt, so the process never
    // holds two session locks.
    if (t.Locked() && t.Path() == arquivo) return true;
    t.Unlock();
    if (!t.Lock(arquivo, plat::FileLock::Exclusive, esperaMs)) {
        MostraMensagem(TextoSessaoEmUso(Ambiente().nomePastaSessao, QString::fromUtf8(plat::FileLock::ReadOwner(arquivo))));
        return false;
    }
    // Written only after the lock is held, so a waiting run reads the current holder's process,
    // program, host and start time.
    t.WriteOwner(QStringLiteral("processo %1 (%2) em %3 desde %4")
                     .arg(QString::number(::getpid()), QCoreApplication::applicationName(), QSysInfo::machineHostName(),
                          QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
                     .toUtf8());
    return true;
}

void LiberaSessao()
{
    plat::FileLock& t = travaSessao();
    if (!t.Locked()) return;
    // Cleared first: a run refused later reads an empty owner and its message names nobody,
    // instead of this finished process.
    t.WriteOwner({});
    t.Unlock();
}

bool SessaoReservada() { return travaSessao().Locked(); }

void EntraPastaTabelas(int esperaMs)
{
    const QString pasta = Ambiente().pastaTabelas;
    if (pasta.isEmpty()) throw plat::Exception(QStringLiteral("A pasta de tabelas não foi definida"));
    plat::FileLock& u = usoTabelas();
    if (u.Locked() && u.Path() == pasta + QStringLiteral(".em-uso")) return;
    // Another run's maintenance holds the folder only for a moment.
    if (!u.Lock(pasta + QStringLiteral(".em-uso"), plat::FileLock::Shared, esperaMs))
        throw plat::Exception(QStringLiteral("A pasta de tabelas %1 está ocupada por outro programa; tente de novo.").arg(pasta));
}

void SaiPastaTabelas(const std::function<void()>& ultimoASair)
{
    plat::FileLock& u = usoTabelas();
    if (!u.Locked()) return;
    if (ultimoASair) {
        // Waits up to 30 s; the cleanup runs only when the shared lock also upgrades to exclusive,
        // which means no other run is in the folder. The shared lock is released while the
        // maintenance lock is still held.
        plat::FileLock manutencao;
        if (manutencao.Lock(Ambiente().pastaTabelas + QStringLiteral(".manutencao"), plat::FileLock::Exclusive, 30000)
            && u.Convert(plat::FileLock::Exclusive)) {
            try {
                ultimoASair();
            } catch (...) {
                // What is left is deleted by the next run's close.
            }
        }
        u.Unlock();
        return;
    }
    u.Unlock();
}

bool SozinhoNaPastaTabelas(const std::function<void()>& trabalho)
{
    const QString pasta = Ambiente().pastaTabelas;
    if (pasta.isEmpty()) {
        trabalho();
        return true;
    }
    // Every change of a run's lock on ".em-uso" happens under ".manutencao": while this run
    // holds it, nobody else can take ".em-uso" exclusively between the steps below.
    plat::FileLock manutencao;
    // After 30 s without the maintenance lock the work is not run.
    if (!manutencao.Lock(pasta + QStringLiteral(".manutencao"), plat::FileLock::Exclusive, 30000)) return false;
    plat::FileLock& u = usoTabelas();
    if (!u.Locked()) {
        // Not in the folder (a tool or test working alone, or a run whose session was
        // refused): alone only when nobody else is in it either.
        plat::FileLock sozinho;
        // A single attempt with no wait; the temporary exclusive lock lasts until the work ends.
        if (!sozinho.Lock(pasta + QStringLiteral(".em-uso"), plat::FileLock::Exclusive, 0)) return false;
        trabalho();
        return true;
    }
    if (!u.Convert(plat::FileLock::Exclusive)) {
        // The upgrade failed because another run is in the folder; this run stays in it with its
        // shared lock.
        u.Convert(plat::FileLock::Shared);
        return false;
    }
    try {
        trabalho();
    } catch (...) {
        // The lock goes back to shared before rethrowing, so a failing job does not keep other
        // runs out.
        u.Convert(plat::FileLock::Shared);
        throw;
    }
    u.Convert(plat::FileLock::Shared);
    return true;
}
