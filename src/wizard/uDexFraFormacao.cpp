/*
 * Lists the CV's training activities in a read-only grid over dstTreinamento and edits the
 * selected one in a panel bound to a second query, dstTreinamento_2, matched on the key
 * NRO_ID_TARQ;SEQ_TREINAMENTO. A row change locates that key in the second query and opens the
 * panel; Confirma posts it and reopens the grid query on the same key, while Cancela discards the
 * edit and, for a row Insere just added, deletes it by the key remembered at insertion. The flags
 * m_novaLinha and m_abreNaSelecao, set by the actions and by the grid's focus-in filter, decide
 * whether the next row change opens the panel. PreparaExibicao must run first: consulta and
 * consulta2 throw until it has.
 */
#include "wizard/uDexFraFormacao.h"

#include "components/utkvAreaConhecButton.h"
#include "components/utkvButton.h"
#include "components/utkvDBControles.h"
#include "components/utkvDBGrid.h"
#include "components/utkvInstituicao.h"
#include "cvdb/utkvDataSet.h"
#include "environment/uDexGlobal.h"
#include "framework/uTelarAppBarraBotao.h"
#include "platform/Exceptions.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexModulosSessao.h"
#include "store/uDexDataModuloClones.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The key as the two queries spell it; Locate is given both values in this order.
const QString kChaves = QStringLiteral("NRO_ID_TARQ;SEQ_TREINAMENTO");

bool editando(const plat::TDataSet& d) { return d.State() == plat::dsEdit || d.State() == plat::dsInsert; }

} // namespace

TfraFormacao::TfraFormacao(QWidget* parent) : TDexQuadroAssistente(parent)
{
    setObjectName(QStringLiteral("fraFormacao"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(0);

    gcpTreinamento = new TtkvDBGridCaption(this);
    gcpTreinamento->setObjectName(QStringLiteral("gcpTreinamento"));
    gcpTreinamento->SetCaption(QStringLiteral("Atividade de formação em andamento ou concluída"));
    QFont negrito = gcpTreinamento->Rotulo()->font();
    negrito.setBold(true);
    negrito.setPointSize(10);
    gcpTreinamento->Rotulo()->setFont(negrito);
    lay->addWidget(gcpTreinamento);

    splTreinamento = new QSplitter(Qt::Vertical, this);
    splTreinamento->setObjectName(QStringLiteral("splTreinamento"));
    lay->addWidget(splTreinamento, 1);

    grdTreinamento = new TtkvDBGrid(splTreinamento);
    grdTreinamento->setObjectName(QStringLiteral("grdTreinamento"));
    grdTreinamento->SetDataSource(&dtsTreinamento);
    grdTreinamento->SetColunas({TtkvColunaGrade::Campo(QStringLiteral("Nivel"), QStringLiteral("Nível"), 200),
                                TtkvColunaGrade::Campo(QStringLiteral("SGL_INST"), QStringLiteral("Sigla"), 80),
                                TtkvColunaGrade::Campo(QStringLiteral("NME_INST"), QStringLiteral("Nome da Instituição"), 300)});
    // All three grid columns are read-only and dgEditing is removed below, so the grid only
    // selects and all editing goes through the panel.
    for (int i = 0; i < 3; ++i) grdTreinamento->Coluna(i).ReadOnly = true;
    grdTreinamento->SetOptions((kOpcoesPadraoGrade | dgRowSelect) & ~unsigned(dgEditing));
    grdTreinamento->SetCamposChaves(QStringLiteral("NRO_ID_TARQ;Seq_Treinamento"));
    grdTreinamento->SetCorSelecao(Qt::yellow);
    grdTreinamento->SetHasHighlight(false);
    // The grid offers only insert and delete buttons, wired to Insere and Apaga.
    grdTreinamento->SetGridButtons(ggoInsert | ggoDelete);
    gcpTreinamento->SetGrid(grdTreinamento);
    // The filter sees the grid's focus-in, which eventFilter uses to reset the panel flags.
    grdTreinamento->installEventFilter(this);
    grdTreinamento->OnChangeRecord = [this](TtkvDBGrid&) { LinhaSelecionada(); };
    grdTreinamento->OnInsert = [this](TtkvDBGrid&) { Insere(); };
    grdTreinamento->OnDelete = [this](TtkvDBGrid&) { Apaga(); };
    grdTreinamento->OnTitleClick = [this](TtkvDBGrid&, int coluna) { OrdenaPelaColuna(coluna); };

    pnlTreinamento = new QScrollArea(splTreinamento);
    pnlTreinamento->setObjectName(QStringLiteral("pnlTreinamento"));
    pnlTreinamento->setWidgetResizable(true);
    auto* painel = new QWidget;
    painel->setObjectName(QStringLiteral("pnlTreinamentoConteudo"));
    pnlTreinamento->setWidget(painel);
    auto* g = new QGridLayout(painel);

    auto rotulo = [painel](const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, painel);
        // The label's name is the field's name without its first three letters after "lbl":
        // "lucMesFimTreinamento" gives "lblMesFimTreinamento".
        l->setObjectName(QStringLiteral("lbl") + campo->objectName().mid(3));
        l->setBuddy(campo);
        return l;
    };
    auto ano = [painel](const char* nome, int minimo, int maximo) {
        auto* s = new TtkvDBSpinEdit(painel);
        s->setObjectName(QString::fromLatin1(nome));
        s->MinValue = minimo;
        s->MaxValue = maximo;
        s->AnoBase = 0;
        s->AcaoForaLimite = flColocarLimite;
        s->setFixedWidth(70);
        return s;
    };
    auto lista = [painel](const char* nome) {
        auto* c = new TtkvDBLookupComboBox(painel);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    // These edits are read-only; their fields are filled only by InstituicaoEscolhida from the
    // institution chooser.
    auto texto = [painel](const char* nome) {
        auto* e = new TtkvDBEdit(painel);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        return e;
    };
    lucMesInicioTreinamento = lista("lucMesInicioTreinamento");
    // Start accepts 1980 to 2010 and end 0 to 2010.
    speAnoInicioTreinamento = ano("speAnoInicioTreinamento", 1980, 2010);
    lucMesFimTreinamento = lista("lucMesFimTreinamento");
    speAnoFimTreinamento = ano("speAnoFimTreinamento", 0, 2010);
    edtNivel = lista("edtNivel");
    btnAreaConhecButtonTreinamento = new TtkvAreaConhecButton(painel);
    btnAreaConhecButtonTreinamento->setObjectName(QStringLiteral("btnAreaConhecButtonTreinamento"));
    btnAreaConhecButtonTreinamento->setIntNivelVisivel(2);
    btnAreaConhecButtonTreinamento->OnClick = [this](TtkvAreaConhecButton&) { TrataErros([this] { AreaClicada(); }); };
    btnAreaConhecButtonTreinamento->OnConfirm = [this](TtkvAreaConhecButton&) { TrataErros([this] { AreaConfirmada(); }); };
    edtNomeArea = new QLineEdit(painel);
    edtNomeArea->setObjectName(QStringLiteral("edtNomeArea"));
    edtNomeArea->setReadOnly(true);
    btnGenInstituicao = new TtkvInstituicao(painel);
    btnGenInstituicao->setObjectName(QStringLiteral("btnGenInstituicao"));
    btnGenInstituicao->setEnmEstilo(ieaInstituicao);
    btnGenInstituicao->setStrCaption(QStringLiteral(" "));
    btnGenInstituicao->bolUsarTabelaOutra = true;
    btnGenInstituicao->evtNaConfirmacao = [this](TtkvInstituicao&) { InstituicaoEscolhida(); };
    edtInstituicaoTreinamento = texto("edtInstituicaoTreinamento");
    edtSiglaInstituicao = texto("edtSiglaInstituicao");
    edtPaisTreinamento = texto("edtPaisTreinamento");

    g->addWidget(rotulo(QStringLiteral("Início"), lucMesInicioTreinamento), 0, 0);
    g->addWidget(lucMesInicioTreinamento, 1, 0);
    g->addWidget(speAnoInicioTreinamento, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Fim"), lucMesFimTreinamento), 0, 2);
    g->addWidget(lucMesFimTreinamento, 1, 2);
    g->addWidget(speAnoFimTreinamento, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Nível"), edtNivel), 0, 4);
    g->addWidget(edtNivel, 1, 4, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Área de conhecimento"), edtNomeArea), 2, 0, 1, 6);
    g->addWidget(edtNomeArea, 3, 0, 1, 5);
    g->addWidget(btnAreaConhecButtonTreinamento, 3, 5, Qt::AlignLeft);
    g->addWidget(rotulo(QStringLiteral("Nome da Instituição"), edtInstituicaoTreinamento), 4, 1, 1, 3);
    g->addWidget(btnGenInstituicao, 4, 0, 2, 1);
    g->addWidget(edtInstituicaoTreinamento, 5, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Sigla da instituição"), edtSiglaInstituicao), 4, 4);
    g->addWidget(edtSiglaInstituicao, 5, 4);
    g->addWidget(rotulo(QStringLiteral("País"), edtPaisTreinamento), 4, 5);
    g->addWidget(edtPaisTreinamento, 5, 5);

    auto botao = [painel](const char* nome, const QString& legenda, const char* glyph) {
        auto* b = new TtkvButton(painel);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(legenda);
        b->setGlyph(GlyphFramework(QString::fromLatin1(glyph)));
        TfTelarAppBarraBotao::AjustaBotaoBarra(b, 54);
        return b;
    };
    btnPostTreinamento = botao("btnPostTreinamento", QStringLiteral("&Confirmar"), "btn_OK");
    btnPostTreinamento->OnClick = [this](QObject*) { TrataErros([this] { Confirma(); }); };
    btnCancelTreinamento = botao("btnCancelTreinamento", QStringLiteral("Ca&ncelar"), "btn_Cancel");
    btnCancelTreinamento->OnClick = [this](QObject*) { TrataErros([this] { Cancela(); }); };
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnPostTreinamento);
    botoes->addWidget(btnCancelTreinamento);
    g->addLayout(botoes, 6, 0, 1, 6);
    g->setRowStretch(7, 1);
    g->setColumnStretch(3, 1);

    splTreinamento->setStretchFactor(0, 1);
    // The panel stays hidden until a row change opens it.
    pnlTreinamento->setVisible(false);
}

TtkvDataSet& TfraFormacao::consulta() const
{
    // Every action reaches the queries through these two, so an unprepared page fails with this
    // message.
    if (!m_pesquisador) throw plat::Exception(QStringLiteral("A página de treinamento não foi preparada."));
    return m_pesquisador->dstTreinamento;
}

TtkvDataSet& TfraFormacao::consulta2() const
{
    if (!m_pesquisador) throw plat::Exception(QStringLiteral("A página de treinamento não foi preparada."));
    return m_pesquisador->dstTreinamento_2;
}

void TfraFormacao::PreparaExibicao(TModulosSessao& sessao)
{
    m_pesquisador = &sessao.Principal();
    m_novaLinha = false;
    // The grid reads the first query and every panel control the second; the two are separate data
    // sets kept in step by key.
    dtsTreinamento.SetDataSet(&m_pesquisador->dstTreinamento);
    dtsTreinamento_2.SetDataSet(&m_pesquisador->dstTreinamento_2);
    TdtmDexModuloCDS_Clones& c = sessao.Clones();
    // Month and level lists write their codes into the second query and show descriptions from the
    // clone tables.
    const std::pair<TtkvDBLookupComboBox*, const char*> listas[] = {{lucMesInicioTreinamento, "MES_INI"}, {lucMesFimTreinamento, "MES_FIM"}, {edtNivel, "COD_NIVEL_FORM"}};
    for (const auto& [l, campo] : listas) {
        l->SetDataSource(&dtsTreinamento_2);
        l->SetDataField(QString::fromLatin1(campo));
    }
    lucMesInicioTreinamento->SetListSource(&c.cdsCloneMeses3, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    lucMesFimTreinamento->SetListSource(&c.cdsCloneMeses4, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    edtNivel->SetListSource(&c.cdsCloneNivelFormacao, QStringLiteral("COD_NIVEL_FORM"), QStringLiteral("Nivel"));
    speAnoInicioTreinamento->SetDataSource(&dtsTreinamento_2);
    speAnoInicioTreinamento->SetDataField(QStringLiteral("ANO_INIC"));
    speAnoFimTreinamento->SetDataSource(&dtsTreinamento_2);
    speAnoFimTreinamento->SetDataField(QStringLiteral("ANO_FIM"));
    const std::pair<TtkvDBEdit*, const char*> textos[] = {
        {edtInstituicaoTreinamento, "NME_INST"}, {edtSiglaInstituicao, "SGL_INST"}, {edtPaisTreinamento, "SGL_PAIS"}};
    for (const auto& [e, campo] : textos) {
        e->SetDataSource(&dtsTreinamento_2);
        e->SetDataField(QString::fromLatin1(campo));
    }
    // The country is shown by its name in the CV's country list.
    TtkvDataSet* paises = &m_pesquisador->dstPaises;
    // Shows the country's name for the stored code; a null code or a closed country list gives an
    // empty text. The lambda captures the data set pointer, which is read again at each call.
    edtPaisTreinamento->Texto = [paises](const QVariant& sigla) -> QString {
        if (!sigla.isValid() || sigla.isNull() || !paises->Active()) return QString();
        return paises->Lookup(QStringLiteral("SGL_PAIS"), sigla, QStringLiteral("DSC_ABREV")).toString();
    };
    edtPaisTreinamento->mostra();
    btnAreaConhecButtonTreinamento->dtbDatabase = &sessao.Banco();
    // The area chooser and the institution chooser both work with the session's CV identifier and
    // database.
    btnAreaConhecButtonTreinamento->Identificador = DadosSessao[sesIdCV].toString();
    btnGenInstituicao->setObjDatabase(&sessao.Banco());
    btnGenInstituicao->DefineIdentificador(DadosSessao[sesIdCV].toString());
    btnGenInstituicao->setHint(QStringLiteral("Escolher Instituição"));
}

void TfraFormacao::AcrescentaLegenda(const QString& sufixo)
{
    // The suffix is added to the current caption, so each call appends it again.
    gcpTreinamento->SetCaption(gcpTreinamento->Caption() + sufixo);
}

void TfraFormacao::PaginaMostrada()
{
    // As a click on the first column's title: the order by level alternates between showings.
    OrdenaPelaColuna(0);
}

// Visible relative to the page, so the answer holds while the page itself is hidden.
bool TfraFormacao::PainelVisivel() const { return pnlTreinamento->isVisibleTo(const_cast<TfraFormacao*>(this)); }

void TfraFormacao::mostraPainel(bool visivel)
{
    // The focus is checked before hiding, because hiding the panel moves it.
    const bool focoNoPainel = pnlTreinamento->isAncestorOf(QApplication::focusWidget());
    pnlTreinamento->setVisible(visivel);
    // The focus of a closing panel falls on the grid; the grid gives it up again, so the
    // professor's next click on a row is the grid receiving the focus (and opens that row).
    if (!visivel && (focoNoPainel || grdTreinamento->hasFocus())) grdTreinamento->clearFocus();
}

void TfraFormacao::mostraNomeArea()
{
    TtkvDataSet& d2 = consulta2();
    // An inactive query or a row without the area field shows an empty name.
    const plat::TField* f = d2.Active() ? d2.FindField(QStringLiteral("COD_AREA_CONHEC")) : nullptr;
    edtNomeArea->setText(f ? m_pesquisador->NomeAreaConhecimento(f->AsString()) : QString());
}

void TfraFormacao::LinhaSelecionada()
{
    // m_selecionando ignores row changes caused while this runs (Locate, LimpaSelecao); Fim clears
    // it on every return.
    if (m_selecionando || !m_pesquisador) return;
    m_selecionando = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{m_selecionando};
    TtkvDataSet& d2 = consulta2();
    // A closed second query is reopened here, which is how a row added by Insere becomes findable.
    if (!d2.Active()) AbreConsultaSessao(d2, csNROID | csAno, 2);
    const QVariantList chave = grdTreinamento->ChaveSelecionada();
    // A selection without both key values leaves the panel as it is and m_abreNaSelecao unchanged.
    if (chave.size() < 2 || !chave[0].isValid() || !chave[1].isValid()) return;
    // The panel opens only when a new row or a fresh selection is expected, the grid query is not
    // editing and the key exists in the second query; otherwise it closes and the selection is
    // cleared.
    const bool mostrar = (m_novaLinha || m_abreNaSelecao) && !editando(consulta())
        && d2.Locate(kChaves, QVariant(chave));
    mostraPainel(mostrar);
    mostraNomeArea();
    if (!mostrar) grdTreinamento->LimpaSelecao();
    // After the first change, later changes open the panel until an action clears this again.
    m_abreNaSelecao = true;
}

void TfraFormacao::Insere()
{
    TtkvDataSet& d = consulta();
    int seq = 1;
    try {
        // NovoSequencial reads the next number from dstMaximoTreinamento; any failure falls back
        // to 1.
        seq = NovoSequencial(m_pesquisador->dstMaximoTreinamento, csNROID, 1);
    } catch (...) {
        seq = 1;   // the number cannot be read: the first one
    }
    // The key is remembered now: a cancel deletes this row and no other.
    m_chaveNova = {DadosSessao[sesIdCV], QString::number(seq)};
    m_novaLinha = true;
    // The new row starts with the CV's identifier, the session's base year as start and end year,
    // and level code "8".
    d.Insert();
    d.FieldByName(QStringLiteral("SEQ_TREINAMENTO")).SetAsString(QString::number(seq));
    d.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(DadosSessao[sesIdCV]);
    d.FieldByName(QStringLiteral("ANO_INIC")).SetAsVariant(DadosSessao[sesAnoBase]);
    d.FieldByName(QStringLiteral("ANO_FIM")).SetAsVariant(DadosSessao[sesAnoBase]);
    d.FieldByName(QStringLiteral("COD_NIVEL_FORM")).SetAsString(QStringLiteral("8"));
    try {
        d.Post();
    } catch (...) {
        // A refused post undoes the flags and the insert before the exception goes on, so no
        // half-added row is left.
        m_novaLinha = false;
        m_chaveNova.clear();
        if (editando(d)) d.Cancel();
        throw;
    }
    // Closing the second query makes LinhaSelecionada reopen it with the posted row before
    // locating it.
    consulta2().Close();
    // The grid selects the new row, which opens the panel on it.
    grdTreinamento->SelecionaLinhaAtual();
}

void TfraFormacao::Apaga()
{
    TtkvDataSet& d = consulta();
    // Deleting an empty or closed query does nothing; the panel closes in any case.
    if (d.Active() && !d.IsEmpty()) d.Delete();
    if (consulta2().Active()) consulta2().Close();
    mostraPainel(false);
    m_novaLinha = false;
    // Clearing both flags keeps the row change the delete causes from opening the panel.
    m_abreNaSelecao = false;
}

void TfraFormacao::Confirma()
{
    TtkvDataSet& d2 = consulta2();
    // A refused Post throws out of Confirma, leaving the panel open with the edit.
    if (editando(d2)) d2.Post();
    // The grid query is reopened so the grid shows the values just posted, then moved back to the
    // selected key unless a part of it is null.
    if (d2.State() == plat::dsBrowse) {
        // The grid shows the new values on the same row.
        const QVariantList chave = grdTreinamento->ChaveSelecionada();
        TtkvDataSet& d = consulta();
        AbreConsultaSessao(d, csNROID | csAno, 2);
        bool nula = chave.size() < 2;
        for (const QVariant& v : chave) nula = nula || !v.isValid() || v.isNull();
        if (!nula) d.Locate(kChaves, QVariant(chave));
    }
    mostraPainel(false);
    grdTreinamento->LimpaSelecao();
    m_novaLinha = false;
    // The flags are cleared so the row change from reopening and clearing the selection does not
    // reopen the panel.
    m_abreNaSelecao = false;
}

void TfraFormacao::Cancela()
{
    TtkvDataSet& d2 = consulta2();
    // A row added by Insere was already posted, so cancelling it means deleting it from the grid
    // query by the key stored in m_chaveNova; a missing key or a failed Locate deletes nothing.
    if (m_novaLinha && d2.State() != plat::dsInsert) {
        // An added row that is cancelled leaves nothing behind: the row inserted, found by
        // its own key.
        if (editando(d2)) d2.Cancel();
        TtkvDataSet& d = consulta();
        if (d.Active() && m_chaveNova.size() == 2 && d.Locate(kChaves, QVariant(m_chaveNova))) d.Delete();
        // The second query is closed so the next selection reopens it without the deleted row.
        if (d2.Active()) d2.Close();
        mostraPainel(false);
    } else {
        if (editando(d2)) d2.Cancel();
        mostraPainel(false);
        grdTreinamento->LimpaSelecao();
    }
    // Both paths forget the new row and clear the flags, so the next change does not reopen the
    // panel.
    m_chaveNova.clear();
    m_novaLinha = false;
    m_abreNaSelecao = false;
}

void TfraFormacao::OrdenaPelaColuna(int coluna)
{
    try {
        if (coluna < 0 || coluna >= grdTreinamento->ColunaCount()) return;
        QString campo = grdTreinamento->Coluna(coluna).FieldName;
        // The level column is sorted by its code, not by the shown level text.
        if (campo.compare(QStringLiteral("Nivel"), Qt::CaseInsensitive) == 0) campo = QStringLiteral("COD_NIVEL_FORM");
        // Bounds are checked and any exception is swallowed, so a bad column or a failed sort
        // changes nothing.
        AlternaOrdemConsulta(campo, consulta());
    } catch (...) {
        // A sort that fails leaves the order as it was.
    }
}

void TfraFormacao::InstituicaoEscolhida()
{
    TtkvDataSet& d2 = consulta2();
    if (!d2.Active()) return;
    // Choosing an institution puts the panel's row into edit; the values stay pending until
    // Confirma or Cancela.
    if (!editando(d2)) d2.Edit();
    const TValoresInstituicao& v = btnGenInstituicao->Valores();
    d2.FieldByName(QStringLiteral("SGL_INST")).SetAsString(v.siglaInstituicao);
    d2.FieldByName(QStringLiteral("NME_INST")).SetAsString(v.nomeInstituicao);
    d2.FieldByName(QStringLiteral("SGL_PAIS")).SetAsString(v.codigoPais);
}

void TfraFormacao::AreaClicada()
{
    TtkvDataSet& d2 = consulta2();
    const plat::TField* c = d2.Active() ? d2.FindField(QStringLiteral("COD_AREA_CONHEC")) : nullptr;
    // The chooser starts from the row's current area, or empty when the query is closed or has no
    // area field.
    btnAreaConhecButtonTreinamento->DefineCodigo(c ? c->AsString() : QString());
}

void TfraFormacao::AreaConfirmada()
{
    const QString codigo = btnAreaConhecButtonTreinamento->Codigo().trimmed();
    // A blank code from the chooser changes nothing.
    if (codigo.isEmpty()) return;
    TtkvDataSet& d2 = consulta2();
    if (!d2.Active()) AbreConsultaSessao(d2, csNROID | csAno, 2);
    if (!editando(d2)) d2.Edit();
    d2.FieldByName(QStringLiteral("COD_AREA_CONHEC")).SetAsString(codigo);
    // The name is set directly from the confirmed code rather than read back from the row.
    edtNomeArea->setText(m_pesquisador->NomeAreaConhecimento(codigo));
}

bool TfraFormacao::eventFilter(QObject* o, QEvent* e)
{
    if (o == grdTreinamento && e->type() == QEvent::FocusIn) {
        // The focus of a grid whose panel is open on a new row keeps that row new.
        if (!PainelVisivel()) m_novaLinha = false;
        // A grid that receives the focus expects a selection, so the next row change opens the
        // panel.
        m_abreNaSelecao = true;
    }
    // The event always goes on to the base filter; this one never consumes it.
    return TDexQuadroAssistente::eventFilter(o, e);
}
