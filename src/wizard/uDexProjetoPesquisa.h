#pragma once
// TfDexProjetoPesquisa: "Informações do projeto de pesquisa", the project window. One project of
// the professor's activity and function, edited in the CV database through the projects
// module's undoable queries: identification and students, description, team (TvitProjetoEquipe),
// funders (in memory until the session save), and the productions and theses linked to it
// (the selection window in the project's modes).
//
// Opened by the projects page through the projects module (EditaProjeto, which installs the
// project first) or by its class name (ExecutaJanela: the error navigation), then on the
// project the project query stands on.
//   Confirmar   the mandatory fields checked (ValidaProjeto); the project and links kept; the
//               team and its new co-authors written; the co-authors rebuilt at the next refresh
//   Cancelar    the team's changes dropped, the links put back as they were when the window
//               opened, and every write of the project undone (a new project disappears)
#include "framework/uTelarAppEdicaoPastaArvore.h"
#include "platform/DataSet.h"

#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TtkvDBLookupComboBox;
class TtkvDBEdit;
class TtkvDBMemo;
class TtkvDBGrid;
class TtkvDBGridCaption;
class TtkvInstituicao;
class TvitProjetoEquipe;
class TdtmDexModuloProjeto;
class TdtmDexModuloProducao;

class TfDexProjetoPesquisa : public TfTelarAppEdicaoPastaArvore {
    Q_OBJECT
public:
    // On the projects module (the module-wide one when null) for the project `seqProjeto`
    // (-1: the project the project query stands on, prepared as EditaProjeto does).
    explicit TfDexProjetoPesquisa(QWidget* parent = nullptr, TdtmDexModuloProjeto* projeto = nullptr,
                                  int seqProjeto = -1);
    ~TfDexProjetoPesquisa() override;

    static QString Legenda();   // "Informações do projeto de pesquisa"

    // Header.
    QLabel* lblCoordenador = nullptr;
    QLabel* lblPrograma = nullptr;
    QLabel* lblProjeto = nullptr;
    // Identification.
    QGroupBox* grpProjeto = nullptr;
    TtkvDBEdit* edtNomeProjeto = nullptr;
    TtkvDBLookupComboBox* edtSituacao = nullptr;
    TtkvDBLookupComboBox* edtNatureza = nullptr;
    QLineEdit* edtPrograma = nullptr;
    QSpinBox* speAnoInicio = nullptr;
    QGroupBox* grpAlunos = nullptr;
    TtkvDBEdit* edtGraduacao = nullptr;
    TtkvDBEdit* edtEspecializacao = nullptr;
    TtkvDBEdit* edtMestradoAcademico = nullptr;
    TtkvDBEdit* edtMestradoProfissionalizante = nullptr;
    TtkvDBEdit* edtDoutorado = nullptr;
    // Description, team, funders, links.
    QWidget* tbsDetalhamento = nullptr;
    QWidget* tbsEquipe = nullptr;
    QWidget* tbsFinanciadores = nullptr;
    QWidget* tbsProducao = nullptr;
    QWidget* tbsTeses = nullptr;
    TtkvDBMemo* redDescricao = nullptr;
    TvitProjetoEquipe* vitProjetoEquipe = nullptr;
    TtkvDBGridCaption* gcpFinanciadores = nullptr;
    TtkvDBGrid* grdFinanciadores = nullptr;
    QComboBox* cbxProgramaAgencia = nullptr;
    TtkvDBLookupComboBox* edtNaturezaFinanciamento = nullptr;
    TtkvInstituicao* btnInstituicaoFinanciador = nullptr;
    TtkvDBGridCaption* gcpProducao = nullptr;
    TtkvDBGrid* grdProducao = nullptr;
    TtkvDBGridCaption* gcpTeses = nullptr;
    TtkvDBGrid* grdTeses = nullptr;

    plat::TDataSource dsrProjeto;
    plat::TDataSource dsrFinanciadores;
    plat::TDataSource dsrProducao;
    plat::TDataSource dsrTeses;

    int NumeroProjeto() const { return m_seq; }

    // The grids' actions (tests call them as the grids would).
    void IncluiFinanciador();
    void EditaFinanciador();
    void ApagaFinanciador();
    // The selection window for the production links (false) or the thesis links (true).
    void VinculaProducoes(bool teses);
    void ApagaVinculo(bool teses);
    // The chooser's choice for the funder being added or changed.
    void FinanciadorEscolhido();

    void btnConfirmarClick(QObject* sender) override;
    void btnCancelarClick(QObject* sender) override;
    void btnDesistirClick(QObject* sender) override;

protected:
    void FormShow() override;
    void AposMudarPagina(int indice) override;

private:
    void criaIdentificacao();
    void criaPaginas();
    void atualizaCabecalho();
    void anoMudou(int ano);
    void mostraAno();
    void programasDaLinha();
    void descarta();
    QList<int> vinculos(bool teses) const;
    void restauraVinculos(bool teses, const QList<int>& producoes);
    TdtmDexModuloProjeto& m_projeto;
    TdtmDexModuloProducao* m_producao = nullptr;
    int m_seq = 0;
    QList<int> m_producoesAntes, m_tesesAntes;
    bool m_vinculosMudaram = false;
    bool m_incluindoFinanciador = false;
    bool m_encerrado = false;
    bool m_mostrandoAno = false;
};

// Makes the projects module show this window for a project (EditaProjeto).
void InstalaJanelaProjeto(TdtmDexModuloProjeto& projeto);
