// quorel-export: the module's export without a display. Builds the session of a CV for a
// programme and base year (or takes an existing session folder), runs the error check,
// writes the delivery XML file, and on request the report page and its PDF. A coordinator's
// batch (--out-dir) runs each CV in a process of its own, several at once, and summarises.
#include "components/utkvDialogs.h"
#include "cvdb/DaoDatabase.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexModulosSessao.h"
#include "session/uDexTravaSessao.h"
#include "session/uDexDataModuloInicializacao.h"
#include "cvdb/uvitDatabaseServ.h"
#include "export/uDexGeraArquivo.h"
#include "export/uExpXMLDadosGerais.h"
#include "export/uExpXMLNorvaClass.h"
#include "export/uExpXMLProducoes.h"
#include "mail/uDexEnvioMensagemSmtp.h"
#include "environment/uDexGlobal.h"
#include "platform/Exceptions.h"
#include "platform/FileOps.h"
#include "platform/InstallLayout.h"
#include "validation/uDexDataModuloErrosAvisos.h"
#include "viewer/uNrvDocumentoPagina.h"
#include "viewer/unrvCPViewerDMPrincipal.h"
#include "quorel-export/LoteProcessos.h"
#include "quorel-export/ResumoLote.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <QRegularExpression>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace lote;

namespace {

// What this run tells a batch that started it (--summary): filled as the run goes.
TLinhaResumo g_resumo;

void linha(const QString& s) { std::fprintf(stderr, "%s\n", s.toUtf8().constData()); }
void etapa(int n, int total, const QString& s) { linha(QStringLiteral("[%1/%2] %3").arg(n).arg(total).arg(s)); }


// One text value of a query with bound parameters; empty when there is no row.
QStringList consulta(sqlite3* db, const char* sql, const QStringList& params, int colunas)
{
    sqlite3_stmt* st = nullptr;
    QStringList r;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return r;
    QList<QByteArray> guardados;
    for (int i = 0; i < params.size(); ++i) {
        guardados << params[i].toUtf8();
        sqlite3_bind_text(st, i + 1, guardados.last().constData(), int(guardados.last().size()), SQLITE_STATIC);
    }
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < colunas; ++c) r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    sqlite3_finalize(st);
    return r;
}

// The file a path names, or would name once written: the same file under another name (a
// link, "./", another case on a case-insensitive disk) compares equal.
struct IdArquivo {
    bool existe = false;
    dev_t dev = 0;
    ino_t ino = 0;
    QString caminho;   // canonical folder + name when the file does not exist yet
    bool operator==(const IdArquivo& o) const
    {
        return existe == o.existe && (existe ? dev == o.dev && ino == o.ino : caminho == o.caminho);
    }
};

IdArquivo idArquivo(const QString& p)
{
    IdArquivo id;
    struct stat st {};
    if (::stat(QFile::encodeName(p).constData(), &st) == 0) {
        id.existe = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        return id;
    }
    const QFileInfo fi(p);
    const QString pasta = QFileInfo(fi.absolutePath()).canonicalFilePath();
    id.caminho = (pasta.isEmpty() ? fi.absolutePath() : pasta) + QLatin1Char('/') + fi.fileName();
    return id;
}

// A message when an output is one of the inputs (the CV database, the session folder), lies
// in a folder the session owns (the session close packs and deletes what is there) or when
// two outputs are one file; empty when all is well.
QString ConflitoSaidas(const QStringList& saidas, const QStringList& entradas, const QStringList& pastasDaSessao)
{
    QList<QPair<QString, IdArquivo>> vistos;
    for (const QString& s : saidas) {
        if (s.isEmpty()) continue;
        const IdArquivo id = idArquivo(s);
        const QString pastaSaida = QFileInfo(QFileInfo(s).absolutePath()).canonicalFilePath();
        for (const QString& pasta : pastasDaSessao) {
            const QString c = QFileInfo(pasta).canonicalFilePath();
            if (!c.isEmpty() && !pastaSaida.isEmpty() && (pastaSaida == c || pastaSaida.startsWith(c + QLatin1Char('/'))))
                return QStringLiteral("O arquivo de saída %1 fica na pasta de trabalho da sessão (%2), que a sessão apaga ao ser encerrada; "
                                      "escolha outra pasta.").arg(s, pasta);
        }
        for (const QString& e : entradas)
            if (id == idArquivo(e))
                return QStringLiteral("O arquivo de saída %1 é um dos arquivos de entrada (%2); escolha outro nome.").arg(s, e);
        for (const auto& [outra, idOutra] : vistos)
            if (id == idOutra) return QStringLiteral("Duas saídas apontam para o mesmo arquivo: %1 e %2.").arg(outra, s);
        vistos.append({s, id});
    }
    return {};
}

// Bad arguments found once the CV is open: the same exit status as a bad option.
DEX_DECLARE_EXCEPTION(EArgumentoInvalido, plat::Exception)

struct Opcoes {
    QString banco, cv, instituicao, curso, ano, sessao, saida, erros, relatorio, pdf, modulo;
    QString tabelas;   // the tables folder the run works in
    bool retomar = true;
    bool manterSessao = false;
    int esperaSessaoMs = kEsperaSessaoMs;
    QString para, servidor, de;    // sending the file by e-mail
    int porta = kPortaSmtpPadrao;
};

// Answers the session's questions as the options say, and prints every message.
void instalaRespostas(bool retomar)
{
    DefineApresentadorMensagem([retomar](const TPedidoMensagem& p) {
        TRespostaMensagem r = ApresentacaoTextual(p);
        if (p.botoes.contem(bmYes) && p.botoes.contem(bmNo)) r.resultado = retomar ? mrYes : mrNo;
        return r;
    });
}

// "--smtp host", "host:port", "[IPv6]:port" or a bare IPv6 address. False, having said why,
// when the port is not a number from 1 to 65535 as typed.
bool servidorSmtp(const QString& texto, QString& servidor, int& porta)
{
    const QString s = texto.trimmed();
    QString textoPorta;
    bool comPorta = false;
    if (s.startsWith(QLatin1Char('['))) {
        const qsizetype fecha = s.indexOf(QLatin1Char(']'));
        const QString resto = fecha < 0 ? QString() : s.mid(fecha + 1);
        if (fecha < 0 || (!resto.isEmpty() && !resto.startsWith(QLatin1Char(':')))) {
            linha(QStringLiteral("Servidor de e-mail inválido em --smtp: \"%1\".").arg(TextoImprimivel(texto)));
            return false;
        }
        servidor = s.mid(1, fecha - 1);
        comPorta = !resto.isEmpty();
        textoPorta = resto.mid(1);
    } else if (s.count(QLatin1Char(':')) == 1) {
        const qsizetype dois = s.indexOf(QLatin1Char(':'));
        servidor = s.left(dois);
        comPorta = true;
        textoPorta = s.mid(dois + 1);
    } else {
        servidor = s;   // a name, or an IPv6 address without a port
    }
    if (comPorta) {
        const bool digitos = !textoPorta.isEmpty() && textoPorta.size() <= 5
            && std::all_of(textoPorta.cbegin(), textoPorta.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        const int n = digitos ? textoPorta.toInt() : 0;
        if (n < 1 || n > 65535) {
            linha(QStringLiteral("Porta do servidor de e-mail inválida em --smtp: \"%1\" (de 1 a 65535).")
                      .arg(TextoImprimivel(textoPorta)));
            return false;
        }
        porta = n;
    }
    return true;
}

void escreveArquivo(const QString& caminho, const QByteArray& bytes)
{
    plat::atomicWriteFile(QFileInfo(caminho).absoluteFilePath(), bytes);
}

QString tituloRelatorio(const QString& oque)
{
    QStringList partes{oque};
    for (const QString& p : {g_resumo.professor, g_resumo.programa})
        if (!p.isEmpty()) partes << p;
    if (!g_resumo.ano.isEmpty()) partes << QStringLiteral("ano-base %1").arg(g_resumo.ano);
    return partes.join(QStringLiteral(" — "));
}

// What the file carries (or would carry): productions per family and co-authors. Only a
// summary: a session it cannot read leaves the counts unknown.
void contaSessao(const QString& pastaSessao)
{
    try {
        const TContagemFamilias c = ContaProducoesSessao(pastaSessao);
        g_resumo.bibliografica = c.bibliografica;
        g_resumo.tecnica = c.tecnica;
        g_resumo.artistica = c.artistica;
        g_resumo.coautores = ContaCoautoresSessao(pastaSessao);
    } catch (...) {
    }
}

int exportaSessao(const QString& pastaSessao, const QString& pastaTabelas, const Opcoes& o, int passo, int total, bool verificar)
{
    if (verificar) {
        etapa(passo++, total, QStringLiteral("Verificando erros"));
        TdtmDexModuloErrosAvisos verificacao;
        if (verificacao.VerificaErros() > 0) {
            g_resumo.erros = verificacao.TotalErros();
            linha(QStringLiteral("Foram encontrados %1 erro(s); o arquivo não foi gerado:").arg(verificacao.TotalErros()));
            const QStringList lista = verificacao.Relatorio();
            for (const QString& l : lista) std::printf("%s\n", TextoImprimivel(l).toUtf8().constData());
            std::fflush(stdout);
            if (!o.erros.isEmpty()) {
                escreveArquivo(o.erros, RelatorioVerificacaoHtml(tituloRelatorio(QStringLiteral("Erros encontrados na verificação")), lista));
                g_resumo.relatorio = QFileInfo(o.erros).absoluteFilePath();
                linha(QStringLiteral("Relatório de erros: %1").arg(g_resumo.relatorio));
            }
            return SaidaErrosVerificacao;
        }
        g_resumo.erros = 0;
    }
    etapa(passo++, total, QStringLiteral("Gerando o arquivo XML"));
    const QString saida = QFileInfo(o.saida).absoluteFilePath();
    const TResultadoExportacaoXML r = ExportaArquivoXML(pastaSessao, pastaTabelas, saida);
    if (r.erros > 0) {
        g_resumo.erros = r.erros;
        linha(QStringLiteral("O arquivo não foi gerado: %1 erro(s) de valor:").arg(r.erros));
        if (!r.falhaTabela.isEmpty()) linha(QStringLiteral("  ") + r.falhaTabela);
        // Each one, as the check's errors are: what went wrong and where.
        for (const TEntradaErroXML& e : r.lista) {
            std::printf("%d) %s\n", e.numero, TextoImprimivel(e.mensagem).toUtf8().constData());
            const std::pair<const char*, QString> campos[] = {
                {"Título da Produção", e.titulo}, {"Tipo", e.tipo}, {"Atributo", e.atributo}, {"Valor", e.valor}};
            for (const auto& [rotulo, valor] : campos)
                std::printf("    %s: %s\n", rotulo, TextoImprimivel(valor).toUtf8().constData());
        }
        std::fflush(stdout);
        if (!o.erros.isEmpty()) {
            escreveArquivo(o.erros, ArquivoRelatorioErrosXML(r.relatorio));
            g_resumo.relatorio = QFileInfo(o.erros).absoluteFilePath();
            linha(QStringLiteral("Relatório de erros: %1").arg(g_resumo.relatorio));
        }
        return SaidaErrosValor;
    }
    g_resumo.erros = 0;
    g_resumo.arquivo = saida;
    linha(QStringLiteral("Arquivo de entrega: %1").arg(saida));
    if (!o.relatorio.isEmpty() || !o.pdf.isEmpty()) {
        etapa(passo++, total, QStringLiteral("Compondo o relatório"));
        QString pagina = o.relatorio;
        std::unique_ptr<QTemporaryDir> temp;
        if (pagina.isEmpty()) {
            temp = std::make_unique<QTemporaryDir>();
            pagina = temp->filePath(QStringLiteral("Visualizador.htm"));
        }
        if (!ComporPaginaCurriculo(pastaSessao, pastaTabelas, QFileInfo(pagina).absoluteFilePath())) {
            linha(QStringLiteral("O relatório não pôde ser composto."));
            return SaidaFalha;
        }
        if (!o.relatorio.isEmpty()) linha(QStringLiteral("Relatório: %1").arg(QFileInfo(pagina).absoluteFilePath()));
        if (!o.pdf.isEmpty()) {
            ImprimePaginaPdf(QFileInfo(pagina).absoluteFilePath(), QFileInfo(o.pdf).absoluteFilePath());
            linha(QStringLiteral("PDF: %1").arg(QFileInfo(o.pdf).absoluteFilePath()));
        }
    }
    if (!o.para.isEmpty()) {
        // The message the module's mail window sends: the file attached, the professor copied.
        TDexMensagemCorreio m;
        m.Para = o.para;
        m.De = o.de;
        m.NomeUsuario = DadosSessao[sesNomeProfessor].toString();
        m.CopiaRemetente = !o.de.isEmpty();
        m.Assunto = AssuntoArquivoProfessor();
        m.Texto = saida;
        m.Anexo = saida;
        m.Servidor = o.servidor;
        m.Porta = o.porta;
        etapa(passo, passo, QStringLiteral("Enviando o arquivo para %1").arg(TextoImprimivel(o.para)));
        try {
            EnviaMensagemCorreio(m);
        } catch (const std::exception& e) {
            // The file is there and stays; only the mail is to be sent again.
            linha(QStringLiteral("Erro: ") + plat::exceptionText(e));
            linha(QStringLiteral("O arquivo foi gravado em %1, mas não foi enviado por e-mail.").arg(saida));
            return SaidaCorreioFalhou;
        }
        linha(QStringLiteral("Arquivo enviado para %1").arg(TextoImprimivel(o.para)));
    }
    return SaidaGravado;
}

int exportaCV(const Opcoes& o)
{
    const int relatorio = (!o.relatorio.isEmpty() || !o.pdf.isEmpty()) ? 1 : 0;
    const int total = 5 + relatorio;
    IniciaAmbiente(QStringLiteral("Vitrum"), o.modulo + QStringLiteral("/libProQuorelProfessor.so"));
    instalaRespostas(o.retomar);
    // The reference archive and the session backups are packed and unpacked as the module does.
    InstalaCompactacao();

    if (!o.sessao.isEmpty()) {
        // An existing session folder: its parent is the tables folder unless told otherwise.
        const QString sessao = plat::withSlash(QFileInfo(o.sessao).absoluteFilePath());
        if (!QFileInfo(sessao).isDir()) throw plat::Exception(QStringLiteral("Pasta de sessão inexistente: %1").arg(o.sessao));
        const QString tabelas = plat::withSlash(QFileInfo(QDir(sessao).absoluteFilePath(QStringLiteral(".."))).canonicalFilePath());
        Ambiente().pastaTabelas = tabelas;
        Ambiente().pastaSessao = sessao;
        contaSessao(sessao);
        return exportaSessao(sessao, tabelas, o, 1, 2 + relatorio, true);
    }

    g_resumo.banco = o.banco;
    g_resumo.ano = o.ano;
    etapa(1, total, QStringLiteral("Abrindo o currículo %1").arg(o.banco));
    // The data modules hold the CV database as they hold the host's in a run.
    TModulosSessao sessao;
    TDAODatabase& dtbVitrum = sessao.Principal().dtbVitrum;
    {
        VitDatabase* vit = dao::OpenCvDatabase(o.banco);
        dtbVitrum.AttachHandle(&vit->base);
        vit->base.vtbl->release(&vit->base);   // dtbVitrum holds the only reference now
    }
    struct Devolve {
        TDAODatabase& banco;
        ~Devolve()
        {
            DefineDatabaseServico(nullptr);
            banco.CloseDataSets();
            banco.ReleaseHandle();
        }
    } devolve{dtbVitrum};
    sqlite3* db = dtbVitrum.Connection();
    QString cv = o.cv;
    if (cv.isEmpty()) cv = consulta(db, "SELECT NRO_ID_TARQ FROM EN_RECURSO_HUMANO ORDER BY rowid LIMIT 1", {}, 1).value(0);
    if (cv.isEmpty()) throw plat::Exception(QStringLiteral("O banco de dados não contém nenhum currículo."));
    g_resumo.cv = cv;
    // Codes are checked against the CV's reference data before anything is written: an
    // unknown one would start a session (and write its rows into the CV) for nothing.
    if (consulta(db, "SELECT NRO_ID_TARQ FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ = ?1", {cv}, 1).isEmpty())
        throw EArgumentoInvalido(QStringLiteral("O currículo %1 não existe em %2.").arg(cv, o.banco));
    QString inst = o.instituicao, curso = o.curso;
    if (inst.isEmpty() || curso.isEmpty()) {
        // The programme of the CV's most recent programme activity.
        const QStringList p = consulta(db,
                                       "SELECT COD_INST_UNIDADE, COD_CURSO FROM RE_FUNCAO_ATIVIDADE WHERE NRO_ID_TARQ = ?1 "
                                       "AND COD_NATUR_ATIV = 'A' ORDER BY ANO_INIC DESC LIMIT 1",
                                       {cv}, 2);
        if (inst.isEmpty()) inst = p.value(0);
        if (curso.isEmpty()) curso = p.value(1);
    }
    if (inst.isEmpty() || curso.isEmpty())
        throw plat::Exception(QStringLiteral("Indique a instituição e o curso (--institution, --course)."));
    if (consulta(db, "SELECT COD_INST FROM EN_INSTITUICAO WHERE COD_INST = ?1", {inst}, 1).isEmpty())
        throw EArgumentoInvalido(QStringLiteral("Instituição desconhecida: %1 (código de 12 caracteres da tabela de instituições).").arg(inst));
    if (consulta(db, "SELECT COD_CURSO FROM EN_CURSO WHERE COD_CURSO = ?1", {curso}, 1).isEmpty())
        throw EArgumentoInvalido(QStringLiteral("Curso desconhecido: %1.").arg(curso));

    IniciaConfiguracao(cv, QStringLiteral("2.5.0"), QStringLiteral("quorel-export"));
    CriaServicoInstituicao();
    DefineDatabaseServico(&dtbVitrum);
    const QStringList dadosInst = consulta(db, "SELECT NME_INST, SGL_INST FROM EN_INSTITUICAO WHERE COD_INST = ?1", {inst}, 2);
    const QStringList dadosCurso = consulta(db, "SELECT DSC_CURSO FROM EN_CURSO WHERE COD_CURSO = ?1", {curso}, 1);
    DadosSessao[sesAnoBase] = o.ano;
    DadosSessao[sesCodInstituicao] = inst;
    DadosSessao[sesCodCurso] = curso;
    DadosSessao[sesNomeInstituicao] = dadosInst.value(0);
    DadosSessao[sesSiglaInstituicao] = dadosInst.value(1);
    DadosSessao[sesNomeCurso] = dadosCurso.value(0);

    etapa(2, total, QStringLiteral("Iniciando a sessão (%1, curso %2, ano-base %3)").arg(dadosInst.value(1, inst), dadosCurso.value(0, curso), o.ano));
    sessao.Cria(TModulosSessao::TModulo::Inicializacao);
    sessao.Inicializacao().DefineEsperaSessao(o.esperaSessaoMs);
    // Whatever ends the run before its session close undoes what this run set up (the
    // session folder it created, the shared tables when no other run uses them), never what
    // it found; and gives the session and the tables folder back.
    struct DesfazInicio {
        bool ativo = true;
        bool manter = false;   // a kept session goes on needing the shared copies
        ~DesfazInicio()
        {
            if (ativo && SessaoReservada()) {
                try {
                    ApagaTabelasCompartilhadas();
                } catch (...) {
                }
                if (Ambiente().pastaSessaoCriada) QDir(Ambiente().pastaSessao).removeRecursively();
            }
            LiberaSessao();
            if (manter) SaiPastaTabelas();
            else DeixaPastaTabelas();
        }
    } desfaz;
    desfaz.manter = o.manterSessao;
    if (!sessao.IniciaSessao()) return SaidaFalha;
    g_resumo.professor = DadosSessao[sesNomeProfessor].toString();
    g_resumo.programa = QStringLiteral("%1 — %2 (%3)")
                            .arg(dadosInst.value(1, inst), dadosCurso.value(0, curso), DadosSessao[sesCodCursoNorva].toString());
    etapa(3, total, QStringLiteral("Carregando os dados do ano-base"));
    // The run's order: the modules behind the opening window, the initial load, the wizard's
    // first show, and after confirmation the co-authors and the save of the whole session.
    {
        // The load and the save write tens of files into the session folder: it is synced
        // once at the end rather than after each file.
        plat::FolderSyncBatch lote;
        for (auto m : {TModulosSessao::TModulo::Clones, TModulosSessao::TModulo::Producao, TModulosSessao::TModulo::Projeto})
            sessao.Cria(m);
        sessao.CargaInicial();
        sessao.PrimeiraExibicao();
        sessao.AtualizaCoautores();
        sessao.GravaTabelasSessao();
    }
    // From here on everything is read from the session folder: the modules' tables go before
    // the check and the export build the file's document beside them.
    sessao.LiberaModulos();
    linha(QStringLiteral("Sessão: %1").arg(Ambiente().pastaSessao));
    contaSessao(Ambiente().pastaSessao);
    int r = SaidaFalha;
    try {
        r = exportaSessao(Ambiente().pastaSessao, Ambiente().pastaTabelas, o, 4, total, true);
    } catch (...) {
        // The session loaded and saved is the professor's work: it goes into the backup.
        if (!o.manterSessao) {
            QString motivo;
            if (!EncerraArquivosSessao(&motivo)) linha(QStringLiteral("Erro: ") + TextoSessaoNaoGuardada(motivo));
        }
        throw;
    }
    desfaz.ativo = false;
    if (o.manterSessao) return r;
    // The session closes as the module's does: packed into its backup (the professor's
    // answers come back next time), the shared tables deleted.
    QString motivo;
    if (!EncerraArquivosSessao(&motivo)) {
        linha(QStringLiteral("Erro: ") + TextoSessaoNaoGuardada(motivo));
        g_resumo.observacao = QStringLiteral("a sessão não pôde ser guardada");
        return SaidaFalha;
    }
    linha(QStringLiteral("Sessão guardada em %1").arg(Ambiente().arquivoBackupSessao));
    return r;
}

} // namespace


namespace {

// The identity a batch keeps apart: the CV identifier of the file (as a run picks it), or the
// file itself when it cannot be read.
QString chaveCurriculo(const QString& banco, const QString& cv)
{
    if (!cv.isEmpty()) return cv;
    sqlite3* db = nullptr;
    QString chave;
    if (sqlite3_open_v2(QFile::encodeName(banco).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        chave = consulta(db, "SELECT NRO_ID_TARQ FROM EN_RECURSO_HUMANO ORDER BY rowid LIMIT 1", {}, 1).value(0);
    if (db) sqlite3_close_v2(db);
    return chave.isEmpty() ? QStringLiteral("arquivo:") + QFileInfo(banco).absoluteFilePath() : QStringLiteral("cv:") + chave;
}

// The last line that says what went wrong, for a CV whose run left no summary.
QString motivoFalha(const QByteArray& saida)
{
    const QStringList linhas = QString::fromUtf8(saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = linhas.crbegin(); it != linhas.crend(); ++it)
        if (it->startsWith(QLatin1String("Erro"))) return TextoImprimivel(it->trimmed());
    return linhas.isEmpty() ? QString() : TextoImprimivel(linhas.last().trimmed());
}

struct Lote {
    QStringList bancos;
    QString pasta;
    int simultaneas = 1;
};

// A coordinator's batch: each CV in its own process, at most `simultaneas` at once; the files
// named after the databases in the output folder; a summary page, spreadsheet and table.
int executaLote(const Opcoes& o, const Lote& l)
{
    // One file given twice would be one session run twice.
    for (qsizetype i = 0; i < l.bancos.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (idArquivo(l.bancos[i]) == idArquivo(l.bancos[j])) {
                linha(QStringLiteral("O banco %1 foi indicado mais de uma vez (%2).").arg(l.bancos[i], l.bancos[j]));
                return SaidaArgumentos;
            }
    if (!QDir().mkpath(l.pasta)) {
        linha(QStringLiteral("Não foi possível criar a pasta de saída %1.").arg(l.pasta));
        return SaidaFalha;
    }
    const QString pasta = QFileInfo(l.pasta).absoluteFilePath();
    const QStringList nomes = NomesSaida(l.bancos);
    QStringList saidas{pasta + QLatin1Char('/') + QLatin1String(kResumoHtml), pasta + QLatin1Char('/') + QLatin1String(kResumoCsv)};
    for (const QString& n : nomes)
        saidas << pasta + QLatin1Char('/') + ArquivoEntrega(n) << pasta + QLatin1Char('/') + ArquivoErros(n);
    const QString conflito = ConflitoSaidas(saidas, l.bancos, {o.tabelas});
    if (!conflito.isEmpty()) {
        linha(conflito);
        return SaidaArgumentos;
    }

    QTemporaryDir temp;
    if (!temp.isValid()) {
        linha(QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(temp.errorString()));
        return SaidaFalha;
    }
    QList<TTarefaLote> tarefas;
    for (qsizetype i = 0; i < l.bancos.size(); ++i) {
        const QString erros = pasta + QLatin1Char('/') + ArquivoErros(nomes[i]);
        // A report of an earlier batch would tell errors this run may not have.
        if (QFileInfo(erros).isFile() && !QFileInfo(erros).isSymLink()) QFile::remove(erros);
        QStringList args{QStringLiteral("--db"), l.bancos[i], QStringLiteral("--year"), o.ano, QStringLiteral("--module-dir"), o.modulo,
                         QStringLiteral("--out"), pasta + QLatin1Char('/') + ArquivoEntrega(nomes[i]), QStringLiteral("--errors"), erros,
                         QStringLiteral("--resume"), o.retomar ? QStringLiteral("yes") : QStringLiteral("no"),
                         QStringLiteral("--wait"), QString::number(o.esperaSessaoMs / 1000),
                         QStringLiteral("--summary"), temp.filePath(QStringLiteral("%1.json").arg(i))};
        if (!o.instituicao.isEmpty()) args << QStringLiteral("--institution") << o.instituicao;
        if (!o.curso.isEmpty()) args << QStringLiteral("--course") << o.curso;
        tarefas.append({chaveCurriculo(l.bancos[i], o.cv), args});
    }

    linha(QStringLiteral("Lote de %1 currículo(s), até %2 ao mesmo tempo; arquivos em %3").arg(l.bancos.size()).arg(l.simultaneas).arg(pasta));
    QList<TLinhaResumo> linhas(l.bancos.size());
    int prontos = 0;
    ExecutaTarefas(QCoreApplication::applicationFilePath(), tarefas, l.simultaneas, [&](int i, const TFimTarefa& fim) {
        TLinhaResumo r;
        QFile arquivo(temp.filePath(QStringLiteral("%1.json").arg(i)));
        const bool temResumo = fim.normal && arquivo.open(QIODevice::ReadOnly);
        if (temResumo) r = TLinhaResumo::DeJson(QJsonDocument::fromJson(arquivo.readAll()).object());
        r.banco = l.bancos[i];
        r.codigo = fim.codigo;
        if (!temResumo) {
            r.ano = o.ano;
            r.observacao = fim.normal ? motivoFalha(fim.saida) : QStringLiteral("o processo terminou de forma anormal");
        }
        // Only what this run wrote is linked.
        if (r.codigo != SaidaGravado) r.arquivo.clear();
        if (!QFileInfo::exists(r.relatorio)) r.relatorio.clear();
        linhas[i] = r;
        ++prontos;
        linha(QStringLiteral("[%1/%2] %3: %4").arg(prontos).arg(l.bancos.size()).arg(l.bancos[i], TextoSaida(r.codigo)));
        if (r.codigo != SaidaGravado) {
            // The CV's own account: its errors one by one, or why it stopped.
            const QStringList saida = QString::fromUtf8(fim.saida).split(QLatin1Char('\n'));
            for (const QString& s : saida)
                if (!s.trimmed().isEmpty()) linha(QStringLiteral("    ") + TextoImprimivel(QString(s).remove(QLatin1Char('\r'))));
        }
    });

    const QString titulo = QStringLiteral("Resumo do lote — ano-base %1").arg(o.ano);
    int codigo = SaidaGravado;
    try {
        escreveArquivo(pasta + QLatin1Char('/') + QLatin1String(kResumoHtml), ResumoHtml(linhas, titulo));
        escreveArquivo(pasta + QLatin1Char('/') + QLatin1String(kResumoCsv), ResumoCsv(linhas));
    } catch (const std::exception& e) {
        linha(QStringLiteral("Erro: o resumo não pôde ser gravado: ") + plat::exceptionText(e));
        codigo = SaidaFalha;
    }
    std::printf("%s", ResumoTexto(linhas).toUtf8().constData());
    std::fflush(stdout);
    linha(QStringLiteral("Resumo: %1/%2 e %3").arg(pasta, QLatin1String(kResumoHtml), QLatin1String(kResumoCsv)));
    QList<int> codigos;
    for (const TLinhaResumo& r : linhas) codigos << r.codigo;
    return codigo == SaidaGravado ? SaidaLote(codigos) : codigo;
}

} // namespace

int main(int argc, char** argv)
{
    // The PDF needs the graphical application; without a display the offscreen platform serves.
    bool querPdf = false;
    for (int i = 1; i < argc; ++i) querPdf = querPdf || QByteArray(argv[i]).startsWith("--pdf");
    std::unique_ptr<QCoreApplication> app;
    if (querPdf) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quorel-export"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Gera o arquivo de entrega (XML) de um ou mais currículos para um programa de pós-graduação e ano-base.\n"
        "Sem argumentos de currículo, exporta o currículo de exemplo da instalação para o seu programa e o ano-base 2003.\n"
        "\n"
        "Lote de um coordenador: com vários --db, ou com --out-dir e sem --out, cada currículo é exportado em seu\n"
        "próprio processo (--jobs ao mesmo tempo) e os arquivos vão para --out-dir com o nome do banco sem a extensão:\n"
        "  <nome>.xml         o arquivo de entrega, quando gravado;\n"
        "  <nome>_erros.htm   o relatório de erros (da verificação ou de valor), quando houver erros;\n"
        "  resumo.html        uma linha por currículo: professor, identificador, programa, ano-base, resultado,\n"
        "                     produções por família, coautores, número de erros e os arquivos;\n"
        "  resumo.csv         a mesma tabela (UTF-8, campos separados por \";\"), também mostrada no terminal.\n"
        "Bancos com o mesmo nome recebem -2, -3, ... na ordem da linha de comando (pasta1/cv.db -> cv.xml,\n"
        "pasta2/cv.db -> cv-2.xml). Um relatório de erros de um lote anterior é apagado antes de o currículo rodar.\n"
        "\n"
        "Código de saída: 0 arquivo gravado; 1 falha; 2 argumentos inválidos; 3 a verificação encontrou erros;\n"
        "4 erros de valor; 5 arquivo gravado, mas o e-mail não foi enviado. Num lote: 0 quando todos os arquivos\n"
        "foram gravados, 1 quando algum currículo falhou, senão 3 quando algum teve erros na verificação, senão 4."));
    p.addHelpOption();
    // The installation this program belongs to: the build tree's or a system package's.
    const plat::InstallPaths instalacao = plat::installPaths();
    QCommandLineOption db({QStringLiteral("db")}, QStringLiteral("Banco de dados do currículo (SQLite); pode repetir."), QStringLiteral("arquivo"));
    QCommandLineOption cv({QStringLiteral("cv")}, QStringLiteral("Identificador do currículo (padrão: o primeiro do banco)."), QStringLiteral("id"));
    QCommandLineOption inst({QStringLiteral("institution")}, QStringLiteral("Código da instituição (padrão: a da atuação no programa)."), QStringLiteral("código"));
    QCommandLineOption curso({QStringLiteral("course")}, QStringLiteral("Código do curso (padrão: o da atuação no programa)."), QStringLiteral("código"));
    QCommandLineOption ano({QStringLiteral("year")}, QStringLiteral("Ano-base, 2001 a 2010 (padrão: 2003)."), QStringLiteral("ano"), QStringLiteral("2003"));
    QCommandLineOption sessao({QStringLiteral("session")}, QStringLiteral("Exporta uma pasta de sessão já existente."), QStringLiteral("pasta"));
    QCommandLineOption saida({QStringLiteral("out")}, QStringLiteral("Arquivo XML a gravar (um currículo; padrão: quorel_docente.xml)."), QStringLiteral("arquivo"));
    QCommandLineOption pastaSaida({QStringLiteral("out-dir")}, QStringLiteral("Pasta dos arquivos de um lote (veja acima)."), QStringLiteral("pasta"));
    QCommandLineOption simultaneas({QStringLiteral("jobs")},
                                   QStringLiteral("Currículos de um lote exportados ao mesmo tempo (padrão: o número de processadores, %1).")
                                       .arg(QThread::idealThreadCount()),
                                   QStringLiteral("n"), QString::number(QThread::idealThreadCount()));
    QCommandLineOption erros({QStringLiteral("errors")},
                             QStringLiteral("Grava o relatório de erros (HTML) quando a verificação ou a exportação encontrar erros (um currículo)."),
                             QStringLiteral("arquivo"));
    QCommandLineOption relatorio({QStringLiteral("report")}, QStringLiteral("Grava também a página do relatório (Visualizador.htm)."), QStringLiteral("arquivo"));
    QCommandLineOption pdf({QStringLiteral("pdf")}, QStringLiteral("Grava também o relatório em PDF."), QStringLiteral("arquivo"));
    QCommandLineOption retomar({QStringLiteral("resume")}, QStringLiteral("Retomar a sessão anterior, se houver: yes ou no (padrão: yes)."), QStringLiteral("yes|no"), QStringLiteral("yes"));
    QCommandLineOption modulo({QStringLiteral("module-dir")}, QStringLiteral("Pasta do módulo (tabelas da instalação)."), QStringLiteral("pasta"),
                              instalacao.modules + QStringLiteral("/ProQuorelProfessor"));
    QCommandLineOption espera({QStringLiteral("wait")},
                              QStringLiteral("Segundos de espera por uma sessão aberta em outro programa (padrão: 10)."),
                              QStringLiteral("segundos"), QStringLiteral("10"));
    QCommandLineOption manter({QStringLiteral("keep-session")},
                              QStringLiteral("Não encerra a sessão: a pasta de sessão fica como está, sem cópia de segurança."));
    QCommandLineOption para({QStringLiteral("mail-to")}, QStringLiteral("Envia o arquivo gerado por e-mail a estes destinatários."), QStringLiteral("endereços"));
    QCommandLineOption de({QStringLiteral("mail-from")}, QStringLiteral("Endereço do remetente (recebe uma cópia)."), QStringLiteral("endereço"));
    QCommandLineOption smtp({QStringLiteral("smtp")}, QStringLiteral("Servidor de e-mail de saída (SMTP), com a porta se não for 25."), QStringLiteral("servidor[:porta]"));
    // How a batch hears from each of its CVs.
    QCommandLineOption resumo({QStringLiteral("summary")}, QStringLiteral("Grava a linha do resumo (JSON)."), QStringLiteral("arquivo"));
    resumo.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOptions({db, cv, inst, curso, ano, sessao, saida, pastaSaida, simultaneas, erros, relatorio, pdf, retomar, modulo, manter, espera,
                  para, de, smtp, resumo});
    if (!p.parse(QCoreApplication::arguments())) {
        linha(p.errorText());
        return SaidaArgumentos;
    }
    if (p.isSet(QStringLiteral("help"))) {
        std::printf("%s", p.helpText().toUtf8().constData());
        return SaidaGravado;
    }

    Opcoes o;
    o.cv = p.value(cv);
    o.instituicao = p.value(inst);
    o.curso = p.value(curso);
    o.ano = p.value(ano);
    o.sessao = p.value(sessao);
    o.erros = p.value(erros);
    o.relatorio = p.value(relatorio);
    o.pdf = p.value(pdf);
    o.modulo = QFileInfo(p.value(modulo)).absoluteFilePath();
    // The module's folders as a run computes them: its tables folder may be the user's copy.
    IniciaAmbiente(QStringLiteral("Vitrum"), o.modulo + QStringLiteral("/libProQuorelProfessor.so"));
    o.tabelas = Ambiente().pastaGravacao + QStringLiteral("Tabelas");
    o.retomar = p.value(retomar).compare(QStringLiteral("no"), Qt::CaseInsensitive) != 0;
    o.manterSessao = p.isSet(manter);
    {
        bool ok = false;
        const int segundos = p.value(espera).toInt(&ok);
        if (!ok || segundos < 0 || segundos > 3600) {
            linha(QStringLiteral("Espera inválida: %1 (de 0 a 3600 segundos)").arg(p.value(espera)));
            return SaidaArgumentos;
        }
        o.esperaSessaoMs = segundos * 1000;
    }
    Lote lote;
    {
        bool ok = false;
        lote.simultaneas = p.value(simultaneas).toInt(&ok);
        if (!ok || lote.simultaneas < 1 || lote.simultaneas > 256) {
            linha(QStringLiteral("Número de exportações simultâneas inválido em --jobs: %1 (de 1 a 256)").arg(TextoImprimivel(p.value(simultaneas))));
            return SaidaArgumentos;
        }
    }
    o.para = p.value(para);
    o.de = p.value(de);
    // Any mail option asks for the mail: it is sent, or the run is refused before any work.
    const bool correio = p.isSet(para) || p.isSet(de) || p.isSet(smtp);
    if (correio) {
        if (o.para.trimmed().isEmpty()) {
            linha(QStringLiteral("Para enviar o arquivo indique os destinatários em --mail-to."));
            return SaidaArgumentos;
        }
        if (!servidorSmtp(p.value(smtp), o.servidor, o.porta)) return SaidaArgumentos;
        if (o.servidor.isEmpty() || o.de.trimmed().isEmpty()) {
            linha(QStringLiteral("Para enviar o arquivo indique --mail-from e --smtp."));
            return SaidaArgumentos;
        }
        TDexMensagemCorreio m;
        m.Para = o.para;
        m.De = o.de;
        m.Servidor = o.servidor;
        m.Porta = o.porta;
        try {
            VerificaCamposCorreio(m);
        } catch (const std::exception& e) {
            linha(QStringLiteral("Erro: ") + plat::exceptionText(e));
            return SaidaArgumentos;
        }
    }
    // Exactly four digits: " 2003", "+2003" or "02003" would read as 2003 but reach the
    // session and the CV as other texts.
    static const QRegularExpression quatroDigitos(QStringLiteral("^[0-9]{4}$"));
    const int anoNum = quatroDigitos.match(o.ano).hasMatch() ? o.ano.toInt() : 0;
    if (anoNum < 2001 || anoNum > 2010) {
        linha(QStringLiteral("Ano-base inválido: %1 (de 2001 a 2010)").arg(o.ano));
        return SaidaArgumentos;
    }
    QStringList bancos = p.values(db);
    const bool emLote = bancos.size() > 1 || (!bancos.isEmpty() && p.isSet(pastaSaida) && !p.isSet(saida));
    if (bancos.isEmpty() && o.sessao.isEmpty()) {
        const QString exemplo = plat::sampleCv(instalacao);
        if (exemplo.isEmpty()) {
            linha(QStringLiteral("O currículo de exemplo da instalação (%1) não pôde ser copiado para %2; indique um com --db.")
                      .arg(instalacao.cvs + QStringLiteral("/exemplo.db"), plat::userDataFolder()));
            return SaidaFalha;
        }
        bancos << exemplo;
    }
    const QString pasta = p.value(pastaSaida).isEmpty() ? QDir::currentPath() : p.value(pastaSaida);

    if (emLote && correio) {
        linha(QStringLiteral("O envio por e-mail (--mail-to) é para um currículo só, não para um lote de vários --db."));
        return SaidaArgumentos;
    }
    if (emLote) {
        // What names one file, or one session, has no meaning for a batch: refused, never ignored.
        for (const QCommandLineOption* opcao : {&saida, &erros, &relatorio, &pdf, &sessao, &cv, &manter}) {
            if (!p.isSet(*opcao)) continue;
            linha(QStringLiteral("A opção --%1 é para um currículo só. Num lote (vários --db, ou --out-dir sem --out) os arquivos "
                                 "de cada currículo vão para --out-dir: <nome>.xml e <nome>_erros.htm (veja --help).")
                      .arg(opcao->names().constFirst()));
            return SaidaArgumentos;
        }
        lote.bancos = bancos;
        lote.pasta = pasta;
        try {
            return executaLote(o, lote);
        } catch (const std::exception& e) {
            linha(QStringLiteral("Erro: ") + plat::exceptionText(e));
            return SaidaFalha;
        }
    }

    o.banco = bancos.value(0);
    o.saida = p.value(saida);
    if (o.saida.isEmpty()) {
        const QString base = o.sessao.isEmpty() ? QStringLiteral("quorel_docente") : QFileInfo(o.sessao).fileName();
        o.saida = pasta + QLatin1Char('/') + base + QStringLiteral(".xml");
    }
    {
        // Nothing the tool writes may be one of the files it reads, nor two outputs one file.
        QStringList entradas = bancos;
        if (!o.sessao.isEmpty()) entradas << o.sessao;
        const QString conflito = ConflitoSaidas({o.saida, o.erros, o.relatorio, o.pdf, p.value(resumo)}, entradas,
                                                {o.sessao, o.tabelas});
        if (!conflito.isEmpty()) {
            linha(conflito);
            return SaidaArgumentos;
        }
    }
    int codigo = SaidaFalha;
    try {
        codigo = exportaCV(o);
    } catch (const EArgumentoInvalido& e) {
        linha(QStringLiteral("Erro: ") + plat::exceptionText(e));
        g_resumo.observacao = plat::exceptionText(e);
        codigo = SaidaArgumentos;
    } catch (const std::exception& e) {
        linha(QStringLiteral("Erro: ") + plat::exceptionText(e));
        // What went wrong underneath (the table that could not be read, the disk's reason).
        if (const auto* x = dynamic_cast<const EExportacaoXML*>(&e); x && !x->detalhes().isEmpty())
            linha(QStringLiteral("  ") + x->detalhes());
        g_resumo.observacao = plat::exceptionText(e);
        codigo = SaidaFalha;
    }
    if (p.isSet(resumo)) {
        g_resumo.codigo = codigo;
        if (g_resumo.banco.isEmpty()) g_resumo.banco = o.banco;
        if (g_resumo.ano.isEmpty()) g_resumo.ano = o.ano;
        try {
            escreveArquivo(p.value(resumo), QJsonDocument(g_resumo.ParaJson()).toJson(QJsonDocument::Compact));
        } catch (const std::exception& e) {
            linha(QStringLiteral("Erro: o resumo não pôde ser gravado: ") + plat::exceptionText(e));
        }
    }
    return codigo;
}
