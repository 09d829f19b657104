/*
 * Provides sample windows for each framework family level (plain, edit, paged, and paged with the
 * step tree), each built with named controls so tests and scripts can find them. It also provides
 * recorders for message questions, help requests and user-range events. AmbienteTeste points the
 * configuration folder and the message-state key at temporary places and puts them back when
 * destroyed. The window tests build it before any window, so the tips file and remembered states
 * stay inside the temporary folder. TfTestePasta and TfTesteArvore keep a static count of live
 * instances, so a test can check that a window freed itself.
 */
#pragma once
// Sample windows of the family and recorders shared by the framework tests.
#include "components/utkvButton.h"
#include "components/utkvDialogs.h"
#include "framework/uTelarApp.h"
#include "framework/uTelarAppEdicao.h"
#include "framework/uTelarAppEdicaoPasta.h"
#include "framework/uTelarAppEdicaoPastaArvore.h"
#include "framework/uTelarDicas.h"
#include "framework/uTelarRoteiro.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"
#include "support/MensagensTestSupport.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <deque>

namespace fwtest {

// A question nobody scripted is cancelled.
struct GravadorMensagens : testsupport::GravadorMensagens {
    // The base recorder gets mrCancel as its fallback result.
    GravadorMensagens() : testsupport::GravadorMensagens(mrCancel) {}
    // Answers queue in call order and must be queued before the window asks its question.
    void responde(int resultado) { respostas.push_back(resultado); }
};

// Records the help requests.
struct GravadorAjuda {
    // One entry per help call, holding the context number and the keyword passed to the hook.
    struct Pedido { int contexto; QString palavra; };
    QList<Pedido> pedidos;
    GravadorAjuda()
    {
        // The hook is process-wide and captures this, so the recorder must outlive every help
        // request made while it is installed.
        plat::Application::setHelpHook([this](const QString&, int c, const QString& k) { pedidos.append({c, k}); });
    }
    // Resetting to an empty function stops later help requests from calling into a destroyed
    // recorder.
    ~GravadorAjuda() { plat::Application::setHelpHook({}); }
};

// Counts the private messages a window receives.
struct Receptor : QWidget {
    QList<int> recebidas;
    bool event(QEvent* e) override
    {
        // Only types in [QEvent::User, QEvent::MaxUser) are recorded. Every event, recorded or
        // not, still reaches QWidget::event, so normal handling continues.
        if (e->type() >= QEvent::User && e->type() < QEvent::MaxUser) recebidas << int(e->type());
        return QWidget::event(e);
    }
    // Returns 0 for a type that never arrived.
    int conta(int msg) const { return int(recebidas.count(msg)); }
};

// The configuration folder of the tests (tips file) and the settings root (remembered
// message states), restored afterwards.
struct AmbienteTeste {
    // As the first member it is built first and destroyed last, after the destructor body and
    // after the temporary folder.
    testsupport::ScopedSettingsRoot raiz;
    // The folder and all its contents are removed when the object is destroyed, which happens
    // after the destructor body has restored the saved paths.
    QTemporaryDir pasta;
    QString configAntes, dialogosAntes;
    AmbienteTeste()
    {
        // Both values are saved before being overwritten so the destructor can put them back.
        configAntes = Ambiente().pastaConfiguracoes;
        dialogosAntes = ChaveEstadosDialogos();
        // The trailing slash is required because arquivoDicas appends the file name directly.
        Ambiente().pastaConfiguracoes = pasta.path() + QStringLiteral("/Configuracoes/");
        DefineChaveEstadosDialogos(QStringLiteral("\\SOFTWARE\\Vitrum\\TesteFramework\\Dialogos"));
        // QTemporaryDir creates only its own root, so the Configuracoes subfolder has to be made
        // here.
        QDir().mkpath(Ambiente().pastaConfiguracoes);
    }
    ~AmbienteTeste()
    {
        // The tips window is freed first, while the temporary configuration is still in effect.
        LiberaJanelaDicas();
        Ambiente().pastaConfiguracoes = configAntes;
        DefineChaveEstadosDialogos(dialogosAntes);
    }
    // For example, "<temp>/Configuracoes/" plus "Dicas.cfg" gives
    // "<temp>/Configuracoes/Dicas.cfg".
    QString arquivoDicas() const { return Ambiente().pastaConfiguracoes + QStringLiteral("Dicas.cfg"); }
};

// A plain window of the family (no bar).
class TfTesteApp : public TfTelarApp {
    Q_OBJECT
public:
    explicit TfTesteApp(QWidget* p = nullptr) : TfTelarApp(p) { DefineNomeClasse(QStringLiteral("TfTesteApp")); }
};

// An edit window with mandatory and optional fields.
class TfTesteEdicao : public TfTelarAppEdicao {
    Q_OBJECT
public:
    QGroupBox* grpDados;
    QLabel* lblNome;
    QLineEdit* edtNome;
    QLabel* lblApelido;
    QLineEdit* edtApelido;
    QLabel* lblTipo;
    QComboBox* cmbTipo;
    QLabel* lblAno;
    QSpinBox* spnAno;
    QDateEdit* dteInicio;
    QCheckBox* chkAtivo;
    QCheckBox* chkOpcional;
    QPlainTextEdit* mmoObservacao;
    // The class name is a parameter with a default, so another class name can be given.
    explicit TfTesteEdicao(QWidget* p = nullptr, const QString& classe = QStringLiteral("TfTesteEdicao"))
        : TfTelarAppEdicao(p)
    {
        DefineNomeClasse(classe);
        setWindowTitle(QStringLiteral("Cadastro de Pesquisador"));
        resize(420, 300);
        // All content goes into pnlLocalJanelas: the group box with the form on top and the memo
        // below it.
        auto* lay = new QVBoxLayout(pnlLocalJanelas);
        grpDados = new QGroupBox(QStringLiteral("Dados pessoais"), pnlLocalJanelas);
        grpDados->setObjectName(QStringLiteral("grpDados"));
        lay->addWidget(grpDados);
        auto* form = new QFormLayout(grpDados);
        // Creates the label, names the label and the control, and makes the control the label's
        // buddy, so a "&" mnemonic in the text moves focus to the control. Then it adds the pair
        // as one form row. It captures form and grpDados by reference.
        auto campo = [&](QLabel*& lbl, const char* nomeLbl, const QString& texto, QWidget* w, const char* nome) {
            lbl = new QLabel(texto, grpDados);
            lbl->setObjectName(QLatin1String(nomeLbl));
            w->setObjectName(QLatin1String(nome));
            lbl->setBuddy(w);
            form->addRow(lbl, w);
        };
        edtNome = new QLineEdit(grpDados);
        campo(lblNome, "lblNome", QStringLiteral("&Nome"), edtNome, "edtNome");
        lblNome->setToolTip(QStringLiteral("Nome completo"));
        // Nome, Vínculo and chkAtivo are marked as mandatory. Apelido, Ano-base, Início,
        // chkOpcional and the memo are not.
        MarcaObrigatorio(lblNome);
        edtApelido = new QLineEdit(grpDados);
        campo(lblApelido, "lblApelido", QStringLiteral("Nome em citações"), edtApelido, "edtApelido");
        lblApelido->setToolTip(QStringLiteral("Como aparece nas publicações"));
        cmbTipo = new QComboBox(grpDados);
        cmbTipo->addItems({QStringLiteral("Docente"), QStringLiteral("Colaborador"), QStringLiteral("Visitante")});
        campo(lblTipo, "lblTipo", QStringLiteral("Vínculo"), cmbTipo, "cmbTipo");
        MarcaObrigatorio(lblTipo);
        spnAno = new QSpinBox(grpDados);
        // The script test sets 2005, which lies inside 2001..2010, and "dois mil" is rejected.
        spnAno->setRange(2001, 2010);
        spnAno->setValue(2003);
        campo(lblAno, "lblAno", QStringLiteral("Ano-base"), spnAno, "spnAno");
        dteInicio = new QDateEdit(grpDados);
        // This control has no label of its own, so its name is set here and the form makes a plain
        // text label for it.
        dteInicio->setObjectName(QStringLiteral("dteInicio"));
        // With this format, "01/03/2004" reads as 1 March 2004 and "2004-03-01" does not parse.
        dteInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        form->addRow(QStringLiteral("Início"), dteInicio);
        chkAtivo = new QCheckBox(QStringLiteral("Vínculo ativo"), grpDados);
        chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
        MarcaObrigatorio(chkAtivo);
        form->addRow(chkAtivo);
        chkOpcional = new QCheckBox(QStringLiteral("Receber avisos"), grpDados);
        chkOpcional->setObjectName(QStringLiteral("chkOpcional"));
        chkOpcional->setToolTip(QStringLiteral("dica que some"));
        form->addRow(chkOpcional);
        mmoObservacao = new QPlainTextEdit(pnlLocalJanelas);
        mmoObservacao->setObjectName(QStringLiteral("mmoObservacao"));
        lay->addWidget(mmoObservacao);
    }
};

// A paged edit window: three pages with a field each.
class TfTestePasta : public TfTelarAppEdicaoPasta {
    Q_OBJECT
public:
    QLineEdit* edtCampo;
    // Goes up in the constructor and down in the destructor, so it equals the number of live
    // instances.
    static int vivas;
    explicit TfTestePasta(QWidget* p = nullptr) : TfTelarAppEdicaoPasta(p)
    {
        ++vivas;
        DefineNomeClasse(QStringLiteral("TfTestePasta"));
        setWindowTitle(QStringLiteral("Janela com páginas"));
        resize(420, 300);
        // Adds pages tbsPagina0..tbsPagina2, titled "Página 0".."Página 2", each holding one line
        // edit. The third edit is named edtCampo and the first two are named edtPagina0 and
        // edtPagina1.
        for (int i = 0; i < 3; ++i) {
            QWidget* pg = AdicionaPagina(QStringLiteral("tbsPagina%1").arg(i), QStringLiteral("Página %1").arg(i));
            auto* l = new QVBoxLayout(pg);
            auto* e = new QLineEdit(pg);
            e->setObjectName(i == 2 ? QStringLiteral("edtCampo") : QStringLiteral("edtPagina%1").arg(i));
            l->addWidget(e);
            if (i == 2) edtCampo = e;
        }
    }
    ~TfTestePasta() override { --vivas; }
};

// A paged window with the step tree: start, two detail pages, end.
class TfTesteArvore : public TfTelarAppEdicaoPastaArvore {
    Q_OBJECT
public:
    QLineEdit* edtTitulo;
    QComboBox* cmbSituacao;
    static int vivas;
    explicit TfTesteArvore(QWidget* p = nullptr) : TfTelarAppEdicaoPastaArvore(p)
    {
        ++vivas;
        DefineNomeClasse(QStringLiteral("TfTesteArvore"));
        setWindowTitle(QStringLiteral("Informações do projeto"));
        resize(640, 400);
        // Four tree items, one for each page: tbsInicio, the two added pages and tbsFim.
        // CreationStateAndPageOrder checks this order.
        wztArvoreAcompanhamento->setItems({QStringLiteral("Identificação"), QStringLiteral("Descrição"),
                                           QStringLiteral("Equipe"), QStringLiteral("Fim")});
        // tbsInicio already exists before any page is added, so its form is filled directly.
        auto* l0 = new QFormLayout(tbsInicio);
        edtTitulo = new QLineEdit(tbsInicio);
        edtTitulo->setObjectName(QStringLiteral("edtTitulo"));
        auto* lbl = new QLabel(QStringLiteral("Nome do projeto"), tbsInicio);
        lbl->setObjectName(QStringLiteral("lblNomeProjeto"));
        MarcaObrigatorio(lbl);
        l0->addRow(lbl, edtTitulo);
        // Added pages go between tbsInicio and tbsFim, so this one becomes index 1.
        QWidget* p1 = AdicionaPagina(QStringLiteral("tbsDescricao"), QStringLiteral("Descrição"));
        auto* l1 = new QVBoxLayout(p1);
        auto* mmo = new QPlainTextEdit(p1);
        mmo->setObjectName(QStringLiteral("mmoDescricao"));
        l1->addWidget(mmo);
        QWidget* p2 = AdicionaPagina(QStringLiteral("tbsEquipe"), QStringLiteral("Equipe"));
        auto* l2 = new QFormLayout(p2);
        cmbSituacao = new QComboBox(p2);
        cmbSituacao->setObjectName(QStringLiteral("cmbSituacao"));
        // The combo is editable so tests and scripts can type a status with setEditText.
        cmbSituacao->setEditable(true);
        l2->addRow(QStringLiteral("Situação"), cmbSituacao);
        // The confirm test shows that Completo stays false until both of these fields are filled.
        // The error text lists DescricaoCampos word for word.
        CampoVerificado1 = edtTitulo;
        CampoVerificado2 = cmbSituacao;
        DescricaoCampos = QStringLiteral("Nome do projeto, Situação");
    }
    ~TfTesteArvore() override { --vivas; }
};

// Writes text as Windows-1252 (the tips file's encoding).
QByteArray em1252(const QString& s);

} // namespace fwtest
