#pragma once
// TdtmDexDataModuloInicializacao: turns the chosen programme and base year into a session.
// IniciaSessao reads the professor's name and the agency's course code, creates the tables
// and session folders (a session folder that is a symbolic link is refused), removes the
// temporaries interrupted writes left in them, unpacks the reference archive (only the
// tables it may hold), offers to resume an interrupted session from its backup, and makes
// sure the CV database holds the rows the later data modules rely on: the professional
// activity at the programme's institution, the
// programme activity of the base year with its description, the activity history row of
// the year and the training levels "9" and "X". Rows it inserts stay in the CV: they are
// part of the professor's curriculum afterwards.
//
// QtCore only: the command-line export starts a session without a display.
//
//   TdtmDexDataModuloInicializacao ini(banco);   // on the session's database
//   if (!ini.IniciaSessao()) return;             // the reason was already shown
#include "cvdb/utkvDataSet.h"
#include "platform/ClientDataSet.h"

#include <QString>

class TDAODatabase;

class TdtmDexDataModuloInicializacao {
public:
    explicit TdtmDexDataModuloInicializacao(TDAODatabase& database);
    ~TdtmDexDataModuloInicializacao();
    TdtmDexDataModuloInicializacao(const TdtmDexDataModuloInicializacao&) = delete;
    TdtmDexDataModuloInicializacao& operator=(const TdtmDexDataModuloInicializacao&) = delete;

    // True when the session may go on; false after the reason has been shown. Session
    // values used: 0 CV, 1 year, 3 institution, 4 course; set: 2, 5, 6, 11, 12.
    bool IniciaSessao();
    // How long the session start waits for a session another run holds (ReservaSessao).
    void DefineEsperaSessao(int ms) { m_esperaSessaoMs = ms; }

    // Queries on the CV database (closed between uses).
    TtkvDataSet dstRecursoHumano;
    TtkvDataSet dstCursoExistente;
    TtkvDataSet dstSeqAtividade;
    TtkvDataSet dstMaximoAtividade;
    TtkvDataSet dstSeqFuncaoAtividadeA;
    TtkvDataSet dstMaximoFuncaoAtividade;
    TtkvDataSet dstNaturezaAtividade;
    TtkvDataSet dstEspecificacaoAtividade;
    TtkvDataSet dstHistoricosCadastrados;
    TtkvDataSet dstMaximoHistorico;
    TtkvDataSet dstSeqHistorico;
    TtkvDataSet dstVerificaNivelFormacao;
    // Declared by the stored layout; nothing uses it.
    plat::TClientDataSet cdsCursosPermitidos;

    // Texts the session start shows.
    static QString TextoCursoNaoCadastrado();   // "O Curso escolhido não está cadastrado ..."
    static QString TextoErroAtividade();        // "Erro ao tentar criar nova Atividade"
    static QString TextoContinuarSessao();      // the question about the session backup
    static QString TextoErroRecuperacao();      // the backup could not be unpacked
    // The session folder is a symbolic link (to `alvo`): the session is refused.
    static QString TextoPastaSessaoLink(const QString& pasta, const QString& alvo);
    // A FIFO, a device or a folder stands where the session backup should be.
    static QString TextoCopiaSessaoIrregular(const QString& arquivo);
    // Not resuming: where the earlier backup was kept aside (or that it could not be).
    static QString TextoCopiaAnteriorGuardada(const QString& arquivo);
    static QString TextoCopiaAnteriorNaoGuardada(const QString& arquivo);

private:
    // Maximum + 1 of a "Maximo" query opened with the session flags; 1 when it has no value.
    int NovoSequencial(TtkvDataSet& consulta, int flags);
    // Unpacks the reference archive and offers the session backup; false when the backup
    // the professor asked for could not be restored.
    bool RestauraSessao();
    void AtividadeProfissional();
    void AtividadePrograma();
    void HistoricoAtividade();
    void VerificaNivelFormacao(const QString& codigo, const QString& descricao, int ordem);
    int m_esperaSessaoMs = 10000;
};

// The module-wide instance, set by the session that owns it (TModulosSessao) while it lives.
extern TdtmDexDataModuloInicializacao* dtmDexDataModuloInicializacao;
