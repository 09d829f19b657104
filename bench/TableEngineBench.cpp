// Table engine benchmarks: table files of production-like and co-author-like tables,
// filtering and locating over 40,000 rows, filling a table row by row and copying a dataset.
// Build in Release to measure.
#include "platform/ClientDataSet.h"
#include "platform/FileOps.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace plat;

namespace {

// Joins count words drawn from the 20-word pool with spaces; the bound of 20 must stay equal to
// the pool size.
QString words(QRandomGenerator& rng, int count)
{
    static const char* const pool[] = {"estudo", "análise", "sistemas", "educação", "saúde", "pesquisa", "método",
                                       "avaliação", "brasileira", "ciência", "computação", "dados", "modelo",
                                       "ensino", "políticas", "públicas", "região", "nordeste", "ação", "gestão"};
    QStringList w;
    for (int i = 0; i < count; ++i) w << QString::fromUtf8(pool[rng.bounded(20)]);
    return w.join(QLatin1Char(' '));
}

// Production-like rows: the production list fields plus a memo, as the store copies them.
void fillProducao(TClientDataSet& t, int rows)
{
    // Field definitions are added and the dataset created here, so this runs only on a table that
    // has not been created yet.
    t.FieldDefs().Add(QStringLiteral("NRO_ID_TARQ"), ftString, 16);
    t.FieldDefs().Add(QStringLiteral("SEQ_PRODUCAO"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("Escolha"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("COD_TIPO_PRODUCAO"), ftString, 3);
    t.FieldDefs().Add(QStringLiteral("Titulo_Producao"), ftString, 255);
    t.FieldDefs().Add(QStringLiteral("DSC_ABREV"), ftString, 20);
    t.FieldDefs().Add(QStringLiteral("DSC_IDIOMA"), ftString, 15);
    t.FieldDefs().Add(QStringLiteral("IdiomaPais"), ftString, 40);
    t.FieldDefs().Add(QStringLiteral("Tipo"), ftString, 255);
    t.FieldDefs().Add(QStringLiteral("TeseAssociada"), ftString, 3);
    t.FieldDefs().Add(QStringLiteral("ANO_PRODUCAO"), ftString, 4);
    t.FieldDefs().Add(QStringLiteral("NRO_PAGINAS"), ftSmallint);
    t.FieldDefs().Add(QStringLiteral("DTA_ATUALIZACAO"), ftDateTime);
    t.FieldDefs().Add(QStringLiteral("TXT_RESUMO"), ftMemo);
    t.CreateDataSet();
    t.SetLogChanges(false);
    // A fixed seed gives the same 10,000 rows on every run.
    QRandomGenerator rng(42);
    t.DisableControls();
    for (int i = 0; i < rows; ++i) {
        // The fourteen values follow the field order above: one fixed id for every row,
        // SEQ_PRODUCAO 1..rows, COD_TIPO_PRODUCAO from "10" to "19", 0..399 pages, a date on the
        // first day of a random month of that year and a 40-word abstract.
        t.AppendRecord({QStringLiteral("0123456789ABCDEF"), i + 1, 1, QStringLiteral("1%1").arg(rng.bounded(10)),
                        words(rng, 12), QStringLiteral("Brasil"), QString::fromUtf8("Português"),
                        QString::fromUtf8("Português/Brasil"), words(rng, 5), QString::fromUtf8("Não"),
                        QStringLiteral("2003"), int(rng.bounded(400)),
                        QDateTime(QDate(2003, 1 + int(rng.bounded(12)), 1), QTime(10, 0)), words(rng, 40)});
    }
    t.EnableControls();
}

// Each name is one of 10 first names and two of 12 surnames, with the citation built from the same
// picks: Ana, Silva, Costa gives "Ana Silva Costa" and "COSTA, A. S.".
void fillCoautores(TClientDataSet& t, int rows)
{
    static const char* const first[] = {"Maria", "José", "Ana", "João", "Antônio", "Francisca", "Carlos", "Paulo",
                                        "Lúcia", "Pedro"};
    static const char* const last[] = {"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves",
                                       "Pereira", "Lima", "Gomes", "Costa", "Ribeiro"};
    t.FieldDefs().Add(QStringLiteral("NRO_ID_TARQ"), ftString, 16);
    t.FieldDefs().Add(QStringLiteral("SEQ_COAUTOR"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("NME_COAUTOR"), ftString, 60);
    t.FieldDefs().Add(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"), ftString, 60);
    t.FieldDefs().Add(QStringLiteral("Dsc_PaisNascimento"), ftString, 30);
    t.FieldDefs().Add(QStringLiteral("Num_Documento"), ftString, 20);
    t.CreateDataSet();
    t.SetLogChanges(false);
    QRandomGenerator rng(7);
    t.DisableControls();
    for (int i = 0; i < rows; ++i) {
        const QString f = QString::fromUtf8(first[rng.bounded(10)]);
        const QString m = QString::fromUtf8(last[rng.bounded(12)]);
        const QString l = QString::fromUtf8(last[rng.bounded(12)]);
        // The country is Portugal only when bounded(5) returns 0, about one row in five; the
        // document number lies in 10000000000..10899999998, so it always has 11 digits.
        t.AppendRecord({QStringLiteral("0123456789ABCDEF"), i + 1, f + QLatin1Char(' ') + m + QLatin1Char(' ') + l,
                        l.toUpper() + QStringLiteral(", ") + f.left(1) + QStringLiteral(". ") + m.left(1) + QLatin1Char('.'),
                        rng.bounded(5) ? QStringLiteral("Brasil") : QStringLiteral("Portugal"),
                        QString::number(10000000000LL + rng.bounded(899999999))});
    }
    t.EnableControls();
}

// The table is filled on the first call only, since it is active after CreateDataSet; every
// benchmark shares it, so those that filter, sort or move work on a cloned cursor.
TClientDataSet& producao()
{
    static TClientDataSet t;
    if (!t.Active()) fillProducao(t, 10000);
    return t;
}

TClientDataSet& coautores()
{
    static TClientDataSet t;
    if (!t.Active()) fillCoautores(t, 40000);
    return t;
}

// The file size is read after the loop from the last save, and the bytes processed are that size
// times the iterations.
void saveBench(benchmark::State& state, TClientDataSet& t)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.cds"));
    for (auto _ : state) t.SaveToFile(path);
    const qint64 size = QFileInfo(path).size();
    state.SetBytesProcessed(state.iterations() * size);
    // The kIsRate counter divides rows times iterations by the elapsed time, giving rows per
    // second.
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * t.RecordCount(), benchmark::Counter::kIsRate);
    state.counters["file_MB"] = double(size) / 1e6;
}

// Times the in-memory encoding from Data() with no file involved; size is taken from the last
// buffer.
void encodeBench(benchmark::State& state, TClientDataSet& t)
{
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray b = t.Data();
        size = b.size();
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * t.RecordCount(), benchmark::Counter::kIsRate);
}

// The file is written once before timing; each iteration reloads it into the same dataset u.
void loadBench(benchmark::State& state, TClientDataSet& t)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.cds"));
    t.SaveToFile(path);
    const qint64 size = QFileInfo(path).size();
    TClientDataSet u;
    for (auto _ : state) {
        u.LoadFromFile(path);
        benchmark::DoNotOptimize(u.RecordCount());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * t.RecordCount(), benchmark::Counter::kIsRate);
}

void BM_SaveProducao10k(benchmark::State& s) { saveBench(s, producao()); }
void BM_LoadProducao10k(benchmark::State& s) { loadBench(s, producao()); }
void BM_EncodeProducao10k(benchmark::State& s) { encodeBench(s, producao()); }
void BM_SaveCoautores40k(benchmark::State& s) { saveBench(s, coautores()); }
void BM_LoadCoautores40k(benchmark::State& s) { loadBench(s, coautores()); }
void BM_EncodeCoautores40k(benchmark::State& s) { encodeBench(s, coautores()); }

// A session filter plus a case-insensitive partial locate of a row near the end.
void BM_FilterAndLocate40k(benchmark::State& state)
{
    TClientDataSet& src = coautores();
    TClientDataSet t;
    // The clone gives this benchmark a cursor of its own, so the filter and position set here do
    // not move the shared table.
    t.CloneCursor(src, true);
    t.Last();
    // The target is the citation of the last row in lower case; the locate ignores case and
    // accepts a prefix, so the full text matches its own row.
    const QString target = t.FieldByName(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA")).AsString().toLower();
    bool flip = false;
    for (auto _ : state) {
        // alternate two texts so that every iteration really refilters
        t.SetFilter(flip ? QStringLiteral("(NRO_ID_TARQ = '0123456789ABCDEF') AND (SEQ_COAUTOR > 0)")
                         : QStringLiteral("(NRO_ID_TARQ = '0123456789ABCDEF') AND (SEQ_COAUTOR >= 1)"));
        // Both texts keep every row, since all rows share that id and SEQ_COAUTOR starts at 1, so
        // the filtered count stays at 40,000 while the text still changes.
        flip = !flip;
        t.SetFiltered(true);
        const bool found = t.Locate(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"), target, loCaseInsensitive | loPartialKey);
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = t.RecordCount();
}

// Filtering is on before the loop, so each new text applies at once; RecordCount is read so that
// the filtered count is actually taken.
void BM_FilterLike40k(benchmark::State& state)
{
    TClientDataSet t;
    t.CloneCursor(coautores(), true);
    t.SetFiltered(true);
    bool flip = false;
    for (auto _ : state) {
        // 'Ma%' matches first names such as Maria and 'Jo%' matches José and João, each limited to
        // rows born in Brasil.
        t.SetFilter(flip ? QStringLiteral("Dsc_PaisNascimento = 'Brasil' AND NME_COAUTOR LIKE 'Ma%'")
                         : QStringLiteral("Dsc_PaisNascimento = 'Brasil' AND NME_COAUTOR LIKE 'Jo%'"));
        flip = !flip;
        benchmark::DoNotOptimize(t.RecordCount());
    }
}

void BM_Locate40k(benchmark::State& state)
{
    TClientDataSet t;
    t.CloneCursor(coautores(), true);
    t.Last();
    // The key values follow the order of the field list joined by ';'; SEQ_COAUTOR runs 1..40,000,
    // so only the last row matches the pair.
    const QVariantList key{t.FieldByName(QStringLiteral("NME_COAUTOR")).AsString(),
                           t.FieldByName(QStringLiteral("SEQ_COAUTOR")).AsInteger()};
    for (auto _ : state) {
        // Moving to the first row each time makes every locate start from the top.
        t.First();
        benchmark::DoNotOptimize(t.Locate(QStringLiteral("NME_COAUTOR;SEQ_COAUTOR"), key));
    }
}

void BM_SortByName40k(benchmark::State& state)
{
    TClientDataSet t;
    t.CloneCursor(coautores(), true);
    bool flip = false;
    for (auto _ : state) {
        // Alternating between two index fields makes each iteration build a new order instead of
        // keeping the current one.
        t.SetIndexFieldNames(flip ? QStringLiteral("NME_COAUTOR") : QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"));
        flip = !flip;
    }
}

// Copying a dataset into a client table (CopiaDataSet), as the working store copies the CV's
// tables and the session copies its lists.
void copyBench(benchmark::State& state, TClientDataSet& src)
{
    // Each iteration copies into a fresh dataset, so creating the copy is timed together with its
    // rows.
    for (auto _ : state) {
        TClientDataSet t;
        CopiaDataSet(t, src);
        benchmark::DoNotOptimize(t.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * src.RecordCount());
}

void BM_CopyProducao10k(benchmark::State& s) { copyBench(s, producao()); }
void BM_CopyCoautores40k(benchmark::State& s) { copyBench(s, coautores()); }

} // namespace

// Filling a table row by row (what copies of datasets do): linear in the number of rows.
void BM_AppendRows(benchmark::State& state)
{
    // Each iteration builds and fills a new table, definitions included; the runs at 10,000 and
    // 40,000 rows show whether the time grows linearly.
    for (auto _ : state) {
        TClientDataSet t;
        fillCoautores(t, int(state.range(0)));
        benchmark::DoNotOptimize(t.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// UseRealTime reports wall-clock time rather than the CPU time of the main thread.
BENCHMARK(BM_AppendRows)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_SaveProducao10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadProducao10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeProducao10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveCoautores40k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadCoautores40k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeCoautores40k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterAndLocate40k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterLike40k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Locate40k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortByName40k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyProducao10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyCoautores40k)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
