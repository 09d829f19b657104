/*
 * Shows the professor's other activities in a grid over the clone module's cdsOutraAtuacao, edited
 * in a panel over its twin cdsCloneOutraAtuacao. Both cursors are kept on the same row by the key
 * Seq_OutraAtuacao. An insert asks the clone module for a new row and remembers its key and the
 * table's numbering from before. A selection locates that key in the twin and opens the panel.
 * Confirm posts the twin and refreshes the grid's table; cancel discards the edit and, for a row
 * just inserted, deletes it and rewinds the numbering. The institution chooser first asks whether
 * the activity is in a graduate programme, then the choice is classified through the principal
 * module and written into the panel's fields. PreparaExibicao must run first: each action returns
 * early while m_clones is null.
 */
#include "wizard/uDexFraOutrasAtuacoes.h"

#include "components/utkvDBGrid.h"
#include "components/utkvDialogs.h"
#include "components/utkvInstituicao.h"
#include "cvdb/uvitDatabaseServ.h"
#include "environment/uDexGlobal.h"
#include "framework/uTelarApp.h"
#include "framework/uTelarAppBarraBotao.h"
#include "platform/ClientDataSet.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexModulosSessao.h"
#include "store/uDexDataModuloClones.h"
#include "components/utkvDBControles.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

using namespace plat;

namespace {

// This key ties the grid selection, every Locate and the auto-increment rewind together.
const QString kChave = QStringLiteral("Seq_OutraAtuacao");
const QString kComentario = QStringLiteral("Comentário");

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// Builds a raised bar button with a framework glyph, sized by the button bar for a width of 54.
TtkvButton* botao(QWidget* pai, const char* nome, const QString& texto, const char* glyph)
{
    auto* b = new TtkvButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setRaioBotao(30);
    b->setGlyph(GlyphFramework(QString::fromLatin1(glyph)));
    TfTelarAppBarraBotao::AjustaBotaoBarra(b, 54);
    return b;
}

// True in edit or insert state; decides whether there is anything to post or cancel.
bool editando(const TDataSet& t) { return t.State() == dsEdit || t.State() == dsInsert; }

} // namespace

TfraOutrasAtuacoes::TfraOutrasAtuacoes(QWidget* parent) : TDexQuadroAssistente(parent)
{
    setObjectName(QStringLiteral("fraOutrasAtuacoes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    gcpOutrasAtuacoes = new TtkvDBGridCaption(this);
    gcpOutrasAtuacoes->setObjectName(QStringLiteral("gcpOutrasAtuacoes"));
    gcpOutrasAtuacoes->SetCaption(QStringLiteral("Outras atuações"));
    layout->addWidget(gcpOutrasAtuacoes);

    splOutrasAtuacoes = new QSplitter(Qt::Vertical, this);
    splOutrasAtuacoes->setObjectName(QStringLiteral("splOutrasAtuacoes"));
    splOutrasAtuacoes->setChildrenCollapsible(false);
    layout->addWidget(splOutrasAtuacoes, 1);

    grdOutrasAtuacoes = new TtkvDBGrid(splOutrasAtuacoes);
    grdOutrasAtuacoes->setObjectName(QStringLiteral("grdOutrasAtuacoes"));
    // Whole rows are selected and deletions are confirmed; the grid offers only insert and delete
    // buttons.
    grdOutrasAtuacoes->SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgConfirmDelete);
    grdOutrasAtuacoes->SetDefaultDrawing(false);
    grdOutrasAtuacoes->SetCorSelecao(Qt::yellow);
    grdOutrasAtuacoes->SetCamposChaves(kChave);
    grdOutrasAtuacoes->SetGridButtons(ggoDelete | ggoInsert);
    grdOutrasAtuacoes->SetColunas({TtkvColunaGrade::Campo(QStringLiteral("Entidade"), QStringLiteral("Entidade"), 230),
                                   TtkvColunaGrade::Campo(QStringLiteral("Atividade"), QStringLiteral("Atividade"), 150),
                                   TtkvColunaGrade::Campo(QStringLiteral("Dsc_Pais"), QStringLiteral("País"), 110),
                                   TtkvColunaGrade::Campo(QStringLiteral("Cod_UF"), QStringLiteral("UF"), 40)});
    // All columns are read-only, so rows are changed only through the panel.
    for (int i = 0; i < grdOutrasAtuacoes->ColunaCount(); ++i) grdOutrasAtuacoes->Coluna(i).ReadOnly = true;
    grdOutrasAtuacoes->SetDataSource(&dsrOutraAtuacao);
    gcpOutrasAtuacoes->SetGrid(grdOutrasAtuacoes);
    // Each grid event runs inside TrataErros, so an exception from an action is handled there
    // instead of escaping the grid.
    grdOutrasAtuacoes->OnInsert = [this](TtkvDBGrid&) { TrataErros([this] { Inclui(); }); };
    grdOutrasAtuacoes->OnSelect = [this](TtkvDBGrid&) { TrataErros([this] { Seleciona(); }); };
    grdOutrasAtuacoes->OnDelete = [this](TtkvDBGrid&) { TrataErros([this] { Apaga(); }); };
    // Watched for FocusIn in eventFilter.
    grdOutrasAtuacoes->installEventFilter(this);

    pnlOutrasAtuacoes = new QFrame(splOutrasAtuacoes);
    pnlOutrasAtuacoes->setObjectName(QStringLiteral("pnlOutrasAtuacoes"));
    pnlOutrasAtuacoes->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(pnlOutrasAtuacoes);
    g->addWidget(rotulo(pnlOutrasAtuacoes, "lblEntidade", QStringLiteral("Entidade")), 0, 0);
    edtEntidade = new TtkvDBLookupComboBox(pnlOutrasAtuacoes);
    edtEntidade->setObjectName(QStringLiteral("edtEntidade"));
    g->addWidget(edtEntidade, 0, 1, 1, 3);
    g->addWidget(rotulo(pnlOutrasAtuacoes, "lblAtividade", QStringLiteral("Atividade")), 1, 0);
    edtAtividade = new TtkvDBLookupComboBox(pnlOutrasAtuacoes);
    edtAtividade->setObjectName(QStringLiteral("edtAtividade"));
    g->addWidget(edtAtividade, 1, 1, 1, 3);
    g->addWidget(rotulo(pnlOutrasAtuacoes, "lblPais", QStringLiteral("País")), 2, 0);
    lucPaisOutra = new TtkvDBLookupComboBox(pnlOutrasAtuacoes);
    lucPaisOutra->setObjectName(QStringLiteral("lucPaisOutra"));
    g->addWidget(lucPaisOutra, 2, 1);
    lblUF = rotulo(pnlOutrasAtuacoes, "lblUF", QStringLiteral("UF"));
    g->addWidget(lblUF, 2, 2);
    edtUF = new TtkvDBLookupComboBox(pnlOutrasAtuacoes);
    edtUF->setObjectName(QStringLiteral("edtUF"));
    g->addWidget(edtUF, 2, 3);
    g->addWidget(rotulo(pnlOutrasAtuacoes, "lblComentario", QStringLiteral("Comentário")), 3, 0);
    edtInstituicaoOutra = new TtkvDBMemo(pnlOutrasAtuacoes);
    edtInstituicaoOutra->setObjectName(QStringLiteral("edtInstituicaoOutra"));
    edtInstituicaoOutra->Maximo = 60;
    edtInstituicaoOutra->setFixedHeight(48);
    g->addWidget(edtInstituicaoOutra, 3, 1, 1, 3);

    auto* botoes = new QGridLayout;
    btnInstituicaoOutraAtuacao = new TtkvInstituicao(pnlOutrasAtuacoes);
    btnInstituicaoOutraAtuacao->setObjectName(QStringLiteral("btnInstituicaoOutraAtuacao"));
    btnInstituicaoOutraAtuacao->setHint(QStringLiteral("Escolher Instituição"));
    btnInstituicaoOutraAtuacao->setFixedSize(59, 53);
    btnInstituicaoOutraAtuacao->setEnmEstilo(ieaInstituicaoOrgao);
    btnInstituicaoOutraAtuacao->strGrauCurso = QStringLiteral("MD");
    btnInstituicaoOutraAtuacao->bolUsarTabelaOutra = true;
    // Other activities happen at any kind of entity (agencies, institutes, companies): the
    // classification tells them apart, so the list is not kept to teaching institutions.
    btnInstituicaoOutraAtuacao->bolInstituicoesEnsino = false;
    // When the question is cancelled, Abort is called, so the chooser does not go on.
    btnInstituicaoOutraAtuacao->evtAntesClique = [this](TtkvInstituicao&) {
        if (!AntesDoEscolhedor()) Abort();
    };
    btnInstituicaoOutraAtuacao->evtNaConfirmacao = [this](TtkvInstituicao& e) {
        TrataErros([this, &e] { ClassificaEscolha(e.Valores()); });
    };
    botoes->addWidget(btnInstituicaoOutraAtuacao, 0, 0, 1, 2, Qt::AlignHCenter);
    btnPostOutraAtuacao = botao(pnlOutrasAtuacoes, "btnPostOutraAtuacao", QStringLiteral("&Confirmar"), "btn_OK");
    btnPostOutraAtuacao->OnClick = [this](QObject*) { TrataErros([this] { Confirma(); }); };
    botoes->addWidget(btnPostOutraAtuacao, 1, 0);
    btnCancelOutraAtuacao = botao(pnlOutrasAtuacoes, "btnCancelOutraAtuacao", QStringLiteral("Ca&ncelar"), "btn_Cancel");
    btnCancelOutraAtuacao->OnClick = [this](QObject*) { TrataErros([this] { Cancela(); }); };
    botoes->addWidget(btnCancelOutraAtuacao, 1, 1);
    botoes->setRowStretch(2, 1);
    // The button column sits at column 4 and spans the panel's five grid rows.
    g->addLayout(botoes, 0, 4, 5, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(4, 1);

    lucPaisOutra->AoFechar = [this] { TrataErros([this] { PaisEscolhido(); }); };
    edtInstituicaoOutra->SetDataSource(&dsrCloneOutraAtuacao);
    edtInstituicaoOutra->SetDataField(kComentario);
    edtEntidade->SetDataSource(&dsrCloneOutraAtuacao);
    edtEntidade->SetDataField(QStringLiteral("IdLocal_Atividade"));
    edtAtividade->SetDataSource(&dsrCloneOutraAtuacao);
    edtAtividade->SetDataField(QStringLiteral("IdTipo_Atividade"));
    lucPaisOutra->SetDataSource(&dsrCloneOutraAtuacao);
    lucPaisOutra->SetDataField(QStringLiteral("Sgl_Pais"));
    edtUF->SetDataSource(&dsrCloneOutraAtuacao);
    edtUF->SetDataField(QStringLiteral("Cod_UF"));

    splOutrasAtuacoes->setStretchFactor(0, 1);
    // The panel stays hidden until an insert or a successful selection.
    pnlOutrasAtuacoes->setVisible(false);

    // The reminder that the page shows what was read from the CV.
    pnlPrelo = new QFrame(this);
    pnlPrelo->setObjectName(QStringLiteral("pnlPrelo"));
    pnlPrelo->setAutoFillBackground(true);
    QPalette cor = pnlPrelo->palette();
    cor.setColor(QPalette::Window, QColor(255, 255, 221));
    pnlPrelo->setPalette(cor);
    auto* aviso = new QHBoxLayout(pnlPrelo);
    aviso->setContentsMargins(8, 4, 8, 4);
    QLabel* atencao = rotulo(pnlPrelo, "lblAtencaoOutras", QStringLiteral("Atenção:"));
    QFont negrito = atencao->font();
    negrito.setBold(true);
    atencao->setFont(negrito);
    aviso->addWidget(atencao);
    aviso->addWidget(rotulo(pnlPrelo, "lblPrelo",
                            QStringLiteral("Verifique se a interpretação das informações retiradas do Cv-Vitrum está correta.")),
                     1);
    layout->addWidget(pnlPrelo);
}

TfraOutrasAtuacoes::~TfraOutrasAtuacoes() = default;

QString TfraOutrasAtuacoes::TextoPergunta() { return QStringLiteral("Esta atuação é em um Programa de Pós-graduação?"); }

void TfraOutrasAtuacoes::PreparaExibicao(TModulosSessao& sessao)
{
    m_clones = &sessao.Clones();
    m_pesquisador = &sessao.Principal();
    TdtmDexModuloCDS_Clones& c = *m_clones;
    // Both tables are opened here if needed, before the data sources and lookups use them.
    for (TClientDataSet* t : {&c.cdsOutraAtuacao, &c.cdsCloneOutraAtuacao})
        if (!t->Active()) t->Open();
    dsrOutraAtuacao.SetDataSet(&c.cdsOutraAtuacao);
    dsrCloneOutraAtuacao.SetDataSet(&c.cdsCloneOutraAtuacao);
    edtEntidade->SetListSource(&c.cdsLocalAtividade, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    edtAtividade->SetListSource(&c.cdsNaturezaAtividade, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    lucPaisOutra->SetListSource(&m_pesquisador->dstPais2, QStringLiteral("SGL_PAIS"), QStringLiteral("DSC_ABREV"));
    // The state list is keyed by SGL_UF and shows both SGL_UF and DSC_UF.
    edtUF->SetListSource(&m_pesquisador->dstUF, QStringLiteral("SGL_UF"), QStringLiteral("SGL_UF;DSC_UF"));
    btnInstituicaoOutraAtuacao->setObjDatabase(&sessao.Banco());
    btnInstituicaoOutraAtuacao->DefineIdentificador(DadosSessao[sesIdCV].toString());
    mostraPainel(false);
}

// Leaving the page with a pending edit in the panel posts it rather than leaving it in edit.
// Before PreparaExibicao this does nothing.
void TfraOutrasAtuacoes::PaginaDeixada()
{
    if (!m_clones) return;
    if (editando(clone())) Confirma();
}

TClientDataSet& TfraOutrasAtuacoes::tabela() const { return m_clones->cdsOutraAtuacao; }
TClientDataSet& TfraOutrasAtuacoes::clone() const { return m_clones->cdsCloneOutraAtuacao; }

// The state controls are enabled only when the row's Sgl_Pais, lower-cased, is "bra", so "BRA"
// enables them and any other code disables them. Only the enabling is set here; PaisEscolhido also
// recolours.
void TfraOutrasAtuacoes::mostraPainel(bool visivel)
{
    pnlOutrasAtuacoes->setVisible(visivel);
    if (visivel && m_clones) {
        // The state list follows the row's country.
        const bool brasil = clone().FieldByName(QStringLiteral("Sgl_Pais")).AsString().toLower() == QLatin1String("bra");
        lblUF->setEnabled(brasil);
        edtUF->setEnabled(brasil);
    }
}

void TfraOutrasAtuacoes::editaClone()
{
    // Edit is called only when the twin is not already in edit or insert, so a pending insert is
    // not disturbed.
    if (!editando(clone())) clone().Edit();
}

// ---- Grid ------------------------------------------------------------------------------------------

void TfraOutrasAtuacoes::Inclui()
{
    if (!m_clones) return;
    TClientDataSet& c = clone();
    // Closes any pending edit in the twin (posted if modified, cancelled otherwise) before a new
    // row is made.
    c.CheckBrowseMode();
    // The numbering from before the insert is kept so that Cancela can rewind it.
    m_numeracaoAntes = tabela().NextAutoIncValue();
    m_clones->NovaOutraAtuacao();
    // The new key is read from the twin's current row right after NovaOutraAtuacao, and the grid's
    // table is then moved onto the same row.
    m_chaveNova = c.FieldByName(kChave).AsVariant();
    m_novaLinha = true;
    tabela().Locate(kChave, m_chaveNova);
    mostraPainel(true);
    edtEntidade->setFocus();
}

void TfraOutrasAtuacoes::Seleciona()
{
    if (!m_clones) return;
    // Only the first value of the selected key is used. An empty key or a key the twin cannot find
    // hides the panel.
    const QVariantList& chave = grdOutrasAtuacoes->ChaveSelecionada();
    TClientDataSet& c = clone();
    c.CheckBrowseMode();
    const bool achou = !chave.isEmpty() && c.Locate(kChave, chave.first());
    mostraPainel(achou);
}

void TfraOutrasAtuacoes::Apaga()
{
    if (!m_clones) return;
    TClientDataSet& t = tabela();
    // A pending panel edit is dropped first; then the grid table's current row is deleted, if
    // there is one, and the panel closes.
    if (editando(clone())) clone().Cancel();
    if (!t.IsEmpty()) t.Delete();
    mostraPainel(false);
    m_novaLinha = false;
}

bool TfraOutrasAtuacoes::eventFilter(QObject* o, QEvent* e)
{
    // Once the professor is back in the grid, the row inserted is an ordinary row.
    if (o == grdOutrasAtuacoes && e->type() == QEvent::FocusIn) m_novaLinha = false;
    return TDexQuadroAssistente::eventFilter(o, e);
}

// ---- Panel -----------------------------------------------------------------------------------------

void TfraOutrasAtuacoes::Confirma()
{
    if (!m_clones) return;
    TClientDataSet& c = clone();
    // Posts only when editing, then refreshes the grid's table so it shows what was posted through
    // the twin.
    if (editando(c)) c.Post();
    tabela().Refresh();
    mostraPainel(false);
    grdOutrasAtuacoes->LimpaSelecao();
    m_novaLinha = false;
}

void TfraOutrasAtuacoes::Cancela()
{
    if (!m_clones) return;
    TClientDataSet& c = clone();
    if (editando(c)) c.Cancel();
    if (m_novaLinha) {
        // The row inserted, found by its own key: the cursors may stand on another row now.
        TClientDataSet& t = tabela();
        // An invalid key or a row no longer found deletes nothing.
        if (m_chaveNova.isValid() && c.Locate(kChave, m_chaveNova)) {
            const std::int32_t numero = c.FieldByName(kChave).AsInteger();
            c.Delete();
            // Nothing else was numbered since: the table numbers as if the row never was.
            if (t.NextAutoIncValue() == numero + 1 && m_numeracaoAntes <= numero) t.SetNextAutoIncValue(m_numeracaoAntes);
        }
    } else {
        // For an existing row, cancelling only drops the pending edit and clears the grid's
        // selection.
        grdOutrasAtuacoes->LimpaSelecao();
    }
    mostraPainel(false);
    m_novaLinha = false;
    // The key is forgotten so that a later cancel cannot delete that row again.
    m_chaveNova = QVariant();
}

void TfraOutrasAtuacoes::PaisEscolhido()
{
    // Acts only while the panel is open on an active twin that has a row.
    if (!m_clones || !pnlOutrasAtuacoes->isVisible()) return;
    TClientDataSet& c = clone();
    if (!c.Active() || c.IsEmpty()) return;
    const bool brasil = c.FieldByName(QStringLiteral("Sgl_Pais")).AsString().toLower() == QLatin1String("bra");
    lblUF->setEnabled(brasil);
    edtUF->setEnabled(brasil);
    // Base colour of the state field: the country combo's base colour for Brazil, the panel's
    // window colour otherwise.
    QPalette p = edtUF->palette();
    p.setColor(QPalette::Base, brasil ? lucPaisOutra->palette().color(QPalette::Base)
                                      : pnlOutrasAtuacoes->palette().color(QPalette::Window));
    edtUF->setPalette(p);
    editaClone();
    // A non-Brazilian country clears the state. The country's displayed name is copied into
    // Dsc_Pais, the column the grid shows.
    if (!brasil) c.FieldByName(QStringLiteral("Cod_UF")).Clear();
    c.FieldByName(QStringLiteral("Dsc_Pais")).SetAsString(lucPaisOutra->TextoMostrado());
}

// ---- Chooser ---------------------------------------------------------------------------------------

bool TfraOutrasAtuacoes::AntesDoEscolhedor()
{
    // Yes selects the course style, No the organ style; Cancel, or closing the dialog, returns
    // false.
    const int r = MensagemDlg(TextoPergunta(), tmConfirmation, {bmYes, bmNo, bmCancel}, 0);
    if (r == mrYes) btnInstituicaoOutraAtuacao->setEnmEstilo(ieaInstituicaoCurso);
    else if (r == mrNo) btnInstituicaoOutraAtuacao->setEnmEstilo(ieaInstituicaoOrgao);
    else return false;
    return true;
}

void TfraOutrasAtuacoes::ClassificaEscolha(const TValoresInstituicao& v)
{
    if (!m_clones || !m_pesquisador) return;
    // The deepest level chosen: the unit, else the organ, else the institution.
    QString externo = v.codigoInstituicao, nomeEscolhido = v.nomeInstituicao;
    // Example: a unit code wins over an organ code, which wins over the institution; with all
    // three empty the method returns and nothing changes.
    if (!v.codigoUnidade.isEmpty()) {
        externo = v.codigoUnidade;
        nomeEscolhido = v.nomeUnidade;
    } else if (!v.codigoOrgao.isEmpty()) {
        externo = v.codigoOrgao;
        nomeEscolhido = v.nomeOrgao;
    }
    if (externo.isEmpty()) return;
    IvitConIntituicaoServ* servico = ServicoInstituicao();
    // Without the service, the external code is used unchanged.
    const QString codigo = servico ? servico->CodigoInterno(externo) : externo;

    // The top-level institution's economic sector (0 when it cannot be read).
    int setor = 0;
    TtkvDataSet& q = m_pesquisador->dstInstituicao;
    try {
        // Closed and reopened with both parameters set to the same code. Any std::exception leaves
        // the sector at 0, and the query is closed again afterwards.
        q.Close();
        q.ParamByName(QStringLiteral("pCodInst")).SetAsString(codigo);
        q.ParamByName(QStringLiteral("pCodInstOutra")).SetAsString(codigo);
        q.Open();
        if (!q.IsEmpty()) setor = SetorEconomico(q.FieldByName(QStringLiteral("COD_SETOR_ECON")).AsVariant());
    } catch (const std::exception&) {
        setor = 0;
    }
    q.Close();

    // Compared with the session's course and institution; a course code absent from the choice is
    // passed separately as cursoAusente.
    const bool mesmoCurso = v.codigoCurso == DadosSessao[sesCodCurso].toString();
    const bool mesmaInstituicao = codigo == DadosSessao[sesCodInstituicao].toString();
    const bool cursoAusente = v.codigoCurso.isEmpty();
    // Upper-cased "SIGLA - NAME" of the deepest level chosen, given to the classification.
    const QString nome = (v.siglaInstituicao + QStringLiteral(" - ") + nomeEscolhido).toUpper();

    TClientDataSet& c = clone();
    editaClone();
    const TClassificacaoAtuacao cl =
        m_pesquisador->ClassificaOutraAtuacao(mesmoCurso, mesmaInstituicao, setor, QString(), nome, false, cursoAusente);
    c.FieldByName(QStringLiteral("IdLocal_Atividade")).SetAsString(cl.codigo);
    c.FieldByName(QStringLiteral("Sgl_Pais")).SetAsString(v.codigoPais);
    c.FieldByName(QStringLiteral("Cod_UF")).SetAsString(v.codigoUF);
    // The organ's name goes into the comment only when an organ was chosen.
    const QString orgao = v.codigoOrgao.isEmpty() ? QString() : v.nomeOrgao;
    // Acronym, organ name and a line break come before the classification's comment. The text is
    // cut to the field's Size when that is positive: with a Size of 60, a 75-character text keeps
    // its first 60.
    QString comentario = v.siglaInstituicao + QStringLiteral(" - ") + orgao + QStringLiteral("\r\n") + cl.comentario;
    TField& fc = c.FieldByName(kComentario);
    if (fc.Size() > 0) comentario.truncate(fc.Size());
    fc.SetAsString(comentario);
    c.FieldByName(QStringLiteral("Dsc_Pais")).SetAsString(v.nomePais);
    // Reopening the panel re-enables or disables the state controls for the country just written.
    mostraPainel(true);
}
