/*
 * Dialog with a checklist of production types taken from the catalog, for codes 3 to 29. Confirmar
 * is enabled only while at least one item is ticked. On Confirmar, FiltroConfirmado merges the
 * ticks with the previous filter, which keeps groups 1 and 2: these are never listed, but are kept
 * when all their listed sub-groups stay ticked.
 */
#include "wizard/uDexFiltroProducao.h"

#include "components/utkvButton.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The sub-groups each group stands for.
const QList<QPair<int, QList<int>>>& subGrupos()
{
    static const QList<QPair<int, QList<int>>> s = {{1, {10, 11, 12, 13, 14}}, {2, {20, 21, 22, 23, 24}}};
    return s;
}

} // namespace

// Starts from the ticked codes and adds back each unlisted group from the previous filter whose
// listed sub-groups are all ticked. Example: previous filter {1, 10}, listed 10 to 14, all ticked:
// the result gains 1. With 12 unticked, 1 is dropped. With none of 10 to 14 listed, algum stays
// false and 1 is dropped.
TConjuntoTipos FiltroConfirmado(const TConjuntoTipos& anterior, const TConjuntoTipos& marcados,
                                const TConjuntoTipos& mostrados)
{
    TConjuntoTipos r = marcados;
    for (const auto& [grupo, subs] : subGrupos()) {
        if (mostrados.Contem(grupo) || !anterior.Contem(grupo)) continue;
        bool todos = true;
        bool algum = false;
        for (int s : subs) {
            if (!mostrados.Contem(s)) continue;
            algum = true;
            if (!marcados.Contem(s)) todos = false;
        }
        if (algum && todos) r.Inclui(grupo);
    }
    return r;
}

QString TfDexFiltroProducao::Legenda() { return QStringLiteral("Filtro para Produção"); }

TfDexFiltroProducao::TfDexFiltroProducao(const TCatalogoTipos& catalogo, QWidget* parent) : TfTelarAppEdicao(parent)
{
    DefineNomeClasse(QStringLiteral("TfDexFiltroProducao"));
    setWindowTitle(Legenda());
    resize(340, 380);
    auto* layout = new QVBoxLayout(pnlLocalJanelas);
    lblTipoProducao = new QLabel(QStringLiteral("Tipo de Produção"), pnlLocalJanelas);
    lblTipoProducao->setObjectName(QStringLiteral("lblTipoProducao"));
    layout->addWidget(lblTipoProducao);
    clbTipoProducao = new QListWidget(pnlLocalJanelas);
    clbTipoProducao->setObjectName(QStringLiteral("clbTipoProducao"));
    layout->addWidget(clbTipoProducao, 1);

    // Non-numeric codes and codes outside 3 to 29 are skipped. The name comes from the same index
    // of NomesTipoPlural, and is empty when that list is shorter.
    for (int i = 0; i < catalogo.CodigosTipo.size(); ++i) {
        bool numero = false;
        const int n = catalogo.CodigosTipo[i].toInt(&numero);
        if (!numero || n <= 2 || n >= 30) continue;
        auto* item = new QListWidgetItem(catalogo.NomesTipoPlural.value(i), clbTipoProducao);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, n);
        // m_numeros runs in step with the list rows: row i stands for m_numeros[i].
        m_numeros << n;
    }
    // itemChanged also fires for checks set by DefineFiltro and Marca, so the button follows every
    // change.
    connect(clbTipoProducao, &QListWidget::itemChanged, this, [this] { atualizaConfirma(); });
    atualizaConfirma();
}

void TfDexFiltroProducao::DefineFiltro(const TConjuntoTipos& filtro)
{
    // Kept as the previous filter for FiltroConfirmado. Codes in it that are not listed only take
    // effect through FiltroConfirmado.
    m_filtro = filtro;
    for (int i = 0; i < clbTipoProducao->count(); ++i)
        clbTipoProducao->item(i)->setCheckState(filtro.Contem(m_numeros[i]) ? Qt::Checked : Qt::Unchecked);
    atualizaConfirma();
}

bool TfDexFiltroProducao::Marca(int numero, bool marcado)
{
    const int i = int(m_numeros.indexOf(numero));
    // A code that is not listed gives false and changes nothing.
    if (i < 0) return false;
    clbTipoProducao->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    return true;
}

TConjuntoTipos TfDexFiltroProducao::Marcados() const
{
    TConjuntoTipos r;
    for (int i = 0; i < clbTipoProducao->count(); ++i)
        if (clbTipoProducao->item(i)->checkState() == Qt::Checked) r.Inclui(m_numeros[i]);
    return r;
}

void TfDexFiltroProducao::atualizaConfirma()
{
    btnConfirma->setButtonEnabled(!Marcados().Vazio());
}

void TfDexFiltroProducao::btnConfirmaClick(QObject* sender)
{
    (void)sender;
    const TConjuntoTipos marcados = Marcados();
    if (marcados.Vazio()) return;   // nothing ticked: the button is disabled
    TConjuntoTipos mostrados;
    // The listed codes, as passed to FiltroConfirmado, are exactly the rows built in the
    // constructor.
    for (int n : m_numeros) mostrados.Inclui(n);
    m_filtro = FiltroConfirmado(m_filtro, marcados, mostrados);
    Confirma();
}
