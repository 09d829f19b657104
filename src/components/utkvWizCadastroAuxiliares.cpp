/*
 * Wizards that register a new institution, organ, unit, course, subarea or specialty, checking the
 * typed name against the caller's list first. TftkvWizCadastroAuxiliares drives the confirm path
 * in btnConfirmaClick: VerificaAntes, an optional exact-name search, Valida, then
 * ProcuraSemelhantes. When similar entries turn up, the second page shows them: a click takes one,
 * and a second confirm stores the new entry through Grava. Subclasses supply the texts, checks,
 * extra similar-entry fields and service calls. CadastraInstituicao builds the right wizard from a
 * request, sets it up in a fixed order, runs it modally and reports the result.
 */
#include "components/utkvWizCadastroAuxiliares.h"

#include "components/utkvAreaConhecButton.h"
#include "components/utkvBuscaNomes.h"
#include "components/utkvConsAreaConhecimento.h"
#include "components/utkvDialogs.h"
#include "components/utkvFoneticaBR.h"
#include "cvdb/DaoQuery.h"
#include "cvdb/uvitDatabaseServ.h"
#include "platform/Texto.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStackedWidget>

#include <memory>

using namespace plat;

namespace {

// Every store and lookup of the institution family goes through here. When ServicoInstituicao()
// gives null, a plat Exception with a message is thrown, which the TrataErros wrappers of the
// buttons turn into a message.
IvitConIntituicaoServ& servico()
{
    IvitConIntituicaoServ* s = ServicoInstituicao();
    if (!s) throw Exception(QStringLiteral("O serviço de consulta de instituições não está disponível."));
    return *s;
}

// Quotes a value for a dataset filter expression by doubling inner single quotes, so O'Neil
// becomes 'O''Neil'. It is used by the exclusion filter, the subarea parent filter and the course
// level filter.
QString citado(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}


// Reads position i of the values passed to Inicializa. A position past the end reads as an empty
// string, so the institution wizard receives four values while the unit wizard reads up to
// position 6.
QString texto(const QVariantList& v, int i) { return i < v.size() ? v[i].toString() : QString(); }

// A field the dataset lacks reads as an empty string, so shared code can ask any list for SGL_UF
// or SGL_PAIS.
QString campo(TDataSet& ds, const QString& nome)
{
    const TField* f = ds.FindField(nome);
    return f ? f->AsString() : QString();
}

// The picture of the wizards: a page with a plus sign on a blue wash.
QPixmap figuraAssistente(const QSize& tamanho)
{
    QPixmap pm(tamanho);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, tamanho.height());
    g.setColorAt(0, QColor(30, 70, 140));
    g.setColorAt(1, QColor(140, 180, 230));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF folha(tamanho.width() / 2.0 - 30, 60, 60, 78);
    p.setPen(QPen(QColor(20, 40, 90), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(folha);
    p.setPen(QPen(QColor(150, 160, 180), 1));
    for (int i = 0; i < 5; ++i) p.drawLine(QPointF(folha.left() + 8, folha.top() + 14 + 11 * i), QPointF(folha.right() - 8, folha.top() + 14 + 11 * i));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 150, 60));
    // The green disc is centred 2 pixels inside the page's bottom-right corner, so it overlaps the
    // page. Two white 18×5 bars form the plus sign.
    const QPointF c(folha.right() - 2, folha.bottom() - 2);
    p.drawEllipse(c, 16, 16);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(c.x() - 9, c.y() - 2.5, 18, 5));
    p.drawRect(QRectF(c.x() - 2.5, c.y() - 9, 5, 18));
    return pm;
}

// The object name matters: later code finds labels among pnlCampos's children by name, both for
// the required-field marking and for the specialty wizard's move.
QLabel* rotuloEm(QWidget* pai, const QString& nome, const QString& texto, const QRect& r, bool negrito = false)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setGeometry(r);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLineEdit* edicaoEm(QWidget* pai, const QString& nome, const QRect& r, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(r);
    // A maximum of zero or less leaves QLineEdit's default length, as the read-only area edit
    // does.
    if (maximo > 0) e->setMaxLength(maximo);
    return e;
}

} // namespace

// ==== The base ===================================================================================

TftkvWizCadastroAuxiliares::TftkvWizCadastroAuxiliares(QWidget* parent) : TfTelarAppEdicao(parent)
{
    DefineNomeClasse(QStringLiteral("TftkvWizCadastroAuxiliares"));
    // The window starts 457×344, and the pages and picture panel are 394 - 50 = 344 high. The
    // course wizard resizes the window to 394 when it shows the area row.
    resize(457, 344);

    pnlGrafico = new QFrame(pnlLocalJanelas);
    pnlGrafico->setObjectName(QStringLiteral("pnlGrafico"));
    pnlGrafico->setFrameShape(QFrame::StyledPanel);
    pnlGrafico->setGeometry(0, 0, 129, 394 - 50);
    imgGrafico = new QLabel(pnlGrafico);
    imgGrafico->setObjectName(QStringLiteral("imgGrafico"));
    imgGrafico->setGeometry(4, 4, 121, 394 - 58);
    imgGrafico->setPixmap(figuraAssistente(imgGrafico->size()));

    pgcWizCadastro = new QStackedWidget(pnlLocalJanelas);
    pgcWizCadastro->setObjectName(QStringLiteral("pgcWizCadastro"));
    pgcWizCadastro->setGeometry(133, 0, 324, 394 - 50);

    // This is the first page. It holds the heading, the explanation set by Inicializa and the
    // separator, with pnlCampos from y = 100 down, where each subclass places its own fields.
    tbsNova = new QWidget;
    tbsNova->setObjectName(QStringLiteral("tbsNova"));
    lblTitulo = rotuloEm(tbsNova, QStringLiteral("lblTitulo"), QStringLiteral("Atenção:"), QRect(8, 6, 300, 16), true);
    lblExplicacao = rotuloEm(tbsNova, QStringLiteral("lblExplicacao"), QString(), QRect(8, 24, 306, 68));
    lblExplicacao->setWordWrap(true);
    lblExplicacao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* linha = new QFrame(tbsNova);
    linha->setObjectName(QStringLiteral("bvlSeparador"));
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    linha->setGeometry(8, 94, 306, 4);
    pnlCampos = new QWidget(tbsNova);
    pnlCampos->setObjectName(QStringLiteral("pnlCampos"));
    pnlCampos->setGeometry(0, 100, 324, 240);
    pgcWizCadastro->addWidget(tbsNova);

    // This is the second page. It shows the name that was compared and the rows of cdsSemelhantes,
    // and lbDescErro holds either TextoSemelhantes or the text set by the institution's acronym
    // search.
    tbsSemelhantes = new QWidget;
    tbsSemelhantes->setObjectName(QStringLiteral("tbsSemelhantes"));
    lblTituloSemelhantes = rotuloEm(tbsSemelhantes, QStringLiteral("lblTituloSemelhantes"), QStringLiteral("Atenção:"),
                                    QRect(8, 6, 300, 16), true);
    lbTxtSemelhante = rotuloEm(tbsSemelhantes, QStringLiteral("lbTxtSemelhante"), QStringLiteral("Você informou o seguinte nome:"),
                               QRect(8, 24, 306, 16));
    lblDeDigitado = rotuloEm(tbsSemelhantes, QStringLiteral("lblDeDigitado"), QString(), QRect(8, 40, 306, 16), true);
    lbDescErro = rotuloEm(tbsSemelhantes, QStringLiteral("lbDescErro"), QString(), QRect(8, 60, 306, 84));
    lbDescErro->setWordWrap(true);
    lbDescErro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_dtsSemelhantes.SetDataSet(&cdsSemelhantes);
    grdSemelhantes = new TtkvDBGrid(tbsSemelhantes);
    grdSemelhantes->setObjectName(QStringLiteral("grdSemelhantes"));
    grdSemelhantes->setGeometry(8, 148, 293, 136);
    grdSemelhantes->SetGridButtons(0);
    grdSemelhantes->SetColunas({TtkvColunaGrade::Campo(QStringLiteral("DESCRICAO"), QStringLiteral("Itens semelhantes encontrados"), 270)});
    grdSemelhantes->SetDataSource(&m_dtsSemelhantes);
    // A click on an item takes it.
    grdSemelhantes->OnSelect = [this](TtkvDBGrid&) { EscolheSemelhante(cdsSemelhantes.CurrentViewRow()); };
    pgcWizCadastro->addWidget(tbsSemelhantes);

    // The Back button sits on the bar but is visible only with the second page. Its click is
    // wrapped in TrataErros, so an exception there becomes a message.
    btnAnterior = CriaBotaoBarra(QStringLiteral("btnAnterior"), QStringLiteral("An&terior"), QStringLiteral("btnAnterior"), 49);
    InsereNaBarraEsquerda(btnAnterior);
    btnAnterior->hide();
    btnAnterior->OnClick = [this](QObject*) { TrataErros([this] { btnAnteriorClick(); }); };

    cdsClone.SetName(QStringLiteral("cdsClone"));
    cdsSemelhantes.SetName(QStringLiteral("cdsSemelhantes"));
}

TftkvWizCadastroAuxiliares::~TftkvWizCadastroAuxiliares()
{
    // The grid is unbound before the datasets go away, so it never reads from a destroyed
    // cdsSemelhantes. Closing cdsClone stops it reading the caller's list.
    grdSemelhantes->SetDataSource(nullptr);
    cdsClone.Close();
}

// The base keeps only the identifier that every service call receives, then fills the explanation
// and title; the typing mode and the values are used by the subclasses. Subclasses call this first
// because TextoExplicacao may depend on state they set up.
void TftkvWizCadastroAuxiliares::Inicializa(const QString& identificador, int, const QVariantList&)
{
    m_id = identificador;
    lblExplicacao->setText(TextoExplicacao());
    AtualizaTitulo();
}

void TftkvWizCadastroAuxiliares::DefineEdicao(bool edicao)
{
    m_edicao = edicao;
    AtualizaTitulo();
}

void TftkvWizCadastroAuxiliares::DefineAgenciaFomento(const QString& flag)
{
    // Any flag other than exactly "S" becomes "N", so m_agencia always holds one of the two.
    m_agencia = flag == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    AtualizaTitulo();
}

void TftkvWizCadastroAuxiliares::DefineDatabase(TDAODatabase* db)
{
    // A null database leaves the service's database unchanged. m_db then stays null, and the
    // course wizard falls back to DatabaseServico() for area names and the area picker.
    m_db = db;
    if (db) DefineDatabaseServico(db);
}

void TftkvWizCadastroAuxiliares::DefineLista(TClientDataSet& lista)
{
    // Every entry of the list counts, whatever the caller's filter shows.
    cdsClone.CloneCursor(lista, true);
}

void TftkvWizCadastroAuxiliares::AtualizaTitulo()
{
    // The title is "Inclusão" or "Alteração" followed by the subclass's caption, for instance
    // "Inclusão de uma Nova Agência". It is rebuilt after each change of mode or agency flag
    // because the caption depends on m_agencia.
    setWindowTitle((m_edicao ? QStringLiteral("Alteração %1") : QStringLiteral("Inclusão %1")).arg(LegendaFormulario()));
}

void TftkvWizCadastroAuxiliares::FormShow()
{
    // Focus goes to the name edit only when no widget has focus yet, so a focus chosen in
    // Inicializa, such as the acronym edit, is kept.
    TfTelarAppEdicao::FormShow();
    AtualizaTitulo();
    if (QLineEdit* e = EdicaoNome(); e && e->isVisible() && e->isEnabled() && !e->hasFocus() && !focusWidget())
        e->setFocus();
}

bool TftkvWizCadastroAuxiliares::PaginaSemelhantesAtiva() const
{
    // The current page decides what confirm means: on the second page it stores the new entry
    // without searching again.
    return pgcWizCadastro->currentWidget() == tbsSemelhantes;
}

void TftkvWizCadastroAuxiliares::MostraPaginaNova()
{
    pgcWizCadastro->setCurrentWidget(tbsNova);
    btnAnterior->hide();
}

void TftkvWizCadastroAuxiliares::MostraPaginaSemelhantes()
{
    // m_nomeSemelhante is what the last search compared, normally the expanded name. After an
    // institution's acronym search it is the acronym instead.
    lblDeDigitado->setText(m_nomeSemelhante);
    pgcWizCadastro->setCurrentWidget(tbsSemelhantes);
    btnAnterior->show();
    AjustaBotaoBarra(btnAnterior);
}

void TftkvWizCadastroAuxiliares::btnAnteriorClick()
{
    MostraPaginaNova();
    if (QLineEdit* e = EdicaoNome()) e->setFocus();
}

QLabel* TftkvWizCadastroAuxiliares::Rotulo(const QString& nome, const QString& texto, int x, int y, int largura)
{
    return rotuloEm(pnlCampos, nome, texto, QRect(x, y, largura, 16));
}

void TftkvWizCadastroAuxiliares::CampoObrigatorio(const QString& rotulo, QWidget* controle)
{
    // The message names the field. Focus moves only to a visible control, because a hidden one,
    // such as the area button of a level without area, cannot take it.
    MensagemDlg(QString::fromUtf8(kTextoCampoObrigatorio).arg(rotulo), tmError, {bmOK}, 0);
    if (controle && controle->isVisible()) controle->setFocus();
}

QString TftkvWizCadastroAuxiliares::NomeExpandido(QLineEdit* edicao)
{
    if (!edicao) return {};
    // Abbreviations are expanded in the edit itself, so the exact search, the similar search and
    // Grava all see the expanded form. The edit is rewritten only when the text actually changed.
    const QString nome = ExpandeAbreviaturas(edicao->text());
    if (nome != edicao->text()) edicao->setText(nome);
    return nome;
}

QString TftkvWizCadastroAuxiliares::FiltroExclusao() const
{
    // A rename must not find the entry itself.
    if (!m_edicao || m_codigo.isEmpty()) return {};
    // A new entry needs no exclusion. When editing code 123, the filter becomes CampoChave()
    // followed by <>'123', so the entry's own row never counts as equal or similar to its new
    // name.
    return CampoChave() + QStringLiteral("<>") + citado(m_codigo);
}

void TftkvWizCadastroAuxiliares::AplicaFiltroExclusao()
{
    if (!cdsClone.Active()) return;
    const QString f = FiltroExclusao();
    // Filtering is switched off before the filter text changes and back on only for a non-empty
    // filter, so an empty filter leaves every row visible.
    cdsClone.SetFiltered(false);
    cdsClone.SetFilter(f);
    cdsClone.SetFiltered(!f.isEmpty());
}

void TftkvWizCadastroAuxiliares::DefineCamposSemelhantes()
{
    // These two fields come first in every similar list; subclasses add theirs after them. The
    // course search appends records by position and depends on this order.
    cdsSemelhantes.FieldDefs().Add(QStringLiteral("CODIGO"), ftString, 12);
    cdsSemelhantes.FieldDefs().Add(QStringLiteral("DESCRICAO"), ftString, 120);
}

void TftkvWizCadastroAuxiliares::AcrescentaSemelhante()
{
    // The caller positions cdsClone on the entry to copy; its key and description become one new
    // row.
    cdsSemelhantes.Append();
    cdsSemelhantes.FieldByName(QStringLiteral("CODIGO")).SetAsString(campo(cdsClone, CampoChave()));
    cdsSemelhantes.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(campo(cdsClone, CampoDescricao()));
    cdsSemelhantes.Post();
}

namespace {

// Each search starts from an empty dataset whose fields come from the virtual define, so a
// subclass's extra fields exist every time.
void recriaSemelhantes(TClientDataSet& ds, const std::function<void()>& define)
{
    ds.Close();
    ds.FieldDefs().Clear();
    define();
    ds.CreateDataSet();
}

} // namespace

int TftkvWizCadastroAuxiliares::ProcuraSemelhantes(const QString& nome)
{
    recriaSemelhantes(cdsSemelhantes, [this] { DefineCamposSemelhantes(); });
    // FormasNome turns the name into comparison keys, and NomeSemelhante matches those keys
    // against each description in the clone.
    const TFormasNome formas = FormasNome(nome);
    // A name of stop words only (or digits) cannot be compared: one match, nothing listed.
    if (formas.chaves.isEmpty()) return 1;
    // Without a list, nothing can be similar.
    if (!cdsClone.Active()) return 0;
    // The walk sees only the rows the clone's current filter shows, including the exclusion filter
    // that btnConfirmaClick applied.
    for (cdsClone.First(); !cdsClone.Eof(); cdsClone.Next())
        if (NomeSemelhante(formas, campo(cdsClone, CampoDescricao()))) AcrescentaSemelhante();
    cdsSemelhantes.First();
    // The return value counts the rows listed. btnConfirmaClick checks cdsSemelhantes's own count,
    // so a name without keys (return 1, empty list) still goes on to Grava.
    return cdsSemelhantes.RecordCount();
}

bool TftkvWizCadastroAuxiliares::ProcuraIgual(const QString& nome, QLineEdit* edicao)
{
    // A blank name or a missing list means nothing is equal, and the confirm goes on.
    if (!cdsClone.Active() || nome.trimmed().isEmpty()) return false;
    AplicaFiltroExclusao();
    // Both sides are compared in TextoComparavel form. The first equal row decides, and later
    // equal rows are never looked at.
    const QString alvo = TextoComparavel(nome);
    for (cdsClone.First(); !cdsClone.Eof(); cdsClone.Next())
        if (TextoComparavel(campo(cdsClone, CampoDescricao())) == alvo) return TrataIgual(edicao);
    return false;
}

bool TftkvWizCadastroAuxiliares::TrataIgual(QLineEdit* edicao)
{
    // Answering No still returns true, which stops the confirm and puts the cursor back in the
    // name so the professor can change it.
    if (MensagemDlg(PerguntaIgual(), tmError, {bmYes, bmNo}, 0) != mrYes) {
        if (edicao) edicao->setFocus();
        return true;
    }
    // Answering Yes makes the matching row the single similar entry and accepts it. Going through
    // cdsSemelhantes lets a subclass's AceitaSemelhante read its extra fields, such as country and
    // state, exactly as for a clicked entry.
    recriaSemelhantes(cdsSemelhantes, [this] { DefineCamposSemelhantes(); });
    AcrescentaSemelhante();
    cdsSemelhantes.First();
    AceitaSemelhante();
    // m_fechou marks that an existing entry was taken, so no Grava follows in this round.
    m_fechou = true;
    Confirma();
    return true;
}

void TftkvWizCadastroAuxiliares::AceitaSemelhante()
{
    // The chosen row's code and description become the wizard's result, replacing any code given
    // for an edit.
    m_codigo = cdsSemelhantes.FieldByName(QStringLiteral("CODIGO")).AsString();
    m_descricao = cdsSemelhantes.FieldByName(QStringLiteral("DESCRICAO")).AsString();
}

void TftkvWizCadastroAuxiliares::EscolheSemelhante(int linha)
{
    // A row outside the view, such as a click below the last row, is ignored.
    if (!cdsSemelhantes.Active() || linha < 0 || linha >= cdsSemelhantes.ViewRowCount()) return;
    cdsSemelhantes.MoveToViewRow(linha);
    AceitaSemelhante();
    m_fechou = true;
    // An entry that exists already: nothing is stored.
    Confirma();
}

void TftkvWizCadastroAuxiliares::btnConfirmaClick(QObject*)
{
    // The flag is cleared at each confirm, so only an entry taken in this round stops the storing.
    m_fechou = false;
    if (PaginaSemelhantesAtiva()) {
        // Confirm again on the similar entries: the new entry after all.
        Grava();
        Confirma();
        return;
    }
    // VerificaAntes runs before any search, so a missing state is reported before any name
    // comparison.
    if (!VerificaAntes()) return;
    if (ProcuraIgualAntes()) {
        // The name is expanded first: "UNIV FED X" is the same as "Universidade Federal de X".
        const QString nome = NomeExpandido(EdicaoNome());
        if (ProcuraIgual(nome, EdicaoNome())) return;
    }
    // The exclusion filter is applied again here because the exact search above may not have run.
    AplicaFiltroExclusao();
    // Valida may itself take an existing entry, as the acronym check and the subarea's exact
    // search do. Both a false result and a set m_fechou stop here without storing.
    if (!Valida() || m_fechou) return;
    // Valida set m_nomeSemelhante, so the search uses the expanded name it checked.
    ProcuraSemelhantes(m_nomeSemelhante);
    if (cdsSemelhantes.Active() && cdsSemelhantes.RecordCount() > 0) {
        // A text already set by the institution's acronym search is kept; otherwise the subclass's
        // standard text is shown.
        lbDescErro->setText(lbDescErro->text().isEmpty() ? TextoSemelhantes() : lbDescErro->text());
        MostraPaginaSemelhantes();
        return;
    }
    // With no similar entry, the new entry is stored at once.
    Grava();
    Confirma();
}

// ==== The institution family =====================================================================

TftkvWizCadInstOrgaoUnid::TftkvWizCadInstOrgaoUnid(QWidget* parent) : TftkvWizCadastroAuxiliares(parent)
{
    DefineNomeClasse(QStringLiteral("TftkvWizCadInstOrgaoUnid"));
    // cdsRegistro is a one-field, one-record dataset that the state combo writes its key into. The
    // blank record is appended and posted so the combo has a record to edit from the start.
    cdsRegistro.FieldDefs().Add(QStringLiteral("SGL_UF"), ftString, 3);
    cdsRegistro.CreateDataSet();
    cdsRegistro.Append();
    cdsRegistro.Post();
    m_dtsRegistro.SetDataSet(&cdsRegistro);
    m_dtsUFs.SetDataSet(&cdsUFs);
    cdsUFs.SetName(QStringLiteral("cdsUFs"));
    lblUF = new QLabel(QStringLiteral("UF:"), pnlCampos);
    lblUF->setObjectName(QStringLiteral("lblUF"));
    lucUFs = new TtkvLookupCombo(pnlCampos);
    lucUFs->setObjectName(QStringLiteral("lucUFs"));
    lucUFs->SetDataSource(&m_dtsRegistro);
    lucUFs->SetDataField(QStringLiteral("SGL_UF"));
    lucUFs->SetListSource(&m_dtsUFs);
    lucUFs->SetKeyField(QStringLiteral("SGL_UF"));
    lucUFs->SetListField(QStringLiteral("SGL_UF;DSC_UF"));
    lucUFs->SetListFieldIndex(1);
    // A choice in the combo only refreshes the shown state name. The state itself is read back
    // from cdsRegistro by UF().
    lucUFs->OnChange = [this](TtkvDBLookupControl&) { AtualizaUF(); };
    // The combo stays hidden until PosicionaUF places it and DefinePais finds more than one state.
    lblUF->hide();
    lucUFs->hide();
}

TftkvWizCadInstOrgaoUnid::~TftkvWizCadInstOrgaoUnid()
{
    // The combo is unbound before the datasets it points at are destroyed.
    lucUFs->SetDataSource(nullptr);
    lucUFs->SetListSource(nullptr);
}

void TftkvWizCadInstOrgaoUnid::PosicionaUF(int x, int y)
{
    // m_comUF marks that this wizard has a place for the combo, and the combo shows only when that
    // and m_ufVisivel both hold. The unit and course wizards never call this, so their combo never
    // shows.
    m_comUF = true;
    lblUF->setGeometry(x, y + 3, 30, 16);
    lucUFs->setGeometry(x + 32, y, 150, 22);
    lblUF->setVisible(m_ufVisivel);
    lucUFs->setVisible(m_ufVisivel);
}

QString TftkvWizCadInstOrgaoUnid::UF() const
{
    return cdsRegistro.FieldByName(QStringLiteral("SGL_UF")).AsString();
}

void TftkvWizCadInstOrgaoUnid::DefineUF(const QString& uf)
{
    // An empty state clears the field rather than storing an empty string, and the shown name is
    // refreshed afterwards.
    cdsRegistro.Edit();
    if (uf.isEmpty()) cdsRegistro.FieldByName(QStringLiteral("SGL_UF")).Clear();
    else cdsRegistro.FieldByName(QStringLiteral("SGL_UF")).SetAsString(uf);
    cdsRegistro.Post();
    AtualizaUF();
}

void TftkvWizCadInstOrgaoUnid::DefinePais(const QString& pais)
{
    m_pais = pais;
    m_ufVisivel = false;
    // An empty country hides the combo without querying the service.
    if (!pais.isEmpty()) {
        servico().ListaUFs(cdsUFs, pais);
        // The combo shows only when the country has more than one state. A country with one state
        // or none keeps it hidden, and VerificaAntes then asks for no state.
        m_ufVisivel = cdsUFs.Active() && cdsUFs.RecordCount() > 1;
    }
    // The list source is set again after cdsUFs was refilled, before visibility and the state name
    // are updated.
    lucUFs->SetListSource(&m_dtsUFs);
    lblUF->setVisible(m_comUF && m_ufVisivel);
    lucUFs->setVisible(m_comUF && m_ufVisivel);
    AtualizaUF();
}

void TftkvWizCadInstOrgaoUnid::DefinePai(const QString& codigo, const QStringList& nomes, const QString& siglaInstituicao)
{
    m_codigoPai = codigo;
    m_nomesPais = nomes;
    m_siglaInstituicao = siglaInstituicao;
}

void TftkvWizCadInstOrgaoUnid::DefineCamposSemelhantes()
{
    // Country and state follow the two base fields in this order. The course search appends
    // records by position and depends on it.
    TftkvWizCadastroAuxiliares::DefineCamposSemelhantes();
    cdsSemelhantes.FieldDefs().Add(QStringLiteral("SGL_PAIS"), ftString, 3);
    cdsSemelhantes.FieldDefs().Add(QStringLiteral("SGL_UF"), ftString, 2);
}

void TftkvWizCadInstOrgaoUnid::AcrescentaSemelhante()
{
    TftkvWizCadastroAuxiliares::AcrescentaSemelhante();
    // Last is taken as the row just posted by the base, which then gets the same clone row's
    // country and state.
    cdsSemelhantes.Last();
    cdsSemelhantes.Edit();
    cdsSemelhantes.FieldByName(QStringLiteral("SGL_PAIS")).SetAsString(campo(cdsClone, QStringLiteral("SGL_PAIS")));
    cdsSemelhantes.FieldByName(QStringLiteral("SGL_UF")).SetAsString(campo(cdsClone, QStringLiteral("SGL_UF")));
    cdsSemelhantes.Post();
}

void TftkvWizCadInstOrgaoUnid::AceitaSemelhante()
{
    TftkvWizCadastroAuxiliares::AceitaSemelhante();
    const QString pais = cdsSemelhantes.FieldByName(QStringLiteral("SGL_PAIS")).AsString();
    // An empty country or state in the chosen row leaves the wizard's own value untouched.
    if (!pais.isEmpty()) m_pais = pais;
    const QString uf = cdsSemelhantes.FieldByName(QStringLiteral("SGL_UF")).AsString();
    if (!uf.isEmpty()) DefineUF(uf);
}

// ---- Institution ----------------------------------------------------------------------------------

TftkvWizCadInstituicao::TftkvWizCadInstituicao(QWidget* parent) : TftkvWizCadInstOrgaoUnid(parent)
{
    DefineNomeClasse(QStringLiteral("TftkvWizCadInstituicao"));
    Rotulo(QStringLiteral("lblSigla"), QStringLiteral("Sigla"), 8, 4, 60);
    // The acronym's maximum length starts at m_larguraSigla and is set again in Inicializa once
    // the column's size is known.
    edtSigla = edicaoEm(pnlCampos, QStringLiteral("edtSigla"), QRect(8, 20, 100, 21), m_larguraSigla);
    // No blanks in an acronym.
    edtSigla->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\s]*")), edtSigla));
    Rotulo(QStringLiteral("lblNome"), QStringLiteral("Nome"), 8, 46, 60);
    edtNomeInst = edicaoEm(pnlCampos, QStringLiteral("edtNomeInst"), QRect(8, 62, 306, 21), 75);
    rotuloEm(pnlCampos, QStringLiteral("lblPais"), QStringLiteral("País:"), QRect(8, 92, 40, 16));
    lblNomePais = rotuloEm(pnlCampos, QStringLiteral("lblNomePais"), QString(), QRect(50, 92, 264, 16), true);
    PosicionaUF(8, 114);
    lblNomeUF = rotuloEm(pnlCampos, QStringLiteral("lblNomeUF"), QString(), QRect(196, 117, 118, 16), true);
    ckbCInstEnsino = new QCheckBox(QStringLiteral("Instituição de ensino"), pnlCampos);
    ckbCInstEnsino->setObjectName(QStringLiteral("ckbCInstEnsino"));
    ckbCInstEnsino->setGeometry(8, 144, 200, 20);
    ckbCInstEnsino->setChecked(true);
    // Rotulo's results were not kept here, so the required labels are found by object name.
    for (QLabel* l : pnlCampos->findChildren<QLabel*>())
        if (l->objectName() == QLatin1String("lblSigla") || l->objectName() == QLatin1String("lblNome")) MarcaObrigatorio(l);
    AtualizaTitulo();
}

void TftkvWizCadInstituicao::Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores)
{
    TftkvWizCadInstOrgaoUnid::Inicializa(identificador, digitadoComo, valores);
    // The values are, by position: country name, state, acronym and name.
    lblNomePais->setText(texto(valores, 0));
    if (!texto(valores, 1).isEmpty()) DefineUF(texto(valores, 1));
    // The acronym is upper-cased with every blank removed, so " ufr j" becomes "UFRJ", matching
    // the validator that refuses blanks.
    edtSigla->setText(texto(valores, 2).trimmed().toUpper().remove(QLatin1Char(' ')));
    edtNomeInst->setText(texto(valores, 3));
    // The acronym column's room decides how far "*" can go.
    try {
        // The service table may be missing or throw. Any failure keeps the current width, which
        // then limits the edit and SiglaDiferenciada.
        if (auto t = servico().TabelaInstituicaoOutra()) {
            if (const TField* f = t->FindField(QStringLiteral("SGL_INST")); f && f->Size() > 0) m_larguraSigla = f->Size();
        }
    } catch (...) {
    }
    edtSigla->setMaxLength(m_larguraSigla);
    // The teaching flag is read from the service only when editing an entry with a known code; a
    // new entry keeps the checked default.
    if (m_edicao && !m_codigo.isEmpty()) ckbCInstEnsino->setChecked(servico().InstituicaoEnsino(m_id, m_codigo));
    // The cursor starts where the professor will type.
    if (digitadoComo == dcSigla) edtNomeInst->setFocus();
    else edtSigla->setFocus();
}

void TftkvWizCadInstituicao::DefineEdicao(bool edicao)
{
    TftkvWizCadInstOrgaoUnid::DefineEdicao(edicao);
}

void TftkvWizCadInstituicao::DefineAgenciaFomento(const QString& flag)
{
    TftkvWizCadInstOrgaoUnid::DefineAgenciaFomento(flag);
}

QString TftkvWizCadInstituicao::LegendaFormulario() const
{
    // The caption depends on the agency flag, which is why the flag's setter rebuilds the title.
    return m_agencia == QLatin1String("S") ? QStringLiteral("de uma Nova Agência") : QStringLiteral("de uma Nova Instituição");
}

QString TftkvWizCadInstituicao::TextoExplicacao() const
{
    return tr8("A instituição informada não consta do cadastro do Vitrum. Para incluí-la, complemente as informações "
              "abaixo, se necessário, confira a localização geográfica e confirme.");
}

QString TftkvWizCadInstituicao::TextoSemelhantes() const
{
    return tr8("O cadastro do Vitrum contém uma ou mais instituições com nomes semelhantes a este. Caso um item da lista "
              "seja o que você deseja incluir, selecione-o com o auxílio do mouse. Caso contrário, pressione o botão "
              "Confirmar.");
}

QString TftkvWizCadInstituicao::PerguntaIgual() const
{
    return tr8("Esta instituição já esta cadastrada. Deseja selecioná-la?");
}

void TftkvWizCadInstituicao::AtualizaUF()
{
    // AtualizaUF can run during the base set-up, before this label exists, through DefinePais,
    // DefineUF or the combo.
    if (!lblNomeUF) return;
    const QString uf = UF();
    QString nome;
    // "ZZ" is what Grava stores for no state, and like an empty state it shows no name. The name
    // comes from the DSC_UF of the cdsUFs row with the same SGL_UF.
    if (!uf.isEmpty() && uf != QLatin1String("ZZ") && cdsUFs.Active())
        nome = cdsUFs.Lookup(QStringLiteral("SGL_UF"), uf, QStringLiteral("DSC_UF")).toString();
    lblNomeUF->setText(nome);
}

bool TftkvWizCadInstituicao::VerificaAntes()
{
    // A state is demanded only while the combo is visible, so countries without states pass.
    if (UFVisivel() && UF().isEmpty()) {
        MensagemDlg(tr8(kTextoFaltaUF), tmError, {bmOK}, 0);
        lucUFs->setFocus();
        return false;
    }
    return true;
}

void TftkvWizCadInstituicao::TomaExistente(bool deixaDeSerAgencia)
{
    // Takes the clone's current row, the one left by the acronym Locate or the equal-name search,
    // as the result, state included, and closes. deixaDeSerAgencia turns the result into a
    // non-agency.
    m_codigo = campo(cdsClone, QStringLiteral("COD_INST"));
    m_descricao = campo(cdsClone, QStringLiteral("NME_INST"));
    const QString uf = campo(cdsClone, QStringLiteral("SGL_UF"));
    if (!uf.isEmpty()) DefineUF(uf);
    if (deixaDeSerAgencia) m_agencia = QStringLiteral("N");
    m_fechou = true;
    Confirma();
}

bool TftkvWizCadInstituicao::TrataIgual(QLineEdit* edicao)
{
    // The special question is needed only when an agency is being registered and the equal entry
    // is not an agency. Every other case uses the base question.
    const bool agencia = campo(cdsClone, QStringLiteral("STA_AGENCIA_FOMENTO")) == QLatin1String("S");
    if (m_agencia != QLatin1String("S") || agencia) return TftkvWizCadInstOrgaoUnid::TrataIgual(edicao);
    const QString pergunta = tr8(kTextoNomeNaoAgencia)
                                 .arg(campo(cdsClone, QStringLiteral("SGL_INST")), campo(cdsClone, QStringLiteral("NME_INST")));
    if (MensagemDlg(pergunta, tmConfirmation, {bmYes, bmNo}, 0) == mrYes) {
        TomaExistente(true);
        return true;
    }
    // Answering No goes back to the first page and still returns true, which ends this confirm.
    MostraPaginaNova();
    if (edicao) edicao->setFocus();
    return true;
}

bool TftkvWizCadInstituicao::Valida()
{
    // The trimmed, upper-cased acronym is written back so the professor sees the form that is
    // checked and stored.
    const QString sigla = edtSigla->text().trimmed().toUpper();
    edtSigla->setText(sigla);
    if (sigla.isEmpty()) {
        MensagemDlg(tr8(kTextoSiglaObrigatoria), tmError, {bmOK}, 0);
        edtSigla->setFocus();
        return false;
    }
    // Acronyms are checked only for new entries. When the clone lacks the acronym, the service may
    // fetch it into the clone, and the Locate is repeated.
    if (!m_edicao && cdsClone.Active()) {
        bool achou = cdsClone.Locate(QStringLiteral("SGL_INST"), sigla, loCaseInsensitive);
        if (!achou && servico().LocalizaInstituicaoPorSigla(m_id, m_pais, cdsClone, sigla))
            achou = cdsClone.Locate(QStringLiteral("SGL_INST"), sigla, loCaseInsensitive);
        if (achou) {
            const bool agencia = campo(cdsClone, QStringLiteral("STA_AGENCIA_FOMENTO")) == QLatin1String("S");
            const QString siglaExistente = campo(cdsClone, QStringLiteral("SGL_INST"));
            const QString nome = campo(cdsClone, QStringLiteral("NME_INST"));
            // naoAgencia means an agency is being registered but the existing entry is not one;
            // taking it then turns the result into a non-agency.
            const bool naoAgencia = m_agencia == QLatin1String("S") && !agencia;
            const QString pergunta = naoAgencia ? tr8(kTextoSiglaNaoAgencia).arg(siglaExistente, siglaExistente, nome)
                                                : tr8(kTextoSiglaExistente).arg(siglaExistente, nome);
            // Yes takes the existing entry. false is still returned so btnConfirmaClick stops
            // without storing.
            if (MensagemDlg(pergunta, tmConfirmation, {bmYes, bmNo}, 0) == mrYes) {
                TomaExistente(naoAgencia);
                return false;
            }
            // Another entry with the same acronym: one "*" more, as long as the column has room.
            const QString nova = SiglaDiferenciada(sigla, m_larguraSigla);
            if (nova.isEmpty()) {
                MensagemDlg(tr8(kTextoSiglaSemEspaco).arg(sigla).arg(m_larguraSigla), tmError, {bmOK}, 0);
                edtSigla->setFocus();
                return false;
            }
            // The confirm stops with the changed acronym shown, so the professor sees it and
            // confirms again.
            edtSigla->setText(nova);
            MensagemDlg(tr8(kTextoSiglaDiferenciada), tmWarning, {bmOK}, 0);
            return false;
        }
    }
    const QString nome = NomeExpandido(edtNomeInst);
    if (nome.isEmpty()) {
        CampoObrigatorio(QStringLiteral("Nome"), edtNomeInst);
        return false;
    }
    m_nomeSemelhante = nome;
    // The label and lbDescErro are reset at each round so an acronym-search text from an earlier
    // round does not linger.
    lbTxtSemelhante->setText(QStringLiteral("Você informou o seguinte nome:"));
    lbDescErro->clear();
    return true;
}

int TftkvWizCadInstituicao::ProcuraSemelhantes(const QString& nome)
{
    // The caller's filter, usually the exclusion filter, is saved so it can be restored after the
    // agency-only search.
    const QString filtroAntes = cdsClone.Filter();
    const bool filtradoAntes = cdsClone.Filtered();
    const bool agencias = m_agencia == QLatin1String("S") && cdsClone.Active();
    // When registering an agency, only agencies are compared, on top of the existing filter.
    if (agencias) {
        cdsClone.SetFiltered(false);
        cdsClone.SetFilter(JuntaFiltro(filtroAntes, QStringLiteral("STA_AGENCIA_FOMENTO='S'")));
        cdsClone.SetFiltered(true);
    }
    int n = TftkvWizCadInstOrgaoUnid::ProcuraSemelhantes(nome);
    const QString sigla = edtSigla->text().trimmed();
    // The acronym fallback runs only when the name found nothing. Typing "ufr" lists "UFRJ",
    // because the prefix test ignores case, and each listed row reads "UFRJ - name".
    if (n == 0 && !sigla.isEmpty() && cdsClone.Active()) {
        // No similar name: entries whose acronym begins with the one typed.
        for (cdsClone.First(); !cdsClone.Eof(); cdsClone.Next()) {
            const QString s = campo(cdsClone, QStringLiteral("SGL_INST"));
            if (!s.startsWith(sigla, Qt::CaseInsensitive)) continue;
            // AcrescentaSemelhante leaves the new row current, so the Edit rewrites that row's
            // description.
            AcrescentaSemelhante();
            cdsSemelhantes.Edit();
            cdsSemelhantes.FieldByName(QStringLiteral("DESCRICAO"))
                .SetAsString(s + QStringLiteral(" - ") + campo(cdsClone, QStringLiteral("NME_INST")));
            cdsSemelhantes.Post();
        }
        cdsSemelhantes.First();
            n = cdsSemelhantes.RecordCount();
        if (n > 0) {
            // The second page then shows the acronym instead of the name, and btnConfirmaClick
            // keeps this lbDescErro text because it is not empty.
            lbTxtSemelhante->setText(QStringLiteral("Você informou a seguinte sigla:"));
            m_nomeSemelhante = sigla;
            lbDescErro->setText(tr8(kTextoSemelhanteSigla));
        }
    }
    // The saved filter and its on/off state are put back only when they were changed.
    if (agencias) {
        cdsClone.SetFiltered(false);
        cdsClone.SetFilter(filtroAntes);
        cdsClone.SetFiltered(filtradoAntes);
    }
    return n;
}

void TftkvWizCadInstituicao::Grava()
{
    IvitConIntituicaoServ& s = servico();
    const QString sigla = edtSigla->text().trimmed().toUpper();
    const QString nome = edtNomeInst->text().trimmed();
    // No state is stored as "ZZ".
    const QString uf = UF().isEmpty() ? QStringLiteral("ZZ") : UF();
    const QString ensino = ckbCInstEnsino->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    if (!m_edicao) {
        const QString codigo = s.ProximoCodigoInstituicao(m_id);
        s.IncluiInstituicao(m_id, {codigo, uf, m_pais, nome, sigla, codigo, m_agencia, ensino});
        m_codigo = codigo;
        // The list sees the new entry at once.
        if (cdsClone.Active()) s.LocalizaInstituicao(m_id, codigo, cdsClone);
    } else {
        s.AlteraInstituicao(m_id, {m_codigo, sigla, nome, uf, ensino});
        if (cdsClone.Active()) {
            // Filtering is switched off because the exclusion filter hides exactly the row being
            // renamed.
            cdsClone.SetFiltered(false);
            if (cdsClone.Locate(QStringLiteral("COD_INST"), m_codigo)) {
                cdsClone.Edit();
                cdsClone.FieldByName(QStringLiteral("NME_INST")).SetAsString(nome);
                cdsClone.FieldByName(QStringLiteral("SGL_INST")).SetAsString(sigla);
                if (TField* f = cdsClone.FindField(QStringLiteral("SGL_UF"))) f->SetAsString(uf);
                cdsClone.Post();
            }
        }
    }
    // The description returned is the trimmed name as stored.
    m_descricao = nome;
}

// ---- Organ ----------------------------------------------------------------------------------------

TftkvWizCadOrgao::TftkvWizCadOrgao(QWidget* parent) : TftkvWizCadInstOrgaoUnid(parent)
{
    DefineNomeClasse(QStringLiteral("TftkvWizCadOrgao"));
    Rotulo(QStringLiteral("lblInstituicao"), QStringLiteral("Instituição"), 8, 4, 120);
    lblNomeInstituicao = rotuloEm(pnlCampos, QStringLiteral("lblNomeInstituicao"), QString(), QRect(8, 20, 306, 16), true);
    MarcaObrigatorio(Rotulo(QStringLiteral("lblOrgao"), QStringLiteral(" Órgão"), 8, 44, 120));
    edtNomeOrgao = edicaoEm(pnlCampos, QStringLiteral("edtNomeOrgao"), QRect(8, 60, 306, 21), 75);
    // The organ's state row sits below its name.
    PosicionaUF(8, 92);
    AtualizaTitulo();
}

// The values are, by position: state 1, name 3, institution name 4 and institution acronym 5. A
// sent acronym replaces the one given to DefinePai.
void TftkvWizCadOrgao::Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores)
{
    TftkvWizCadInstOrgaoUnid::Inicializa(identificador, digitadoComo, valores);
    if (!texto(valores, 1).isEmpty()) DefineUF(texto(valores, 1));
    edtNomeOrgao->setText(texto(valores, 3));
    lblNomeInstituicao->setText(texto(valores, 4));
    if (!texto(valores, 5).isEmpty()) m_siglaInstituicao = texto(valores, 5);
    edtNomeOrgao->setFocus();
}

QString TftkvWizCadOrgao::TextoExplicacao() const
{
    return tr8("A localização institucional informada não consta do cadastro do Vitrum. Para incluí-la, confira as "
              "informações abaixo, complemente-as se necessário e confirme.");
}

QString TftkvWizCadOrgao::TextoSemelhantes() const
{
    return tr8("O cadastro do Vitrum contém um ou mais órgãos com nomes semelhantes a este. Caso um item da lista seja o "
              "que você deseja incluir, selecione-o com o auxílio do mouse. Caso contrário, pressione o botão Confirmar.");
}

QString TftkvWizCadOrgao::PerguntaIgual() const { return tr8("Este órgão já esta cadastrado. Deseja selecioná-lo?"); }

bool TftkvWizCadOrgao::Valida()
{
    const QString nome = NomeExpandido(edtNomeOrgao);
    if (nome.isEmpty()) {
        CampoObrigatorio(tr8(" Órgão"), edtNomeOrgao);
        return false;
    }
    m_nomeSemelhante = nome;
    return true;
}

void TftkvWizCadOrgao::Grava()
{
    IvitConIntituicaoServ& s = servico();
    const QString nome = edtNomeOrgao->text().trimmed();
    const QString uf = UF().isEmpty() ? QStringLiteral("ZZ") : UF();
    if (!m_edicao) {
        // The organ's number continues the institution's; its parent is kept in internal form.
        const QString codigo = s.ProximoCodigoOrgao(m_id, m_codigoPai);
        s.IncluiOrgao(m_id, {codigo, uf, m_pais, nome, m_siglaInstituicao, s.CodigoInterno(m_codigoPai), m_agencia});
        m_codigo = codigo;
    } else {
        // An edit identifies the organ by the internal form of its own code.
        s.AlteraOrgao(m_id, {s.CodigoInterno(m_codigo), nome, uf});
    }
    m_descricao = nome;
}

// ---- Unit -----------------------------------------------------------------------------------------

TftkvWizCadUnidade::TftkvWizCadUnidade(QWidget* parent) : TftkvWizCadInstOrgaoUnid(parent)
{
    DefineNomeClasse(QStringLiteral("TftkvWizCadUnidade"));
    Rotulo(QStringLiteral("lblInstituicao"), QStringLiteral("Instituição"), 8, 4, 120);
    lblNomeInstituicao = rotuloEm(pnlCampos, QStringLiteral("lblNomeInstituicao"), QString(), QRect(8, 20, 306, 16), true);
    Rotulo(QStringLiteral("lblOrgao"), QStringLiteral("Órgão"), 8, 40, 120);
    lblNomeOrgao = rotuloEm(pnlCampos, QStringLiteral("lblNomeOrgao"), QString(), QRect(8, 56, 306, 16), true);
    MarcaObrigatorio(Rotulo(QStringLiteral("lblUnidade"), QStringLiteral("Unidade"), 8, 80, 120));
    edtNomeUnidade = edicaoEm(pnlCampos, QStringLiteral("edtNomeUnidade"), QRect(8, 96, 306, 21), 75);
    AtualizaTitulo();
}

void TftkvWizCadUnidade::Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores)
{
    TftkvWizCadInstOrgaoUnid::Inicializa(identificador, digitadoComo, valores);
    // The unit keeps the given state in cdsRegistro, where Grava reads it, though no combo shows
    // it.
    if (!texto(valores, 1).isEmpty()) DefineUF(texto(valores, 1));
    edtNomeUnidade->setText(texto(valores, 3));
    lblNomeInstituicao->setText(texto(valores, 4));
    if (!texto(valores, 5).isEmpty()) m_siglaInstituicao = texto(valores, 5);
    lblNomeOrgao->setText(texto(valores, 6));
    // The unit takes the state it was given: it has no state combo.
    edtNomeUnidade->setFocus();
}

QString TftkvWizCadUnidade::TextoExplicacao() const
{
    return tr8("A localização institucional informada não consta do cadastro do Vitrum. Para incluí-la, confira as "
              "informações abaixo, complemente-as se necessário e confirme.");
}

QString TftkvWizCadUnidade::TextoSemelhantes() const
{
    return tr8("O cadastro do Vitrum contém uma ou mais unidades com nomes semelhantes a este. Caso um item da lista seja o "
              "que você deseja incluir, selecione-o com o auxílio do mouse. Caso contrário, pressione o botão Confirmar.");
}

QString TftkvWizCadUnidade::PerguntaIgual() const { return tr8("Esta unidade já esta cadastrada. Deseja selecioná-la?"); }

bool TftkvWizCadUnidade::Valida()
{
    const QString nome = NomeExpandido(edtNomeUnidade);
    if (nome.isEmpty()) {
        CampoObrigatorio(QStringLiteral("Unidade"), edtNomeUnidade);
        return false;
    }
    m_nomeSemelhante = nome;
    return true;
}

void TftkvWizCadUnidade::Grava()
{
    IvitConIntituicaoServ& s = servico();
    const QString nome = edtNomeUnidade->text().trimmed();
    const QString uf = UF().isEmpty() ? QStringLiteral("ZZ") : UF();
    if (!m_edicao) {
        // The unit's code comes from the service under its parent organ.
        const QString codigo = s.ProximoCodigoUnidade(m_id, m_codigoPai);
        s.IncluiUnidade(m_id, {codigo, uf, m_pais, nome, m_siglaInstituicao, s.CodigoInterno(m_codigoPai), m_agencia});
        m_codigo = codigo;
    } else {
        s.AlteraUnidade(m_id, {s.CodigoInterno(m_codigo), nome, uf});
    }
    m_descricao = nome;
}

// ---- Course ---------------------------------------------------------------------------------------

TftkvWizCadCurso::TftkvWizCadCurso(QWidget* parent) : TftkvWizCadInstOrgaoUnid(parent)
{
    DefineNomeClasse(QStringLiteral("TftkvWizCadCurso"));
    // cdsCurso is a one-record dataset that holds the level the combo writes and the chosen area.
    // The course name is read from edDeCurso instead.
    cdsCurso.SetName(QStringLiteral("cdsCurso"));
    cdsCurso.FieldDefs().Add(QStringLiteral("COD_CURSO"), ftString, 8);
    cdsCurso.FieldDefs().Add(QStringLiteral("DSC_CURSO"), ftString, 75);
    cdsCurso.FieldDefs().Add(QStringLiteral("COD_AREA_CONHEC"), ftString, 8);
    cdsCurso.FieldDefs().Add(QStringLiteral("COD_NIVEL_CURSO"), ftString, 2);
    cdsCurso.CreateDataSet();
    cdsCurso.Append();
    cdsCurso.Post();
    m_dtsCurso.SetDataSet(&cdsCurso);
    m_dtsNiveis.SetDataSet(&cdsNiveis);
    cdsNiveis.SetName(QStringLiteral("cdsNiveis"));

    Rotulo(QStringLiteral("lblInstituicao"), QStringLiteral("Instituição"), 8, 4, 120);
    lblNomeInstituicao = rotuloEm(pnlCampos, QStringLiteral("lblNomeInstituicao"), QString(), QRect(8, 20, 306, 16), true);
    lblArea = Rotulo(QStringLiteral("lblArea"), tr8(" Área de conhecimento"), 8, 42, 200);
    MarcaObrigatorio(lblArea);
    edAreaCorrec = edicaoEm(pnlCampos, QStringLiteral("edAreaCorrec"), QRect(8, 58, 258, 21), 0);
    edAreaCorrec->setReadOnly(true);
    btnAreaConhec = new TtkvButton(pnlCampos);
    btnAreaConhec->setObjectName(QStringLiteral("btnAreaConhec"));
    btnAreaConhec->setHint(tr8("Escolher área do conhecimento"));
    btnAreaConhec->setRaioBotao(24);
    btnAreaConhec->setGlyph(GlyphAreaConhecimento());
    btnAreaConhec->setGeometry(272, 50, 40, 36);
    btnAreaConhec->OnClick = [this](QObject*) { TrataErros([this] { EscolheArea(); }); };
    lblNivel = Rotulo(QStringLiteral("lblNivel"), tr8(" Nível do curso"), 8, 90, 200);
    MarcaObrigatorio(lblNivel);
    lckNivelCurso = new TtkvLookupCombo(pnlCampos);
    lckNivelCurso->setObjectName(QStringLiteral("lckNivelCurso"));
    lckNivelCurso->setGeometry(8, 106, 258, 22);
    lckNivelCurso->SetDataSource(&m_dtsCurso);
    lckNivelCurso->SetDataField(QStringLiteral("COD_NIVEL_CURSO"));
    lckNivelCurso->SetListSource(&m_dtsNiveis);
    lckNivelCurso->SetKeyField(QStringLiteral("CODIGO"));
    lckNivelCurso->SetListField(QStringLiteral("DESCRICAO"));
    // A level chosen in the combo shows or hides the area row through nivelMudou.
    lckNivelCurso->OnChange = [this](TtkvDBLookupControl&) { nivelMudou(); };
    MarcaObrigatorio(Rotulo(QStringLiteral("lblCurso"), tr8(" Nome do Curso"), 8, 138, 200));
    edDeCurso = edicaoEm(pnlCampos, QStringLiteral("edDeCurso"), QRect(8, 154, 306, 21), 75);
    AtualizaTitulo();
}

void TftkvWizCadCurso::Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores)
{
    TftkvWizCadInstOrgaoUnid::Inicializa(identificador, digitadoComo, valores);
    lblNomeInstituicao->setText(texto(valores, 0));
    // The level list is loaded once and reused by later calls.
    if (!cdsNiveis.Active()) servico().ListaNiveisCurso(cdsNiveis);
    lckNivelCurso->SetListSource(&m_dtsNiveis);
    // The chooser is set after the list is loaded, because its filter applies only to an active
    // cdsNiveis.
    DefineNivelChooser(texto(valores, 1));
    // An area is set only when the caller sent one, so an empty value keeps the area unset.
    if (!texto(valores, 2).isEmpty()) DefineArea(texto(valores, 2));
    edDeCurso->setText(texto(valores, 3));
    edDeCurso->setFocus();
}

QString TftkvWizCadCurso::Nivel() const
{
    return cdsCurso.FieldByName(QStringLiteral("COD_NIVEL_CURSO")).AsString();
}

void TftkvWizCadCurso::DefineNivel(const QString& nivel)
{
    // The combo may already have put the record in edit state, so Edit is called only from browse.
    if (cdsCurso.State() == dsBrowse) cdsCurso.Edit();
    if (nivel.isEmpty()) cdsCurso.FieldByName(QStringLiteral("COD_NIVEL_CURSO")).Clear();
    else cdsCurso.FieldByName(QStringLiteral("COD_NIVEL_CURSO")).SetAsString(nivel);
    cdsCurso.Post();
    nivelMudou();
}

void TftkvWizCadCurso::DefineNivelChooser(const QString& nivel)
{
    m_nivelChooser = nivel;
    // The list is loaded here as well when service and database exist, for a call that comes
    // before Inicializa.
    if (!cdsNiveis.Active() && ServicoInstituicao() && DatabaseServico()) servico().ListaNiveisCurso(cdsNiveis);
    // Only an empty level or GD, GM or DM leaves the choice open. Any other level is fixed.
    const bool escolhe = nivel.isEmpty() || nivel == QLatin1String("GD") || nivel == QLatin1String("GM") ||
                         nivel == QLatin1String("DM");
    if (cdsNiveis.Active()) {
        QString filtro;
        // With GD the filter becomes CODIGO='MD' or CODIGO='GD'; with an empty level it is
        // CODIGO='MD' or CODIGO=''. A fixed level gets no filter.
        if (escolhe)
            filtro = nivel == QLatin1String("DM") ? QStringLiteral("CODIGO='MD' or CODIGO='GD' or CODIGO='GM'")
                                                  : QStringLiteral("CODIGO='MD' or CODIGO=") + citado(nivel);
        cdsNiveis.SetFiltered(false);
        cdsNiveis.SetFilter(filtro);
        cdsNiveis.SetFiltered(!filtro.isEmpty());
    }
    // A fixed level makes the combo read-only and unfocusable, painted in the button colour
    // instead of the base colour.
    lckNivelCurso->SetReadOnly(!escolhe);
    lckNivelCurso->setFocusPolicy(escolhe ? Qt::StrongFocus : Qt::NoFocus);
    lckNivelCurso->SetColor(QApplication::palette().color(escolhe ? QPalette::Base : QPalette::Button));
    // DM is offered as a choice but stored as MD.
    DefineNivel(nivel == QLatin1String("DM") ? QStringLiteral("MD") : nivel);
}

void TftkvWizCadCurso::nivelMudou()
{
    const QString nivel = Nivel();
    static const QStringList comArea = {"MD", "GD", "GM", "GG", "DM"};
    // Only these levels ask for an area.
    m_areaVisivel = comArea.contains(nivel);
    lblArea->setVisible(m_areaVisivel);
    edAreaCorrec->setVisible(m_areaVisivel);
    btnAreaConhec->setVisible(m_areaVisivel);
    // The window is 394 high with the area row and 344 without. The explanation is rebuilt because
    // its text depends on the level.
    resize(457, m_areaVisivel ? 394 : 344);
    lblExplicacao->setText(TextoExplicacao());
}

void TftkvWizCadCurso::DefineArea(const QString& area)
{
    m_area = area;
    if (cdsCurso.State() == dsBrowse) cdsCurso.Edit();
    if (area.isEmpty()) cdsCurso.FieldByName(QStringLiteral("COD_AREA_CONHEC")).Clear();
    else cdsCurso.FieldByName(QStringLiteral("COD_AREA_CONHEC")).SetAsString(area);
    cdsCurso.Post();
    // The edit shows the area's name looked up in the database, and an empty area clears it.
    edAreaCorrec->setText(area.isEmpty() ? QString() : NomeAreaConhecimento(m_db ? m_db : DatabaseServico(), m_id, area));
}

void TftkvWizCadCurso::EscolheArea()
{
    // A second click while the picker is open is ignored.
    if (m_escolhendoArea) return;
    m_escolhendoArea = true;
    // Fim's destructor clears the flag on every exit from this method, an exception included, so
    // the button is never left dead.
    struct Fim { bool& b; ~Fim() { b = false; } } fim{m_escolhendoArea};
    QString codigo;
    if (ExecutaConsultaAreaConhecimento(this, m_db ? m_db : DatabaseServico(), codigo, true, &cdsCurso, 2, 1, m_area, m_id) &&
        !codigo.trimmed().isEmpty()) {
        DefineArea(codigo.trimmed());
        // After a choice, focus moves to the confirm button.
        btnConfirma->face()->setFocus();
    }
}

QString TftkvWizCadCurso::TextoExplicacao() const
{
    // With no active record the level is empty, which gives the default text.
    const QString nivel = cdsCurso.Active() ? Nivel() : QString();
    static const QStringList complementa = {"CT", "ES", "CD", "EX", "OT"};
    if (complementa.contains(nivel)) return tr8("Complemente a informação do curso que está cadastrando, se necessário, e confirme.");
    if (nivel == QLatin1String("GG"))
        return tr8("Informe a área do conhecimento relacionada ao curso que está cadastrando, complemente a informação, se "
                  "necessário, e confirme.");
    return tr8("O curso informado não consta do cadastro do Vitrum. Para incluí-lo, informe a área do conhecimento a ele "
              "relacionada, confira as demais informações e confirme.");
}

QString TftkvWizCadCurso::TextoSemelhantes() const
{
    return tr8("O cadastro do Vitrum contém um ou mais cursos com nomes semelhantes a este. Caso um item da lista seja o "
              "que você deseja incluir, selecione-o com o auxílio do mouse. Caso contrário, pressione o botão Confirmar.");
}

QString TftkvWizCadCurso::PerguntaIgual() const { return tr8("Este curso já esta cadastrado no Tarq. Deseja selecioná-lo?"); }

bool TftkvWizCadCurso::Valida()
{
    // The checks run in on-screen order: area (only when shown), then level, then name.
    if (m_areaVisivel && m_area.isEmpty()) {
        CampoObrigatorio(tr8(" Área de conhecimento"), btnAreaConhec->face());
        return false;
    }
    if (Nivel().isEmpty()) {
        CampoObrigatorio(tr8(" Nível do curso"), lckNivelCurso);
        return false;
    }
    const QString nome = NomeExpandido(edDeCurso);
    if (nome.isEmpty()) {
        CampoObrigatorio(tr8(" Nome do Curso"), edDeCurso);
        return false;
    }
    // A level without area clears any area chosen earlier, so Grava stores none.
    if (!m_areaVisivel) DefineArea(QString());
    m_nomeSemelhante = nome;
    return true;
}

int TftkvWizCadCurso::ProcuraSemelhantes(const QString& nome)
{
    const int n = TftkvWizCadInstOrgaoUnid::ProcuraSemelhantes(nome);
    // The extra rows are added only with an area, an active list and a name that has keys.
    if (cdsSemelhantes.Active() == false || m_area.isEmpty() || FormasNome(nome).chaves.isEmpty()) return n;
    // The institution's courses of the same area and level count too.
    IvitConIntituicaoServ& s = servico();
    TClientDataSet porArea;
    // The service lists the institution's courses of the same level and area.
    s.ListaCursosPorArea(porArea, m_id, Nivel(), m_area, s.CodigoInterno(m_codigoPai));
    QStringList presentes;
    // presentes gathers the comparable descriptions already listed, so a course found by name is
    // not listed twice.
    for (cdsSemelhantes.First(); !cdsSemelhantes.Eof(); cdsSemelhantes.Next())
        presentes << TextoComparavel(cdsSemelhantes.FieldByName(QStringLiteral("DESCRICAO")).AsString());
    for (porArea.First(); !porArea.Eof(); porArea.Next()) {
        const QString dsc = porArea.FieldByName(QStringLiteral("DSC_CURSO")).AsString();
        if (presentes.contains(TextoComparavel(dsc))) continue;
        presentes << TextoComparavel(dsc);
        // The values go in field order: CODIGO, DESCRICAO, SGL_PAIS, SGL_UF.
        cdsSemelhantes.AppendRecord({porArea.FieldByName(QStringLiteral("COD_CURSO")).AsVariant(), dsc,
                                     porArea.FieldByName(QStringLiteral("SGL_PAIS")).AsVariant(),
                                     porArea.FieldByName(QStringLiteral("SGL_UF")).AsVariant()});
    }
    cdsSemelhantes.First();
    // The count includes the courses added by area.
    return cdsSemelhantes.RecordCount();
}

void TftkvWizCadCurso::Grava()
{
    IvitConIntituicaoServ& s = servico();
    const QString nome = edDeCurso->text().trimmed();
    if (!m_edicao) {
        const QString codigo = s.ProximoCodigoCurso(m_id);
        // A new course stores the parent's internal code, the area, the name and the level; an
        // edit changes only area and name.
        s.IncluiCurso(m_id, {codigo, s.CodigoInterno(m_codigoPai), m_area, nome, Nivel()});
        m_codigo = codigo;
    } else {
        s.AlteraCurso(m_id, {m_codigo, m_area, nome});
    }
    m_descricao = nome;
}

// ==== Areas ======================================================================================

TftkvWizCadSubArea::TftkvWizCadSubArea(QWidget* parent) : TftkvWizCadastroAuxiliares(parent)
{
    DefineNomeClasse(QStringLiteral("TftkvWizCadSubArea"));
    Rotulo(QStringLiteral("lblTituloGrandeArea"), tr8("Grande Área"), 8, 4, 200);
    lblGrandeArea = rotuloEm(pnlCampos, QStringLiteral("lblGrandeArea"), QString(), QRect(8, 20, 306, 16), true);
    Rotulo(QStringLiteral("lblTituloArea"), tr8("Área"), 8, 40, 200);
    lblArea = rotuloEm(pnlCampos, QStringLiteral("lblArea"), QString(), QRect(8, 56, 306, 16), true);
    MarcaObrigatorio(Rotulo(QStringLiteral("lblNomeSubArea"), tr8(" Nome da subárea"), 8, 80, 200));
    // A subarea name may be up to 85 characters.
    edAreaConhec = edicaoEm(pnlCampos, QStringLiteral("edAreaConhec"), QRect(8, 96, 306, 21), 85);
    AtualizaTitulo();
}

void TftkvWizCadSubArea::Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores)
{
    TftkvWizCadastroAuxiliares::Inicializa(identificador, digitadoComo, valores);
    lblGrandeArea->setText(texto(valores, 0));
    lblArea->setText(texto(valores, 1));
    edAreaConhec->setText(texto(valores, 2));
    edAreaConhec->setFocus();
}

void TftkvWizCadSubArea::DefineArvore(TClientDataSet& arvore, const QString& codigoPai, std::function<QString()> proximoCodigo)
{
    // The tree becomes the clone the searches walk. The code function is asked for a code only
    // when a new entry is stored.
    DefineLista(arvore);
    m_codigoPai = codigoPai;
    m_proximoCodigo = std::move(proximoCodigo);
}

QString TftkvWizCadSubArea::TextoExplicacao() const
{
    return tr8("A subárea do conhecimento que você informou não existe na tabela de áreas do conhecimento. Para incluí-la, "
              "confira as informações abaixo, complemente-as se necessário e confirme.");
}

QString TftkvWizCadSubArea::TextoSemelhantes() const
{
    return tr8("A tabela de áreas do conhecimento contém um ou mais itens semelhantes a este. Caso um item da lista seja o "
              "que você deseja incluir, selecione-o com o auxílio do mouse. Caso contrário, pressione o botão Confirmar.");
}

QString TftkvWizCadSubArea::PerguntaIgual() const { return tr8("Esta subárea já esta cadastrada. Deseja selecioná-la?"); }

QString TftkvWizCadSubArea::FiltroExclusao() const
{
    // Only entries under the same parent count.
    return JuntaFiltro(TftkvWizCadastroAuxiliares::FiltroExclusao(), QStringLiteral("CODPARENT=") + citado(m_codigoPai));
}

bool TftkvWizCadSubArea::Valida()
{
    const QString nome = NomeExpandido(edAreaConhec);
    if (nome.isEmpty()) {
        CampoObrigatorio(tr8(" Nome da subárea"), edAreaConhec);
        return false;
    }
    // The subarea runs its own exact-name search. A true result means it was either taken or
    // refused, and the confirm stops.
    if (ProcuraIgual(nome, edAreaConhec)) return false;
    m_nomeSemelhante = nome;
    return true;
}

void TftkvWizCadSubArea::Grava()
{
    const QString nome = edAreaConhec->text().trimmed();
    // Filtering is switched off so that the edit's Locate finds the row the exclusion filter
    // hides.
    cdsClone.SetFiltered(false);
    if (!m_edicao) {
        const QString codigo = m_proximoCodigo ? m_proximoCodigo() : QString();
        // Storing a new entry needs a code. A missing function, or an empty code, throws instead
        // of appending a row without a key.
        if (codigo.isEmpty()) throw Exception(QStringLiteral("Não há código para a nova área."));
        cdsClone.Append();
        cdsClone.FieldByName(QStringLiteral("CODKEY")).SetAsString(codigo);
        cdsClone.FieldByName(QStringLiteral("CODPARENT")).SetAsString(m_codigoPai);
        cdsClone.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(nome);
        cdsClone.Post();
        m_codigo = codigo;
    } else if (cdsClone.Locate(QStringLiteral("CODKEY"), m_codigo)) {
        cdsClone.Edit();
        cdsClone.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(nome);
        cdsClone.Post();
    }
    m_descricao = nome;
}

TftkvWizCadEspecialidade::TftkvWizCadEspecialidade(QWidget* parent) : TftkvWizCadSubArea(parent)
{
    DefineNomeClasse(QStringLiteral("TftkvWizCadEspecialidade"));
    Rotulo(QStringLiteral("lblTituloSubArea"), tr8("Subárea"), 8, 124, 200);
    lblSubArea = rotuloEm(pnlCampos, QStringLiteral("lblSubArea"), QString(), QRect(8, 140, 306, 16), true);
    // The name comes below the three parents.
    for (QLabel* l : pnlCampos->findChildren<QLabel*>())
        if (l->objectName() == QLatin1String("lblNomeSubArea")) l->move(8, 164);
    // The name edit moves down with its label, below the subarea row.
    edAreaConhec->move(8, 180);
    AtualizaTitulo();
}

void TftkvWizCadEspecialidade::Inicializa(const QString& identificador, int digitadoComo, const QVariantList& valores)
{
    // This skips TftkvWizCadSubArea::Inicializa, whose value positions differ. Here they are:
    // great area 0, area 1, subarea 2, name 3.
    TftkvWizCadastroAuxiliares::Inicializa(identificador, digitadoComo, valores);
    lblGrandeArea->setText(texto(valores, 0));
    lblArea->setText(texto(valores, 1));
    lblSubArea->setText(texto(valores, 2));
    edAreaConhec->setText(texto(valores, 3));
    edAreaConhec->setFocus();
}

QString TftkvWizCadEspecialidade::TextoExplicacao() const
{
    return tr8("A especialidade do conhecimento que você informou não existe na tabela de áreas do conhecimento. Para "
              "incluí-la, confira as informações abaixo, complemente-as se necessário e confirme.");
}

QString TftkvWizCadEspecialidade::TextoSemelhantes() const
{
    return tr8("A tabela de áreas do conhecimento contém um ou mais itens semelhantes a este. Caso um item da lista seja o "
              "que você deseja incluir, selecione-o com o auxílio do mouse.  Caso contrário, pressione o botão Confirmar.");
}

QString TftkvWizCadEspecialidade::PerguntaIgual() const
{
    return tr8("Esta especialidade já esta cadastrada. Deseja selecioná-la?");
}

// ==== The chooser's registration =================================================================

TResultadoCadastroInstituicao CadastraInstituicao(const TPedidoCadastroInstituicao& p)
{
    // The active modal window, if any, owns the wizard so it opens over the chooser that asked.
    QWidget* dono = QApplication::activeModalWidget();
    std::unique_ptr<TftkvWizCadInstOrgaoUnid> w;
    switch (p.nivel) {
    case TNivelInstituicao::Instituicao: w = std::make_unique<TftkvWizCadInstituicao>(dono); break;
    case TNivelInstituicao::Orgao: w = std::make_unique<TftkvWizCadOrgao>(dono); break;
    case TNivelInstituicao::Unidade: w = std::make_unique<TftkvWizCadUnidade>(dono); break;
    case TNivelInstituicao::Curso: w = std::make_unique<TftkvWizCadCurso>(dono); break;
    }
    // The order matters. The code must be set before DefineEdicao so the exclusion filter knows
    // it. DefinePais loads the states before DefineUF looks up the state name.
    w->DefineDatabase(DatabaseServico());
    w->DefineAgenciaFomento(p.agenciaFomento);
    // Without an active list there is no exact or similar search, and the confirm stores directly.
    if (p.lista && p.lista->Active()) w->DefineLista(*p.lista);
    w->DefinePai(p.codigoPai, p.nomesPais, p.siglaInstituicao);
    if (p.alteracao) w->DefineCodigo(p.codigo);
    w->DefineEdicao(p.alteracao);
    // Courses have no country or state.
    if (p.nivel != TNivelInstituicao::Curso) {
        w->DefinePais(p.pais);
        w->DefineUF(p.uf);
    }
    // An edit is dcAlteracao. An acronym without a name is dcSigla, which puts the institution's
    // cursor in the name edit; anything else is dcNome.
    const int digitado = p.alteracao ? dcAlteracao : (!p.sigla.isEmpty() && p.nome.isEmpty() ? dcSigla : dcNome);
    // The parents' names come institution first, then organ. value() gives an empty string for a
    // missing position.
    const QString nomeInstituicao = p.nomesPais.value(0);
    switch (p.nivel) {
    case TNivelInstituicao::Instituicao:
        w->Inicializa(p.identificador, digitado, {p.nomePais, p.uf, p.sigla, p.nome});
        break;
    case TNivelInstituicao::Orgao:
        w->Inicializa(p.identificador, digitado, {p.nomePais, p.uf, p.sigla, p.nome, nomeInstituicao, p.siglaInstituicao});
        break;
    case TNivelInstituicao::Unidade:
        w->Inicializa(p.identificador, digitado,
                      {p.nomePais, p.uf, p.sigla, p.nome, nomeInstituicao, p.siglaInstituicao, p.nomesPais.value(1)});
        break;
    case TNivelInstituicao::Curso:
        w->Inicializa(p.identificador, digitado, {nomeInstituicao, p.nivelCurso, p.area, p.nome});
        break;
    }
    TResultadoCadastroInstituicao r;
    // Only an OK close fills the result; any other close returns confirmado false with everything
    // else empty.
    r.confirmado = w->exec() == mrOk;
    if (!r.confirmado) return r;
    r.codigo = w->Codigo();
    r.descricao = w->Descricao();
    r.agenciaFomento = w->AgenciaFomento() == QLatin1String("S");
    // Only the wizards with a state combo choose a state.
    r.uf = (p.nivel == TNivelInstituicao::Instituicao || p.nivel == TNivelInstituicao::Orgao) ? w->UF() : p.uf;
    return r;
}

void InstalaAssistentesCadastro()
{
    // Registers CadastraInstituicao as the handler for new-entry requests.
    DefineAssistenteCadastroInstituicao(CadastraInstituicao);
}

void RemoveAssistentesCadastro()
{
    // An empty function removes the handler.
    DefineAssistenteCadastroInstituicao({});
}
