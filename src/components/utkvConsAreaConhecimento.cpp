/*
 * Implements a modal picker over a four-level code tree, each row holding CODKEY, CODPARENT and
 * DESCRICAO. The tree comes from the institution service or from a process-wide cached packet, and
 * is shown as four cascading lookup combos plus an optional search panel with a tree widget and a
 * word-match list. The current choice lives in the one-row dataset cdsCampos, whose fields the
 * combos are bound to. Each level's list is a filtered clone cursor over the same tree. Codes
 * beginning with "9999" are own entries that can be added, renamed or deleted at levels 3 and 4;
 * the changes are logged in the tree and written through the service on Ok. The entry function
 * allows only one window at a time, calls Configura before exec, and Configura must load the tree
 * before cloning it into the lists.
 */
#include "components/utkvConsAreaConhecimento.h"

#include "components/utkvDialogs.h"
#include "components/utkvGeral.h"
#include "components/utkvWizCadastroAuxiliares.h"
#include "cvdb/DaoDatabase.h"
#include "cvdb/utkvUpdateSQL.h"
#include "cvdb/uvitDatabaseServ.h"
#include "platform/Texto.h"
#include "platform/ControlesSuspensos.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

using namespace plat;

namespace {


// Wraps text in single quotes and doubles any embedded quote so it can sit as a literal in a
// dataset filter expression. For example, O'Neil becomes 'O''Neil'.
QString citado(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Callers run inside TrataErros, so a missing service surfaces as the thrown message rather than
// as a null dereference.
IvitConIntituicaoServ& servico()
{
    IvitConIntituicaoServ* s = ServicoInstituicao();
    if (!s) throw Exception(QStringLiteral("O serviço de consulta de instituições não está disponível."));
    return *s;
}

// Field names of cdsCampos indexed by level 1 to 4; slot 0 is empty so level numbers index
// directly.
const char* const kCampos[] = {"", "COD_GRANDE_AREA", "COD_AREA", "COD_SUBAREA", "COD_ESPECIALIDADE"};

// Own entries are recognised only by this text prefix. An empty code is never own, which keeps the
// edit and delete buttons hidden when a level is unchosen.
bool codigoProprio(const QString& codigo) { return codigo.startsWith(QLatin1String("9999")); }

// The highest own code of a tree (never below the one before the first own code).
int maiorProprioDe(TClientDataSet& arvore)
{
    // The floor is returned unchanged when the tree is closed, has no CODKEY field, or holds no
    // own code.
    int maior = kPrimeiroCodigoAreaPropria - 1;
    if (!arvore.Active()) return maior;
    const TField* k = arvore.FindField(QStringLiteral("CODKEY"));
    if (!k) return maior;
    const int n = arvore.ViewRowCount();
    // Scans every visible row; codes that are not numeric or lack the own prefix are skipped.
    for (int r = 0; r < n; ++r) {
        const QString c = arvore.ViewValue(r, k->Index()).toString();
        bool ok = false;
        const int v = c.toInt(&ok);
        if (ok && codigoProprio(c)) maior = std::max(maior, v);
    }
    return maior;
}

// ---- The tree kept for the module -------------------------------------------------------------

struct ArvoreGuardada {
    // Serialized tree data taken with Data() and restored with SetData().
    QByteArray pacote;
    QString id;
    int nivel = 0;
    bool comProprias = true;
    bool valida = false;
    // Set only by a confirmed choice and cleared only by EsqueceArvoreAreas, so a rollback drops
    // the packet but keeps this start code.
    QString ultimoPai;                  // start of the next opening without a code
    TDAODatabase* db = nullptr;
    // Handle returned by ObservaTransacoes, needed to unregister from the database.
    int observador = 0;
    // Transaction level whose undoing would take back what the tree shows (0: stored).
    int nivelPendente = 0;
};

ArvoreGuardada& guardada()
{
    // Function-local static, shared by the free functions and every window in the process.
    static ArvoreGuardada g;
    return g;
}

// Drops only the data. The key fields, the start code and the transaction observer stay in place.
void esquecePacote()
{
    ArvoreGuardada& g = guardada();
    g.valida = false;
    g.pacote.clear();
    g.nivelPendente = 0;
}

// Keeps at most one observer registered. Calling again with the same database is a no-op, so
// repeated guarda calls do not stack callbacks. A null argument just unregisters from the previous
// database.
void observa(TDAODatabase* db)
{
    ArvoreGuardada& g = guardada();
    if (g.db == db) return;
    if (g.db && g.observador) g.db->EsqueceObservadorTransacao(g.observador);
    g.db = db;
    g.observador = 0;
    if (!db) return;
    // The callback reads the cache through guardada() and captures nothing.
    g.observador = db->ObservaTransacoes([](TDAODatabase::TFimTransacao fim, int nivel) {
        ArvoreGuardada& a = guardada();
        switch (fim) {
        // Example: a tree saved inside depth 2 has a pending level of 2. Committing level 2 lowers
        // it to 1, while committing a deeper level 3 leaves it unchanged.
        case TDAODatabase::TFimTransacao::Confirmada:
            // The level's work joins the one around it.
            if (a.nivelPendente == nivel) a.nivelPendente = nivel - 1;
            break;
        // With a pending level of 2, undoing level 2 or level 1 drops the packet and undoing level
        // 3 keeps it. A pending level of 0 is never dropped, because every transaction level is at
        // least 1.
        case TDAODatabase::TFimTransacao::Desfeita:
            // What the tree shows may be gone from the database.
            if (a.valida && a.nivelPendente >= nivel) esquecePacote();
            break;
        // The handle is cleared here rather than unregistered, so the next observa call does not
        // try to reach this database.
        case TDAODatabase::TFimTransacao::Encerrada:
            esquecePacote();
            a.db = nullptr;
            a.observador = 0;
            break;
        }
    });
}

// Snapshots the tree into the cache and ties it to the database's transaction depth at this
// moment.
void guarda(TClientDataSet& arvore, TDAODatabase* db, const QString& id, int nivel, bool comProprias, bool novaLeitura)
{
    ArvoreGuardada& g = guardada();
    observa(db);
    const int profundidade = db ? db->TransactionDepth() : 0;
    // A fresh read takes the current depth. A later save keeps the deeper of the two, e.g. a tree
    // read at depth 0 and saved at depth 2 becomes pending at 2, so undoing that level drops it.
    g.nivelPendente = novaLeitura || !g.valida ? profundidade : std::max(g.nivelPendente, profundidade);
    g.pacote = arvore.Data();
    g.id = id;
    g.nivel = nivel;
    g.comProprias = comProprias;
    g.valida = true;
}

QPointer<TftkvConsAreaConhecimento>& aberta()
{
    // QPointer becomes null by itself once the window is destroyed, which backs the
    // one-picker-at-a-time check.
    static QPointer<TftkvConsAreaConhecimento> p;
    return p;
}

// The progress bar as the service's progress.
class ProgressoBarra : public IvitProgresso {
public:
    explicit ProgressoBarra(QProgressBar* b) : m_b(b) {}
    int Maximo() const override { return m_b->maximum(); }
    void DefineMaximo(int maximo) override { m_b->setMaximum(maximo); }
    void DefinePosicao(int posicao) override { m_b->setValue(posicao); }
    int Posicao() const override { return m_b->value(); }
private:
    QProgressBar* m_b;
};

// The quick-search glyph: a magnifying glass.
QPixmap iconeLupa()
{
    // A 16x16 transparent pixmap with a ring centred at (6.5, 6.5) and a round-capped handle from
    // (10,10) to (14,14).
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 120), 1.8));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(QPen(QColor(40, 60, 120), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return pm;
}

// Fixed 22x22 auto-raise button owned by its parent widget; callers place it with move().
QToolButton* botaoPequeno(QWidget* pai, const QString& nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    b->setFixedSize(22, 22);
    return b;
}

} // namespace

QString TextoNivelObrigatorio(int nivel)
{
    // Only levels 1 to 4 have a message. VerificaConfirmacao asks only for levels 1 and up that
    // are clamped to at most the visible level.
    switch (nivel) {
    case 1: return tr8("É necessário escolher, ao menos, até o nível de Grande Área do Conhecimento.");
    case 2: return tr8("É necessário escolher, ao menos, até o nível de Área do Conhecimento.");
    case 3: return tr8("É necessário escolher, ao menos, até o nível de Subárea do Conhecimento.");
    case 4: return tr8("É necessário escolher, ao menos, até o nível de Especialidade do Conhecimento.");
    default: return {};
    }
}

bool ArvoreAreasGuardada(const QString& identificador, int nivelVisivel, bool comProprias)
{
    const ArvoreGuardada& g = guardada();
    // Compares only the three keys and validity. carregaArvore additionally checks that the
    // database matches.
    return g.valida && g.id == identificador && g.nivel == nivelVisivel && g.comProprias == comProprias;
}

void EsqueceArvoreAreas()
{
    // Full reset: packet, start code and observer.
    esquecePacote();
    guardada().ultimoPai.clear();
    observa(nullptr);
}

// Null when no picker is open.
TftkvConsAreaConhecimento* ConsultaAreaAberta() { return aberta().data(); }

// Looks the name up in the cached packet first when the identifier matches, whatever its level or
// flag. Otherwise it queries the database: own codes in the identifier's own-area table, others in
// the shared table. An empty code, a null database or no matching row all yield an empty string.
QString NomeAreaConhecimento(TDAODatabase* db, const QString& identificador, const QString& codigo)
{
    if (codigo.isEmpty()) return {};
    const ArvoreGuardada& g = guardada();
    if (g.valida && g.id == identificador) {
        TClientDataSet arvore;
        // The packet is restored into a temporary dataset on every call.
        arvore.SetData(g.pacote);
        const QVariant v = arvore.Lookup(QStringLiteral("CODKEY"), codigo, QStringLiteral("DESCRICAO"));
        if (v.isValid()) return v.toString();
    }
    if (!db) return {};
    const QVariant v = codigoProprio(codigo)
        ? db->SelectValue(QStringLiteral("SELECT NME_AREA_CONHEC FROM EN_AREA_CONHEC_OUTRA WHERE NRO_ID_TARQ=:id AND COD_AREA_CONHEC_OUTRA=:cod"),
                          {{QStringLiteral("id"), identificador}, {QStringLiteral("cod"), codigo}})
        : db->SelectValue(QStringLiteral("SELECT NME_AREA_CONHEC FROM EN_AREA_CONHEC WHERE COD_AREA_CONHEC=:cod"),
                          {{QStringLiteral("cod"), codigo}});
    return v.isValid() ? v.toString() : QString();
}

// ==== The window =================================================================================

TftkvConsAreaConhecimento::TftkvConsAreaConhecimento(QWidget* parent) : TfTelarAppBarraBotao(parent)
{
    DefineNomeClasse(QStringLiteral("TftkvConsAreaConhecimento"));
    setWindowTitle(tr8("Consulta à Tabela de Áreas do Conhecimento"));
    // cdsCampos is a one-row in-memory dataset with one 8-character field per level holding the
    // current choice. Append and Post create that single row, so later Edit calls in defineCampo
    // have a record to change.
    cdsTreeView.SetName(QStringLiteral("cdsTreeView"));
    const std::pair<TClientDataSet*, const char*> nomes[] = {{&cdsGrandeArea, "cdsGrandeArea"}, {&cdsArea, "cdsArea"},
                                                             {&cdsSubArea, "cdsSubArea"}, {&cdsEspecialidade, "cdsEspecialidade"},
                                                             {&cdsCampos, "cdsCampos"}, {&cdsPalavras, "cdsPalavras"}};
    for (const auto& [ds, nome] : nomes) ds->SetName(QString::fromLatin1(nome));
    for (int n = 1; n <= 4; ++n) cdsCampos.FieldDefs().Add(QString::fromLatin1(kCampos[n]), ftString, 8);
    cdsCampos.CreateDataSet();
    cdsCampos.Append();
    cdsCampos.Post();
    m_dtsCampos.SetDataSet(&cdsCampos);
    m_dtsGrandeArea.SetDataSet(&cdsGrandeArea);
    m_dtsArea.SetDataSet(&cdsArea);
    m_dtsSubArea.SetDataSet(&cdsSubArea);
    m_dtsEspecialidade.SetDataSet(&cdsEspecialidade);
    montaTela();
}

TftkvConsAreaConhecimento::~TftkvConsAreaConhecimento()
{
    // Data sources are detached first so no grid or combo still points at them while the member
    // datasets are destroyed.
    grdPalavras->SetDataSource(nullptr);
    for (TtkvLookupCombo* c : {lucGrandeArea, lucArea, lucSubArea, lucEspecialidade}) {
        c->SetListSource(nullptr);
        c->SetDataSource(nullptr);
    }
    // The clones go before the tree whose rows they share.
    for (TClientDataSet* ds : {&cdsGrandeArea, &cdsArea, &cdsSubArea, &cdsEspecialidade}) ds->Close();
}

void TftkvConsAreaConhecimento::montaTela()
{
    // Layout uses fixed coordinates: level rows are 30 px apart and the combos sit at x 100, 350
    // px wide.
    const int largura = 520;
    grpSelecao = new QFrame(pnlLocalJanelas);
    grpSelecao->setObjectName(QStringLiteral("grpSelecao"));
    grpSelecao->setFrameShape(QFrame::StyledPanel);
    const char* rotulos[] = {"", "Grande Área:", "Área:", "Subárea:", "Especialidade:"};
    const char* nomesRotulos[] = {"", "lblGrandeArea", "lblArea", "lblSubArea", "lblEspecialidade"};
    const char* nomesCombos[] = {"", "lucGrandeArea", "lucArea", "lucSubArea", "lucEspecialidade"};
    TDataSource* listas[] = {nullptr, &m_dtsGrandeArea, &m_dtsArea, &m_dtsSubArea, &m_dtsEspecialidade};
    for (int n = 1; n <= 4; ++n) {
        auto* l = new QLabel(tr8(rotulos[n]), grpSelecao);
        l->setObjectName(QString::fromLatin1(nomesRotulos[n]));
        l->setGeometry(8, 12 + 30 * (n - 1), 90, 16);
        auto* c = new TtkvLookupCombo(grpSelecao);
        c->setObjectName(QString::fromLatin1(nomesCombos[n]));
        c->setGeometry(100, 9 + 30 * (n - 1), 350, 22);
        // Each combo writes its key into its own level's field of cdsCampos and lists rows from
        // that level's clone, showing DESCRICAO.
        c->SetDataSource(&m_dtsCampos);
        c->SetDataField(QString::fromLatin1(kCampos[n]));
        c->SetListSource(listas[n]);
        c->SetKeyField(QStringLiteral("CODKEY"));
        c->SetListField(QStringLiteral("DESCRICAO"));
        c->SetDropDownRows(12);
        l->setBuddy(c);
        // Any change goes through EscolheNivel, which clears and refilters every deeper level.
        // Exceptions are shown by TrataErros.
        c->OnChange = [this, n](TtkvDBLookupControl& combo) {
            TrataErros([&] { EscolheNivel(n, combo.KeyValue().toString()); });
        };
        // Only levels 3 and 4 accept typed new names; NovoItem still checks the editing flag and
        // the visible level.
        if (n >= 3) {
            c->setToolTip(QStringLiteral("Para novos itens digite o nome e tecle enter"));
            c->OnNewRecord = [this, n](TtkvLookupCombo& combo) { TrataErros([&] { NovoItem(n, combo.SearchText()); }); };
        }
        switch (n) {
        case 1: lucGrandeArea = c; break;
        case 2: lucArea = c; break;
        case 3: lucSubArea = c; break;
        default: lucEspecialidade = c; break;
        }
    }
    btnAlteraSubArea = botaoPequeno(grpSelecao, QStringLiteral("btnAlteraSubArea"), QStringLiteral("✎"), tr8("Modifica subárea"));
    btnApagaSubArea = botaoPequeno(grpSelecao, QStringLiteral("btnApagaSubArea"), QStringLiteral("✖"), tr8("Apaga subárea"));
    btnAlteraEspecialidade = botaoPequeno(grpSelecao, QStringLiteral("btnAlteraEspecialidade"), QStringLiteral("✎"),
                                          tr8("Modifica especialidade"));
    btnApagaEspecialidade = botaoPequeno(grpSelecao, QStringLiteral("btnApagaEspecialidade"), QStringLiteral("✖"),
                                         tr8("Apaga especialidade"));
    // Placed to the right of the combos on the level 3 row (y 69) and the level 4 row (y 99).
    btnAlteraSubArea->move(456, 9 + 60);
    btnApagaSubArea->move(480, 9 + 60);
    btnAlteraEspecialidade->move(456, 9 + 90);
    btnApagaEspecialidade->move(480, 9 + 90);
    connect(btnAlteraSubArea, &QToolButton::clicked, this, [this] { TrataErros([this] { AlteraItem(3); }); });
    connect(btnApagaSubArea, &QToolButton::clicked, this, [this] { TrataErros([this] { ApagaItem(3); }); });
    connect(btnAlteraEspecialidade, &QToolButton::clicked, this, [this] { TrataErros([this] { AlteraItem(4); }); });
    connect(btnApagaEspecialidade, &QToolButton::clicked, this, [this] { TrataErros([this] { ApagaItem(4); }); });

    auto* lblBusca = new QLabel(QStringLiteral("Busca:"), grpSelecao);
    lblBusca->setObjectName(QStringLiteral("lblBusca"));
    edtBusca = new QLineEdit(grpSelecao);
    edtBusca->setObjectName(QStringLiteral("edtBusca"));
    lblBusca->setBuddy(edtBusca);
    btnBusca = botaoPequeno(grpSelecao, QStringLiteral("btnBusca"), QString(), tr8("Busca por palavras e árvore"));
    btnBusca->setIcon(QIcon(iconeLupa()));
    connect(btnBusca, &QToolButton::clicked, this, [this] { TrataErros([this] { AlternaBusca(); }); });
    // The first Enter opens the panel, and AlternaBusca already runs the search; later presses
    // re-run it with the current text.
    connect(edtBusca, &QLineEdit::returnPressed, this, [this] {
        TrataErros([this] {
            if (!BuscaAberta()) AlternaBusca();
            else Busca(edtBusca->text());
        });
    });

    pnlBusca = new QFrame(pnlLocalJanelas);
    pnlBusca->setObjectName(QStringLiteral("pnlBusca"));
    pnlBusca->setFrameShape(QFrame::StyledPanel);
    trvAreas = new QTreeWidget(pnlBusca);
    trvAreas->setObjectName(QStringLiteral("trvAreas"));
    trvAreas->setHeaderHidden(true);
    trvAreas->setGeometry(6, 6, 380, 180);
    connect(trvAreas, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // m_abrindo is set while the tree is filled or selected in code, so those selection
        // changes do not loop back into SelecionaCodigo.
        if (!item || m_abrindo) return;
        TrataErros([&] { SelecionaCodigo(item->data(0, Qt::UserRole).toString()); });
    });
    const char* niveis[] = {"", "Grande Área", "Área", "Subárea", "Especialidade"};
    const char* nomesNiveis[] = {"", "btnNivelGrandeArea", "btnNivelArea", "btnNivelSubArea", "btnNivelEspecialidade"};
    for (int n = 1; n <= 4; ++n) {
        auto* b = new QToolButton(pnlBusca);
        b->setObjectName(QString::fromLatin1(nomesNiveis[n]));
        b->setText(tr8(niveis[n]));
        b->setGeometry(392, 6 + 28 * (n - 1), 120, 24);
        connect(b, &QToolButton::clicked, this, [this, n] { ExpandeNivel(n); });
        switch (n) {
        case 1: btnNivelGrandeArea = b; break;
        case 2: btnNivelArea = b; break;
        case 3: btnNivelSubArea = b; break;
        default: btnNivelEspecialidade = b; break;
        }
    }
    grdPalavras = new TtkvDBGrid(pnlBusca);
    grdPalavras->setObjectName(QStringLiteral("grdPalavras"));
    grdPalavras->setGeometry(6, 192, 506, 115);
    grdPalavras->SetGridButtons(0);
    grdPalavras->SetColunas({TtkvColunaGrade::Campo(QStringLiteral("DESCRICAO"), QStringLiteral("Palavras encontradas"), 480)});
    m_dtsPalavras.SetDataSet(&cdsPalavras);
    // Moving in the list selects the row's code.
    auto selecionaPalavra = [this] {
        // While Busca refills the list, m_preenchendoPalavras suppresses selection, so cursor
        // moves during the fill choose nothing.
        if (m_preenchendoPalavras || !cdsPalavras.Active() || cdsPalavras.IsEmpty()) return;
        TrataErros([this] { SelecionaCodigo(cdsPalavras.FieldByName(QStringLiteral("CODKEY")).AsString()); });
    };
    // Only notifications that carry no field trigger a selection; per-field notifications are
    // ignored.
    m_dtsPalavras.OnDataChange = [selecionaPalavra](TDataSource&, TField* campo) {
        if (!campo) selecionaPalavra();
    };
    grdPalavras->OnSelect = [selecionaPalavra](TtkvDBGrid&) { selecionaPalavra(); };
    cdsPalavras.FieldDefs().Add(QStringLiteral("CODKEY"), ftString, 8);
    cdsPalavras.FieldDefs().Add(QStringLiteral("DESCRICAO"), ftString, 85);
    cdsPalavras.CreateDataSet();
    grdPalavras->SetDataSource(&m_dtsPalavras);
    pnlBusca->hide();

    pgbCarga = new QProgressBar(pnlLocalJanelas);
    pgbCarga->setObjectName(QStringLiteral("pgbCarga"));
    // Configura resets the range and value before each load. montaListas advances it by one per
    // level.
    pgbCarga->setRange(0, 6);
    pgbCarga->hide();

    btnOk = CriaBotaoBarra(QStringLiteral("btnOk"), QStringLiteral("Ok"), QStringLiteral("btn_OK"), 50);
    btnOk->OnClick = [this](QObject*) { TrataErros([this] { btnOkClick(); }); };
    InsereNaBarra(btnOk, btnAjuda);
    btnCancelar = CriaBotaoBarra(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), QStringLiteral("btn_Cancel"), 50);
    btnCancelar->OnClick = [this](QObject*) { TrataErros([this] { btnCancelarClick(); }); };
    InsereNaBarra(btnCancelar, btnAjuda);
    btnAjuda->setText(QStringLiteral("Ajuda"));
    AjustaBotaoBarra(btnAjuda);
    resize(largura, 200);
}

QString TftkvConsAreaConhecimento::PalavraChaveAjuda() const
{
    return QStringLiteral("ugrsteConsAreaConhecimentoHelp");
}

TtkvLookupCombo* TftkvConsAreaConhecimento::comboNivel(int nivel) const
{
    switch (nivel) {
    case 1: return lucGrandeArea;
    case 2: return lucArea;
    case 3: return lucSubArea;
    default: return lucEspecialidade;
    }
}

TClientDataSet& TftkvConsAreaConhecimento::listaNivel(int nivel)
{
    switch (nivel) {
    case 1: return cdsGrandeArea;
    case 2: return cdsArea;
    case 3: return cdsSubArea;
    default: return cdsEspecialidade;
    }
}

QString TftkvConsAreaConhecimento::Campo(int nivel) const
{
    // Returns empty for a level outside 1 to 4 or when cdsCampos is not open.
    if (nivel < 1 || nivel > 4 || !cdsCampos.Active()) return {};
    return cdsCampos.FieldByName(QString::fromLatin1(kCampos[nivel])).AsString();
}

void TftkvConsAreaConhecimento::defineCampo(int nivel, const QString& codigo)
{
    // Skips Edit and Post when the field already holds the value.
    if (Campo(nivel) == codigo) return;
    // Edit is entered only from browse state. Each call posts, leaving the row in browse again.
    if (cdsCampos.State() == dsBrowse) cdsCampos.Edit();
    TField& f = cdsCampos.FieldByName(QString::fromLatin1(kCampos[nivel]));
    // An empty code clears the field to null rather than storing an empty string.
    if (codigo.isEmpty()) f.Clear();
    else f.SetAsString(codigo);
    cdsCampos.Post();
}

QString TftkvConsAreaConhecimento::descricaoDe(const QString& codigo) const
{
    // Lookup is not const, hence the cast. A closed tree or an unknown code gives an empty string.
    auto& arvore = const_cast<TClientDataSet&>(cdsTreeView);
    return arvore.Active() ? arvore.Lookup(QStringLiteral("CODKEY"), codigo, QStringLiteral("DESCRICAO")).toString() : QString();
}

QString TftkvConsAreaConhecimento::paiDe(const QString& codigo) const
{
    // Top-level rows have "-1" as parent, which is the filter used for level 1 in montaListas.
    auto& arvore = const_cast<TClientDataSet&>(cdsTreeView);
    return arvore.Active() ? arvore.Lookup(QStringLiteral("CODKEY"), codigo, QStringLiteral("CODPARENT")).toString() : QString();
}

// ---- Opening --------------------------------------------------------------------------------------

void TftkvConsAreaConhecimento::Configura(TDAODatabase* db, bool editaProprias, TDataSet* integridade, int nivelVisivel,
                                          int nivelObrigatorio, const QString& codigoAtual, const QString& identificador)
{
    // A given database also becomes the service's database; without one, the service's current
    // database is used.
    if (db) DefineDatabaseServico(db);
    m_db = db ? db : DatabaseServico();
    m_editaProprias = editaProprias;
    m_integridade = integridade;
    // Example: a visible level of 7 becomes 4, and a required level of 5 with 3 visible becomes 3.
    // A required level of 0 or below means none.
    m_nivelVisivel = std::clamp(nivelVisivel, 1, 4);
    m_nivelObrigatorio = std::clamp(nivelObrigatorio, 0, m_nivelVisivel);
    m_id = identificador;
    m_abrindo = true;
    // Clears m_abrindo on every exit, including exceptions, so the whole setup counts as opening.
    struct Fim { bool& b; ~Fim() { b = false; } } fim{m_abrindo};

    // The levels shown; the selection group ends below the last one.
    for (int n = 2; n <= 4; ++n) {
        const bool mostra = n <= m_nivelVisivel;
        comboNivel(n)->setVisible(mostra);
        for (QLabel* l : grpSelecao->findChildren<QLabel*>())
            if (l->buddy() == comboNivel(n)) l->setVisible(mostra);
    }
    btnNivelArea->setVisible(m_nivelVisivel >= 2);
    btnNivelSubArea->setVisible(m_nivelVisivel >= 3);
    btnNivelEspecialidade->setVisible(m_nivelVisivel >= 4);
    // Example: with 2 visible levels the search row is at y 74, the selection group is 104 high,
    // and the window is 104 + 18 plus the button bar.
    const int linhas = m_nivelVisivel;
    auto* lblBusca = grpSelecao->findChild<QLabel*>(QStringLiteral("lblBusca"));
    lblBusca->setGeometry(8, 14 + 30 * linhas, 90, 16);
    edtBusca->setGeometry(100, 11 + 30 * linhas, 350, 22);
    btnBusca->move(456, 11 + 30 * linhas);
    const int alturaSelecao = 44 + 30 * linhas;
    grpSelecao->setGeometry(0, 0, 520, alturaSelecao);
    pgbCarga->setGeometry(8, alturaSelecao + 2, 504, 14);
    pnlBusca->setGeometry(0, alturaSelecao, 520, 315);
    pnlBusca->hide();
    pnlLocalJanelas->setMinimumHeight(alturaSelecao + 18);
    resize(520, alturaSelecao + 18 + pnlBarraBotoes->height());

    // Captions for new entries, only where they may be added.
    const QColor corGrande = lucGrandeArea->Color();
    lucSubArea->SetCaptionNew(m_editaProprias ? tr8(kTextoCaptionNovaSubArea) : QString());
    lucEspecialidade->SetCaptionNew(m_editaProprias ? tr8(kTextoCaptionNovaEspecialidade) : QString());
    if (!m_editaProprias) {
        lucSubArea->SetColor(corGrande);
        lucEspecialidade->SetColor(corGrande);
    }

    pgbCarga->setRange(0, 6);
    pgbCarga->setValue(0);
    pgbCarga->show();
    // Order matters: montaListas clones cdsTreeView, so the tree must be loaded first.
    carregaArvore();
    montaListas();
    pgbCarga->hide();

    // The start is the trimmed current code or, failing that, the start code kept from the last
    // confirmed choice. With neither, level 1 is cleared, which clears and hides every lower list.
    const QString inicio = codigoAtual.trimmed().isEmpty() ? guardada().ultimoPai : codigoAtual.trimmed();
    if (!inicio.isEmpty()) SelecionaCodigo(inicio);
    else EscolheNivel(1, QString());
    atualizaBotoes();
}

void TftkvConsAreaConhecimento::carregaArvore()
{
    ArvoreGuardada& g = guardada();
    // The cache is reused only for the same database, identifier, visible level and flag; the
    // highest own code is then recomputed from its rows.
    if (g.valida && g.db == m_db && ArvoreAreasGuardada(m_id, m_nivelVisivel, m_editaProprias)) {
        cdsTreeView.SetData(g.pacote);
        m_maiorProprio = maiorProprioDe(cdsTreeView);
    } else {
        // Another researcher or level (or nothing kept): read the table again.
        int maior = kPrimeiroCodigoAreaPropria - 1;
        ProgressoBarra progresso(pgbCarga);
        servico().ArvoreAreas(cdsTreeView, m_id, m_nivelVisivel, maior, m_editaProprias, &progresso);
        // Never lets the counter drop below the floor, whatever the service reported in maior.
        m_maiorProprio = std::max(maior, kPrimeiroCodigoAreaPropria - 1);
        guarda(cdsTreeView, m_db, m_id, m_nivelVisivel, m_editaProprias, true);
    }
    // Change logging from here on records wizard inserts and edits and ApagaItem deletes, so Ok
    // can send the Delta and Cancel can undo them.
    cdsTreeView.SetIndexFieldNames(QStringLiteral("CODPARENT"));
    cdsTreeView.SetLogChanges(true);
}

void TftkvConsAreaConhecimento::montaListas()
{
    for (int n = 1; n <= 4; ++n) {
        TClientDataSet& l = listaNivel(n);
        // Each level gets a clone cursor that shares the tree's rows but has its own index and
        // filter, sorted by description.
        l.CloneCursor(cdsTreeView, true);
        l.SetIndexFieldNames(QStringLiteral("DESCRICAO"));
        // Level 1 lists the rows whose parent is '-1'; the other levels start with the
        // always-false filter 1=2, so they are empty until the level above is chosen.
        l.SetFilter(n == 1 ? QStringLiteral("CODPARENT=") + citado(QStringLiteral("-1")) : QStringLiteral("1=2"));
        l.SetFiltered(true);
        pgbCarga->setValue(pgbCarga->value() + 1);
    }
    // Reassigns each combo its list source after the clones have been reopened.
    for (int n = 1; n <= 4; ++n) comboNivel(n)->SetListSource(comboNivel(n)->ListSource());
}

void TftkvConsAreaConhecimento::filtraNivel(int nivel)
{
    // Level 1 is never refiltered; its '-1' filter stays.
    if (nivel < 2 || nivel > 4) return;
    TClientDataSet& l = listaNivel(nivel);
    if (!l.Active()) return;
    const QString pai = Campo(nivel - 1);
    // Example: a chosen area "10100007" gives the filter CODPARENT='10100007'. An empty parent
    // gives 1=2, so the list is empty.
    l.SetFilter(pai.isEmpty() ? QStringLiteral("1=2") : QStringLiteral("CODPARENT=") + citado(pai));
    l.SetFiltered(true);
}

// Example: choosing at level 2 clears levels 3 and 4. It then refilters level 3 by the new area
// and level 4 by the now-empty subarea, which leaves it empty. AoValidarNivel, if set, is told the
// level.
void TftkvConsAreaConhecimento::EscolheNivel(int nivel, const QString& codigo)
{
    if (nivel < 1 || nivel > 4) return;
    defineCampo(nivel, codigo);
    for (int k = nivel + 1; k <= 4; ++k) defineCampo(k, QString());
    for (int k = nivel + 1; k <= 4; ++k) filtraNivel(k);
    atualizaBotoes();
    if (AoValidarNivel) AoValidarNivel(nivel);
}

void TftkvConsAreaConhecimento::SelecionaCodigo(const QString& codigo)
{
    // Empty or unknown codes leave the choice untouched.
    if (codigo.isEmpty() || !cdsTreeView.Active()) return;
    if (!cdsTreeView.Lookup(QStringLiteral("CODKEY"), codigo, QStringLiteral("CODKEY")).isValid()) return;
    QStringList caminho{codigo};
    QString pai = paiDe(codigo);
    // Four levels at most; the bound also stops a cycle in damaged data.
    while (!pai.isEmpty() && pai != QLatin1String("-1") && caminho.size() < 4 && !caminho.contains(pai)) {
        caminho.prepend(pai);
        pai = paiDe(pai);
    }
    // Levels beyond the path are cleared. filtraNivel(5) on the last pass is a no-op.
    for (int n = 1; n <= 4; ++n) {
        const QString c = caminho.value(n - 1);
        if (Campo(n) != c) defineCampo(n, c);
        filtraNivel(n + 1);
    }
    atualizaBotoes();
    // The tree widget is synced only once it has been built and not during opening.
    if (m_arvoreVisual && !m_abrindo) selecionaNaArvore(codigo);
}

QString TftkvConsAreaConhecimento::CodigoEscolhido() const
{
    // The deepest chosen level wins, e.g. with levels 1 to 3 set this returns the subarea code.
    for (int n = 4; n >= 1; --n)
        if (!Campo(n).isEmpty()) return Campo(n);
    return {};
}

QString TftkvConsAreaConhecimento::ProximoCodigoProprio()
{
    // One above the highest own code known. It advances only on load or after NovoItem saves a new
    // code, so repeated calls without that return the same value.
    return QString::number(m_maiorProprio + 1);
}

void TftkvConsAreaConhecimento::atualizaBotoes()
{
    // Edit and delete buttons appear only for own codes, with editing allowed and the level
    // visible.
    const bool sub = m_editaProprias && codigoProprio(Campo(3)) && m_nivelVisivel >= 3;
    const bool esp = m_editaProprias && codigoProprio(Campo(4)) && m_nivelVisivel >= 4;
    btnAlteraSubArea->setVisible(sub);
    btnApagaSubArea->setVisible(sub);
    btnAlteraEspecialidade->setVisible(esp);
    btnApagaEspecialidade->setVisible(esp);
}

// ---- New, rename, delete -----------------------------------------------------------------------------

void TftkvConsAreaConhecimento::NovoItem(int nivel, const QString& nome)
{
    // New entries need editing allowed, level 3 or 4, and that level visible.
    if (!m_editaProprias || nivel < 3 || nivel > m_nivelVisivel) return;
    for (int k = 1; k < nivel; ++k)
        if (Campo(k).isEmpty()) return;   // a new sub-area needs its great area and area
    // The specialty wizard is held through its subarea-wizard base.
    std::unique_ptr<TftkvWizCadSubArea> w = nivel == 3 ? std::make_unique<TftkvWizCadSubArea>(this)
                                                      : std::make_unique<TftkvWizCadEspecialidade>(this);
    w->DefineDatabase(m_db);
    // The wizard receives the tree, the parent code and a generator for the next own code.
    w->DefineArvore(cdsTreeView, Campo(nivel - 1), [this] { return ProximoCodigoProprio(); });
    // The descriptions of the ancestors come first, then the typed name. Level 3 gives [great
    // area, area, name] and level 4 gives [great area, area, subarea, name].
    QVariantList valores{descricaoDe(Campo(1)), descricaoDe(Campo(2))};
    if (nivel == 4) valores << descricaoDe(Campo(3));
    valores << nome.trimmed();
    w->Inicializa(m_id, dcNome, valores);
    if (w->exec() != mrOk) return;
    const QString codigo = w->Codigo();
    bool ok = false;
    const int n = codigo.toInt(&ok);
    // Raises the high mark so the next new entry does not reuse this code.
    if (ok && codigoProprio(codigo)) m_maiorProprio = std::max(m_maiorProprio, n);
    // Refilters the level before choosing so the new row is in the combo's list.
    filtraNivel(nivel);
    EscolheNivel(nivel, codigo);
}

void TftkvConsAreaConhecimento::AlteraItem(int nivel)
{
    const QString codigo = Campo(nivel);
    // Only own codes can be renamed, and only when editing is allowed.
    if (!m_editaProprias || !codigoProprio(codigo)) return;
    std::unique_ptr<TftkvWizCadSubArea> w = nivel == 3 ? std::make_unique<TftkvWizCadSubArea>(this)
                                                      : std::make_unique<TftkvWizCadEspecialidade>(this);
    w->DefineDatabase(m_db);
    w->DefineArvore(cdsTreeView, Campo(nivel - 1), [this] { return ProximoCodigoProprio(); });
    w->DefineCodigo(codigo);
    w->DefineEdicao(true);
    QVariantList valores{descricaoDe(Campo(1)), descricaoDe(Campo(2))};
    if (nivel == 4) valores << descricaoDe(Campo(3));
    valores << descricaoDe(codigo);
    w->Inicializa(m_id, dcAlteracao, valores);
    if (w->exec() != mrOk) return;
    filtraNivel(nivel);
    // An empty code back from the wizard keeps the old one.
    const QString escolhido = w->Codigo().isEmpty() ? codigo : w->Codigo();
    EscolheNivel(nivel, escolhido);
    // Also pushes the key into the combo so it shows the renamed entry.
    comboNivel(nivel)->SetKeyValue(escolhido);
}

bool TftkvConsAreaConhecimento::PodeApagar(const QString& codigo)
{
    // Rows of the caller that use the code.
    if (m_integridade && m_integridade->Active()) {
        // The caller's dataset may name the column either way; a dataset with neither field is not
        // checked.
        const TField* f = m_integridade->FindField(QStringLiteral("CodigoArea"));
        if (!f) f = m_integridade->FindField(QStringLiteral("COD_AREA_CONHEC"));
        if (f && m_integridade->Lookup(f->FieldName(), codigo, f->FieldName()).isValid()) return false;
    }
    // An entry with children in the tree.
    if (cdsTreeView.Lookup(QStringLiteral("CODPARENT"), codigo, QStringLiteral("CODKEY")).isValid()) return false;
    // Rows of the CV database.
    try {
        // EAbort from the service means the code is in use. Any other exception propagates to the
        // caller's TrataErros.
        servico().VerificaExclusaoArea(m_id, codigo);
    } catch (const EAbort&) {
        return false;
    }
    return true;
}

bool TftkvConsAreaConhecimento::ApagaItem(int nivel)
{
    const QString codigo = Campo(nivel);
    if (!m_editaProprias || !codigoProprio(codigo)) return false;
    if (!PodeApagar(codigo)) {
        MensagemDlg(tr8(kTextoAreaComDependentes), tmError, {bmOK}, 0);
        return false;
    }
    // Removes the row from the tree only; the deletion is logged and reaches the database on Ok.
    if (cdsTreeView.Locate(QStringLiteral("CODKEY"), codigo)) cdsTreeView.Delete();
    // The choice goes back to the parent level.
    EscolheNivel(nivel - 1, Campo(nivel - 1));
    return true;
}

// ---- Search and tree ---------------------------------------------------------------------------------

bool TftkvConsAreaConhecimento::BuscaAberta() const { return pnlBusca->isVisible(); }

// Toggles a 315 px panel below the selection and resizes the window by the same amount.
void TftkvConsAreaConhecimento::AlternaBusca()
{
    if (BuscaAberta()) {
        pnlBusca->hide();
        resize(width(), height() - 315);
        return;
    }
    // The tree widget is built lazily on first open and then kept.
    if (!m_arvoreVisual) preencheArvoreVisual();
    pnlBusca->show();
    resize(width(), height() + 315);
    // Kept on the screen.
    if (const QScreen* s = screen()) {
        const QRect tela = s->availableGeometry();
        // Example: available bottom 1040 and a frame 600 high ending at 1100 moves the window up
        // to y 440, but never above the available top.
        if (frameGeometry().bottom() > tela.bottom()) move(x(), std::max(tela.top(), tela.bottom() - frameGeometry().height()));
    }
    if (!CodigoEscolhido().isEmpty()) selecionaNaArvore(CodigoEscolhido());
    Busca(edtBusca->text());
}

// Two passes are needed because, in description order, a child can come before its parent. Rows
// whose parent is not a code in the tree, such as "-1", become top-level items. Siblings end up
// sorted by description.
void TftkvConsAreaConhecimento::preencheArvoreVisual()
{
    // Building the widget changes its current item, which must not feed back into SelecionaCodigo.
    m_abrindo = true;
    struct Fim { bool& b; ~Fim() { b = false; } } fim{m_abrindo};
    trvAreas->clear();
    QHash<QString, QTreeWidgetItem*> itens;
    QList<QPair<QString, QTreeWidgetItem*>> pendentes;
    TClientDataSet leitura;
    leitura.CloneCursor(cdsTreeView, true);
    leitura.SetIndexFieldNames(QStringLiteral("DESCRICAO"));
    for (leitura.First(); !leitura.Eof(); leitura.Next()) {
        auto* item = new QTreeWidgetItem(QStringList{leitura.FieldByName(QStringLiteral("DESCRICAO")).AsString()});
        const QString k = leitura.FieldByName(QStringLiteral("CODKEY")).AsString();
        item->setData(0, Qt::UserRole, k);
        itens.insert(k, item);
        pendentes << qMakePair(leitura.FieldByName(QStringLiteral("CODPARENT")).AsString(), item);
    }
    for (const auto& [pai, item] : pendentes) {
        if (QTreeWidgetItem* p = itens.value(pai)) p->addChild(item);
        else trvAreas->addTopLevelItem(item);
    }
    m_arvoreVisual = true;
}

void TftkvConsAreaConhecimento::selecionaNaArvore(const QString& codigo)
{
    if (!m_arvoreVisual) return;
    m_abrindo = true;
    struct Fim { bool& b; ~Fim() { b = false; } } fim{m_abrindo};
    // Walks the items depth-first and stops at the first match; an unknown code leaves the
    // selection unchanged.
    QTreeWidgetItemIterator it(trvAreas);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == codigo) {
            trvAreas->setCurrentItem(*it);
            trvAreas->scrollToItem(*it);
            return;
        }
    }
}

void TftkvConsAreaConhecimento::ExpandeNivel(int nivel)
{
    if (!m_arvoreVisual) preencheArvoreVisual();
    QTreeWidgetItemIterator it(trvAreas);
    for (; *it; ++it) {
        // Top-level items have depth 1. Example: level 3 expands depths 1 and 2, so subareas
        // become visible.
        int profundidade = 1;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++profundidade;
        (*it)->setExpanded(profundidade < nivel);
    }
}

void TftkvConsAreaConhecimento::Busca(const QString& texto)
{
    // The flag stays set until return, past the First() below, so neither filling nor
    // repositioning the list selects a code.
    m_preenchendoPalavras = true;
    struct Fim { bool& b; ~Fim() { b = false; } } fim{m_preenchendoPalavras};
    cdsPalavras.EmptyDataSet();
    // Blank text empties and hides the list.
    if (texto.trimmed().isEmpty()) {
        grdPalavras->hide();
        return;
    }
    {
        // Controls bound to cdsPalavras are suspended while it is filled; the scope ends before
        // the grid is shown.
        plat::TControlesSuspensos suspensos(cdsPalavras);
        TClientDataSet leitura;
        leitura.CloneCursor(cdsTreeView, true);
        for (leitura.First(); !leitura.Eof(); leitura.Next()) {
            const QString d = leitura.FieldByName(QStringLiteral("DESCRICAO")).AsString();
            // ContemPalavras decides the match against each description of the whole tree, not
            // only the rows under the current choice.
            if (ContemPalavras(texto, d)) cdsPalavras.AppendRecord({leitura.FieldByName(QStringLiteral("CODKEY")).AsVariant(), d});
        }
        cdsPalavras.SetIndexFieldNames(QStringLiteral("DESCRICAO"));
        cdsPalavras.First();
    }
    grdPalavras->show();
}

// ---- Confirm, cancel, store ----------------------------------------------------------------------------

bool TftkvConsAreaConhecimento::VerificaConfirmacao()
{
    // Level 1 is always required, whatever the required level.
    if (Campo(1).isEmpty()) {
        MensagemDlg(tr8(kTextoSelecioneOcorrencia), tmError, {bmOK}, 0);
        return false;
    }
    // Example: a required level of 3 with only levels 1 and 2 chosen shows the subarea message and
    // focuses that combo.
    if (m_nivelObrigatorio >= 1 && Campo(m_nivelObrigatorio).isEmpty()) {
        MensagemDlg(TextoNivelObrigatorio(m_nivelObrigatorio), tmError, {bmOK}, 0);
        comboNivel(m_nivelObrigatorio)->setFocus();
        return false;
    }
    return true;
}

void TftkvConsAreaConhecimento::btnOkClick()
{
    if (!VerificaConfirmacao()) return;
    if (BuscaAberta()) AlternaBusca();
    // Own entries that cannot be stored must not come back as a choice.
    FechaComResultado(GravaProprias() ? mrOk : mrCancel);
}

void TftkvConsAreaConhecimento::btnCancelarClick()
{
    // Discards every logged insert, rename and delete, so nothing typed in this session is saved.
    if (cdsTreeView.Active()) cdsTreeView.CancelUpdates();
    FechaComResultado(mrCancel);
}

bool TftkvConsAreaConhecimento::GravaProprias()
{
    // Nothing logged means nothing to write, which counts as success.
    if (!cdsTreeView.Active()) return true;
    if (cdsTreeView.ChangeCount() == 0) return true;
    try {
        IvitConIntituicaoServ& s = servico();
        std::unique_ptr<TDAOTable> tabela = s.TabelaAreaOutra();
        TtkvUpdateSQL upd;
        upd.SetDatabase(m_db ? m_db : DatabaseServico());
        upd.OnUpdateRecord = [&](TDataSet& delta, TUpdateKind tipo, bool& aplicado) {
            // The key as it was before the change, used for modify and delete.
            auto velho = [&](const char* c) { return delta.FieldByName(QString::fromLatin1(c)).OldValue().toString(); };
            // The new value, falling back to the old value and then to the current one when a
            // field has no new value.
            auto novo = [&](const char* c) {
                const TField& f = delta.FieldByName(QString::fromLatin1(c));
                QVariant v = f.NewValue();
                if (!v.isValid()) v = f.OldValue();
                if (!v.isValid()) v = f.AsVariant();
                return v.toString();
            };
            switch (tipo) {
            case ukModify:
                s.AlteraArea(*tabela, m_id, velho("CODKEY"), novo("DESCRICAO"));
                break;
            case ukInsert: {
                const QString codigo = novo("CODKEY");
                // The row's parents, from the great area down.
                QStringList caminho{codigo};
                QString pai = novo("CODPARENT");
                while (!pai.isEmpty() && pai != QLatin1String("-1") && caminho.size() < 4 && !caminho.contains(pai)) {
                    caminho.prepend(pai);
                    pai = paiDe(pai);
                }
                // The row's own code lands at its level's slot, e.g. a subarea Y gives [G, A, Y]
                // with Y as subarea and an empty specialty.
                const int nivel = int(caminho.size());
                const QString especialidade = nivel >= 4 ? caminho.value(3) : QString();
                const QString subarea = nivel >= 3 ? caminho.value(2) : QString();
                const QString area = nivel >= 2 ? caminho.value(1) : QString();
                s.IncluiArea(*tabela, m_id, codigo, {novo("DESCRICAO"), especialidade, subarea, area, caminho.value(0)});
                break;
            }
            case ukDelete:
                s.ExcluiArea(*tabela, m_id, velho("CODKEY"));
                break;
            }
            // Every row is marked as applied once the service call returns.
            aplicado = true;
        };
        int erros = 0;
        upd.AplicaAtualizacoes(cdsTreeView.Delta(), 0, erros);
        // Merging the log makes the saved state the new baseline before it is cached.
        cdsTreeView.MergeChangeLog();
        // Not a fresh read, so the pending transaction level is the deeper of the old one and the
        // current depth.
        guarda(cdsTreeView, m_db, m_id, m_nivelVisivel, m_editaProprias, false);
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception&) {
    }
    MensagemDlg(tr8(kTextoAreaNaoGravada), tmError, {bmOK}, 0);
    // The next opening reads the table again.
    esquecePacote();
    return false;
}

void TftkvConsAreaConhecimento::FormShow()
{
    TfTelarAppBarraBotao::FormShow();
    // Focus starts on the level 1 combo.
    lucGrandeArea->setFocus();
}

// ==== The entry ==================================================================================

bool ExecutaConsultaAreaConhecimento(QWidget* dono, TDAODatabase* db, QString& codigo, bool editaProprias,
                                     TDataSet* integridade, int nivelVisivel, int nivelObrigatorio,
                                     const QString& codigoAtual, const QString& identificador)
{
    // Cleared first, so every false return leaves the code empty.
    codigo.clear();
    if (aberta()) return false;   // one picker at a time
    TftkvConsAreaConhecimento janela(dono);
    aberta() = &janela;
    // Resets the open-window pointer on every exit, including exceptions.
    struct Fim { ~Fim() { aberta() = nullptr; } } fim;
    janela.Configura(db, editaProprias, integridade, nivelVisivel, nivelObrigatorio, codigoAtual, identificador);
    if (janela.exec() != mrOk) return false;
    codigo = janela.CodigoEscolhido();
    // The next opening without a code starts at the parent of this choice.
    for (int n = 4; n >= 1; --n) {
        if (janela.Campo(n).isEmpty()) continue;
        guardada().ultimoPai = n > 1 ? janela.Campo(n - 1) : janela.Campo(1);
        break;
    }
    // The window can end without Ok, or with mrCancel when saving own entries fails, so success
    // also needs a non-empty code.
    return !codigo.isEmpty();
}
