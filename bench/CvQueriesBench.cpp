// The production queries of a session over a synthetic CV of 10,000 productions (about four
// co-authors each), and the generation of that CV. Build in Release to measure.
#include "cvdb/JetSql.h"
#include "cvdb/SqlCatalogue.h"
#include "cv-synth/SyntheticCv.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QStringList>

namespace {

// Times six catalogue queries over one in-memory SQLite database that holds the sample CV plus
// synthetic productions, and separately times building such a database. synthetic() builds the
// shared database once, and its constructor also joins the production numbers of 2003 into a comma
// list, which the selection queries receive as TipoFiltro. runQuery looks up a named query,
// prepares it with optional macros, binds the parameters and counts the rows it steps through.
// Each count goes to DoNotOptimize so that the query work is kept.
struct SyntheticDb {
    sqlite3* db = nullptr;
    QString selected;   // every production of the base year, as the selection list
    SyntheticDb()
    {
        sqlite3_open(":memory:", &db);
        jetsql::registerJetFunctions(db);
        synthcv::createSample(db);
        synthcv::addSyntheticProductions(db, synthcv::Options{});
        QStringList list;
        jetsql::Statement st(db, QStringLiteral("SELECT SEQ_PRODUCAO FROM EN_PRODUCAO_CIENTIF_TECNOL "
                                                "WHERE NRO_ID_TARQ = :NROID AND ANO_PRODUCAO = '2003'"));
        st.bind(QStringLiteral("NROID"), QString::fromLatin1(synthcv::kSampleCvId));
        while (st.step()) list << st.value(0).toString();
        // For example, productions 1, 2 and 3 give the text "1,2,3".
        selected = list.join(QLatin1Char(','));
    }
    ~SyntheticDb() { sqlite3_close(db); }
};

SyntheticDb& synthetic()
{
    // Built on the first call, which every benchmark makes before its timed loop, so setup is
    // never timed; the handle closes at program exit.
    static SyntheticDb s;
    return s;
}

int runQuery(sqlite3* db, const char* unit, const char* name, const QHash<QString, QVariant>& params,
             const QHash<QString, QString>& macros = {})
{
    // The catalogue lookup is repeated on every call, so its cost is part of each timed iteration.
    const jetsql::SqlQuery& q = jetsql::SqlCatalogue::embedded().query(QString::fromLatin1(unit), QString::fromLatin1(name));
    jetsql::Statement st(db, q.sql, macros);
    for (auto it = params.cbegin(); it != params.cend(); ++it) st.bind(it.key(), it.value());
    int rows = 0;
    while (st.step()) ++rows;
    return rows;
}

const QString kCv = QString::fromLatin1(synthcv::kSampleCvId);

void BM_GenerateSyntheticCv(benchmark::State& state)
{
    // Each iteration opens, fills and closes a fresh database, so open and close are timed along
    // with generation.
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        synthcv::createSample(db);
        synthcv::Options o;
        // The registered Arg(10000) gives 10,000 productions.
        o.productions = int(state.range(0));
        benchmark::DoNotOptimize(synthcv::addSyntheticProductions(db, o));
        sqlite3_close(db);
    }
}
BENCHMARK(BM_GenerateSyntheticCv)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ProductionListOfTheYear(benchmark::State& state)
{
    SyntheticDb& s = synthetic();
    for (auto _ : state)
        benchmark::DoNotOptimize(runQuery(s.db, "uDexDataModuloProducao", "dstDataSet",
                                          {{"NROID", kCv}, {"Ano1", "2003"}, {"pGrupos", "1,2,3,5"},
                                           {"pSubGrupos", QString()}, {"pTipos", QString()}}));
}
BENCHMARK(BM_ProductionListOfTheYear)->Unit(benchmark::kMillisecond);

void BM_AllProductionsOfTheYear(benchmark::State& state)
{
    SyntheticDb& s = synthetic();
    for (auto _ : state)
        benchmark::DoNotOptimize(runQuery(s.db, "uDexDataModuloProducao", "dstProdAno", {{"NROID", kCv}, {"Ano1", "2003"}}));
}
BENCHMARK(BM_AllProductionsOfTheYear)->Unit(benchmark::kMillisecond);

void BM_CoauthorsOfTheSelection(benchmark::State& state)
{
    SyntheticDb& s = synthetic();
    for (auto _ : state)
        benchmark::DoNotOptimize(runQuery(s.db, "uDexDataModuloProducao", "dstAutoresProducao",
                                          {{"NROID", kCv}, {"TipoFiltro", s.selected}}));
}
BENCHMARK(BM_CoauthorsOfTheSelection)->Unit(benchmark::kMillisecond);

void BM_CoauthorNamesOfTheYear(benchmark::State& state)
{
    SyntheticDb& s = synthetic();
    for (auto _ : state)
        benchmark::DoNotOptimize(runQuery(s.db, "uDexDataModuloPrincipal", "dstAutores", {{"NROID", kCv}, {"Ano1", "2003"}}));
}
BENCHMARK(BM_CoauthorNamesOfTheYear)->Unit(benchmark::kMillisecond);

void BM_CopyOfSelectedAuthorships(benchmark::State& state)
{
    SyntheticDb& s = synthetic();
    for (auto _ : state)
        benchmark::DoNotOptimize(runQuery(s.db, "uDexDataModuloProducao", "dstProducoesExportadasComFlag",
                                          {{"NROID", kCv}, {"TipoFiltro", s.selected}},
                                          {{"NomeTabela", "Re_CoAutor_Producao_RH"}}));
}
BENCHMARK(BM_CopyOfSelectedAuthorships)->Unit(benchmark::kMillisecond);

void BM_AuthorsOfOneProduction(benchmark::State& state)
{
    SyntheticDb& s = synthetic();
    int seq = 50;
    for (auto _ : state) {
        benchmark::DoNotOptimize(runQuery(s.db, "uDexDataModuloProducao", "dstAutoresListaProducaoCT",
                                          {{"NROID", kCv}, {"SEQPRODUCAO", seq}}));
        // Cycles through 50 to 10000 and then wraps, so 10000 is followed by 50 and successive
        // iterations look up different productions.
        seq = seq >= 10000 ? 50 : seq + 1;
    }
}
// Microseconds, since a single production's authors take far less than a millisecond.
BENCHMARK(BM_AuthorsOfOneProduction)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
