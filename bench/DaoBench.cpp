// Opening the production queries of the base year through TtkvDataSet (rows materialised
// as dataset rows, fields typed, ready to edit) against reading the same rows with a bare
// SQLite statement (every column value fetched), on a synthetic CV of 10,000 productions.
// BM_Compare reports both rates and their ratio measured in the same run (target: the
// dataset within 2x of the bare read). Build in Release to measure.
#include "cvdb/DaoDatabase.h"
#include "cvdb/SqlCatalogue.h"
#include "cv-synth/SyntheticCv.h"
#include "cvdb/utkvDataSet.h"
#include "environment/uDexGlobal.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QStringList>

#include <ctime>

namespace {

struct Consulta {
    const char* nome;
    QHash<QString, QVariant> params;
    QHash<QString, QString> macros;
};

struct Cv {
    TDAODatabase db;
    QString selecionadas;   // every production of the base year
    std::vector<Consulta> consultas;

    Cv()
    {
        QString error;
        VitDatabase* vit = dao::OpenMemoryDatabaseObject(&error);
        auto* raw = static_cast<sqlite3*>(vit->sqlite);
        synthcv::createSample(raw);
        synthcv::addSyntheticProductions(raw, synthcv::Options{});
        db.AttachHandle(vit);
        vit->base.vtbl->release(&vit->base);
        const QString cv = QString::fromLatin1(synthcv::kSampleCvId);
        QStringList lista;
        auto st = db.Prepare(QStringLiteral("SELECT SEQ_PRODUCAO FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ=:id "
                                            "AND ANO_PRODUCAO='2003'"),
                             {{QStringLiteral("id"), cv}});
        while (st->step()) lista << st->value(0).toString();
        selecionadas = lista.join(QLatin1Char(','));
        DadosSessao[sesIdCV] = cv;
        DadosSessao[sesAnoBase] = QStringLiteral("2003");
        const QVariant ano = QStringLiteral("2003");
        consultas = {
            {"dstProdAno", {{QStringLiteral("NROID"), cv}, {QStringLiteral("Ano1"), ano}}, {}},
            {"dstDataSet", {{QStringLiteral("NROID"), cv}, {QStringLiteral("Ano1"), ano}, {QStringLiteral("pGrupos"), QStringLiteral("1,2,3,5")},
                            {QStringLiteral("pSubGrupos"), QString()}, {QStringLiteral("pTipos"), QString()}}, {}},
            {"dstAutoresProducao", {{QStringLiteral("NROID"), cv}, {QStringLiteral("TipoFiltro"), selecionadas}}, {}},
            {"dstProducoesExportadasComFlag", {{QStringLiteral("NROID"), cv}, {QStringLiteral("TipoFiltro"), selecionadas}},
             {{QStringLiteral("NomeTabela"), QStringLiteral("RE_COAUTOR_PRODUCAO_RH")}}},
        };
    }
};

Cv& cv()
{
    static Cv c;
    return c;
}

const jetsql::SqlQuery& sqlDe(const Consulta& c)
{
    return jetsql::SqlCatalogue::embedded().query(QStringLiteral("uDexDataModuloProducao"), QString::fromLatin1(c.nome));
}

// The dataset way: load, bind, open (every row becomes a typed dataset row), close.
int abreDataSet(const Consulta& c)
{
    TtkvDataSet q;
    q.SetDatabase(&cv().db);
    q.LoadQuery(sqlDe(c));
    for (auto it = c.params.cbegin(); it != c.params.cend(); ++it) q.ParamByName(it.key()).SetValue(it.value());
    for (auto it = c.macros.cbegin(); it != c.macros.cend(); ++it) q.SetMacro(it.key(), it.value());
    q.Open();
    const int rows = q.RecordCount();
    q.Close();
    return rows;
}

// The bare way: prepare, bind, step, fetch every column value as SQLite gives it.
int leBare(const Consulta& c, std::uint64_t& soma)
{
    jetsql::Statement st(cv().db.Connection(), sqlDe(c).sql, c.macros);
    for (auto it = c.params.cbegin(); it != c.params.cend(); ++it) st.bind(it.key(), it.value());
    sqlite3_stmt* s = st.handle();
    const int n = sqlite3_column_count(s);
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER: soma += std::uint64_t(sqlite3_column_int64(s, i)); break;
            case SQLITE_FLOAT: soma += std::uint64_t(sqlite3_column_double(s, i)); break;
            case SQLITE_TEXT: {
                const unsigned char* t = sqlite3_column_text(s, i);
                const int len = sqlite3_column_bytes(s, i);
                soma += std::uint64_t(len) + (len ? t[0] : 0);
                break;
            }
            case SQLITE_BLOB: soma += std::uint64_t(sqlite3_column_bytes(s, i)); break;
            default: break;
            }
        }
        ++rows;
    }
    return rows;
}

void BM_DataSet(benchmark::State& state)
{
    const Consulta& c = cv().consultas.at(std::size_t(state.range(0)));
    state.SetLabel(c.nome);
    std::int64_t rows = 0;
    for (auto _ : state) rows += abreDataSet(c);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_Bare(benchmark::State& state)
{
    const Consulta& c = cv().consultas.at(std::size_t(state.range(0)));
    state.SetLabel(c.nome);
    std::int64_t rows = 0;
    std::uint64_t soma = 0;
    for (auto _ : state) rows += leBare(c, soma);
    benchmark::DoNotOptimize(soma);
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// CPU time of this thread: the machine may be shared, wall time would count the others.
double cpuAgora()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Both ways alternately in the same run, timed in CPU time; the reported time is the
// dataset's.
void BM_Compare(benchmark::State& state)
{
    const Consulta& c = cv().consultas.at(std::size_t(state.range(0)));
    state.SetLabel(c.nome);
    double tDataSet = 0, tBare = 0;
    std::int64_t rows = 0;
    std::uint64_t soma = 0;
    for (auto _ : state) {
        const double a = cpuAgora();
        const int r = abreDataSet(c);
        const double b = cpuAgora();
        leBare(c, soma);
        const double d = cpuAgora();
        tDataSet += b - a;
        tBare += d - b;
        rows += r;
        state.SetIterationTime(b - a);
    }
    benchmark::DoNotOptimize(soma);
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.counters["dataset_rows/s"] = double(rows) / tDataSet;
    state.counters["bare_rows/s"] = double(rows) / tBare;
    state.counters["ratio"] = tDataSet / tBare;
}

} // namespace

BENCHMARK(BM_DataSet)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
