// Composing the report page of a large synthetic session (1,000 / 10,000 / 30,000 productions,
// the most a 16-bit production number allows, with references, areas, keywords, project and
// thesis links; one co-author per five productions; 20 projects), from reading the table files
// to writing the page file, as the library runs it (a fresh data module reads every file).
// Goal: 0.5 s at 10,000 productions.
// Build in Release to measure.
#include "ViewerFixture.h"
#include "viewer/unrvCPViewerDMPrincipal.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

struct SessaoGrande {
    QTemporaryDir dir;
    QString tabelas, sessao;
    explicit SessaoGrande(int producoes)
    {
        tabelas = dir.filePath(QStringLiteral("Tabelas/"));
        sessao = tabelas + QStringLiteral("SINTETICO_41000072_2003/");
        viewerfix::EscreveSessaoGrande(tabelas, sessao, producoes, producoes / 5);
    }
};

SessaoGrande& sessao(int producoes)
{
    static std::map<int, std::unique_ptr<SessaoGrande>> feitas;
    auto& s = feitas[producoes];
    if (!s) s = std::make_unique<SessaoGrande>(producoes);
    return *s;
}

void BM_CompoePagina(benchmark::State& state)
{
    const int producoes = int(state.range(0));
    SessaoGrande& s = sessao(producoes);
    const QString saida = s.dir.filePath(QStringLiteral("Visualizador.htm"));
    for (auto _ : state) {
        const bool ok = ComporPaginaCurriculo(s.sessao, s.tabelas, saida);
        if (!ok) state.SkipWithError("page not written");
    }
    state.counters["bytes"] = double(QFileInfo(saida).size());
}
BENCHMARK(BM_CompoePagina)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompoePagina)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompoePagina)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
