// Composing the report page of a large synthetic session (10,000 productions with
// references, areas, keywords, project and thesis links; 2,000 co-authors; 20 projects),
// from reading the table files to writing the page file. Target: one second.
// Build in Release to measure.
#include "ViewerFixture.h"
#include "viewer/unrvCPViewerDMPrincipal.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

struct SessaoGrande {
    QTemporaryDir dir;
    QString tabelas, sessao;
    SessaoGrande()
    {
        tabelas = dir.filePath(QStringLiteral("Tabelas/"));
        sessao = tabelas + QStringLiteral("SINTETICO_41000072_2003/");
        viewerfix::EscreveSessaoGrande(tabelas, sessao, 10000, 2000);
    }
};

SessaoGrande& sessao()
{
    static SessaoGrande s;
    return s;
}

// The whole composition as the library runs it: a fresh data module reads every file.
void BM_CompoePagina10000Producoes(benchmark::State& state)
{
    SessaoGrande& s = sessao();
    const QString saida = s.dir.filePath(QStringLiteral("Visualizador.htm"));
    for (auto _ : state) {
        const bool ok = ComporPaginaCurriculo(s.sessao, s.tabelas, saida);
        if (!ok) state.SkipWithError("page not written");
    }
    state.counters["bytes"] = double(QFileInfo(saida).size());
}
BENCHMARK(BM_CompoePagina10000Producoes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
