// The production page, the selection window and the kind filter over a whole session of the
// sample CV: the edition dialog for works in proceedings only, the selection's round trip
// (untick, tick again, cancel) through the session save, the filter kept expanded, marking
// all, and screenshots of each window.
#include "PaginasTestSupport.h"

#include "components/utkvDBGrid.h"
#include "components/utkvDialogs.h"
#include "store/uDexArmazem.h"
#include "components/utkvDBControles.h"
#include "wizard/uDexEdicaoEvento.h"
#include "wizard/uDexFiltroProducao.h"
#include "wizard/uDexFraProducao.h"
#include "wizard/uDexGridProducaoCeT.h"

#include <QListWidget>

using namespace plat;
using namespace paginastest;

namespace {

class Producao : public Pagina {
protected:
    void SetUp() override
    {
        Pagina::SetUp();
        // When the base fixture failed fatally there is no usable window or session modules, so
        // the frame is not built and `fra` stays null for the skipped test body.
        if (HasFatalFailure()) return;
        // The frame is handed to `hospeda` and the returned pointer kept. `PreparaExibicao` must
        // run with the session's modules before any test reads the grid or opens the selection.
        fra = hospeda(new TfraProducao());
        fra->PreparaExibicao(*modulos);
    }
    TdtmDexModuloProducao& producao() { return modulos->Producao(); }
    TClientDataSet& selecionadas() { return producao().cdsProducoesSelecionadas; }
    // Gathers the SEQ_PRODUCAO column of a dataset as integers. Repeated values collapse in the
    // set, and a text that is not a number becomes 0 through `toInt`.
    QSet<int> seqs(TDataSet& t)
    {
        QSet<int> s;
        for (const QString& v : datamodtest::coluna(t, "SEQ_PRODUCAO")) s.insert(v.toInt());
        return s;
    }
    // Reads the named table from the session folder on disk, not the one in memory, so callers
    // save with `GravaTabelasSessao` first.
    QSet<int> arquivo(const char* nome)
    {
        auto t = sessao(QString::fromLatin1(nome));
        return seqs(*t);
    }
    // MIN picks one fixed production among the sample CV's 2003 productions of that kind code.
    // When the kind has none, the query yields NULL, which `toInt` turns into 0.
    int seqDoCodigo(const char* codigo)
    {
        return db.SelectValue("SELECT MIN(SEQ_PRODUCAO) FROM EN_PRODUCAO_CIENTIF_TECNOL WHERE NRO_ID_TARQ=:c AND "
                              "ANO_PRODUCAO='2003' AND COD_TIPO_PRODUCAO=:t",
                              {{"c", daotest::kCv}, {"t", QString::fromLatin1(codigo)}})
            .toInt();
    }
    // Opens the selection window from the page; `acao` runs on it while it is shown.
    void selecao(const std::function<void(TfDexGridProducaoCeT&)>& acao)
    {
        // `abriu` records that the modal handler really ran. The handler is set up before
        // `AbreSelecao` opens the window, so it runs while that window is shown.
        bool abriu = false;
        testsupport::whenModal([&](QWidget* w) {
            auto* j = qobject_cast<TfDexGridProducaoCeT*>(w);
            // A failed ASSERT here returns only from the lambda, so `abriu` stays false and the
            // EXPECT after `AbreSelecao` reports that the wrong window, or none, opened.
            ASSERT_NE(j, nullptr);
            abriu = true;
            acao(*j);
            // If `acao` neither confirmed nor cancelled, or stopped early on a failed assertion,
            // the window is closed with mrCancel so that `AbreSelecao` can return.
            if (j->isVisible()) j->done(mrCancel);
        });
        fra->AbreSelecao();
        EXPECT_TRUE(abriu);
    }
    // Toggles the production's mark in the open window.
    static void alterna(TfDexGridProducaoCeT& j, TdtmDexModuloProducao& p, int seq)
    {
        // `AlternaMarca` acts on the current record of cdsProducoes, so the cursor must be moved
        // to the production first. A failed Locate leaves the mark untouched.
        ASSERT_TRUE(p.cdsProducoes.Locate("SEQ_PRODUCAO", seq));
        j.AlternaMarca();
    }
    TfraProducao* fra = nullptr;
};

} // namespace

TEST_F(Producao, PaginaMostraASelecaoEALegendaDoTotal)
{
    // The sample CV has 35 selected productions for 2003. The caption then shows that total after
    // two spaces, as "(total=35)".
    EXPECT_EQ(fra->grdProducaoCT->Modelo().rowCount(), 35);
    EXPECT_EQ(fra->grdProducaoCT->Modelo().headerData(0, Qt::Horizontal).toString(), "Título da produção");
    fra->DefineLegenda(TfraProducao::LegendaTotal("2003", producao().TotalSelecionadas()));
    EXPECT_EQ(fra->gcpProducaoCT->Caption(), "Produção intelectual de 2003 selecionada  (total=35)");
    foto(janela.get(), QStringLiteral("wizard_fraProducao"));
}

// ---- The edition dialog ---------------------------------------------------------------------------------

struct CasoAnais {
    const char* codigo;
    bool abre;
};

// Each case gives a production kind code and whether the edition dialog is expected for it. Only
// 121 and 122 open the dialog.
class AnaisSomente : public Producao, public ::testing::WithParamInterface<CasoAnais> {};

TEST_P(AnaisSomente, DialogoDeEdicaoAbreSoParaTrabalhoEmAnais)
{
    const CasoAnais caso = GetParam();
    // `SelecionaProducao` works on the current record of the selection, so the cursor is first
    // placed on a production of the case's kind.
    ASSERT_TRUE(selecionadas().Locate("COD_TIPO_PRODUCAO", QString::fromLatin1(caso.codigo)));
    QString titulo;
    // Every modal window is recorded by its title. The edition dialog gets "3" typed and
    // confirmed, and any other dialog is rejected so the call cannot hang.
    testsupport::whenModal([&](QWidget* w) {
        titulo = w->windowTitle();
        if (auto* d = qobject_cast<TfDexEdicaoEvento*>(w)) {
            QTest::keyClicks(d->edtEdicaoEvento, "3");
            d->btnConfirmaClick(nullptr);
        } else if (auto* q = qobject_cast<QDialog*>(w)) {
            q->reject();
        }
    }, 600);
    fra->SelecionaProducao();
    // The sequence is read after the call, from the record the cursor is on, to find the row the
    // dialog should have written.
    const int seq = selecionadas().FieldByName("SEQ_PRODUCAO").AsInteger();
    if (caso.abre) {
        EXPECT_EQ(titulo, TfDexEdicaoEvento::Legenda());
        // The page keeps a copy of the table the dialog left.
        ASSERT_TRUE(fra->cdsEdicaoAnais.Active());
        ASSERT_TRUE(fra->cdsEdicaoAnais.Locate("SEQ_PRODUCAO", seq));
        EXPECT_EQ(fra->cdsEdicaoAnais.FieldByName("EDICAO_ANAIS").AsString(), "3");
    } else {
        // An empty title means no modal window opened at all for this kind.
        EXPECT_TRUE(titulo.isEmpty()) << titulo.toStdString();
        EXPECT_FALSE(fra->cdsEdicaoAnais.Active());
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, AnaisSomente,
                         ::testing::Values(CasoAnais{"121", true}, CasoAnais{"122", true}, CasoAnais{"111", false},
                                           CasoAnais{"131", false}, CasoAnais{"211", false}));

// ---- The selection's round trip --------------------------------------------------------------------------

TEST_F(Producao, DesmarcarTiraDaSelecaoEListaComoNaoSelecionadaMarcarDeNovoTraz)
{
    // A production of kind 111 that starts out selected. It is unticked and then ticked again over
    // two openings of the window.
    const int artigo = seqDoCodigo("111");
    ASSERT_TRUE(seqs(selecionadas()).contains(artigo));

    selecao([&](TfDexGridProducaoCeT& j) {
        EXPECT_EQ(j.windowTitle(), TfDexGridProducaoCeT::Legenda());
        EXPECT_EQ(j.gcpVisual->Caption(), TfraProducao::PromptSelecao());
        EXPECT_EQ(j.Modo(), TfDexGridProducaoCeT::ModoSelecao());
        // Every selected production starts ticked.
        EXPECT_EQ(producao().cdsProducoes.RecordCount(), 35);
        EXPECT_EQ(datamodtest::coluna(producao().cdsProducoes, "Escolha").count("1"), 35);
        // `alterna` places the cursor on the production before toggling, so the next line reads
        // the same record's mark.
        alterna(j, producao(), artigo);
        EXPECT_EQ(producao().cdsProducoes.FieldByName("Escolha").AsInteger(), 0);
        foto(&j, QStringLiteral("wizard_TfDexGridProducaoCeT"));
        j.btnConfirmaClick(nullptr);
    });
    EXPECT_FALSE(seqs(selecionadas()).contains(artigo));
    EXPECT_EQ(producao().TotalSelecionadas(), 34);
    EXPECT_EQ(fra->gcpProducaoCT->Caption(), TfraProducao::LegendaTotal("2003", 34));
    // After the selection changed through a confirmed window, this flag is set, which the
    // co-author page uses to read the co-authors again.
    EXPECT_TRUE(producao().PrimeiraCargaCoautores);
    modulos->GravaTabelasSessao();
    // After the save, the unticked production is the only entry in the non-selected table, and it
    // is gone from the selected one.
    EXPECT_EQ(arquivo("Fl_Producoes_Nao_Selecionadas"), QSet<int>{artigo});
    EXPECT_FALSE(arquivo("Fl_Producoes_Selecionadas").contains(artigo));

    selecao([&](TfDexGridProducaoCeT& j) {
        ASSERT_TRUE(producao().cdsProducoes.Locate("SEQ_PRODUCAO", artigo));
        EXPECT_EQ(producao().cdsProducoes.FieldByName("Escolha").AsInteger(), 0);
        j.AlternaMarca();
        j.btnConfirmaClick(nullptr);
    });
    EXPECT_TRUE(seqs(selecionadas()).contains(artigo));
    modulos->GravaTabelasSessao();
    // Ticking it again and saving empties the non-selected table once more.
    EXPECT_TRUE(arquivo("Fl_Producoes_Nao_Selecionadas").isEmpty());
    EXPECT_TRUE(arquivo("Fl_Producoes_Selecionadas").contains(artigo));
}

TEST_F(Producao, CancelarNaoMudaASelecao)
{
    const QSet<int> antes = seqs(selecionadas());
    mensagens.padrao = mrYes;   // "Tem certeza de que deseja cancelar?"
    selecao([&](TfDexGridProducaoCeT& j) {
        j.MarcaTodas(false);
        EXPECT_EQ(datamodtest::coluna(producao().cdsProducoes, "Escolha").count("0"), 35);
        j.btnCancelarClick(nullptr);
        EXPECT_FALSE(j.isVisible());
    });
    EXPECT_EQ(seqs(selecionadas()), antes);
    // Exactly one message was asked: the cancel confirmation.
    EXPECT_EQ(mensagens.textos(), QStringList{TfTelarAppEdicao::TextoPerguntaCancelar()});
}

TEST_F(Producao, MarcarTodasDesmarcarTodasEEspaco)
{
    selecao([&](TfDexGridProducaoCeT& j) {
        TClientDataSet& p = producao().cdsProducoes;
        // With the index ordered by the mark, changing marks moves records within the order.
        // `MarcaTodas` must still reach every record, which the two counts check.
        AlternaOrdemIndice(p, "Escolha");   // a sort by the mark must not upset the walk
        j.MarcaTodas(false);
        EXPECT_EQ(datamodtest::coluna(p, "Escolha").count("0"), p.RecordCount());
        j.MarcaTodas(true);
        EXPECT_EQ(datamodtest::coluna(p, "Escolha").count("1"), p.RecordCount());
        p.First();
        j.grdVisual->setFocus();
        // Space in the grid toggles the current record's mark: 1 goes to 0, and a second press
        // brings it back to 1.
        QTest::keyClick(j.grdVisual, Qt::Key_Space);
        EXPECT_EQ(p.FieldByName("Escolha").AsInteger(), 0);
        QTest::keyClick(j.grdVisual, Qt::Key_Space);
        EXPECT_EQ(p.FieldByName("Escolha").AsInteger(), 1);
    });
}

// ---- The kind filter -------------------------------------------------------------------------------------

struct CasoFiltroConfirmado {
    const char* descricao;
    std::vector<int> anterior, marcados, esperado;
};

class FiltroConfirmadoCasos : public ::testing::TestWithParam<CasoFiltroConfirmado> {};

// `FiltroConfirmado` is checked alone, with no window. In `mostrados`, 1 and 2 are absent. In the
// cases, 1 and 2 stay only while all of 10 to 14 or 20 to 24 stay ticked. For example, unticking
// 12 drops 1 but keeps 2.
TEST_P(FiltroConfirmadoCasos, GruposFicamEnquantoSeusSubgruposMostradosFicam)
{
    const CasoFiltroConfirmado c = GetParam();
    auto conjunto = [](const std::vector<int>& v) {
        TConjuntoTipos t;
        for (int n : v) t.Inclui(n);
        return t;
    };
    const TConjuntoTipos mostrados = conjunto({3, 4, 5, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24});
    // The sets are compared through their number lists.
    EXPECT_EQ(FiltroConfirmado(conjunto(c.anterior), conjunto(c.marcados), mostrados).Numeros(),
              conjunto(c.esperado).Numeros())
        << c.descricao;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroConfirmadoCasos,
    ::testing::Values(
        CasoFiltroConfirmado{"unchanged default", {1, 2, 3, 5, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24},
                             {3, 5, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24},
                             {1, 2, 3, 5, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}},
        CasoFiltroConfirmado{"a bibliographic sub-group unticked", {1, 2, 3, 5, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24},
                             {3, 5, 10, 11, 13, 14, 20, 21, 22, 23, 24},
                             {2, 3, 5, 10, 11, 13, 14, 20, 21, 22, 23, 24}},
        CasoFiltroConfirmado{"the theses only", {1, 2, 3, 5, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}, {4}, {4}},
        CasoFiltroConfirmado{"a group not in the filter before is not added", {3, 10, 11, 12, 13, 14},
                             {3, 10, 11, 12, 13, 14}, {3, 10, 11, 12, 13, 14}}));

// Adds the filter dialog to the selection fixture. It is opened from inside a `selecao` action, so
// one modal runs inside the other.
class FiltroJanela : public Producao {
protected:
    // Opens the filter dialog of the open selection window; `acao` runs on it.
    void filtro(TfDexGridProducaoCeT& j, const std::function<void(TfDexFiltroProducao&)>& acao)
    {
        bool abriu = false;
        testsupport::whenModal([&](QWidget* w) {
            auto* f = qobject_cast<TfDexFiltroProducao*>(w);
            ASSERT_NE(f, nullptr);
            abriu = true;
            acao(*f);
            // As in `selecao`, a dialog the action left open is closed with mrCancel so
            // `AbreFiltro` returns.
            if (f->isVisible()) f->done(mrCancel);
        });
        j.AbreFiltro();
        EXPECT_TRUE(abriu);
    }
    QStringList codigosListados()
    {
        // Sorted so that comparisons do not depend on the dataset's order. Repeated codes are
        // kept, one per listed production.
        QStringList l = datamodtest::coluna(producao().cdsProducoes, "COD_TIPO_PRODUCAO");
        l.sort();
        return l;
    }
};

TEST_F(FiltroJanela, OFiltroMostraOsSubgruposMarcadosEConfirmarSemMudarNadaMantemALista)
{
    selecao([&](TfDexGridProducaoCeT& j) {
        const TConjuntoTipos antes = j.Filtro();
        // The selection window starts with the default filter in its expanded form.
        EXPECT_EQ(antes, ExpandeFiltro(FiltroPadrao()));
        const QStringList lista = codigosListados();
        filtro(j, [&](TfDexFiltroProducao& f) {
            EXPECT_EQ(f.windowTitle(), TfDexFiltroProducao::Legenda());
            // The dialog lists each group's sub-groups before the group itself (11 to 14, then
            // 10).
            EXPECT_EQ(f.Numeros(), (QList<int>{11, 12, 13, 14, 10, 21, 22, 23, 24, 20, 3, 4, 5}));
            // Every kind of the default filter is ticked, sub-groups included; the theses not.
            EXPECT_EQ(f.Marcados().Numeros(), (QList<int>{3, 5, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}));
            // The first item's text is the plural name found at the position of code "11" in
            // `CodigosTipo`.
            EXPECT_EQ(f.clbTipoProducao->item(0)->text(), producao().NomesTipoPlural().value(int(producao().CodigosTipo().indexOf("11"))));
            foto(&f, QStringLiteral("wizard_TfDexFiltroProducao"));
            f.btnConfirmaClick(nullptr);
        });
        // Confirming without any change leaves both the filter and the listed codes as they were.
        EXPECT_EQ(j.Filtro(), antes);
        EXPECT_EQ(codigosListados(), lista);
    });
}

TEST_F(FiltroJanela, EsconderUmTipoGuardaAsMarcasDosEscondidos)
{
    const int anais = seqDoCodigo("121");
    selecao([&](TfDexGridProducaoCeT& j) {
        filtro(j, [&](TfDexFiltroProducao& f) {
            // Unticking 12 also removes group 1, as in `FiltroConfirmado`. The list drops from 35
            // to 33, none of them with a code starting "12".
            ASSERT_TRUE(f.Marca(12, false));
            f.btnConfirmaClick(nullptr);
        });
        EXPECT_FALSE(j.Filtro().Contem(12));
        EXPECT_FALSE(j.Filtro().Contem(1));
        EXPECT_TRUE(codigosListados().filter(QRegularExpression("^12")).isEmpty());
        EXPECT_EQ(producao().cdsProducoes.RecordCount(), 33);
        j.btnConfirmaClick(nullptr);
    });
    // The works in proceedings were hidden, not unticked: they stay selected.
    EXPECT_TRUE(seqs(selecionadas()).contains(anais));
    // Hidden productions keep their marks, so confirming the window leaves all 35 selected.
    EXPECT_EQ(producao().TotalSelecionadas(), 35);
}

TEST_F(FiltroJanela, SoTesesNadaMarcadoECancelar)
{
    selecao([&](TfDexGridProducaoCeT& j) {
        // Nothing ticked: the dialog cannot be confirmed.
        filtro(j, [&](TfDexFiltroProducao& f) {
            // With every kind unticked, the confirm button is disabled and a click leaves the
            // dialog open. Ticking 4 enables it again.
            for (int n : f.Numeros()) f.Marca(n, false);
            EXPECT_FALSE(f.btnConfirma->isEnabled());
            f.btnConfirmaClick(nullptr);
            EXPECT_TRUE(f.isVisible());
            f.Marca(4, true);
            EXPECT_TRUE(f.btnConfirma->isEnabled());
            f.btnConfirmaClick(nullptr);
        });
        EXPECT_EQ(j.Filtro().Numeros(), QList<int>{4});
        // The theses and dissertations of the year (the other supervisions are never listed).
        EXPECT_EQ(codigosListados(), (QStringList{"41", "41", "41", "42", "42"}));
        // Cancel leaves the filter as it was.
        mensagens.padrao = mrYes;
        // With `mensagens.padrao` answering yes, the cancel closes the dialog, and the tick on 3
        // is discarded.
        filtro(j, [&](TfDexFiltroProducao& f) {
            f.Marca(3, true);
            f.btnCancelarClick(nullptr);
        });
        EXPECT_EQ(j.Filtro().Numeros(), QList<int>{4});
    });
}
