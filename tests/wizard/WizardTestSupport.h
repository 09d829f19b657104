#pragma once
// The wizard on a session of the sample CV (2003): the data modules after the initial load,
// private tables and session folders with the installation's files, the tips file, messages
// recorded instead of shown, and the viewer call recorded.
#include "support/DataModulesTestSupport.h"
#include "support/GuiSupport.h"

#include "cvdb/uvitDatabaseServ.h"
#include "environment/uDexGlobal.h"
#include "framework/uTelarDicas.h"
#include "session/uDexModulosSessao.h"
#include "validation/uDexDataModuloErrosAvisos.h"
#include "wizard/uDexPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

namespace wizardtest {

class Assistente : public datamodtest::SessaoCv {
protected:
    void SetUp() override
    {
        datamodtest::SessaoCv::SetUp();
        ambiente = Ambiente();
        Ambiente().pastaConfiguracoes = pastas.raiz() + QStringLiteral("/Configuracoes/");
        Ambiente().pastaImagens = testsupport::moduleDir() + QStringLiteral("/Imagens/");
        QDir().mkpath(Ambiente().pastaConfiguracoes);
        QFile::copy(testsupport::moduleDir() + QStringLiteral("/Configuracoes/Dicas.cfg"),
                    Ambiente().pastaConfiguracoes + QStringLiteral("Dicas.cfg"));
        QFile::setPermissions(Ambiente().pastaConfiguracoes + QStringLiteral("Dicas.cfg"),
                              QFile::ReadOwner | QFile::WriteOwner);
        // The reference service the institution chooser reads (the library start-up creates it).
        CriaServicoInstituicao();
        sessao = std::make_unique<TModulosSessao>(&db);
        sessao->CriaModulos();
        sessao->CargaInicial();
        janela = new TfDexPrincipal(sessao.get());
        janela->Visualizador = [this](bool mostra) { visualizacoes << mostra; };
    }
    void TearDown() override
    {
        delete janela;
        sessao.reset();
        DefineDatabaseServico(nullptr);
        LiberaServicoInstituicao();
        Ambiente() = ambiente;
    }
    // Shows the wizard as the run does (its first show) and lets the posted messages run.
    void mostra()
    {
        janela->show();
        QApplication::processEvents();
        // The professor works in it: it is the active window (focus moves as clicks move it).
        janela->activateWindow();
        (void)QTest::qWaitForWindowActive(janela, 2000);
    }
    // The tips window that opened by itself closes, and the wizard is the active window with
    // the focus in it again (as when the professor clicks into the wizard).
    void fechaDicas()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfTelarDicas*>(w); d && d->isVisible()) d->Fecha();
        janela->activateWindow();
        for (int i = 0; i < 100 && !(QApplication::focusWidget() && QApplication::focusWidget()->window() == janela); ++i)
            QTest::qWait(10);
    }
    static void pressiona(TtkvButton* b)
    {
        b->press();
        QApplication::processEvents();
    }
    // "A&vançar" then "&Concluir" (hidden until the first page change).
    void vaiParaFim()
    {
        pressiona(janela->btnProxima);
        pressiona(janela->btnConfirma);
    }

    TDexAmbiente ambiente;
    std::unique_ptr<TModulosSessao> sessao;
    TfDexPrincipal* janela = nullptr;
    QList<bool> visualizacoes;
};

} // namespace wizardtest
