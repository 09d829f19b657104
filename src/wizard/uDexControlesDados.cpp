/*
 * Data-aware combo, memo and line edit, each bound through its own TDexVinculoCampo to one field
 * of a data source's current record. The link turns dataset notifications into calls to the
 * control's mostra, except while Grava is writing. Each control also holds an m_mostrando flag, so
 * that its own signals raised while it shows the field are not written back. SetCampo sets the
 * field name before the data source, so that the first notification already finds the field. Each
 * destructor detaches the link so that no notification reaches a control being destroyed.
 */
#include "wizard/uDexControlesDados.h"

#include "components/utkvDialogs.h"
#include "platform/Exceptions.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QSignalBlocker>

using namespace plat;

// ---- Link ------------------------------------------------------------------------------------------

TField* TDexVinculoCampo::Campo() const
{
    TDataSet* ds = DataSet();
    // Null whenever there is no dataset, it is closed or no field name is set. Every control then
    // shows empty, and Grava refuses to write.
    if (!ds || !ds->Active() || NomeCampo.isEmpty()) return nullptr;
    return ds->FindField(NomeCampo);
}

void TDexVinculoCampo::RecordChanged(TField* campo)
{
    if (m_gravando) return;
    // A null field means the whole record changed. Otherwise only this link's field is shown
    // again, with the name compared case-insensitively.
    if (!campo || campo->FieldName().compare(NomeCampo, Qt::CaseInsensitive) == 0) m_mostra();
}

bool TDexVinculoCampo::Grava(const QVariant& valor)
{
    TField* f = Campo();
    if (!f) return false;
    TDataSet* ds = DataSet();
    // Set before Edit, because Edit and the assignment raise record and editing notifications.
    // Without the flag those would show the old value over what is being typed.
    m_gravando = true;
    try {
        if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
        // An invalid value, or an empty string given to a non-text field, clears the field to
        // null. For example, an empty combo key for an integer field becomes null instead of a
        // conversion error. Text fields keep the empty string.
        if (!valor.isValid() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()
                                 && !IsTextType(f->DataType())))
            f->Clear();
        else
            f->SetAsVariant(valor);
    } catch (const EAbort&) {
        // An abort is silent: the flag is reset and the field's current value is shown again,
        // without any message.
        m_gravando = false;
        m_mostra();
        return false;
    } catch (const std::exception& e) {
        m_gravando = false;
        MostraMensagem(exceptionText(e));
        m_mostra();
        return false;
    }
    // On success nothing is shown back from here; the controls call mostra themselves after Grava
    // where they need to.
    m_gravando = false;
    return true;
}

// ---- Combo -----------------------------------------------------------------------------------------

TDexComboDados::TDexComboDados(QWidget* parent) : QComboBox(parent), m_vinculo([this] { mostra(); })
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // activated is emitted only on a user choice, not on setCurrentIndex, so the combo's own index
    // changes never write.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) { escolhido(i); });
}

TDexComboDados::~TDexComboDados() { m_vinculo.SetDataSource(nullptr); }

void TDexComboDados::SetCampo(TDataSource* fonte, const QString& campo)
{
    m_vinculo.NomeCampo = campo;
    m_vinculo.SetDataSource(fonte);
    mostra();
}

void TDexComboDados::SetLista(TDataSet* lista, const QString& campoChave, const QString& camposMostrados)
{
    m_lista = lista;
    m_campoChave = campoChave;
    // "SGL_UF;DSC_UF" gives two field names, and empty parts such as in "A;;B" are dropped.
    m_camposMostrados = camposMostrados.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    RecarregaLista();
}

void TDexComboDados::RecarregaLista()
{
    // Signals are blocked and the flag is set while the items are rebuilt, so clearing the list
    // and adding items cannot be taken for a choice.
    m_mostrando = true;
    {
        QSignalBlocker b(this);
        clear();
        // Read through the rows shown, without moving the list's own cursor.
        if (m_lista && m_lista->Active()) {
            const TField* chave = m_lista->FindField(m_campoChave);
            std::vector<int> mostrados;
            for (const QString& c : m_camposMostrados)
                if (const TField* f = m_lista->FindField(c)) mostrados.push_back(f->Index());
            if (chave) {
                const int n = m_lista->ViewRowCount();
                for (int r = 0; r < n; ++r) {
                    QStringList partes;
                    for (int c : mostrados) partes << m_lista->ViewValue(r, c).toString().trimmed();
                    // Trimmed values are joined by " - ", for example "SP" and "São Paulo" give
                    // "SP - São Paulo"; the key is stored as the item's data.
                    addItem(partes.join(QStringLiteral(" - ")), m_lista->ViewValue(r, chave->Index()));
                }
            }
        }
    }
    m_mostrando = false;
    // After the rebuild, the item matching the record's key is selected again.
    mostra();
}

int TDexComboDados::ItemDaChave(const QVariant& chave) const
{
    // An invalid key, or a key not found in the items, gives -1, which leaves no item selected.
    // The scan compares string forms and returns the first match.
    if (!chave.isValid()) return -1;
    // Keys of the CV compare as its database does: letter case aside.
    const QString k = chave.toString();
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toString().compare(k, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant TDexComboDados::Chave() const
{
    const TField* f = m_vinculo.Campo();
    return f ? f->AsVariant() : QVariant();
}

void TDexComboDados::mostra()
{
    m_mostrando = true;
    {
        QSignalBlocker b(this);
        setCurrentIndex(ItemDaChave(Chave()));
    }
    m_mostrando = false;
}

void TDexComboDados::escolhido(int indice)
{
    // Ignores the selections made by mostra and the "no item" index -1.
    if (m_mostrando || indice < 0) return;
    m_vinculo.Grava(itemData(indice));
    // Shows what the field really holds afterwards, so a refused key puts the previous item back.
    mostra();
}

bool TDexComboDados::Escolhe(const QVariant& chave)
{
    const int i = ItemDaChave(chave);
    if (i < 0) return false;
    {
        QSignalBlocker b(this);
        setCurrentIndex(i);
    }
    // The write happens after the index is set; ok is false when the field refused the key.
    const bool ok = m_vinculo.Grava(itemData(i));
    mostra();
    return ok;
}

void TDexComboDados::hidePopup()
{
    QComboBox::hidePopup();
    // Runs after every popup close, whether or not an item was chosen.
    if (AoFechar) AoFechar();
}

void TDexComboDados::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // Opening the list moves the focus into it: that is no leaving.
    if (e->reason() == Qt::PopupFocusReason) return;
    // Only when bound to a live field, so an unbound combo does not call back on focus loss.
    if (AoFechar && m_vinculo.Campo()) AoFechar();
}

// ---- Memo ------------------------------------------------------------------------------------------

TDexMemoDados::TDexMemoDados(QWidget* parent) : QPlainTextEdit(parent), m_vinculo([this] { mostra(); })
{
    setTabChangesFocus(true);
    // textChanged also fires on setPlainText, which is why mudou checks m_mostrando.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { mudou(); });
}

TDexMemoDados::~TDexMemoDados() { m_vinculo.SetDataSource(nullptr); }

void TDexMemoDados::SetCampo(TDataSource* fonte, const QString& campo)
{
    m_vinculo.NomeCampo = campo;
    m_vinculo.SetDataSource(fonte);
    mostra();
}

void TDexMemoDados::mostra()
{
    const TField* f = m_vinculo.Campo();
    // Stored line breaks are "\r\n"; the memo shows them as plain breaks.
    QString texto = f ? f->AsString() : QString();
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Equal text is not set again, which keeps the caret and the scroll position while typing.
    if (texto == toPlainText()) return;
    m_mostrando = true;
    {
        QSignalBlocker b(this);
        setPlainText(texto);
    }
    m_mostrando = false;
    // With no field available, the memo is made read-only, so nothing can be typed that could not
    // be stored.
    setReadOnly(!f);
}

void TDexMemoDados::mudou()
{
    if (m_mostrando) return;
    QString texto = toPlainText();
    const TField* f = m_vinculo.Campo();
    if (!f) return;
    // The typing limit counts the stored form (a break is two characters).
    const int limite = m_maximo > 0 ? m_maximo : f->Size();
    QString guardado = texto;
    guardado.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (limite > 0 && guardado.size() > limite) {
        guardado.truncate(limite);
        // A cut that falls between "\r" and "\n" would leave a lone "\r". Example: limit 5, typed
        // "abcd\nx" is stored as "abcd\r\nx" (7), cut to "abcd\r", then chopped to "abcd".
        if (guardado.endsWith(QLatin1Char('\r'))) guardado.chop(1);
        QString mostrado = guardado;
        mostrado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_mostrando = true;
        {
            QSignalBlocker b(this);
            setPlainText(mostrado);
            QTextCursor c = textCursor();
            c.movePosition(QTextCursor::End);
            // After the shortened text is put back, the caret goes to the end, where the typing
            // stopped.
            setTextCursor(c);
        }
        m_mostrando = false;
    }
    // Runs for every change, whether or not the text was cut.
    m_vinculo.Grava(guardado);
}

// ---- Edit ------------------------------------------------------------------------------------------

TDexEditDados::TDexEditDados(QWidget* parent) : QLineEdit(parent), m_vinculo([this] { mostra(); })
{
    // textEdited fires only for user edits, not for setText from mostra.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { mudou(t); });
}

TDexEditDados::~TDexEditDados() { m_vinculo.SetDataSource(nullptr); }

void TDexEditDados::SetCampo(TDataSource* fonte, const QString& campo)
{
    m_vinculo.NomeCampo = campo;
    m_vinculo.SetDataSource(fonte);
    mostra();
}

void TDexEditDados::mostra()
{
    const TField* f = m_vinculo.Campo();
    // The typing limit follows the field's size whenever that size is positive.
    if (f && f->Size() > 0) setMaxLength(f->Size());
    const QString texto = f ? f->AsString() : QString();
    if (texto == text()) return;
    m_mostrando = true;
    {
        QSignalBlocker b(this);
        setText(texto);
    }
    m_mostrando = false;
}

void TDexEditDados::mudou(const QString& texto)
{
    // A read-only edit never writes, even if its text changes.
    if (m_mostrando || isReadOnly()) return;
    m_vinculo.Grava(texto);
}
