// Working-store benchmarks: the production master table (10,000 rows) and the co-author
// table (40,000 rows) of the catalogue through SalvaTabela and CarregaTabela, as the final
// save and the next session's load do. Build in Release to measure.
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "environment/uDexGlobal.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace plat;

namespace {

QString palavras(QRandomGenerator& rng, int n)
{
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
    QRandomGenerator rng(20031);
    t.SetLogChanges(false);
    t.DisableControls();
    for (int i = 0; i < linhas; ++i) {
        QVariantList v;
        for (const dexcat::TCampo& c : def.campos) {
            switch (c.tipo) {
            case ftString: v << palavras(rng, 1 + c.tamanho / 8).left(c.tamanho); break;
            case ftMemo: v << (i % 10 ? QVariant() : QVariant(palavras(rng, 200))); break;
            case ftSmallint: v << int(i % 32000); break;
            case ftInteger: v << i + 1; break;
            case ftFloat: v << i * 0.5; break;
            case ftDateTime: v << QDateTime(QDate(2003, 1 + i % 12, 1 + i % 28), QTime(10, 30)); break;
            default: v << QVariant(); break;
            }
        }
        t.AppendRecord(v);
    }
    t.EnableControls();
}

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
    for (auto _ : state) SalvaTabela(t, def.nome, true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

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
        if (!CarregaTabela(u, def.nome.toLower(), mbSessaoOuTabelas, false)) state.SkipWithError("não carregou");
        benchmark::DoNotOptimize(u.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SalvaProducao(benchmark::State& s) { Salva(s, "En_Producao_Cientif_Tecnol"); }
void BM_CarregaProducao(benchmark::State& s) { Carrega(s, "En_Producao_Cientif_Tecnol"); }
void BM_SalvaProducoesSelecionadas(benchmark::State& s) { Salva(s, "Fl_Producoes_Selecionadas"); }
void BM_CarregaProducoesSelecionadas(benchmark::State& s) { Carrega(s, "Fl_Producoes_Selecionadas"); }
void BM_SalvaCoautores(benchmark::State& s) { Salva(s, "Fl_CoAutor_Documento"); }
void BM_CarregaCoautores(benchmark::State& s) { Carrega(s, "Fl_CoAutor_Documento"); }

} // namespace

BENCHMARK(BM_SalvaProducao)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarregaProducao)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvaProducoesSelecionadas)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarregaProducoesSelecionadas)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvaCoautores)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarregaCoautores)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
