// The data grid over 10,000 production rows of both dataset kinds, as the professor uses it:
//   open    the dataset opens while the grid is bound and the grid paints its first page
//           (working store: the table file is loaded; CV: the base year's production query
//           runs on the synthetic CV), and the grid alone bound to an open dataset;
//   scroll  a page down key, painted;
//   sort    a click on a column title, the page's handler sorting (AlternaOrdemIndice on the
//           store's table, AlternaOrdemConsulta on the query), painted;
//   filter  the caption bar's filter button, the page's handler filtering the titles, painted;
//   append  10,000 rows appended one by one under a bound grid, with the dataset's controls
//           enabled (every post reaches the grid) and disabled (one refresh at the end).
// Targets: open <= 100 ms; scroll, sort and filter <= 50 ms each. Build in Release:
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEX_BENCH=ON
//   cmake --build build-bench -t bench_grid && build-bench/bench/bench_grid
// Runs on the offscreen platform unless another one is set.
#include "components/utkvDBGrid.h"
#include "cv-synth/SyntheticCv.h"
#include "cvdb/DaoDatabase.h"
#include "cvdb/utkvDataSet.h"
#include "environment/uDexGlobal.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace plat;

namespace {

constexpr int kLinhas = 10000;

QString palavras(QRandomGenerator& rng, int n)
{
    static const char* const pool[] = {"estudo", "análise", "sistemas", "educação", "saúde", "pesquisa", "método",
                                       "avaliação", "brasileira", "ciência", "computação", "dados", "modelo",
                                       "ensino", "políticas", "públicas", "região", "nordeste", "ação", "gestão"};
    QStringList w;
    for (int i = 0; i < n; ++i) w << QString::fromUtf8(pool[rng.bounded(20)]);
    return w.join(QLatin1Char(' '));
}

// The working store's table of the selected productions, 10,000 rows, saved once.
struct Armazem {
    QTemporaryDir dir;
    QString arquivo;
    Armazem()
    {
        arquivo = dir.filePath(QStringLiteral("Fl_Producoes_Selecionadas.cds"));
        TClientDataSet t;
        dexcat::CriaTabela(t, QStringLiteral("Fl_Producoes_Selecionadas"));
        t.AddIndex(QStringLiteral("IdxTitulo"), QStringLiteral("Titulo_Producao"), ixCaseInsensitive);
        t.AddIndex(QStringLiteral("IdxTipo"), QStringLiteral("Tipo"), ixCaseInsensitive);
        QRandomGenerator rng(2003);
        t.SetLogChanges(false);
        t.DisableControls();
        static const char* const tipos[] = {"Artigo completo", "Livro", "Capítulo de livro", "Trabalho em anais",
                                            "Resumo", "Software"};
        for (int i = 0; i < kLinhas; ++i)
            t.AppendRecord({QString::fromLatin1(synthcv::kSampleCvId), i + 1, 1, QStringLiteral("ART"),
                            palavras(rng, 4 + rng.bounded(8)), QStringLiteral("Brasil"), QStringLiteral("Português"),
                            QStringLiteral("Português/Brasil"), QString::fromUtf8(tipos[rng.bounded(6)]),
                            QStringLiteral("Não")});
        t.EnableControls();
        t.SaveToFile(arquivo);
    }
};

Armazem& armazem()
{
    static Armazem a;
    return a;
}

// The synthetic CV (10,000 productions in the base year) in memory.
struct Cv {
    TDAODatabase db;
    Cv()
    {
        QString erro;
        VitDatabase* vit = dao::OpenMemoryDatabaseObject(&erro);
        auto* raw = static_cast<sqlite3*>(vit->sqlite);
        synthcv::createSample(raw);
        synthcv::addSyntheticProductions(raw, synthcv::Options{});
        db.AttachHandle(vit);
        vit->base.vtbl->release(&vit->base);
        DadosSessao[sesIdCV] = QString::fromLatin1(synthcv::kSampleCvId);
        DadosSessao[sesAnoBase] = QString::fromLatin1(synthcv::kSampleYear);
    }
};

Cv& cv()
{
    static Cv c;
    return c;
}

void preparaConsulta(TtkvDataSet& q)
{
    q.SetDatabase(&cv().db);
    q.LoadQuery(QStringLiteral("uDexDataModuloProducao"), QStringLiteral("dstProdAno"));
    q.ParamByName(QStringLiteral("NROID")).SetAsString(QString::fromLatin1(synthcv::kSampleCvId));
    q.ParamByName(QStringLiteral("Ano1")).SetAsString(QString::fromLatin1(synthcv::kSampleYear));
}

enum Tipo { kArmazem = 0, kCv = 1 };

// A window with the caption bar and the grid, as the production page has them.
struct Tela {
    QWidget janela;
    TtkvDBGridCaption* caption;
    TtkvDBGrid* grade;
    TDataSource fonte;
    explicit Tela(TDataSet* ds)
    {
        janela.resize(800, 600);
        caption = new TtkvDBGridCaption(&janela);
        caption->SetCaption(QStringLiteral("Produção intelectual"));
        grade = new TtkvDBGrid(&janela);
        grade->setGeometry(4, 30, 792, 566);
        grade->SetColunas({TtkvColunaGrade::Campo(QStringLiteral("Titulo_Producao"), QStringLiteral("Título da produção"), 480),
                           TtkvColunaGrade::Campo(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 240)});
        grade->SetCamposChaves(QStringLiteral("NRO_ID_TARQ;SEQ_PRODUCAO"));
        grade->SetGridButtons(ggoInsert | ggoFilter);
        grade->SetDefaultDrawing(false);
        grade->SetCorSelecao(Qt::yellow);
        caption->SetGrid(grade);
        fonte.SetDataSet(ds);
        grade->SetDataSource(&fonte);
        janela.show();
        QApplication::processEvents();
    }
    void pinta() { grade->viewport()->repaint(); }
};

std::unique_ptr<TDataSet> criaDataSet(int tipo)
{
    if (tipo == kArmazem) {
        auto t = std::make_unique<TClientDataSet>();
        t->LoadFromFile(armazem().arquivo);
        return t;
    }
    auto q = std::make_unique<TtkvDataSet>();
    preparaConsulta(*q);
    q->Open();
    return q;
}

const char* nome(int tipo) { return tipo == kArmazem ? "armazem" : "cv"; }

// ---- Open ----

void BM_AbreComGrade(benchmark::State& state)
{
    const int tipo = int(state.range(0));
    state.SetLabel(nome(tipo));
    std::unique_ptr<TDataSet> ds = criaDataSet(tipo);
    ds->Close();
    Tela tela(ds.get());
    for (auto _ : state) {
        if (tipo == kArmazem) static_cast<TClientDataSet&>(*ds).LoadFromFile(armazem().arquivo);
        else ds->Open();
        tela.pinta();
        state.PauseTiming();
        if (tela.grade->Modelo().rowCount() != kLinhas && tipo == kArmazem) state.SkipWithError("linhas");
        ds->Close();
        state.ResumeTiming();
    }
}

void BM_LigaGradeAoDataSetAberto(benchmark::State& state)
{
    const int tipo = int(state.range(0));
    state.SetLabel(nome(tipo));
    std::unique_ptr<TDataSet> ds = criaDataSet(tipo);
    Tela tela(nullptr);
    for (auto _ : state) {
        tela.fonte.SetDataSet(ds.get());
        tela.pinta();
        state.PauseTiming();
        tela.fonte.SetDataSet(nullptr);
        state.ResumeTiming();
    }
}

// ---- Scroll, sort, filter ----

void BM_RolaUmaPagina(benchmark::State& state)
{
    const int tipo = int(state.range(0));
    state.SetLabel(nome(tipo));
    std::unique_ptr<TDataSet> ds = criaDataSet(tipo);
    Tela tela(ds.get());
    tela.grade->setFocus();
    for (auto _ : state) {
        QTest::keyClick(tela.grade, Qt::Key_PageDown);
        tela.pinta();
        if (ds->Eof() || ds->RecNo() + tela.grade->LinhasPorPagina() >= ds->RecordCount()) {
            state.PauseTiming();
            ds->First();
            state.ResumeTiming();
        }
    }
}

void BM_OrdenaPeloTitulo(benchmark::State& state)
{
    const int tipo = int(state.range(0));
    state.SetLabel(nome(tipo));
    std::unique_ptr<TDataSet> ds = criaDataSet(tipo);
    Tela tela(ds.get());
    tela.grade->OnTitleClick = [&](TtkvDBGrid& g, int coluna) {
        if (tipo == kArmazem) AlternaOrdemIndice(static_cast<TClientDataSet&>(*ds), g.Coluna(coluna).FieldName);
        else AlternaOrdemConsulta(g.Coluna(coluna).FieldName, static_cast<TtkvDataSet&>(*ds));
    };
    QHeaderView* h = tela.grade->horizontalHeader();
    int coluna = 0;
    for (auto _ : state) {
        // Alternating columns: every click sorts anew.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 10, h->height() / 2));
        tela.pinta();
        coluna = 1 - coluna;
    }
}

void BM_Filtra(benchmark::State& state)
{
    const int tipo = int(state.range(0));
    state.SetLabel(nome(tipo));
    std::unique_ptr<TDataSet> ds = criaDataSet(tipo);
    Tela tela(ds.get());
    bool ligado = false;
    tela.grade->OnFilter = [&](TtkvDBGrid&) {
        ds->SetFilter(ligado ? QStringLiteral("Titulo_Producao LIKE '%computação%'")
                             : QStringLiteral("Titulo_Producao LIKE '%saúde%'"));
        ds->SetFiltered(true);
    };
    for (auto _ : state) {
        ligado = !ligado;
        QTest::mouseClick(tela.caption->BotaoFiltro(), Qt::LeftButton);
        tela.pinta();
    }
    state.counters["linhas"] = double(ds->RecordCount());
}

// ---- Appending rows under a bound grid ----

void BM_AcrescentaLinhas(benchmark::State& state)
{
    const bool desligados = state.range(0) != 0;
    state.SetLabel(desligados ? "controles desligados" : "controles ligados");
    TClientDataSet t;
    Tela tela(&t);
    for (auto _ : state) {
        state.PauseTiming();
        dexcat::CriaTabela(t, QStringLiteral("Fl_Producoes_Selecionadas"));
        t.SetLogChanges(false);
        state.ResumeTiming();
        if (desligados) t.DisableControls();
        for (int i = 0; i < kLinhas; ++i)
            t.AppendRecord({QString(), i + 1, 1, QStringLiteral("ART"), QStringLiteral("Título %1").arg(i)});
        if (desligados) t.EnableControls();
        tela.pinta();
    }
}

} // namespace

BENCHMARK(BM_AbreComGrade)->Arg(kArmazem)->Arg(kCv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LigaGradeAoDataSetAberto)->Arg(kArmazem)->Arg(kCv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RolaUmaPagina)->Arg(kArmazem)->Arg(kCv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdenaPeloTitulo)->Arg(kArmazem)->Arg(kCv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filtra)->Arg(kArmazem)->Arg(kCv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcrescentaLinhas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
