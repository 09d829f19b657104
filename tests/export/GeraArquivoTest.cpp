// Generation of the delivery file with its answers, and the packing that serves the
// reference archive and the session backups.
#include "export/uDexGeraArquivo.h"

#include "store/uDexArmazem.h"
#include "session/uDexArquivoReferencia.h"
#include "platform/FileOps.h"

#include "DeliveryTestSupport.h"
#include "ExportFixture.h"

#include <QFileInfo>

#include <cerrno>

#include <gtest/gtest.h>

using namespace deliverytest;

namespace {

// Turns a UTF-8 literal into a QString, so the accented texts expected here compare equal to the
// texts the code under test builds.
QString u(const char* s) { return QString::fromUtf8(s); }

// Installs recording actions for one test; the driver writes the file it is asked for.
class Acoes {
public:
    // Builds a complete set of actions whose lambdas all refer back to this object, installs it,
    // and keeps the set it replaced. The object must therefore stay alive, and at the same
    // address, for as long as a generation can call those actions.
    Acoes()
    {
        TAcoesGeraArquivo a;
        // Counts every window request, including those answered with nullptr when comJanela is
        // false. The window it builds adds to janelasVivas on construction and subtracts on
        // destruction, so a test can check that no window outlives the generation.
        a.CriaJanela = [this]() -> std::unique_ptr<IDexJanelaGeraArquivo> {
            ++janelasCriadas;
            if (!comJanela) return nullptr;
            struct Janela : IDexJanelaGeraArquivo {
                Acoes* dono;
                explicit Janela(Acoes* d) : dono(d) { ++dono->janelasVivas; }
                ~Janela() override { --dono->janelasVivas; }
                void MostraProgresso(int posicao, int total, const QString& nome) override
                {
                    // Records each progress step as "position/total name". For example, packing
                    // one table gives "1/1 Fl_A.cds", which the failed-packing test reads back.
                    dono->progresso << QStringLiteral("%1/%2 %3").arg(posicao).arg(total).arg(nome);
                }
            };
            return std::make_unique<Janela>(this);
        };
        // Records each save dialog and the window it was given, then hands out the queued answers
        // in order. An empty queue returns nullopt, which the generation takes as a cancelled
        // dialog. Each call consumes one answer, so a dialog that reopens needs a second entry.
        a.EscolheArquivo = [this](IDexJanelaGeraArquivo* janela, const TDialogoSalvarArquivo& d) -> std::optional<QString> {
            dialogos.push_back(d);
            janelaNoDialogo = janela;
            if (escolhas.empty()) return std::nullopt;
            const std::optional<QString> r = escolhas.front();
            escolhas.pop_front();
            return r;
        };
        a.GeraXML = [this](const QString& arquivo) {
            arquivosDriver << arquivo;
            // Snapshots which generation window is current while the driver runs.
            janelaNoDriver = JanelaGeraArquivo();
            // A driver set by the test replaces both the default write and its result. Without
            // one, a minimal XML is written and reported as recorded.
            if (driver) return driver(arquivo);
            testsupport::writeFile(arquivo, "<quorel_docente/>");
            TResultadoExportacaoXML r;
            r.gravado = true;
            return r;
        };
        a.EnviaCorreio = [this](const QString& para, const QString& de, const QString& assunto, const QString& anexo) {
            // The call is recorded before the optional throw, so a failing mail still counts as
            // one mail dialog opened.
            correios << QStringList{para, de, assunto, anexo};
            if (falhaCorreio) throw plat::Exception(QStringLiteral("servidor fora do ar"));
        };
        // DefineAcoesGeraArquivo returns the set it replaced. The destructor reinstalls that set,
        // so tests do not leak their recorders into each other.
        m_anteriores = DefineAcoesGeraArquivo(std::move(a));
    }
    ~Acoes() { DefineAcoesGeraArquivo(std::move(m_anteriores)); }

    // False makes CriaJanela return nullptr, while still counting the request.
    bool comJanela = true;
    int janelasCriadas = 0;
    int janelasVivas = 0;
    // Answers to successive save dialogs. A nullopt entry, or running out of entries, cancels the
    // dialog.
    std::deque<std::optional<QString>> escolhas;
    std::vector<TDialogoSalvarArquivo> dialogos;
    IDexJanelaGeraArquivo* janelaNoDialogo = nullptr;
    IDexJanelaGeraArquivo* janelaNoDriver = nullptr;
    // When set, it is called instead of writing the default XML, and its result is what the
    // generation sees.
    std::function<TResultadoExportacaoXML(const QString&)> driver;
    QStringList arquivosDriver;
    QList<QStringList> correios;
    // Makes EnviaCorreio throw after recording, to check that a mail failure leaves the
    // generation's result unchanged.
    bool falhaCorreio = false;
    QStringList progresso;

private:
    TAcoesGeraArquivo m_anteriores;
};

// Passed to every generation; the mail record must carry it as the sender, in the second position.
const QString kEmail = QStringLiteral("marilia@uva.example.br");

// Expected success text with the path spliced in; the \r\n pairs must match exactly, since the
// comparison is byte for byte on the QString.
QString textoSucesso(const QString& arquivo)
{
    return u("O sistema Pró-Quorel Professor 2.5 gerou com sucesso o arquivo ") + arquivo
        + u(", que deve ser entregue para o Coordenador do Programa de Pós-Graduação em Ciência da Computação"
            " da Universidade Federal do Vale das Anhumas\r\n\r\n"
            "Você deseja enviar o arquivo através de Correio Eletrônico ?");
}

} // namespace

// Checks the fixed texts and the extension rule of NomeArquivoComExtensao. ".xml" is added when
// the name has no extension or ends in a bare dot ("/a/b." gives "/a/b.xml"). An existing
// extension is kept in any case ("b.XML", "b.txt"). A dot in a folder name does not count
// ("/a.d/b" gives "/a.d/b.xml").
TEST(GeraArquivoTextos, AsTheProfessorReadsThem)
{
    Pastas p;
    EXPECT_EQ(TextoConfirmacaoPrelo(),
              u("As publicações que ainda estão no prelo não devem ser enviadas.\r\n\r\n"
                "Você confirma que nenhuma das publicações selecionadas para envio ainda está no prelo?"));
    EXPECT_EQ(TextoSucessoGeracao(QStringLiteral("/x/y.xml")), textoSucesso(QStringLiteral("/x/y.xml")));
    EXPECT_EQ(AssuntoArquivoProfessor(), u("Arquivo do professor :Marília Conceição D'Ávila Prates- ano de 2003"));
    EXPECT_EQ(NomeArquivoComExtensao(QStringLiteral("/a/b")), QStringLiteral("/a/b.xml"));
    EXPECT_EQ(NomeArquivoComExtensao(QStringLiteral("/a/b.")), QStringLiteral("/a/b.xml"));
    EXPECT_EQ(NomeArquivoComExtensao(QStringLiteral("/a/b.XML")), QStringLiteral("/a/b.XML"));
    EXPECT_EQ(NomeArquivoComExtensao(QStringLiteral("/a.d/b")), QStringLiteral("/a.d/b.xml"));
    EXPECT_EQ(NomeArquivoComExtensao(QStringLiteral("/a/b.txt")), QStringLiteral("/a/b.txt"));
}

// The answers of one generation and what must follow from them.
struct CasoGeracao {
    const char* nome;
    int prelo;                  // answer to the in-press question
    bool escolhe;               // the professor picks a name (else cancels the dialog)
    // Grava keeps the recorder's default write. Erros reports 3 errors and a report without
    // writing. Excecao throws EExportacaoXML. NaoGrava returns a default result, which the
    // generation treats as not written.
    enum { Grava, Erros, Excecao, NaoGrava } driver;
    int correio;                // answer to the mail offer (0: not asked)
    // Expected return value of GeraArquivoEnvio.
    bool resultado;
    bool arquivo;               // the file exists afterwards
    int dialogos;               // save dialogs opened
    int drivers;                // driver runs
    int correios;               // mail dialogs opened
    const char* mensagens;      // texts shown, joined by " | " (questions included)
};

class Geracao : public ::testing::TestWithParam<CasoGeracao> {};

TEST_P(Geracao, AnswersDecideWhatHappens)
{
    const CasoGeracao c = GetParam();
    Pastas p;
    Mensagens m;
    Acoes a;
    const QString arquivo = p.raiz() + QStringLiteral("/saida/Entrega.xml");
    QDir().mkpath(p.raiz() + QStringLiteral("/saida"));
    // Answers are consumed in the order the questions appear: the in-press question first, then
    // the mail offer only when correio is nonzero, since 0 means the offer must not be asked.
    m.respostas = {c.prelo};
    if (c.correio) m.respostas.push_back(c.correio);
    // Without a queued name, the dialog stub returns nullopt, i.e. a cancelled dialog.
    if (c.escolhe) a.escolhas = {arquivo};
    switch (c.driver) {
    case CasoGeracao::Grava: break;
    case CasoGeracao::Erros:
        a.driver = [](const QString&) {
            TResultadoExportacaoXML r;
            r.erros = 3;
            r.relatorio = QStringLiteral("<html>3</html>");
            return r;
        };
        break;
    case CasoGeracao::Excecao:
        a.driver = [](const QString&) -> TResultadoExportacaoXML {
            throw EExportacaoXML(QStringLiteral("Ocorreu um erro ao gerar o elemento producao do arquivo XML."),
                                 QStringLiteral("arquivo ausente"));
        };
        break;
    case CasoGeracao::NaoGrava:
        a.driver = [](const QString&) { return TResultadoExportacaoXML{}; };
        break;
    }

    EXPECT_EQ(GeraArquivoEnvio(kEmail), c.resultado) << c.nome;

    EXPECT_EQ(QFile::exists(arquivo), c.arquivo) << c.nome;
    EXPECT_EQ(int(a.dialogos.size()), c.dialogos) << c.nome;
    EXPECT_EQ(a.arquivosDriver.size(), c.drivers) << c.nome;
    EXPECT_EQ(a.correios.size(), c.correios) << c.nome;
    QString esperado = QString::fromUtf8(c.mensagens);
    // Placeholders in the case table are replaced by the built texts, so the table stays short and
    // the path of this run's temporary folder can appear in it.
    esperado.replace(QStringLiteral("<PRELO>"), TextoConfirmacaoPrelo());
    esperado.replace(QStringLiteral("<SUCESSO>"), textoSucesso(arquivo));
    esperado.replace(QStringLiteral("<ARQ>"), arquivo);
    EXPECT_EQ(m.textos().join(QStringLiteral(" | ")), esperado) << c.nome;
    // The generation window lives exactly as long as the generation.
    EXPECT_EQ(a.janelasVivas, 0);
    EXPECT_EQ(JanelaGeraArquivo(), nullptr);
    // Only a yes to the in-press question creates the window; both mrNo and mrCancel stop before
    // it.
    EXPECT_EQ(a.janelasCriadas, c.prelo == mrYes ? 1 : 0) << c.nome;
    // When any message was shown, the first one is the in-press confirmation with Yes/No buttons.
    if (!m.pedidos.empty()) {
        EXPECT_EQ(m.pedidos[0].tipo, tmConfirmation);
        EXPECT_EQ(m.pedidos[0].botoes, (TBotoesMensagem{bmYes, bmNo}));
    }
    // When the mail offer is asked, it is the last message: the success text, shown as information
    // with Yes/No.
    if (c.correio) {
        EXPECT_EQ(m.pedidos.back().tipo, tmInformation);
        EXPECT_EQ(m.pedidos.back().botoes, (TBotoesMensagem{bmYes, bmNo}));
    }
    if (c.correios) {
        // The mail goes out with an empty recipient, the given address as sender, the professor
        // subject, and the generated file as attachment.
        EXPECT_EQ(a.correios[0], (QStringList{QString(), kEmail, AssuntoArquivoProfessor(), arquivo}));
    }
}

// Each row traces one path of answers. For example, DriverCountsErrors returns false, leaves no
// file and shows only the in-press text, because the error report is not shown as a message.
// DialogCancelled opens one dialog and never runs the driver. The last lambda names each instance
// after the case.
INSTANTIATE_TEST_SUITE_P(
    Respostas, Geracao,
    ::testing::Values(
        CasoGeracao{"InPressNo", mrNo, true, CasoGeracao::Grava, 0, false, false, 0, 0, 0, "<PRELO>"},
        CasoGeracao{"InPressClosed", mrCancel, true, CasoGeracao::Grava, 0, false, false, 0, 0, 0, "<PRELO>"},
        CasoGeracao{"DialogCancelled", mrYes, false, CasoGeracao::Grava, 0, false, false, 1, 0, 0, "<PRELO>"},
        CasoGeracao{"DriverRaises", mrYes, true, CasoGeracao::Excecao, 0, false, false, 1, 1, 0,
                    "<PRELO> | Ocorreu um erro ao gerar o elemento producao do arquivo XML."},
        CasoGeracao{"DriverCountsErrors", mrYes, true, CasoGeracao::Erros, 0, false, false, 1, 1, 0, "<PRELO>"},
        CasoGeracao{"DriverWritesNothing", mrYes, true, CasoGeracao::NaoGrava, 0, false, false, 1, 1, 0,
                    "<PRELO> | O arquivo <ARQ> não foi gravado."},
        CasoGeracao{"SuccessMailNo", mrYes, true, CasoGeracao::Grava, mrNo, true, true, 1, 1, 0, "<PRELO> | <SUCESSO>"},
        CasoGeracao{"SuccessMailYes", mrYes, true, CasoGeracao::Grava, mrYes, true, true, 1, 1, 1, "<PRELO> | <SUCESSO>"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The driver's exception becomes the second message (after the in-press question), with the short
// text and the technical details kept in separate fields.
TEST(GeracaoDetalhes, DriverFailureShowsItsDetailsAndAReportIsNotRepeated)
{
    Pastas p;
    Mensagens m;
    Acoes a;
    m.respostas = {mrYes};
    a.escolhas = {p.raiz() + QStringLiteral("/x.xml")};
    a.driver = [](const QString&) -> TResultadoExportacaoXML {
        throw EExportacaoXML(QStringLiteral("Falhou."), QStringLiteral("detalhe técnico"));
    };
    EXPECT_FALSE(GeraArquivoEnvio(kEmail));
    ASSERT_EQ(m.pedidos.size(), 2u);
    EXPECT_EQ(m.pedidos[1].texto, QStringLiteral("Falhou."));
    EXPECT_EQ(m.pedidos[1].detalhes, u("detalhe técnico"));
}

TEST(GeracaoDetalhes, NotWrittenNamesTheFile)
{
    Pastas p;
    Mensagens m;
    Acoes a;
    m.respostas = {mrYes};
    const QString arq = p.raiz() + QStringLiteral("/x.xml");
    a.escolhas = {arq};
    a.driver = [](const QString&) { return TResultadoExportacaoXML{}; };
    EXPECT_FALSE(GeraArquivoEnvio(kEmail));
    // Message 1 follows the in-press question and names the path that was chosen.
    EXPECT_EQ(m.textos().value(1), u("O arquivo %1 não foi gravado.").arg(arq));
}

// No name is queued, so the dialog is cancelled and the result is false; only the proposal itself
// is checked.
TEST(GeracaoDetalhes, TheDialogProposesTheSessionNameInTheTablesFolder)
{
    Pastas p;
    Mensagens m;
    Acoes a;
    m.respostas = {mrYes};
    EXPECT_FALSE(GeraArquivoEnvio(kEmail));
    ASSERT_EQ(a.dialogos.size(), 1u);
    EXPECT_EQ(a.dialogos[0].pastaInicial, p.tabelas());
    EXPECT_EQ(a.dialogos[0].nomeArquivo, QStringLiteral("MariaSILVA_31004016002P7_2003.xml"));
    // Description and pattern are separated by '|'.
    EXPECT_EQ(a.dialogos[0].filtro, u("*.xml (arquivo para envio à pós-graduação)|*.xml"));
    EXPECT_EQ(a.dialogos[0].extensaoPadrao, QStringLiteral("xml"));
    // The dialog runs while the generation window exists, and gets it.
    EXPECT_NE(a.janelaNoDialogo, nullptr);
    EXPECT_EQ(a.janelasVivas, 0);
}

// Trace: the first name "Entrega" gets ".xml" before the existence check, so the overwrite
// question names Entrega.xml. The no reopens the dialog, which now proposes "Entrega.xml". The
// relative "Outro" is resolved into the folder shown and gets ".xml", so the driver receives
// tables folder + "Outro.xml". The old file is never touched, and the third message is the success
// text.
TEST(GeracaoDetalhes, ANameWithoutExtensionGetsXmlBeforeTheOverwriteQuestion)
{
    Pastas p;
    Mensagens m;
    Acoes a;
    const QString existente = p.tabelas() + QStringLiteral("Entrega.xml");
    testsupport::writeFile(existente, "anterior");
    // In press: yes; overwrite "Entrega.xml": no -> the dialog comes back; then a relative
    // new name without extension is saved in the folder shown; mail: no.
    m.respostas = {mrYes, mrNo, mrNo};
    a.escolhas = {p.tabelas() + QStringLiteral("Entrega"), QStringLiteral("Outro")};
    EXPECT_TRUE(GeraArquivoEnvio(kEmail));
    ASSERT_EQ(m.pedidos.size(), 3u);
    EXPECT_EQ(m.pedidos[1].texto, TextoSubstituiArquivo(existente));
    EXPECT_EQ(m.pedidos[1].texto, u("O arquivo \"%1\" já existe.\r\nDeseja substituí-lo?").arg(existente));
    EXPECT_EQ(m.pedidos[1].botoes, (TBotoesMensagem{bmYes, bmNo}));
    ASSERT_EQ(a.dialogos.size(), 2u);
    EXPECT_EQ(a.dialogos[1].nomeArquivo, QStringLiteral("Entrega.xml"));
    EXPECT_EQ(a.arquivosDriver, QStringList{p.tabelas() + QStringLiteral("Outro.xml")});
    EXPECT_EQ(testsupport::readFile(existente), QByteArray("anterior"));
    EXPECT_EQ(m.pedidos[2].texto, textoSucesso(p.tabelas() + QStringLiteral("Outro.xml")));
}

// The chosen name differs from the existing file only in letter case. The overwrite question and
// the driver both use the existing spelling, so a case-sensitive file system does not end up with
// two files.
TEST(GeracaoDetalhes, OverwriteYesRunsTheDriverOnTheExistingSpelling)
{
    Pastas p;
    Mensagens m;
    Acoes a;
    const QString existente = p.tabelas() + QStringLiteral("ENTREGA.XML");
    testsupport::writeFile(existente, "anterior");
    m.respostas = {mrYes, mrYes, mrNo};
    a.escolhas = {p.tabelas() + QStringLiteral("entrega.xml")};
    EXPECT_TRUE(GeraArquivoEnvio(kEmail));
    EXPECT_EQ(m.textos().value(1), TextoSubstituiArquivo(existente));
    // Replaced, not twinned.
    EXPECT_EQ(a.arquivosDriver, QStringList{existente});
    // A case-insensitive listing of the folder must show just the one original spelling.
    EXPECT_EQ(QDir(p.tabelas()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase),
              QStringList{QStringLiteral("ENTREGA.XML")});
}

TEST(GeracaoDetalhes, AFailingMailDoesNotChangeTheResult)
{
    Pastas p;
    Mensagens m;
    Acoes a;
    // The mail throws after the success text and the yes to the offer; the error text becomes
    // message 2 and the result stays true.
    a.falhaCorreio = true;
    m.respostas = {mrYes, mrYes};
    a.escolhas = {p.raiz() + QStringLiteral("/x.xml")};
    EXPECT_TRUE(GeraArquivoEnvio(kEmail));
    EXPECT_EQ(a.correios.size(), 1);
    EXPECT_EQ(m.textos().value(2), QStringLiteral("servidor fora do ar"));
}

TEST(GeracaoDetalhes, WithoutWindowActionsNothingIsWritten)
{
    Pastas p;
    Mensagens m;
    // Empty actions provide no window or dialog, so the generation must fail before writing. The
    // previous set is put back before the check on the folder contents.
    TAcoesGeraArquivo anteriores = DefineAcoesGeraArquivo({});
    m.respostas = {mrYes};
    EXPECT_FALSE(GeraArquivoEnvio(kEmail));
    DefineAcoesGeraArquivo(std::move(anteriores));
    EXPECT_TRUE(conteudo(p.raiz()).empty());
}

// ---- End to end with the export driver ------------------------------------------------------

class GeracaoReal : public ::testing::Test {
protected:
    // Points the environment's session and tables folders at the fixture's folders, each with a
    // trailing slash.
    void usaSessao(const exportfixture::Sessao& s)
    {
        Ambiente().pastaSessao = plat::withSlash(s.pastaSessao());
        Ambiente().pastaTabelas = plat::withSlash(s.pastaTabelas());
    }
    Pastas m_pastas;
    Mensagens m_msg;
    Acoes m_acoes;
};

TEST_F(GeracaoReal, AValidSessionGivesAValidFileAndTheMailOffer)
{
    exportfixture::Sessao s;
    s.producao(QStringLiteral("111"));
    s.grava();
    usaSessao(s);
    // Installing an empty set returns the recorder installed by m_acoes. A copy of it whose
    // GeraXML is null makes the generation run its own export. Its other lambdas still point at
    // m_acoes, so dialogs and mail keep being recorded there.
    TAcoesGeraArquivo gravador = DefineAcoesGeraArquivo({});
    TAcoesGeraArquivo comReal = gravador;
    comReal.GeraXML = nullptr;      // GerarArquivoXML
    DefineAcoesGeraArquivo(comReal);

    // Given without an extension, so the file is expected with ".xml" added.
    const QString arquivo = s.raiz() + QStringLiteral("/Entrega");
    m_acoes.escolhas = {arquivo};
    m_msg.respostas = {mrYes, mrYes};
    EXPECT_TRUE(GeraArquivoEnvio(kEmail));
    DefineAcoesGeraArquivo(gravador);

    const QString xml = arquivo + QStringLiteral(".xml");
    ASSERT_TRUE(QFile::exists(xml));
    // An empty list of problems means the generated XML passes the schema check.
    EXPECT_EQ(exportfixture::problemasXsd(xml), QStringList());
    EXPECT_EQ(m_msg.textos().value(1), textoSucesso(xml));
    ASSERT_EQ(m_acoes.correios.size(), 1);
    EXPECT_EQ(m_acoes.correios[0].value(3), xml);
}

TEST_F(GeracaoReal, ValueErrorsShowTheReportAndWriteNothing)
{
    exportfixture::Sessao s;
    // A year holding a letter is a value error, which the export must count rather than write.
    s.producao(QStringLiteral("111"), {{"ANO_PRODUCAO", "20o3"}});
    s.grava();
    usaSessao(s);
    int relatorios = 0;
    // Replaces the error presenter with a counter and keeps the previous one, which is reinstalled
    // after the run.
    TApresentadorErrosXML anterior = DefineApresentadorErrosXML([&](const TResultadoExportacaoXML& r) {
        ++relatorios;
        EXPECT_EQ(r.erros, 1);
    });
    TAcoesGeraArquivo gravador = DefineAcoesGeraArquivo({});
    TAcoesGeraArquivo comReal = gravador;
    comReal.GeraXML = nullptr;
    DefineAcoesGeraArquivo(comReal);

    const QString xml = s.raiz() + QStringLiteral("/Entrega.xml");
    m_acoes.escolhas = {xml};
    m_msg.respostas = {mrYes};
    EXPECT_FALSE(GeraArquivoEnvio(kEmail));
    DefineAcoesGeraArquivo(gravador);
    DefineApresentadorErrosXML(anterior);

    EXPECT_EQ(relatorios, 1);
    EXPECT_FALSE(QFile::exists(xml));
    // The report reached the presenter once, no file was left, and no further message box
    // followed.
    EXPECT_EQ(m_msg.pedidos.size(), 1u);   // only the in-press question
}

// ---- Packing -----------------------------------------------------------------------------------

TEST(Compactacao, TwoTablesNoPreviewAndThePerCvFilePackThreeFilesAndTheLog)
{
    Pastas p;
    Mensagens m;
    // Two tables written in reverse name order, a non-table file that must be skipped, and the
    // per-CV file.
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_B.cds"), bytesDificeis(1000, 1));
    testsupport::writeFile(p.sessao() + QStringLiteral("En_A.cds"), bytesDificeis(2000, 2));
    testsupport::writeFile(p.sessao() + QStringLiteral("Notas.txt"), "not packed");
    testsupport::writeFile(Ambiente().arquivoCV, "per-CV");

    // A successful packing shows no message.
    EXPECT_TRUE(CompactaArquivos(p.copiaSessao(), p.sessao()));
    EXPECT_TRUE(m.pedidos.empty());

    const QStringList esperados = {p.sessao() + QStringLiteral("En_A.cds"), p.sessao() + QStringLiteral("Fl_B.cds"),
                                   Ambiente().arquivoCV};
    // The list is sorted by name (En_A before Fl_B, although written in the other order), with the
    // per-CV file last.
    EXPECT_EQ(ArquivosACompactar(p.sessao()), esperados);
    // The archive stores bare file names, in the same order, with the per-CV file under its own
    // name.
    EXPECT_EQ(nomes(ListaArquivoCompactado(p.copiaSessao())),
              (QStringList{QStringLiteral("En_A.cds"), QStringLiteral("Fl_B.cds"), QStringLiteral("7730512946813827.bcv")}));
    EXPECT_EQ(TipoCompactacao(p.copiaSessao()), TTipoCompactacao::LH5);

    // The log: in the tables folder, an empty first line, then one path per line.
    EXPECT_EQ(ArquivoLogCompactacao(), p.tabelas() + QStringLiteral("ProQuorel.log"));
    // Written as Latin-1 with CRLF: an empty first line, then one path per line, each line ended.
    // For three paths A, B, C this gives "\r\nA\r\nB\r\nC\r\n".
    EXPECT_EQ(testsupport::readFile(ArquivoLogCompactacao()),
              ("\r\n" + esperados.join(QStringLiteral("\r\n")) + "\r\n").toLatin1());
}

TEST(Compactacao, PreviewInAnyLetterCaseIsPackedAfterTheTables)
{
    Pastas p;
    // No per-CV file is written here, so the archive holds just the table and then the preview.
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), "a");
    testsupport::writeFile(p.sessao() + QStringLiteral("visualizador.HTM"), "<html/>");
    EXPECT_TRUE(CompactaArquivos(p.copiaSessao(), p.sessao()));
    EXPECT_EQ(nomes(ListaArquivoCompactado(p.copiaSessao())),
              (QStringList{QStringLiteral("Fl_A.cds"), QStringLiteral("visualizador.HTM")}));
}

// Six tables of 0, 7000, up to 35000 bytes, including an empty one, plus the per-CV file. The file
// in the sub-folder must not be packed.
TEST(Compactacao, RoundTripOfTheTablesFolderIsByteExact)
{
    Pastas p;
    QDir().mkpath(p.originais());
    testsupport::writeFile(p.originais() + QStringLiteral("Pristino.cds"), "not packed: a sub-folder");
    for (int k = 0; k < 6; ++k)
        testsupport::writeFile(p.tabelas() + QStringLiteral("En_%1.cds").arg(k), bytesDificeis(k * 7000, k));
    testsupport::writeFile(Ambiente().arquivoCV, bytesDificeis(50, 9));
    const auto antes = conteudo(p.tabelas());
    EXPECT_TRUE(CompactaArquivos(p.referencia(), p.tabelas()));

    const QString destino = p.raiz() + QStringLiteral("/volta/");
    // Unpacks into a fresh folder with no progress callback.
    DescompactaArquivo(p.referencia(), destino, true, TProgressoCompactacao());
    auto depois = conteudo(destino);
    EXPECT_EQ(depois.size(), 7u);
    // at() throws for a name that was not there before packing, so an extra entry fails the test
    // as well.
    for (const auto& [nome, bytes] : depois) EXPECT_EQ(antes.at(nome), bytes) << nome.toStdString();
}

TEST(Compactacao, NothingToPackIsAnErrorMessageAndNoArchive)
{
    Pastas p;
    Mensagens m;
    // A preview alone is nothing to pack: an error message with an OK button, and no archive file
    // created.
    testsupport::writeFile(p.sessao() + QStringLiteral("Visualizador.htm"), "<html/>");
    EXPECT_FALSE(CompactaArquivos(p.copiaSessao(), p.sessao()));
    ASSERT_EQ(m.pedidos.size(), 1u);
    EXPECT_EQ(m.pedidos[0].texto, u("Erro : há uma falha na criação dos arquivos com os dados do currículo"));
    EXPECT_EQ(m.pedidos[0].tipo, tmError);
    EXPECT_EQ(m.pedidos[0].botoes, TBotoesMensagem{bmOK});
    EXPECT_FALSE(QFile::exists(p.copiaSessao()));

    m.pedidos.clear();
    // An empty archive path fails without showing any message.
    EXPECT_FALSE(CompactaArquivos(QString(), p.sessao()));
    EXPECT_TRUE(m.pedidos.empty());
}

// A packing that fails: with the generation window a message, without it silence; the old
// archive stays as it was in both cases.
TEST(Compactacao, AFailedPackingKeepsTheOldArchive)
{
    // Each pass uses fresh folders: first without a generation window, then inside a generation.
    for (bool comJanela : {false, true}) {
        Pastas p;
        Mensagens m;
        testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), "antigo");
        // A first packing that succeeds gives the old archive whose bytes must survive.
        ASSERT_TRUE(CompactaArquivos(p.copiaSessao(), p.sessao()));
        const QByteArray antes = testsupport::readFile(p.copiaSessao());
        // 500000 bytes of hard-to-compress data, so that under the LimiteArquivo below the new
        // archive cannot be written.
        testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), bytesDificeis(500000, 3));

        bool ok = true;
        if (comJanela) {
            // Packing inside a generation: the window exists while the driver runs.
            Acoes a;
            a.escolhas = {p.raiz() + QStringLiteral("/x.xml")};
            // Runs the packing as the driver, so the generation window exists and receives
            // progress and the error message. Returning a default result also makes the generation
            // fail, hence ASSERT_GE for the messages.
            a.driver = [&](const QString&) {
                LimiteArquivo limite(8192);
                ok = CompactaArquivos(p.copiaSessao(), p.sessao());
                return TResultadoExportacaoXML{};
            };
            m.respostas = {mrYes};
            GeraArquivoEnvio(kEmail);
            EXPECT_EQ(a.progresso.value(0), QStringLiteral("1/1 Fl_A.cds"));
            ASSERT_GE(m.pedidos.size(), 2u);
            EXPECT_EQ(m.pedidos[1].texto, u("Erro : há uma falha na compactação dos dados do currículo"));
            EXPECT_EQ(m.pedidos[1].tipo, tmError);
        } else {
            LimiteArquivo limite(8192);
            ok = CompactaArquivos(p.copiaSessao(), p.sessao());
        }
        EXPECT_FALSE(ok) << comJanela;
        if (!comJanela) {
            EXPECT_TRUE(m.pedidos.empty());
        }
        // The failed write is discarded: the old archive is unchanged and no temporary file is
        // left in the tables folder.
        EXPECT_EQ(testsupport::readFile(p.copiaSessao()), antes) << comJanela;
        EXPECT_TRUE(temporarios(p.tabelas()).isEmpty());
    }
}

TEST(Compactacao, AnUnwritableLogDoesNotStopThePacking)
{
    Pastas p;
    // A folder at the log's path makes the log impossible to write, yet packing still succeeds.
    QDir().mkpath(ArquivoLogCompactacao());     // a folder where the log should go
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), "a");
    EXPECT_TRUE(CompactaArquivos(p.copiaSessao(), p.sessao()));
}

TEST(Compactacao, ABackupInOtherLetterCaseIsReplacedNotTwinned)
{
    Pastas p;
    // A backup whose name differs only in letter case: packing must write into it, so the
    // lower-case spelling never appears and the old file holds the new entry.
    const QString outra = p.tabelas() + p.nomeSessao().toUpper() + QStringLiteral(".B1");
    testsupport::writeFile(outra, "velho");
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), "a");
    EXPECT_TRUE(CompactaArquivos(p.copiaSessao(), p.sessao()));
    EXPECT_FALSE(QFile::exists(p.copiaSessao()));
    EXPECT_EQ(nomes(ListaArquivoCompactado(outra)), QStringList{QStringLiteral("Fl_A.cds")});
}

// ---- Session start and close -----------------------------------------------------------------

TEST(Sessao, FirstRunWithoutReferenceArchiveRestoresTheInstallationFiles)
{
    // No reference archive exists, so the pristine installation copies fill the tables folder
    // without any exception or message.
    Pastas p;
    Mensagens m;
    QDir().mkpath(p.originais());
    testsupport::writeFile(p.originais() + QStringLiteral("Fl_MesesAno.cds"), "meses");
    EXPECT_NO_THROW(RestauraArquivoReferencia());
    EXPECT_EQ(testsupport::readFile(p.tabelas() + QStringLiteral("Fl_MesesAno.cds")), QByteArray("meses"));
    EXPECT_TRUE(m.pedidos.empty());
}

TEST(Sessao, TheReferenceArchiveComesFirstAndThePristineCopyFillsTheGaps)
{
    Pastas p;
    QDir().mkpath(p.originais());
    testsupport::writeFile(p.originais() + QStringLiteral("Fl_MesesAno.cds"), "meses pristinos");
    testsupport::writeFile(p.originais() + QStringLiteral("Fl_Tipo_Atividade.cds"), "tipos pristinos");
    testsupport::writeFile(p.tabelas() + QStringLiteral("Fl_MesesAno.cds"), "meses");
    testsupport::writeFile(p.tabelas() + QStringLiteral("En_Pais.cds"), "paises do CV");
    // The reference archive gets Fl_MesesAno "meses" and En_Pais. The tables are then cleared, and
    // a damaged En_Pais in upper case is left behind.
    ASSERT_TRUE(CompactaArquivos(p.referencia(), p.tabelas()));
    plat::deleteFiles(p.tabelas(), QStringLiteral("*.cds"));
    testsupport::writeFile(p.tabelas() + QStringLiteral("EN_PAIS.CDS"), "estragado");

    RestauraArquivoReferencia();
    const auto c = conteudo(p.tabelas());
    // The archive entry overwrites the existing upper-case spelling rather than adding a second
    // file.
    EXPECT_EQ(c.at(QStringLiteral("EN_PAIS.CDS")), QByteArray("paises do CV"));
    EXPECT_EQ(c.count(QStringLiteral("En_Pais.cds")), 0u);
    // Archive content wins over the pristine copy; a table found only in the pristine copy still
    // comes from there.
    EXPECT_EQ(c.at(QStringLiteral("Fl_MesesAno.cds")), QByteArray("meses"));
    EXPECT_EQ(c.at(QStringLiteral("Fl_Tipo_Atividade.cds")), QByteArray("tipos pristinos"));
}

TEST(Sessao, AnUnreadableReferenceArchiveRaisesAfterRestoringThePristineCopy)
{
    Pastas p;
    QDir().mkpath(p.originais());
    testsupport::writeFile(p.originais() + QStringLiteral("Fl_MesesAno.cds"), "meses");
    // An archive of unknown type: the pristine copy is restored first, and then the exception is
    // raised.
    testsupport::writeFile(p.referencia(), "garbage!");
    try {
        RestauraArquivoReferencia();
        FAIL() << "no exception";
    } catch (const EtkvCompressTipo& e) {
        EXPECT_EQ(e.message(), u("Tipo de compactação do arquivo \"%1\" não é suportado").arg(p.referencia()));
    }
    EXPECT_TRUE(QFile::exists(p.tabelas() + QStringLiteral("Fl_MesesAno.cds")));
}

TEST(Sessao, CloseDeletesOnlyTheTablesThatCanComeBack)
{
    Pastas p;
    QDir().mkpath(p.originais());
    // En_Pais goes only into the archive, Fl_MesesAno only into the pristine copy (installed as
    // FL_MESESANO.CDS), and En_Curso is in neither.
    testsupport::writeFile(p.tabelas() + QStringLiteral("En_Pais.cds"), "no arquivo");
    ASSERT_TRUE(CompactaArquivos(p.referencia(), p.tabelas()));
    testsupport::writeFile(p.originais() + QStringLiteral("Fl_MesesAno.cds"), "pristino");
    testsupport::writeFile(p.tabelas() + QStringLiteral("FL_MESESANO.CDS"), "instalado");
    testsupport::writeFile(p.tabelas() + QStringLiteral("En_Curso.cds"), "copiado depois do arquivo");

    // Two deletions: En_Pais, which the archive holds, and FL_MESESANO.CDS, matched
    // case-insensitively against the pristine copy. En_Curso could not be brought back, so it
    // stays.
    EXPECT_EQ(ApagaTabelasCompartilhadas(), 2);
    EXPECT_EQ(QDir(p.tabelas()).entryList({QStringLiteral("*.cds")}, QDir::Files), QStringList{QStringLiteral("En_Curso.cds")});
    // The next start brings the deleted ones back.
    RestauraArquivoReferencia();
    EXPECT_EQ(testsupport::readFile(p.tabelas() + QStringLiteral("En_Pais.cds")), QByteArray("no arquivo"));
    EXPECT_EQ(testsupport::readFile(p.tabelas() + QStringLiteral("Fl_MesesAno.cds")), QByteArray("pristino"));
}

TEST(Sessao, WithoutReferenceArchiveOnlyPristineBackedTablesAreDeleted)
{
    Pastas p;
    QDir().mkpath(p.originais());
    testsupport::writeFile(p.originais() + QStringLiteral("Fl_MesesAno.cds"), "pristino");
    testsupport::writeFile(p.tabelas() + QStringLiteral("Fl_MesesAno.cds"), "instalado");
    testsupport::writeFile(p.tabelas() + QStringLiteral("En_Pais.cds"), "so aqui");
    // An archive that cannot be read counts as empty, so only the pristine-backed table is
    // deleted, and the pristine copy itself stays.
    testsupport::writeFile(p.referencia(), "garbage!");     // unreadable: holds nothing
    EXPECT_EQ(ApagaTabelasCompartilhadas(), 1);
    EXPECT_TRUE(QFile::exists(p.tabelas() + QStringLiteral("En_Pais.cds")));
    EXPECT_TRUE(QFile::exists(p.originais() + QStringLiteral("Fl_MesesAno.cds")));
}

TEST(Sessao, BackupAtCloseAndRestoreAtTheNextStart)
{
    Pastas p;
    Mensagens m;
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_Outra_Atuacao.cds"), bytesDificeis(3000, 1));
    testsupport::writeFile(p.sessao() + QStringLiteral("En_Treinamento.cds"), bytesDificeis(3000, 2));
    testsupport::writeFile(p.sessao() + QStringLiteral("Visualizador.htm"), "<html/>");
    const auto antes = conteudo(p.sessao());
    EXPECT_FALSE(ExisteCopiaSessao());

    // The close packs the session (preview included) into the backup and removes the session
    // folder, without any message.
    EXPECT_TRUE(EncerraArquivosSessao());
    EXPECT_FALSE(QDir(p.sessao()).exists());
    EXPECT_TRUE(ExisteCopiaSessao());
    EXPECT_TRUE(m.pedidos.empty());

    QDir().mkpath(p.sessao());
    // A table loaded again in another spelling is overwritten with the backup's content and keeps
    // its spelling, so the folder still has exactly three files.
    testsupport::writeFile(p.sessao() + QStringLiteral("FL_OUTRA_ATUACAO.CDS"), "carregado de novo");
    RestauraCopiaSessao();
    const auto depois = conteudo(p.sessao());
    EXPECT_EQ(depois.size(), 3u);
    EXPECT_EQ(depois.at(QStringLiteral("FL_OUTRA_ATUACAO.CDS")), antes.at(QStringLiteral("Fl_Outra_Atuacao.cds")));
    EXPECT_EQ(depois.at(QStringLiteral("En_Treinamento.cds")), antes.at(QStringLiteral("En_Treinamento.cds")));
    EXPECT_EQ(depois.at(QStringLiteral("Visualizador.htm")), antes.at(QStringLiteral("Visualizador.htm")));
}

TEST(Sessao, AFailedBackupKeepsTheOldBackupAndTheSessionFolder)
{
    Pastas p;
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), "da sessao anterior");
    // The first backup succeeds and removes the session folder, hence the mkpath before filling it
    // again.
    ASSERT_TRUE(GuardaCopiaSessao());
    const QByteArray antiga = testsupport::readFile(p.copiaSessao());

    QDir().mkpath(p.sessao());
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), bytesDificeis(500000, 4));
    testsupport::writeFile(p.sessao() + QStringLiteral("Visualizador.htm"), "<html/>");
    const auto sessao = conteudo(p.sessao());
    {
        // While the limit is in force the backup cannot be written; the old backup and every
        // session file must stay as they were.
        LimiteArquivo limite(8192);
        EXPECT_FALSE(GuardaCopiaSessao());
    }
    EXPECT_EQ(testsupport::readFile(p.copiaSessao()), antiga);
    EXPECT_EQ(conteudo(p.sessao()), sessao);
}

TEST(Sessao, TheSessionFolderStaysWhenItHoldsOtherFiles)
{
    Pastas p;
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), "a");
    // A file that is not packed keeps the folder alive: the table is packed and deleted, and the
    // other file stays.
    testsupport::writeFile(p.sessao() + QStringLiteral("Coautores.dpc"), "documento do professor");
    EXPECT_TRUE(GuardaCopiaSessao());
    EXPECT_EQ(QDir(p.sessao()).entryList(QDir::Files), QStringList{QStringLiteral("Coautores.dpc")});
}

TEST(Sessao, TheSessionStartUnpacksThroughItsSeam)
{
    Pastas p;
    // Clears the installed unpacker and keeps the previous one, which is reinstalled at the end.
    // InstalaCompactacao must then install one again.
    TDescompactador anterior = DefineDescompactador({});
    InstalaCompactacao();
    DefineCompactadorReferencia({});
    EXPECT_TRUE(DescompactadorInstalado());
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), "da sessao");
    ASSERT_TRUE(GuardaCopiaSessao());
    QDir().mkpath(p.sessao());
    // The three-argument call of the session start.
    DescompactaArquivo(p.copiaSessao(), p.sessao(), true);
    EXPECT_EQ(testsupport::readFile(p.sessao() + QStringLiteral("Fl_A.cds")), QByteArray("da sessao"));
    testsupport::writeFile(p.referencia(), "garbage!");
    // An unreadable archive surfaces through this seam as a plat::Exception.
    EXPECT_THROW(DescompactaArquivo(p.referencia(), p.tabelas(), true), plat::Exception);
    DefineDescompactador(anterior);
}

TEST(Sessao, TheStoreRebuildsTheReferenceArchiveWithThePacking)
{
    Pastas p;
    InstalaCompactacao();
    testsupport::writeFile(p.tabelas() + QStringLiteral("En_Pais.cds"), "paises");
    AtualizaTabelasReferencia();    // no CV query installed: the copies are missing, the archive is rebuilt
    DefineCompactadorReferencia({});
    ASSERT_TRUE(QFile::exists(p.referencia()));
    EXPECT_EQ(nomes(ListaArquivoCompactado(p.referencia())), QStringList{QStringLiteral("En_Pais.cds")});
}

// ---- Files that must not be trusted ------------------------------------------------------------

// A reference archive holding an entry named like the professor's backup (or the log, another
// archive, a session table, a lock) brings back only the tables it may hold: the backup stays
// as it was.
TEST(Sessao, TheReferenceArchiveNeverOverwritesABackupOrAnythingButItsTables)
{
    Pastas p;
    // The backup and the log exist before the restore and must keep their bytes, whatever the
    // archive holds under those names.
    testsupport::writeFile(p.copiaSessao(), "a cópia da sessão do professor");
    testsupport::writeFile(ArquivoLogCompactacao(), "log");
    // The hand-made fixture: En_Pais.cds, MariaSILVA_31004016002P7_2003.b1, ProQuorel.log, .trava.
    QFile::copy(testsupport::sourceDir() + QStringLiteral("/tests/fuzz/regressions/archive/reference-holding-a-backup.cfg"),
                p.referencia());
    RestauraArquivoReferencia();
    EXPECT_EQ(testsupport::readFile(p.copiaSessao()), u("a cópia da sessão do professor").toUtf8());
    EXPECT_EQ(testsupport::readFile(ArquivoLogCompactacao()), QByteArray("log"));
    EXPECT_EQ(testsupport::readFile(p.tabelas() + QStringLiteral("En_Pais.cds")), QByteArray("paises"));
    EXPECT_FALSE(QFile::exists(p.tabelas() + QStringLiteral(".trava")));

    // Whatever else an archive made by a tool may hold.
    gravaZip(p.referencia(), {{"Fl_MesesAno.cds", "meses"}, {"Fl_Info_Gerais.cds", "tabela de sessão"},
                              {"Desconhecida.cds", "?"}, {"ProQuorelProfessor.cfg", "eu mesmo"},
                              {"MariaSILVA_31004016002P7_2003/Fl_Outra_Atuacao.cds", "para a sessão"}});
    const QStringList antes = tudoEm(p.tabelas());
    RestauraArquivoReferencia();
    QStringList esperado = antes;
    esperado << QStringLiteral("Fl_MesesAno.cds");
    esperado.sort();
    EXPECT_EQ(tudoEm(p.tabelas()), esperado);
}

// The close packs and deletes the session's own files only: never through a link, whether the
// session folder itself or a table in it is one.
TEST(Sessao, TheCloseNeverPacksNorDeletesThroughALink)
{
    Pastas p;
    // A folder outside the session whose file must never be read into the backup or deleted.
    QTemporaryDir alheia;
    testsupport::writeFile(alheia.filePath("Alheia.cds"), "de outro programa");
    testsupport::writeFile(p.copiaSessao(), "anterior");

    // A table of the session folder that is a link: neither packed nor deleted; the folder stays.
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), "da sessao");
    // QFile::link makes a symbolic link, here a table-named link inside the session folder.
    ASSERT_TRUE(QFile::link(alheia.filePath("Alheia.cds"), p.sessao() + QStringLiteral("Fl_Link.cds")));
    ASSERT_TRUE(GuardaCopiaSessao());
    EXPECT_EQ(nomes(ListaArquivoCompactado(p.copiaSessao())), QStringList{QStringLiteral("Fl_A.cds")});
    // Only the link is left, so the folder is kept, and the link's target is unchanged.
    EXPECT_EQ(tudoEm(p.sessao()), QStringList{QStringLiteral("Fl_Link.cds")});
    EXPECT_EQ(testsupport::readFile(alheia.filePath("Alheia.cds")), QByteArray("de outro programa"));

    // The session folder itself a link: nothing is packed, nothing deleted, and why is said.
    QDir(p.sessao()).removeRecursively();
    // cleanPath drops the trailing slash, so the link takes the place of the session folder
    // itself.
    ASSERT_TRUE(QFile::link(alheia.path(), QDir::cleanPath(p.sessao())));
    const QByteArray backup = testsupport::readFile(p.copiaSessao());
    QString motivo;
    // The reason comes back through the pointer argument, and the old backup and the target folder
    // stay untouched.
    EXPECT_FALSE(GuardaCopiaSessao(&motivo));
    EXPECT_EQ(motivo, u("a pasta da sessão é um link simbólico"));
    EXPECT_EQ(testsupport::readFile(p.copiaSessao()), backup);
    EXPECT_EQ(tudoEm(alheia.path()), QStringList{QStringLiteral("Alheia.cds")});
}

// A full disk at the close: the backup, or everything from the packing log on, refused. The
// close fails and says why, the old backup and the session folder stay. The log alone
// failing does not stop the backup (it only helps support).
TEST(Sessao, AFullDiskAtTheCloseKeepsTheOldBackupAndSaysWhy)
{
    // cheios names the files whose writes fail with ENOSPC; persiste keeps them failing after the
    // first refusal; guarda is the expected result of the close.
    struct Caso {
        const char* nome;
        QStringList cheios;
        bool persiste;      // the disk stays full after the first refused write
        bool guarda;
    };
    // A one-time failure on the backup fails the close. A log that fails and stays full also
    // blocks the backup written after it. A log that fails only once lets the backup through.
    const Caso casos[] = {
        {"ao compactar", {QStringLiteral(".b1")}, false, false},
        {"desde o log", {QStringLiteral("ProQuorel.log")}, true, false},
        {"só no log", {QStringLiteral("ProQuorel.log")}, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Pastas p;
        testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), "da sessao anterior");
        ASSERT_TRUE(GuardaCopiaSessao());
        const QByteArray antiga = testsupport::readFile(p.copiaSessao());
        testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), bytesDificeis(200000, 4));
        testsupport::writeFile(p.sessao() + QStringLiteral("Visualizador.htm"), "<html/>");
        const auto sessao = conteudo(p.sessao());
        QString motivo;
        bool guardou;
        {
            testsupport::WriteFaultScope discoCheio(c.cheios, ENOSPC, 0, c.persiste);
            guardou = EncerraArquivosSessao(&motivo);
        }
        EXPECT_EQ(guardou, c.guarda);
        // When the backup was written, the session folder is gone and the backup holds the new
        // data.
        if (c.guarda) {
            EXPECT_FALSE(QDir(p.sessao()).exists());
            EXPECT_NE(testsupport::readFile(p.copiaSessao()), antiga);
            continue;
        }
        // The reason names the backup path and the disk-full cause taken from ENOSPC.
        EXPECT_EQ(motivo, u("Não foi possível gravar %1: sem espaço em disco").arg(p.copiaSessao()));
        EXPECT_EQ(TextoSessaoNaoGuardada(motivo),
                  u("A sessão não pôde ser guardada em %1 (%2); a cópia anterior foi mantida e os dados desta sessão ficaram em %3.")
                      .arg(p.copiaSessao(), motivo, p.sessao()));
        // On failure the old backup, the session files and the tables folder without temporaries
        // are all as before.
        EXPECT_EQ(testsupport::readFile(p.copiaSessao()), antiga);
        EXPECT_EQ(conteudo(p.sessao()), sessao);
        EXPECT_TRUE(temporarios(p.tabelas()).isEmpty());
    }
}

// What a killed save left in the session folder no longer keeps the folder at the close.
TEST(Sessao, TemporariesOfInterruptedSavesDoNotKeepTheSessionFolder)
{
    Pastas p;
    testsupport::writeFile(p.sessao() + QStringLiteral("Fl_A.cds"), "a");
    testsupport::writeFile(p.sessao() + QStringLiteral(".Fl_A.cds.tmp-Ab12Cd"), "meio");
    // A leftover temporary with a sub-path, so the helper leaves a folder in the session folder,
    // not just a file.
    testsupport::writeFile(p.sessao() + QStringLiteral(".MariaSILVA_31004016002P7_2003.b1.tmp-zZ0099/0"), "meio");
    // Neither temporary is packed, and both go with the session folder, which is removed entirely.
    ASSERT_TRUE(GuardaCopiaSessao());
    EXPECT_FALSE(QFileInfo::exists(p.sessao()));
    EXPECT_EQ(nomes(ListaArquivoCompactado(p.copiaSessao())), QStringList{QStringLiteral("Fl_A.cds")});
}

// A run killed after the five shared copies were written and before the reference archive was
// rebuilt: the next start finds the copies in place. It must still rebuild the archive (else
// the copies stay loose in the tables folder for good); once the archive holds them, it is
// left alone.
TEST(Sessao, AKillBeforeTheReferenceArchiveWasRebuiltIsMendedAtTheNextStart)
{
    for (bool comArquivoAntigo : {false, true}) {
        SCOPED_TRACE(comArquivoAntigo);
        Pastas p;
        InstalaCompactacao();
        if (comArquivoAntigo) {
            testsupport::writeFile(p.tabelas() + QStringLiteral("Fl_MesesAno.cds"), "meses");
            ASSERT_TRUE(CompactaArquivos(p.referencia(), p.tabelas()));
        }
        // Each table of TabelasReferencia is written with its own name as content, as if the
        // shared copies had been left in place.
        for (const QString& t : TabelasReferencia()) testsupport::writeFile(p.tabelas() + t + QStringLiteral(".cds"), t.toUtf8());

        AtualizaTabelasReferencia();    // no CV query installed: the copies in place are kept
        // The rebuilt archive must hold every one of those copies, whether or not an older archive
        // existed.
        QStringList guardados = nomes(ListaArquivoCompactado(p.referencia()));
        for (const QString& t : TabelasReferencia()) EXPECT_TRUE(guardados.contains(t + QStringLiteral(".cds"))) << t.toStdString();

        // Complete: not rebuilt again (a marker entry would be lost by a rebuild).
        gravaZip(p.referencia(), {{"En_Pais.cds", "p"}, {"En_Nivel_Form.cds", "n"}, {"En_Area_Conhec.cds", "a"},
                                  {"En_Instituicao.cds", "i"}, {"En_Curso.cds", "c"}, {"Marcador.cds", "m"}}, true);
        const QByteArray completo = testsupport::readFile(p.referencia());
        AtualizaTabelasReferencia();
        EXPECT_EQ(testsupport::readFile(p.referencia()), completo);

        // The close deletes the copies now that the archive brings them back.
        EXPECT_EQ(ApagaCopiasCompartilhadas(), 5);
        for (const QString& t : TabelasReferencia()) EXPECT_FALSE(QFile::exists(p.tabelas() + t + QStringLiteral(".cds")));
        DefineCompactadorReferencia({});
        DefineListaReferencia({});
    }
}
