#pragma once
// TdtmDexModuloPrincipal: the researcher data module. It owns the database component
// dtbVitrum (the host's open CV database) and every query about the professor as a person:
// identification, degrees and training, employment with the programme's institution,
// visiting professorship, academic activity, supervision counts, other activities and
// co-authors.
//
// Once per session the initial load (CarregaDadosPesquisador) reads what the CV holds for
// the base year, creates the few CV rows the export relies on when they are missing and
// builds the store's training levels, other activities and complementary counts. The final
// save (GravaTabelasSessao) writes the whole session into the session folder, in the order
// of the working store.
//
// One instance (dtmDexModuloPrincipal), created by the run before the programme dialog and
// freed last; the session object (TModulosSessao) owns it with the other data modules and
// holds the steps that span them (the whole initial load, the save of the whole session).
#include "cvdb/DaoDatabase.h"
#include "store/uDexTabelasEmFlat.h"
#include "cvdb/utkvDataSet.h"
#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TdtmDexModuloCDS_Clones;
struct TTabelasSessao;

// ---- Pure rules of the module (exposed for the pages and for tests) -----------------------------

// Classification of one other activity: the local-type code ("1" ... "14", "99") and the
// comment the other-activities table keeps.
struct TClassificacaoAtuacao {
    QString codigo;
    QString comentario;
};
// `descricaoSetor` gives the description of an economic-sector code ("" when unknown).
TClassificacaoAtuacao ClassificaOutraAtuacao(bool mesmoCurso, bool mesmaInstituicao, int setor,
                                             const QString& atividade, const QString& nomeMaiusculo,
                                             bool agencia, bool cursoAusente,
                                             const std::function<QString(int setor)>& descricaoSetor);

// Sector code as an integer: 0 when the text is not a number.
int SetorEconomico(const QVariant& codigo);

// One degree of the highest-degree rule.
struct TFormacaoCandidata {
    QString nivel;    // COD_NIVEL_FORM
    int seqForm = 0;  // Seq_Form
};
struct TResultadoFormacaoMaxima {
    int indice = -1;          // position of the highest degree among the candidates; -1 when none
    bool posDoutorado = false;
    bool livreDocencia = false;
};
// Levels 5 and 6 set the post-doctorate and habilitation flags; among levels 1, 3 and 4 the
// highest wins, and of that level the first in the given order.
TResultadoFormacaoMaxima EscolheFormacaoMaxima(const QList<TFormacaoCandidata>& formacoes);

// ANO_MES of each training row: "" when its period overlaps another row's (by the start
// and end months; months that are not numbers count as 1 and 12), "0" otherwise.
struct TPeriodoTreinamento {
    QString seq;        // SEQ_TREINAMENTO
    QVariant mesInicio; // MES_INI
    QVariant mesFim;    // MES_FIM
};
QStringList RevisaPeriodosTreinamento(const QList<TPeriodoTreinamento>& linhas,
                                      const QList<TPeriodoTreinamento>& todas);

// Training level of a degree copied to a training row: a specialisation ("2") of fewer
// than 360 hours becomes "X".
QString NivelTreinamentoDaFormacao(const QVariant& nivel, const QVariant& cargaHoraria);

// Next number of a sequence: the numeric maximum + 1, at least 1. Text values are read as
// numbers ("10" beats "9"); values that are not numbers count as 0.
int ProximoSequencial(const QVariantList& valores);
// Opens a maximum query ("Maximo") with the session flags and gives its value + 1 (1 when
// the query has no row or a null maximum); closes it again.
int NovoSequencial(TDAOQuery& consulta, int flags, int anos = 1);

// ---- The data module ----------------------------------------------------------------------------

class TdtmDexModuloPrincipal {
public:
    // Without a database the module uses its own dtbVitrum (the run attaches the host's
    // database to it); with one, every query of the data modules runs on that one.
    explicit TdtmDexModuloPrincipal(TDAODatabase* banco = nullptr);
    ~TdtmDexModuloPrincipal();
    TdtmDexModuloPrincipal(const TdtmDexModuloPrincipal&) = delete;
    TdtmDexModuloPrincipal& operator=(const TdtmDexModuloPrincipal&) = delete;

    TDAODatabase dtbVitrum;
    // The database every query of the data modules uses.
    TDAODatabase& Banco() const { return *m_banco; }

    // ---- Queries ----
    TtkvDataSet dstPesquisador;
    TtkvDataSet dstFormacoes;
    TtkvDataSet dstVinculoIES;
    TtkvDataSet dstProfessorVisitante;
    TtkvDataSet dstAtuacaoAcademica;
    TtkvDataSet dstAtuacoesCurriculo;
    TtkvDataSet dstMaximoAtuacaoAcademica;
    TtkvDataSet dstNumeroOrientandos;
    TtkvDataSet dstTreinamento;
    TtkvDataSet dstTreinamento_2;
    TtkvDataSet dstTreinamentoFormacao;
    TtkvDataSet dstMaximoTreinamento;
    TtkvDataSet dstOutraAtuacao;
    TtkvDataSet dstSetorEconomicoInstituicao;
    TtkvDataSet dstNivelFormacao;
    TtkvDataSet dstNivelFormacao2;
    TtkvDataSet dstAutores;
    TtkvDataSet dstTodosAutores;
    TtkvDataSet dstPaises, dstPais2, dstPais3, dstPais4, dstPais5;
    TtkvDataSet dstUF;
    TtkvDataSet dstAreaConhec;
    TtkvDataSet dstInstituicao;
    TtkvDataSet dstTabelasEmFlat;

    // All co-authors of the CV (CarregaTodosAutores).
    plat::TClientDataSet cdsTodosAutores;

    // Every query of the module, with its component name.
    std::vector<TtkvDataSet*> Consultas();

    // ---- Operations ----
    // The initial load of the session (after the session start), in two halves: the
    // production module's defences and the projects are opened between them
    // (TModulosSessao::CargaInicial).
    void CarregaDadosPesquisador();
    void ConcluiCargaInicial();
    // Degrees overlapping the base year become training rows of the CV (when it has none).
    void CopiaFormacoesParaTreinamentos();
    // Academic-activity rows for the teaching functions of the year, when the year has none.
    void GaranteAtuacaoAcademica();
    // The supervision-count row of the year and its complementary row in the store.
    void GaranteNumeroOrientados();
    // Builds the store's other activities from the CV's activity functions of the year.
    void MontaOutrasAtuacoes();
    // Classification of the current row of dstOutraAtuacao-like data, with the sector
    // descriptions of the CV database.
    TClassificacaoAtuacao ClassificaOutraAtuacao(bool mesmoCurso, bool mesmaInstituicao, int setor,
                                                 const QString& atividade, const QString& nomeMaiusculo,
                                                 bool agencia, bool cursoAusente);
    QString DescricaoSetor(int setor);
    // Rebuilds and saves "Fl_Formacao_Maxima".
    void MontaFormacaoMaxima();
    // ANO_MES of the saved "En_Treinamento" recomputed, saved again.
    void RevisaTreinamentos();
    // Its part of the final save (the other modules add theirs; TModulosSessao writes it).
    void PreencheTabelasSessao(TTabelasSessao& t);
    // Stamps the CV's update date (errors ignored) and posts pending supervision counts.
    void AtualizaDataCurriculo();
    // The co-author names of a CV with production in the base year (dstAutores); the initial
    // load opens it, a no-op when already open.
    void AbreAutores();
    // All co-authors of the CV into cdsTodosAutores.
    void CarregaTodosAutores();
    // Area code -> "area (great area)"; empty when the code is empty or unknown.
    QString NomeAreaConhecimento(const QString& codigo);

private:
    void preparaConsultas();
    void declaraCampos();
    void abreTabelasAuxiliares();
    void carregaNiveisFormacao();

    TDAODatabase* m_banco = nullptr;
    std::unique_ptr<TConsultaTabelasEmFlat> m_consultaTabelas;
    bool m_camposDeclarados = false;
};

// The module-wide instance, set by the session that owns it (TModulosSessao) while it lives.
extern TdtmDexModuloPrincipal* dtmDexModuloPrincipal;
