#pragma once
// Fixture of the page tests: a whole session of the sample's professor on a private copy of
// the sample CV (GeraSessaoDados: loaded, first shown and saved as the wizard leaves it before
// its first page), the reference-data service on that CV (choosers, team editor), the messages
// recorded and answered instead of shown, and a plain window that hosts a page.
#include "support/DataModulesTestSupport.h"
#include "support/GuiSupport.h"

#include "cvdb/uvitDatabaseServ.h"
#include "platform/ClientDataSet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace paginastest {

class Pagina : public datamodtest::SessaoCv {
protected:
    void SetUp() override
    {
        SessaoCv::SetUp();
        CriaServicoInstituicao();
        DefineDatabaseServico(&db);
        modulos = GeraSessaoDados(db);
        mensagens.pedidos.clear();
        janela = std::make_unique<QWidget>();
        janela->setObjectName(QStringLiteral("janelaTeste"));
        janela->resize(760, 460);
        new QVBoxLayout(janela.get());
    }
    void TearDown() override
    {
        janela.reset();
        modulos.reset();
        DefineDatabaseServico(nullptr);
        LiberaServicoInstituicao();
    }

    // Puts a page into the host window and shows it.
    template <class T>
    T* hospeda(T* pagina)
    {
        janela->layout()->addWidget(pagina);
        janela->show();
        QApplication::setActiveWindow(janela.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        return pagina;
    }

    // A screenshot once pending layouts and paints have run.
    static void foto(QWidget* w, const QString& nome)
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        testsupport::saveScreenshot(w, nome);
    }

    // Runs `acao` on the next modal window of that object name; modal windows of other names
    // shown meanwhile (a progress window) are waited out.
    static void quandoModal(const QString& nome, std::function<void(QWidget*)> acao, int timeoutMs = 8000)
    {
        testsupport::whenModalNamed(nome, std::move(acao), timeoutMs);
    }

    // The bytes a table holds (rows, numbering and change log), as a data packet.
    static QByteArray bytes(plat::TClientDataSet& t) { return t.Data(); }

    std::unique_ptr<TModulosSessao> modulos;
    std::unique_ptr<QWidget> janela;
};

} // namespace paginastest
