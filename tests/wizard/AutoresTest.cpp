// The co-author page over a whole session of the sample CV: the document rules (CPF for
// Brazil only, a number another co-author has refused, empty numbers may repeat), the CPF mask
// of the grid's editor, the document file saved and read back, an unreadable file that changes
// nothing, and what is typed kept on every way out of the page.
#include "PaginasTestSupport.h"

#include "components/utkvDBGrid.h"
#include "components/utkvGeral.h"
#include "wizard/uDexFraAutores.h"

#include <QLineEdit>
#include <QTemporaryDir>

using namespace plat;
using namespace paginastest;

namespace {

const QString kCpfValido = QStringLiteral("52998224725");
const QString kCpfInvalido = QStringLiteral("12345678900");

class Autores : public Pagina {
protected:
    void SetUp() override
    {
        Pagina::SetUp();
        if (HasFatalFailure()) return;
        fra = hospeda(new TfraAutores());
        fra->PreparaExibicao(*modulos);
        ASSERT_GE(tabela().RecordCount(), 3);
    }
    TClientDataSet& tabela() { return modulos->Producao().cdsAutoresDocumento; }
    // Types a country and a number into a co-author's row, as the grid would, and lets the
    // page store it.
    bool digita(const QString& nome, const QString& pais, const QString& numero)
    {
        EXPECT_TRUE(tabela().Locate("NME_COAUTOR", nome)) << nome.toStdString();
        tabela().Edit();
        tabela().FieldByName("Dsc_PaisNascimento").SetAsString(pais);
        tabela().FieldByName("Num_Documento").SetAsString(numero);
        return fra->GravaLinha();
    }
    QString numero(const QString& nome) { return tabela().Lookup("NME_COAUTOR", nome, "Num_Documento").toString(); }
    QString pais(const QString& nome) { return tabela().Lookup("NME_COAUTOR", nome, "Dsc_PaisNascimento").toString(); }
    // "name|country|number" of every row, sorted.
    QStringList documentos()
    {
        QStringList l;
        TClientDataSet c;
        c.CloneCursor(tabela(), true);
        for (c.First(); !c.Eof(); c.Next())
            l << c.FieldByName("NME_COAUTOR").AsString() + "|" + c.FieldByName("Dsc_PaisNascimento").AsString() + "|"
                    + c.FieldByName("Num_Documento").AsString();
        l.sort();
        return l;
    }
    QString nome(int i)
    {
        TClientDataSet c;
        c.CloneCursor(tabela(), true);
        c.SetRecNo(i + 1);
        return c.FieldByName("NME_COAUTOR").AsString();
    }
    TfraAutores* fra = nullptr;
    QTemporaryDir dir;
};

} // namespace

TEST_F(Autores, PaginaMostraOsColaboradoresComAListaDePaises)
{
    EXPECT_EQ(fra->grdOutrosAutores->Modelo().rowCount(), tabela().RecordCount());
    const QStringList paises = fra->grdOutrosAutores->Coluna(1).PickList;
    ASSERT_FALSE(paises.isEmpty());
    // In the CV's order of importance, then name.
    EXPECT_EQ(paises.first(),
              db.SelectValue("SELECT DSC_ABREV FROM EN_PAIS ORDER BY SEQ_IMPORTANCIA, DSC_ABREV LIMIT 1").toString());
    // A co-author without a country of birth is shown with Brazil.
    EXPECT_EQ(datamodtest::coluna(tabela(), "Dsc_PaisNascimento").count("Brasil"), tabela().RecordCount());
    foto(janela.get(), QStringLiteral("wizard_fraAutores"));
}

// ---- Document rules --------------------------------------------------------------------------------------

struct CasoDocumento {
    const char* descricao;
    const char* pais;
    const char* numero;
    const char* outroNumero;    // the number another co-author already has ("" none)
    const char* guardado;       // what the row holds afterwards
    const char* mensagem;       // what the professor is told ("" nothing)
    bool emEdicao;              // the row stays in edit
};

class RegrasDocumento : public Autores, public ::testing::WithParamInterface<CasoDocumento> {};

TEST_P(RegrasDocumento, RegraDoDocumento)
{
    const CasoDocumento c = GetParam();
    ASSERT_TRUE(ValidaCPF(kCpfValido));
    ASSERT_FALSE(ValidaCPF(kCpfInvalido));
    const QString outro = nome(0), editado = nome(1);
    ASSERT_TRUE(digita(outro, "Brasil", QString::fromLatin1(c.outroNumero)));
    mensagens.pedidos.clear();
    EXPECT_EQ(digita(editado, QString::fromUtf8(c.pais), QString::fromLatin1(c.numero)), !c.emEdicao) << c.descricao;
    EXPECT_EQ(tabela().State() == dsEdit, c.emEdicao) << c.descricao;
    if (c.emEdicao) fra->GuardaPendencias();   // stored without the refused number
    EXPECT_EQ(numero(editado), QString::fromLatin1(c.guardado)) << c.descricao;
    EXPECT_EQ(pais(editado), QString::fromUtf8(c.pais)) << c.descricao;
    EXPECT_EQ(numero(outro), QString::fromLatin1(c.outroNumero)) << c.descricao;
    EXPECT_EQ(mensagens.textos().join("|"), QString::fromUtf8(c.mensagem)) << c.descricao;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RegrasDocumento,
    ::testing::Values(
        CasoDocumento{"a valid CPF", "Brasil", "52998224725", "", "52998224725", "", false},
        CasoDocumento{"an invalid CPF for Brazil", "Brasil", "12345678900", "", "", "O CPF '12345678900' é inválido", true},
        CasoDocumento{"any number for another country", "Argentina", "12345678900", "", "12345678900", "", false},
        CasoDocumento{"a number another co-author has", "Brasil", "52998224725", "52998224725", "",
                      "Número de documento já existente na lista de colaboradores", false},
        CasoDocumento{"the same number under another country", "Argentina", "52998224725", "52998224725", "",
                      "Número de documento já existente na lista de colaboradores", false},
        CasoDocumento{"two empty numbers", "Brasil", "", "", "", "", false}));

TEST_F(Autores, EditorDoGradeUsaAMascaraDoCPFParaOBrasil)
{
    TtkvDBGrid* g = fra->grdOutrosAutores;
    const QString quem = nome(2);
    ASSERT_TRUE(tabela().Locate("NME_COAUTOR", quem));
    g->AcaoLinha(TtkvAcaoLinha::Selecionar, tabela().CurrentViewRow(), 2);
    ASSERT_EQ(tabela().State(), dsEdit);   // selecting a row puts it into edit
    const QModelIndex celula = g->Modelo().index(tabela().CurrentViewRow(), 2);
    g->setCurrentIndex(celula);
    g->edit(celula);
    auto* editor = g->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->inputMask(), "000\\.000\\.000\\-00;_");
    editor->setCursorPosition(0);
    QTest::keyClicks(editor, kCpfValido);
    EXPECT_EQ(editor->text(), "529.982.247-25");
    foto(janela.get(), QStringLiteral("wizard_fraAutores_cpf"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    // Stored without the punctuation, and the row stored.
    EXPECT_EQ(numero(quem), kCpfValido);
    EXPECT_EQ(tabela().State(), dsBrowse);

    // Another country: no mask.
    ASSERT_TRUE(tabela().Locate("NME_COAUTOR", quem));
    tabela().Edit();
    tabela().FieldByName("Dsc_PaisNascimento").SetAsString("Argentina");
    const QModelIndex outra = g->Modelo().index(tabela().CurrentViewRow(), 2);
    g->setCurrentIndex(outra);
    g->edit(outra);
    editor = g->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->inputMask().isEmpty());
}

TEST_F(Autores, ApagarSoCancelaAEdicao)
{
    const int linhas = tabela().RecordCount();
    const QString quem = nome(0);
    ASSERT_TRUE(tabela().Locate("NME_COAUTOR", quem));
    tabela().Edit();
    tabela().FieldByName("Num_Documento").SetAsString("X1");
    fra->grdOutrosAutores->OnDelete(*fra->grdOutrosAutores);
    EXPECT_EQ(tabela().RecordCount(), linhas);
    EXPECT_EQ(tabela().State(), dsBrowse);
    EXPECT_TRUE(numero(quem).isEmpty());
}

// ---- Document files --------------------------------------------------------------------------------------

TEST_F(Autores, ArquivoDpcGravadoELidoDeNovoRestauraPaisENumero)
{
    ASSERT_TRUE(digita(nome(0), "Brasil", kCpfValido));
    ASSERT_TRUE(digita(nome(1), "Argentina", "AR-77"));
    ASSERT_TRUE(digita(nome(2), "França", "FR123"));
    const QStringList antes = documentos();
    const QString arquivo = dir.filePath("documentos.dpc");
    fra->GravaArquivo(arquivo);
    ASSERT_TRUE(QFile::exists(arquivo));

    // Everything typed is gone...
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(digita(nome(i), "Brasil", ""));
    ASSERT_NE(documentos(), antes);
    // ...and the file brings it back.
    EXPECT_TRUE(fra->LeArquivo(arquivo));
    EXPECT_EQ(documentos(), antes);
    EXPECT_TRUE(mensagens.textos().isEmpty()) << mensagens.textos().join("|").toStdString();
}

TEST_F(Autores, ArquivoIlegivelNaoMudaNada)
{
    ASSERT_TRUE(digita(nome(0), "Argentina", "AR-1"));
    const QString bom = dir.filePath("bom.dpc");
    fra->GravaArquivo(bom);
    ASSERT_TRUE(digita(nome(1), "Brasil", kCpfValido));   // typed after the file was written
    // Opening stores what was typed first (the change log merged into the rows); from then
    // on an unreadable file changes not a byte.
    fra->GuardaPendencias();
    const QStringList antes = documentos();
    const QByteArray dados = tabela().Data();

    QFile f(bom);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inteiro = f.readAll();
    f.close();
    struct Caso { const char* nome; QByteArray conteudo; };
    const Caso casos[] = {{"lixo.dpc", QByteArray("isto não é uma tabela")},
                          {"cortado.dpc", inteiro.left(inteiro.size() * 2 / 3)},
                          {"vazio.dpc", QByteArray()}};
    for (const Caso& c : casos) {
        const QString caminho = dir.filePath(QString::fromLatin1(c.nome));
        QFile g(caminho);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(c.conteudo);
        g.close();
        mensagens.pedidos.clear();
        EXPECT_FALSE(fra->LeArquivo(caminho)) << c.nome;
        EXPECT_EQ(documentos(), antes) << c.nome;
        EXPECT_EQ(tabela().Data(), dados) << c.nome;
        EXPECT_EQ(mensagens.textos().size(), 1) << c.nome;
    }
    // A missing file and a table that holds no documents change nothing either.
    EXPECT_FALSE(fra->LeArquivo(dir.filePath("nao-existe.dpc")));
    auto outra = sessao("Fl_Outra_Atuacao");
    ASSERT_TRUE(outra->Active());
    const QString tabelaAlheia = dir.filePath("alheia.dpc");
    outra->SaveToFile(tabelaAlheia);
    EXPECT_FALSE(fra->LeArquivo(tabelaAlheia));
    EXPECT_EQ(documentos(), antes);
}

// ---- Every way out ---------------------------------------------------------------------------------------

TEST_F(Autores, DeixarAPaginaGuardaOQueEstaSendoDigitado)
{
    TtkvDBGrid* g = fra->grdOutrosAutores;
    const QString quem = nome(1);
    ASSERT_TRUE(tabela().Locate("NME_COAUTOR", quem));
    tabela().Edit();
    tabela().FieldByName("Dsc_PaisNascimento").SetAsString("Argentina");
    const QModelIndex celula = g->Modelo().index(tabela().CurrentViewRow(), 2);
    g->setCurrentIndex(celula);
    g->edit(celula);
    auto* editor = g->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "AR-42");   // still in the cell editor
    fra->PaginaDeixada();
    auto arquivo = sessao("Fl_CoAutor_Documento");
    ASSERT_TRUE(arquivo->Locate("NME_COAUTOR", quem));
    EXPECT_EQ(arquivo->FieldByName("Num_Documento").AsString(), "AR-42");
    EXPECT_EQ(arquivo->FieldByName("Dsc_PaisNascimento").AsString(), "Argentina");

    // A rebuild of the co-author table (after a new selection) brings the documents back.
    modulos->Producao().PrimeiraCargaCoautores = true;
    modulos->Producao().AtualizaCoautores();
    EXPECT_EQ(numero(quem), "AR-42");
    EXPECT_EQ(pais(quem), "Argentina");
}
