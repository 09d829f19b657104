/*
 * Runs one program once per task through a local event loop and returns when the loop quits.
 * Pending task indices feed new processes up to the concurrency limit, and a set of active keys
 * keeps tasks that share a key from overlapping. Each process's end, whether by finished or by
 * failing to start, reports the result, frees its slot and key, and pulls in the next eligible
 * tasks. The loop quits once nothing is running and nothing is pending.
 */
#include "quorel-export/LoteProcessos.h"

#include <QEventLoop>
#include <QProcess>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace lote {

void ExecutaTarefas(const QString& programa, const QList<TTarefaLote>& tarefas, int simultaneas,
                    const std::function<void(int, const TFimTarefa&)>& aoTerminar)
{
    // A limit of zero or less would start nothing, and the loop would never quit, so it is raised
    // to 1.
    simultaneas = std::max(1, simultaneas);
    QEventLoop laco;
    QList<int> pendentes;
    for (int i = 0; i < tarefas.size(); ++i) pendentes << i;
    QSet<QString> chavesAtivas;
    int ativos = 0;
    // One slot per task index, so each handler finds its process by the captured index while the
    // process runs.
    std::vector<std::unique_ptr<QProcess>> processos(std::size_t(tarefas.size()));

    std::function<void()> iniciaProximas;
    // Disconnecting first stops a later signal from ending the same task twice. The process is
    // still inside its own signal, so it is handed to deleteLater and released from its unique_ptr
    // rather than deleted here.
    auto termina = [&](int i, const TFimTarefa& fim) {
        QProcess* p = processos[std::size_t(i)].get();
        p->disconnect();
        chavesAtivas.remove(tarefas[i].chave);
        --ativos;
        aoTerminar(i, fim);
        p->deleteLater();
        processos[std::size_t(i)].release();
        iniciaProximas();
    };
    iniciaProximas = [&] {
        // k moves on only past tasks whose key is busy; removing a started task shifts the next
        // one into position k. Example: pending [0,1,2] with keys a,a,b and a limit of 2 starts 0,
        // skips 1 and starts 2.
        for (qsizetype k = 0; k < pendentes.size() && ativos < simultaneas;) {
            const int i = pendentes[k];
            if (chavesAtivas.contains(tarefas[i].chave)) {
                ++k;
                continue;
            }
            pendentes.removeAt(k);
            chavesAtivas.insert(tarefas[i].chave);
            ++ativos;
            auto* p = new QProcess;
            processos[std::size_t(i)].reset(p);
            p->setProcessChannelMode(QProcess::MergedChannels);
            QObject::connect(p, &QProcess::finished, &laco, [&, i, p](int codigo, QProcess::ExitStatus estado) {
                TFimTarefa fim;
                fim.normal = estado == QProcess::NormalExit;
                // A crash reports code 1 whatever the exit code says.
                fim.codigo = fim.normal ? codigo : 1;
                fim.saida = p->readAll();
                termina(i, fim);
            });
            QObject::connect(p, &QProcess::errorOccurred, &laco, [&, i, p](QProcess::ProcessError erro) {
                if (erro != QProcess::FailedToStart) return;   // the others end in finished
                TFimTarefa fim;
                fim.saida = p->errorString().toUtf8();
                termina(i, fim);
            });
            p->start(programa, tarefas[i].argumentos);
        }
        // Also reached through the last termina call, so the loop quits right after the final task
        // ends.
        if (ativos == 0 && pendentes.isEmpty()) laco.quit();
    };
    if (tarefas.isEmpty()) return;
    // Started from inside the loop, so that no ending is signalled before the loop runs.
    QMetaObject::invokeMethod(&laco, [&] { iniciaProximas(); }, Qt::QueuedConnection);
    laco.exec();
}

} // namespace lote
