// The help guide (Help/proquorelprofessor.html) against what the module uses: every window and
// wizard page, asked for help with "&Ajuda" (and the wizard with F1), lands on a section of
// the guide, and every window class of the sources is among those asked; every rule of the
// error catalogue and every value-error message of the export has its entry, which quotes the
// message and links to the page where it is fixed; every picture the guide shows is there;
// F1 and "&Ajuda" open the help window scrolled to the section.
#include "WizardTestSupport.h"

#include "components/utkvButton.h"
#include "components/utkvConInstituicao.h"
#include "components/utkvInterfaceVisual.h"
#include "components/utkvConsAreaConhecimento.h"
#include "components/utkvWizCadastroAuxiliares.h"
#include "export/uExpXMLNorvaClass.h"
#include "module/uDexExportaCursoPG.h"
#include "platform/Application.h"
#include "platform/ClientDataSet.h"
#include "validation/uDexErrosAvisos.h"
#include "wizard/uDexEdicaoEvento.h"
#include "wizard/uDexFiltroProducao.h"
#include "wizard/uDexGridProducaoCeT.h"
#include "wizard/uDexProjetoPesquisa.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace wizardtest;

namespace {

const QString kGuia = testsupport::sourceDir() + QStringLiteral("/data/Help/proquorelprofessor.html");

QString guia() { return QString::fromUtf8(testsupport::readFile(kGuia)); }

// The anchors of the guide: <a name="..."> and id="...".
QSet<QString> ancoras(const QString& html)
{
    QSet<QString> r;
    static const QRegularExpression re(QStringLiteral("(?:<a\\s+name|\\sid)=\"([^\"]+)\""));
    for (auto it = re.globalMatch(html); it.hasNext();) r.insert(it.next().captured(1));
    return r;
}

// The text of the section an anchor opens: up to the next heading of the same or a higher level.
QString secao(const QString& html, const QString& ancora)
{
    const qsizetype i = html.indexOf(QStringLiteral("name=\"%1\"").arg(ancora)) >= 0
        ? html.indexOf(QStringLiteral("name=\"%1\"").arg(ancora))
        : html.indexOf(QStringLiteral("id=\"%1\"").arg(ancora));
    if (i < 0) return {};
    const qsizetype h = html.lastIndexOf(QStringLiteral("<h"), i);
    const QChar nivel = h >= 0 ? html.at(h + 2) : QLatin1Char('2');
    static const QRegularExpression titulo(QStringLiteral("<h([1-6])[ >]"));
    for (auto it = titulo.globalMatch(html, i); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) <= QString(nivel)) return html.mid(i, m.capturedStart() - i);
    }
    return html.mid(i);
}

// What "&Ajuda" and F1 ask the help for, while the hook is installed.
class Ajuda {
public:
    Ajuda()
    {
        plat::Application::setHelpHook([this](const QString&, int contexto, const QString& chave) {
            pedidos << (chave.isEmpty() ? QStringLiteral("ctx%1").arg(contexto) : chave);
        });
    }
    ~Ajuda() { plat::Application::setHelpHook({}); }
    QString ultimo() const { return pedidos.value(pedidos.size() - 1); }
    QStringList pedidos;
};

// The classes of the windows asked for help, with their bases (an abstract base of the
// family is covered by the windows built on it).
QSet<QString> g_classesPerguntadas;
void registraClasse(const QObject* w)
{
    for (const QMetaObject* m = w->metaObject(); m; m = m->superClass())
        g_classesPerguntadas.insert(QString::fromLatin1(m->className()));
}

// The window classes of the sources: every class that derives, directly or not, from the
// window family's root TfTelarApp, read from the declarations under src/.
QMap<QString, QString> classesDeJanelaNasFontes()
{
    QMap<QString, QStringList> bases;   // class -> its bases
    QMap<QString, QString> arquivo;     // class -> file that declares it
    static const QRegularExpression decl(
        QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*([^{;]+)\\{"));
    static const QRegularExpression base(QStringLiteral("(?:public|protected|private)\\s+(\\w+)"));
    const QString raiz = testsupport::sourceDir() + QStringLiteral("/src");
    for (QDirIterator it(raiz, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString caminho = it.next();
        const QString texto = QString::fromUtf8(testsupport::readFile(caminho));
        for (auto m = decl.globalMatch(texto); m.hasNext();) {
            const auto d = m.next();
            for (auto b = base.globalMatch(d.captured(2)); b.hasNext();) bases[d.captured(1)] << b.next().captured(1);
            arquivo[d.captured(1)] = QDir(raiz).relativeFilePath(caminho);
        }
    }
    QMap<QString, QString> janelas;
    std::function<bool(const QString&, int)> daFamilia = [&](const QString& c, int profundidade) {
        if (c == QLatin1String("TfTelarApp")) return true;
        if (profundidade > 20) return false;
        for (const QString& b : bases.value(c))
            if (daFamilia(b, profundidade + 1)) return true;
        return false;
    };
    for (auto it = bases.cbegin(); it != bases.cend(); ++it)
        if (daFamilia(it.key(), 0)) janelas.insert(it.key(), arquivo.value(it.key()));
    return janelas;
}

// Shows a window of the family, presses its "&Ajuda" and gives what it asked for.
QString ajudaDaJanela(TfTelarAppBarraBotao* w, Ajuda& ajuda)
{
    registraClasse(w);
    w->show();
    QApplication::processEvents();
    const qsizetype antes = ajuda.pedidos.size();
    w->btnAjuda->press();
    QApplication::processEvents();
    EXPECT_EQ(ajuda.pedidos.size(), antes + 1) << w->objectName().toStdString();
    w->hide();
    return ajuda.ultimo();
}

} // namespace

TEST_F(Assistente, EveryWindowAndPageLandsOnASectionOfTheGuide)
{
    const QString html = guia();
    ASSERT_FALSE(html.isEmpty()) << kGuia.toStdString();
    const QSet<QString> existentes = ancoras(html);
    QMap<QString, QString> chaves;   // keyword -> where it was asked for
    Ajuda ajuda;

    // The wizard: each page, by "&Ajuda" and by F1.
    mostra();
    fechaDicas();
    registraClasse(janela);
    for (int i = 0; i < janela->pgePasta->count(); ++i) {
        janela->SelecionaPagina(i);
        QApplication::processEvents();
        const QString pagina = janela->pgePasta->widget(i)->objectName();
        janela->btnAjuda->press();
        chaves.insert(ajuda.ultimo(), QStringLiteral("assistente, página ") + pagina);
        QTest::keyClick(janela, Qt::Key_F1);
        EXPECT_EQ(ajuda.ultimo(), chaves.key(QStringLiteral("assistente, página ") + pagina)) << pagina.toStdString();
    }

    // The windows the run and the pages open.
    {
        TfDexGridProducaoCeT w(janela, &sessao->Producao());
        chaves.insert(ajudaDaJanela(&w, ajuda), QStringLiteral("TfDexGridProducaoCeT"));
    }
    {
        TfDexFiltroProducao w(TCatalogoTipos::Inicial(), janela);
        chaves.insert(ajudaDaJanela(&w, ajuda), QStringLiteral("TfDexFiltroProducao"));
    }
    {
        TfDexEdicaoEvento w(janela, &sessao->Producao());
        chaves.insert(ajudaDaJanela(&w, ajuda), QStringLiteral("TfDexEdicaoEvento"));
    }
    {
        TfDexProjetoPesquisa w(janela, &sessao->Projeto());
        chaves.insert(ajudaDaJanela(&w, ajuda), QStringLiteral("TfDexProjetoPesquisa"));
    }
    {
        TdtmDexModuloErrosAvisos modulo;
        TfDexErrosAvisos w(modulo, nullptr, janela);
        w.tvwErros->setCurrentItem(nullptr);
        chaves.insert(ajudaDaJanela(&w, ajuda), QStringLiteral("TfDexErrosAvisos"));
    }
    {
        // The choice remembered for the CV is read from its settings key.
        Ambiente().chaveConfigUsuario = QStringLiteral("\\SOFTWARE\\Vitrum\\teste\\CV\\Configuracoes");
        TfDexExportaCursoPG w(janela, nullptr);
        chaves.insert(ajudaDaJanela(&w, ajuda), QStringLiteral("TfDexExportaCursoPG"));
    }
    {
        TftkvConsAreaConhecimento w(janela);
        chaves.insert(ajudaDaJanela(&w, ajuda), QStringLiteral("TftkvConsAreaConhecimento"));
    }
    {
        TftkvWizCadInstituicao a(janela);
        chaves.insert(ajudaDaJanela(&a, ajuda), QStringLiteral("TftkvWizCadInstituicao"));
        TftkvWizCadOrgao b(janela);
        chaves.insert(ajudaDaJanela(&b, ajuda), QStringLiteral("TftkvWizCadOrgao"));
        TftkvWizCadUnidade c(janela);
        chaves.insert(ajudaDaJanela(&c, ajuda), QStringLiteral("TftkvWizCadUnidade"));
        TftkvWizCadCurso d(janela);
        chaves.insert(ajudaDaJanela(&d, ajuda), QStringLiteral("TftkvWizCadCurso"));
        TftkvWizCadSubArea e(janela);
        chaves.insert(ajudaDaJanela(&e, ajuda), QStringLiteral("TftkvWizCadSubArea"));
        TftkvWizCadEspecialidade f(janela);
        chaves.insert(ajudaDaJanela(&f, ajuda), QStringLiteral("TftkvWizCadEspecialidade"));
    }
    // The institution chooser asks by the style it was opened in.
    for (TtkvInstEstiloAbertura estilo : {ieaInstituicao, ieaInstituicaoOrgao, ieaInstituicaoOrgaoUnidade, ieaInstituicaoCurso, ieaAgenciaFomento}) {
        TtkvConInstituicao w(janela);
        w.DefineDatabase(&db);
        w.ConfiguraSelecao(DadosSessao[sesIdCV].toString(), QString(), true, true, estilo, QStringLiteral("BRA"), QStringLiteral("MD"), QString());
        const QString chave = ajudaDaJanela(&w, ajuda);
        EXPECT_EQ(chave, TopicoAjudaEstiloInstituicao(estilo));
        chaves.insert(chave, QStringLiteral("TtkvConInstituicao (") + TituloEstiloInstituicao(estilo) + ')');
    }
    // The tips window's "Mais" opens the help context its tip names in the tips file.
    {
        const QString dicas = QString::fromLatin1(testsupport::readFile(testsupport::moduleDir() + QStringLiteral("/Configuracoes/Dicas.cfg")));
        ASSERT_TRUE(dicas.contains(QStringLiteral("[HelpContext]")));
        const QString secaoContextos = dicas.section(QStringLiteral("[HelpContext]"), 1).section(QLatin1Char('['), 0, 0);
        for (const QString& linha : secaoContextos.split(QLatin1Char('\n'))) {
            const int contexto = linha.section(QLatin1Char('='), 1).trimmed().toInt();
            if (contexto != 0) chaves.insert(QStringLiteral("ctx%1").arg(contexto), QStringLiteral("dica ") + linha.section('=', 0, 0));
        }
    }

    // Every window class of the sources was asked above: a new window fails here until it is
    // asked and its keyword has a section.
    const QMap<QString, QString> fontes = classesDeJanelaNasFontes();
    EXPECT_GE(fontes.size(), 15);
    QStringList naoPerguntadas;
    for (auto it = fontes.cbegin(); it != fontes.cend(); ++it)
        if (!g_classesPerguntadas.contains(it.key())) naoPerguntadas << it.key() + QStringLiteral(" (") + it.value() + ')';
    EXPECT_TRUE(naoPerguntadas.isEmpty()) << "windows never asked for help here (ask them, and give their keyword a section):\n"
                                          << naoPerguntadas.join('\n').toStdString();

    // No window asked with an empty keyword, and every keyword has its section.
    EXPECT_FALSE(chaves.contains(QString())) << chaves.value(QString()).toStdString();
    EXPECT_GE(chaves.size(), 15);
    QStringList semSecao;
    for (auto it = chaves.cbegin(); it != chaves.cend(); ++it)
        if (!existentes.contains(it.key())) semSecao << it.key() + QStringLiteral(" (") + it.value() + ')';
    EXPECT_TRUE(semSecao.isEmpty()) << "keywords without a section:\n" << semSecao.join('\n').toStdString();
    // A section says something: a heading and at least a paragraph of text.
    for (auto it = chaves.cbegin(); it != chaves.cend(); ++it) {
        const QString s = secao(html, it.key());
        if (s.isEmpty()) continue;
        EXPECT_GT(QString(s).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified().size(), 200)
            << "section " << it.key().toStdString() << " is too short";
    }
}

TEST_F(Assistente, EveryErrorOfTheCatalogueAndEveryValueErrorHasItsEntry)
{
    const QString html = guia();
    ASSERT_FALSE(html.isEmpty());
    const QSet<QString> existentes = ancoras(html);
    // The pages of the wizard as the professor sees them (the show drops the projects step
    // when the programme has none): the catalogue's page numbers count these.
    mostra();
    fechaDicas();
    QStringList paginas;
    for (int i = 0; i < janela->pgePasta->count(); ++i) paginas << janela->pgePasta->widget(i)->property("ChaveAjuda").toString();

    plat::TClientDataSet catalogo;
    catalogo.LoadFromFile(testsupport::moduleDir() + QStringLiteral("/Tabelas/Originais/Fl_MensagensErros.cds"));
    int regras = 0;
    for (catalogo.First(); !catalogo.Eof(); catalogo.Next()) {
        ++regras;
        const int seq = catalogo.FieldByName(QStringLiteral("SEQ_MSG")).AsInteger();
        const QString mensagem = catalogo.FieldByName(QStringLiteral("NME_MSG_SIST")).AsString();
        const int pagina = catalogo.FieldByName(QStringLiteral("NRO_PAGINA")).AsInteger();
        const QString ancora = QStringLiteral("Erro%1").arg(seq);
        SCOPED_TRACE(ancora.toStdString());
        ASSERT_TRUE(existentes.contains(ancora)) << "the catalogue's error " << seq << " has no entry: " << mensagem.toStdString();
        const QString entrada = secao(html, ancora);
        // The message as the check shows it, and the way to the page where it is fixed.
        EXPECT_TRUE(entrada.contains(mensagem.toHtmlEscaped())) << entrada.toStdString();
        ASSERT_GE(pagina, 0);
        ASSERT_LT(pagina, paginas.size());
        ASSERT_FALSE(paginas[pagina].isEmpty());
        EXPECT_TRUE(entrada.contains(QStringLiteral("href=\"#%1\"").arg(paginas[pagina]))) << entrada.toStdString();
    }
    EXPECT_GT(regras, 10);

    // The value errors the export counts, by their message: every category the export has
    // (read from the export itself, up to the first value without a message) is quoted by
    // an entry of the value-error section, which names the page where it is fixed.
    QStringList entradasValor;
    {
        const QString secaoValor = secao(html, QStringLiteral("ErrosValor"));
        ASSERT_FALSE(secaoValor.isEmpty());
        for (const QString& a : ancoras(html))
            if (a.startsWith(QLatin1String("ErroValor")) && secaoValor.contains(QStringLiteral("name=\"%1\"").arg(a))) entradasValor << a;
    }
    ASSERT_GE(entradasValor.size(), 4);
    int categorias = 0;
    for (int c = 0; c < 64; ++c) {
        const QString mensagem = MensagemCategoria(TCategoriaErro(c));
        if (mensagem.isEmpty()) break;
        ++categorias;
        SCOPED_TRACE(mensagem.toStdString());
        QString entrada;
        for (const QString& a : entradasValor)
            if (secao(html, a).contains(mensagem.toHtmlEscaped())) entrada = secao(html, a);
        ASSERT_FALSE(entrada.isEmpty()) << "value error without an entry";
        EXPECT_TRUE(entrada.contains(QStringLiteral("href=\"#Fra"))) << entrada.toStdString();
    }
    EXPECT_GE(categorias, int(TCategoriaErro::Generico) + 1);
}

TEST_F(Assistente, HelpOnAnErrorOfTheCheckOpensItsEntry)
{
    // An activity without its entity: the check lists error 6 under "Outras atuações".
    sessao->GravaTabelasSessao();
    auto outras = datamodtest::SessaoCv::sessao("Fl_Outra_Atuacao");
    ASSERT_TRUE(outras->Active());
    ASSERT_FALSE(outras->IsEmpty());
    outras->First();
    outras->Edit();
    outras->FieldByName(QStringLiteral("IdLocal_Atividade")).Clear();
    outras->Post();
    outras->SaveToFile(pastas.sessao() + QStringLiteral("Fl_Outra_Atuacao.cds"));

    TdtmDexModuloErrosAvisos modulo;
    TfDexErrosAvisos w(modulo, nullptr);
    ASSERT_GT(w.TotalErros(), 0);
    Ajuda ajuda;
    w.show();
    QApplication::processEvents();
    QStringList vistos;
    for (QTreeWidgetItemIterator it(w.tvwErros); *it; ++it) {
        if ((*it)->childCount() > 0 || !(*it)->text(0).startsWith(QStringLiteral("Erro "))) continue;
        w.tvwErros->setCurrentItem(*it);
        w.btnAjuda->press();
        // "Erro 6: ..." opens Erro6.
        const QString numero = (*it)->text(0).section(QLatin1Char(':'), 0, 0).mid(5);
        EXPECT_EQ(ajuda.ultimo(), QStringLiteral("Erro") + numero) << (*it)->text(0).toStdString();
        vistos << ajuda.ultimo();
        // F1 in the list asks for the same entry.
        ajuda.pedidos.clear();
        w.tvwErros->setFocus();
        QTest::keyClick(w.tvwErros, Qt::Key_F1);
        EXPECT_EQ(ajuda.ultimo(), QStringLiteral("Erro") + numero) << "F1 on " << (*it)->text(0).toStdString();
    }
    EXPECT_TRUE(vistos.contains(QStringLiteral("Erro6"))) << vistos.join(' ').toStdString();
    // A section's node: the window's own section.
    w.tvwErros->setCurrentItem(w.tvwErros->topLevelItem(0));
    w.btnAjuda->press();
    EXPECT_EQ(ajuda.ultimo(), QStringLiteral("VerificacaodeErros"));
    EXPECT_TRUE(ancoras(guia()).contains(QStringLiteral("VerificacaodeErros")));
}

namespace {

// What the help window showed when it opened: the fragment of its page, whether the guide has
// that anchor, and whether the anchor's block is the first one visible (the section's heading
// at the top of the window).
struct JanelaAjuda {
    bool abriu = false;
    QString fragmento;
    bool temAncora = false;
    bool noTopo = false;
    QString topo;
};

void observaAjuda(JanelaAjuda& r, const QString& figura)
{
    testsupport::whenModal([&r, figura](QWidget* w) {
        if (auto* nav = w->findChild<QTextBrowser*>(QStringLiteral("brwAjuda"))) {
            r.abriu = true;
            r.fragmento = nav->source().fragment();
            QApplication::processEvents();
            int bloco = -1;
            for (QTextBlock b = nav->document()->begin(); b.isValid() && bloco < 0; b = b.next())
                for (auto f = b.begin(); !f.atEnd(); ++f)
                    if (f.fragment().charFormat().anchorNames().contains(r.fragmento)) { bloco = b.blockNumber(); break; }
            r.temAncora = bloco >= 0;
            const QTextBlock primeiro = nav->cursorForPosition(QPoint(4, 4)).block();
            r.topo = primeiro.text();
            r.noTopo = bloco >= 0 && primeiro.blockNumber() == bloco;
            if (!figura.isEmpty()) testsupport::saveScreenshot(w, figura);
        }
        static_cast<QDialog*>(w)->accept();
    });
}

} // namespace

TEST_F(Assistente, F1AndAjudaOpenTheHelpWindowAtTheSection)
{
    // The module's own help: the help window on the installed guide.
    const QString arquivo = testsupport::moduleDir() + QStringLiteral("/Help/proquorelprofessor.html");
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    plat::Application::setHelpHook(MostraAjuda);
    const QString antes = plat::Application::helpFile();
    plat::Application::setHelpFile(arquivo);
    struct Restaura {
        QString f;
        ~Restaura() { plat::Application::setHelpHook({}); plat::Application::setHelpFile(f); }
    } restaura{antes};

    mostra();
    fechaDicas();
    const struct {
        QWidget* pagina;
        bool f1;          // F1 from a field of the page, else the "&Ajuda" button
        const char* secao;
    } casos[] = {
        {janela->tbsOutrasAtuacoes, true, "FraOutrasAtuacoes"},
        {janela->tbsProducaoSelecionada, false, "FraProducao"},
        {janela->tbsTreinamento, true, "FraFormacao"},
        {janela->tbsInicio, false, "FraInicio"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.secao);
        janela->SelecionaPagina(janela->pgePasta->indexOf(c.pagina));
        QApplication::processEvents();
        JanelaAjuda r;
        observaAjuda(r, c.f1 ? QString() : QStringLiteral("ajuda_") + QString::fromLatin1(c.secao));
        if (c.f1) {
            // A field of the page has the focus, as when the professor types in it.
            QWidget* campo = nullptr;
            for (QWidget* w : c.pagina->findChildren<QWidget*>())
                if (w->isVisible() && w->focusPolicy() != Qt::NoFocus) { campo = w; break; }
            ASSERT_NE(campo, nullptr);
            campo->setFocus();
            QApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : janela, Qt::Key_F1);
        } else {
            janela->btnAjuda->press();
        }
        QApplication::processEvents();
        ASSERT_TRUE(r.abriu);
        EXPECT_EQ(r.fragmento, QString::fromLatin1(c.secao));
        EXPECT_TRUE(r.temAncora);
        EXPECT_TRUE(r.noTopo) << "first line shown: " << r.topo.toStdString();
    }

    // A window opened from a page: "&Ajuda" and F1 alike.
    for (bool f1 : {false, true}) {
        TfDexFiltroProducao w(TCatalogoTipos::Inicial(), janela);
        w.show();
        QApplication::processEvents();
        JanelaAjuda r;
        observaAjuda(r, QString());
        if (f1) QTest::keyClick(&w, Qt::Key_F1);
        else w.btnAjuda->press();
        QApplication::processEvents();
        ASSERT_TRUE(r.abriu) << (f1 ? "F1" : "Ajuda");
        EXPECT_EQ(r.fragmento, QStringLiteral("fDexFiltroProducao"));
        EXPECT_TRUE(r.noTopo) << r.topo.toStdString();
    }
}

TEST(Guia, TheHelpWindowOpensTheGuideAtTheSectionWithItsPicture)
{
    QString fragmento, texto;
    bool comFigura = false;
    testsupport::whenModal([&](QWidget* w) {
        auto* navegador = w->findChild<QTextBrowser*>(QStringLiteral("brwAjuda"));
        if (navegador) {
            fragmento = navegador->source().fragment();
            texto = navegador->toPlainText();
            // The picture of the page is loaded from the guide's folder.
            comFigura = !navegador->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("img/producao.png"))).isNull();
            testsupport::saveScreenshot(w, QStringLiteral("ajuda_FraProducao"));
        }
        static_cast<QDialog*>(w)->accept();
    });
    MostraAjuda(kGuia, 0, QStringLiteral("FraProducao"));
    EXPECT_EQ(fragmento, "FraProducao");
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Só entram produções já publicadas"))) << texto.left(300).toStdString();
    EXPECT_TRUE(comFigura);
}

TEST(Guia, LinksAndPicturesPointAtWhatIsThere)
{
    const QString html = guia();
    ASSERT_FALSE(html.isEmpty());
    const QSet<QString> existentes = ancoras(html);
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    int links = 0;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString alvo = it.next().captured(1);
        ++links;
        EXPECT_TRUE(existentes.contains(alvo)) << "link to a missing anchor: " << alvo.toStdString();
    }
    EXPECT_GT(links, 20);
    static const QRegularExpression figura(QStringLiteral("<img [^>]*src=\"([^\"]+)\""));
    int figuras = 0;
    for (auto it = figura.globalMatch(html); it.hasNext();) {
        const QString src = it.next().captured(1);
        ++figuras;
        const QFileInfo arquivo(QFileInfo(kGuia).absolutePath() + '/' + src);
        EXPECT_TRUE(arquivo.isFile()) << "missing picture: " << src.toStdString();
        // The guide ships in the package: pictures are small PNGs (a palette of 256 colours
        // keeps a whole window under this).
        EXPECT_TRUE(src.endsWith(QLatin1String(".png"))) << src.toStdString();
        EXPECT_LE(arquivo.size(), 64 * 1024) << src.toStdString() << " is " << arquivo.size() << " bytes";
    }
    EXPECT_GT(figuras, 3);
    // Declared UTF-8, as it is written.
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    EXPECT_FALSE(html.contains(QChar::ReplacementCharacter));
}
