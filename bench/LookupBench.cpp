// Lookup combo benchmarks: one keystroke of the search while the list is open, over an
// institution list of the size of the full reference list (40,000 names). A keystroke
// refilters the list dataset by the typed words in order, reorders the rows that pass and
// refreshes the open list. Build in Release to measure.
#include "components/utkvLookupCombo.h"
#include "platform/ClientDataSet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>

using namespace plat;

namespace {

constexpr int kInstituicoes = 40000;

// Names built like the reference list's: a kind, an optional qualifier, a place.
void preencheLista(TClientDataSet& t)
{
    static const char* const tipos[] = {"Universidade", "Faculdade", "Instituto", "Centro Universitário", "Escola",
                                        "Fundação", "Conselho", "Companhia", "Hospital", "Laboratório"};
    static const char* const qualif[] = {"Federal", "Estadual", "Municipal", "Católica", "Tecnológica", "Regional",
                                         "Integrada", "Nacional", "de Ensino Superior", "de Pesquisa"};
    static const char* const lugares[] = {"do Rio de Janeiro", "de São Paulo", "de Minas Gerais", "do Paraná", "da Bahia",
                                          "de Goiás", "do Pará", "do Ceará", "de Pernambuco", "do Rio Grande do Sul",
                                          "de Santa Catarina", "do Tocantins", "do Vale das Anhumas", "do Cerrado",
                                          "de Lagoa Serena", "do Planalto Central"};
    t.FieldDefs().Add(QStringLiteral("COD_INST"), ftString, 12);
    t.FieldDefs().Add(QStringLiteral("NME_INST"), ftString, 75);
    t.FieldDefs().Add(QStringLiteral("SGL_INST"), ftString, 16);
    t.FieldDefs().Add(QStringLiteral("SGL_UF"), ftString, 2);
    t.CreateDataSet();
    t.SetLogChanges(false);
    QRandomGenerator rng(2003);
    t.DisableControls();
    for (int i = 0; i < kInstituicoes; ++i) {
        const QString nome = QString::fromUtf8(tipos[rng.bounded(10)]) + QLatin1Char(' ') +
                             QString::fromUtf8(qualif[rng.bounded(10)]) + QLatin1Char(' ') +
                             QString::fromUtf8(lugares[rng.bounded(16)]) + QStringLiteral(" - Campus %1").arg(i % 97);
        t.AppendRecord({QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')), nome, QStringLiteral("S%1").arg(i),
                        QStringLiteral("TO")});
    }
    t.EnableControls();
    t.SetLogChanges(true);
    t.SetIndexFieldNames(QStringLiteral("NME_INST"));
}

struct Combo {
    TClientDataSet lista;
    TDataSource dts{&lista};
    QWidget janela;
    TtkvLookupCombo* combo = nullptr;
    Combo()
    {
        preencheLista(lista);
        combo = new TtkvLookupCombo(&janela);
        combo->setGeometry(0, 0, 400, 22);
        combo->SetListSource(&dts);
        combo->SetKeyField(QStringLiteral("COD_INST"));
        combo->SetListField(QStringLiteral("NME_INST"));
        janela.resize(420, 300);
        janela.show();
        combo->setFocus();
    }
    void tecla(QChar c)
    {
        QTest::sendKeyEvent(QTest::Click, combo, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
    }
    void volta() { QTest::keyClick(combo, Qt::Key_Backspace); }
};

Combo& combo()
{
    static Combo c;
    return c;
}

// The first letter, on the whole list: most rows pass and are ordered again.
void BM_TeclaPrimeiraLetra(benchmark::State& state)
{
    Combo& c = combo();
    c.tecla(QLatin1Char('u'));   // opens the list
    bool digitada = true;
    for (auto _ : state) {
        if (digitada) c.volta();
        else c.tecla(QLatin1Char('u'));
        digitada = !digitada;
    }
    QTest::keyClick(c.combo, Qt::Key_Escape);
    state.counters["linhas"] = kInstituicoes;
}
BENCHMARK(BM_TeclaPrimeiraLetra)->Unit(benchmark::kMillisecond);

// A later letter of the second word ("fed ri" <-> "fed r").
void BM_TeclaSegundaPalavra(benchmark::State& state)
{
    Combo& c = combo();
    for (QChar ch : QStringLiteral("fed r")) c.tecla(ch);
    bool digitada = false;
    for (auto _ : state) {
        if (digitada) c.volta();
        else c.tecla(QLatin1Char('i'));
        digitada = !digitada;
    }
    QTest::keyClick(c.combo, Qt::Key_Escape);
}
BENCHMARK(BM_TeclaSegundaPalavra)->Unit(benchmark::kMillisecond);

// Opening the list and closing it again with Escape.
void BM_AbreEFecha(benchmark::State& state)
{
    Combo& c = combo();
    for (auto _ : state) {
        QTest::keyClick(c.combo, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(c.combo, Qt::Key_Escape);
    }
}
BENCHMARK(BM_AbreEFecha)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
