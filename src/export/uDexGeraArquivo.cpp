/*
 * Generates the delivery XML file and manages the session's packed files. GeraArquivoEnvio takes a
 * copy of the installed actions: window factory, save dialog, generator and mail sender. It
 * confirms that no in-press publication goes out, keeps the window as the process-wide progress
 * holder while it lives, loops the save dialog until a name is accepted, runs the generator and
 * offers mail. Packing gathers the folder's .cds tables, the viewer page and the CV file, logs
 * their list, and compresses them while a generation window shows progress. The session functions
 * restore the reference archive and the originals, pack the session folder into its backup and
 * delete what was packed, remove shared table copies, and release the session.
 */
#include "export/uDexGeraArquivo.h"
#include "platform/Windows1252.h"

#include "components/utkvDialogs.h"
#include "store/uDexArmazem.h"
#include "session/uDexArquivoReferencia.h"
#include "environment/uDexGlobal.h"
#include "session/uDexTravaSessao.h"
#include "platform/Application.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kNomeSistema = QStringLiteral("Pró-Quorel Professor 2.5");
const QString kExtensao = QStringLiteral("xml");
const QString kVisualizador = QStringLiteral("Visualizador.htm");

// A function-local static, so the set starts default-constructed. Every member that was never
// installed tests as empty, and the callers check each one before use.
TAcoesGeraArquivo& acoes()
{
    static TAcoesGeraArquivo a;
    return a;
}

// Non-owning. Only SeguraJanela sets and clears it, and CompactaArquivos reads it through
// JanelaGeraArquivo to decide whether to report progress and errors.
IDexJanelaGeraArquivo* g_janela = nullptr;

// The generation window is the progress holder for exactly as long as it exists.
class SeguraJanela {
public:
    // A null window leaves g_janela null, so packing then runs with no progress and no error box.
    explicit SeguraJanela(std::unique_ptr<IDexJanelaGeraArquivo> janela) : m_janela(std::move(janela))
    {
        g_janela = m_janela.get();
    }
    ~SeguraJanela() { g_janela = nullptr; }
    IDexJanelaGeraArquivo* get() const { return m_janela.get(); }
    SeguraJanela(const SeguraJanela&) = delete;
    SeguraJanela& operator=(const SeguraJanela&) = delete;
private:
    std::unique_ptr<IDexJanelaGeraArquivo> m_janela;
};

// A slot holding no value reads as an empty string.
QString sessao(int slot) { return DadosSessao[std::size_t(slot)].toString(); }

bool regular(const QString& caminho)
{
    const QFileInfo info(caminho);
    // Symbolic links are excluded, so packing and the later deletion touch only real files.
    return info.isFile() && !info.isSymLink();
}

void gravaLog(const QStringList& lista)
{
    const QString log = ArquivoLogCompactacao();
    // With no tables folder set there is no log.
    if (log.isEmpty()) return;
    QString texto;
    // Each path goes on its own CRLF line after a leading break. For example, files A and B give
    // "\r\nA\r\nB\r\n".
    for (const QString& c : lista) texto += QStringLiteral("\r\n") + c;
    texto += QStringLiteral("\r\n");
    try {
        // Each packing replaces the whole log, encoded as Windows-1252.
        plat::atomicWriteFile(log, plat::ParaWindows1252(texto)   /* the log is a file edge */);
    } catch (...) {
        // The log only helps support; a packing never fails because of it.
    }
}

// The save dialog until a name is accepted: ".xml" added, an existing file confirmed.
std::optional<QString> escolheArquivo(const TAcoesGeraArquivo& a, IDexJanelaGeraArquivo* janela)
{
    // Without a dialog action the generation is cancelled.
    if (!a.EscolheArquivo) return std::nullopt;
    TDialogoSalvarArquivo d;
    d.pastaInicial = Ambiente().pastaTabelas;
    d.nomeArquivo = Ambiente().nomePastaSessao + QStringLiteral(".xml");
    d.filtro = QStringLiteral("*.xml") + QStringLiteral(" (arquivo para envio à pós-graduação)|") + QStringLiteral("*.xml");
    d.extensaoPadrao = kExtensao;
    for (;;) {
        const std::optional<QString> escolhido = a.EscolheArquivo(janela, d);
        // A cancelled dialog or a blank name stops the whole generation.
        if (!escolhido || escolhido->trimmed().isEmpty()) return std::nullopt;
        QString nome = *escolhido;
        // A relative name is resolved against the folder the dialog opened in.
        if (QFileInfo(nome).isRelative()) nome = plat::withSlash(d.pastaInicial) + nome;
        nome = NomeArquivoComExtensao(nome);
        const QFileInfo info(nome);
        // The same file under another spelling is replaced, not twinned.
        nome = plat::pathNoCase(plat::withSlash(info.absolutePath()), info.fileName());
        // If the loop goes round again, the dialog reopens where the last name pointed and is
        // prefilled with it.
        d.pastaInicial = info.absolutePath();
        d.nomeArquivo = QFileInfo(nome).fileName();
        const QFileInfo existente(nome);
        // A folder of that name gets a warning and the dialog again, never a write attempt.
        if (existente.isDir()) {
            MensagemDlg(QStringLiteral("\"%1\" é uma pasta. Escolha outro nome de arquivo.").arg(QDir::toNativeSeparators(nome)),
                        tmWarning, {bmOK}, 0);
            continue;
        }
        // Declining the replacement reopens the dialog instead of cancelling.
        if (existente.exists()
            && MensagemDlg(TextoSubstituiArquivo(nome), tmWarning, {bmYes, bmNo}, 0) != mrYes)
            continue;
        return nome;
    }
}

void mostraErro(const std::exception& e)
{
    const QString texto = plat::exceptionText(e);
    // Export errors that carry details show them alongside the message text. Any other exception
    // shows its text alone.
    if (const auto* x = dynamic_cast<const EExportacaoXML*>(&e); x && !x->detalhes().isEmpty())
        MostraMensagem(texto, x->detalhes(), false);
    else
        MostraMensagem(texto);
}

} // namespace

TAcoesGeraArquivo DefineAcoesGeraArquivo(TAcoesGeraArquivo novas)
{
    // Returns the previous set, so a caller can reinstall it afterwards.
    TAcoesGeraArquivo anteriores = std::move(acoes());
    acoes() = std::move(novas);
    return anteriores;
}

IDexJanelaGeraArquivo* JanelaGeraArquivo() { return g_janela; }

QString TextoConfirmacaoPrelo()
{
    return QStringLiteral("As publicações que ainda estão no prelo não devem ser enviadas.\r\n\r\n"
                          "Você confirma que nenhuma das publicações selecionadas para envio ainda está no prelo?");
}

QString TextoSucessoGeracao(const QString& arquivo)
{
    return QStringLiteral("O sistema ") + kNomeSistema + QStringLiteral(" gerou com sucesso o arquivo ")
        + QDir::toNativeSeparators(arquivo) + QStringLiteral(", que deve ser entregue para o Coordenador do Programa de ")
        + QStringLiteral("Pós-Graduação em ") + sessao(10) + QStringLiteral(" da ") + sessao(8) + QStringLiteral("\r\n")
        + QStringLiteral("\r\n") + QStringLiteral("Você deseja enviar o arquivo através de Correio Eletrônico ?");
}

QString TextoSubstituiArquivo(const QString& arquivo)
{
    return QStringLiteral("O arquivo \"%1\" já existe.\r\nDeseja substituí-lo?").arg(QDir::toNativeSeparators(arquivo));
}

QString AssuntoArquivoProfessor()
{
    return QStringLiteral("Arquivo do professor :") + sessao(11) + QStringLiteral("- ano de ") + sessao(1);
}

QString NomeArquivoComExtensao(const QString& nome)
{
    const QFileInfo info(nome);
    // Traced: "a/b.txt" keeps its suffix, "a/b" becomes "a/b.xml", and "a/b." has an empty suffix
    // and becomes "a/b.xml".
    if (!info.suffix().isEmpty()) return nome;
    // "nome." has no extension either: the dot is not doubled.
    return nome.endsWith(QLatin1Char('.')) ? nome + kExtensao : nome + QLatin1Char('.') + kExtensao;
}

bool GeraArquivoEnvio(const QString& EmailProfessor)
{
    // Declining here stops before any window is created.
    if (MensagemDlg(TextoConfirmacaoPrelo(), tmConfirmation, {bmYes, bmNo}, 0) != mrYes) return false;

    // A copy: an action may install others while it runs.
    const TAcoesGeraArquivo a = acoes();
    // The window stays the progress holder until this function returns, which covers any packing
    // the generator does.
    SeguraJanela janela(a.CriaJanela ? a.CriaJanela() : nullptr);

    const std::optional<QString> arquivo = escolheArquivo(a, janela.get());
    if (!arquivo) return false;

    TResultadoExportacaoXML resultado;
    try {
        // An installed generator action replaces the default GerarArquivoXML.
        resultado = a.GeraXML ? a.GeraXML(*arquivo) : GerarArquivoXML(*arquivo);
    } catch (const std::exception& e) {
        mostraErro(e);
        return false;
    } catch (...) {
        MostraMensagem(QStringLiteral("Falha inesperada na geração do arquivo."));
        return false;
    }
    // With errors the driver has shown its report and written nothing.
    if (resultado.erros != 0) return false;
    // Both the driver's flag and a regular file on disk are required.
    if (!resultado.gravado || !QFileInfo(*arquivo).isFile()) {
        MostraMensagem(QStringLiteral("O arquivo %1 não foi gravado.").arg(QDir::toNativeSeparators(*arquivo)));
        return false;
    }

    // Mail is only offered on the installed action. Answering yes with no action installed does
    // nothing more.
    if (MensagemDlg(TextoSucessoGeracao(*arquivo), tmInformation, {bmYes, bmNo}, 0) == mrYes && a.EnviaCorreio) {
        // The file is written whatever happens to the mail.
        try {
            a.EnviaCorreio(QString(), EmailProfessor, AssuntoArquivoProfessor(), *arquivo);
        } catch (const std::exception& e) {
            MostraMensagem(plat::exceptionText(e));
        } catch (...) {
            MostraMensagem(QStringLiteral("Falha inesperada no envio do arquivo por correio eletrônico."));
        }
    }
    // True means the file was written, whatever the mail did.
    return true;
}

// ---- Packing ------------------------------------------------------------------------------

QString ArquivoLogCompactacao()
{
    const QString tabelas = Ambiente().pastaTabelas;
    // An empty result, which comes when no tables folder is set, is what gravaLog takes as "no
    // log".
    return tabelas.isEmpty() ? QString() : plat::withSlash(tabelas) + QStringLiteral("ProQuorel.log");
}

QStringList ArquivosACompactar(const QString& PastaOrigem)
{
    const QString pasta = plat::withSlash(PastaOrigem);
    QStringList lista;
    if (pasta.isEmpty()) return lista;
    for (const QString& nome : plat::findFiles(pasta, QStringLiteral("*.cds")))
        if (regular(pasta + nome)) lista << pasta + nome;
    // With no tables, nothing else is packed either, not even the viewer or the CV.
    if (lista.isEmpty()) return lista;
    // The viewer page is found with its name matched without regard to case.
    const QString visualizador = plat::resolveNoCase(pasta, kVisualizador);
    if (!visualizador.isEmpty() && regular(pasta + visualizador)) lista << pasta + visualizador;
    const QString cv = Ambiente().arquivoCV;
    if (!cv.isEmpty()) {
        const QFileInfo info(cv);
        const QString achado = plat::resolveNoCase(info.absolutePath(), info.fileName());
        const QString caminho = plat::withSlash(info.absolutePath()) + achado;
        // The CV file may lie outside the packed folder. It is added once, even when it is already
        // one of the listed files.
        if (!achado.isEmpty() && regular(caminho) && !lista.contains(caminho)) lista << caminho;
    }
    return lista;
}

bool CompactaArquivos(const QString& ArquivoDestino, const QString& PastaOrigem, QString* motivo)
{
    // An empty destination returns false with no message and no reason.
    if (ArquivoDestino.isEmpty()) return false;
    const QStringList lista = ArquivosACompactar(PastaOrigem);
    if (lista.isEmpty()) {
        if (motivo) *motivo = QStringLiteral("não há tabelas em %1").arg(QDir::toNativeSeparators(PastaOrigem));
        // This message appears even without a generation window, unlike the compression failure
        // below.
        MensagemDlg(QStringLiteral("Erro : %1").arg(QStringLiteral("há uma falha na criação dos arquivos com os dados do currículo")),
                    tmError, {bmOK}, 0);
        return false;
    }
    gravaLog(lista);

    IDexJanelaGeraArquivo* janela = JanelaGeraArquivo();
    TProgressoCompactacao progresso;
    if (janela)
        progresso = [janela](int posicao, int total, const QString& nome) {
            janela->MostraProgresso(posicao, total, nome);
            // Processing events while compressing keeps the window repainting.
            plat::Application::processMessages();
        };
    bool ok = false;
    try {
        // An archive whose name differs only in letter case is replaced, not twinned.
        const QFileInfo destino(ArquivoDestino);
        const QString caminho = plat::pathNoCase(plat::withSlash(destino.absolutePath()), destino.fileName());
        // Success requires every listed file to be packed. For example, 5 of 6 counts as a
        // failure.
        ok = TtkvCompress::Compacta(caminho, lista, progresso) == lista.size();
    } catch (const std::exception& e) {
        ok = false;
        if (motivo) *motivo = plat::exceptionText(e);
    } catch (...) {
        ok = false;
    }
    // Without a window the failure is silent, and only `motivo` carries the reason out.
    if (!ok && JanelaGeraArquivo())
        MensagemDlg(QStringLiteral("Erro : %1").arg(QStringLiteral("há uma falha na compactação dos dados do currículo")),
                    tmError, {bmOK}, 0);
    return ok;
}

void DescompactaArquivo(const QString& ArquivoOrigem, const QString& PastaDestino, bool SemCaminhos,
                        const TProgressoCompactacao& progresso, const TFiltroExpansao& aceita)
{
    ExpandeArquivoCompactado(ArquivoOrigem, PastaDestino, SemCaminhos, progresso, aceita);
}

// ---- Session start and close ---------------------------------------------------------------

namespace {

// The existing file for a path, its name matched without regard to case; empty when none.
QString existenteSemCaixa(const QString& caminho)
{
    if (caminho.isEmpty()) return {};
    const QFileInfo info(caminho);
    const QString pasta = plat::withSlash(info.absolutePath());
    const QString achado = plat::resolveNoCase(pasta, info.fileName());
    // A folder with the matching name does not count as the file.
    return !achado.isEmpty() && QFileInfo(pasta + achado).isFile() ? pasta + achado : QString();
}

} // namespace

void RestauraArquivoReferencia()
{
    const QString tabelas = Ambiente().pastaTabelas;
    // With no tables folder, nothing is restored and nothing is raised.
    if (tabelas.isEmpty()) return;
    std::exception_ptr erro;
    const QString arquivo = existenteSemCaixa(Ambiente().arquivoReferencia);
    if (!arquivo.isEmpty()) {
        try {
            // The files are extracted flat, keeping only the entries NomeDoArquivoReferencia
            // accepts.
            DescompactaArquivo(arquivo, tabelas, true, TProgressoCompactacao(), NomeDoArquivoReferencia);
        } catch (...) {
            erro = std::current_exception();
        }
    }
    // Whatever the archive did not bring back, the installation's own copy does.
    RestauraTabelasOriginais();
    if (erro) std::rethrow_exception(erro);
}

bool ExisteCopiaSessao() { return !existenteSemCaixa(Ambiente().arquivoBackupSessao).isEmpty(); }

void RestauraCopiaSessao()
{
    const QString copia = existenteSemCaixa(Ambiente().arquivoBackupSessao);
    if (copia.isEmpty())
        throw EtkvCompress(QStringLiteral("Não existe a cópia da sessão %1.").arg(Ambiente().arquivoBackupSessao));
    // The copy is unpacked flat into the session folder. A missing copy raises the exception above
    // instead.
    DescompactaArquivo(copia, Ambiente().pastaSessao, true, TProgressoCompactacao());
}

int ApagaCopiasCompartilhadas()
{
    const QString tabelas = plat::withSlash(Ambiente().pastaTabelas);
    if (tabelas.isEmpty()) return 0;
    QSet<QString> guardados;
    const QString referencia = existenteSemCaixa(Ambiente().arquivoReferencia);
    if (!referencia.isEmpty()) {
        try {
            for (const TEntradaCompactada& e : ListaArquivoCompactado(referencia))
                if (e.arquivo) guardados.insert(e.nome.section(QLatin1Char('/'), -1).toLower());
        } catch (...) {
            // An unreadable archive holds nothing.
        }
    }
    const QString originais = PastaOriginais();
    int apagados = 0;
    for (const QString& nome : plat::findFiles(tabelas, QStringLiteral("*.cds"))) {
        // A table is deleted only if it can come back, from the reference archive or from the
        // originals folder. A table found in neither stays.
        const bool volta = guardados.contains(nome.toLower())
            || (!originais.isEmpty() && plat::fileExistsNoCase(originais, nome));
        // Only removals that succeed are counted.
        if (volta && regular(tabelas + nome) && QFile::remove(tabelas + nome)) ++apagados;
    }
    return apagados;
}

int ApagaTabelasCompartilhadas()
{
    int apagados = 0;
    // Other runs of the installation still read these copies: the last one out deletes them.
    SozinhoNaPastaTabelas([&] { apagados = ApagaCopiasCompartilhadas(); });
    // Stays 0 when the callback never runs.
    return apagados;
}

void DeixaPastaTabelas()
{
    SaiPastaTabelas([] { ApagaCopiasCompartilhadas(); });
}

QString TextoSessaoNaoGuardada(const QString& motivo)
{
    QString t = QStringLiteral("A sessão não pôde ser guardada em %1").arg(QDir::toNativeSeparators(Ambiente().arquivoBackupSessao));
    if (!motivo.isEmpty()) t += QStringLiteral(" (%1)").arg(motivo);
    return t + QStringLiteral("; a cópia anterior foi mantida e os dados desta sessão ficaram em %1.")
                   .arg(QDir::toNativeSeparators(Ambiente().pastaSessao));
}

bool GuardaCopiaSessao(QString* motivo)
{
    const QString pasta = plat::withSlash(Ambiente().pastaSessao);
    const QString copia = Ambiente().arquivoBackupSessao;
    if (pasta.isEmpty() || copia.isEmpty()) return false;
    // What is packed and then deleted must be the session's own files, not those a link leads to.
    if (QFileInfo(QDir::cleanPath(pasta)).isSymLink()) {
        if (motivo) *motivo = QStringLiteral("a pasta da sessão é um link simbólico");
        return false;
    }
    // The list is taken before packing, so exactly the files that were packed are deleted
    // afterwards.
    const QStringList guardados = ArquivosACompactar(pasta);
    // On failure nothing is deleted, and the session files stay in the folder.
    if (!CompactaArquivos(copia, pasta, motivo)) return false;
    for (const QString& arquivo : guardados)
        if (arquivo.startsWith(pasta) && regular(arquivo)) QFile::remove(arquivo);
    // Leftovers of writes a killed run never finished would keep the folder.
    plat::removeStaleTemporaries(pasta);
    // rmdir only removes an empty folder, so any file that remains keeps the folder.
    QDir().rmdir(pasta);
    return true;
}

bool EncerraArquivosSessao(QString* motivo)
{
    try {
        // A failure here is ignored, so the session is still packed and released.
        ApagaTabelasCompartilhadas();
    } catch (...) {
    }
    bool guardada = false;
    try {
        guardada = GuardaCopiaSessao(motivo);
    } catch (const std::exception& e) {
        if (motivo) *motivo = plat::exceptionText(e);
    } catch (...) {
    }
    // The session is another run's to open from now on.
    LiberaSessao();
    return guardada;
}

void InstalaCompactacao()
{
    // The adapter passes no `motivo`, so a reason is not reported through it.
    DefineCompactadorReferencia([](const QString& arquivo, const QString& pasta) { return CompactaArquivos(arquivo, pasta); });
    DefineListaReferencia([](const QString& arquivo) {
        QStringList nomes;
        for (const TEntradaCompactada& e : ListaArquivoCompactado(arquivo))
            if (e.arquivo) nomes << e.nome;
        return nomes;
    });
    DefineDescompactador([](const QString& arquivo, const QString& pasta, bool semCaminhos, const TFiltroNomes& aceita) {
        DescompactaArquivo(arquivo, pasta, semCaminhos, TProgressoCompactacao(), aceita);
    });
}
