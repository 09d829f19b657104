#pragma once
// Runs the CVs of a coordinator's batch, each in a process of its own (a session's values are
// process-wide), at most N at a time. CVs with the same key (one CV in two files) run one
// after the other: they share a session, which a second run would only wait for.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace lote {

struct TTarefaLote {
    QString chave;           // same key, one after the other
    QStringList argumentos;  // of the CV's own run
};

struct TFimTarefa {
    int codigo = 1;          // exit status; 1 when the process did not end normally
    bool normal = false;     // ended by itself (not crashed, not failed to start)
    QByteArray saida;        // what it wrote on both channels, in order
};

// Starts `programa` once per task, keeping at most `simultaneas` running; `aoTerminar` is
// called with the task's index as each one ends (in the order they end).
void ExecutaTarefas(const QString& programa, const QList<TTarefaLote>& tarefas, int simultaneas,
                    const std::function<void(int, const TFimTarefa&)>& aoTerminar);

} // namespace lote
