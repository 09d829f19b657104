/*
 * Edits a project's team as grid rows (dstCGridData) with a name combo, a citation edit and a
 * responsible check, next to an in-memory list of the professor's co-authors (m_coautores) that
 * fills the combo and takes the co-authors created while typing. Dataset hooks installed at
 * construction apply the rules: BeforePost (antesDeGravar) fills defaults, matches names to
 * co-authors, refuses duplicates and creates new co-authors, while AfterPost and AfterDelete call
 * garanteResponsavel. m_ajustando marks the editor's own writes (loading, renumbering, fixing the
 * responsible) so those hooks skip them. Confirma writes the co-author changes before the team in
 * one transaction; Descarta cancels both.
 */
#include "wizard/uvitProjetoEquipe.h"

#include "components/utkvDialogs.h"
#include "components/utkvGeral.h"
#include "cvdb/DaoDatabase.h"
#include "cvdb/utkvUpdateSQL.h"
#include "cvdb/uvitDatabaseServ.h"
#include "platform/ControlesSuspensos.h"
#include "platform/Exceptions.h"
#include "session/uDexDataModuloProjeto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace plat;

namespace {

const QString kCode = QStringLiteral("CODE");
const QString kText = QStringLiteral("TEXT");
const QString kCita = QStringLiteral("CITA");
const QString kResp = QStringLiteral("RESP");
const QString kOrder = QStringLiteral("ORDER");
// FiltraNome removes every occurrence of these characters; the blank is not among them, so spaces
// between words stay.
const QString kProibidos = QStringLiteral("\".0123456789~^!#$%&*()_+=-{}|\\][:;<>,?/@");

// SaiDoNome, SaiDaCitacao and Avanca act only on a row being edited or appended; in browse mode
// there is nothing to fill or store.
bool editando(const TDataSet& t) { return t.State() == dsEdit || t.State() == dsInsert; }
// A field holding only blanks counts as empty, like a null one.
bool vazio(const TField& f) { return f.IsNull() || f.AsString().trimmed().isEmpty(); }

// A validator that drops the characters a name may not have.
class ValidadorNome : public QValidator {
public:
    using QValidator::QValidator;
    // Never rejects input: it strips the forbidden characters and moves the cursor back by the
    // number removed before it. Example: "Ana.1" with the cursor at 5 becomes "Ana"; the left 5
    // characters filter to 3, so pos goes from 5 to 3.
    State validate(QString& texto, int& pos) const override
    {
        const QString limpo = TvitProjetoEquipe::FiltraNome(texto);
        if (limpo != texto) {
            pos -= int(texto.left(pos).size() - TvitProjetoEquipe::FiltraNome(texto.left(pos)).size());
            texto = limpo;
        }
        return Acceptable;
    }
};

} // namespace

// Both texts are shown by the refusals below and are public so tests can compare against them.
QString TvitProjetoEquipe::TextoJaNaEquipe() { return QStringLiteral("Este colaborador já está relacionado a equipe."); }
QString TvitProjetoEquipe::TextoProfessorFica() { return QStringLiteral("Não pode ser retirado o nome do autor do currículo."); }

// Keeps the remaining characters in order, e.g. "J. Silva-2" becomes "J Silva".
QString TvitProjetoEquipe::FiltraNome(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if (!kProibidos.contains(c)) r += c;
    return r;
}

TvitProjetoEquipe::TvitProjetoEquipe(QWidget* parent) : TtkvGridOrder(parent)
{
    setObjectName(QStringLiteral("vitProjetoEquipe"));
    SetTitulo(QStringLiteral(" Equipe"));
    SetBotoesOrdemVisiveis(false);
    SetTipoDados(1);

    cbxNome = new QComboBox(this);
    cbxNome->setObjectName(QStringLiteral("cbxNome"));
    cbxNome->setEditable(true);
    // Typed names never enter the combo's list; that list is rebuilt only from m_coautores by
    // preencheNomes.
    cbxNome->setInsertPolicy(QComboBox::NoInsert);
    cbxNome->lineEdit()->setValidator(new ValidadorNome(cbxNome));
    // Both the combo and its line edit are filtered because focus-out and Enter can reach either;
    // eventFilter checks for both.
    cbxNome->installEventFilter(this);
    cbxNome->lineEdit()->installEventFilter(this);
    edtCitacao = new QLineEdit(this);
    edtCitacao->setObjectName(QStringLiteral("edtCitacao"));
    edtCitacao->installEventFilter(this);
    chkResponsavel = new QCheckBox(this);
    chkResponsavel->setObjectName(QStringLiteral("chkResponsavel"));
    chkResponsavel->installEventFilter(this);

    // The click handler below tests for column 4, so "Resp." must stay the fifth column.
    std::vector<TtkvColunaGrade> colunas(5);
    colunas[0].Visible = false;   // ORDER
    colunas[1].Title = QStringLiteral("Nome");
    colunas[1].Width = 260;
    colunas[1].EditControl = cbxNome;
    colunas[2].Visible = false;   // CODE
    colunas[3].Title = QStringLiteral("Citação");
    colunas[3].Width = 170;
    colunas[3].EditControl = edtCitacao;
    colunas[4].Title = QStringLiteral("Resp.");
    colunas[4].Width = 44;
    colunas[4].CheckColumn = true;
    colunas[4].EditControl = chkResponsavel;
    dbgCGridSelect()->SetColunas(std::move(colunas));
    dbgCGridSelect()->SetStrDataField(kText);

    // A click on the "Resp." column of a row toggles it.
    dbgCGridSelect()->evtOnSelectClick = [this](TtkvDBGridSelect& g, bool&) {
        // The cursor is mapped into the viewport to know which column the click landed on.
        const int x = g.viewport()->mapFromGlobal(QCursor::pos()).x();
        if (g.columnAt(x) != 4) return;
        // EAbort comes from a refusal whose message was already shown, so it is swallowed; other
        // errors are reported instead of escaping the grid's callback.
        try {
            AlternaResponsavel();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            MensagemDlg(exceptionText(e), tmError, {bmOK}, 0);
        }
    };
    instalaRegras();
}

// Every hook installed by instalaRegras captures this, so each is reset before the base part of
// the editor is destroyed.
TvitProjetoEquipe::~TvitProjetoEquipe()
{
    TClientDataSet& d = dstCGridData();
    d.BeforePost = {};
    d.AfterPost = {};
    d.BeforeDelete = {};
    d.OnNewRecord = {};
    d.AfterEdit = {};
}

void TvitProjetoEquipe::instalaRegras()
{
    TClientDataSet& d = dstCGridData();
    // A new row starts not responsible, so storing it cannot take the responsibility from anyone.
    d.OnNewRecord = [](TDataSet& ds) {
        if (TField* r = ds.FindField(kResp)) r->SetAsString(QStringLiteral("N"));
    };
    // SaiDoNome compares against this name to tell a renamed row from one whose name was left
    // alone.
    d.AfterEdit = [this](TDataSet& ds) {
        const TField* t = ds.FindField(kText);
        m_nomeAntes = t ? t->AsString() : QString();
    };
    d.BeforePost = [this](TDataSet& ds) { antesDeGravar(ds); };
    d.AfterPost = [this](TDataSet&) { depoisDeGravar(); };
    // Deletes done by the editor itself pass; a delete of the professor's row (CODE -1) by the
    // user shows the message and Abort cancels it.
    d.BeforeDelete = [this](TDataSet& ds) {
        if (m_ajustando) return;
        const TField* c = ds.FindField(kCode);
        if (c && !c->IsNull() && c->AsInteger() == -1) {
            MensagemDlg(TextoProfessorFica(), tmError, {bmOK}, 0);
            Abort();
        }
    };
    // The base renumbers after a delete; then a team without a responsible gets the professor.
    auto renumera = d.AfterDelete;
    d.AfterDelete = [this, renumera](TDataSet& ds) {
        if (m_ajustando) return;
        {
            // Renumbering edits and posts rows, so the flag keeps antesDeGravar and depoisDeGravar
            // out of it; Fim resets it even when renumbering throws.
            m_ajustando = true;
            struct Fim { bool& b; ~Fim() { b = false; } } fim{m_ajustando};
            if (renumera) renumera(ds);
        }
        // Zero names no new responsible: only the fallback to the professor applies, for when the
        // deleted row was the responsible one.
        garanteResponsavel(0);
    };
}

// Limpa comes first because Carrega does nothing while the team data is still open.
void TvitProjetoEquipe::DefineProjeto(const QVariantList& chave)
{
    Limpa();
    SetChave(chave);
    Carrega();
}

void TvitProjetoEquipe::Carrega()
{
    if (dstCGridData().Active()) return;
    {
        // The rows the service hands in are no edits of the professor's.
        m_ajustando = true;
        struct Fim { bool& b; ~Fim() { b = false; } } fim{m_ajustando};
        TtkvGridOrder::Carrega();
    }
    IvitConIntituicaoServ* servico = ServicoInstituicao();
    m_coautores.Close();
    // A service that leaves the list closed still yields an open, empty one; MergeChangeLog makes
    // the loaded rows no pending changes, so Confirma writes only what this window adds or
    // renames.
    servico->ListaCoautores(1, Chave(), m_coautores);
    if (!m_coautores.Active()) m_coautores.Open();
    m_coautores.MergeChangeLog();
    // Codes handed to new co-authors start from this value, which antesDeGravar increments per
    // creation.
    m_proximoCodigo = ProximoCodigoCoautor(m_coautores);
    m_codigosNovos.clear();
    preencheNomes();
    // Clearing the last name forces avisaResponsavel to report after a load: an empty name is
    // always reported, a non-empty one only when it differs from the last.
    m_ultimoResponsavel.clear();
    avisaResponsavel();
}

void TvitProjetoEquipe::preencheNomes()
{
    // clear() would wipe what the user is typing, so the text is saved and put back; signals are
    // blocked so the rebuild fires no change handlers.
    const QString atual = cbxNome->currentText();
    cbxNome->blockSignals(true);
    cbxNome->clear();
    if (m_coautores.Active()) {
        const int col = m_coautores.FieldByName(kText).Index();
        for (int r = 0; r < m_coautores.ViewRowCount(); ++r) cbxNome->addItem(m_coautores.ViewValue(r, col).toString());
    }
    cbxNome->setEditText(atual);
    cbxNome->blockSignals(false);
}

void TvitProjetoEquipe::Limpa()
{
    TtkvGridOrder::Limpa();
    m_coautores.Close();
    m_codigosNovos.clear();
}

// Returns the name of the first row with RESP "S" in view order, or an empty text when the team is
// closed or has none.
QString TvitProjetoEquipe::Responsavel()
{
    TClientDataSet& d = dstCGridData();
    if (!d.Active() || !d.FindField(kResp)) return QString();
    const int colResp = d.FieldByName(kResp).Index();
    const int colText = d.FieldByName(kText).Index();
    for (int r = 0; r < d.ViewRowCount(); ++r)
        if (d.ViewValue(r, colResp).toString() == QLatin1String("S")) return d.ViewValue(r, colText).toString();
    return QString();
}

void TvitProjetoEquipe::avisaResponsavel()
{
    const QString nome = Responsavel();
    if (nome == m_ultimoResponsavel && !nome.isEmpty()) return;
    m_ultimoResponsavel = nome;
    if (evtMudouResponsavel) evtMudouResponsavel(nome);
}

// ---- Leaving the name and the citation -----------------------------------------------------------------

void TvitProjetoEquipe::SaiDoNome()
{
    TClientDataSet& d = dstCGridData();
    if (!editando(d)) return;
    TField& text = d.FieldByName(kText);
    const QString nome = text.AsString().trimmed();
    if (nome.isEmpty() || !m_coautores.Active()) return;
    // A co-author of that name, letter case aside.
    TClientDataSet c;
    c.CloneCursor(m_coautores, true);
    for (c.First(); !c.Eof(); c.Next()) {
        if (c.FieldByName(kText).AsString().compare(nome, Qt::CaseInsensitive) != 0) continue;
        d.FieldByName(kCode).SetAsVariant(c.FieldByName(kCode).AsVariant());
        text.SetAsVariant(c.FieldByName(kText).AsVariant());
        d.FieldByName(kCita).SetAsVariant(c.FieldByName(kCita).AsVariant());
        dbgCGridSelect()->viewport()->update();
        return;
    }
    // With no matching co-author, the code is dropped and the citation regenerated only when the
    // name differs from the one at the start of the edit or the row is new; an untouched name
    // keeps both.
    if (nome.compare(m_nomeAntes.trimmed(), Qt::CaseInsensitive) != 0 || d.State() == dsInsert) {
        TField& code = d.FieldByName(kCode);
        // A code of a co-author made in this window stays: renaming him renames it.
        if (!code.IsNull() && !m_codigosNovos.contains(code.AsInteger())) code.Clear();
        d.FieldByName(kCita).SetAsString(FormaCitacao(nome));
    }
}

void TvitProjetoEquipe::SaiDaCitacao()
{
    TClientDataSet& d = dstCGridData();
    if (!editando(d)) return;
    // A citation the user typed is kept; only an empty one is derived from the name.
    if (vazio(d.FieldByName(kCita)) && !vazio(d.FieldByName(kText)))
        d.FieldByName(kCita).SetAsString(FormaCitacao(d.FieldByName(kText).AsString().trimmed()));
}

// ---- Storing a row ---------------------------------------------------------------------------------------

void TvitProjetoEquipe::antesDeGravar(TDataSet& ds)
{
    if (m_ajustando) return;
    TField& text = ds.FieldByName(kText);
    if (vazio(text)) {
        // An empty name is no member: the row goes (the post then has nothing to store).
        ds.Cancel();
        return;
    }
    // The leave handlers run again here because Enter or a click can store the row without focus
    // ever leaving the field.
    SaiDoNome();
    SaiDaCitacao();
    if (vazio(ds.FieldByName(kResp))) ds.FieldByName(kResp).SetAsString(QStringLiteral("N"));
    TField& ordem = ds.FieldByName(kOrder);
    // A row without an order goes after the highest one: orders 1, 2 and 5 give 6; an empty team
    // gives 1.
    if (ordem.IsNull()) {
        int maior = 0;
        TClientDataSet& d = dstCGridData();
        for (int r = 0; r < d.ViewRowCount(); ++r) maior = std::max(maior, d.ViewValue(r, ordem.Index()).toInt());
        ordem.SetAsInteger(maior + 1);
    }
    TField& code = ds.FieldByName(kCode);
    // The same co-author twice: refused.
    if (!code.IsNull()) {
        const int codigo = code.AsInteger();
        TClientDataSet c;
        c.CloneCursor(dstCGridData(), true);
        // When editing, the row itself is skipped so storing it again is no duplicate of itself.
        const TBookmark proprio = ds.State() == dsEdit ? dstCGridData().GetBookmark() : TBookmark();
        for (c.First(); !c.Eof(); c.Next()) {
            if (!proprio.IsNull() && c.GetBookmark() == proprio) continue;
            if (c.FieldByName(kCode).IsNull() || c.FieldByName(kCode).AsInteger() != codigo) continue;
            MensagemDlg(TextoJaNaEquipe(), tmError, {bmOK}, 0);
            Abort();
        }
    }
    const QString nome = text.AsString().trimmed();
    const QString citacao = ds.FieldByName(kCita).AsString();
    if (code.IsNull()) {
        // A new co-author, written with the team when the window is confirmed.
        const int codigo = m_proximoCodigo++;
        m_coautores.Append();
        m_coautores.FieldByName(kCode).SetAsInteger(codigo);
        m_coautores.FieldByName(kText).SetAsString(nome);
        m_coautores.FieldByName(kCita).SetAsString(citacao);
        m_coautores.Post();
        m_codigosNovos.insert(codigo);
        code.SetAsInteger(codigo);
        preencheNomes();
    } else if (m_codigosNovos.contains(code.AsInteger()) && m_coautores.Locate(kCode, code.AsInteger())) {
        m_coautores.Edit();
        m_coautores.FieldByName(kText).SetAsString(nome);
        m_coautores.FieldByName(kCita).SetAsString(citacao);
        m_coautores.Post();
        preencheNomes();
    }
}

void TvitProjetoEquipe::depoisDeGravar()
{
    if (m_ajustando) return;
    TClientDataSet& d = dstCGridData();
    const bool responsavel = d.FieldByName(kResp).AsString() == QLatin1String("S");
    // Zero means the stored row was not made responsible, so only the fallback to the professor
    // applies.
    garanteResponsavel(responsavel ? d.FieldByName(kCode).AsInteger() : 0);
}

void TvitProjetoEquipe::garanteResponsavel(int codigoNovoResponsavel)
{
    TClientDataSet& d = dstCGridData();
    if (!d.Active() || !d.FindField(kResp)) return;
    m_ajustando = true;
    struct Fim { bool& b; ~Fim() { b = false; } } fim{m_ajustando};
    const TBookmark atual = d.GetBookmark();
    {
        TControlesSuspensos sc(d);
        std::vector<TBookmark> linhas;
        // The bookmarks are collected first because the edits and posts below move the cursor.
        for (int r = 0; r < d.ViewRowCount(); ++r) linhas.push_back(d.ViewBookmark(r));
        TField& resp = d.FieldByName(kResp);
        TField& code = d.FieldByName(kCode);
        bool algum = false;
        TBookmark professor;
        for (const TBookmark& b : linhas) {
            d.GotoBookmark(b);
            const int c = code.IsNull() ? 0 : code.AsInteger();
            if (c == -1) professor = b;
            const bool s = resp.AsString() == QLatin1String("S");
            // A row just made responsible leaves the others not responsible.
            if (codigoNovoResponsavel != 0 && s && c != codigoNovoResponsavel) {
                d.Edit();
                resp.SetAsString(QStringLiteral("N"));
                d.Post();
                continue;
            }
            if (s) algum = true;
        }
        // With no responsible left the professor's row takes it; a team without the professor's
        // row stays without one.
        if (!algum && !professor.IsNull()) {
            d.GotoBookmark(professor);
            d.Edit();
            resp.SetAsString(QStringLiteral("S"));
            d.Post();
        }
    }
    // Back on the row the professor was on, once the grid has caught up with the changes.
    if (!atual.IsNull() && d.BookmarkValid(atual) && d.GetBookmark() != atual) d.GotoBookmark(atual);
    avisaResponsavel();
}

void TvitProjetoEquipe::AlternaResponsavel()
{
    TClientDataSet& d = dstCGridData();
    if (!d.Active() || d.IsEmpty()) return;
    // The post runs the BeforePost and AfterPost hooks, so turning a row on clears the others, and
    // turning the only responsible off hands it back to the professor.
    if (!editando(d)) d.Edit();
    TField& resp = d.FieldByName(kResp);
    resp.SetAsString(resp.AsString() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S"));
    d.Post();
}

void TvitProjetoEquipe::Avanca()
{
    TClientDataSet& d = dstCGridData();
    if (!d.Active()) return;
    if (editando(d)) d.Post();
    d.Next();
    // Past the last row Next reaches Eof and a new row is appended; otherwise the next row is put
    // in edit.
    if (d.Eof()) d.Append();
    else d.Edit();
}

bool TvitProjetoEquipe::eventFilter(QObject* o, QEvent* e)
{
    // Errors must not leave the event filter into Qt: refusals (EAbort) are silent and anything
    // else is shown.
    auto trata = [this](const std::function<void()>& f) {
        try {
            f();
        } catch (const EAbort&) {
        } catch (const std::exception& ex) {
            MensagemDlg(exceptionText(ex), tmError, {bmOK}, 0);
        }
    };
    if (e->type() == QEvent::FocusOut) {
        if (o == cbxNome || o == cbxNome->lineEdit()) trata([this] { SaiDoNome(); });
        else if (o == edtCitacao) trata([this] { SaiDaCitacao(); });
    } else if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter)
            && (o == cbxNome || o == cbxNome->lineEdit() || o == edtCitacao || o == chkResponsavel)) {
            trata([this] { Avanca(); });
            // Returning true keeps Enter from also reaching the control.
            return true;
        }
    }
    return TtkvGridOrder::eventFilter(o, e);
}

// ---- Confirm and discard ---------------------------------------------------------------------------------

void TvitProjetoEquipe::Confirma()
{
    checaAtivo();
    // A row still being edited is posted here, so its rules run before anything is written.
    dstCGridData().CheckBrowseMode();
    TDAODatabase* banco = DatabaseServico();
    IvitConIntituicaoServ* servico = ServicoInstituicao();
    if (!banco || !servico) throw Exception(QStringLiteral("Faltando associar database a camada de acesso a base"));
    TDAOTransaction transacao(*banco);
    if (m_coautores.Active() && m_coautores.ChangeCount() > 0) {
        // The co-authors first: the team rows refer to them.
        TtkvUpdateSQL coautores;
        coautores.SetDatabase(banco);
        // Each changed co-author is written through the service as kind 2 under the team's key and
        // marked applied.
        coautores.OnUpdateRecord = [this, servico](TDataSet& delta, TUpdateKind tipo, bool& aplicado) {
            servico->GravaElemento(2, Chave(), tipo, delta);
            aplicado = true;
        };
        int erros = 0;
        coautores.AplicaAtualizacoes(m_coautores.Delta(), 0, erros);
    }
    TtkvGridOrder::Confirma();
    // The commit comes after both writes; if either throws it is never reached.
    transacao.Commit(true);
    // Merged only after the commit, so the same co-authors are not written again; clearing
    // m_codigosNovos makes them behave like loaded ones for later renames.
    m_coautores.MergeChangeLog();
    m_codigosNovos.clear();
}

void TvitProjetoEquipe::Descarta()
{
    TtkvGridOrder::Descarta();
    // Cancelling drops the co-authors added in this window, so the next code is recomputed from
    // what remains and the combo is rebuilt.
    if (m_coautores.Active()) m_coautores.CancelUpdates();
    m_codigosNovos.clear();
    m_proximoCodigo = ProximoCodigoCoautor(m_coautores);
    preencheNomes();
    avisaResponsavel();
}
