/*
 * Binds the grid to the production module's cdsAutoresDocumento once PreparaExibicao has run;
 * until then m_producao is null and every handler returns without acting. Selecting a row puts it
 * into edit, and each closed cell editor schedules GravaLinha, which posts the row and clears a
 * document number another co-author already has. GuardaPendencias flushes the grid's open editor,
 * stores the row and has the module keep the documents; leaving the page, reading a file and
 * writing a file all run it first. The file buttons take their path from the replaceable chooser
 * functions.
 */
#include "wizard/uDexFraAutores.h"

#include "components/utkvDBGrid.h"
#include "components/utkvDialogs.h"
#include "framework/uTelarApp.h"
#include "platform/ClientDataSet.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexDataModuloProducao.h"
#include "session/uDexModulosSessao.h"
#include "store/uDexArmazem.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace plat;

namespace {

const QString kDocumento = QStringLiteral("Num_Documento");
const QString kNome = QStringLiteral("NME_COAUTOR");

// Edit and insert both count as a pending row, so Post and Cancel are only called when there is
// something to post or cancel.
bool editando(const TDataSet& t) { return t.State() == dsEdit || t.State() == dsInsert; }

} // namespace

QString TfraAutores::TextoDuplicado() { return QStringLiteral("Número de documento já existente na lista de colaboradores"); }

QString TfraAutores::FiltroArquivos()
{
    return QStringLiteral("Arquivo de documentos do Pró-quorel (*.dpc);;Arquivo de Documentos versão 1999 (*.cds)");
}

TfraAutores::TfraAutores(QWidget* parent) : TDexQuadroAssistente(parent)
{
    setObjectName(QStringLiteral("fraAutores"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* barra = new QHBoxLayout;
    barra->setSpacing(0);
    gcpAutores = new TtkvDBGridCaption(this);
    gcpAutores->setObjectName(QStringLiteral("gcpAutores"));
    gcpAutores->SetCaption(QStringLiteral("Informações dos colaboradores"));
    barra->addWidget(gcpAutores, 1);
    // Each tool button is fixed at 43 by 26 and added after the caption, so the buttons sit at the
    // right end of the bar.
    auto botao = [this, barra](const char* nome, const QString& dica, QStyle::StandardPixmap icone) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(icone));
        b->setFixedSize(43, 26);
        barra->addWidget(b);
        return b;
    };
    btnLerDocumentos = botao("btnLerDocumentos", QStringLiteral("Ler arquivo contendo número de documentos de pessoas"),
                             QStyle::SP_DialogOpenButton);
    btnSalvarDocumentos = botao("btnSalvarDocumentos",
                                QStringLiteral("Salvar arquivo contendo número de documentos de colaboradores"),
                                QStyle::SP_DialogSaveButton);
    layout->addLayout(barra);

    grdOutrosAutores = new TtkvDBGrid(this);
    grdOutrosAutores->setObjectName(QStringLiteral("grdOutrosAutores"));
    // dgEditing lets the country and document cells be typed in place; the name column alone is
    // made read-only below.
    grdOutrosAutores->SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    grdOutrosAutores->SetGridButtons(0);
    TtkvColunaGrade nome = TtkvColunaGrade::Campo(kNome, QStringLiteral("Nome"), 300);
    nome.ReadOnly = true;
    grdOutrosAutores->SetColunas({nome,
                                  TtkvColunaGrade::Campo(QStringLiteral("Dsc_PaisNascimento"), QStringLiteral("País do documento"), 170),
                                  TtkvColunaGrade::Campo(kDocumento, QStringLiteral("Documento"), 150)});
    grdOutrosAutores->SetDataSource(&dsrAutoresDocumento);
    layout->addWidget(grdOutrosAutores, 1);

    // Selecting a row only opens it for editing; errors go through TrataErros.
    grdOutrosAutores->OnSelect = [this](TtkvDBGrid&) { TrataErros([this] { editaLinha(); }); };
    // The delete action removes no row: it only cancels a pending edit of the current one.
    grdOutrosAutores->OnDelete = [this](TtkvDBGrid&) {
        TrataErros([this] {
            if (m_producao && editando(m_producao->cdsAutoresDocumento)) m_producao->cdsAutoresDocumento.Cancel();
        });
    };
    // The row is stored before the index changes, so a pending edit is not lost when the order
    // switches to the clicked column's field.
    grdOutrosAutores->OnTitleClick = [this](TtkvDBGrid& g, int coluna) {
        TrataErros([&] {
            if (!m_producao) return;
            GravaLinha();
            AlternaOrdemIndice(m_producao->cdsAutoresDocumento, g.Coluna(coluna).FieldName);
        });
    };
    // A cell typed and left: the row is stored once the editor has written it.
    connect(grdOutrosAutores->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { QTimer::singleShot(0, this, [this] { TrataErros([this] { GravaLinha(); }); }); });

    connect(btnLerDocumentos, &QToolButton::clicked, this, [this] {
        TrataErros([this] {
            // A chooser that is unset gives an empty path, and an empty path (also a cancelled
            // dialog) does nothing.
            const QString c = EscolheArquivoLeitura ? EscolheArquivoLeitura() : QString();
            if (!c.isEmpty()) LeArquivo(c);
        });
    });
    connect(btnSalvarDocumentos, &QToolButton::clicked, this, [this] {
        TrataErros([this] {
            const QString c = EscolheArquivoGravacao ? EscolheArquivoGravacao() : QString();
            if (!c.isEmpty()) GravaArquivo(c);
        });
    });
    // These default choosers are set after the connections, and tests may replace them at any time
    // because the lambdas call them at click time.
    EscolheArquivoLeitura = [this] {
        return QFileDialog::getOpenFileName(window(), QStringLiteral("Abrir"), QString(), FiltroArquivos());
    };
    EscolheArquivoGravacao = [this] {
        QString selecionado;
        // selecionado receives the filter the user picked, which chooses the added extension:
        // "notas" with the 1999 filter becomes "notas.cds", with the other filter "notas.dpc";
        // "notas.txt" keeps its own suffix.
        QString c = QFileDialog::getSaveFileName(window(), QStringLiteral("Salvar como"), QString(), FiltroArquivos(),
                                                 &selecionado);
        // The default extension.
        if (!c.isEmpty() && QFileInfo(c).suffix().isEmpty())
            c += selecionado.contains(QLatin1String("*.cds")) ? QStringLiteral(".cds") : QStringLiteral(".dpc");
        return c;
    };
}

TfraAutores::~TfraAutores()
{
    // The data source is a member, destroyed before the QWidget base deletes the child grid, so
    // both links are cut here and the grid never points at a destroyed source.
    grdOutrosAutores->SetDataSource(nullptr);
    dsrAutoresDocumento.SetDataSet(nullptr);
}

void TfraAutores::PreparaExibicao(TModulosSessao& sessao)
{
    // From here on the handlers act; the grid shows the module's table through
    // dsrAutoresDocumento.
    m_producao = &sessao.Producao();
    dsrAutoresDocumento.SetDataSet(&m_producao->cdsAutoresDocumento);
    // The countries, by importance then name, for the document's country.
    QStringList paises;
    // The pick list follows the query's view order; column 1 is the country column set in the
    // constructor.
    TtkvDataSet& q = sessao.Principal().dstPais5;
    try {
        if (!q.Active()) q.Open();
        const int col = q.FieldByName(QStringLiteral("DSC_ABREV")).Index();
        for (int r = 0; r < q.ViewRowCount(); ++r) paises << q.ViewValue(r, col).toString();
    } catch (const std::exception&) {
        // Without the list the country is typed.
    }
    // When the query fails the pick list is empty, not left as it was.
    grdOutrosAutores->Coluna(1).PickList = paises;
}

void TfraAutores::DefineLegenda(const QString& legenda) { gcpAutores->SetCaption(legenda); }

void TfraAutores::editaLinha()
{
    if (!m_producao) return;
    TClientDataSet& t = m_producao->cdsAutoresDocumento;
    // Only an active, non-empty table not already editing is put into edit.
    if (t.Active() && !t.IsEmpty() && !editando(t)) t.Edit();
}

bool TfraAutores::GravaLinha()
{
    // m_gravando stops a nested call (GravaLinha itself calls Edit and Post) from running the
    // check again; such a call reports success at once.
    if (!m_producao || m_gravando) return true;
    TClientDataSet& t = m_producao->cdsAutoresDocumento;
    if (!t.Active()) return true;
    m_gravando = true;
    // Fim clears the flag on every way out, including an exception other than EAbort, which still
    // propagates.
    struct Fim { bool& b; ~Fim() { b = false; } } fim{m_gravando};
    if (editando(t)) {
        try {
            t.Post();
        } catch (const EAbort&) {
            // An invalid CPF: the data module said so and cleared it; the row stays in edit.
            return false;
        }
    }
    // An empty table or a blank number has nothing to compare, which is why blank numbers may
    // repeat.
    if (t.IsEmpty()) return true;
    const QString numero = t.FieldByName(kDocumento).AsString().trimmed();
    if (numero.isEmpty()) return true;
    const QString nome = t.FieldByName(kNome).AsString();
    const int colDoc = t.FieldByName(kDocumento).Index();
    const int colNome = t.FieldByName(kNome).Index();
    const int atual = t.CurrentViewRow();
    // Only another row counts as a duplicate when its trimmed number matches and its name differs:
    // current row B with 123 while row A has 123 is cleared; a second row A with 123 is kept.
    for (int r = 0; r < t.ViewRowCount(); ++r) {
        if (r == atual) continue;
        if (t.ViewValue(r, colDoc).toString().trimmed() != numero) continue;
        if (t.ViewValue(r, colNome).toString() == nome) continue;
        MostraMensagem(TextoDuplicado());
        t.Edit();
        t.FieldByName(kDocumento).Clear();
        // The cleared number is posted at once, so the row leaves edit with no number.
        t.Post();
        // One conflict is enough: once the number is cleared no other row can match.
        break;
    }
    // True even after clearing, because the row was stored.
    return true;
}

void TfraAutores::GuardaPendencias()
{
    if (!m_producao) return;
    // The grid's open editor writes its value into the row first, otherwise GravaLinha would post
    // the row without the last typed cell.
    grdOutrosAutores->AcertaEdicaoPendente();
    GravaLinha();
    // A row refused for an invalid CPF is stored without the number (the module posts it).
    m_producao->GuardaDocumentoCoautores();
}

void TfraAutores::PaginaDeixada() { GuardaPendencias(); }

bool TfraAutores::LeArquivo(const QString& caminho)
{
    if (!m_producao) return false;
    // Pending edits are stored before the merge so the file is merged into the rows as the user
    // left them.
    GuardaPendencias();
    if (m_producao->MesclaDocumentoCoautores(caminho)) return true;
    MostraMensagem(QStringLiteral("Não foi possível ler o arquivo de documentos \"%1\". Nenhum documento foi alterado.")
                       .arg(QDir::toNativeSeparators(caminho)));
    return false;
}

void TfraAutores::GravaArquivo(const QString& caminho)
{
    if (!m_producao) return;
    GuardaPendencias();
    // Flushing first makes the saved file include the row still being typed.
    m_producao->cdsAutoresDocumento.SaveToFile(caminho);
}
