// The XML export over a large synthetic session (1,000 / 10,000 / 50,000 productions of every
// kind, about four authors each, their detail rows and co-authors), from the session's table
// files to the saved delivery file, against libxml2 alone building and saving the same
// document from ready C strings. Build in Release to measure.
//
//   BM_Exportacao/N   each iteration runs both sides back to back, so that both see the same
//                     machine load: libxml2 alone (build, save in ISO-8859-1 through the same
//                     atomic save as the driver, free) and the driver (read the session's
//                     tables, write every element, save atomically, free). The reported time
//                     is the driver's wall time.
//   razao             median driver wall time / median libxml2 wall time over the iterations
//   razao_cpu         the same in process CPU time (steadier on a busy machine)
//   base_ms           median wall time of libxml2 alone
//   us_producao       median driver wall time per production, in microseconds
//
// Each side starts from a consolidated heap (untimed): freeing a document leaves hundreds of
// thousands of small blocks that the allocator merges at the next large allocation, and that
// cost belongs to whoever freed them, not to the side that happens to run next.
//
// Before timing, one untimed run of each side warms caches and checks that both wrote the same
// bytes; a size whose files differ is reported as an error, never as a ratio.
#include "store/uDexCatalogo.h"
#include "export/uExpXMLCurriculo.h"
#include "export/uExpXMLNorvaClass.h"
#include "platform/FileOps.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

using plat::TClientDataSet;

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

// A catalogue table whose production keys are 32-bit (50,000 productions do not fit 16 bits).
class Tabela {
public:
    explicit Tabela(const char* nome)
    {
        dexcat::TTabela def = dexcat::Tabela(QString::fromLatin1(nome));
        for (dexcat::TCampo& c : def.campos)
            if (c.nome.compare(QLatin1String("SEQ_PRODUCAO"), Qt::CaseInsensitive) == 0) c.tipo = plat::ftInteger;
        m_arquivo = def.arquivo;
        dexcat::CriaTabela(m_t, def);
        m_t.SetLogChanges(false);
        for (int i = 0; i < m_t.FieldCount(); ++i) m_indice[m_t.Fields(i).FieldName().toUpper()] = i;
    }
    void linha(std::initializer_list<std::pair<const char*, QVariant>> valores)
    {
        QVariantList v;
        for (int i = 0; i < m_t.FieldCount(); ++i) v << QVariant();
        for (const auto& [campo, valor] : valores) v[m_indice.at(QString::fromLatin1(campo).toUpper())] = valor;
        m_t.AppendRecord(v);
    }
    void grava(const QString& pasta) { m_t.SaveToFile(pasta + m_arquivo); }

private:
    TClientDataSet m_t;
    QString m_arquivo;
    std::map<QString, int> m_indice;
};

struct TipoSintetico {
    const char* codigo;
    const char* subtipo;
    const char* detalhe;    // table
};

// One code of every kind (both variants of books and edited works).
const std::vector<TipoSintetico>& tipos()
{
    static const std::vector<TipoSintetico> t = {
        {"111", nullptr, "En_Artigo_Trabalho_RH"}, {"131", "2", "En_Livro_Capitulo_RH"},
        {"132", nullptr, "En_Livro_Capitulo_RH"},  {"121", nullptr, "En_Artigo_Trabalho_RH"},
        {"1A1", nullptr, "En_Artigo_Trabalho_RH"}, {"1B1", nullptr, "En_Artigo_Trabalho_RH"},
        {"141", nullptr, "En_Artigo_Trabalho_RH"}, {"1Z1", nullptr, "En_Artigo_Trabalho_RH"},
        {"311", nullptr, "En_Artistica_Demais"},   {"321", nullptr, "En_Artistica_Demais"},
        {"331", nullptr, "En_Artistica_Demais"},   {"341", nullptr, "En_Artistica_Demais"},
        {"351", nullptr, "En_Artistica_Demais"},   {"361", nullptr, "En_Artistica_Demais"},
        {"371", nullptr, "En_Artistica_Demais"},   {"3Z1", nullptr, "En_Artistica_Demais"},
        {"133", "8", "En_Livro_Capitulo_RH"},      {"2D1", nullptr, "En_Produto_Processo_RH"},
        {"241", nullptr, "En_Produto_Processo_RH"}, {"2A1", nullptr, "En_Produto_Processo_RH"},
        {"2B1", nullptr, "En_Produto_Processo_RH"}, {"211", nullptr, "En_Produto_Processo_RH"},
        {"2C1", nullptr, "En_Produto_Processo_RH"}, {"221", "12", "En_Produto_Processo_RH"},
        {"231", nullptr, "En_Produto_Processo_RH"}, {"2E1", "17", "En_Produto_Processo_RH"},
        {"2F1", nullptr, "En_Produto_Processo_RH"}, {"2G1", "24", "En_Produto_Processo_RH"},
        {"2H1", nullptr, "En_Produto_Processo_RH"}, {"2I1", nullptr, "En_Produto_Processo_RH"},
        {"2J1", nullptr, "En_Produto_Processo_RH"}, {"2Z1", nullptr, "En_Produto_Processo_RH"},
    };
    return t;
}

// A session of n productions in `pasta` (its tables folder is the parent).
void geraSessao(const QString& pasta, const QString& tabelas, int n)
{
    QRandomGenerator rng(2003);
    const QString id = QStringLiteral("7730512946813827");
    Tabela info("Fl_Info_Gerais");
    info.linha({{"ANO_BASE", "2003"}, {"NME_CURSO", QString::fromUtf8("Ciência da Computação")},
                {"NME_INST", "Universidade Federal do Vale das Anhumas"}, {"COD_CURSO_NORVA", "31004016002P7"}});
    info.grava(pasta);
    Tabela rh("En_Recurso_Humano");
    rh.linha({{"NRO_ID_TARQ", id}, {"NME_RH", "Maria Clara da Silva"}, {"NME_CITACAO_BIBLIOG", "SILVA, M. C."},
              {"CPF_RH", "11144477735"}, {"TPO_NACIONALIDADE", "B"}, {"COD_SEXO", "F"}, {"DSC_ABREV", "BRASIL"},
              {"DTA_NASC", QDateTime(QDate(1961, 4, 23), QTime(0, 0))}});
    rh.grava(pasta);
    Tabela formacao("Fl_Formacao_Maxima");
    formacao.linha({{"COD_NIVEL_FORM", "4"}, {"ANO_TER_FORM", "1994"}, {"NME_INST", "Universidade de Campinas"},
                    {"PosDoutorado", "1"}, {"LivreDocencia", "0"}, {"dsc_pais", "Brasil"}});
    formacao.grava(pasta);
    Tabela outra("Fl_Outra_Atuacao");
    outra.linha({{"IdLocal_Atividade", "1"}, {"IdTipo_Atividade", "2"}, {"Dsc_Pais", "Brasil"}});
    outra.grava(pasta);
    Tabela treinamento("En_Treinamento");
    treinamento.linha({{"MES_INI", "2"}, {"MES_FIM", "7"}, {"COD_NIVEL_FORM", "5"}, {"NME_INST", "INRIA"},
                       {"DSC_ABREV", QString::fromUtf8("França")}});
    treinamento.grava(pasta);

    Tabela producoes("En_Producao_Cientif_Tecnol"), selecionadas("Fl_Producoes_Selecionadas"),
        autorias("Re_CoAutor_Producao_RH"), coautores("En_CoAutor"), artigos("En_Artigo_Trabalho_RH"),
        livros("En_Livro_Capitulo_RH"), produtos("En_Produto_Processo_RH"), artisticas("En_Artistica_Demais"),
        edicoes("Producao_EdicaoAnais");
    const int poolCoautores = std::max(10, n / 2);
    for (int i = 0; i < n; ++i) {
        const int seq = i + 1;
        const TipoSintetico& t = tipos()[std::size_t(i) % tipos().size()];
        producoes.linha({{"NRO_ID_TARQ", id}, {"SEQ_PRODUCAO", seq}, {"COD_TIPO_PRODUCAO", t.codigo},
                         {"COD_SUBTIPO_PRODUCAO", t.subtipo ? QVariant(t.subtipo) : QVariant()},
                         {"TXT_TITULO_PRODUCAO", palavras(rng, 8)}, {"ANO_PRODUCAO", "2003"}, {"COD_IDIOMA", "PT"},
                         {"TPO_MEIO", "I"}, {"URL_PRODUCAO", QStringLiteral("http://producao.br/%1").arg(seq)},
                         {"TXT_OBSERVACAO", palavras(rng, 12)}, {"TXT_TPO_COMPLEMENTAR", "Outra natureza"},
                         {"DSC_ABREV", "Brasil"}, {"Flag", "M"}, {"Id_Producao", 0}});
        selecionadas.linha({{"NRO_ID_TARQ", id}, {"SEQ_PRODUCAO", seq}, {"COD_TIPO_PRODUCAO", t.codigo}});
        for (int a = 0; a < 4; ++a)
            autorias.linha({{"NRO_ID_TARQ", id}, {"SEQ_PRODUCAO", seq},
                            {"SEQ_COAUTOR", a == 0 ? 0 : 1 + int(rng.bounded(quint32(poolCoautores)))},
                            {"SEQ_ORDEM_AUTORIA", a + 1}});
        const QString detalhe = QLatin1String(t.detalhe);
        if (detalhe == QLatin1String("En_Artigo_Trabalho_RH")) {
            artigos.linha({{"SEQ_PRODUCAO", seq}, {"TXT_TITULO_PERIODICO_PUBLIC", palavras(rng, 4)},
                           {"TXT_EDITORA", "Editora"}, {"TXT_CIDADE_EDITORA", "Anhumas"}, {"NRO_VOLUME", "3"},
                           {"NRO_PAGINA_INICIAL", "10"}, {"NRO_PAGINA_FINAL", "20"}, {"TXT_ISSN_ISBN", "0104-6500"},
                           {"TXT_TITULO_EVENTO", palavras(rng, 3)}, {"COD_IDIOMA_OBRA_ORIGINAL", "EN"},
                           {"DTA_PUBLICACAO", QDateTime(QDate(2003, 5, 17), QTime(0, 0))}});
            if (QLatin1String(t.codigo) == QLatin1String("121"))
                edicoes.linha({{"SEQ_PRODUCAO", seq}, {"EDICAO_ANAIS", "XXIX"}});
        } else if (detalhe == QLatin1String("En_Livro_Capitulo_RH")) {
            livros.linha({{"SEQ_PRODUCAO", seq}, {"TXT_TITULO_LIVRO_CAP", palavras(rng, 4)}, {"TXT_EDITORA", "Editora"},
                          {"TXT_CIDADE_EDITORA", "Anhumas"}, {"NRO_PAGINAS_LIVRO", "200"},
                          {"NRO_PAGINA_INICIAL_CAP", "10"}, {"NRO_PAGINA_FINAL_CAP", "19"}, {"TXT_ISBN", "85-1"}});
        } else if (detalhe == QLatin1String("En_Produto_Processo_RH")) {
            produtos.linha({{"SEQ_PRODUCAO", seq}, {"TXT_FINALIDADE", palavras(rng, 3)}, {"NRO_DURACAO", 6},
                            {"NRO_PAGINAS", 40}, {"TPO_DISPONIBILIDADE", "Irrestrita"},
                            {"NME_INST_PROMOTORA_FINANC", "FAPEMIG"}, {"TXT_CIDADE", "Anhumas"}, {"TXT_LOCAL", "Campus"},
                            {"TXT_EDITORA", "Editora"}, {"ANO_OBRA", "1805"},
                            {"DTA_APRESENTACAO", QDateTime(QDate(2003, 2, 1), QTime(0, 0))}});
        } else {
            artisticas.linha({{"SEQ_PRODUCAO", seq}, {"TPO_EVENTO", "Concerto"}, {"STA_OBRA_INEDITA", "S"},
                              {"TXT_EXPOSICAO", palavras(rng, 3)}, {"ANO_OBRA_REF", "1824"}, {"NRO_DURACAO", 70},
                              {"NME_INST_PROMOTORA", "Orquestra"}, {"TXT_CIDADE", "Anhumas"},
                              {"DTA_EVENTO", QDateTime(QDate(2003, 5, 17), QTime(0, 0))}});
        }
    }
    for (int c = 1; c <= poolCoautores; ++c)
        coautores.linha({{"NRO_ID_TARQ", id}, {"SEQ_COAUTOR", c}, {"NME_COAUTOR", palavras(rng, 3)},
                         {"NME_CITACAO_BIBLIOGRAFICA", c % 3 ? QVariant(QStringLiteral("AUTOR, %1.").arg(c)) : QVariant()},
                         {"Dsc_PaisNascimento", "Brasil"}, {"Num_Documento", QString::number(10000000 + c)}});
    for (Tabela* t : {&producoes, &selecionadas, &autorias, &coautores, &artigos, &livros, &produtos, &artisticas, &edicoes})
        t->grava(pasta);

    // Value rules: every attribute of every production element, title and year mandatory.
    Tabela regras("col_producao_detalhamento");
    for (const quorel::ElementDecl* e : quorel::allElements()) {
        if (e->shape != quorel::Shape::Production) continue;
        int codigo = 0;
        for (const quorel::AttrDecl* a = e->attributes; a->name; ++a) {
            const QString nome = QString::fromLatin1(a->name);
            const bool obrigatorio = nome == QLatin1String("nome_producao") || nome == QLatin1String("ano_producao");
            regras.linha({{"AnoBase", "2003"}, {"IdTipoProducao", e->kind}, {"LmpcAttrName", nome}, {"Codigo", ++codigo},
                          {"Obrigatorio", obrigatorio ? "S" : "N"},
                          {"TipoConteudo", a->type == quorel::AttrType::Integer ? "N" : "S"}});
        }
    }
    regras.grava(tabelas);
    Tabela paises("PaisesVitrumNorva");
    paises.linha({{"DSC_ABREV", "Brasil"}, {"Codigo", "BR"}});
    paises.linha({{"DSC_ABREV", QString::fromUtf8("França")}, {"Codigo", "FR"}});
    paises.grava(tabelas);
}

struct Sessao {
    QTemporaryDir dir;
    QString tabelas, pasta, saida;
    explicit Sessao(int n)
    {
        tabelas = dir.path() + QStringLiteral("/Tabelas/");
        pasta = tabelas + QStringLiteral("Sessao/");
        saida = dir.path() + QStringLiteral("/saida.xml");
        QDir().mkpath(pasta);
        geraSessao(pasta, tabelas, n);
    }
};

Sessao& sessao(int n)
{
    static std::map<int, std::unique_ptr<Sessao>> cache;
    auto& s = cache[n];
    if (!s) s = std::make_unique<Sessao>(n);
    return *s;
}

// ---- libxml2 alone -------------------------------------------------------------------------------------

// The document's shape as plain C strings: elements with their attributes and children.
struct No {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> atributos;
    std::vector<No> filhos;
};

No forma(const TXMLNode& n)
{
    No no;
    no.tag = n.NodeName().toStdString();
    for (const QString& a : n.AttributeNames()) no.atributos.emplace_back(a.toStdString(), n.AttributeText(a).toStdString());
    for (const TXMLNode& f : n.ChildElements()) no.filhos.push_back(forma(f));
    return no;
}

void constroi(xmlNodePtr pai, const No& no)
{
    xmlNodePtr e = xmlNewChild(pai, nullptr, reinterpret_cast<const xmlChar*>(no.tag.c_str()), nullptr);
    for (const auto& [nome, valor] : no.atributos)
        xmlNewProp(e, reinterpret_cast<const xmlChar*>(nome.c_str()), reinterpret_cast<const xmlChar*>(valor.c_str()));
    for (const No& f : no.filhos) constroi(e, f);
}

// Builds and saves the shape with libxml2 only (saved atomically, as the driver saves) and frees
// it; returns the file size.
long salvaPuro(const No& raiz, const QString& arquivo)
{
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNodePtr r = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>(raiz.tag.c_str()), nullptr);
    xmlDocSetRootElement(doc, r);
    for (const auto& [nome, valor] : raiz.atributos)
        xmlNewProp(r, reinterpret_cast<const xmlChar*>(nome.c_str()), reinterpret_cast<const xmlChar*>(valor.c_str()));
    for (const No& f : raiz.filhos) constroi(r, f);
    long bytes = -1;
    plat::atomicWriteWith(arquivo, [&](const QString& temporario) {
        bytes = xmlSaveFileEnc(QFile::encodeName(temporario).constData(), doc, "ISO-8859-1");
    });
    xmlFreeDoc(doc);
    return bytes;
}

const No& formaDe(int n)
{
    static std::map<int, No> cache;
    auto it = cache.find(n);
    if (it == cache.end()) {
        Sessao& s = sessao(n);
        TExecucaoXML execucao(s.pasta, s.tabelas);
        const IXMLQuorel_docente raiz = GeraDocumentoXML(execucao);
        if (execucao.Erros() != 0) qFatal("synthetic session with %d errors", execucao.Erros());
        it = cache.emplace(n, forma(raiz)).first;
    }
    return it->second;
}

double cpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double agora()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The allocator merges its freed small blocks before serving a large request; the memory stays
// with the process (no pages are given back, so neither side pays for faulting them in again).
void consolidaHeap()
{
    void* p = std::malloc(256 * 1024 - 64);
    benchmark::DoNotOptimize(p);
    std::free(p);
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_Exportacao(benchmark::State& state)
{
    const int n = int(state.range(0));
    Sessao& s = sessao(n);
    const No& raiz = formaDe(n);
    const QString puro = s.dir.path() + QStringLiteral("/puro.xml");

    // Warm-up of both sides, and the check that they write the same file.
    salvaPuro(raiz, puro);
    if (ExportaArquivoXML(s.pasta, s.tabelas, s.saida).erros != 0) {
        state.SkipWithError("errors in the synthetic session");
        return;
    }
    if (conteudo(puro) != conteudo(s.saida)) {
        state.SkipWithError("the driver and libxml2 alone wrote different files");
        return;
    }

    // DEX_BENCH_SEM_RAZAO=1 leaves libxml2 alone out of the loop (profiling the driver).
    const bool razao = qEnvironmentVariableIntValue("DEX_BENCH_SEM_RAZAO") != 1;
    std::vector<double> parede, processador, paredePuro, processadorPuro;
    for (auto _ : state) {
        // Each side starts from a consolidated heap, so that neither pays for merging the
        // small blocks the other freed.
        consolidaHeap();
        double a = agora(), c = cpu();
        if (razao) {
            salvaPuro(raiz, puro);
            paredePuro.push_back(agora() - a);
            processadorPuro.push_back(cpu() - c);
        }
        consolidaHeap();
        a = agora();
        c = cpu();
        const TResultadoExportacaoXML r = ExportaArquivoXML(s.pasta, s.tabelas, s.saida);
        parede.push_back(agora() - a);
        processador.push_back(cpu() - c);
        state.SetIterationTime(parede.back());
        if (r.erros != 0) state.SkipWithError("errors in the synthetic session");
    }
    state.SetItemsProcessed(state.iterations() * n);
    if (razao) {
        state.counters["razao"] = mediana(parede) / mediana(paredePuro);
        state.counters["razao_cpu"] = mediana(processador) / mediana(processadorPuro);
        state.counters["base_ms"] = mediana(paredePuro) * 1e3;
    }
    state.counters["us_producao"] = mediana(parede) * 1e6 / n;
    state.counters["arquivo_MB"] = double(QFileInfo(s.saida).size()) / 1e6;
}

} // namespace

// A fixed number of pairs per size keeps a run's length predictable; repetitions
// (--benchmark_repetitions) give the spread.
BENCHMARK(BM_Exportacao)->Arg(1000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Exportacao)->Arg(10000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Exportacao)->Arg(50000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
