/*
 * Tests the progress window that MostraEvolucao returns, in two modes: a bar with a maximum, and a
 * call with maximum 0 and last argument 1 that yields no bar. Each test starts in a freshly reset
 * environment with the visual interface installed, and removes the interface before resetting
 * again. The first test checks that the open window disables the other windows, and that reaching
 * the maximum position closes it and enables them again.
 */
#include "components/utkvEvolucaoForm.h"
#include "components/utkvInterfaceVisual.h"
#include "environment/uDexGlobal.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class EvolucaoForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciaAmbienteParaTestes();
        // The library path lies under the test's own settings root, so each test's environment is
        // built inside that root.
        IniciaAmbiente("Vitrum", root.path() + "/m/libProQuorelProfessor.so");
        InstalaInterfaceVisual();
    }
    void TearDown() override
    {
        RemoveInterfaceVisual();
        // Resetting after the interface is removed leaves no environment state behind for the next
        // test.
        ReiniciaAmbienteParaTestes();
    }
    testsupport::ScopedSettingsRoot root;
};
} // namespace

TEST_F(EvolucaoForm, ProgressBarWindowBlocksOthersAndReenablesThem)
{
    QWidget principal;
    principal.setWindowTitle("principal");
    principal.show();
    TftkvEvolucao* j = nullptr;
    ASSERT_NE(MostraEvolucao(j, "Verificando erros", "Tabela 1", 5, 0), nullptr);
    auto* janela = dynamic_cast<TftkvEvolucaoJanela*>(j);
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), "Processando");
    EXPECT_EQ(janela->size(), QSize(290, 95));
    EXPECT_TRUE(janela->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(principal.isEnabled());
    auto* barra = janela->findChild<QProgressBar*>();
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(barra->maximum(), 5);
    DefinePosicao(j, 3);
    DefineStatus(j, "Tabela 2");
    EXPECT_EQ(barra->value(), 3);
    EXPECT_EQ(janela->findChild<QStatusBar*>()->currentMessage(), "Tabela 2");
    testsupport::saveScreenshot(janela, "components_progress_bar");
    // A position equal to the maximum of 5 closes the window by itself, with no FechaEvolucao
    // call, so EvolucaoAberta then reports no open window.
    DefinePosicao(j, 5);
    EXPECT_EQ(EvolucaoAberta(), nullptr);
    EXPECT_TRUE(principal.isEnabled());
}

TEST_F(EvolucaoForm, AnimationModeWithMissingFileStillOpens)
{
    TftkvEvolucao* j = nullptr;
    ASSERT_NE(MostraEvolucao(j, "Pesquisando", "", 0, 1), nullptr);
    auto* janela = dynamic_cast<TftkvEvolucaoJanela*>(j);
    EXPECT_EQ(janela->findChild<QProgressBar*>(), nullptr);
    auto* anim = janela->findChild<QLabel*>("aniEvolucao");
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->isVisible());
    testsupport::saveScreenshot(janela, "components_progress_animation");
    // FechaEvolucao takes the pointer by reference and clears it, which is what the next check
    // expects.
    FechaEvolucao(j);
    EXPECT_EQ(j, nullptr);
}
