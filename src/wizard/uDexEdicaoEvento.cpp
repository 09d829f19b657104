/*
 * Dialog in which the professor confirms the proceedings' edition for the selected production. The
 * constructor builds the widgets, loads the edition table from the session file (or creates it)
 * and binds the two edits to it. On the first show, Prepara fills the header and the reference and
 * positions the table on the production's row, inserting one if needed. Confirmar posts the row
 * and Cancelar drops it. done saves the table to the file after either button, and the destructor
 * saves again only if that save never succeeded.
 */
#include "wizard/uDexEdicaoEvento.h"

#include "components/utkvDialogs.h"
#include "environment/uDexGlobal.h"
#include "platform/Exceptions.h"
#include "platform/FileOps.h"
#include "session/uDexDataModuloProducao.h"
#include "store/uDexArmazem.h"
#include "components/utkvDBControles.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace plat;

namespace {

// True while the table has an unposted edit or insert.
bool editando(const TDataSet& t) { return t.State() == dsEdit || t.State() == dsInsert; }

} // namespace

QString TfDexEdicaoEvento::Legenda() { return QStringLiteral("Confirme a Edição e Título dos Anais"); }
QString TfDexEdicaoEvento::NomeArquivo() { return QStringLiteral("Producao_EdicaoAnais"); }

TfDexEdicaoEvento::TfDexEdicaoEvento(QWidget* parent, TdtmDexModuloProducao* producao)
    : TfTelarAppEdicao(parent), m_producao(ModuloProducao(producao))
{
    DefineNomeClasse(QStringLiteral("TfDexEdicaoEvento"));
    setWindowTitle(Legenda());
    resize(520, 330);

    auto* layout = new QVBoxLayout(pnlLocalJanelas);
    pnlTopo = new QFrame(pnlLocalJanelas);
    pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    auto* topo = new QGridLayout(pnlTopo);
    topo->setContentsMargins(4, 4, 4, 4);
    QFont italico = font();
    italico.setItalic(true);
    Tipo = new QLabel(pnlTopo);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Tipo->setFont(italico);
    IdiomaPais = new QLabel(pnlTopo);
    IdiomaPais->setObjectName(QStringLiteral("IdiomaPais"));
    IdiomaPais->setFont(italico);
    IdiomaPais->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topo->addWidget(Tipo, 0, 0);
    topo->addWidget(IdiomaPais, 0, 1);
    redTextoProducao = new QTextEdit(pnlTopo);
    redTextoProducao->setObjectName(QStringLiteral("redTextoProducao"));
    redTextoProducao->setReadOnly(true);
    redTextoProducao->setFrameShape(QFrame::NoFrame);
    redTextoProducao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    topo->addWidget(redTextoProducao, 1, 0, 1, 2);
    layout->addWidget(pnlTopo, 1);

    grpAnais = new QGroupBox(pnlLocalJanelas);
    grpAnais->setObjectName(QStringLiteral("grpAnais"));
    auto* g = new QGridLayout(grpAnais);
    auto* lblEdicao = new QLabel(QStringLiteral("&Edição / Número dos Anais"), grpAnais);
    lblEdicao->setObjectName(QStringLiteral("lblEdicaoEvento"));
    edtEdicaoEvento = new TtkvDBEdit(grpAnais);
    edtEdicaoEvento->setObjectName(QStringLiteral("edtEdicaoEvento"));
    lblEdicao->setBuddy(edtEdicaoEvento);
    auto* lblTitulo = new QLabel(QStringLiteral("&Titulo dos Anais"), grpAnais);
    lblTitulo->setObjectName(QStringLiteral("lblTituloAnais"));
    edtTituloAnais = new TtkvDBEdit(grpAnais);
    edtTituloAnais->setObjectName(QStringLiteral("edtTituloAnais"));
    edtTituloAnais->setReadOnly(true);
    edtTituloAnais->setEnabled(false);
    lblTitulo->setBuddy(edtTituloAnais);
    g->addWidget(lblEdicao, 0, 0);
    g->addWidget(edtEdicaoEvento, 0, 1);
    g->addWidget(lblTitulo, 1, 0);
    g->addWidget(edtTituloAnais, 1, 1);
    g->setColumnStretch(1, 1);
    layout->addWidget(grpAnais);

    // The table as the session folder has it, else defined empty.
    TClientDataSet& t = m_producao.cdsEdicaoEvento;
    // A pending edit is dropped first, so that no unposted row is carried into the load.
    if (editando(t)) t.Cancel();
    if (!CarregaTabela(t, NomeArquivo(), mbSessao, false)) m_producao.CriaTabelaEdicaoEvento();
    // Opens the table when the load or the creation left it closed.
    if (!t.Active()) t.Open();
    dsrEdicaoEvento.SetDataSet(&t);
    edtEdicaoEvento->SetDataSource(&dsrEdicaoEvento);
    edtEdicaoEvento->SetDataField(QStringLiteral("EDICAO_ANAIS"));
    edtTituloAnais->SetDataSource(&dsrEdicaoEvento);
    edtTituloAnais->SetDataField(QStringLiteral("TITULO_ANAIS"));
}

TfDexEdicaoEvento::~TfDexEdicaoEvento()
{
    if (!m_salvo) {
        try {
            // Reached only if done never completed a save, for example when the dialog is
            // destroyed without closing.
            salva();
        } catch (...) {
            // done() already told the professor when the save failed.
        }
    }
    // Detaches the data source from the table before the members are destroyed.
    dsrEdicaoEvento.SetDataSet(nullptr);
}

void TfDexEdicaoEvento::FormShow()
{
    TfTelarAppEdicao::FormShow();
    Prepara();
    edtEdicaoEvento->setFocus();
}

void TfDexEdicaoEvento::Prepara()
{
    // Runs once only, since every show calls it; with no selected production, the labels, the
    // reference and the table are left as they are.
    if (m_preparado) return;
    m_preparado = true;
    TClientDataSet& sel = m_producao.cdsProducoesSelecionadas;
    if (!sel.Active() || sel.IsEmpty()) return;
    // The sequence number and the CV identifier come from the current row of the selected
    // productions.
    const int seq = sel.FieldByName(QStringLiteral("SEQ_PRODUCAO")).AsInteger();
    const QVariant cv = sel.FieldByName(QStringLiteral("NRO_ID_TARQ")).AsVariant();
    Tipo->setText(sel.FieldByName(QStringLiteral("Tipo")).AsString());
    IdiomaPais->setText(sel.FieldByName(QStringLiteral("IdiomaPais")).AsString());

    // 1-3. The reference, indented, with the production's title in bold.
    QTextBlockFormat paragrafo;
    paragrafo.setLeftMargin(15);
    paragrafo.setRightMargin(15);
    // The margins (15) and indent (8) are merged into every block, since the selection covers the
    // whole document.
    paragrafo.setTextIndent(8);
    redTextoProducao->setPlainText(m_producao.MontaReferencia(seq));
    {
        QTextCursor c(redTextoProducao->document());
        c.select(QTextCursor::Document);
        c.mergeBlockFormat(paragrafo);
    }
    try {
        realcaTitulo(sel.FieldByName(QStringLiteral("Titulo_Producao")).AsString());
    } catch (...) {
        // Without the bold title the reference is still right.
    }

    // 4-6. The production's row of the edition table, or a new one with the CV's title.
    TClientDataSet& t = m_producao.cdsEdicaoEvento;
    if (editando(t)) t.Cancel();
    // An existing row is simply put into edit, and no title lookup is done.
    if (t.Locate(QStringLiteral("SEQ_PRODUCAO"), seq)) {
        t.Edit();
        return;
    }
    QVariant titulo;
    TtkvDataSet& q = m_producao.dstProducoesExportadas;
    try {
        q.Close();
        q.SetMacro(QStringLiteral("NomeTabela"), QStringLiteral("En_Artigo_Trabalho_RH"));
        // The query reads the proceedings title from the exported productions, filtered by this
        // production's sequence number.
        q.ParamByName(QStringLiteral("TipoFiltro")).SetAsString(QString::number(seq));
        AbreConsultaSessao(q, csNROID, 1);
        // Only the first row's title is used; with no rows, the title stays invalid.
        if (!q.IsEmpty()) titulo = q.FieldByName(QStringLiteral("TXT_TITULO_PERIODICO_PUBLIC")).AsVariant();
    } catch (...) {
        // The shared query is closed before the error is passed on, so it is not left open with
        // this table's macro.
        q.Close();
        throw;
    }
    q.Close();
    // The appended row stays unposted: Confirmar posts it and Cancelar discards it.
    t.Append();
    t.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(cv);
    t.FieldByName(QStringLiteral("SEQ_PRODUCAO")).SetAsInteger(seq);
    // With no title found, TITULO_ANAIS stays null.
    if (titulo.isValid()) t.FieldByName(QStringLiteral("TITULO_ANAIS")).SetAsVariant(titulo);
}

void TfDexEdicaoEvento::realcaTitulo(const QString& titulo)
{
    if (titulo.isEmpty()) return;
    QTextDocument* d = redTextoProducao->document();
    // Only the first case-sensitive, whole-word match is made bold; a title that is not found
    // changes nothing.
    const QTextCursor achado = d->find(titulo, 0, QTextDocument::FindWholeWords | QTextDocument::FindCaseSensitively);
    if (achado.isNull()) return;
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    negrito.setForeground(Qt::black);
    QTextCursor c = achado;
    c.mergeCharFormat(negrito);
    QTextCursor nada(d);
    // A new cursor at the document's start drops the selection left by the search.
    redTextoProducao->setTextCursor(nada);
}

void TfDexEdicaoEvento::btnConfirmaClick(QObject* sender)
{
    (void)sender;
    TClientDataSet& t = m_producao.cdsEdicaoEvento;
    // Posts before Confirma, so the confirmed row is already in the table when done saves it.
    if (editando(t)) t.Post();
    Confirma();
}

void TfDexEdicaoEvento::btnCancelarClick(QObject* sender)
{
    (void)sender;
    TClientDataSet& t = m_producao.cdsEdicaoEvento;
    if (editando(t)) t.Cancel();
    FechaComResultado(mrCancel);
}

void TfDexEdicaoEvento::salva()
{
    TClientDataSet& t = m_producao.cdsEdicaoEvento;
    // A row still being typed is not the professor's choice: only confirmed rows are kept.
    if (editando(t)) t.Cancel();
    // m_salvo is set only after SalvaTabela returns; a save that throws leaves it false, so the
    // destructor tries again.
    SalvaTabela(t, NomeArquivo(), true);
    m_salvo = true;
}

void TfDexEdicaoEvento::done(int resultado)
{
    // The base closes the dialog with its result first, and the save runs afterwards inside
    // TrataErros.
    TfTelarAppEdicao::done(resultado);
    TrataErros([this] { salva(); });
}
