#include "session/uDexDataModuloInicializacao.h"

#include "components/utkvDialogs.h"
#include "session/uDexArquivoReferencia.h"
#include "cvdb/uvitDatabaseServ.h"
#include "environment/uDexGlobal.h"
#include "session/uDexTravaSessao.h"
#include "session/uDexUtilDados.h"
#include "platform/Exceptions.h"
#include "platform/FileOps.h"
#include "store/uDexArmazem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TdtmDexDataModuloInicializacao* dtmDexDataModuloInicializacao = nullptr;

namespace {

const QString kUnidade = QStringLiteral("uDexDataModuloInicializacao");

// Closes a query when the block ends, also after an error.
struct Fecha {
    TtkvDataSet& q;
    ~Fecha() { q.Close(); }
};

// Posts a pending insert; a refused post is cancelled and reported as false.
bool GravaInclusao(TtkvDataSet& q)
{
    try {
        q.Post();
        return true;
    } catch (const std::exception&) {
        q.Cancel();
        return false;
    }
}

void Texto(TtkvDataSet& q, const char* campo, const QString& valor)
{
    q.FieldByName(QString::fromLatin1(campo)).SetAsString(valor);
}

void Inteiro(TtkvDataSet& q, const char* campo, int valor)
{
    q.FieldByName(QString::fromLatin1(campo)).SetAsInteger(valor);
}

} // namespace

TdtmDexDataModuloInicializacao::TdtmDexDataModuloInicializacao(TDAODatabase& database)
{
    TDAODatabase* db = &database;
    const std::pair<TtkvDataSet*, const char*> consultas[] = {
        {&dstRecursoHumano, "dstRecursoHumano"},
        {&dstCursoExistente, "dstCursoExistente"},
        {&dstSeqAtividade, "dstSeqAtividade"},
        {&dstMaximoAtividade, "dstMaximoAtividade"},
        {&dstSeqFuncaoAtividadeA, "dstSeqFuncaoAtividadeA"},
        {&dstMaximoFuncaoAtividade, "dstMaximoFuncaoAtividade"},
        {&dstNaturezaAtividade, "dstNaturezaAtividade"},
        {&dstEspecificacaoAtividade, "dstEspecificacaoAtividade"},
        {&dstHistoricosCadastrados, "dstHistoricosCadastrados"},
        {&dstMaximoHistorico, "dstMaximoHistorico"},
        {&dstSeqHistorico, "dstSeqHistorico"},
        {&dstVerificaNivelFormacao, "dstVerificaNivelFormacao"},
    };
    for (const auto& [q, nome] : consultas) {
        PreparaConsulta(*q, *db, kUnidade, nome);
    }

    cdsCursosPermitidos.SetName(QStringLiteral("cdsCursosPermitidos"));
    cdsCursosPermitidos.FieldDefs().Add(QStringLiteral("Cod_Curso_Norva"), plat::ftString, 13);
    cdsCursosPermitidos.FieldDefs().Add(QStringLiteral("Cod_Curso"), plat::ftString, 8);
    cdsCursosPermitidos.FieldDefs().Add(QStringLiteral("Dsc_Curso"), plat::ftString, 75);
    cdsCursosPermitidos.FieldDefs().Add(QStringLiteral("Sgl_Inst"), plat::ftString, 16);
    cdsCursosPermitidos.CreateDataSet();
}

TdtmDexDataModuloInicializacao::~TdtmDexDataModuloInicializacao() = default;

QString TdtmDexDataModuloInicializacao::TextoCursoNaoCadastrado()
{
    return QStringLiteral("O Curso escolhido não está cadastrado na base de dados da Norva.");
}

QString TdtmDexDataModuloInicializacao::TextoErroAtividade()
{
    return QStringLiteral("Erro ao tentar criar nova Atividade");
}

QString TdtmDexDataModuloInicializacao::TextoContinuarSessao()
{
    return QStringLiteral("ATENÇÃO: você já iniciou o preenchimento das informações \r\n"
                          "   para este ano-base neste Programa. Se desejar \r\n"
                          "   continuar do ponto em que parou, clique SIM. \r\n"
                          "   Caso contrário, escolha NÃO");
}

QString TdtmDexDataModuloInicializacao::TextoCopiaAnteriorGuardada(const QString& arquivo)
{
    return QStringLiteral("A cópia da sessão anterior foi guardada em %1.").arg(QDir::toNativeSeparators(arquivo));
}

QString TdtmDexDataModuloInicializacao::TextoCopiaAnteriorNaoGuardada(const QString& arquivo)
{
    return QStringLiteral("Não foi possível guardar uma cópia da sessão anterior (%1); ela será substituída quando esta sessão for encerrada.")
        .arg(QDir::toNativeSeparators(arquivo));
}

QString TdtmDexDataModuloInicializacao::TextoPastaSessaoLink(const QString& pasta, const QString& alvo)
{
    return QStringLiteral("A pasta da sessão %1 é um link simbólico (para %2). A sessão não foi aberta: ela gravaria "
                          "naquela pasta e, ao ser encerrada, guardaria e apagaria o que estiver lá. Remova o link e tente de novo.")
        .arg(QDir::toNativeSeparators(pasta), QDir::toNativeSeparators(alvo));
}

QString TdtmDexDataModuloInicializacao::TextoCopiaSessaoIrregular(const QString& arquivo)
{
    return QStringLiteral("A cópia da sessão %1 não é um arquivo comum e não pode ser lida. A sessão não foi aberta; "
                          "remova ou renomeie %1 e tente de novo.")
        .arg(QDir::toNativeSeparators(arquivo));
}

QString TdtmDexDataModuloInicializacao::TextoErroRecuperacao()
{
    return QStringLiteral("Não foi possível recuperar os dados do preenchimento anterior deste ano-base.");
}

int TdtmDexDataModuloInicializacao::NovoSequencial(TtkvDataSet& consulta, int flags)
{
    AbreConsultaSessao(consulta, flags);
    Fecha fecha{consulta};
    if (consulta.IsEmpty()) return 1;
    const plat::TField& maximo = consulta.FieldByName(QStringLiteral("Maximo"));
    return maximo.IsNull() ? 1 : maximo.AsInteger() + 1;
}

bool TdtmDexDataModuloInicializacao::IniciaSessao()
{
    // 1. The professor's name (the CV identifier stays when the CV has no researcher row).
    AbreConsultaSessao(dstRecursoHumano, csNROID);
    {
        Fecha fecha{dstRecursoHumano};
        if (!dstRecursoHumano.IsEmpty())
            DadosSessao[sesNomeProfessor] = dstRecursoHumano.FieldByName(QStringLiteral("NME_RH")).AsString();
    }

    // 2-3. The agency's code of the course. A course without one is not registered with
    // the agency either: without the code there is neither a session folder nor a file.
    AbreConsultaSessao(dstCursoExistente, csCodCurso);
    {
        Fecha fecha{dstCursoExistente};
        const QString codigoNorva = dstCursoExistente.IsEmpty()
            ? QString()
            : dstCursoExistente.FieldByName(QStringLiteral("COD_CURSO_NORVA")).AsString().trimmed();
        if (codigoNorva.isEmpty()) {
            MostraMensagem(TextoCursoNaoCadastrado());
            return false;
        }
        DadosSessao[sesCodCursoNorva] = codigoNorva;
    }

    // 4. Tables and session folders; a folder that cannot be created ends the run. The
    // session is reserved for this run before anything of it is written. A session folder
    // that is a link would have the run write, pack and at its close delete what the link
    // leads to: refused before anything is touched.
    IniciaPastaTabelas();
    {
        const QFileInfo pasta(Ambiente().pastaTabelas + Ambiente().nomePastaSessao);
        if (pasta.isSymLink()) {
            MostraMensagem(TextoPastaSessaoLink(pasta.filePath(), pasta.symLinkTarget()));
            return false;
        }
    }
    if (!ReservaSessao(m_esperaSessaoMs)) return false;
    EntraPastaTabelas();
    CriaPastaSessao();
    // This run holds the session: what interrupted writes left in its folder is nobody's.
    plat::removeStaleTemporaries(Ambiente().pastaSessao);

    // 5. Reference archive and the offer to resume.
    if (!RestauraSessao()) return false;

    // 6. The activity rows of the programme.
    AtividadeProfissional();

    // 7. Training levels the later pages offer.
    VerificaNivelFormacao(QStringLiteral("9"), QStringLiteral("Mestrado profissionalizante"), 15);
    VerificaNivelFormacao(QStringLiteral("X"), QStringLiteral("Aperfeiçoamento"), 14);

    // 8.
    if (DadosSessao[sesSeqAtividade].toInt() == 0) {
        MostraMensagem(TextoErroAtividade());
        return false;
    }
    return true;
}

bool TdtmDexDataModuloInicializacao::RestauraSessao()
{
    const TDexAmbiente& a = Ambiente();
    // The shared tables come back from the reference archive at every start: only the tables
    // it may hold, never a backup, a log or another archive stored in it. Its files can also
    // be restored from the installation, so a damaged archive does not stop the session.
    // While other runs use the tables folder, their copies are in place and in use, and so
    // are the temporaries of their writes.
    SozinhoNaPastaTabelas([&a] {
        plat::removeStaleTemporaries(a.pastaTabelas);
        if (!QFileInfo::exists(a.arquivoReferencia)) return;
        try {
            DescompactaArquivo(a.arquivoReferencia, a.pastaTabelas, true, NomeDoArquivoReferencia);
        } catch (const std::exception&) {
        }
    });
    const QFileInfo backup(a.arquivoBackupSessao);
    if (!backup.exists() && !backup.isSymLink()) return true;
    // A FIFO, a device or a folder in the backup's place is no backup to offer, nor one the
    // session close may replace without a word.
    if (!backup.isFile()) {
        MostraMensagem(TextoCopiaSessaoIrregular(a.arquivoBackupSessao));
        return false;
    }
    const int resposta = MensagemDlg(TextoContinuarSessao(), tmConfirmation, {bmYes, bmNo}, 0);
    if (resposta != mrYes) {
        // The session close will replace that backup with the new session: the earlier work
        // is kept aside under a dated name, and the professor told where.
        const QString guardada = a.arquivoBackupSessao + QStringLiteral(".anterior-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        if (QFile::copy(a.arquivoBackupSessao, guardada)) MostraMensagem(TextoCopiaAnteriorGuardada(guardada));
        else MostraMensagem(TextoCopiaAnteriorNaoGuardada(a.arquivoBackupSessao));
        return true;
    }
    try {
        DescompactaArquivo(a.arquivoBackupSessao, a.pastaSessao, true);
    } catch (const std::exception& e) {
        // Going on would let the session close pack a fresh session over the backup and
        // lose the earlier work: the session stops and the backup stays as it is.
        MensagemDlgDetalhes(TextoErroRecuperacao(), tmError, {bmOK}, 0, plat::exceptionText(e), false);
        return false;
    }
    return true;
}

void TdtmDexDataModuloInicializacao::AtividadeProfissional()
{
    AbreConsultaSessao(dstSeqAtividade, csNROID | csCodInst);
    {
        Fecha fecha{dstSeqAtividade};
        if (dstSeqAtividade.IsEmpty()) {
            DadosSessao[sesSeqAtividade] = NovoSequencial(dstMaximoAtividade, csNROID);
            dstSeqAtividade.Append();
            Texto(dstSeqAtividade, "NRO_ID_TARQ", DadosSessao[sesIdCV].toString());
            Inteiro(dstSeqAtividade, "SEQ_ATIVIDADE", DadosSessao[sesSeqAtividade].toInt());
            Texto(dstSeqAtividade, "COD_INST", DadosSessao[sesCodInstituicao].toString());
            if (!GravaInclusao(dstSeqAtividade)) DadosSessao[sesSeqAtividade] = 0;
        } else {
            dstSeqAtividade.First();
            DadosSessao[sesSeqAtividade] = dstSeqAtividade.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).AsInteger();
        }
    }
    if (DadosSessao[sesSeqAtividade].toInt() != 0) {
        AtividadePrograma();
        HistoricoAtividade();
    }
}

void TdtmDexDataModuloInicializacao::AtividadePrograma()
{
    AbreConsultaSessao(dstSeqFuncaoAtividadeA, csNROID | csAno | csSeqAtiv | csCodCurso, 2);
    {
        Fecha fecha{dstSeqFuncaoAtividadeA};
        if (dstSeqFuncaoAtividadeA.IsEmpty()) {
            dstNaturezaAtividade.Close();
            dstNaturezaAtividade.Open();
            {
                Fecha fechaNatureza{dstNaturezaAtividade};
                if (dstNaturezaAtividade.IsEmpty()) {
                    dstNaturezaAtividade.Append();
                    Texto(dstNaturezaAtividade, "COD_NATUR_ATIV", QStringLiteral("A"));
                    Texto(dstNaturezaAtividade, "DSC_NATUR_ATIV", QStringLiteral("Atuação na pós-graduação(NORVA)"));
                    Texto(dstNaturezaAtividade, "TPO_INST", QStringLiteral("IES"));
                    dstNaturezaAtividade.Post();
                }
            }
            DadosSessao[sesSeqFuncao] = NovoSequencial(dstMaximoFuncaoAtividade, csNROID | csSeqAtiv);
            dstSeqFuncaoAtividadeA.Append();
            Texto(dstSeqFuncaoAtividadeA, "NRO_ID_TARQ", DadosSessao[sesIdCV].toString());
            Inteiro(dstSeqFuncaoAtividadeA, "SEQ_ATIVIDADE", DadosSessao[sesSeqAtividade].toInt());
            Inteiro(dstSeqFuncaoAtividadeA, "SEQ_FUNCAO_ATIV", DadosSessao[sesSeqFuncao].toInt());
            Texto(dstSeqFuncaoAtividadeA, "COD_NATUR_ATIV", QStringLiteral("A"));
            Texto(dstSeqFuncaoAtividadeA, "COD_CURSO", DadosSessao[sesCodCurso].toString());
            Texto(dstSeqFuncaoAtividadeA, "COD_INST_UNIDADE", DadosSessao[sesCodInstituicao].toString());
            Texto(dstSeqFuncaoAtividadeA, "ANO_INIC", DadosSessao[sesAnoBase].toString());
            Texto(dstSeqFuncaoAtividadeA, "MES_INIC", QStringLiteral("1"));
            Texto(dstSeqFuncaoAtividadeA, "TXT_COMENTARIO", QStringLiteral("Exportação para pós-graduação (NORVA)"));
            Texto(dstSeqFuncaoAtividadeA, "STA_ATIVIDADE_ATUAL", QStringLiteral("S"));
            if (!GravaInclusao(dstSeqFuncaoAtividadeA)) DadosSessao[sesSeqFuncao] = 0;
        } else {
            dstSeqFuncaoAtividadeA.First();
            DadosSessao[sesSeqFuncao] = dstSeqFuncaoAtividadeA.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).AsInteger();
        }
    }
    // Without a programme activity a description would belong to no function.
    if (DadosSessao[sesSeqFuncao].toInt() == 0) return;
    AbreConsultaSessao(dstEspecificacaoAtividade, csNROID | csSeqAtiv | csFuncaoAtiv);
    Fecha fecha{dstEspecificacaoAtividade};
    if (dstEspecificacaoAtividade.IsEmpty()) {
        dstEspecificacaoAtividade.Append();
        Texto(dstEspecificacaoAtividade, "NRO_ID_TARQ", DadosSessao[sesIdCV].toString());
        Inteiro(dstEspecificacaoAtividade, "SEQ_ATIVIDADE", DadosSessao[sesSeqAtividade].toInt());
        Inteiro(dstEspecificacaoAtividade, "SEQ_FUNCAO_ATIV", DadosSessao[sesSeqFuncao].toInt());
        Inteiro(dstEspecificacaoAtividade, "SEQ_ESPECIFICACAO", 1);
        Texto(dstEspecificacaoAtividade, "DSC_ESPECIFICACAO",
              QStringLiteral("Orientações, atuação na pós e projetos em ") + DadosSessao[sesAnoBase].toString()
                  + QStringLiteral("(p/ NORVA)"));
        GravaInclusao(dstEspecificacaoAtividade);
    }
}

void TdtmDexDataModuloInicializacao::HistoricoAtividade()
{
    DadosSessao[sesSeqHistorico] = 0;
    AbreConsultaSessao(dstHistoricosCadastrados, csNROID | csAno | csSeqAtiv, 2);
    Fecha fecha{dstHistoricosCadastrados};
    if (!dstHistoricosCadastrados.IsEmpty()) return;
    DadosSessao[sesSeqHistorico] = NovoSequencial(dstMaximoHistorico, csNROID | csSeqAtiv);
    dstHistoricosCadastrados.Append();
    Texto(dstHistoricosCadastrados, "NRO_ID_TARQ", DadosSessao[sesIdCV].toString());
    Inteiro(dstHistoricosCadastrados, "SEQ_ATIVIDADE", DadosSessao[sesSeqAtividade].toInt());
    Inteiro(dstHistoricosCadastrados, "SEQ_HISTORICO", DadosSessao[sesSeqHistorico].toInt());
    Texto(dstHistoricosCadastrados, "ANO_INIC", DadosSessao[sesAnoBase].toString());
    Texto(dstHistoricosCadastrados, "MES_INIC", QStringLiteral("1"));
    if (!GravaInclusao(dstHistoricosCadastrados)) DadosSessao[sesSeqHistorico] = -1;
}

void TdtmDexDataModuloInicializacao::VerificaNivelFormacao(const QString& codigo, const QString& descricao, int ordem)
{
    dstVerificaNivelFormacao.Close();
    dstVerificaNivelFormacao.ParamByName(QStringLiteral("NivFr")).SetAsString(codigo);
    dstVerificaNivelFormacao.Open();
    Fecha fecha{dstVerificaNivelFormacao};
    if (!dstVerificaNivelFormacao.IsEmpty()) return;
    dstVerificaNivelFormacao.Append();
    Texto(dstVerificaNivelFormacao, "COD_NIVEL_FORM", codigo);
    Texto(dstVerificaNivelFormacao, "DSC_NIVEL_FORM", descricao);
    Inteiro(dstVerificaNivelFormacao, "SEQ_ORDEM_NIVEL_FORM", ordem);
    dstVerificaNivelFormacao.Post();
}
