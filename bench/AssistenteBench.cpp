// The wizard on the sample CV and on a synthetic CV of 10,000 productions:
//   BM_MenuAteAssistente   from the menu entry (the module's run) to the wizard shown: the
//                          programme dialog (scripted), the session start with the resume of the
//                          backup, the initial load and the wizard's first show (goals: 1 s on
//                          the sample, 2 s on 10,000 productions)
//   BM_TrocaPagina         one page change of the shown wizard on 10,000 productions, every page
//                          in turn (goal: 100 ms)
//   BM_ExecucaoHost        the whole run in the host stand-in (to the delivery file) under
//                          /usr/bin/time -v: wall time and peak memory (goal: 200 MB)
#include "components/utkvCompress.h"
#include "cv-synth/SyntheticCv.h"
#include "cvdb/DaoDatabase.h"
#include "cvdb/uvitDatabaseServ.h"
#include "environment/uDexGlobal.h"
#include "export/uDexGeraArquivo.h"
#include "framework/uTelarRoteiro.h"
#include "module/uDexClasseInterVitrum.h"
#include "module/uDexSessao.h"
#include "module/uvitInterVitrumClientBind.h"
#include "platform/ClientDataSet.h"
#include "platform/SettingsStore.h"
#include "store/uDexCatalogo.h"
#include "support/TestSupport.h"
#include "wizard/uDexPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// The identifier of the sample CV; the host reports it as the CV identifier, and the synthetic
// scenario writes it into every editions row it builds.
const QString kCv = QString::fromLatin1(synthcv::kSampleCvId);
// The name of the backup files (`.b1`) in the module's Tabelas folder; each scenario puts one
// there before the session start resumes it.
const QString kSessao = QString::fromUtf8("MaríliaPRATES_31004016002P7_2003");

// The host as the module sees it: the CV database, the CV identifier and a clean check.
class Host : public IIVitHost {
public:
    // Holds one reference from `dao::OpenDatabaseObject`; `executaAteAssistente` releases it only
    // after `FinalizaModulo`, so the module is done with the database first.
    VitDatabase* banco = nullptr;
    int VerificaCurriculoAno(int) override { return 0; }
    // Adds a reference before handing the object out, so each caller gets its own reference to
    // release; with no database set, it returns null.
    VitObject* Database() override
    {
        if (!banco) return nullptr;
        banco->base.vtbl->addRef(&banco->base);
        return &banco->base;
    }
    QString CodigoSistema() override { return QStringLiteral("CUR"); }
    bool Extendido5() override { return false; }
    QString IdentificadorCV() override { return kCv; }
    double Extendido6() override { return 0; }
    bool Extendido3() override { return false; }
    bool Extendido4() override { return false; }
    bool Extendido10(const QString&) override { return false; }
    bool Extendido2(bool, bool) override { return false; }
    void Extendido7(bool) override {}
    void Extendido8(const QString&) override {}
    // A fixed host version pair, so the module always sees the same host on every run.
    std::pair<QString, QString> VersaoHost() override { return {QStringLiteral("1.6.2.0"), QStringLiteral("120")}; }
    void InformaCursoEscolhido(const QString&, const QString&) override {}
    bool Extendido12(const QString&, const QString&, const QString&, const QString&, int, int, const QVariant&) override
    {
        return false;
    }
};

// A private installation and CV: the sample, or the sample grown by `producoes` productions
// whose works in proceedings have their editions in the professor's earlier session.
struct Cenario {
    // Everything below lives in this temporary folder and is deleted with the scenario;
    // `cenario()` keeps its scenarios in statics, so those last until the program exits.
    QTemporaryDir dir;
    QString modulos, modulo, tabelas, cv;
    explicit Cenario(int producoes)
    {
        modulos = dir.path() + QStringLiteral("/Modulos");
        testsupport::copyTree(testsupport::installRoot() + QStringLiteral("/Modulos"), modulos);
        modulo = modulos + QStringLiteral("/ProQuorelProfessor/");
        tabelas = modulo + QStringLiteral("Tabelas/");
        // The copied Tabelas folder is emptied before the installation tables are copied in, so no
        // stale table or backup from the copied tree stays behind.
        QDir(tabelas).removeRecursively();
        testsupport::copyInstallationTables(tabelas);
        cv = dir.path() + QStringLiteral("/cv.db");
        if (producoes == 0) {
            QFile::copy(testsupport::installRoot() + QStringLiteral("/Curriculos/exemplo.db"), cv);
            // Gives the copy owner read and write permission so the module can write to the CV it
            // works on.
            QFile::setPermissions(cv, QFile::ReadOwner | QFile::WriteOwner);
            QFile::copy(testsupport::moduleDir() + QStringLiteral("/Tabelas/") + kSessao + QStringLiteral(".b1"),
                        tabelas + kSessao + QStringLiteral(".b1"));
            return;
        }
        // Synthetic path: first builds the grown CV, then builds an editions table from its 2003
        // productions whose type code starts with 12. It saves that table as a `.cds` file and
        // compacts the file into the session backup.
        synthcv::Options o;
        o.productions = producoes;
        synthcv::createSyntheticCv(cv, o);
        plat::TClientDataSet t;
        dexcat::CriaTabela(t, QStringLiteral("Producao_EdicaoAnais"));
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(cv).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT SEQ_PRODUCAO FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ = '7730512946813827' "
                           "AND ANO_PRODUCAO = '2003' AND COD_TIPO_PRODUCAO LIKE '12%'",
                           -1, &st, nullptr);
        // Appends and posts one row per matching production, each with edition "I" and title
        // "Anais"; if nothing matches, the table is saved empty.
        while (sqlite3_step(st) == SQLITE_ROW) {
            t.Append();
            t.SetFieldValue(QStringLiteral("NRO_ID_TARQ"), kCv);
            t.SetFieldValue(QStringLiteral("SEQ_PRODUCAO"), sqlite3_column_int(st, 0));
            t.SetFieldValue(QStringLiteral("EDICAO_ANAIS"), QStringLiteral("I"));
            t.SetFieldValue(QStringLiteral("TITULO_ANAIS"), QStringLiteral("Anais"));
            t.Post();
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        t.SaveToFile(dir.filePath(QStringLiteral("Producao_EdicaoAnais.cds")));
        TtkvCompress::Compacta(tabelas + kSessao + QStringLiteral(".b1"), {dir.filePath(QStringLiteral("Producao_EdicaoAnais.cds"))}, {});
    }
};

// Scripts the programme dialog: it picks institution UFVAN and the course, confirms, sets year
// 2003 and confirms again; the last line names the message text that is expected next. The lines
// are joined with a trailing newline, so the last line is terminated too.
QString roteiroPrograma()
{
    return QStringList{
               QStringLiteral("janela fDexExportaCursoPG clica btnInstituicao"),
               QStringLiteral("janela tkvConInstituicao define lucSigla UFVAN"),
               QString::fromUtf8("janela tkvConInstituicao define lucCurso Ciência da Computação"),
               QStringLiteral("janela tkvConInstituicao clica btnConfirma"),
               QStringLiteral("janela fDexExportaCursoPG define edtAno 2003"),
               QStringLiteral("janela fDexExportaCursoPG clica btnConfirma"),
               QString::fromUtf8("6 ATENÇÃO: você já iniciou"),
           }
               .join(QLatin1Char('\n'))
        + QLatin1Char('\n');
}

// Runs the module's run in process; `mostrado` is called once the wizard's show has finished
// (the window's own posted work included) and must close it.
void executaAteAssistente(Cenario& c, const std::function<void(TfDexPrincipal*)>& mostrado)
{
    // The script is written and loaded before the environment is reset and the module starts, so
    // the programme dialog finds it at its first step.
    testsupport::writeFile(c.dir.filePath(QStringLiteral("roteiro.txt")), roteiroPrograma().toUtf8());
    CarregaRoteiroJanelas(c.dir.filePath(QStringLiteral("roteiro.txt")));
    ReiniciaAmbienteParaTestes();
    IniciaAmbiente(QStringLiteral("Vitrum"), c.modulo + QStringLiteral("libProQuorelProfessor.so"));
    Host host;
    host.banco = dao::OpenDatabaseObject(c.cv, false);
    // An application-wide filter that sees every widget's events. On a Show of the wizard it posts
    // `f` with a zero timer, so `f` runs only after the work already queued by the show. It
    // returns false, so the show itself goes on.
    struct Observa : QObject {
        std::function<void(TfDexPrincipal*)> f;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                if (auto* w = qobject_cast<TfDexPrincipal*>(o))
                    QTimer::singleShot(0, w, [this, w] { f(w); });
            return false;
        }
    } observa;
    observa.f = mostrado;
    // The filter is removed right after the run returns, because `observa` is a local object and
    // must not stay installed once it is gone.
    qApp->installEventFilter(&observa);
    ExecutaModulo(&host);
    qApp->removeEventFilter(&observa);
    FinalizaModulo();
    // Releases the reference taken by `OpenDatabaseObject`, after `FinalizaModulo` so the module
    // no longer uses it.
    host.banco->base.vtbl->release(&host.banco->base);
    DescarregaRoteiroJanelas();
}

// Installs the institution, compaction and session services for one benchmark's span; the
// destructor removes the session service and then the institution service.
struct Servicos {
    Servicos()
    {
        CriaServicoInstituicao();
        InstalaCompactacao();
        InstalaSessaoDex();
    }
    ~Servicos()
    {
        RemoveSessaoDex();
        LiberaServicoInstituicao();
    }
};

// Builds each scenario lazily, only once, so the costly setup stays outside every timing. Count 0
// maps to `amostra`, and any other count shares `grande`. For example, `BM_MenuAteAssistente` with
// 10000 builds `grande`, and `BM_TrocaPagina` reuses it.
Cenario& cenario(int producoes)
{
    static std::unique_ptr<Cenario> amostra, grande;
    std::unique_ptr<Cenario>& c = producoes == 0 ? amostra : grande;
    if (!c) c = std::make_unique<Cenario>(producoes);
    return *c;
}

void BM_MenuAteAssistente(benchmark::State& state)
{
    // Each benchmark gets its own settings root, so state saved by one run does not change the
    // next.
    testsupport::ScopedSettingsRoot settings;
    Servicos servicos;
    Cenario& c = cenario(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double ms = 0;
        // The clock stops inside the callback, when the wizard is shown and its posted work is
        // done; pressing `btnDesistir` closes the wizard outside the measured span.
        executaAteAssistente(c, [&](TfDexPrincipal* w) {
            ms = double(t.nsecsElapsed()) / 1e6;
            w->btnDesistir->press();
        });
        // Manual time is in seconds, so 850 ms becomes 0.85.
        state.SetIterationTime(ms / 1000.0);
    }
}
// Arg 0 is the sample CV and 10000 the synthetic one; each runs three times under manual time.
BENCHMARK(BM_MenuAteAssistente)->Arg(0)->Arg(10000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TrocaPagina(benchmark::State& state)
{
    testsupport::ScopedSettingsRoot settings;
    Servicos servicos;
    Cenario& c = cenario(10000);
    std::vector<double> tempos;
    std::map<int, double> porPagina;   // slowest change into each page
    // The wizard runs once, before the timed loop; the loop then replays the recorded change
    // times.
    executaAteAssistente(c, [&](TfDexPrincipal* w) {
        // Every step forward and back, each change with the work it posts (tips, repaint).
        for (int volta = 0; volta < 2; ++volta)
            for (int i : {1, 2, 3, 4, 5, 4, 3, 2, 1, 0}) {
                QElapsedTimer t;
                t.start();
                w->SelecionaPagina(i);
                // Processing events here makes each sample include the work the change posts.
                QApplication::processEvents();
                tempos.push_back(double(t.nsecsElapsed()) / 1e6);
                // A first lookup in the map inserts 0, so the first time seen for a page becomes
                // its entry.
                porPagina[i] = std::max(porPagina[i], tempos.back());
            }
        w->btnDesistir->press();
    });
    std::size_t k = 0;
    double maximo = 0;
    for (double x : tempos) maximo = std::max(maximo, x);
    // `k` wraps with the modulo, so each iteration reports the next recorded time in turn.
    for (auto _ : state) state.SetIterationTime(tempos[k++ % tempos.size()] / 1000.0);
    state.counters["maximo_ms"] = maximo;
    for (const auto& [pagina, ms] : porPagina) state.counters["para_" + std::to_string(pagina) + "_ms"] = ms;
}
BENCHMARK(BM_TrocaPagina)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The whole run in the host stand-in, to the delivery file (no mail), measured by
// /usr/bin/time -v.
void BM_ExecucaoHost(benchmark::State& state)
{
    testsupport::ScopedSettingsRoot settings;
    // A fresh scenario, not the cached one, so the host process works on its own copy of the CV
    // and tables.
    Cenario c(int(state.range(0)));
    const QString arquivo = c.dir.filePath(QStringLiteral("entrega.xml"));
    // Splitting with `SkipEmptyParts` drops the empty piece after the trailing newline before more
    // answers are appended: five `btnProxima` presses, the confirm, the message texts and the save
    // dialog's path.
    QStringList l = roteiroPrograma().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < 5; ++i) l << QStringLiteral("janela fDexPrincipal clica btnProxima");
    l << QStringLiteral("janela fDexPrincipal clica btnConfirmar") << QStringLiteral("janela fDexPrincipal clica btnDesistir")
      << QString::fromUtf8("6 As publicações que ainda estão no prelo")
      << QStringLiteral("janela dlgSalvarArquivoCompacatado define dlgSalvarArquivoCompacatado ") + arquivo
      << QStringLiteral("7 gerou com sucesso o arquivo");
    testsupport::writeFile(c.dir.filePath(QStringLiteral("respostas.txt")), (l.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    for (auto _ : state) {
        // Removes the file from the last iteration, so the existence check below shows that this
        // run wrote it.
        QFile::remove(arquivo);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child gets the offscreen platform too, so it needs no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("/usr/bin/time"),
                {QStringLiteral("-v"), testsupport::installRoot() + QStringLiteral("/bin/vitrum-host"), QStringLiteral("--run"),
                 QString::fromUtf8("Pró-Quorel Professor 2.5"), QStringLiteral("--modules"), c.modulos, QStringLiteral("--db"), c.cv,
                 QStringLiteral("--answers"), c.dir.filePath(QStringLiteral("respostas.txt"))});
        // Waits at most 600000 ms, that is ten minutes.
        p.waitForFinished(600000);
        const QString saida = QString::fromUtf8(p.readAllStandardError());
        // `/usr/bin/time -v` writes its report on standard error; peak memory and wall time are
        // read from it.
        const auto rss = QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)")).match(saida);
        const auto relogio = QRegularExpression(QStringLiteral("Elapsed \\(wall clock\\) time.*: (?:(\\d+):)?(\\d+)\\.(\\d+)")).match(saida);
        if (!rss.hasMatch() || !QFile::exists(arquivo)) {
            state.SkipWithError("the run did not write the delivery file");
            break;
        }
        // Optional minutes, seconds and a fraction; for example "1:23.45" gives 60 + 23 + 45/100 =
        // 83.45 s.
        const double segundos = relogio.captured(1).toDouble() * 60 + relogio.captured(2).toDouble()
            + relogio.captured(3).toDouble() / std::pow(10.0, relogio.captured(3).size());
        state.SetIterationTime(segundos);
        // The peak is reported in kilobytes, so 204800 kB becomes 200 MB.
        state.counters["pico_MB"] = rss.captured(1).toDouble() / 1024.0;
        state.counters["arquivo_MB"] = double(QFileInfo(arquivo).size()) / (1024.0 * 1024.0);
    }
}
// A single host run for each of the sample CV and the 10000-production CV.
BENCHMARK(BM_ExecucaoHost)->Arg(0)->Arg(10000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before `QApplication` is built, since the platform is chosen then; a value already in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The application exists before any benchmark runs, so the wizard's widgets can be created;
    // `Initialize` takes its own flags from the command line.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
