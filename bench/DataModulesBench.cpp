// A whole session of the data modules on the synthetic CV, stage by stage: the researcher
// module's initial load, the production module's first load (kinds and selection, references,
// co-author list, co-author copy with the documents), the highest degree, the co-author
// refresh of the confirmation, and the final save. The stages are the calls GeraSessaoDados
// makes, timed one by one. Sizes: 1,000, 10,000 and 30,000 productions of the base year (the
// production number is a 16-bit column: a CV cannot hold 50,000). Build in Release to measure.
//
// The CV is opened as the host and quorel-export open it (dao::OpenCvDatabase: a page cache of
// 64 MB). The second argument gives the connection 256 MB instead, to show that a larger cache
// changes nothing. (Opened with SQLite's own 2 MB, a large CV's index probes read their pages
// from the system again and again, and the SQL steps grew faster than the CV.)
#include "support/TestSupport.h"
#include "cvdb/DaoDatabase.h"
#include "cv-synth/SyntheticCv.h"
#include "store/uDexDataModuloClones.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexModulosSessao.h"
#include "session/uDexDataModuloProducao.h"
#include "session/uDexDataModuloProjeto.h"
#include "environment/uDexGlobal.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <map>
#include <string>

namespace {

// The synthetic CV of a size, built once per run.
QString cvSintetico(int producoes)
{
    static QTemporaryDir dir;
    static std::map<int, QString> feitos;
    auto it = feitos.find(producoes);
    if (it != feitos.end()) return it->second;
    const QString caminho = dir.filePath(QStringLiteral("cv%1.db").arg(producoes));
    synthcv::Options o;
    o.productions = producoes;
    synthcv::createSyntheticCv(caminho, o);
    feitos.emplace(producoes, caminho);
    return caminho;
}

// Processor time of this thread (the whole session runs on it): on a shared machine the
// wall time of a stage also counts the other processes and the waits for the disk.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void sessaoDoExemplo()
{
    for (auto& v : DadosSessao) v = QVariant();
    DadosSessao[sesIdCV] = QString::fromLatin1(synthcv::kSampleCvId);
    DadosSessao[sesAnoBase] = QString::fromLatin1(synthcv::kSampleYear);
    DadosSessao[sesSeqAtividade] = synthcv::kSampleSeqAtividade;
    DadosSessao[sesCodInstituicao] = QString::fromLatin1(synthcv::kSampleCodInst);
    DadosSessao[sesCodCurso] = QString::fromLatin1(synthcv::kSampleCodCurso);
    DadosSessao[sesSeqFuncao] = synthcv::kSampleSeqFuncaoAtiv;
    DadosSessao[sesNomeInstituicao] = QStringLiteral("Universidade Federal do Vale das Anhumas");
    DadosSessao[sesNomeCurso] = QStringLiteral("Ciência da Computação");
    DadosSessao[sesNomeProfessor] = QStringLiteral("Marília Conceição D'Ávila Prates");
    DadosSessao[sesCodCursoNorva] = QString::fromLatin1(synthcv::kSampleCodCursoNorva);
}

void BM_SessaoDeDados(benchmark::State& state)
{
    const int producoes = int(state.range(0));
    const bool cacheGrande = state.range(1) != 0;
    const QString modelo = cvSintetico(producoes);
    std::map<std::string, double> etapas;   // milliseconds summed over the iterations
    std::map<std::string, double> etapasCpu;   // processor milliseconds of this thread, summed
    int iteracoes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString banco = dir.filePath(QStringLiteral("cv.db"));
        QFile::copy(modelo, banco);
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
        const QString tabelas = dir.filePath(QStringLiteral("Tabelas"));
        testsupport::copyTree(QStringLiteral(DEX_MODULE_DIR "/Tabelas"), tabelas);
        Ambiente().pastaTabelas = tabelas + QLatin1Char('/');
        Ambiente().pastaSessao = tabelas + QStringLiteral("/Sessao/");
        Ambiente().arquivoReferencia = tabelas + QStringLiteral("/ProQuorelProfessor.cfg");
        QDir().mkpath(Ambiente().pastaSessao);
        sessaoDoExemplo();
        VitDatabase* vit = nullptr;
        try {
            vit = dao::OpenCvDatabase(banco);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        auto db = std::make_unique<TDAODatabase>();
        db->AttachHandle(vit);
        vit->base.vtbl->release(&vit->base);
        if (cacheGrande) db->ExecSQL(QStringLiteral("PRAGMA cache_size = -262144"));
        state.ResumeTiming();

        QElapsedTimer relogio;
        auto etapa = [&](const char* nome, const std::function<void()>& f) {
            const double cpu0 = cpuMs();
            relogio.restart();
            f();
            etapas[nome] += double(relogio.nsecsElapsed()) / 1e6;
            etapasCpu[nome] += cpuMs() - cpu0;
        };
        auto m = std::make_unique<TModulosSessao>(db.get());
        etapa("0_modulos", [&] {
            for (auto mod : {TModulosSessao::TModulo::Clones, TModulosSessao::TModulo::Producao, TModulosSessao::TModulo::Projeto})
                m->Cria(mod);
        });
        etapa("1_carga_pesquisador", [&] { m->CargaInicial(); });
        etapa("2_tipos_e_selecao", [&] {
            m->Producao().CarregaTiposProducao();
            m->Producao().CarregaSelecao(true);
        });
        etapa("3_referencias", [&] { m->Producao().MontaReferencias(); });
        etapa("4_coautores_e_documentos", [&] {
            m->Principal().CarregaTodosAutores();
            m->Producao().AtualizaCoautores();
        });
        etapa("5_formacao_maxima", [&] { m->Principal().MontaFormacaoMaxima(); });
        etapa("6_confirmacao_coautores", [&] { m->AtualizaCoautores(); });
        etapa("7_gravacao_sessao", [&] { m->GravaTabelasSessao(); });

        state.PauseTiming();
        m.reset();
        db.reset();
        ++iteracoes;
        state.ResumeTiming();
    }
    double total = 0;
    for (const auto& [nome, ms] : etapas) {
        state.counters[nome + "_ms"] = benchmark::Counter(ms / iteracoes);
        total += ms;
    }
    state.counters["us_por_producao"] = benchmark::Counter(1000.0 * total / iteracoes / producoes);
    double totalCpu = 0;
    for (const auto& [nome, ms] : etapasCpu) {
        state.counters["cpu" + nome.substr(1) + "_ms"] = benchmark::Counter(ms / iteracoes);
        totalCpu += ms;
    }
    state.counters["cpu_ms"] = benchmark::Counter(totalCpu / iteracoes);
    state.counters["cpu_us_por_producao"] = benchmark::Counter(1000.0 * totalCpu / iteracoes / producoes);
}

} // namespace

BENCHMARK(BM_SessaoDeDados)
    ->ArgNames({"producoes", "cache256MB"})
    ->ArgsProduct({{1000, 10000, 30000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

BENCHMARK_MAIN();
