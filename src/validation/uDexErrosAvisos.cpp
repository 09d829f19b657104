/*
 * Builds the error-check window and sends the professor to the place of a chosen error. On
 * construction it loads the catalogue if needed, runs the module's check and fills a tree of
 * sections, records and errors, each item carrying its kind and an index in item data roles.
 * Double-clicking an error marks it visited, builds a TDestinoErro from the error's kept keys and
 * its catalogue rule, and passes it to the INavegacaoErros the window was given. The default
 * navigation either opens another window by class name or, in the wizard, selects the page,
 * locates the record and paints the target control red with the message as its hint. It keeps that
 * control's former palette, background fill and hint so that restaura, VerErros and Esquece can
 * put them back.
 */
#include "validation/uDexErrosAvisos.h"
#include "components/utkvDialogs.h"
#include "components/utkvRecursos.h"
#include "platform/DataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data roles: kPapelTipo holds the node kind; kPapelIndice holds the section index on section
// nodes and the error number on error nodes, while record nodes carry only the kind.
enum { kPapelTipo = Qt::UserRole, kPapelIndice = Qt::UserRole + 1 };
// The kinds start at 1, so an item with no kind stored reads as 0 through toInt and matches none
// of them.
enum { kNoSecao = 1, kNoRegistro = 2, kNoErro = 3 };

QFont fonte10()
{
    QFont f;
    f.setPointSize(10);
    return f;
}

// Finds the page control by objectName among raiz's descendants, a QTabWidget first and then a
// QStackedWidget. It returns false, changing nothing, for an empty name, no such widget, or a page
// outside [0, count); for example page 3 of a three-tab control is refused.
bool selecionaPagina(QWidget* raiz, const QString& pasta, int pagina)
{
    if (!raiz || pasta.isEmpty()) return false;
    if (auto* t = raiz->findChild<QTabWidget*>(pasta)) {
        if (pagina < 0 || pagina >= t->count()) return false;
        t->setCurrentIndex(pagina);
        return true;
    }
    if (auto* s = raiz->findChild<QStackedWidget*>(pasta)) {
        if (pagina < 0 || pagina >= s->count()) return false;
        s->setCurrentIndex(pagina);
        return true;
    }
    return false;
}

} // namespace

TNavegacaoErrosPadrao::TNavegacaoErrosPadrao(QWidget* assistente, TResolveTabela tabelas)
    : m_assistente(assistente), m_tabelas(std::move(tabelas))
{
}

void TNavegacaoErrosPadrao::AbreJanela(const TDestinoErro& d)
{
    try {
        ExecutaJanela(QStringLiteral("T") + d.janela, d.pasta, d.pagina, QColor(Qt::red), d.mensagem, d.campoFoco);
    } catch (...) {
        // A window that cannot be opened leaves everything as it was.
    }
}

void TNavegacaoErrosPadrao::MostraNoAssistente(const TDestinoErro& d)
{
    // m_assistente is a QPointer, so once the wizard is destroyed it reads null and nothing
    // happens.
    if (!m_assistente) return;
    try {
        // The frame is looked up by the rule's REGRA name; with no such frame the call returns
        // before any state changes, so the control marked before stays marked.
        QWidget* quadro = m_assistente->findChild<QWidget*>(d.quadro);
        if (!quadro) return;
        m_assistente->raise();
        m_assistente->activateWindow();
        // A page that cannot be selected is passed over; the record and control are still handled.
        if (!d.pasta.isEmpty()) selecionaPagina(m_assistente, d.pasta, d.pagina);
        m_pagina = quadro->parentWidget();
        m_quadro = quadro;
        // The resolver may be empty or may return null for an unknown MODULO name; either way no
        // record is located.
        if (plat::TDataSet* t = m_tabelas ? m_tabelas(d.modulo) : nullptr) {
            // The other activities and the selected productions are found by their first key;
            // the researcher module's tables by all of them.
            const bool primeira = d.modulo.compare(QStringLiteral("cdsOutraAtuacao"), Qt::CaseInsensitive) == 0
                || d.modulo.compare(QStringLiteral("cdsProducoesSelecionadas"), Qt::CaseInsensitive) == 0;
            QStringList campos = d.camposChave;
            QVariantList valores = d.valores;
            if (primeira) {
                campos = campos.mid(0, 1);
                valores = valores.mid(0, 1);
            }
            // Keys and values are paired up to the shorter list. For example, fields {A,B,C} with
            // values {1,2} give n = 2, the key "A;B" and a QVariantList {1,2}; with a single key
            // the bare value is passed instead of a list.
            const int n = int(std::min(campos.size(), valores.size()));
            if (n > 0) {
                const QString chave = campos.mid(0, n).join(QLatin1Char(';'));
                const QVariant v = n == 1 ? valores[0] : QVariant(valores.mid(0, n));
                t->Locate(chave, v);   // the grid bound to the table follows its record
            }
        }
        // The control shown before gets its colour and hint back before another is marked
        // (the same one would otherwise remember red as its colour).
        restaura(true);
        QWidget* controle = quadro->findChild<QWidget*>(d.campoFoco);
        // Only an enabled control that can take focus is marked; otherwise m_controle still refers
        // to the earlier control, already restored, so VerErros would focus that one.
        if (controle && controle->isEnabled() && controle->focusPolicy() != Qt::NoFocus) {
            m_controle = controle;
            // The former state is saved before painting so restaura can put back exactly what the
            // control had.
            m_paletaAnterior = controle->palette();
            m_preenchiaAnterior = controle->autoFillBackground();
            m_dicaAnterior = controle->toolTip();
            m_corMarcada = m_dicaMarcada = true;
            QPalette p = controle->palette();
            // Base colours the editing area of input controls and Window the background of others;
            // the Window colour is drawn only because autoFillBackground is switched on below.
            p.setColor(QPalette::Base, Qt::red);
            p.setColor(QPalette::Window, Qt::red);
            controle->setPalette(p);
            controle->setAutoFillBackground(true);
            controle->setToolTip(d.mensagem);
            controle->setFocus();
        }
    } catch (...) {
        // Navigation errors are ignored: nothing else changes.
    }
}

// Colour and hint are restored separately. With dica false only the colour comes back, and the
// hint keeps the error message with m_dicaMarcada still set, so a later restaura(true) can still
// restore the hint.
void TNavegacaoErrosPadrao::restaura(bool dica)
{
    if (!m_controle) return;
    if (m_corMarcada) {
        m_controle->setPalette(m_paletaAnterior);
        m_controle->setAutoFillBackground(m_preenchiaAnterior);
        m_corMarcada = false;
    }
    if (dica && m_dicaMarcada) {
        m_controle->setToolTip(m_dicaAnterior);
        m_dicaMarcada = false;
    }
}

// The colour goes back to its former state while the message stays as the hint, and focus returns
// to the control last shown.
void TNavegacaoErrosPadrao::VerErros()
{
    restaura(false);
    if (m_controle) m_controle->setFocus();
}

void TNavegacaoErrosPadrao::Esquece()
{
    restaura(true);
    // Clearing the pointer after the restore makes later VerErros and restaura calls do nothing.
    m_controle = nullptr;
}

TfDexErrosAvisos::TfDexErrosAvisos(TdtmDexModuloErrosAvisos& modulo, INavegacaoErros* navegacao, QWidget* parent)
    : TfTelarAppBarraBotao(parent), m_modulo(modulo), m_navegacao(navegacao)
{
    DefineNomeClasse(QStringLiteral("TfDexErrosAvisos"));
    setWindowTitle(QStringLiteral("Verificação de Erros"));
    // The window is modeless, so the professor can keep working in the wizard while the list stays
    // open.
    setModal(false);
    resize(520, 420);
    auto* layout = new QVBoxLayout(pnlLocalJanelas);
    lblTotalErros = new QLabel(pnlLocalJanelas);
    lblTotalErros->setObjectName(QStringLiteral("lblTotalErros"));
    layout->addWidget(lblTotalErros);
    tvwErros = new QTreeWidget(pnlLocalJanelas);
    tvwErros->setObjectName(QStringLiteral("tvwErros"));
    tvwErros->setHeaderHidden(true);
    layout->addWidget(tvwErros, 1);
    chkVerificaModulo = new QCheckBox(QStringLiteral("Realizar verificação de erros ao final de cada módulo?"), pnlLocalJanelas);
    chkVerificaModulo->setObjectName(QStringLiteral("chkVerificaModulo"));
    chkVerificaModulo->setChecked(true);
    layout->addWidget(chkVerificaModulo);
    btnFechar = CriaBotaoBarra(QStringLiteral("btnFechar"), QStringLiteral("Fechar"), QStringLiteral("btn_OK"), 40);
    btnFechar->setDefault(true);
    btnFechar->OnClick = [this](QObject*) { close(); };
    InsereNaBarra(btnFechar, btnAjuda);
    connect(tvwErros, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* no, int) { AtivaNo(no); });

    try {
        // The catalogue is loaded only once per module; a failure to load is swallowed here.
        if (!m_modulo.CatalogoCarregado()) m_modulo.CarregaCatalogo();
    } catch (...) {
        // VerificaErros lists the missing catalogue as the failure it is.
    }
    // The check runs and the tree is filled even when loading the catalogue failed.
    m_modulo.VerificaErros();
    preencheArvore();
}

void TfDexErrosAvisos::preencheArvore()
{
    tvwErros->clear();
    const auto& secoes = m_modulo.Secoes();
    const auto& erros = m_modulo.Erros();
    // Each error node stores the error's numero. IrParaErro takes it as is, and PalavraChaveAjuda
    // reads it as a 1-based position in Erros().
    auto noErro = [&](QTreeWidgetItem* pai, int e) {
        auto* n = new QTreeWidgetItem(pai, {erros[std::size_t(e)].texto});
        n->setForeground(0, QColor(Qt::red));
        n->setData(0, kPapelTipo, int(kNoErro));
        n->setData(0, kPapelIndice, erros[std::size_t(e)].numero);
    };
    for (std::size_t s = 0; s < secoes.size(); ++s) {
        auto* ns = new QTreeWidgetItem(tvwErros, {secoes[s].legenda});
        ns->setForeground(0, QColor(139, 0, 0));
        ns->setFont(0, fonte10());
        ns->setData(0, kPapelTipo, int(kNoSecao));
        ns->setData(0, kPapelIndice, int(s));
        // The section's state as its picture: errors found, no error, not checked.
        const char* imagem = secoes[s].estado == TEstadoSecao::ComErros ? "btn_No"
            : secoes[s].estado == TEstadoSecao::SemErros                ? "btn_OK"
                                                                         : "btn_Help";
        ns->setIcon(0, QIcon(RecursoImagem(QString::fromLatin1(imagem))));
        // Errors tied to no record are listed directly under their section, before its record
        // nodes.
        for (int e : secoes[s].errosSemRegistro) noErro(ns, e);
        for (const TRegistroVerificado& r : secoes[s].registros) {
            auto* nr = new QTreeWidgetItem(ns, {r.titulo});
            nr->setForeground(0, QColor(Qt::blue));
            nr->setFont(0, fonte10());
            nr->setData(0, kPapelTipo, int(kNoRegistro));
            for (int e : r.erros) noErro(nr, e);
        }
    }
    tvwErros->expandAll();
    lblTotalErros->setText(QStringLiteral("  Total de erros encontrados: ") + QString::number(m_modulo.TotalErros()));
}

void TfDexErrosAvisos::AtivaNo(QTreeWidgetItem* no)
{
    if (!no) return;
    const int tipo = no->data(0, kPapelTipo).toInt();
    if (tipo == kNoSecao) {
        const int s = no->data(0, kPapelIndice).toInt();
        // A section node shows only its section's message in an information box with an OK button;
        // record nodes do nothing.
        MensagemDlg(TdtmDexModuloErrosAvisos::MensagemSecao(m_modulo.Secoes()[std::size_t(s)]), tmInformation, {bmOK}, 0);
    } else if (tipo == kNoErro) {
        IrParaErro(no->data(0, kPapelIndice).toInt());
        // Italics mark the node as visited; the error record itself is flagged in IrParaErro.
        QFont f = no->font(0);
        f.setItalic(true);   // visited
        no->setFont(0, f);
    }
}

QString TfDexErrosAvisos::PalavraChaveAjuda() const
{
    const QTreeWidgetItem* no = tvwErros ? tvwErros->currentItem() : nullptr;
    if (no && no->data(0, kPapelTipo).toInt() == kNoErro) {
        const int numero = no->data(0, kPapelIndice).toInt();
        const auto& erros = m_modulo.Erros();
        // For example, with error 4 current and erros[3].seqMsg equal to 57, the keyword is
        // "Erro57". A number out of range or a seqMsg of 0 falls back to the window's own keyword.
        if (numero >= 1 && std::size_t(numero) <= erros.size() && erros[std::size_t(numero - 1)].seqMsg > 0)
            return QStringLiteral("Erro%1").arg(erros[std::size_t(numero - 1)].seqMsg);
    }
    return TfTelarAppBarraBotao::PalavraChaveAjuda();
}

TDestinoErro TfDexErrosAvisos::Destino(int numero)
{
    const TErroVerificado& e = m_modulo.Erro(numero);
    const TRegraErro r = m_modulo.Regra(e.seqMsg);
    TDestinoErro d;
    d.numero = numero;
    d.janela = r.janela;
    d.pasta = r.pasta;
    d.pagina = r.pagina;
    d.campoFoco = r.campoFoco;
    d.quadro = r.regra;
    d.modulo = r.modulo;
    d.grade = r.tela;
    d.camposChave = r.camposChave();
    d.valores = e.chaves;
    d.mensagem = r.mensagem;
    // For example, seqMsg 57 with message "X" gives "Erro 57: X".
    d.legenda = QStringLiteral("Erro ") + QString::number(r.seqMsg) + QStringLiteral(": ") + r.mensagem;
    return d;
}

void TfDexErrosAvisos::IrParaErro(int numero)
{
    // Numbers outside 1..TotalErros are ignored and are not even marked visited.
    if (numero < 1 || numero > m_modulo.TotalErros()) return;
    TErroVerificado& e = m_modulo.Erro(numero);
    // The error is flagged as visited before the checks below, so an error with seqMsg 0 or with
    // no navigation still counts as visited.
    e.visitado = true;
    if (e.seqMsg == 0 || !m_navegacao) return;   // a failure of the check has no place to go
    try {
        const TDestinoErro d = Destino(numero);
        // The comparison ignores case; every window other than "fDexPrincipal" is opened
        // separately.
        if (d.janela.compare(QStringLiteral("fDexPrincipal"), Qt::CaseInsensitive) != 0) m_navegacao->AbreJanela(d);
        else m_navegacao->MostraNoAssistente(d);
    } catch (...) {
        // A rule that no longer exists leaves everything as it was.
    }
}

void TfDexErrosAvisos::keyPressEvent(QKeyEvent* e)
{
    // Return and Enter close the window wherever the focus is; every other key goes to the base
    // class.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        close();   // "Fechar" is the default button
        return;
    }
    TfTelarAppBarraBotao::keyPressEvent(e);
}
