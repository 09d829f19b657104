// Confirm and cancel of edit windows, and the ways a window must not end.
#include "FrameworkTestSupport.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace fwtest;

namespace {

// Puts a Receptor in place as the main window so its messages can be counted, and restores the
// previous main window on destruction.
struct JanelaPrincipalTeste {
    Receptor receptor;
    QObject* antes;
    JanelaPrincipalTeste() : antes(plat::Application::mainWindow()) { plat::Application::setMainWindow(&receptor); }
    ~JanelaPrincipalTeste() { plat::Application::setMainWindow(antes); }
};

} // namespace

TEST(Confirmar, EndsWithOkAndTellsTheMainWindow)
{
    AmbienteTeste amb;
    JanelaPrincipalTeste principal;
    TfTesteEdicao w;
    testsupport::whenModal([](QWidget* d) { static_cast<TfTesteEdicao*>(d)->btnConfirma->press(); });
    EXPECT_EQ(w.exec(), mrOk);
    // Lets any queued notification reach the main window before the count is read.
    QApplication::processEvents();
    EXPECT_EQ(principal.receptor.conta(kMsgJanelaConfirmada), 1);
    EXPECT_FALSE(w.isVisible());
}

TEST(Cancelar, OnlyYesOrASuppressedQuestionEndsTheWindow)
{
    struct Caso { int resposta; bool fecha; const char* nome; };
    const Caso casos[] = {
        {mrYes, true, "Sim"},
        {mrNo, false, "Não"},
        {mrCancel, false, "Escape ou fechar a pergunta"},
        {mrNone, false, "sem resposta"},
    };
    // Each case gets fresh state, so one answer cannot carry over to the next case.
    for (const Caso& c : casos) {
        AmbienteTeste amb;
        GravadorMensagens msgs;
        TfTesteEdicao w;
        w.show();
        // Sets the answer the recorder gives to the next question.
        msgs.responde(c.resposta);
        w.btnCancelar->press();
        ASSERT_EQ(msgs.pedidos.size(), 1) << c.nome;
        const TPedidoMensagem& p = msgs.pedidos[0];
        EXPECT_EQ(p.texto, "Tem certeza de que deseja cancelar?");
        EXPECT_EQ(p.tipo, tmConfirmation);
        EXPECT_EQ(p.botoes, (TBotoesMensagem{bmYes, bmNo}));
        EXPECT_TRUE(p.permiteNaoMostrar);
        // Only mrYes closes the window, and then the result is mrCancel; No, Cancel and no answer
        // all leave it open.
        EXPECT_EQ(w.isVisible(), !c.fecha) << c.nome;
        if (c.fecha) {
            EXPECT_EQ(w.result(), mrCancel) << c.nome;
        }
    }
}

TEST(Cancelar, ASuppressedQuestionClosesWithCancelWithoutAsking)
{
    AmbienteTeste amb;
    GravadorMensagens msgs;
    // Turns off the cancel question before the window exists, so cancelling closes the window at
    // once.
    DSAIdentsSetState(QString(), TfTelarAppEdicao::TextoPerguntaCancelar(), false);
    TfTesteEdicao w;
    testsupport::whenModal([](QWidget* d) { static_cast<TfTesteEdicao*>(d)->btnCancelar->press(); });
    EXPECT_EQ(w.exec(), mrCancel);
    EXPECT_TRUE(msgs.pedidos.isEmpty());
}

TEST(Cancelar, TickingDoNotAskAgainMakesTheNextCancelSilent)
{
    AmbienteTeste amb;
    GravadorMensagens msgs;
    {
        TfTesteEdicao w;
        w.show();
        // Ticks "do not ask again" when answering Yes.
        msgs.naoMostrar = true;
        msgs.responde(mrYes);
        w.btnCancelar->press();
        EXPECT_FALSE(w.isVisible());
    }
    TfTesteEdicao w2;
    w2.show();
    w2.btnCancelar->press();
    EXPECT_FALSE(w2.isVisible());
    EXPECT_EQ(w2.result(), mrCancel);
    // Only the first window asked, so there is still just one request.
    EXPECT_EQ(msgs.pedidos.size(), 1);
}

TEST(Fechamento, EscapeCloseBoxAndEnterDoNotEndAnEditWindow)
{
    AmbienteTeste amb;
    GravadorMensagens msgs;
    TfTesteEdicao w;
    bool visivel = false, fechou = true;
    testsupport::whenModal([&](QWidget* d) {
        auto* j = static_cast<TfTesteEdicao*>(d);
        j->edtNome->setFocus();
        QTest::keyClick(j->edtNome, Qt::Key_Escape);
        QTest::keyClick(j->edtNome, Qt::Key_Return);
        // close() returns false because the close is refused.
        fechou = j->close();   // the close box: refused
        QTest::keyClick(j, Qt::Key_Escape);
        visivel = j->isVisible();
        j->btnConfirma->press();
    });
    const int resultado = w.exec();
    EXPECT_TRUE(visivel);
    EXPECT_FALSE(fechou);
    EXPECT_EQ(resultado, mrOk);
    // Neither Escape nor Return answered a question, because none was asked.
    EXPECT_TRUE(msgs.pedidos.isEmpty());   // no question was answered by a key either
}

TEST(Fechamento, APlainWindowClosesWithCancelFromItsCloseBoxButNotFromEscape)
{
    AmbienteTeste amb;
    TfTesteApp w;
    testsupport::whenModal([](QWidget* d) {
        QTest::keyClick(d, Qt::Key_Escape);
        // Escape leaves a plain window open, but close() ends it with mrCancel.
        EXPECT_TRUE(d->isVisible());
        d->close();
    });
    EXPECT_EQ(w.exec(), mrCancel);
}

TEST(Confirmar, AnErrorInADescendantsHandlerIsShownAndTheWindowStays)
{
    AmbienteTeste amb;
    struct Falha : TfTesteEdicao {
        void btnConfirmaClick(QObject*) override { throw plat::Exception("Falta preencher o nome"); }
    };
    QStringList mostrados;
    // setExceptionHandler returns the previous handler, which is restored below.
    auto antes = plat::Application::setExceptionHandler([&](const QString& t) { mostrados << t; });
    Falha w;
    w.show();
    w.btnConfirma->press();
    plat::Application::setExceptionHandler(antes);
    // The exception thrown in the overridden handler goes to the handler as text, and the window
    // stays open.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(mostrados, QStringList{"Falta preencher o nome"});
}
