/*
 * TtkvModeloDataSet is a Qt table model that reads a platform dataset through its TDataLink side.
 * It maps grid columns to dataset fields and serves each cell by role. It turns the link's
 * notifications into model signals plus its own dadosMudaram, linhaAtualMudou, estadoMudou and
 * ativoMudou. It keeps the row count the views know (m_linhas), the last announced current row
 * (m_linhaAtual, where -2 forces a new announcement), and the dataset's state and bookmark at the
 * last notification (m_estado, m_marca). sincroniza compares these with the dataset to describe an
 * insert or removal precisely instead of resetting.
 */
#include "components/utkvDBGridModelo.h"

#include <exception>

using namespace plat;

namespace {

// Numeric field types align right and every other type aligns left; the check columns are centred
// separately in valor.
bool alinhaADireita(TFieldType t)
{
    return IsNumericType(t);
}

} // namespace

TtkvModeloDataSet::TtkvModeloDataSet(QObject* parent) : QAbstractTableModel(parent) {}

TtkvModeloDataSet::~TtkvModeloDataSet()
{
    // Unlink before the QObject side goes, so no notification reaches a half-destroyed model.
    blockSignals(true);
    TDataLink::SetDataSource(nullptr);
}

TDataSet* TtkvModeloDataSet::DataSetAtual() const
{
    return TDataLink::DataSet();
}

// A non-empty list is kept as declared. An empty one makes every reset rebuild the columns from
// the dataset's visible fields. The reset lets the views take the new column count.
void TtkvModeloDataSet::SetColunas(std::vector<TtkvColunaGrade> colunas)
{
    m_declaradas = !colunas.empty();
    m_colunas = std::move(colunas);
    reinicia();
}

void TtkvModeloDataSet::vinculaColunas()
{
    TDataSet* ds = DataSetAtual();
    // Automatic columns are rebuilt on each binding. Their widths come from m_largurasPadrao by
    // case-folded name, or -1 when none was remembered.
    if (!m_declaradas) m_colunas.clear();
    if (!m_declaradas && ds && ds->Active()) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            const TField& f = ds->Fields(i);
            if (!f.Visible()) continue;
            m_colunas.push_back(TtkvColunaGrade::Campo(f.FieldName(), {},
                                                       m_largurasPadrao.value(f.FieldName().toCaseFolded(), -1)));
        }
    }
    // m_indices always has one slot per column, even with no active dataset, so indiceDoCampo can
    // index it. An unknown name or an aggregate field leaves -1, and that column reads empty.
    m_indices.assign(m_colunas.size(), -1);
    if (!ds || !ds->Active()) return;
    for (std::size_t c = 0; c < m_colunas.size(); ++c) {
        const TField* f = ds->FindField(m_colunas[c].FieldName);
        m_indices[c] = (f && f->FieldKind() != fkAggregate) ? f->Index() : -1;
    }
}

int TtkvModeloDataSet::indiceDoCampo(int coluna) const
{
    // Yields -1 for a column out of range or with no active dataset. For example, if "TXT_NOME"
    // was cached at index 3 and field 3 is now another name, FindField is consulted and the cache
    // updated.
    if (coluna < 0 || coluna >= int(m_colunas.size())) return -1;
    TDataSet* ds = DataSetAtual();
    if (!ds || !ds->Active()) return -1;
    int i = m_indices[std::size_t(coluna)];
    // Fields are made anew when a dataset reopens (also while its controls are disabled, when
    // no notification comes): the remembered position is checked against the name.
    if (i >= 0 && i < ds->FieldCount()
        && ds->Fields(i).FieldName().compare(m_colunas[std::size_t(coluna)].FieldName, Qt::CaseInsensitive) == 0)
        return i;
    const TField* f = ds->FindField(m_colunas[std::size_t(coluna)].FieldName);
    i = (f && f->FieldKind() != fkAggregate) ? f->Index() : -1;
    m_indices[std::size_t(coluna)] = i;
    return i;
}

TField* TtkvModeloDataSet::CampoDaColuna(int coluna) const
{
    const int i = indiceDoCampo(coluna);
    // Null when the column has no readable field.
    return i < 0 ? nullptr : &DataSetAtual()->Fields(i);
}

// With automatic columns the width is also remembered by case-folded field name, because the next
// reset rebuilds those columns and would otherwise lose it.
void TtkvModeloDataSet::DefineLargura(int coluna, int largura)
{
    if (coluna < 0 || coluna >= int(m_colunas.size())) return;
    m_colunas[std::size_t(coluna)].Width = largura;
    if (!m_declaradas) m_largurasPadrao.insert(m_colunas[std::size_t(coluna)].FieldName.toCaseFolded(), largura);
}

// Case-insensitive linear search; the first matching column wins, -1 when none.
int TtkvModeloDataSet::ColunaDoCampo(const QString& campo) const
{
    for (std::size_t c = 0; c < m_colunas.size(); ++c)
        if (m_colunas[c].FieldName.compare(campo, Qt::CaseInsensitive) == 0) return int(c);
    return -1;
}

// The dataset's current view row, or -1 with no active dataset.
int TtkvModeloDataSet::LinhaAtual() const
{
    TDataSet* ds = DataSetAtual();
    if (!ds || !ds->Active()) return -1;
    return ds->CurrentViewRow();
}

// True only for the current row while the dataset is in dsEdit or dsInsert.
bool TtkvModeloDataSet::LinhaEmEdicao(int linha) const
{
    TDataSet* ds = DataSetAtual();
    if (!ds || !ds->Active()) return false;
    return (ds->State() == dsEdit || ds->State() == dsInsert) && linha == ds->CurrentViewRow();
}

// One value per requested name, in order; an unknown or aggregate field contributes an invalid
// QVariant. A row outside the view gives an empty list.
QVariantList TtkvModeloDataSet::ValoresDaLinha(int linha, const QStringList& campos) const
{
    QVariantList out;
    TDataSet* ds = DataSetAtual();
    if (!ds || !ds->Active() || linha < 0 || linha >= ds->ViewRowCount()) return out;
    for (const QString& nome : campos) {
        const TField* f = ds->FindField(nome);
        out << ((f && f->FieldKind() != fkAggregate) ? ds->ViewValue(linha, f->Index()) : QVariant());
    }
    return out;
}

// ---- Notifications ----------------------------------------------------------------------------------

void TtkvModeloDataSet::reinicia()
{
    m_reorganizando = true;
    beginResetModel();
    vinculaColunas();
    TDataSet* ds = DataSetAtual();
    m_linhas = (ds && ds->Active()) ? ds->ViewRowCount() : 0;
    endResetModel();
    m_reorganizando = false;
    m_linhaAtual = -2;   // the views lost their current row: announced anew
    // The state and bookmark are remembered for the next sincroniza. Since LinhaAtual is never
    // below -1, the -2 above makes avisaLinhaAtual always emit here.
    lembraEstado();
    emit dadosMudaram();
    avisaLinhaAtual();
}

// With no active dataset the remembered state is dsInactive and the bookmark is empty.
void TtkvModeloDataSet::lembraEstado()
{
    TDataSet* ds = DataSetAtual();
    const bool ativo = ds && ds->Active();
    m_estado = ativo ? ds->State() : dsInactive;
    m_marca = ativo ? ds->GetBookmark() : TBookmark{};
}

void TtkvModeloDataSet::sincroniza()
{
    TDataSet* ds = DataSetAtual();
    const bool ativo = ds && ds->Active();
    const int linhas = ativo ? ds->ViewRowCount() : 0;
    // Automatic columns were never built while the dataset had no rows: the first rows trigger a
    // full reset to build them.
    if (m_colunas.empty() && !m_declaradas && linhas > 0) {
        reinicia();
        return;
    }
    // The dataset says only that its rows changed. The commonest changes are told to the
    // views as what they are, so the views keep their layout (a reset lays out every row
    // again: appending rows one by one under a grid would cost the square of their number).
    const TDataSetState estado = ativo ? ds->State() : dsInactive;
    const int atual = ativo ? ds->CurrentViewRow() : -1;
    // The views move their current row with inserted and removed rows: they are told the
    // dataset's current row again afterwards.
    struct Reorganiza {
        TtkvModeloDataSet& m;
        explicit Reorganiza(TtkvModeloDataSet& modelo) : m(modelo) { m.m_reorganizando = true; }
        ~Reorganiza() { m.m_reorganizando = false; }
    };
    const int linhasAntes = m_linhas;
    // For example, with 5 rows known, browsing before, and now 6 rows in dsInsert with current row
    // 2, the row is inserted at 2. atual equal to 5 covers an append at the end.
    if (linhas == m_linhas + 1 && estado == dsInsert && m_estado != dsInsert && atual >= 0 && atual <= m_linhas) {
        // An insert or append began: its row stands at the current position.
        Reorganiza r(*this);
        beginInsertRows({}, atual, atual);
        m_linhas = linhas;
        endInsertRows();
    } else if (linhas == m_linhas - 1 && m_estado == dsInsert && estado != dsInsert && m_linhaAtual >= 0
               && m_linhaAtual < m_linhas) {
        // The pending insert went away (cancelled).
        Reorganiza r(*this);
        beginRemoveRows({}, m_linhaAtual, m_linhaAtual);
        m_linhas = linhas;
        endRemoveRows();
    } else if (linhas == m_linhas - 1 && m_estado != dsInsert && !m_marca.IsNull() && ativo
               && !ds->BookmarkValid(m_marca) && m_linhaAtual >= 0 && m_linhaAtual < m_linhas) {
        // The row that was current is gone (deleted).
        Reorganiza r(*this);
        beginRemoveRows({}, m_linhaAtual, m_linhaAtual);
        m_linhas = linhas;
        endRemoveRows();
    } else if (linhas != m_linhas) {
        reinicia();
        return;
    }
    // Whatever else changed (values, the posted row's place in the order), every row shows
    // anew from the cursor.
    if (m_linhas > 0 && !m_colunas.empty())
        emit dataChanged(index(0, 0), index(m_linhas - 1, int(m_colunas.size()) - 1));
    // The row indicator changes only on the rows that were and are current.
    for (int l : {m_linhaAtual, atual})
        if (l >= 0 && l < m_linhas) emit headerDataChanged(Qt::Vertical, l, l);
    lembraEstado();
    // After an insert or removal the views moved their own current row. For example, an insert at
    // 2 shifts theirs to 3 while the dataset stays at 2, so -2 makes linhaAtualMudou fire even
    // when the number looks unchanged.
    if (m_linhas != linhasAntes) m_linhaAtual = -2;
    emit dadosMudaram();
    avisaLinhaAtual();
}

void TtkvModeloDataSet::avisaLinhaAtual()
{
    const int atual = LinhaAtual();
    // Emits only when the dataset's current row differs from the one last announced.
    if (atual == m_linhaAtual) return;
    m_linhaAtual = atual;
    emit linhaAtualMudou(atual);
}

void TtkvModeloDataSet::ActiveChanged()
{
    const bool ativo = TDataLink::Active();
    m_linhaAtual = -2;   // announced anew after the reset
    reinicia();
    // ativoMudou fires only when activity actually flips; a reset alone does not emit it.
    if (ativo != m_ativo) {
        m_ativo = ativo;
        emit ativoMudou(ativo);
    }
}

void TtkvModeloDataSet::LayoutChanged()
{
    reinicia();
}

void TtkvModeloDataSet::DataSetChanged()
{
    sincroniza();
}

void TtkvModeloDataSet::DataSetScrolled(int)
{
    TDataSet* ds = DataSetAtual();
    const int linhas = (ds && ds->Active()) ? ds->ViewRowCount() : 0;
    // A scroll that changed the row count is handled as a reset.
    if (linhas != m_linhas) {
        reinicia();
        return;
    }
    const int antes = m_linhaAtual;
    const int agora = LinhaAtual();
    const int ultimaColuna = int(m_colunas.size()) - 1;
    // Only the previous and new current rows repaint. Their EditRole, LinhaAtualRole and row
    // indicator depend on being current.
    for (int l : {antes, agora}) {
        if (l < 0 || l >= m_linhas) continue;
        if (ultimaColuna >= 0) emit dataChanged(index(l, 0), index(l, ultimaColuna));
        emit headerDataChanged(Qt::Vertical, l, l);
    }
    lembraEstado();
    avisaLinhaAtual();
}

void TtkvModeloDataSet::RecordChanged(TField*)
{
    const int l = LinhaAtual();
    // A current row outside the rows the views know means the count changed, so a full sync runs.
    if (l < 0 || l >= m_linhas) {
        sincroniza();
        return;
    }
    if (!m_colunas.empty()) emit dataChanged(index(l, 0), index(l, int(m_colunas.size()) - 1));
    emit headerDataChanged(Qt::Vertical, l, l);
}

void TtkvModeloDataSet::EditingChanged()
{
    const int l = LinhaAtual();
    // Only the indicator of the current row changes, to "I" or "*"; estadoMudou follows in every
    // case.
    if (l >= 0 && l < m_linhas) emit headerDataChanged(Qt::Vertical, l, l);
    emit estadoMudou();
}

// ---- Model -------------------------------------------------------------------------------------------

int TtkvModeloDataSet::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_linhas;
}

int TtkvModeloDataSet::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

QVariant TtkvModeloDataSet::valor(int linha, int coluna, int role) const
{
    TDataSet* ds = DataSetAtual();
    const int fi = indiceDoCampo(coluna);
    // A row beyond the dataset's view rows, or a column without a field, yields an empty value for
    // every role.
    if (!ds || fi < 0 || linha >= ds->ViewRowCount()) return {};
    const TtkvColunaGrade& col = m_colunas[std::size_t(coluna)];
    const TField& f = ds->Fields(fi);
    switch (role) {
    case Qt::DisplayRole:
        if (col.CheckColumn) return {};
        return ds->ViewDisplayText(linha, fi);
    case Qt::EditRole:
        // The current record edits with the field's edit text (EditFormat), others show theirs.
        if (linha == ds->CurrentViewRow()) return f.Text();
        return ds->ViewDisplayText(linha, fi);
    case Qt::CheckStateRole: {
        if (!col.CheckColumn) return {};
        const QVariant v = ds->ViewValue(linha, fi);
        // For example, with ValueChecked "S" a stored "S" is Checked, and a null or any other text
        // is Unchecked.
        return v.isValid() && v.toString() == col.ValueChecked ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::ToolTipRole:
        return {};
    case Qt::TextAlignmentRole:
        if (col.CheckColumn) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QVariant::fromValue(Qt::Alignment((alinhaADireita(f.DataType()) ? Qt::AlignRight : Qt::AlignLeft)
                                                 | Qt::AlignVCenter));
    case StatusRole:
        return int(ds->ViewUpdateStatus(linha));
    case LinhaAtualRole:
        return linha == ds->CurrentViewRow();
    default:
        return {};
    }
}

QVariant TtkvModeloDataSet::data(const QModelIndex& index, int role) const
{
    // Rows are bounded by m_linhas, the count the views were told, not by the dataset's live
    // count.
    if (!index.isValid() || index.row() >= m_linhas) return {};
    // A cell that cannot be read (a lookup on a closed table, a formatting error) shows empty
    // instead of taking the painting down.
    try {
        return valor(index.row(), index.column(), role);
    } catch (const std::exception& e) {
        if (OnErroLeitura) OnErroLeitura(exceptionText(e));
        return {};
    }
}

Qt::ItemFlags TtkvModeloDataSet::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TField* f = CampoDaColuna(index.column());
    const TtkvColunaGrade& col = m_colunas[std::size_t(index.column())];
    // Editable only when the field can be modified, the column is not ReadOnly and the link is not
    // read-only. A check column is user-checkable only under the same conditions.
    if (f && f->CanModify() && !col.ReadOnly && !TDataLink::ReadOnly()) {
        fl |= Qt::ItemIsEditable;
        if (col.CheckColumn) fl |= Qt::ItemIsUserCheckable;
    }
    return fl;
}

bool TtkvModeloDataSet::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::CheckStateRole)) return false;
    if (!(flags(index) & Qt::ItemIsEditable)) return false;
    TDataSet* ds = DataSetAtual();
    const TtkvColunaGrade col = m_colunas[std::size_t(index.column())];
    try {
        // The dataset is first moved to the edited row, and the link then has to enter edit mode
        // before any field is written.
        if (index.row() != ds->CurrentViewRow()) ds->MoveToViewRow(index.row());
        if (!TDataLink::Edit()) return false;
        TField* f = CampoDaColuna(index.column());
        if (!f) return false;
        // A check column also accepts EditRole text: the value is checked when that text equals
        // ValueChecked. Either way the field receives ValueChecked or ValueUnchecked.
        if (role == Qt::CheckStateRole || col.CheckColumn) {
            bool marcado;
            if (role == Qt::CheckStateRole) marcado = value.toInt() == Qt::Checked;
            else marcado = value.toString() == col.ValueChecked;
            f->SetAsString(marcado ? col.ValueChecked : col.ValueUnchecked);
        } else {
            f->SetText(value.toString());
        }
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        if (OnErro) OnErro(QString::fromUtf8(e.what()));
        return false;
    }
}

QVariant TtkvModeloDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= int(m_colunas.size())) return {};
        const TtkvColunaGrade& col = m_colunas[std::size_t(section)];
        if (role == Qt::DisplayRole) {
            // The title falls back to the field's DisplayLabel, then to the column's FieldName
            // when no field is bound.
            if (!col.Title.isEmpty()) return col.Title;
            const TField* f = CampoDaColuna(section);
            return f ? f->DisplayLabel() : col.FieldName;
        }
        return {};
    }
    // Row indicator: the current record, marked by state.
    if (role != Qt::DisplayRole) return {};
    TDataSet* ds = DataSetAtual();
    // Non-current rows get an empty indicator; the current row shows "I" in edit, "*" in insert
    // and a triangle otherwise.
    if (!ds || !ds->Active() || section != ds->CurrentViewRow()) return QString();
    switch (ds->State()) {
    case dsEdit: return QStringLiteral("I");
    case dsInsert: return QStringLiteral("*");
    default: return QStringLiteral("\u25B6");
    }
}
