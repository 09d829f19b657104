/*
 * Edits one research project in a step wizard with identification, description, team, funders,
 * linked productions and theses, working on the project module's datasets through four data
 * sources that the controls and grids are bound to. FormShow records which productions and theses
 * are linked when the window opens. Confirming stores and validates the project row, confirms the
 * team and then the project, and closes the project. Cancelling, or destroying the window before
 * either close has run, goes through descarta: it undoes the team, the funder edit and the
 * project's logged writes, and puts the links back when they changed. InstalaJanelaProjeto makes
 * the project module open this window modally for a given project.
 */
#include "wizard/uDexProjetoPesquisa.h"

#include "components/utkvDBGrid.h"
#include "components/utkvDialogs.h"
#include "components/utkvInstituicao.h"
#include "cvdb/uvitDatabaseServ.h"
#include "environment/uDexGlobal.h"
#include "platform/ClientDataSet.h"
#include "platform/Exceptions.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexDataModuloProducao.h"
#include "session/uDexDataModuloProjeto.h"
#include "store/uDexDataModuloClones.h"
#include "components/utkvDBControles.h"
#include "wizard/uDexGridProducaoCeT.h"
#include "wizard/uvitProjetoEquipe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace plat;

DEX_REGISTRA_JANELA(TfDexProjetoPesquisa)

namespace {

const QString kSeqProjeto = QStringLiteral("SEQ_PROJETO");

// Uses the module passed in, otherwise the global one. It throws when neither exists, and because
// the constructor binds the reference m_projeto through this call, that throw stops the window
// from being built.
TdtmDexModuloProjeto& moduloProjeto(TdtmDexModuloProjeto* p)
{
    if (p) return *p;
    if (!dtmDexModuloProjeto) throw Exception(QStringLiteral("O módulo de projetos não foi criado."));
    return *dtmDexModuloProjeto;
}

// True while the dataset holds an edit or insert that has not been posted. Callers check it so
// that Post and Cancel run only on a pending change and Edit is not called twice.
bool editando(const TDataSet& t) { return t.State() == dsEdit || t.State() == dsInsert; }

// The buddy lets the label's mnemonic move focus to the partner widget.
QLabel* rotulo(QWidget* pai, const QString& texto, QWidget* parceiro = nullptr)
{
    auto* l = new QLabel(texto, pai);
    if (parceiro) l->setBuddy(parceiro);
    return l;
}

// Every column is forced read-only, so rows change only through the grid's button handlers and the
// controls under the grid, never in the cells.
TtkvDBGrid* grade(QWidget* pai, const char* nome, TDataSource* fonte, std::vector<TtkvColunaGrade> colunas,
                  TtkvGridButtons botoes)
{
    auto* g = new TtkvDBGrid(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect);
    for (auto& c : colunas) c.ReadOnly = true;
    g->SetColunas(std::move(colunas));
    g->SetGridButtons(botoes);
    g->SetDataSource(fonte);
    return g;
}

} // namespace

QString TfDexProjetoPesquisa::Legenda() { return QStringLiteral("Informações do projeto de pesquisa"); }

// m_producao is taken from the global production module and may be null. Each use checks it:
// VinculaProducoes throws, and the hint and restauraVinculos skip the work.
TfDexProjetoPesquisa::TfDexProjetoPesquisa(QWidget* parent, TdtmDexModuloProjeto* projeto, int seqProjeto)
    : TfTelarAppEdicaoPastaArvore(parent), m_projeto(moduloProjeto(projeto)), m_producao(dtmDexModuloProducao)
{
    DefineNomeClasse(QStringLiteral("TfDexProjetoPesquisa"));
    setWindowTitle(Legenda());
    resize(760, 520);

    TtkvDataSet& p = m_projeto.dstProjetoPesquisa;
    if (seqProjeto < 0) {
        // Run by class name: the project the list stands on, prepared as EditaProjeto does.
        if (!p.Active() || p.IsEmpty()) throw Exception(QStringLiteral("Não há projeto de pesquisa para mostrar."));
        // The selected row's SEQ_PROJETO becomes m_seq, and the project module is then filtered to
        // that project. An inactive or empty list throws before this point.
        p.CheckBrowseMode();
        p.LimpaAlteracoes();
        m_seq = p.FieldByName(kSeqProjeto).AsInteger();
        m_projeto.FiltraProjeto(m_seq);
    } else {
        // With an explicit sequence number the row is only located, when the dataset is open, and
        // no filter is applied here.
        m_seq = seqProjeto;
        if (p.Active()) p.Locate(kSeqProjeto, m_seq);
    }
    // The destructor unbinds these sources before the members are destroyed.
    dsrProjeto.SetDataSet(&p);
    dsrFinanciadores.SetDataSet(&m_projeto.cdsProjetoFinanciamento);
    dsrProducao.SetDataSet(&m_projeto.dstProjetoProducao);
    dsrTeses.SetDataSet(&m_projeto.dstProjetoTese);

    // Header: who, which programme, which project.
    auto* cabecalho = new QFrame(this);
    cabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    cabecalho->setFrameShape(QFrame::StyledPanel);
    auto* c = new QVBoxLayout(cabecalho);
    c->setContentsMargins(8, 4, 8, 4);
    c->setSpacing(1);
    lblCoordenador = new QLabel(cabecalho);
    lblCoordenador->setObjectName(QStringLiteral("lblCoordenador"));
    lblPrograma = new QLabel(cabecalho);
    lblPrograma->setObjectName(QStringLiteral("lblPrograma"));
    lblProjeto = new QLabel(cabecalho);
    lblProjeto->setObjectName(QStringLiteral("lblProjeto"));
    for (QLabel* l : {lblCoordenador, lblPrograma, lblProjeto}) c->addWidget(l);
    // Puts the header above the base window's contents. The cast relies on the base layout being a
    // vertical box.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, cabecalho);

    criaIdentificacao();
    criaPaginas();
    // The seven labels follow the order in which the pages exist: the base's first page, then the
    // five pages added by criaPaginas in order, then the base's final page.
    wztArvoreAcompanhamento->setItems({QStringLiteral("Identificação"), QStringLiteral("Descrição"), QStringLiteral("Equipe"),
                                       QStringLiteral("Financiadores"), QStringLiteral("Produção C&T"),
                                       QStringLiteral("Dissertações e Teses"), QStringLiteral("Fim")});
    SelecionaPagina(0);
    atualizaCabecalho();
}

TfDexProjetoPesquisa::~TfDexProjetoPesquisa()
{
    // Grids and data sources are detached here. The child widgets are deleted by the QWidget base
    // only after the members, including these data sources, are already gone.
    for (TtkvDBGrid* g : {grdFinanciadores, grdProducao, grdTeses}) g->SetDataSource(nullptr);
    for (TDataSource* d : {&dsrProjeto, &dsrFinanciadores, &dsrProducao, &dsrTeses}) d->SetDataSet(nullptr);
    // Closed without a confirm or a cancel (an error while it ran): nothing of it is kept.
    if (!m_encerrado) {
        try {
            descarta();
        } catch (...) {
        }
    }
}

void TfDexProjetoPesquisa::criaIdentificacao()
{
    auto* lay = new QVBoxLayout(tbsInicio);
    grpProjeto = new QGroupBox(QStringLiteral("Projeto"), tbsInicio);
    grpProjeto->setObjectName(QStringLiteral("grpProjeto"));
    auto* g = new QGridLayout(grpProjeto);
    edtNomeProjeto = new TtkvDBEdit(grpProjeto);
    edtNomeProjeto->setObjectName(QStringLiteral("edtNomeProjeto"));
    edtNomeProjeto->SetDataSource(&dsrProjeto);
    edtNomeProjeto->SetDataField(QStringLiteral("TXT_NOME_PROJETO"));
    // The header shows the project name, so it is refreshed once the name has been typed.
    connect(edtNomeProjeto, &QLineEdit::editingFinished, this, [this] { atualizaCabecalho(); });
    edtSituacao = new TtkvDBLookupComboBox(grpProjeto);
    edtSituacao->setObjectName(QStringLiteral("edtSituacao"));
    edtNatureza = new TtkvDBLookupComboBox(grpProjeto);
    edtNatureza->setObjectName(QStringLiteral("edtNatureza"));
    // The lookup lists are bound only when the clones module exists; otherwise the combos have no
    // list to show.
    if (TdtmDexModuloCDS_Clones* cl = dtmDexModuloCDS_Clones) {
        edtSituacao->SetListSource(&cl->cdsSituacaoProjeto, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
        edtNatureza->SetListSource(&cl->cdsNaturezaProjeto, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    }
    edtSituacao->SetDataSource(&dsrProjeto);
    edtSituacao->SetDataField(QStringLiteral("TPO_SITUACAO"));
    edtNatureza->SetDataSource(&dsrProjeto);
    edtNatureza->SetDataField(QStringLiteral("TPO_NATUREZA"));
    edtPrograma = new QLineEdit(grpProjeto);
    edtPrograma->setObjectName(QStringLiteral("edtPrograma"));
    edtPrograma->setReadOnly(true);
    speAnoInicio = new QSpinBox(grpProjeto);
    speAnoInicio->setObjectName(QStringLiteral("speAnoInicio"));
    // qMax keeps the range from being inverted. For example, a missing or non-numeric base year
    // converts to 0, which gives the range 1900..1900.
    speAnoInicio->setRange(1900, qMax(1900, DadosSessao[sesAnoBase].toInt()));
    // Every spin change goes through anoMudou, which writes the year into the project row.
    connect(speAnoInicio, qOverload<int>(&QSpinBox::valueChanged), this, [this](int a) { TrataErros([&] { anoMudou(a); }); });
    int linha = 0;
    for (const auto& [texto, w] : std::initializer_list<std::pair<QString, QWidget*>>{
             {QStringLiteral("Nome do projeto"), edtNomeProjeto},
             {QStringLiteral("Situação"), edtSituacao},
             {QStringLiteral("Natureza"), edtNatureza},
             {QStringLiteral("Programa"), edtPrograma},
             {QStringLiteral("Ano de início"), speAnoInicio}}) {
        QLabel* l = rotulo(grpProjeto, texto, w);
        // Programa only shows the course and institution and is read-only, so it is the one field
        // not marked mandatory.
        if (w != edtPrograma) MarcaObrigatorio(l);
        g->addWidget(l, linha, 0);
        g->addWidget(w, linha++, 1);
    }
    g->setColumnStretch(1, 1);
    lay->addWidget(grpProjeto);

    grpAlunos = new QGroupBox(QStringLiteral("Alunos envolvidos no projeto "), tbsInicio);
    grpAlunos->setObjectName(QStringLiteral("grpAlunos"));
    auto* a = new QGridLayout(grpAlunos);
    const std::pair<const char*, const char*> alunos[] = {{"Graduação", "NRO_GRADUACAO"},
                                                          {"Especialização", "NRO_ESPECIALIZACAO"},
                                                          {"Mestrado acadêmico", "NRO_MESTRADO_ACAD"},
                                                          {"Mestrado profissionalizante", "NRO_MESTRADO_PROFIS"},
                                                          {"Doutorado", "NRO_DOUTORADO"}};
    TtkvDBEdit** campos[] = {&edtGraduacao, &edtEspecializacao, &edtMestradoAcademico, &edtMestradoProfissionalizante,
                             &edtDoutorado};
    const char* nomes[] = {"edtGraduacao", "edtEspecializacao", "edtMestradoAcademico", "edtMestradoProfissionalizante",
                           "edtDoutorado"};
    // The five student-count fields hold two digits (0 to 99) and sit three to a grid row: row
    // i/3, label column (i%3)*2, with the edit beside it. For example, i=4 goes in row 1, columns
    // 2 and 3.
    for (int i = 0; i < 5; ++i) {
        auto* e = new TtkvDBEdit(grpAlunos);
        e->setObjectName(QString::fromLatin1(nomes[i]));
        e->setMaxLength(2);
        e->setValidator(new QIntValidator(0, 99, e));
        e->SetDataSource(&dsrProjeto);
        e->SetDataField(QString::fromLatin1(alunos[i].second));
        *campos[i] = e;
        a->addWidget(rotulo(grpAlunos, QString::fromUtf8(alunos[i].first), e), i / 3, (i % 3) * 2);
        a->addWidget(e, i / 3, (i % 3) * 2 + 1);
    }
    lay->addWidget(grpAlunos);
    lay->addStretch(1);
}

void TfDexProjetoPesquisa::criaPaginas()
{
    // Description.
    tbsDetalhamento = AdicionaPagina(QStringLiteral("tbsDetalhamento"), QStringLiteral("Detalhamento"));
    auto* d = new QVBoxLayout(tbsDetalhamento);
    d->addWidget(rotulo(tbsDetalhamento, QStringLiteral("Descrição")));
    redDescricao = new TtkvDBMemo(tbsDetalhamento);
    redDescricao->setObjectName(QStringLiteral("redDescricao"));
    redDescricao->SetDataSource(&dsrProjeto);
    redDescricao->SetDataField(QStringLiteral("DSC_PROJETO"));
    d->addWidget(redDescricao, 1);

    // Team.
    tbsEquipe = AdicionaPagina(QStringLiteral("tbsEquipe"), QStringLiteral("Equipe"));
    auto* e = new QVBoxLayout(tbsEquipe);
    vitProjetoEquipe = new TvitProjetoEquipe(tbsEquipe);
    // The team control reports a change of responsible person, and the header is then redrawn.
    vitProjetoEquipe->evtMudouResponsavel = [this](const QString&) { atualizaCabecalho(); };
    e->addWidget(vitProjetoEquipe);

    // Funders.
    tbsFinanciadores = AdicionaPagina(QStringLiteral("tbsFinanciadores"), QStringLiteral("Financiadores"));
    auto* f = new QGridLayout(tbsFinanciadores);
    gcpFinanciadores = new TtkvDBGridCaption(tbsFinanciadores);
    gcpFinanciadores->setObjectName(QStringLiteral("gcpFinanciadores"));
    gcpFinanciadores->SetCaption(QStringLiteral("Financiadores"));
    grdFinanciadores = grade(tbsFinanciadores, "grdFinanciadores", &dsrFinanciadores,
                             {TtkvColunaGrade::Campo(QStringLiteral("Sgl_Instituicao"), QStringLiteral("Financiadora"), 150),
                              TtkvColunaGrade::Campo(QStringLiteral("Nme_ComplementoAgencia"), QStringLiteral("Programa"), 170),
                              TtkvColunaGrade::Campo(QStringLiteral("NaturezaFinanciamento"), QStringLiteral("Natureza"), 170)},
                             ggoEdit | ggoDelete | ggoInsert);
    gcpFinanciadores->SetGrid(grdFinanciadores);
    f->addWidget(gcpFinanciadores, 0, 0, 1, 4);
    f->addWidget(grdFinanciadores, 1, 0, 1, 4);
    cbxProgramaAgencia = new QComboBox(tbsFinanciadores);
    cbxProgramaAgencia->setObjectName(QStringLiteral("cbxProgramaAgencia"));
    cbxProgramaAgencia->setEditable(true);
    cbxProgramaAgencia->lineEdit()->setMaxLength(20);
    // Writes the typed or chosen programme into the current funder row, putting the row into edit
    // when needed. It does nothing when there is no row, when the combo is disabled, or when the
    // text already matches the row, so a redisplay never leaves a needless edit behind.
    connect(cbxProgramaAgencia, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        TrataErros([&] {
            TClientDataSet& fin = m_projeto.cdsProjetoFinanciamento;
            if (!fin.Active() || fin.IsEmpty() || !cbxProgramaAgencia->isEnabled()) return;
            if (fin.FieldByName(QStringLiteral("Nme_ComplementoAgencia")).AsString() == t) return;
            if (!editando(fin)) fin.Edit();
            fin.FieldByName(QStringLiteral("Nme_ComplementoAgencia")).SetAsString(t);
        });
    });
    edtNaturezaFinanciamento = new TtkvDBLookupComboBox(tbsFinanciadores);
    edtNaturezaFinanciamento->setObjectName(QStringLiteral("edtNaturezaFinanciamento"));
    if (TdtmDexModuloCDS_Clones* cl = dtmDexModuloCDS_Clones)
        edtNaturezaFinanciamento->SetListSource(&cl->cdsCloneNaturezaFinanciamento, QStringLiteral("Codigo"),
                                           QStringLiteral("Descricao"));
    edtNaturezaFinanciamento->SetDataSource(&dsrFinanciadores);
    edtNaturezaFinanciamento->SetDataField(QStringLiteral("TPO_NATUREZA"));
    f->addWidget(rotulo(tbsFinanciadores, QStringLiteral("Programa"), cbxProgramaAgencia), 2, 0);
    f->addWidget(cbxProgramaAgencia, 2, 1);
    f->addWidget(rotulo(tbsFinanciadores, QStringLiteral("Natureza"), edtNaturezaFinanciamento), 2, 2);
    f->addWidget(edtNaturezaFinanciamento, 2, 3);
    btnInstituicaoFinanciador = new TtkvInstituicao(tbsFinanciadores);
    btnInstituicaoFinanciador->setObjectName(QStringLiteral("btnInstituicaoFinanciador"));
    btnInstituicaoFinanciador->setFixedSize(59, 53);
    btnInstituicaoFinanciador->setHint(QStringLiteral("Escolher Instituição"));
    btnInstituicaoFinanciador->setEnmEstilo(ieaAgenciaFomento);
    // Funding agencies are seldom teaching institutions: the list holds every agency.
    btnInstituicaoFinanciador->bolInstituicoesEnsino = false;
    btnInstituicaoFinanciador->evtNaConfirmacao = [this](TtkvInstituicao&) { TrataErros([this] { FinanciadorEscolhido(); }); };
    f->addWidget(btnInstituicaoFinanciador, 3, 3, Qt::AlignRight);
    f->setRowStretch(1, 1);
    f->setColumnStretch(1, 1);
    f->setColumnStretch(3, 1);
    // Insert and edit open the institution selection. Its confirmation lands in
    // FinanciadorEscolhido, which either adds a funder row or rewrites the current one.
    grdFinanciadores->OnInsert = [this](TtkvDBGrid&) { TrataErros([this] { IncluiFinanciador(); }); };
    grdFinanciadores->OnEdit = [this](TtkvDBGrid&) { TrataErros([this] { EditaFinanciador(); }); };
    grdFinanciadores->OnDelete = [this](TtkvDBGrid&) { TrataErros([this] { ApagaFinanciador(); }); };
    // Selecting a row toggles it. A pending edit is posted; otherwise the row's programmes are
    // loaded and the row enters edit so the combos below write into it.
    grdFinanciadores->OnSelect = [this](TtkvDBGrid&) {
        TrataErros([this] {
            TClientDataSet& fin = m_projeto.cdsProjetoFinanciamento;
            if (editando(fin)) {
                fin.Post();
            } else if (fin.Active() && !fin.IsEmpty()) {
                programasDaLinha();
                fin.Edit();
            }
        });
    };

    // Linked productions and theses.
    auto paginaVinculos = [this](const char* nome, const QString& legenda, const QString& titulo, TDataSource* fonte,
                                 TtkvDBGridCaption*& caption, TtkvDBGrid*& g, const char* nomeGrade, bool teses,
                                 const QString& tituloColuna) {
        // The caption name is "gcp" plus the grid name minus its first three letters, so
        // "grdProducao" gives "gcpProducao".
        QWidget* pagina = AdicionaPagina(QString::fromLatin1(nome), legenda);
        auto* l = new QVBoxLayout(pagina);
        caption = new TtkvDBGridCaption(pagina);
        caption->setObjectName(QStringLiteral("gcp") + QString::fromLatin1(nomeGrade).mid(3));
        caption->SetCaption(titulo);
        g = grade(pagina, nomeGrade, fonte,
                  {TtkvColunaGrade::Campo(QStringLiteral("Titulo_Producao"), tituloColuna, 380),
                   TtkvColunaGrade::Campo(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 200)},
                  teses ? TtkvGridButtons(ggoInsert | ggoEdit | ggoDelete)
                        : TtkvGridButtons(ggoInsert | ggoEdit | ggoDelete | ggoFilter));
        caption->SetGrid(g);
        l->addWidget(caption);
        l->addWidget(g, 1);
        // Insert, edit, select and filter all open the same selection window. Delete removes only
        // the current link.
        g->OnInsert = g->OnEdit = g->OnSelect = g->OnFilter = [this, teses](TtkvDBGrid&) {
            TrataErros([this, teses] { VinculaProducoes(teses); });
        };
        g->OnDelete = [this, teses](TtkvDBGrid&) { TrataErros([this, teses] { ApagaVinculo(teses); }); };
        // The hint text is the reference of the production in the dataset's current row, built
        // from its SEQ_PRODUCAO. The integer argument is not used.
        g->evtGridHintEvent = [this, fonte](TtkvDBGrid&, int, QString& texto) {
            TDataSet* ds = fonte->DataSet();
            if (m_producao && ds && ds->Active() && !ds->IsEmpty())
                texto = m_producao->MontaReferencia(ds->FieldByName(QStringLiteral("SEQ_PRODUCAO")).AsInteger());
        };
        return pagina;
    };
    tbsProducao = paginaVinculos("tbsProducao", QStringLiteral("Produção C&T"),
                                 QStringLiteral("Produção intelectual relacionada ao projeto de pesquisa"), &dsrProducao,
                                 gcpProducao, grdProducao, "grdProducao", false, QStringLiteral("Título da produção"));
    tbsTeses = paginaVinculos("tbsTeses", QStringLiteral("Dissertações e Teses"),
                              QStringLiteral("Dissertações e Teses relacionadas ao projeto de pesquisa"), &dsrTeses, gcpTeses,
                              grdTeses, "grdTeses", true, QStringLiteral("Título"));
}

void TfDexProjetoPesquisa::atualizaCabecalho()
{
    lblCoordenador->setText(QStringLiteral("Coordenador : ") + DadosSessao[sesNomeProfessor].toString());
    lblPrograma->setText(QStringLiteral("Programa : ") + DadosSessao[sesNomeCurso].toString());
    TtkvDataSet& p = m_projeto.dstProjetoPesquisa;
    // The name is empty when the project dataset is closed or has no rows.
    const QString nome = p.Active() && !p.IsEmpty() ? p.FieldByName(QStringLiteral("TXT_NOME_PROJETO")).AsString() : QString();
    lblProjeto->setText(QStringLiteral("Projeto : ") + nome);
}

void TfDexProjetoPesquisa::FormShow()
{
    TfTelarAppEdicaoPastaArvore::FormShow();
    // Prefers the main module's database and falls back to the service database when that module
    // does not exist.
    TDAODatabase* banco = dtmDexModuloPrincipal ? &dtmDexModuloPrincipal->Banco() : DatabaseServico();
    btnInstituicaoFinanciador->setObjDatabase(banco);
    btnInstituicaoFinanciador->DefineIdentificador(DadosSessao[sesIdCV].toString());
    // The team control is given the session's CV, activity and function keys together with this
    // project's sequence number.
    vitProjetoEquipe->DefineProjeto({DadosSessao[sesIdCV], DadosSessao[sesSeqAtividade], DadosSessao[sesSeqFuncao], m_seq});
    edtPrograma->setText(DadosSessao[sesNomeCurso].toString() + QStringLiteral(" - ") + DadosSessao[sesNomeInstituicao].toString());
    // The maximum is reset because the session's base year is read again at show time.
    speAnoInicio->setMaximum(qMax(1900, DadosSessao[sesAnoBase].toInt()));
    mostraAno();
    // These snapshots are what descarta restores when links were changed and the window is
    // cancelled. The change flag starts false on each show.
    m_producoesAntes = vinculos(false);
    m_tesesAntes = vinculos(true);
    m_vinculosMudaram = false;
    atualizaCabecalho();
}

void TfDexProjetoPesquisa::AposMudarPagina(int indice)
{
    TfTelarAppEdicaoPastaArvore::AposMudarPagina(indice);
    // Returns while the identification widgets have not been created yet.
    if (!edtNomeProjeto) return;
    // The project's row is stored when the professor moves on, so the other pages see it.
    TtkvDataSet& p = m_projeto.dstProjetoPesquisa;
    // Posting on every page change keeps the row stored while the professor moves between steps.
    if (p.Active() && editando(p)) TrataErros([&] { p.Post(); });
    atualizaCabecalho();
}

void TfDexProjetoPesquisa::mostraAno()
{
    TtkvDataSet& p = m_projeto.dstProjetoPesquisa;
    if (!p.Active() || p.IsEmpty()) return;
    // The flag and the signal blocker together keep the redisplay from being written back by
    // anoMudou.
    m_mostrandoAno = true;
    {
        QSignalBlocker b(speAnoInicio);
        const int ano = p.FieldByName(QStringLiteral("ANO_INIC")).AsString().toInt();
        // A missing, zero or non-numeric ANO_INIC shows the spin's maximum, which is the base
        // year. Nothing is written to the row in that case.
        speAnoInicio->setValue(ano > 0 ? ano : speAnoInicio->maximum());
    }
    m_mostrandoAno = false;
}

void TfDexProjetoPesquisa::anoMudou(int ano)
{
    // Ignores changes made by mostraAno itself.
    if (m_mostrandoAno) return;
    TtkvDataSet& p = m_projeto.dstProjetoPesquisa;
    if (!p.Active() || p.IsEmpty()) return;
    // An out-of-range value shows the allowed bounds and puts the stored year back on screen.
    if (ano < speAnoInicio->minimum() || ano > speAnoInicio->maximum()) {
        MostraMensagem(QStringLiteral("O valor deve estar compreendido entre %1 e %2")
                           .arg(speAnoInicio->minimum())
                           .arg(speAnoInicio->maximum()));
        mostraAno();
        return;
    }
    if (!editando(p)) p.Edit();
    // The year is stored as text, for example 2015 becomes "2015".
    p.FieldByName(QStringLiteral("ANO_INIC")).SetAsString(QString::number(ano));
}

// ---- Funders ---------------------------------------------------------------------------------------------

void TfDexProjetoPesquisa::programasDaLinha()
{
    // The combo's signals are blocked so that filling it does not write the list's first item back
    // into the row. The list holds the programmes of the row's COD_INST, and the edit text is set
    // to the stored programme.
    TClientDataSet& fin = m_projeto.cdsProjetoFinanciamento;
    QSignalBlocker b(cbxProgramaAgencia);
    cbxProgramaAgencia->clear();
    if (!fin.Active() || fin.IsEmpty()) return;
    cbxProgramaAgencia->addItems(m_projeto.ProgramasAgencia(fin.FieldByName(QStringLiteral("COD_INST")).AsString()));
    cbxProgramaAgencia->setEditText(fin.FieldByName(QStringLiteral("Nme_ComplementoAgencia")).AsString());
}

void TfDexProjetoPesquisa::IncluiFinanciador()
{
    TClientDataSet& fin = m_projeto.cdsProjetoFinanciamento;
    // A pending funder edit is posted before the selection opens for a new funder.
    if (editando(fin)) fin.Post();
    btnInstituicaoFinanciador->LimpaSelecao();
    m_incluindoFinanciador = true;
    // The guard clears m_incluindoFinanciador when this function returns, even if AbreSelecao
    // throws. The flag is therefore true only during the AbreSelecao call.
    struct Fim { bool& b; ~Fim() { b = false; } } fim{m_incluindoFinanciador};
    btnInstituicaoFinanciador->AbreSelecao();
}

void TfDexProjetoPesquisa::EditaFinanciador()
{
    TClientDataSet& fin = m_projeto.cdsProjetoFinanciamento;
    if (!fin.Active() || fin.IsEmpty()) return;
    // A second edit press on a row that is already in edit posts it and opens nothing.
    if (editando(fin)) {
        fin.Post();
        return;
    }
    const QString propria = fin.FieldByName(QStringLiteral("COD_INST_OUTRA")).AsString();
    btnInstituicaoFinanciador->LimpaSelecao();
    // Preselects the institution's own code from COD_INST_OUTRA when it is set, otherwise
    // COD_INST.
    btnInstituicaoFinanciador->DefineCodigo(propria.isEmpty() ? fin.FieldByName(QStringLiteral("COD_INST")).AsString() : propria);
    m_incluindoFinanciador = false;
    btnInstituicaoFinanciador->AbreSelecao();
}

void TfDexProjetoPesquisa::FinanciadorEscolhido()
{
    TtkvInstituicao& e = *btnInstituicaoFinanciador;
    const QString codigo = e.CodigoSelecionado();
    // Nothing happens when no code was chosen or when the selection is no longer open.
    if (codigo.isEmpty() || !btnInstituicaoFinanciador->SelecaoAberta()) return;
    const TValoresInstituicao& v = e.Valores();
    // The include flag decides whether a new funder row is added or the current row's institution
    // is rewritten. Either way the programme list is reloaded for the new institution.
    if (m_incluindoFinanciador) m_projeto.IncluiFinanciador(codigo, e.EntradaPropria(), e.NomeSelecionado(), v.siglaInstituicao);
    else m_projeto.EscreveInstituicaoFinanciador(codigo, e.EntradaPropria(), e.NomeSelecionado(), v.siglaInstituicao);
    programasDaLinha();
}

void TfDexProjetoPesquisa::ApagaFinanciador()
{
    TClientDataSet& fin = m_projeto.cdsProjetoFinanciamento;
    if (!fin.Active()) return;
    // While the row is in edit, delete cancels the edit; only a posted row is actually deleted.
    if (editando(fin)) fin.Cancel();
    else if (!fin.IsEmpty()) fin.Delete();
}

// ---- Production and thesis links ------------------------------------------------------------------------

QList<int> TfDexProjetoPesquisa::vinculos(bool teses) const
{
    // Returns the SEQ_PRODUCAO of each visible row of the link query. The list is empty when the
    // query is closed or has no such field.
    QList<int> l;
    TtkvDataSet& q = teses ? m_projeto.dstProjetoTese : m_projeto.dstProjetoProducao;
    if (!q.Active()) return l;
    const TField* f = q.FindField(QStringLiteral("SEQ_PRODUCAO"));
    if (!f) return l;
    for (int r = 0; r < q.ViewRowCount(); ++r) l << q.ViewValue(r, f->Index()).toInt();
    return l;
}

void TfDexProjetoPesquisa::VinculaProducoes(bool teses)
{
    // Throws before anything opens when the production module does not exist.
    if (!m_producao) throw Exception(QStringLiteral("O módulo de produção não foi criado."));
    const QString ano = DadosSessao[sesAnoBase].toString();
    {
        TfDexGridProducaoCeT janela(this, m_producao, &m_projeto);
        if (teses) {
            janela.DefineModo(TfDexGridProducaoCeT::ModoProjetoTese());
            // Theses mode limits the list to type 4 and hides the filter button; productions use
            // the default filter.
            janela.DefineFiltro(TConjuntoTipos{4});
            janela.DefinePrompt(QStringLiteral("Indique a(s) tese(s) vinculada(s) ao projeto de pesquisa"));
            janela.setWindowTitle(QStringLiteral("Tese e dissertações de ") + ano);
            janela.DefineBotaoFiltro(false);
        } else {
            janela.DefineModo(TfDexGridProducaoCeT::ModoProjetoProducao());
            janela.DefineFiltro(FiltroPadrao());
            janela.DefinePrompt(QStringLiteral("Indique as produções vinculadas ao projeto de pesquisa"));
            janela.setWindowTitle(QStringLiteral("Produção de ") + ano);
        }
        // The selection window lives inside this block, so it is destroyed before the link query
        // is read again. Only an OK result marks the links as changed.
        if (janela.exec() == mrOk) m_vinculosMudaram = true;
    }
    // The links read again, with the productions' titles.
    TtkvDataSet& q = teses ? m_projeto.dstProjetoTese : m_projeto.dstProjetoProducao;
    // Reopened for this project with the session's keys, so the grid shows the new links with
    // their titles.
    q.Close();
    q.ParamByName(QStringLiteral("pSeqProjeto")).SetAsInteger(m_seq);
    AbreConsultaSessao(q, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 1);
}

void TfDexProjetoPesquisa::ApagaVinculo(bool teses)
{
    TtkvDataSet& q = teses ? m_projeto.dstProjetoTese : m_projeto.dstProjetoProducao;
    if (!q.Active() || q.IsEmpty()) return;
    q.Delete();
    // Any deletion marks the links changed, so a later cancel restores the snapshot.
    m_vinculosMudaram = true;
}

void TfDexProjetoPesquisa::restauraVinculos(bool teses, const QList<int>& producoes)
{
    // Opens the link query when it is closed. It then builds an in-memory one-column set holding
    // the snapshot's production numbers, marks those productions and relinks them through the
    // query. An empty snapshot marks nothing.
    if (!m_producao) return;
    TtkvDataSet& q = teses ? m_projeto.dstProjetoTese : m_projeto.dstProjetoProducao;
    if (!q.Active()) {
        q.ParamByName(QStringLiteral("pSeqProjeto")).SetAsInteger(m_seq);
        AbreConsultaSessao(q, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 1);
    }
    TClientDataSet marcas;
    marcas.FieldDefs().Add(QStringLiteral("SEQ_PRODUCAO"), ftInteger);
    marcas.CreateDataSet();
    for (int n : producoes) marcas.AppendRecord({n});
    m_producao->MarcaProducoes(marcas);
    m_producao->VinculaProducoesProjeto(q);
}

// ---- Confirm and cancel -----------------------------------------------------------------------------------

void TfDexProjetoPesquisa::btnConfirmarClick(QObject*)
{
    // The project row is posted and validated first; when validation fails the method returns and
    // nothing else is confirmed.
    TtkvDataSet& p = m_projeto.dstProjetoPesquisa;
    if (editando(p)) p.Post();
    if (!m_projeto.ValidaProjeto()) return;
    TClientDataSet& fin = m_projeto.cdsProjetoFinanciamento;
    if (editando(fin)) fin.Post();
    // The team first: if the CV refuses it, nothing is confirmed and the window stays.
    if (vitProjetoEquipe->dstCGridData().Active()) vitProjetoEquipe->Confirma();
    m_projeto.ConfirmaProjeto();
    // Set only after ConfirmaProjeto returns. If that call throws, the flag stays false and the
    // destructor discards the project instead.
    m_encerrado = true;
    m_projeto.FechaProjeto();
    Confirma();
}

void TfDexProjetoPesquisa::descarta()
{
    // Set first so the destructor does not run the discard a second time.
    m_encerrado = true;
    try {
        // A failure while undoing the team is swallowed, so the funder, project and link undo
        // still run.
        if (vitProjetoEquipe->dstCGridData().Active()) vitProjetoEquipe->Descarta();
    } catch (...) {
    }
    TClientDataSet& fin = m_projeto.cdsProjetoFinanciamento;
    if (fin.Active() && editando(fin)) fin.Cancel();
    // The writes logged since the queries were last read go back first; the links chosen in
    // the selection window (the link queries were read again after it) are then put back as
    // they were when the window opened, which also takes a new project's links away.
    m_projeto.CancelaProjeto();
    // Restore failures are shown with their details and not rethrown, so FechaProjeto is still
    // reached.
    if (m_vinculosMudaram) {
        try {
            restauraVinculos(false, m_producoesAntes);
            restauraVinculos(true, m_tesesAntes);
        } catch (const std::exception& e) {
            MensagemDlgDetalhes(TdtmDexModuloProjeto::TextoDesfazerFalhou(), tmError, {bmOK}, 0, exceptionText(e), false);
        }
    }
    m_projeto.FechaProjeto();
}

void TfDexProjetoPesquisa::btnCancelarClick(QObject*)
{
    // When Cancela returns false, nothing is discarded.
    if (!Cancela()) return;
    descarta();
}

void TfDexProjetoPesquisa::btnDesistirClick(QObject*)
{
    // Behaves exactly like the cancel button.
    if (!Cancela()) return;
    descarta();
}

void InstalaJanelaProjeto(TdtmDexModuloProjeto& projeto)
{
    // The installed callback builds the window for the given module and project and returns the
    // modal result of exec.
    projeto.JanelaProjeto = [](TdtmDexModuloProjeto& m, int seqProjeto) {
        // The window frees itself when closed.
        auto* janela = new TfDexProjetoPesquisa(JanelaPrincipalFramework(), &m, seqProjeto);
        return janela->exec();
    };
}
