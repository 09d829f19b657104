/*
 * Data-aware editing controls for the CV forms: a line edit, a check box, a year spin edit, a
 * lookup combo and a memo, each bound to one dataset field through its link `m_link`. The link's
 * `aoMudar` callback makes a control show the field's value again. The controls write back on
 * their own events (editing finished, a chosen item, each text change) through `grava`, which
 * turns dataset errors into messages; after a failed write a control shows the stored value again.
 * While a control shows or writes a value, `Marca` sets its `m_mostrando` flag so that the
 * control's own echoes are not written back.
 */
#include "components/utkvDBControles.h"

#include "components/utkvDialogs.h"
#include "platform/Exceptions.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextCursor>

namespace {

// Writes a value through the link; an error of the dataset (a refused value, a record that
// cannot be edited) is shown as the application shows its errors, an abort (the dataset
// already told the professor) silently. False when the value was not written.
template <class F>
bool grava(F&& acao)
{
    // Any exception from `acao` means the value was not written.
    try {
        acao();
        return true;
    } catch (const plat::EAbort&) {
    } catch (const std::exception& e) {
        MensagemDlg(plat::exceptionText(e), tmError, {bmOK}, 0);
    } catch (...) {
        MensagemDlg(plat::currentExceptionText(std::current_exception()), tmError, {bmOK}, 0);
    }
    return false;
}

// Null and invalid count as the same empty value. Other values compare as text, so 5 and "5" are
// equal; the spin edit uses this to skip storing an unchanged year.
bool iguais(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || a.isNull()) return !b.isValid() || b.isNull();
    if (!b.isValid() || b.isNull()) return false;
    return a.toString() == b.toString();
}

// Keys of the CV compare as its database does: letter case aside.
bool mesmaChave(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || a.isNull()) return !b.isValid() || b.isNull();
    if (!b.isValid() || b.isNull()) return false;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

// Clears the flag when the scope ends, also when an error passes.
struct Marca {
    bool& m;
    explicit Marca(bool& f) : m(f) { m = true; }
    ~Marca() { m = false; }
    Marca(const Marca&) = delete;
    Marca& operator=(const Marca&) = delete;
};

} // namespace

// Null when there is no dataset, the dataset is closed or no field name is set; otherwise whatever
// `FindField` returns for the name.
plat::TField* TtkvLigacaoCampo::Campo() const
{
    plat::TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || campo.isEmpty()) return nullptr;
    return ds->FindField(campo);
}

// Puts the record into edit when it is not already there. Null when the field is missing, the link
// is read-only or `Edit` refuses.
plat::TField* TtkvLigacaoCampo::CampoParaGravar()
{
    plat::TField* f = Campo();
    if (!f || ReadOnly()) return nullptr;
    if (!Editing() && !Edit()) return nullptr;
    return Campo();
}

// ---- TtkvDBEdit -----------------------------------------------------------------------------

TtkvDBEdit::TtkvDBEdit(QWidget* parent) : QLineEdit(parent)
{
    // `aoGravar` writes only text the professor changed; text shown by `mostra` is not modified.
    m_link.aoMudar = [this] { mostra(); };
    m_link.aoGravar = [this] {
        if (isModified()) Grava();
    };
    connect(this, &QLineEdit::textEdited, this, [this] { digitado(); });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (isModified() && !isReadOnly()) {
            // A refused write drops the typing and shows the stored value again.
            if (!grava([this] { Grava(); })) mostra();
        }
    });
}

void TtkvDBEdit::digitado()
{
    // Text set by `mostra` is not typing.
    if (m_mostrando || isReadOnly()) return;
    setModified(true);
    if (m_link.Editing()) return;
    // The record goes into edit with the first key; its echoes must not replace the typing.
    const QString digitando = text();
    const int cursor = cursorPosition();
    bool editando = false;
    {
        Marca m(m_mostrando);
        // With the flag set, `mostra` returns at once while the record enters edit. The check
        // below still puts back the typed text and cursor if the text changed anyway.
        editando = grava([this] { m_link.CampoParaGravar(); }) && m_link.Editing();
    }
    // Only a bound field is shown again; with no field the typed text stays.
    if (!editando && m_link.Campo()) {
        // The record cannot be changed: it shows its value again.
        mostra();
        return;
    }
    if (text() != digitando) {
        setText(digitando);
        setCursorPosition(cursor);
        setModified(true);
    }
}

void TtkvDBEdit::mostra()
{
    if (m_mostrando) return;
    Marca m(m_mostrando);
    const plat::TField* f = m_link.Campo();
    const QVariant v = f ? f->AsVariant() : QVariant();
    // The field's size limits typing only when its display text is shown; with a `Texto` formatter
    // or no size the limit is 32767, QLineEdit's default.
    setMaxLength(!Texto && f && f->Size() > 0 ? f->Size() : 32767);
    const QString texto = Texto ? Texto(v) : (f ? f->DisplayText() : QString());
    if (texto != text()) setText(texto);
    setModified(false);
}

void TtkvDBEdit::Grava()
{
    if (isReadOnly()) return;
    plat::TField* atual = m_link.Campo();
    const QString novo = text();
    // Unchanged text is not written, so the record is not put into edit for nothing.
    if (atual && atual->Text() == novo) {
        setModified(false);
        return;
    }
    Marca m(m_mostrando);
    plat::TField* f = m_link.CampoParaGravar();
    if (!f) return;
    // Empty text makes the field null rather than an empty string.
    if (novo.isEmpty()) f->Clear();
    else f->SetText(novo);
    setModified(false);
}

// ---- TtkvDBCheckBox -------------------------------------------------------------------------

TtkvDBCheckBox::TtkvDBCheckBox(const QString& texto, QWidget* parent) : QCheckBox(texto, parent)
{
    m_link.aoMudar = [this] { mostra(); };
}

void TtkvDBCheckBox::SetReadOnly(bool r)
{
    m_readOnly = r;
    // A read-only box also leaves the tab order and takes no focus from clicks.
    setFocusPolicy(r ? Qt::NoFocus : Qt::StrongFocus);
}

void TtkvDBCheckBox::mostra()
{
    const plat::TField* f = m_link.Campo();
    // Signals are blocked so that showing the value does not look like a click.
    const QSignalBlocker bloqueio(this);
    // Checked only when the field's text equals `ValorMarcado`; null or any other value shows
    // unchecked.
    setChecked(f && f->AsString() == ValorMarcado);
}

// Replaces the box's own toggle: it writes the opposite of the current state, then `mostra` sets
// the box from the field, so the box changes only when the write went through.
void TtkvDBCheckBox::nextCheckState()
{
    if (m_readOnly) return;
    grava([this] {
        plat::TField* f = m_link.CampoParaGravar();
        if (!f) return;
        f->SetAsString(isChecked() ? ValorDesmarcado : ValorMarcado);
    });
    mostra();
}

// ---- TtkvDBSpinEdit -------------------------------------------------------------------------

TtkvDBSpinEdit::TtkvDBSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    m_link.aoMudar = [this] { mostra(); };
    // Writes only when the trimmed text differs from the field's text.
    m_link.aoGravar = [this] {
        const plat::TField* f = m_link.Campo();
        const QString atual = f ? f->AsString() : QString();
        if (text().trimmed() != atual) Grava();
    };
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        if (m_mostrando || isReadOnly()) return;
        const plat::TField* f = m_link.Campo();
        const QString atual = f ? f->AsString() : QString();
        if (text().trimmed() != atual) grava([this] { Grava(); });
    });
}

std::optional<int> TtkvDBSpinEdit::AnoDigitado(const QString& texto, bool* foraDosLimites) const
{
    if (foraDosLimites) *foraDosLimites = false;
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int v = t.toInt();
    // Short years are placed in a window after `AnoBase`. With `AnoBase` 1950: "30" becomes 130,
    // then 2030; "75" becomes 1975; "1999" stays, being 200 or more.
    if (v >= 0 && v < AnoBase % 100) v += 100;
    if (v < 200) v += (AnoBase / 100) * 100;
    const bool fora = v > MaxValue || v < MinValue;
    if (foraDosLimites) *foraDosLimites = fora;
    // Only `flColocarLimite` moves the year to a limit here; `Grava` handles the other actions.
    if (fora && AcaoForaLimite == flColocarLimite) v = v > MaxValue ? MaxValue : MinValue;
    return v;
}

void TtkvDBSpinEdit::Grava()
{
    if (isReadOnly()) return;
    bool fora = false;
    std::optional<int> ano = AnoDigitado(text(), &fora);
    if (fora) {
        switch (AcaoForaLimite) {
        case flColocarLimite:
            break;
        case flLimpar:
            // `flLimpar`: an out-of-range year clears the field.
            ano.reset();
            break;
        case flMostrarMensagem:
        case flMostrarMensagemNaoAlteraCampo: {
            QString frase = FraseAcaoMostrarMSG;
            // The first "%d" of the phrase gets `MinValue`, the second `MaxValue`.
            frase.replace(frase.indexOf(QStringLiteral("%d")), 2, QString::number(MinValue));
            frase.replace(frase.indexOf(QStringLiteral("%d")), 2, QString::number(MaxValue));
            MostraMensagem(frase);
            // This action keeps the field as it was and shows its value again.
            if (AcaoForaLimite == flMostrarMensagemNaoAlteraCampo) {
                mostra();
                return;
            }
            // `ano` holds a value here, since an empty text is never out of range; the nearest
            // limit is stored.
            ano = std::clamp(*ano, MinValue, MaxValue);
            break;
        }
        }
    }
    Marca m(m_mostrando);
    plat::TField* f = m_link.CampoParaGravar();
    if (!f) return;
    const QVariant novo = ano ? QVariant(*ano) : QVariant();
    // An equal value is not written again.
    if (!iguais(f->AsVariant(), novo)) {
        if (ano) f->SetAsVariant(*ano);
        else f->Clear();
    }
    // The text shows the year as stored, e.g. "75" becomes "1975".
    lineEdit()->setText(ano ? QString::number(*ano) : QString());
}

void TtkvDBSpinEdit::mostra()
{
    if (m_mostrando) return;
    Marca m(m_mostrando);
    const plat::TField* f = m_link.Campo();
    lineEdit()->setText(f ? f->AsString() : QString());
}

void TtkvDBSpinEdit::stepBy(int passos)
{
    if (isReadOnly()) return;
    const QString t = text().trimmed();
    // From an empty field, up starts at `MinValue` and down at `MaxValue`. Every step stays within
    // the limits and is written at once.
    int v = t.isEmpty() ? (passos > 0 ? MinValue : MaxValue) : t.toInt() + passos;
    v = std::clamp(v, MinValue, MaxValue);
    lineEdit()->setText(QString::number(v));
    grava([this] { Grava(); });
}

QValidator::State TtkvDBSpinEdit::validate(QString& entrada, int&) const
{
    // Up to four digits with surrounding spaces; other input is refused as typed, so `AnoDigitado`
    // sees only digits.
    static const QRegularExpression digitos(QStringLiteral("^\\s*\\d{0,4}\\s*$"));
    return digitos.match(entrada).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled TtkvDBSpinEdit::stepEnabled() const
{
    if (isReadOnly()) return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

void TtkvDBSpinEdit::focusInEvent(QFocusEvent* e)
{
    // The spin buttons show only while the field has the focus.
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    QAbstractSpinBox::focusInEvent(e);
}

void TtkvDBSpinEdit::focusOutEvent(QFocusEvent* e)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    QAbstractSpinBox::focusOutEvent(e);
}

// ---- TtkvDBLookupComboBox -------------------------------------------------------------------

TtkvDBLookupComboBox::TtkvDBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    m_link.aoMudar = [this] { mostra(); };
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // `activated` comes only from the professor's choice. `mostra` then selects from the field, so
    // a refused write shows the stored key again.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (m_mostrando || i < 0) return;
        grava(itemData(i));
        mostra();
    });
}

bool TtkvDBLookupComboBox::grava(const QVariant& chave)
{
    return ::grava([this, &chave] {
        const plat::TField* atual = m_link.Campo();
        // The same key, letter case aside, writes nothing and leaves the record out of edit.
        if (atual && mesmaChave(atual->AsVariant(), chave)) return;
        plat::TField* f = m_link.CampoParaGravar();
        // `EAbort` makes `grava` return false without a message.
        if (!f) throw plat::EAbort(QString());
        f->SetAsVariant(chave);
    });
}

void TtkvDBLookupComboBox::SetListSource(plat::TDataSet* lista, const QString& campoChave, const QString& camposLista)
{
    m_lista = lista;
    m_chave = campoChave;
    // Several display fields are separated by ';'; each item's text joins their trimmed values
    // with " - ".
    m_camposLista = camposLista.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    RecarregaLista();
}

void TtkvDBLookupComboBox::RecarregaLista()
{
    {
        Marca m(m_mostrando);
        const QSignalBlocker b(this);
        clear();
        if (m_lista && m_lista->Active()) {
            const plat::TField* chave = m_lista->FindField(m_chave);
            std::vector<int> mostrados;
            for (const QString& c : m_camposLista)
                if (const plat::TField* f = m_lista->FindField(c)) mostrados.push_back(f->Index());
            // Without the key field the list stays empty.
            if (chave) {
                const int n = m_lista->ViewRowCount();
                for (int r = 0; r < n; ++r) {
                    QStringList partes;
                    for (int c : mostrados) partes << m_lista->ViewValue(r, c).toString().trimmed();
                    addItem(partes.join(QStringLiteral(" - ")), m_lista->ViewValue(r, chave->Index()));
                }
            }
        }
    }
    // Called after the flag is cleared; with the flag set, `mostra` would return at once.
    mostra();
}

int TtkvDBLookupComboBox::ItemDaChave(const QVariant& chave) const
{
    // A null key gives -1, which shows no item.
    if (!chave.isValid() || chave.isNull()) return -1;
    for (int i = 0; i < count(); ++i)
        if (mesmaChave(itemData(i), chave)) return i;
    return -1;
}

QVariant TtkvDBLookupComboBox::Chave() const
{
    const plat::TField* f = m_link.Campo();
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

bool TtkvDBLookupComboBox::Escolhe(const QVariant& chave)
{
    const int i = ItemDaChave(chave);
    if (i < 0) return false;
    const bool ok = grava(itemData(i));
    mostra();
    return ok;
}

void TtkvDBLookupComboBox::mostra()
{
    if (m_mostrando) return;
    // The list has no items although its dataset has rows (e.g. rows arrived after
    // `SetListSource`). `RecarregaLista` refills it and calls `mostra` itself.
    if (count() == 0 && m_lista && m_lista->Active() && !m_lista->IsEmpty()) {
        RecarregaLista();
        return;
    }
    Marca m(m_mostrando);
    const QSignalBlocker b(this);
    // A key that is not in the list gives index -1, so no item is shown.
    setCurrentIndex(ItemDaChave(Chave()));
}

void TtkvDBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // Raised on each popup close, whether or not an item was chosen.
    if (AoFechar) AoFechar();
}

void TtkvDBLookupComboBox::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // Opening the list moves the focus into it: that is no leaving.
    if (e->reason() == Qt::PopupFocusReason) return;
    // Raised only while the combo is bound to a field.
    if (AoFechar && m_link.Campo()) AoFechar();
}

// ---- TtkvDBMemo ---------------------------------------------------------------------------

TtkvDBMemo::TtkvDBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    m_link.aoMudar = [this] { mostra(); };
    // Tab moves the focus instead of inserting a tab.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { mudou(); });
}

void TtkvDBMemo::mostra()
{
    if (m_mostrando) return;
    const plat::TField* f = m_link.Campo();
    // Stored line breaks are "\r\n"; the memo shows them as plain breaks.
    QString texto = f ? f->AsString() : QString();
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The memo is read-only while there is no field.
    setReadOnly(!f);
    // Equal text is not set again, so the cursor and undo history stay.
    if (texto == toPlainText()) return;
    Marca m(m_mostrando);
    const QSignalBlocker b(this);
    setPlainText(texto);
}

void TtkvDBMemo::mudou()
{
    if (m_mostrando || isReadOnly()) return;
    const plat::TField* f = m_link.Campo();
    if (!f) return;
    // The typing limit counts the stored form (a break is two characters).
    const int limite = Maximo > 0 ? Maximo : f->Size();
    QString guardado = toPlainText();
    guardado.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (limite > 0 && guardado.size() > limite) {
        guardado.truncate(limite);
        // A cut that ends inside a break drops the lone '\r': "abcd\r\nx" at limit 5 becomes
        // "abcd".
        if (guardado.endsWith(QLatin1Char('\r'))) guardado.chop(1);
        QString mostrado = guardado;
        mostrado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Without the flag and blocker, `setPlainText` would run `mudou` again.
        Marca m(m_mostrando);
        const QSignalBlocker b(this);
        setPlainText(mostrado);
        QTextCursor c = textCursor();
        c.movePosition(QTextCursor::End);
        setTextCursor(c);
    }
    bool ok = false;
    {
        Marca m(m_mostrando);
        ok = grava([this, &guardado] {
            plat::TField* campo = m_link.CampoParaGravar();
            // `EAbort` makes the write fail silently; `mostra` below then shows the stored text.
            if (!campo) throw plat::EAbort(QString());
            if (campo->AsString() == guardado) return;
            if (guardado.isEmpty()) campo->Clear();
            else campo->SetAsString(guardado);
        });
    }
    if (!ok) mostra();
}
