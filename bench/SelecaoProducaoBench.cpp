// The production selection window (TfDexGridProducaoCeT, mode "Selecao") on a session of the
// synthetic CV of 10,000 productions of the base year, as the production page opens it:
//   abre      the window made, its marks set from the selection, the list loaded for the
//             kinds {1, 2, 3, 5} and the window shown and painted;
//   marca     "&Marcar todas" over every listed production (all of them unticked before);
//   confirma  "&Confirmar" with one production unticked: the selection rebuilt from the marks.
// Targets: abre <= 300 ms, marca <= 100 ms, confirma <= 500 ms. Build in Release:
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEX_BENCH=ON
//   cmake --build build-bench -t bench_selecao && build-bench/bench/bench_selecao
// Runs on the offscreen platform unless another one is set.
#include "support/TestSupport.h"
#include "cv-synth/SyntheticCv.h"
#include "cvdb/DaoDatabase.h"
#include "environment/uDexGlobal.h"
#include "platform/ClientDataSet.h"
#include "session/uDexDataModuloProducao.h"
#include "session/uDexModulosSessao.h"
#include "wizard/uDexGridProducaoCeT.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kProducoes = 10000;

// A whole session of the synthetic CV, loaded and saved once (GeraSessaoDados).
struct Sessao {
    QTemporaryDir dir;
    std::unique_ptr<TDAODatabase> db;
    std::unique_ptr<TModulosSessao> modulos;
    QString erro;
    Sessao()
    {
        const QString banco = dir.filePath(QStringLiteral("cv.db"));
        synthcv::Options o;
        o.productions = kProducoes;
        synthcv::createSyntheticCv(banco, o);
        const QString tabelas = dir.filePath(QStringLiteral("Tabelas"));
        testsupport::copyTree(QStringLiteral(DEX_MODULE_DIR "/Tabelas"), tabelas);
        Ambiente().pastaTabelas = tabelas + QLatin1Char('/');
        Ambiente().pastaSessao = tabelas + QStringLiteral("/Sessao/");
        Ambiente().arquivoReferencia = tabelas + QStringLiteral("/ProQuorelProfessor.cfg");
        QDir().mkpath(Ambiente().pastaSessao);
        for (auto& v : DadosSessao) v = QVariant();
        DadosSessao[sesIdCV] = QString::fromLatin1(synthcv::kSampleCvId);
        DadosSessao[sesAnoBase] = QString::fromLatin1(synthcv::kSampleYear);
        DadosSessao[sesSeqAtividade] = synthcv::kSampleSeqAtividade;
        DadosSessao[sesCodInstituicao] = QString::fromLatin1(synthcv::kSampleCodInst);
        DadosSessao[sesCodCurso] = QString::fromLatin1(synthcv::kSampleCodCurso);
        DadosSessao[sesSeqFuncao] = synthcv::kSampleSeqFuncaoAtiv;
        DadosSessao[sesNomeProfessor] = QStringLiteral("Marília Conceição D'Ávila Prates");
        DadosSessao[sesCodCursoNorva] = QString::fromLatin1(synthcv::kSampleCodCursoNorva);
        VitDatabase* vit = dao::OpenCvDatabase(banco);
        db = std::make_unique<TDAODatabase>();
        db->AttachHandle(vit);
        vit->base.vtbl->release(&vit->base);
        modulos = GeraSessaoDados(*db);
    }
    TdtmDexModuloProducao& producao() { return modulos->Producao(); }
};

Sessao& sessao()
{
    static Sessao s;
    return s;
}

// The window as the production page makes it, shown and painted.
std::unique_ptr<TfDexGridProducaoCeT> abreJanela()
{
    auto j = std::make_unique<TfDexGridProducaoCeT>(nullptr, &sessao().producao());
    j->DefineModo(TfDexGridProducaoCeT::ModoSelecao());
    j->DefineFiltro(FiltroPadrao());
    j->DefinePrompt(QStringLiteral("Indique os itens de produção que deseja enviar"));
    j->show();
    QApplication::processEvents();
    j->grab();   // the first page of rows painted
    return j;
}

void BM_AbreSelecao(benchmark::State& state)
{
    Sessao& s = sessao();
    for (auto _ : state) {
        auto j = abreJanela();
        state.PauseTiming();
        j.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["linhas"] = double(s.producao().cdsProducoes.RecordCount());
}

void BM_MarcaTodas(benchmark::State& state)
{
    Sessao& s = sessao();
    auto j = abreJanela();
    for (auto _ : state) {
        state.PauseTiming();
        j->MarcaTodas(false);
        state.ResumeTiming();
        j->MarcaTodas(true);
        QApplication::processEvents();
    }
    state.counters["linhas"] = double(s.producao().cdsProducoes.RecordCount());
}

void BM_ConfirmaSelecao(benchmark::State& state)
{
    Sessao& s = sessao();
    int vez = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto j = abreJanela();
        // One production unticked (another each time), the rest as selected.
        plat::TClientDataSet& p = s.producao().cdsProducoes;
        p.First();
        p.MoveBy(vez++ % 100);
        j->AlternaMarca();
        state.ResumeTiming();
        j->btnConfirmaClick(nullptr);
        QApplication::processEvents();
        state.PauseTiming();
        j.reset();
        state.ResumeTiming();
    }
    state.counters["selecionadas"] = double(s.producao().TotalSelecionadas());
}

} // namespace

BENCHMARK(BM_AbreSelecao)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MarcaTodas)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ConfirmaSelecao)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    sessao();   // built before the first timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
