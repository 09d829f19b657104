/*
 * Tests the progress-window core through a stub window (Janela) installed with
 * DefineFabricaEvolucao. The factory counts how many windows it creates and the stub counts how
 * many are alive, so the tests can show that MostraEvolucao reuses an open window, that reaching
 * the maximum destroys it, and that calls on a stale handle are ignored. Further tests check that
 * a factory that throws leaves no window open, and that animation slots keep only the file name.
 */
#include "components/utkvEvolucao.h"

#include <gtest/gtest.h>

namespace {
// Stores each value it is given, and raises or lowers the caller's counter of live windows in its
// constructor and destructor.
struct Janela : TftkvEvolucao {
    explicit Janela(int max, int* vivas) : m_max(max), m_vivas(vivas) { ++*m_vivas; }
    ~Janela() override { --*m_vivas; }
    void defineMensagem(const QString& t) override { m_msg = t; }
    void defineStatus(const QString& t) override { m_status = t; }
    void definePosicao(int v) override { m_pos = v; }
    QString mensagem() const override { return m_msg; }
    QString status() const override { return m_status; }
    int posicao() const override { return m_pos; }
    int maximo() const override { return m_max; }
    QString m_msg, m_status;
    int m_max, m_pos = 0;
    int* m_vivas;
};
} // namespace

TEST(EvolucaoCore, OneWindowAtATimeAndCloseAtTheMaximum)
{
    int vivas = 0, abertas = 0;
    auto anterior = DefineFabricaEvolucao({[&](const QString& m, const QString& s, int max, int) {
        ++abertas;
        auto j = std::make_unique<Janela>(max, &vivas);
        j->m_msg = m;
        j->m_status = s;
        return j;
    }});
    TftkvEvolucao* a = nullptr;
    TftkvEvolucao* b = nullptr;
    ASSERT_NE(MostraEvolucao(a, "Verificando", "início", 10, 0), nullptr);
    // While a window is open, the new arguments are ignored and the same window comes back; the
    // factory ran only once.
    EXPECT_EQ(MostraEvolucao(b, "Outra", "x", 99, 1), a);     // the open one, unchanged
    EXPECT_EQ(a->mensagem(), "Verificando");
    EXPECT_EQ(abertas, 1);
    DefinePosicao(a, 9);
    EXPECT_EQ(a->posicao(), 9);
    // A position equal to the maximum of 10 destroys the window.
    DefinePosicao(a, 10);                                     // the maximum closes it
    EXPECT_EQ(vivas, 0);
    EXPECT_EQ(EvolucaoAberta(), nullptr);
    // a still holds the address of the destroyed window; FechaEvolucao then sets it to null.
    DefineMensagem(a, "depois");                              // stale handle: ignored, no crash
    DefinePosicao(a, 3);
    FechaEvolucao(a);
    EXPECT_EQ(a, nullptr);
    DefineFabricaEvolucao(anterior);
}

TEST(EvolucaoCore, FailingWindowGivesNoneAndLeavesNothingOpen)
{
    auto anterior = DefineFabricaEvolucao({[](const QString&, const QString&, int, int) -> std::unique_ptr<TftkvEvolucao> {
        throw std::runtime_error("no display");
    }});
    TftkvEvolucao* j = nullptr;
    // The exception does not escape: the call returns null and no window is left recorded as open.
    EXPECT_EQ(MostraEvolucao(j, "x", "y", 5, 0), nullptr);
    EXPECT_EQ(EvolucaoAberta(), nullptr);
    DefineFabricaEvolucao(anterior);
}

TEST(EvolucaoCore, AnimationSlotsKeepOnlyTheFileName)
{
    // Slot 1 has a default name, a registered path keeps only its file name, and slot 10 gives an
    // empty string.
    EXPECT_EQ(ArquivoAnimacao(1), "anmGenerica.avi");
    RegistraAnimacao(3, "/x/y/anmBusca.avi");
    EXPECT_EQ(ArquivoAnimacao(3), "anmBusca.avi");
    EXPECT_EQ(ArquivoAnimacao(10), "");
}
