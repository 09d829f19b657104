// The session start on a private copy of the sample CV: session values, folders, the rows it
// makes sure of in the CV database (created once, never twice), failures of each insert, the
// course check, and the resume offer through the unpacking seam.
#include "support/DaoTestSupport.h"

#include "components/utkvDialogs.h"
#include "components/utkvCompress.h"
#include "platform/FileLock.h"
#include "session/uDexArquivoReferencia.h"
#include "session/uDexDataModuloInicializacao.h"
#include "session/uDexTravaSessao.h"
#include "cvdb/uvitDatabaseServ.h"
#include "environment/uDexGlobal.h"
#include "support/MensagensTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <deque>
#include <memory>

using namespace daotest;

namespace {

using Mensagens = testsupport::GravadorMensagens;

// Records every unpacking and copies the archive's "files" (here: a folder of the same name)
// into the destination.
struct DescompactadorFalso {
    // Each recorded call keeps the archive path, the destination, the boolean third argument and
    // the name filter. Tests then check the order of unpacking, where each archive went and which
    // filter it was given.
    struct Chamada { QString arquivo, pasta; bool semCaminhos; TFiltroNomes aceita; };
    QList<Chamada> chamadas;
    // When this is non-empty, any archive whose path ends with it throws plat::Exception after
    // being recorded and before anything is created. The failing call therefore still appears in
    // chamadas. When it is empty, every call succeeds.
    QString falhaCom;   // archive name whose unpacking fails
    // This holds the unpacker that was installed before this fake took its place. The destructor
    // puts it back, so the global seam is restored even when an ASSERT leaves the case early.
    TDescompactador anterior;
    DescompactadorFalso()
    {
        // DefineDescompactador returns the unpacker it replaces. The lambda captures this, so the
        // fake must outlive every start that can unpack, which is why each test scopes it to the
        // case.
        anterior = DefineDescompactador([this](const QString& a, const QString& p, bool s, const TFiltroNomes& f) {
            chamadas.append({a, p, s, f});
            if (!falhaCom.isEmpty() && a.endsWith(falhaCom))
                throw plat::Exception(QStringLiteral("Tipo de compactação do arquivo \"%1\" não é suportado").arg(a));
            // The destination is created, then a marker named after the archive with ".restaurado"
            // appended is written into it. p is joined to the name without a separator, so
            // destinations are expected to end with a slash, as pastaSessao does. Tests look for
            // this marker to tell which folder received a backup.
            QDir().mkpath(p);
            testsupport::writeFile(p + QFileInfo(a).fileName() + QStringLiteral(".restaurado"), "ok");
        });
    }
    ~DescompactadorFalso() { DefineDescompactador(anterior); }
};

// Each case works on its own copy of the sample CV attached to db. That copy is registered as the
// database service, and each case also gets its own installation folder with fresh session values.
class Sessao : public CvFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because prepara uses m_dir, modelo() and db.
        CvFixture::SetUp();
        CriaServicoInstituicao();
        // Registering &db makes the start code reach this connection. TearDown unregisters it with
        // nullptr, so no later code reaches a connection the fixture no longer owns.
        DefineDatabaseServico(&db);
        prepara();
    }
    void TearDown() override
    {
        DefineDatabaseServico(nullptr);
        LiberaServicoInstituicao();
        // Resetting the environment clears session and folder paths, so the next test does not
        // inherit pastaSessao or pastaTabelas.
        ReiniciaAmbienteParaTestes();
    }
    // A fresh copy of the sample CV, a fresh installation folder and the sample's choice
    // (every case of a table starts from here).
    void prepara()
    {
        // The counter is static, so it is shared by every test in the process. Each copy gets a
        // distinct name such as caso1.db or caso2.db. QFile::copy fails when the target already
        // exists, and looped cases call prepara many times.
        static int n = 0;
        const QString copia = m_dir.filePath(QStringLiteral("caso%1.db").arg(++n));
        ASSERT_TRUE(QFile::copy(modelo(), copia));
        // The copy can inherit the sample's read-only bits; owner read/write lets the run insert
        // rows into it.
        QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        VitDatabase* vit = dao::OpenDatabaseObject(copia, false);
        ASSERT_NE(vit, nullptr);
        db.AttachHandle(vit);
        // The reference returned by OpenDatabaseObject is released once db has attached the
        // handle.
        vit->base.vtbl->release(&vit->base);
        m_path = copia;
        // Replacing the QTemporaryDir deletes the previous case's installation folder, including
        // Tabelas and any session folder or lock. That is why a case can expect Tabelas not to
        // exist until the start creates it.
        m_inst = std::make_unique<QTemporaryDir>();
        ReiniciaAmbienteParaTestes();
        // The environment is built from a library path inside the temporary installation folder.
        // The tests expect its tables folder to be what tabelas() returns.
        IniciaAmbiente(QStringLiteral("Vitrum"), m_inst->path() + QStringLiteral("/libProQuorelProfessor.so"));
        DadosSessao[sesIdCV] = kCv;
        // The professor name is seeded with the CV id. The first test proves the start replaces it
        // with the name read from the CV.
        DadosSessao[sesNomeProfessor] = kCv;
        DadosSessao[sesAnoBase] = QStringLiteral("2003");
        DadosSessao[sesCodInstituicao] = QStringLiteral("000000008841");
        DadosSessao[sesCodCurso] = QStringLiteral("31004016");
        // Both the recorded requests and the queued answers are cleared, so every case counts only
        // its own messages and never consumes an answer left by an earlier case.
        m_msg.pedidos.clear();
        m_msg.respostas.clear();
    }
    // This returns the first column of the first row as an int. Row-count deltas are built from
    // two such counts.
    int conta(const QString& sql) { return db.SelectValue(sql).toInt(); }
    bool inicia()
    {
        // A new module bound to db is built for each start. A second inicia() in the same case is
        // therefore a fresh start against whatever rows the first start left.
        TdtmDexDataModuloInicializacao ini(db);
        return ini.IniciaSessao();
    }
    // The path ends with a slash so that file names can be appended directly.
    QString tabelas() const { return m_inst->path() + QStringLiteral("/Tabelas/"); }

    testsupport::ScopedSettingsRoot m_settings;
    std::unique_ptr<QTemporaryDir> m_inst;
    // The recorder keeps every message request with its text, type, buttons and details. It
    // answers questions from respostas in queue order.
    Mensagens m_msg;
};

} // namespace

TEST_F(Sessao, SampleSessionKeepsItsRowsAndFillsTheSessionValues)
{
    // This snapshot is compared after the start. Equality proves that, for the sample's own year
    // and institution, every needed row already existed and nothing was added or changed.
    const QString antes = dump();
    ASSERT_TRUE(inicia()) << m_msg.textos().join("|").toStdString();
    EXPECT_EQ(DadosSessao[sesNomeProfessor].toString(), QString::fromUtf8("Marília Conceição D'Ávila Prates"));
    // The agency code is looked up from the row of course 31004016 chosen in prepara.
    EXPECT_EQ(DadosSessao[sesCodCursoNorva].toString(), "31004016002P7");
    // Activity 2 and function 4 are existing rows the start found. A history slot of 0 means no
    // history row was created.
    EXPECT_EQ(DadosSessao[sesSeqAtividade].toInt(), 2);
    EXPECT_EQ(DadosSessao[sesSeqFuncao].toInt(), 4);
    EXPECT_EQ(DadosSessao[sesSeqHistorico].toInt(), 0);   // a history row of 2003 exists: none is made
    EXPECT_EQ(dump(), antes);               // every row was there already
    EXPECT_TRUE(m_msg.pedidos.isEmpty());
    // The folder name is built from the CV's name, the course's agency code and the base year,
    // joined by underscores.
    EXPECT_EQ(Ambiente().nomePastaSessao, QString::fromUtf8("MaríliaPRATES_31004016002P7_2003"));
    EXPECT_TRUE(QFileInfo(tabelas() + Ambiente().nomePastaSessao).isDir());
    EXPECT_EQ(Ambiente().pastaSessao, tabelas() + Ambiente().nomePastaSessao + "/");
    // The rows written by the run stay in the file, not only in this connection.
    EXPECT_EQ(dumpOutraConexao(), antes);
}

TEST_F(Sessao, MissingRowsAreCreatedOnceAndFoundAgainOnTheNextStart)
{
    struct Caso {
        const char* nome;
        const char* ano;
        const char* inst;
        int atividade, funcao, historico;           // slots 2, 6, 5 of the first start
        // These are the expected growths of the activity, function, specification and history
        // tables after the first start of the case.
        int novasAtividades, novasFuncoes, novasEspecificacoes, novosHistoricos;
    };
    const Caso casos[] = {
        // 2001: the programme activity starts in 2002, the history row of 1997-2003 covers 2001.
        {"ano sem atuação no programa", "2001", "000000008841", 2, 8, 0, 0, 1, 1, 0},
        // 2010: the open-ended rows cover it.
        {"ano coberto pelas linhas abertas", "2010", "000000008841", 2, 4, 0, 0, 0, 0, 0},
        // An institution where she never worked: everything is new.
        {"instituição nova", "2003", "000000005127", 5, 1, 1, 1, 1, 1, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh copy per case keeps one case's inserts out of the next case's counts and
        // sequences.
        prepara();
        DadosSessao[sesAnoBase] = QString::fromLatin1(c.ano);
        DadosSessao[sesCodInstituicao] = QString::fromLatin1(c.inst);
        // Counts are taken after the session values are set but before the start, so the deltas
        // below are only what this start inserted.
        const int ap = conta("SELECT count(*) FROM EN_ATIVIDADE_PROFISSIONAL");
        const int fa = conta("SELECT count(*) FROM RE_FUNCAO_ATIVIDADE");
        const int ea = conta("SELECT count(*) FROM EN_ESPECIFICACAO_ATIV");
        const int ha = conta("SELECT count(*) FROM EN_HISTORICO_ATIVIDADE");
        ASSERT_TRUE(inicia());
        EXPECT_EQ(DadosSessao[sesSeqAtividade].toInt(), c.atividade);
        EXPECT_EQ(DadosSessao[sesSeqFuncao].toInt(), c.funcao);
        EXPECT_EQ(DadosSessao[sesSeqHistorico].toInt(), c.historico);
        EXPECT_EQ(conta("SELECT count(*) FROM EN_ATIVIDADE_PROFISSIONAL") - ap, c.novasAtividades);
        EXPECT_EQ(conta("SELECT count(*) FROM RE_FUNCAO_ATIVIDADE") - fa, c.novasFuncoes);
        EXPECT_EQ(conta("SELECT count(*) FROM EN_ESPECIFICACAO_ATIV") - ea, c.novasEspecificacoes);
        EXPECT_EQ(conta("SELECT count(*) FROM EN_HISTORICO_ATIVIDADE") - ha, c.novosHistoricos);
        // Only a newly made function row is checked column by column. It should have nature A, the
        // session course, the case's institution, January of the base year and current flag S. It
        // should also carry the fixed comment and a first specification that embeds the year, for
        // example "... em 2001(p/ NORVA)".
        if (c.novasFuncoes) {
            const QString onde = QStringLiteral(" FROM RE_FUNCAO_ATIVIDADE WHERE NRO_ID_TARQ='%1' AND SEQ_ATIVIDADE=%2 AND SEQ_FUNCAO_ATIV=%3")
                                     .arg(kCv).arg(c.atividade).arg(c.funcao);
            EXPECT_EQ(valor("SELECT COD_NATUR_ATIV || '|' || COD_CURSO || '|' || COD_INST_UNIDADE || '|' || ANO_INIC || '|' || MES_INIC || '|' || STA_ATIVIDADE_ATUAL" + onde).toString(),
                      QStringLiteral("A|31004016|%1|%2|1|S").arg(QString::fromLatin1(c.inst), QString::fromLatin1(c.ano)));
            EXPECT_EQ(valor("SELECT TXT_COMENTARIO" + onde).toString(), QString::fromUtf8("Exportação para pós-graduação (NORVA)"));
            EXPECT_EQ(valor(QStringLiteral("SELECT DSC_ESPECIFICACAO FROM EN_ESPECIFICACAO_ATIV WHERE NRO_ID_TARQ='%1' AND SEQ_ATIVIDADE=%2 AND SEQ_FUNCAO_ATIV=%3 AND SEQ_ESPECIFICACAO=1")
                              .arg(kCv).arg(c.atividade).arg(c.funcao)).toString(),
                      QString::fromUtf8("Orientações, atuação na pós e projetos em %1(p/ NORVA)").arg(QString::fromLatin1(c.ano)));
        }
        // A new activity row must carry the case's institution. In the "instituição nova" case
        // that is 000000005127, under sequence 5.
        if (c.novasAtividades) {
            EXPECT_EQ(valor(QStringLiteral("SELECT COD_INST FROM EN_ATIVIDADE_PROFISSIONAL WHERE NRO_ID_TARQ='%1' AND SEQ_ATIVIDADE=%2")
                                .arg(kCv).arg(c.atividade)).toString(), QString::fromLatin1(c.inst));
        }
        // A new history row starts in January of the base year. For the new-institution case,
        // activity 5 and history 1 should read "2003/1".
        if (c.historico > 0) {
            EXPECT_EQ(valor(QStringLiteral("SELECT ANO_INIC || '/' || MES_INIC FROM EN_HISTORICO_ATIVIDADE WHERE NRO_ID_TARQ='%1' AND SEQ_ATIVIDADE=%2 AND SEQ_HISTORICO=%3")
                                .arg(kCv).arg(c.atividade).arg(c.historico)).toString(),
                      QString::fromLatin1(c.ano) + "/1");
        }

        // The next start finds them all: nothing is added, the same sequences come back.
        const QString depois = dump();
        ASSERT_TRUE(inicia());
        // The second start must add nothing and must find the same activity and function. The
        // history slot drops back to 0 because no row is created this time.
        EXPECT_EQ(dump(), depois);
        EXPECT_EQ(DadosSessao[sesSeqAtividade].toInt(), c.atividade);
        EXPECT_EQ(DadosSessao[sesSeqFuncao].toInt(), c.funcao);
        EXPECT_EQ(DadosSessao[sesSeqHistorico].toInt(), 0);
    }
}

TEST_F(Sessao, TrainingLevelsAndTheActivityNatureAreMadeWhenMissing)
{
    // Removing levels 9 and X and nature A forces the start to recreate them.
    db.ExecSQL("DELETE FROM EN_NIVEL_FORM WHERE COD_NIVEL_FORM IN ('9','X')");
    db.ExecSQL("DELETE FROM EN_NATUREZA_ATIV WHERE COD_NATUR_ATIV='A'");
    // With the sample's own institution no new programme activity is needed, so the nature row
    // would never be required or recreated.
    DadosSessao[sesCodInstituicao] = QStringLiteral("000000005127");   // a new programme activity needs the nature
    ASSERT_TRUE(inicia());
    EXPECT_EQ(valor("SELECT DSC_NIVEL_FORM || '|' || SEQ_ORDEM_NIVEL_FORM FROM EN_NIVEL_FORM WHERE COD_NIVEL_FORM='9'").toString(),
              "Mestrado profissionalizante|15");
    EXPECT_EQ(valor("SELECT DSC_NIVEL_FORM || '|' || SEQ_ORDEM_NIVEL_FORM FROM EN_NIVEL_FORM WHERE COD_NIVEL_FORM='X'").toString(),
              QString::fromUtf8("Aperfeiçoamento|14"));
    EXPECT_EQ(valor("SELECT DSC_NATUR_ATIV || '|' || TPO_INST FROM EN_NATUREZA_ATIV WHERE COD_NATUR_ATIV='A'").toString(),
              QString::fromUtf8("Atuação na pós-graduação(NORVA)|IES"));
    // A second start must not duplicate them: exactly two levels and one nature remain.
    ASSERT_TRUE(inicia());
    EXPECT_EQ(conta("SELECT count(*) FROM EN_NIVEL_FORM WHERE COD_NIVEL_FORM IN ('9','X')"), 2);
    EXPECT_EQ(conta("SELECT count(*) FROM EN_NATUREZA_ATIV WHERE COD_NATUR_ATIV='A'"), 1);
}

TEST_F(Sessao, CoursesWithoutAnAgencyCodeEndTheStartBeforeAnyFolderOrRow)
{
    // antes is SQL to run before the start. An empty string means nothing runs, which is tested by
    // its first character.
    struct Caso { const char* curso; const char* antes; };
    const Caso casos[] = {
        {"31004001", ""},                                                                   // GG: not graduate
        {"31004040", ""},                                                                   // ES, no code
        {"99999999", ""},                                                                   // no such course
        {"31004032", "UPDATE EN_CURSO SET COD_CURSO_NORVA=NULL WHERE COD_CURSO='31004032'"},  // GD without code
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.curso);
        prepara();
        if (*c.antes) db.ExecSQL(QString::fromLatin1(c.antes));
        DadosSessao[sesCodCurso] = QString::fromLatin1(c.curso);
        DadosSessao[sesCodInstituicao] = QStringLiteral("000000005127");
        // The snapshot proves a refused course ends the start before any row is written.
        const QString antes = dump();
        EXPECT_FALSE(inicia());
        // Exactly one message is shown, and it is the course-not-registered text.
        ASSERT_EQ(m_msg.pedidos.size(), 1);
        EXPECT_EQ(m_msg.pedidos[0].texto, TdtmDexDataModuloInicializacao::TextoCursoNaoCadastrado());
        EXPECT_EQ(dump(), antes);
        // Tabelas does not exist afterwards, so no folder was created either.
        EXPECT_FALSE(QDir(tabelas()).exists());
    }
}

TEST_F(Sessao, RefusedInsertsSetTheirSlotsAndOnlyAMissingActivityStopsTheStart)
{
    struct Caso {
        const char* tabela;
        bool continua;
        int atividade, funcao, historico;
    };
    // A refused activity insert stops the start with every slot at 0. A refused function leaves
    // function 0, and the history is still made as 1. A refused history leaves slot -1 while
    // activity 5 and function 1 stand.
    const Caso casos[] = {
        {"EN_ATIVIDADE_PROFISSIONAL", false, 0, 0, 0},
        {"RE_FUNCAO_ATIVIDADE", true, 5, 0, 1},
        {"EN_HISTORICO_ATIVIDADE", true, 5, 1, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        prepara();
        DadosSessao[sesCodInstituicao] = QStringLiteral("000000005127");
        // The trigger aborts every insert into the named table, which makes exactly that insert
        // fail.
        db.ExecSQL(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'recusado'); END")
                       .arg(QString::fromLatin1(c.tabela)));
        const int especificacoes = conta("SELECT count(*) FROM EN_ESPECIFICACAO_ATIV");
        EXPECT_EQ(inicia(), c.continua);
        EXPECT_EQ(DadosSessao[sesSeqAtividade].toInt(), c.atividade);
        EXPECT_EQ(DadosSessao[sesSeqFuncao].toInt(), c.funcao);
        EXPECT_EQ(DadosSessao[sesSeqHistorico].toInt(), c.historico);
        if (!c.continua) {
            ASSERT_EQ(m_msg.pedidos.size(), 1);
            EXPECT_EQ(m_msg.pedidos[0].texto, TdtmDexDataModuloInicializacao::TextoErroAtividade());
        } else {
            EXPECT_TRUE(m_msg.pedidos.isEmpty());
        }
        // Without a programme activity no description is written for a function 0.
        if (c.funcao == 0) { EXPECT_EQ(conta("SELECT count(*) FROM EN_ESPECIFICACAO_ATIV"), especificacoes); }
        // In no case may a specification be written under function 0.
        EXPECT_EQ(conta("SELECT count(*) FROM EN_ESPECIFICACAO_ATIV WHERE SEQ_FUNCAO_ATIV=0"), 0);
    }
}

TEST_F(Sessao, TheReferenceArchiveIsUnpackedAndTheBackupOnlyWhenTheProfessorSaysYes)
{
    struct Caso {
        const char* nome;
        bool referencia, backup;
        // mrYes, mrNo and mrCancel are queued as the answer. 0 means the case expects no question
        // at all.
        int resposta;                // answer to the question (0: not asked)
        bool continua;
        QStringList unpacked;        // archives unpacked, in order
    };
    const QString ref = QStringLiteral("ProQuorelProfessor.cfg");
    const QString b1 = QString::fromUtf8("MaríliaPRATES_31004016002P7_2003.b1");
    // With "pergunta fechada" the answer is mrCancel and there is no reference archive. The start
    // still continues and unpacks nothing, so only yes restores the backup.
    const Caso casos[] = {
        {"nada a restaurar", false, false, 0, true, {}},
        {"só o arquivo de referência", true, false, 0, true, {ref}},
        {"backup, professor diz não", true, true, mrNo, true, {ref}},
        {"backup, professor diz sim", true, true, mrYes, true, {ref, b1}},
        {"backup, pergunta fechada", false, true, mrCancel, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        prepara();
        m_msg.pedidos.clear();
        DescompactadorFalso unpacker;
        // Tabelas is created before the start so the archives can be placed where it looks for
        // them.
        QDir().mkpath(tabelas());
        if (c.referencia) testsupport::writeFile(tabelas() + ref, "arquivo");
        if (c.backup) testsupport::writeFile(tabelas() + b1, "arquivo");
        if (c.resposta) m_msg.respostas.push_back(c.resposta);
        EXPECT_EQ(inicia(), c.continua);
        QStringList feitos;
        for (const auto& ch : unpacker.chamadas) {
            feitos << QFileInfo(ch.arquivo).fileName();
            // Every unpacking gets true as its third argument. A backup goes into the session
            // folder and the reference archive into the tables folder.
            EXPECT_TRUE(ch.semCaminhos);
            EXPECT_EQ(ch.pasta, ch.arquivo.endsWith(".b1") ? Ambiente().pastaSessao : Ambiente().pastaTabelas);
        }
        EXPECT_EQ(feitos, c.unpacked);
        // The reference archive brings back only the tables it may hold; a backup, whatever
        // it holds, is the professor's session.
        for (const auto& ch : unpacker.chamadas) {
            // Backups are passed an empty filter, which tests false. Only the reference archive
            // carries one.
            if (!ch.arquivo.endsWith(ref)) {
                EXPECT_FALSE(ch.aceita);
                continue;
            }
            ASSERT_TRUE(ch.aceita);
            // The filter accepts known table files regardless of letter case. It rejects the
            // archives themselves, logs, the session's general-info table, unknown tables, lock
            // files, pages and .bcv files.
            for (const char* sim : {"En_Pais.cds", "EN_CURSO.CDS", "Fl_MesesAno.cds", "col_producao_detalhamento.cds"})
                EXPECT_TRUE(ch.aceita(QString::fromLatin1(sim))) << sim;
            for (const QString& nao : {b1, ref, QStringLiteral("ProQuorel.log"), QStringLiteral("Fl_Info_Gerais.cds"),
                                       QStringLiteral("Desconhecida.cds"), QStringLiteral("MaríliaPRATES_31004016002P7_2003.trava"),
                                       QStringLiteral("Visualizador.htm"), QStringLiteral("7730512946813827.bcv")})
                EXPECT_FALSE(ch.aceita(nao)) << nao.toStdString();
        }
        if (c.resposta) {
            // Not resuming, the earlier backup is kept aside (the close will replace it) and
            // the professor is told where.
            const QStringList guardadas = QDir(tabelas()).entryList({b1 + ".anterior-*"}, QDir::Files);
            // Yes shows only the question. No or Cancel shows the question followed by a notice
            // naming the kept copy.
            ASSERT_EQ(m_msg.pedidos.size(), c.resposta == mrYes ? 1 : 2);
            EXPECT_EQ(m_msg.pedidos[0].texto, TdtmDexDataModuloInicializacao::TextoContinuarSessao());
            EXPECT_EQ(m_msg.pedidos[0].tipo, tmConfirmation);
            // The question offers exactly Yes and No, in that order.
            EXPECT_EQ(m_msg.pedidos[0].botoes, (TBotoesMensagem{bmYes, bmNo}));
            if (c.resposta == mrYes) {
                EXPECT_TRUE(guardadas.isEmpty());
            } else {
                ASSERT_EQ(guardadas.size(), 1);
                EXPECT_EQ(testsupport::readFile(tabelas() + guardadas.first()), QByteArray("arquivo"));
                EXPECT_EQ(m_msg.pedidos[1].texto, TdtmDexDataModuloInicializacao::TextoCopiaAnteriorGuardada(tabelas() + guardadas.first()));
                // Kept copies are removed so they cannot match the pattern in a later case.
                for (const QString& g : guardadas) QFile::remove(tabelas() + g);
            }
        } else {
            EXPECT_TRUE(m_msg.pedidos.isEmpty());
        }
        // The marker exists in the session folder only when the answer was yes, showing that the
        // backup was unpacked there and nowhere else.
        EXPECT_EQ(QFileInfo::exists(Ambiente().pastaSessao + b1 + ".restaurado"), c.resposta == mrYes);
    }
}

TEST_F(Sessao, ABackupThatCannotBeUnpackedStopsTheSessionAndStaysIntact)
{
    DescompactadorFalso unpacker;
    // Unpacking any .b1 throws, which stands for a backup that cannot be read.
    unpacker.falhaCom = QStringLiteral(".b1");
    QDir().mkpath(tabelas());
    const QString b1 = tabelas() + QString::fromUtf8("MaríliaPRATES_31004016002P7_2003.b1");
    testsupport::writeFile(b1, "PK??");
    // Two answers are queued: yes to the resume question and OK to the error message that follows.
    m_msg.respostas = {mrYes, mrOk};
    EXPECT_FALSE(inicia());
    ASSERT_EQ(m_msg.pedidos.size(), 2);
    EXPECT_EQ(m_msg.pedidos[1].texto, TdtmDexDataModuloInicializacao::TextoErroRecuperacao());
    EXPECT_EQ(m_msg.pedidos[1].tipo, tmError);
    // The exception text reaches the message's details, so the professor sees why the unpacking
    // failed.
    EXPECT_TRUE(m_msg.pedidos[1].detalhes.contains(QString::fromUtf8("não é suportado")));
    // The failed backup is left byte for byte as it was.
    EXPECT_EQ(testsupport::readFile(b1), "PK??");

    // A damaged reference archive does not stop the session: its tables come back from the
    // installation's own copies.
    prepara();
    DescompactadorFalso outro;
    outro.falhaCom = QStringLiteral(".cfg");
    QDir().mkpath(tabelas());
    testsupport::writeFile(tabelas() + "ProQuorelProfessor.cfg", "????");
    // A reference archive that fails to unpack still lets the start succeed, and no message is
    // shown.
    EXPECT_TRUE(inicia());
    EXPECT_TRUE(m_msg.pedidos.isEmpty());
}

TEST(ArquivoReferencia, WithoutAnUnpackerNothingIsUnpacked)
{
    QTemporaryDir d;
    testsupport::writeFile(d.filePath("a.b1"), "x");
    // With an empty unpacker installed, none is reported as installed and DescompactaArquivo
    // neither throws nor creates the destination.
    const TDescompactador anterior = DefineDescompactador({});
    EXPECT_FALSE(DescompactadorInstalado());
    EXPECT_NO_THROW(DescompactaArquivo(d.filePath("a.b1"), d.filePath("destino/"), true));
    EXPECT_FALSE(QDir(d.filePath("destino")).exists());
    int chamadas = 0;
    // Once any callable is installed, each DescompactaArquivo call reaches it exactly once.
    DefineDescompactador([&](const QString&, const QString&, bool, const TFiltroNomes&) { ++chamadas; });
    EXPECT_TRUE(DescompactadorInstalado());
    DescompactaArquivo(d.filePath("a.b1"), d.filePath("destino/"), true);
    EXPECT_EQ(chamadas, 1);
    // The unpacker that was in place before the test is restored.
    DefineDescompactador(anterior);
}

// ---- What may stand where the session's files should be -----------------------------------------

// A session folder that is a link would have the run write into, pack and at its close
// delete whatever the link leads to: the start refuses it and touches nothing.
TEST_F(Sessao, ASessionFolderThatIsALinkIsRefusedAndNothingIsTouched)
{
    QTemporaryDir alheia;
    testsupport::writeFile(alheia.filePath("Fl_Info_Gerais.cds"), "de outro programa");
    QDir().mkpath(tabelas());
    const QString pasta = tabelas() + QString::fromUtf8("MaríliaPRATES_31004016002P7_2003");
    // A symbolic link stands where the session folder would be, pointing at a foreign folder that
    // holds one file.
    ASSERT_TRUE(QFile::link(alheia.path(), pasta));
    const QString antes = dump();
    EXPECT_FALSE(inicia());
    ASSERT_EQ(m_msg.pedidos.size(), 1);
    // The refusal names both the link and its target.
    EXPECT_EQ(m_msg.pedidos[0].texto, TdtmDexDataModuloInicializacao::TextoPastaSessaoLink(pasta, alheia.path()));
    EXPECT_TRUE(m_msg.pedidos[0].texto.contains(QString::fromUtf8("link simbólico")));
    EXPECT_EQ(dump(), antes);
    // The foreign folder still holds only its own file, with its content unchanged.
    EXPECT_EQ(QDir(alheia.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Fl_Info_Gerais.cds"});
    EXPECT_EQ(testsupport::readFile(alheia.filePath("Fl_Info_Gerais.cds")), "de outro programa");
    // Not even the session's lock was taken.
    EXPECT_EQ(QDir(tabelas()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QString::fromUtf8("MaríliaPRATES_31004016002P7_2003")});
}

// A FIFO where the reference archive or the backup should be: the start never waits on it.
// In place of the reference archive it holds nothing (the installation's copies serve); in
// place of the backup it is refused with a message, without the resume question.
TEST_F(Sessao, AFifoInPlaceOfTheArchivesDoesNotHangTheStart)
{
    // The real expansion is installed, so the start actually opens the file found at the archive's
    // path.
    const TDescompactador anterior = DefineDescompactador([](const QString& a, const QString& p, bool s, const TFiltroNomes& f) {
        ExpandeArquivoCompactado(a, p, s, {}, f);
    });
    struct Caso {
        const char* arquivo;
        bool continua;
    };
    // A FIFO in place of the reference archive is ignored and the start continues. In place of the
    // backup it stops the start.
    const Caso casos[] = {{"ProQuorelProfessor.cfg", true}, {"MaríliaPRATES_31004016002P7_2003.b1", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        prepara();
        QDir().mkpath(tabelas());
        // The guard makes a FIFO at that path. waited() false shows the start never blocked on it.
        testsupport::FifoGuard fila(tabelas() + QString::fromUtf8(c.arquivo));
        EXPECT_EQ(inicia(), c.continua);
        EXPECT_FALSE(fila.waited());
        if (c.continua) {
            EXPECT_TRUE(m_msg.pedidos.isEmpty());
        } else {
            ASSERT_EQ(m_msg.pedidos.size(), 1);
            // The one message names the FIFO's path. No resume question comes before it.
            EXPECT_EQ(m_msg.pedidos[0].texto, TdtmDexDataModuloInicializacao::TextoCopiaSessaoIrregular(fila.path()));
        }
    }
    // The unpacker that was in place before the test is restored.
    DefineDescompactador(anterior);
}

// Temporaries that killed writes left (".NAME.tmp-XXXXXX", files or the scratch folders of
// expansions) go at the next start: in the session folder always (the run holds the
// session), in the tables folder only when no other run is in it.
TEST_F(Sessao, TemporariesOfInterruptedWritesGoAtTheNextStart)
{
    // Both passes run the same start, one without and one with another run holding the tables
    // folder.
    for (bool outraExecucao : {false, true}) {
        SCOPED_TRACE(outraExecucao);
        prepara();
        const QString sessao = tabelas() + QString::fromUtf8("MaríliaPRATES_31004016002P7_2003/");
        // These names match ".NAME.tmp-" plus six characters. Entries with "/0" or "/1" are files
        // inside scratch folders of expansions, so whole folders must go as well.
        const QStringList nasTabelas = {".En_Pais.cds.tmp-Ab12Cd", ".ProQuorelProfessor.cfg.tmp-x1Y2z3/0",
                                        QString::fromUtf8(".MaríliaPRATES_31004016002P7_2003.b1.tmp-000aaa")};
        for (const QString& t : nasTabelas) testsupport::writeFile(tabelas() + t, "interrompido");
        testsupport::writeFile(sessao + ".Fl_Info_Gerais.cds.tmp-QwErTy", "interrompido");
        testsupport::writeFile(sessao + ".En_Treinamento.cds.tmp-9a8b7c/1", "interrompido");
        // A hidden file with no tmp suffix, and a tmp-like name without the leading dot, do not
        // match the pattern and must survive.
        testsupport::writeFile(tabelas() + ".oculto-do-professor", "fica");
        testsupport::writeFile(sessao + "Fl_Info_Gerais.cds.tmp-QwErTy", "fica: não é nosso nome");
        plat::FileLock outra;
        if (outraExecucao) {
            // A shared lock on ".em-uso", taken with timeout 0, stands for another run in the
            // tables folder.
            ASSERT_TRUE(outra.Lock(tabelas() + ".em-uso", plat::FileLock::Shared, 0));
        }
        ASSERT_TRUE(inicia());
        // In the session folder only the file without the leading dot remains, whichever pass this
        // is.
        EXPECT_EQ(QDir(sessao).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Fl_Info_Gerais.cds.tmp-QwErTy"});
        // Temporaries in Tabelas survive exactly when another run holds the lock.
        for (const QString& t : nasTabelas) EXPECT_EQ(QFile::exists(tabelas() + t), outraExecucao) << t.toStdString();
        EXPECT_TRUE(QFile::exists(tabelas() + ".oculto-do-professor"));
        // Releasing the session and leaving the tables folder ends this pass's hold before the
        // next pass starts.
        LiberaSessao();
        SaiPastaTabelas();
    }
}
