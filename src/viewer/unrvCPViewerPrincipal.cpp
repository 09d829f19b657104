/*
 * Shows the parameters of a curriculum view (institution, course, base year) in a fixed-size
 * dialog whose buttons start, interrupt or end a generation. It also drives one viewer call from
 * setup to the display of the page. The dialog owns a TnrvComposicaoCurriculo and registers itself
 * as that object's observer, so status texts and the enabling of Interromper come back through
 * MostraStatus and HabilitaInterromper. ExecutaViewerCurriculo creates either that dialog or,
 * without a QApplication, a bare composition. It then loads the general information, runs mode 1
 * (the modal dialog) or mode 2 (direct generation), and may open the generated file in
 * TfrmHtmlViewer.
 */
#include "viewer/unrvCPViewerPrincipal.h"

#include "components/utkvButton.h"
#include "components/utkvDialogs.h"
#include "components/utkvEvolucao.h"
#include "components/utkvInterfaceVisual.h"
#include "components/utkvRecursos.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"
#include "viewer/uNrvImpCurriculoHtmlViewer.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>

#include <memory>

namespace {

// The text carries its own CR LF line break; the first error handler below appends the loading
// stage to it.
const QString kMsgErroProcessamento =
    QStringLiteral("Ocorreu um erro durante o processamento. Verifique\r\na opção detalhes para maiores informações.");

} // namespace

TfnrvCPViewerPrincipal::TfnrvCPViewerPrincipal(TfnrvCPViewerDMPrincipal& dm, const TParametrosViewer& parametros,
                                               QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Composicao(dm, parametros),
      m_dm(dm)
{
    setObjectName(QStringLiteral("fnrvCPViewerPrincipal"));
    setWindowTitle(QStringLiteral("Visualização de Currículos"));
    // The status bar's geometry below is computed from this height (217 - 20), so both must change
    // together.
    setFixedSize(457, 217);
    // The destructor clears this pointer again.
    Composicao.Observador = this;

    grbParametros = new QGroupBox(QStringLiteral(" Parâmetros "), this);
    grbParametros->setObjectName(QStringLiteral("grbParametros"));
    grbParametros->setGeometry(8, 4, 441, 112);
    QPalette cinza = palette();
    cinza.setColor(QPalette::Base, QColor(225, 225, 225));   // 14803425
    // Builds one caption and a read-only, grey line edit at height y; the caption sits 3 pixels
    // lower so its text lines up with the edit's.
    auto campo = [&](const QString& rotulo, const QString& nome, int y) {
        auto* l = new QLabel(rotulo, grbParametros);
        l->setGeometry(12, y + 3, 70, 16);
        auto* e = new QLineEdit(grbParametros);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setPalette(cinza);
        e->setGeometry(84, y, 344, 22);
        return e;
    };
    edtInstituicao = campo(QStringLiteral("Instituição:"), QStringLiteral("edtInstituicao"), 22);
    edtCurso = campo(QStringLiteral("Curso:"), QStringLiteral("edtCurso"), 50);
    edtAnoBase = campo(QStringLiteral("Ano Base:"), QStringLiteral("edtAnoBase"), 78);
    edtAnoBase->setFixedWidth(60);

    // Places each button on the row at y = 120, 75 pixels apart; a button gets an image only when
    // a glyph name is given.
    auto botao = [&](const QString& texto, const QString& nome, const QString& glyph, int x) {
        auto* b = new TtkvButton(this);
        b->setObjectName(nome);
        b->setText(texto);
        if (!glyph.isEmpty()) b->setGlyph(RecursoImagem(glyph));
        b->move(x, 120);
        return b;
    };
    btnAjuda = botao(QStringLiteral("&Ajuda"), QStringLiteral("btnAjuda"), QStringLiteral("btn_Help"), 150);
    btnFechar = botao(QStringLiteral("&Fechar"), QStringLiteral("btnFechar"), QStringLiteral("btn_Cancel"), 225);
    btnVisualizar = botao(QStringLiteral("&Visualizar"), QStringLiteral("btnVisualizar"), QStringLiteral("btn_OK"), 300);
    btnInterromper = botao(QStringLiteral("&Interromper"), QStringLiteral("btnInterromper"), QStringLiteral("btn_Abort"), 375);
    // Interromper starts disabled and is switched on and off only through HabilitaInterromper.
    btnInterromper->setButtonEnabled(false);
    // Ajuda gets no click handler here.
    btnVisualizar->OnClick = [this](QObject*) { Gerar(); };
    btnInterromper->OnClick = [this](QObject*) { Interromper(); };
    btnFechar->OnClick = [this](QObject*) { Fechar(); };

    stbStatus = new QStatusBar(this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);
    stbStatus->setGeometry(0, 217 - 20, 457, 20);
    pnlStatus0 = new QLabel(stbStatus);
    pnlStatus0->setFixedWidth(300);
    pnlStatus1 = new QLabel(stbStatus);
    pnlStatus1->setMinimumWidth(10);
    stbStatus->addWidget(pnlStatus0);
    stbStatus->addWidget(pnlStatus1, 1);
}

// Composicao is destroyed after this body runs, so it must no longer point at a dialog that is
// being torn down.
TfnrvCPViewerPrincipal::~TfnrvCPViewerPrincipal() { Composicao.Observador = nullptr; }

void TfnrvCPViewerPrincipal::showEvent(QShowEvent* e)
{
    // The fields are filled on every show, from whatever CarregaInfoGerais left in the
    // composition.
    edtInstituicao->setText(Composicao.NomeInstituicao);
    edtCurso->setText(Composicao.NomeCurso);
    edtAnoBase->setText(Composicao.AnoBase);
    // Centres the dialog on the available area of its screen; when there is no screen, the
    // position is left as it is.
    if (const QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void TfnrvCPViewerPrincipal::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the window only between generations; during one, "&Interromper" does.
    if (e->key() == Qt::Key_Escape && btnInterromper->isEnabled()) {
        // Accepting the key stops QDialog from treating Escape as a reject and closing the dialog.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfnrvCPViewerPrincipal::MostraStatus(int painel, const QString& texto)
{
    (painel == 0 ? pnlStatus0 : pnlStatus1)->setText(texto);
}

void TfnrvCPViewerPrincipal::HabilitaInterromper(bool habilitado)
{
    btnInterromper->setButtonEnabled(habilitado);
    // While a generation runs the tables it reads must stay open.
    btnVisualizar->setButtonEnabled(!habilitado);
    btnFechar->setButtonEnabled(!habilitado);
}

void TfnrvCPViewerPrincipal::Gerar()
{
    // Clears a flag left set by an earlier interruption, so that a new run is not stopped at once.
    Composicao.Interrompido = false;
    Composicao.Gerar();
}

void TfnrvCPViewerPrincipal::Interromper()
{
    Composicao.Interrompido = true;
    // Pending events are processed before the dialog closes.
    plat::Application::processMessages();
    close();
}

void TfnrvCPViewerPrincipal::Fechar()
{
    // The data module's tables are closed before the dialog goes away.
    m_dm.FechaTabelas();
    close();
}

void ExecutaViewerCurriculo(QObject* owner, const TParametrosViewer& parametros, TfnrvCPViewerDMPrincipal& dm)
{
    try {
        IniciaAmbiente(QStringLiteral("Vitrum"));
    } catch (...) {
        // The folders and keys are a convenience here; the call goes on without them.
    }
    // Windows can be built only when the running application is a QApplication; under a core
    // application, mode 1 shows nothing.
    const bool comJanelas = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    // A non-widget owner leaves the dialogs without a parent widget.
    QWidget* dono = qobject_cast<QWidget*>(owner);
    plat::Application::setOwnerWindow(owner);

    TftkvEvolucao* evolucao = nullptr;
    MostraEvolucao(evolucao, QString(), QStringLiteral("Gerando arquivo de divulgação Internet. Aguarde..."), 0, 1);
    const QString estagio = QStringLiteral(" (Carregando configurações iniciais)");
    bool gerada = false;
    QString pagina;
    {
        // Only one of these two is ever filled; c points either at the dialog's own composition or
        // at the bare one.
        std::unique_ptr<TfnrvCPViewerPrincipal> janela;
        std::unique_ptr<TnrvComposicaoCurriculo> composicao;
        try {
            TnrvComposicaoCurriculo* c = nullptr;
            if (comJanelas) {
                janela = std::make_unique<TfnrvCPViewerPrincipal>(dm, parametros, dono);
                c = &janela->Composicao;
            } else {
                composicao = std::make_unique<TnrvComposicaoCurriculo>(dm, parametros);
                c = composicao.get();
            }
            if (janela) janela->MostraStatus(0, estagio);
            plat::Application::processMessages();
            c->CarregaInfoGerais();
            c->Interrompido = false;
            // Any ModoExecucao other than 1 or 2 only loads the general information.
            if (parametros.ModoExecucao == 1) {
                if (janela) janela->exec();
            } else if (parametros.ModoExecucao == 2) {
                c->Gerar();
            }
            // The result is copied out before the reset, because c points into the objects that
            // are destroyed next.
            gerada = c->PaginaGerada;
            pagina = c->ArquivoPagina;
            janela.reset();
            composicao.reset();
            FechaEvolucao(evolucao);
        } catch (const std::exception& e) {
            gerada = false;
            janela.reset();
            FechaEvolucao(evolucao);
            MostraMensagem(kMsgErroProcessamento + estagio, plat::exceptionText(e), false);
        }
    }
    // The page is shown only when it was generated, the caller asked for it and windows are
    // possible.
    if (gerada && parametros.MostraResultado && comJanelas) {
        try {
            TfrmHtmlViewer frm(dono);
            {
                // The hourglass lasts only while the file loads, so the normal cursor is back
                // before the viewer waits for the user.
                plat::HourGlass ampulheta;
                frm.CarregaArquivo(pagina);
            }
            frm.exec();
        } catch (const std::exception& e) {
            MostraMensagem(kMsgErroProcessamento, plat::exceptionText(e), false);
        }
    }
    // Matches the setOwnerWindow call at the start, on every path that returns normally.
    plat::Application::setOwnerWindow(nullptr);
}
