// The other-activities page over a whole session of the sample CV: country and state, a new
// row cancelled, the question before the institution chooser and the classification that the
// chooser's answers give; and the proceedings edition dialog.
#include "PaginasTestSupport.h"

#include "components/utkvDBGrid.h"
#include "components/utkvDialogs.h"
#include "components/utkvInstituicao.h"
#include "framework/uTelarRoteiro.h"
#include "store/uDexArmazem.h"
#include "store/uDexDataModuloClones.h"
#include "components/utkvDBControles.h"
#include "wizard/uDexEdicaoEvento.h"
#include "wizard/uDexFraOutrasAtuacoes.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

using namespace plat;
using namespace paginastest;

namespace {

class OutrasAtuacoes : public Pagina {
protected:
    void SetUp() override
    {
        Pagina::SetUp();
        // GoogleTest's ASSERT macros only return from the function they are in, so a fatal failure
        // in the base setup would otherwise let this one go on and build the page on modules that
        // may not be ready.
        if (HasFatalFailure()) return;
        fra = hospeda(new TfraOutrasAtuacoes());
        fra->PreparaExibicao(*modulos);
    }
    // The table behind the grid, which holds every confirmed activity row.
    TClientDataSet& tabela() { return modulos->Clones().cdsOutraAtuacao; }
    // The panel edits this clone rather than the grid's table. The tests type into it, and after
    // Confirma they find the same row in the table by its Seq_OutraAtuacao.
    TClientDataSet& clone() { return modulos->Clones().cdsCloneOutraAtuacao; }
    TfraOutrasAtuacoes* fra = nullptr;
};

} // namespace

// The panel stays hidden until Inclui or a row selection opens it. Meanwhile the grid has exactly
// one row for each record of the table.
TEST_F(OutrasAtuacoes, PaginaMostraAsAtuacoesDoAnoEOPainelEscondido)
{
    ASSERT_GT(tabela().RecordCount(), 0);
    EXPECT_EQ(fra->grdOutrasAtuacoes->Modelo().rowCount(), tabela().RecordCount());
    EXPECT_FALSE(fra->pnlOutrasAtuacoes->isVisible());
    EXPECT_EQ(fra->gcpOutrasAtuacoes->Caption(), QStringLiteral("Outras atuações"));
    // The entity column shows the kind's description, not its code.
    tabela().First();
    const QString entidade = tabela().FieldByName("Entidade").AsString();
    EXPECT_FALSE(entidade.isEmpty());
    EXPECT_EQ(fra->grdOutrasAtuacoes->Modelo().index(0, 0).data().toString(), entidade);
    foto(janela.get(), QStringLiteral("wizard_fraOutrasAtuacoes"));
}

// ---- Country and state -------------------------------------------------------------------------------

struct CasoPais {
    // The country code written to Sgl_Pais, exactly as typed, upper or lower case.
    const char* sigla;
    // Whether the state editor and its label are enabled once the page has seen the country.
    bool ufHabilitada;
    const char* ufDepois;      // Cod_UF after the list closed
    const char* nomePais;      // Dsc_Pais after it
};

// Each CasoPais runs against a freshly hosted page with a new row opened by Inclui.
class PaisUF : public OutrasAtuacoes, public ::testing::WithParamInterface<CasoPais> {};

// Cod_UF is set to "TO" before the country so the outcome shows whether the country clears it.
// "BRA" keeps "TO" and names Brasil, while "ARG" empties the state and names Argentina.
TEST_P(PaisUF, OPaisDecideAUF)
{
    const CasoPais caso = GetParam();
    fra->Inclui();
    ASSERT_TRUE(fra->pnlOutrasAtuacoes->isVisible());
    clone().Edit();
    clone().FieldByName("Cod_UF").SetAsString("TO");
    clone().FieldByName("Sgl_Pais").SetAsString(QString::fromLatin1(caso.sigla));
    // PaisEscolhido is what the page runs when the country changes. It must leave the clone in
    // edit so the professor can keep typing.
    fra->PaisEscolhido();
    EXPECT_EQ(fra->edtUF->isEnabled(), caso.ufHabilitada);
    EXPECT_EQ(fra->lblUF->isEnabled(), caso.ufHabilitada);
    EXPECT_EQ(clone().FieldByName("Cod_UF").AsString(), QString::fromUtf8(caso.ufDepois));
    EXPECT_EQ(clone().FieldByName("Dsc_Pais").AsString(), QString::fromUtf8(caso.nomePais));
    EXPECT_EQ(clone().State(), dsEdit);
    // Confirma hides the panel and carries the clone's values into the grid's table, as checked at
    // the next lines.
    fra->Confirma();
    EXPECT_FALSE(fra->pnlOutrasAtuacoes->isVisible());
    ASSERT_TRUE(tabela().Locate("Seq_OutraAtuacao", clone().FieldByName("Seq_OutraAtuacao").AsVariant()));
    EXPECT_EQ(tabela().FieldByName("Dsc_Pais").AsString(), QString::fromUtf8(caso.nomePais));
}

// "bra" shows that a lowercase code is recognised as Brazil and gets the same state handling and
// country name as "BRA".
INSTANTIATE_TEST_SUITE_P(Casos, PaisUF,
                         ::testing::Values(CasoPais{"BRA", true, "TO", "Brasil"}, CasoPais{"bra", true, "TO", "Brasil"},
                                           CasoPais{"ARG", false, "", "Argentina"}));

// This follows the path of a real pick: Escolhe selects the entry, and closing the popup is what
// makes the page write both the code and the name and disable the state editor.
TEST_F(OutrasAtuacoes, EscolherOPaisNaListaGravaASiglaEONome)
{
    fra->Inclui();
    ASSERT_TRUE(fra->lucPaisOutra->Escolhe("ARG"));
    fra->lucPaisOutra->hidePopup();   // the list closes up
    EXPECT_EQ(clone().FieldByName("Sgl_Pais").AsString(), "ARG");
    EXPECT_EQ(clone().FieldByName("Dsc_Pais").AsString(), "Argentina");
    EXPECT_FALSE(fra->edtUF->isEnabled());
}

// ---- A new row ---------------------------------------------------------------------------------------

TEST_F(OutrasAtuacoes, NovaLinhaCanceladaDeixaATabelaIgualByteAByte)
{
    // This is a snapshot of the whole table, change log included, so any trace left by the
    // cancelled row shows up as a byte difference.
    const QByteArray antes = bytes(tabela());
    const int linhas = tabela().RecordCount();
    fra->Inclui();
    // Right after Inclui the panel's row is new, and the table already counts it, which is one
    // more record than before.
    EXPECT_TRUE(fra->NovaLinha());
    EXPECT_EQ(tabela().RecordCount(), linhas + 1);
    // A new row is filled with the base year "2003" and the sample CV's identifier before anything
    // is typed.
    EXPECT_EQ(clone().FieldByName("ANO_BASE").AsString(), "2003");
    EXPECT_EQ(clone().FieldByName("NRO_ID_TARQ").AsString(), daotest::kCv);
    // Typing, and both cursors moved elsewhere before the professor cancels.
    ASSERT_TRUE(fra->edtEntidade->Escolhe("3"));
    tabela().First();
    clone().Cancel();
    clone().First();
    clone().Edit();
    fra->Cancela();
    EXPECT_FALSE(fra->pnlOutrasAtuacoes->isVisible());
    EXPECT_EQ(tabela().RecordCount(), linhas);
    // A cancelled new row must leave the table exactly as it was, not just with the same count.
    EXPECT_EQ(bytes(tabela()), antes);
    // The saved file is the same too.
    SalvaTabela(tabela(), "Fl_Outra_Atuacao", true);
    // The snapshot is loaded into a fresh dataset and read back through Data(). Both sides of the
    // comparison then go through the same serialisation.
    const QByteArray arquivoAntes = [&] {
        TClientDataSet t;
        t.SetData(antes);
        return t.Data();
    }();
    auto salvo = sessao("Fl_Outra_Atuacao");
    EXPECT_EQ(salvo->Data(), arquivoAntes);
}

// Once focus has gone to the grid, the row is no longer treated as new. Cancela then keeps the row
// (one more than before) and discards only the entity typed afterwards, leaving IdLocal_Atividade
// null.
TEST_F(OutrasAtuacoes, NovaLinhaComCliqueNaGradeSoDescartaADigitacao)
{
    const int linhas = tabela().RecordCount();
    fra->Inclui();
    const QVariant chave = clone().FieldByName("Seq_OutraAtuacao").AsVariant();
    fra->grdOutrasAtuacoes->setFocus();
    // The event loop has to run so the focus change is delivered before NovaLinha is asked.
    QApplication::processEvents();
    EXPECT_FALSE(fra->NovaLinha());
    ASSERT_TRUE(fra->edtEntidade->Escolhe("3"));
    fra->Cancela();
    EXPECT_EQ(tabela().RecordCount(), linhas + 1);
    ASSERT_TRUE(tabela().Locate("Seq_OutraAtuacao", chave));
    EXPECT_TRUE(tabela().FieldByName("IdLocal_Atividade").IsNull());
}

TEST_F(OutrasAtuacoes, SelecionarUmaLinhaEditaNoPainelEApagarEsconde)
{
    // Selecting grid row 0 opens the panel on that row. The clone's key must equal the key the
    // grid reports as selected.
    fra->grdOutrasAtuacoes->AcaoLinha(TtkvAcaoLinha::Selecionar, 0, 0);
    ASSERT_TRUE(fra->pnlOutrasAtuacoes->isVisible());
    const QVariant chave = fra->grdOutrasAtuacoes->ChaveSelecionada().value(0);
    EXPECT_EQ(clone().FieldByName("Seq_OutraAtuacao").AsVariant(), chave);
    // The entity editor shows the clone's IdLocal_Atividade as its key, so the panel reflects the
    // selected row.
    EXPECT_EQ(fra->edtEntidade->Chave().toString(), clone().FieldByName("IdLocal_Atividade").AsString());
    foto(janela.get(), QStringLiteral("wizard_fraOutrasAtuacoes_painel"));
    const int linhas = tabela().RecordCount();
    // Apaga removes the selected row from the table, one record fewer and its key no longer found,
    // and it closes the panel.
    fra->Apaga();
    EXPECT_FALSE(fra->pnlOutrasAtuacoes->isVisible());
    EXPECT_EQ(tabela().RecordCount(), linhas - 1);
    EXPECT_FALSE(tabela().Locate("Seq_OutraAtuacao", chave));
}

TEST_F(OutrasAtuacoes, ComentarioAceitaAte60Caracteres)
{
    fra->Inclui();
    fra->edtInstituicaoOutra->setFocus();
    // Seventy characters go into the institution editor, but only the first sixty reach the
    // clone's comment field. The extra ten are dropped as they are typed.
    QTest::keyClicks(fra->edtInstituicaoOutra, QString(70, QLatin1Char('x')));
    EXPECT_EQ(clone().FieldByName("Comentário").AsString(), QString(60, QLatin1Char('x')));
    fra->Confirma();
}

// ---- The chooser -----------------------------------------------------------------------------------------

TEST_F(OutrasAtuacoes, PerguntaAntesDoEscolhedorDecideOEstilo)
{
    fra->Inclui();
    // mensagens.padrao is the answer the message stub gives to every question. Yes selects the
    // course style of the chooser button and No selects the organ style.
    mensagens.padrao = mrYes;
    EXPECT_TRUE(fra->AntesDoEscolhedor());
    EXPECT_EQ(fra->btnInstituicaoOutraAtuacao->enmEstilo(), ieaInstituicaoCurso);
    mensagens.padrao = mrNo;
    EXPECT_TRUE(fra->AntesDoEscolhedor());
    EXPECT_EQ(fra->btnInstituicaoOutraAtuacao->enmEstilo(), ieaInstituicaoOrgao);
    // The question asked before the chooser is the first message shown, and its text comes from
    // TextoPergunta.
    EXPECT_EQ(mensagens.textos().value(0), TfraOutrasAtuacoes::TextoPergunta());

    // "Sim": the chooser opens on the programmes' courses.
    mensagens.padrao = mrYes;
    QString titulo;
    // quandoModal hooks the dialog named tkvConInstituicao. The callback takes the title and
    // closes with mrCancel, so nothing is chosen and IdLocal_Atividade stays null.
    quandoModal("tkvConInstituicao", [&](QWidget* w) {
        titulo = w->windowTitle();
        foto(w, QStringLiteral("wizard_fraOutrasAtuacoes_escolhedor_curso"));
        if (auto* d = qobject_cast<QDialog*>(w)) d->done(mrCancel);
    });
    fra->btnInstituicaoOutraAtuacao->AbreSelecao();
    EXPECT_TRUE(titulo.startsWith(QStringLiteral("Seleção de Instituição/Curso"))) << titulo.toStdString();
    EXPECT_TRUE(clone().FieldByName("IdLocal_Atividade").IsNull());

    // Cancel: the chooser's click opens nothing and says nothing more.
    mensagens.padrao = mrCancel;
    mensagens.pedidos.clear();
    bool abriu = false;
    testsupport::whenModal([&](QWidget* w) {
        abriu = true;
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    }, 500);
    fra->btnInstituicaoOutraAtuacao->AbreSelecao();
    EXPECT_FALSE(abriu);
    // The question is the only message asked for, so nothing else was said after the cancel.
    EXPECT_EQ(mensagens.textos(), QStringList{TfraOutrasAtuacoes::TextoPergunta()});
}

TEST_F(OutrasAtuacoes, RespostaNaoAbreOEscolhedorDeOrgaoEUnidade)
{
    fra->Inclui();
    mensagens.padrao = mrNo;
    QString titulo;
    // The No answer opens the chooser titled for institution and organ. Cancelling it leaves the
    // row untouched.
    quandoModal("tkvConInstituicao", [&](QWidget* w) {
        titulo = w->windowTitle();
        foto(w, QStringLiteral("wizard_fraOutrasAtuacoes_escolhedor"));
        if (auto* d = qobject_cast<QDialog*>(w)) d->done(mrCancel);
    });
    fra->btnInstituicaoOutraAtuacao->AbreSelecao();
    EXPECT_EQ(titulo, QStringLiteral("Seleção de Instituição/Órgão"));
    // Nothing was chosen: the row is as it was.
    EXPECT_TRUE(clone().FieldByName("IdLocal_Atividade").IsNull());

    // A foundation of research (no teaching institution) chosen in the dialog.
    quandoModal("tkvConInstituicao", [&](QWidget* w) {
        QString erro;
        EXPECT_TRUE(AplicaAcaoRoteiro(w, {w->objectName(), TAcaoRoteiro::Define, "lucSigla", "FAPPC", 1}, &erro))
            << erro.toStdString();
        EXPECT_TRUE(AplicaAcaoRoteiro(w, {w->objectName(), TAcaoRoteiro::Clica, "btnConfirma", "", 2}, &erro))
            << erro.toStdString();
    });
    fra->btnInstituicaoOutraAtuacao->AbreSelecao();
    // Choosing that foundation classifies the row as code 9 and copies its country and state. The
    // comment begins with the acronym line, followed by the institution's full name.
    EXPECT_EQ(clone().FieldByName("IdLocal_Atividade").AsString(), "9");
    EXPECT_EQ(clone().FieldByName("Sgl_Pais").AsString(), "BRA");
    EXPECT_EQ(clone().FieldByName("Cod_UF").AsString(), "DF");
    EXPECT_TRUE(clone().FieldByName("Comentário").AsString().startsWith("FAPPC - \r\nFAPPC - FUNDAÇÃO DE AMPARO"));
}

// One chooser result, the entity code and comment it should produce, and the country and state
// copied from the institution.
struct CasoEscolha {
    const char* descricao;
    const char* instituicao;   // external codes, as the dialog hands them back
    const char* orgao;
    const char* curso;
    const char* codigo;        // IdLocal_Atividade
    const char* comentario;
    const char* pais;
    const char* uf;
};

// This builds the chooser's answer the way the dialog would. The institution's values come from
// the database, and the organ and course are filled only when the case gives them.
class Classificacao : public OutrasAtuacoes, public ::testing::WithParamInterface<CasoEscolha> {
protected:
    // The chooser's values for these codes, names read from the CV as the dialog reads them.
    TValoresInstituicao valores(const CasoEscolha& c)
    {
        TValoresInstituicao v;
        // Runs one query with its :c parameter bound to the given code and returns the first value
        // as text.
        auto texto = [this](const QString& sql, const QString& codigo) {
            return db.SelectValue(sql, {{QStringLiteral("c"), codigo}}).toString();
        };
        const QString inst = QString::fromLatin1(c.instituicao);
        v.codigoInstituicao = inst;
        // COALESCE takes the catalogue institution first. When the code is not in the catalogue,
        // it falls back to the entries under the sample CV's identifier in EN_INSTITUICAO_OUTRA.
        const QString sqlNome = QStringLiteral(
            "SELECT COALESCE((SELECT NME_INST FROM EN_INSTITUICAO WHERE COD_INST_VITRUM=:c),"
            " (SELECT NME_INST FROM EN_INSTITUICAO_OUTRA WHERE COD_INST_OUTRA=:c AND NRO_ID_TARQ='7730512946813827'))");
        v.nomeInstituicao = texto(sqlNome, inst);
        v.siglaInstituicao = texto(QStringLiteral(
            "SELECT COALESCE((SELECT SGL_INST FROM EN_INSTITUICAO WHERE COD_INST_VITRUM=:c),"
            " (SELECT SGL_INST FROM EN_INSTITUICAO_OUTRA WHERE COD_INST_OUTRA=:c AND NRO_ID_TARQ='7730512946813827'))"), inst);
        v.codigoPais = texto(QStringLiteral(
            "SELECT COALESCE((SELECT SGL_PAIS FROM EN_INSTITUICAO WHERE COD_INST_VITRUM=:c),"
            " (SELECT SGL_PAIS FROM EN_INSTITUICAO_OUTRA WHERE COD_INST_OUTRA=:c AND NRO_ID_TARQ='7730512946813827'))"), inst);
        // The country's name comes from the code just read. An unknown institution leaves both
        // empty.
        v.nomePais = texto(QStringLiteral("SELECT DSC_ABREV FROM EN_PAIS WHERE SGL_PAIS=:c"), v.codigoPais);
        v.codigoUF = texto(QStringLiteral(
            "SELECT COALESCE((SELECT SGL_UF_END_INST FROM EN_INSTITUICAO WHERE COD_INST_VITRUM=:c),"
            " (SELECT SGL_UF_END_INST FROM EN_INSTITUICAO_OUTRA WHERE COD_INST_OUTRA=:c AND NRO_ID_TARQ='7730512946813827'))"), inst);
        // A name of an earlier choice that no organ replaces stays in the chooser.
        v.nomeOrgao = QStringLiteral("Órgão de uma escolha anterior");
        // An empty C string means the case has no organ, so the placeholder name above stays. The
        // expected comments (for example "UFVAN - \r\n...") show that the classification ignores
        // it when there is no organ code.
        if (*c.orgao) {
            v.codigoOrgao = QString::fromLatin1(c.orgao);
            // An organ is looked up with the same name query as an institution, through its own
            // code.
            v.nomeOrgao = texto(sqlNome, v.codigoOrgao);
        }
        // A course code is filled only when given. The first two cases tell the programme's own
        // course (code 1) apart from another course of the same institution (code 2).
        if (*c.curso) {
            v.codigoCurso = QString::fromLatin1(c.curso);
            v.nomeCurso = texto(QStringLiteral("SELECT DSC_CURSO FROM EN_CURSO WHERE COD_CURSO=:c"), v.codigoCurso);
        }
        return v;
    }
};

TEST_P(Classificacao, EscolhaDaOCodigoDaEntidadeEOComentario)
{
    const CasoEscolha caso = GetParam();
    fra->Inclui();
    // The chooser's answer is applied directly, with no dialog, and the clone remains in edit.
    fra->ClassificaEscolha(valores(caso));
    EXPECT_EQ(clone().State(), dsEdit);   // kept in edit until Confirmar or Cancelar
    EXPECT_EQ(clone().FieldByName("IdLocal_Atividade").AsString(), QString::fromLatin1(caso.codigo)) << caso.descricao;
    // The expected comment is cut to 100 characters because the field keeps at most that many.
    EXPECT_EQ(clone().FieldByName("Comentário").AsString(), QString::fromUtf8(caso.comentario).left(100))
        << caso.descricao;
    EXPECT_EQ(clone().FieldByName("Sgl_Pais").AsString(), QString::fromLatin1(caso.pais));
    EXPECT_EQ(clone().FieldByName("Cod_UF").AsString(), QString::fromLatin1(caso.uf));
    // The country name is expected to be the one EN_PAIS gives for the case's country code.
    EXPECT_EQ(clone().FieldByName("Dsc_Pais").AsString(),
              db.SelectValue("SELECT DSC_ABREV FROM EN_PAIS WHERE SGL_PAIS=:p", {{"p", QString::fromLatin1(caso.pais)}}).toString());
    EXPECT_EQ(fra->edtEntidade->Chave().toString(), QString::fromLatin1(caso.codigo));
    fra->Confirma();
    EXPECT_EQ(clone().State(), dsBrowse);
}

// The comment is the chooser's acronym and organ, then the classification's comment, cut to
// the field's 100 characters.
INSTANTIATE_TEST_SUITE_P(
    Casos, Classificacao,
    ::testing::Values(
        CasoEscolha{"the programme itself", "207100000002", "", "31004016", "1",
                    "UFVAN - \r\nMesma Instituição, Mesmo curso, ", "BRA", "TO"},
        CasoEscolha{"another course of the institution", "207100000002", "", "31004024", "2",
                    "UFVAN - \r\nMesma Instituição, Curso não identificado, Atividade: , ", "BRA", "TO"},
        CasoEscolha{"an organ of the institution: another entity of a federal university", "207100000002",
                    "207103000003", "", "3",
                    "UFVAN - Centro de Ciências Exatas e Tecnologia\r\nUFVAN - CENTRO DE CIÊNCIAS EXATAS E TECNOLOGIA, "
                    "Setor econômico: Educação - Educação superior pública federal, Atividade: ",
                    "BRA", "TO"},
        CasoEscolha{"a state research foundation", "045600000001", "", "", "9",
                    "FAPPC - \r\nFAPPC - FUNDAÇÃO DE AMPARO À PESQUISA DO PLANALTO CENTRAL, Setor econômico: "
                    "Administração pública - Fomento à pesquisa, Atividade: ",
                    "BRA", "DF"},
        CasoEscolha{"the agency", "001200000002", "", "", "4",
                    "NORVA - \r\nNORVA - NORVA - AGÊNCIA FEDERAL DE AVALIAÇÃO DA PÓS-GRADUAÇÃO, Setor econômico: "
                    "Administração pública - Administração pública federal, Atividade: ",
                    "BRA", "DF"},
        CasoEscolha{"a research institute", "099000000000", "", "", "13",
                    "INPAP - \r\nINPAP - INSTITUTO NACIONAL DE PESQUISAS APLICADAS, Setor econômico: Pesquisa e "
                    "desenvolvimento - Instituto público de pesquisa, Atividade: ",
                    "BRA", "SP"},
        CasoEscolha{"a school of sector 6080", "441700000006", "", "", "14",
                    "ETLLS - \r\nETLLS - ESCOLA TÉCNICA LIVRE DE LAGOA SERENA, Setor econômico: Outros setores - "
                    "Ensino não classificado em outro setor, Atividade: ",
                    "BRA", "TO"},
        CasoEscolha{"a company", "123000000006", "", "", "99",
                    "CPDC - \r\nCPDC - COMPANHIA DE PROCESSAMENTO DE DADOS DO CERRADO, Setor econômico: Indústria e "
                    "serviços - Serviços de informática, Atividade: ",
                    "BRA", "GO"},
        CasoEscolha{"a university abroad", "730100000009", "", "", "3",
                    "UNTA - \r\nUNTA - UNIVERSIDAD NACIONAL DE TIERRA ALTA, Setor econômico: Educação - Educação "
                    "superior pública federal, Atividade: ",
                    "ARG", ""},
        CasoEscolha{"the professor's own entry under the programme's institution", "207107000997", "", "", "3",
                    "NESA - \r\nNESA - NÚCLEO DE ESTUDOS DO SEMIÁRIDO, Setor econômico: Educação - Educação superior "
                    "pública federal, Atividade: ",
                    "BRA", "TO"},
        CasoEscolha{"an own entry without a catalogue institution: sector 0", "000200000993", "", "", "99",
                    "COOPTEC - \r\nCOOPTEC - COOPERATIVA DE TECNOLOGIA DO CERRADO DOURADO, Setor econômico:  - , "
                    "Atividade: ",
                    "BRA", "GO"}));

// ---- Proceedings edition dialog --------------------------------------------------------------------------

class EdicaoEvento : public Pagina {
protected:
    // Shortcut to the production module that owns the selected productions and the edition table.
    TdtmDexModuloProducao& producao() { return modulos->Producao(); }
    // Puts the selection on a production of that code.
    int selecionaCodigo(const QString& codigo)
    {
        // This returns the SEQ of the selected production with that type code. The check is
        // EXPECT, not ASSERT, so a missing code lets the test go on with whatever row is current.
        TClientDataSet& s = producao().cdsProducoesSelecionadas;
        EXPECT_TRUE(s.Locate("COD_TIPO_PRODUCAO", codigo));
        return s.FieldByName("SEQ_PRODUCAO").AsInteger();
    }
    QString tituloDoCV(int seq)
    {
        // The title recorded in the CV for that production, which the dialog is expected to fill
        // in for the proceedings.
        return db.SelectValue("SELECT TXT_TITULO_PERIODICO_PUBLIC FROM EN_ARTIGO_TRABALHO_RH WHERE NRO_ID_TARQ=:c AND "
                              "SEQ_PRODUCAO=:s",
                              {{"c", daotest::kCv}, {"s", seq}})
            .toString();
    }
    // Runs the dialog: `acao` acts on it while it is shown; its result.
    int executa(const std::function<void(TfDexEdicaoEvento&)>& acao)
    {
        TfDexEdicaoEvento dlg(janela.get(), &producao());
        // The hook is registered before exec so that it runs inside the dialog's modal loop. The
        // action has to close the dialog itself, or exec never returns.
        testsupport::whenModal([&](QWidget* w) {
            auto* d = qobject_cast<TfDexEdicaoEvento*>(w);
            ASSERT_NE(d, nullptr);
            acao(*d);
        });
        // Returns the dialog's result, which is mrOk after confirm and mrCancel after cancel.
        return dlg.exec();
    }
    // The rows of the session folder's edition file: "SEQ=edition|title".
    QStringList arquivo()
    {
        auto t = sessao("Producao_EdicaoAnais");
        QStringList l;
        // If the session file was never written, the table is not active and the list is empty.
        if (!t->Active()) return l;
        for (t->First(); !t->Eof(); t->Next())
            l << t->FieldByName("SEQ_PRODUCAO").AsString() + "=" + t->FieldByName("EDICAO_ANAIS").AsString() + "|"
                    + t->FieldByName("TITULO_ANAIS").AsString();
        return l;
    }
};

TEST_F(EdicaoEvento, PreencheOTituloDoCVECancelarNaoDeixaLinha)
{
    const int seq = selecionaCodigo("121");
    const QString titulo = tituloDoCV(seq);
    ASSERT_FALSE(titulo.isEmpty());
    QString edicao, tituloMostrado, referencia;
    bool negrito = false;
    const int r = executa([&](TfDexEdicaoEvento& d) {
        edicao = d.edtEdicaoEvento->text();
        tituloMostrado = d.edtTituloAnais->text();
        referencia = d.redTextoProducao->toPlainText();
        // The proceedings title is shown but locked, so it can only come from the CV.
        EXPECT_FALSE(d.edtTituloAnais->isEnabled());
        EXPECT_EQ(d.windowTitle(), TfDexEdicaoEvento::Legenda());
        EXPECT_EQ(d.Tipo->text(), producao().cdsProducoesSelecionadas.FieldByName("Tipo").AsString());
        // The production's title in bold inside the reference.
        const QString tituloProducao = producao().cdsProducoesSelecionadas.FieldByName("Titulo_Producao").AsString();
        // QTextCursor::charFormat gives the format of the character just before the cursor.
        // Placing it one past the title's start therefore reads the first character of the title.
        QTextCursor c = d.redTextoProducao->document()->find(tituloProducao);
        if (!c.isNull()) {
            QTextCursor meio(d.redTextoProducao->document());
            meio.setPosition(c.selectionStart() + 1);
            negrito = meio.charFormat().fontWeight() == QFont::Bold;
        }
        foto(&d, QStringLiteral("wizard_TfDexEdicaoEvento"));
        // The edition typed here must be lost, because the dialog is cancelled.
        QTest::keyClicks(d.edtEdicaoEvento, "XII");
        d.btnCancelarClick(nullptr);
    });
    EXPECT_EQ(r, int(mrCancel));
    EXPECT_TRUE(edicao.isEmpty());
    EXPECT_EQ(tituloMostrado, titulo);
    EXPECT_EQ(referencia, producao().MontaReferencia(seq));
    EXPECT_TRUE(negrito);
    // The file was written to the session folder, without a row for the production.
    EXPECT_TRUE(existeNaSessao("Producao_EdicaoAnais"));
    EXPECT_TRUE(arquivo().filter(QStringLiteral("%1=").arg(seq)).isEmpty());
    EXPECT_FALSE(producao().cdsEdicaoEvento.Locate("SEQ_PRODUCAO", seq));
}

TEST_F(EdicaoEvento, ConfirmarGuardaEReabrirMostraOValorAnterior)
{
    const int seq = selecionaCodigo("122");
    const QString titulo = tituloDoCV(seq);
    EXPECT_EQ(executa([](TfDexEdicaoEvento& d) {
                  QTest::keyClicks(d.edtEdicaoEvento, "XII");
                  d.btnConfirmaClick(nullptr);
              }),
              int(mrOk));
    // After confirming, the file holds exactly one row: the production's SEQ, the typed edition
    // and the CV's title.
    EXPECT_EQ(arquivo(), QStringList{QStringLiteral("%1=XII|%2").arg(seq).arg(titulo)});

    // A new dialog reads the file again: the edition confirmed first is shown.
    producao().cdsEdicaoEvento.EmptyDataSet();
    QString mostrado;
    executa([&](TfDexEdicaoEvento& d) {
        mostrado = d.edtEdicaoEvento->text();
        d.btnCancelarClick(nullptr);
    });
    EXPECT_EQ(mostrado, "XII");
    // Cancelling the second dialog leaves the row written by the first confirmation unchanged.
    EXPECT_EQ(arquivo(), QStringList{QStringLiteral("%1=XII|%2").arg(seq).arg(titulo)});
}

TEST_F(EdicaoEvento, ConfirmarComEdicaoVaziaGuardaALinha)
{
    const int seq = selecionaCodigo("121");
    // Confirming without typing still stores a row for the production, with an empty edition and
    // the CV's title.
    executa([](TfDexEdicaoEvento& d) { d.btnConfirmaClick(nullptr); });
    EXPECT_EQ(arquivo(), QStringList{QStringLiteral("%1=|%2").arg(seq).arg(tituloDoCV(seq))});
}
