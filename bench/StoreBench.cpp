// Working-store benchmarks: the production master table (10,000 rows) and the co-author
// table (40,000 rows) of the catalogue through SalvaTabela and CarregaTabela, as the final
// save and the next session's load do, and through the session's one-pass copies. Build in
// Release to measure.
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "store/uDexCopiaTabela.h"
#include "environment/uDexGlobal.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace plat;

namespace {

// Joins n words drawn from the pool with single spaces, so n = 3 gives three words and n = 0 gives
// an empty string; the same generator state always gives the same text.
QString palavras(QRandomGenerator& rng, int n)
{
    // The accented entries are decoded with fromUtf8 below, and the bound of 20 used there must
    // stay equal to the number of entries.
    static const char* const pool[] = {"estudo", "análise", "sistemas", "educação", "saúde", "pesquisa", "método",
                                       "avaliação", "brasileira", "ciência", "computação", "dados", "modelo",
                                       "ensino", "políticas", "públicas", "região", "nordeste", "ação", "gestão"};
    QStringList w;
    for (int i = 0; i < n; ++i) w << QString::fromUtf8(pool[rng.bounded(20)]);
    return w.join(QLatin1Char(' '));
}

// Values of the catalogue's layout: texts cut to their size, a memo every tenth row.
void preenche(TClientDataSet& t, const dexcat::TTabela& def, int linhas)
{
    // A fixed seed makes every run fill the same values, so saves and loads can be compared across
    // runs.
    QRandomGenerator rng(20031);
    // The change log is turned off and controls are disabled only for the bulk append;
    // EnableControls at the end must stay paired with DisableControls.
    t.SetLogChanges(false);
    t.DisableControls();
    for (int i = 0; i < linhas; ++i) {
        QVariantList v;
        for (const dexcat::TCampo& c : def.campos) {
            switch (c.tipo) {
            // A text field gets 1 + size/8 words cut to its size: size 60 takes 8 words and keeps
            // 60 characters, size 3 takes one word and keeps its first 3 characters.
            case ftString: v << palavras(rng, 1 + c.tamanho / 8).left(c.tamanho); break;
            // Only rows 0, 10, 20 and so on get a 200-word memo; every other row leaves the memo
            // null.
            case ftMemo: v << (i % 10 ? QVariant() : QVariant(palavras(rng, 200))); break;
            // The remainder by 32000 keeps the value within the 16-bit signed range for any row
            // count.
            case ftSmallint: v << int(i % 32000); break;
            case ftInteger: v << i + 1; break;
            case ftFloat: v << i * 0.5; break;
            // Month 1 + i % 12 and day 1 + i % 28 always make a valid date, since no month has
            // fewer than 28 days; row 13, for instance, gets 14 February.
            case ftDateTime: v << QDateTime(QDate(2003, 1 + i % 12, 1 + i % 28), QTime(10, 30)); break;
            default: v << QVariant(); break;
            }
        }
        // Values are pushed in the order of def.campos, so they line up only if CriaTabela created
        // the fields in that same order.
        t.AppendRecord(v);
    }
    t.EnableControls();
}

// Points the table and session folders of Ambiente at a temporary folder that lives as long as
// this object, so saved tables land there and are removed with it.
struct Pastas {
    QTemporaryDir dir;
    Pastas()
    {
        Ambiente().pastaTabelas = dir.path() + QStringLiteral("/Tabelas/");
        Ambiente().pastaSessao = Ambiente().pastaTabelas + QStringLiteral("Sessao/");
        QDir().mkpath(Ambiente().pastaSessao);
    }
};

void Salva(benchmark::State& state, const char* tabela)
{
    Pastas pastas;
    const dexcat::TTabela& def = dexcat::Tabela(QString::fromLatin1(tabela));
    TClientDataSet t;
    dexcat::CriaTabela(t, def);
    preenche(t, def, int(state.range(0)));
    // Each iteration rewrites the same table file from a table filled once before timing, so only
    // the save is measured.
    for (auto _ : state) SalvaTabela(t, def.nome, true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The table is built and saved inside its own scope, so the writing dataset is gone before the
// timed loads read the file back into one reused dataset.
void Carrega(benchmark::State& state, const char* tabela)
{
    Pastas pastas;
    const dexcat::TTabela& def = dexcat::Tabela(QString::fromLatin1(tabela));
    {
        TClientDataSet t;
        dexcat::CriaTabela(t, def);
        preenche(t, def, int(state.range(0)));
        SalvaTabela(t, def.nome, true);
    }
    TClientDataSet u;
    for (auto _ : state) {
        // The load asks for the lower-cased table name and may look in the session folder or the
        // table folder; a failed load stops the run with the message.
        if (!CarregaTabela(u, def.nome.toLower(), mbSessaoOuTabelas, false)) state.SkipWithError("não carregou");
        benchmark::DoNotOptimize(u.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each wrapper binds one catalogue table to the shared save or load routine; its row count comes
// from Arg in the registrations below.
void BM_SalvaProducao(benchmark::State& s) { Salva(s, "En_Producao_Cientif_Tecnol"); }
void BM_CarregaProducao(benchmark::State& s) { Carrega(s, "En_Producao_Cientif_Tecnol"); }
void BM_SalvaProducoesSelecionadas(benchmark::State& s) { Salva(s, "Fl_Producoes_Selecionadas"); }
void BM_CarregaProducoesSelecionadas(benchmark::State& s) { Carrega(s, "Fl_Producoes_Selecionadas"); }
void BM_SalvaCoautores(benchmark::State& s) { Salva(s, "Fl_CoAutor_Documento"); }
void BM_CarregaCoautores(benchmark::State& s) { Carrega(s, "Fl_CoAutor_Documento"); }

// The session's one-pass table builds: dexcopia::CopiaTabela of a stored table (plain, and
// with a row filter that keeps every row) and MontaTabela from rows of values.
void Copia(benchmark::State& state, const char* tabela, bool filtro)
{
    // The source is filled once before timing, and each iteration copies into a fresh dataset, so
    // the time covers the creation of the copy as well as its rows.
    const dexcat::TTabela& def = dexcat::Tabela(QString::fromLatin1(tabela));
    TClientDataSet t;
    dexcat::CriaTabela(t, def);
    preenche(t, def, int(state.range(0)));
    for (auto _ : state) {
        TClientDataSet copia;
        // The filter returns true for every row, so the filtered copy holds as many rows as the
        // plain one, and any gap in time is the cost of calling the filter.
        if (filtro) dexcopia::CopiaTabela(copia, t, [](QVariantList&) { return true; });
        else dexcopia::CopiaTabela(copia, t);
        benchmark::DoNotOptimize(copia.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// All rows are read out once, as lists of field values in field order, before timing, so the timed
// part is only MontaTabela building a table from the field definitions and those lists.
void Monta(benchmark::State& state, const char* tabela)
{
    const dexcat::TTabela& def = dexcat::Tabela(QString::fromLatin1(tabela));
    TClientDataSet t;
    dexcat::CriaTabela(t, def);
    preenche(t, def, int(state.range(0)));
    std::vector<QVariantList> linhas;
    for (t.First(); !t.Eof(); t.Next()) {
        QVariantList l;
        for (int i = 0; i < t.FieldCount(); ++i) l << t.Fields(i).AsVariant();
        linhas.push_back(l);
    }
    for (auto _ : state) {
        TClientDataSet copia;
        dexcopia::MontaTabela(copia, t.FieldDefs(), linhas);
        benchmark::DoNotOptimize(copia.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CopiaTabelaProducao(benchmark::State& s) { Copia(s, "En_Producao_Cientif_Tecnol", false); }
void BM_CopiaTabelaFiltradaProducao(benchmark::State& s) { Copia(s, "En_Producao_Cientif_Tecnol", true); }
void BM_CopiaTabelaCoautores(benchmark::State& s) { Copia(s, "Fl_CoAutor_Documento", false); }
void BM_MontaTabelaCoautores(benchmark::State& s) { Monta(s, "Fl_CoAutor_Documento"); }

} // namespace

// The argument is the row count read by state.range(0): 10,000 for the production tables and
// 40,000 for the co-author table.
BENCHMARK(BM_SalvaProducao)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarregaProducao)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvaProducoesSelecionadas)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarregaProducoesSelecionadas)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvaCoautores)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarregaCoautores)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopiaTabelaProducao)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopiaTabelaFiltradaProducao)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopiaTabelaCoautores)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MontaTabelaCoautores)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
