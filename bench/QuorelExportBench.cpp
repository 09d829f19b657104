// The whole quorel-export run on a synthetic CV, as a coordinator starts it: the program from
// the build's bin folder on a fresh copy of the CV and of the module's folder (so every run
// starts a new session), to the delivery file, under /usr/bin/time -v. The time is the
// process's wall time; counters: pico_MB (maximum resident set), us_por_producao (wall time
// per production), cpu_ms (the process's user + system time: steadier than the wall time on a
// shared machine) and arquivo_MB (the delivery file). The CV comes with the professor's
// session backup holding the proceedings editions (cv-synth -t), so the check passes and the
// run must end with the delivery file (exit 0); anything else is an error. Sizes: 1,000,
// 10,000 and 30,000 productions of the base year (the production number is a 16-bit column).
// Build in Release.
#include "support/TestSupport.h"
#include "cv-synth/SyntheticCv.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <map>

namespace {

QTemporaryDir& pastaDoRun()
{
    static QTemporaryDir dir;
    return dir;
}

struct Cv {
    QString banco;
    QString copiaSessao;   // the professor's session backup with the proceedings editions
};

// The synthetic CV of a size, built once per run, with the session backup that holds what the
// wizard would have asked for (the proceedings editions), so the check passes.
Cv cvSintetico(int producoes)
{
    static std::map<int, Cv> feitos;
    auto it = feitos.find(producoes);
    if (it != feitos.end()) return it->second;
    Cv cv;
    cv.banco = pastaDoRun().filePath(QStringLiteral("cv%1.db").arg(producoes));
    synthcv::Options o;
    o.productions = producoes;
    o.tablesFolder = pastaDoRun().filePath(QStringLiteral("tabelas%1").arg(producoes));
    QDir().mkpath(o.tablesFolder);
    cv.copiaSessao = synthcv::createSyntheticCv(cv.banco, o).sessionBackup;
    feitos.emplace(producoes, cv);
    return cv;
}

void BM_QuorelExport(benchmark::State& state)
{
    const int producoes = int(state.range(0));
    const Cv modelo = cvSintetico(producoes);
    for (auto _ : state) {
        QTemporaryDir run;
        const QString banco = run.filePath(QStringLiteral("cv.db"));
        QFile::copy(modelo.banco, banco);
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
        const QString modulo = run.filePath(QStringLiteral("modulo"));
        testsupport::copyTree(QStringLiteral(DEX_MODULE_DIR), modulo);
        // In place of the installation's backup of the sample professor, when there is one.
        const QString copia = modulo + QStringLiteral("/Tabelas/") + QFileInfo(modelo.copiaSessao).fileName();
        QFile::remove(copia);
        QFile::copy(modelo.copiaSessao, copia);
        const QString entrega = run.filePath(QStringLiteral("entrega.xml"));
        QDir().mkpath(run.filePath(QStringLiteral("cfg")));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VITRUM_SETTINGS_DIR"), run.filePath(QStringLiteral("cfg")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), run.filePath(QStringLiteral("dados")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("/usr/bin/time"),
                {QStringLiteral("-v"), QStringLiteral(DEX_BIN_DIR "/quorel-export"), QStringLiteral("--db"), banco,
                 QStringLiteral("--out"), entrega, QStringLiteral("--module-dir"), modulo});
        p.waitForFinished(600000);
        const QString saida = QString::fromUtf8(p.readAllStandardError());
        const auto rss = QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)")).match(saida);
        const auto relogio =
            QRegularExpression(QStringLiteral("Elapsed \\(wall clock\\) time.*: (?:(\\d+):)?(\\d+)\\.(\\d+)")).match(saida);
        const int status = p.exitCode();
        if (status != 0 || !QFile::exists(entrega) || !rss.hasMatch() || !relogio.hasMatch()) {
            state.SkipWithError(("quorel-export failed: " + saida.right(400)).toUtf8().constData());
            break;
        }
        const auto usuario = QRegularExpression(QStringLiteral("User time \\(seconds\\): ([0-9.]+)")).match(saida);
        const auto sistema = QRegularExpression(QStringLiteral("System time \\(seconds\\): ([0-9.]+)")).match(saida);
        const double segundos = relogio.captured(1).toDouble() * 60 + relogio.captured(2).toDouble()
            + relogio.captured(3).toDouble() / std::pow(10.0, relogio.captured(3).size());
        state.SetIterationTime(segundos);
        state.counters["pico_MB"] = rss.captured(1).toDouble() / 1024.0;
        state.counters["us_por_producao"] = 1e6 * segundos / producoes;
        state.counters["cpu_ms"] = 1000.0 * (usuario.captured(1).toDouble() + sistema.captured(1).toDouble());
        state.counters["arquivo_MB"] = double(QFileInfo(entrega).size()) / (1024.0 * 1024.0);
    }
}

} // namespace

BENCHMARK(BM_QuorelExport)
    ->ArgName("producoes")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
