#include "components/utkvDBControles.h"

#include "components/utkvDialogs.h"
#include "platform/Application.h"

#include <QFocusEvent>
#include <QRegularExpression>

namespace {

// Writes a value through the link; errors of the dataset (a refused value, a record that
// cannot be edited) go to the application's standard error message.
template <class F>
void grava(F&& acao)
{
    try {
        acao();
    } catch (...) {
        plat::Application::handleCurrentException();
    }
}

bool iguais(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || a.isNull()) return !b.isValid() || b.isNull();
    if (!b.isValid() || b.isNull()) return false;
    return a.toString() == b.toString();
}

} // namespace

plat::TField* TtkvLigacaoCampo::Campo() const
{
    plat::TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || campo.isEmpty()) return nullptr;
    return ds->FindField(campo);
}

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
    m_link.aoMudar = [this] { mostra(); };
    m_link.aoGravar = [this] {
        if (isModified()) Grava();
    };
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (isModified() && !isReadOnly()) grava([this] { Grava(); });
    });
}

void TtkvDBEdit::mostra()
{
    if (m_mostrando) return;
    m_mostrando = true;
    const plat::TField* f = m_link.Campo();
    const QVariant v = f ? f->AsVariant() : QVariant();
    setText(Texto ? Texto(v) : (f ? f->DisplayText() : QString()));
    setModified(false);
    m_mostrando = false;
}

void TtkvDBEdit::Grava()
{
    if (isReadOnly()) return;
    plat::TField* atual = m_link.Campo();
    const QString novo = text();
    if (atual && atual->Text() == novo) {
        setModified(false);
        return;
    }
    m_mostrando = true;
    struct Fim {
        bool& m;
        ~Fim() { m = false; }
    } fim{m_mostrando};
    plat::TField* f = m_link.CampoParaGravar();
    if (!f) return;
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
    setFocusPolicy(r ? Qt::NoFocus : Qt::StrongFocus);
}

void TtkvDBCheckBox::mostra()
{
    const plat::TField* f = m_link.Campo();
    const QSignalBlocker bloqueio(this);
    setChecked(f && f->AsString() == ValorMarcado);
}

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
    if (v >= 0 && v < AnoBase % 100) v += 100;
    if (v < 200) v += (AnoBase / 100) * 100;
    const bool fora = v > MaxValue || v < MinValue;
    if (foraDosLimites) *foraDosLimites = fora;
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
            ano.reset();
            break;
        case flMostrarMensagem:
        case flMostrarMensagemNaoAlteraCampo: {
            QString frase = FraseAcaoMostrarMSG;
            frase.replace(frase.indexOf(QStringLiteral("%d")), 2, QString::number(MinValue));
            frase.replace(frase.indexOf(QStringLiteral("%d")), 2, QString::number(MaxValue));
            MostraMensagem(frase);
            if (AcaoForaLimite == flMostrarMensagemNaoAlteraCampo) {
                mostra();
                return;
            }
            ano = std::clamp(*ano, MinValue, MaxValue);
            break;
        }
        }
    }
    m_mostrando = true;
    struct Fim {
        bool& m;
        ~Fim() { m = false; }
    } fim{m_mostrando};
    plat::TField* f = m_link.CampoParaGravar();
    if (!f) return;
    const QVariant novo = ano ? QVariant(*ano) : QVariant();
    if (!iguais(f->AsVariant(), novo)) {
        if (ano) f->SetAsVariant(*ano);
        else f->Clear();
    }
    lineEdit()->setText(ano ? QString::number(*ano) : QString());
}

void TtkvDBSpinEdit::mostra()
{
    if (m_mostrando) return;
    m_mostrando = true;
    const plat::TField* f = m_link.Campo();
    lineEdit()->setText(f ? f->AsString() : QString());
    m_mostrando = false;
}

void TtkvDBSpinEdit::stepBy(int passos)
{
    if (isReadOnly()) return;
    const QString t = text().trimmed();
    int v = t.isEmpty() ? (passos > 0 ? MinValue : MaxValue) : t.toInt() + passos;
    v = std::clamp(v, MinValue, MaxValue);
    lineEdit()->setText(QString::number(v));
    grava([this] { Grava(); });
}

QValidator::State TtkvDBSpinEdit::validate(QString& entrada, int&) const
{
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
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (m_mostrando) return;
        const QVariant chave = itemData(i);
        grava([this, &chave] {
            plat::TField* f = m_link.CampoParaGravar();
            if (!f || iguais(f->AsVariant(), chave)) return;
            f->SetAsVariant(chave);
        });
        mostra();
    });
}

void TtkvDBLookupComboBox::SetListSource(plat::TDataSet* lista, const QString& campoChave, const QString& campoLista)
{
    m_lista = lista;
    m_chave = campoChave;
    m_listaCampo = campoLista;
    RecarregaLista();
}

void TtkvDBLookupComboBox::RecarregaLista()
{
    m_mostrando = true;
    clear();
    if (m_lista && m_lista->Active()) {
        const plat::TBookmark marca = m_lista->GetBookmark();
        for (m_lista->First(); !m_lista->Eof(); m_lista->Next())
            addItem(m_lista->FieldByName(m_listaCampo).AsString(), m_lista->FieldByName(m_chave).AsVariant());
        try {
            m_lista->GotoBookmark(marca);
        } catch (...) {
        }
    }
    m_mostrando = false;
    mostra();
}

void TtkvDBLookupComboBox::mostra()
{
    if (m_mostrando) return;
    m_mostrando = true;
    if (count() == 0 && m_lista && m_lista->Active() && !m_lista->IsEmpty()) {
        m_mostrando = false;
        RecarregaLista();
        return;
    }
    const plat::TField* f = m_link.Campo();
    int indice = -1;
    if (f && !f->IsNull())
        for (int i = 0; i < count(); ++i)
            if (iguais(itemData(i), f->AsVariant())) {
                indice = i;
                break;
            }
    setCurrentIndex(indice);
    m_mostrando = false;
}
