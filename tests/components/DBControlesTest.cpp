// The data-aware controls of the pages on an in-memory record: what each shows, when it
// writes, what a refused value does, the year rule of the spin edit, the lookup list's
// shown fields and keys, and the memo's typing limit.
#include "components/utkvDBControles.h"

#include "components/utkvDialogs.h"
#include "platform/ClientDataSet.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace plat;

namespace {

// A window over one record (NOME text of 10, QTD integer, UF text of 2, OBS text of 20,
// ATIVO "S"/"N") and a list of states (SGL, NOME).
class Controles : public ::testing::Test {
protected:
    QWidget janela;
    TClientDataSet registro;
    TDataSource fonte{&registro};
    TClientDataSet lista;
    QStringList mensagens;
    TApresentadorMensagem anterior;

    void SetUp() override
    {
        registro.FieldDefs().Add(QStringLiteral("NOME"), ftString, 10);
        registro.FieldDefs().Add(QStringLiteral("QTD"), ftInteger, 0);
        registro.FieldDefs().Add(QStringLiteral("UF"), ftString, 2);
        registro.FieldDefs().Add(QStringLiteral("OBS"), ftString, 20);
        registro.FieldDefs().Add(QStringLiteral("ATIVO"), ftString, 1);
        registro.CreateDataSet();
        registro.Append();
        registro.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Ana"));
        registro.FieldByName(QStringLiteral("UF")).SetAsString(QStringLiteral("df"));
        registro.Post();
        lista.FieldDefs().Add(QStringLiteral("SGL"), ftString, 2);
        lista.FieldDefs().Add(QStringLiteral("NOME"), ftString, 30);
        lista.CreateDataSet();
        for (auto [s, n] : {std::pair{"DF", "DISTRITO FEDERAL "}, {"GO", "GOIAS"}, {"SP", "SAO PAULO"}}) {
            lista.Append();
            lista.FieldByName(QStringLiteral("SGL")).SetAsString(QString::fromLatin1(s));
            lista.FieldByName(QStringLiteral("NOME")).SetAsString(QString::fromLatin1(n));
            lista.Post();
        }
        lista.First();
        new QVBoxLayout(&janela);
        anterior = DefineApresentadorMensagem([this](const TPedidoMensagem& p) {
            mensagens << p.texto;
            return TRespostaMensagem{mrOk, false};
        });
    }
    void TearDown() override { DefineApresentadorMensagem(anterior); }

    template <class T>
    T* poe(T* c)
    {
        janela.layout()->addWidget(c);
        return c;
    }
    QString valor(const char* campo) { return registro.FieldByName(QString::fromLatin1(campo)).AsString(); }
};

TEST_F(Controles, EditColocaEmEdicaoAoDigitarEGravaAoSairOuAntesDoPost)
{
    auto* e = poe(new TtkvDBEdit);
    e->SetDataSource(&fonte);
    e->SetDataField(QStringLiteral("NOME"));
    auto* outro = poe(new QLineEdit);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_EQ(e->text(), "Ana");
    // The typing is limited to the field's size.
    EXPECT_EQ(e->maxLength(), 10);

    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, "Bia");
    // The record is being changed, the text kept, the field not yet written.
    EXPECT_EQ(registro.State(), dsEdit);
    EXPECT_EQ(e->text(), "Bia");
    EXPECT_EQ(valor("NOME"), "Ana");
    outro->setFocus();
    EXPECT_EQ(valor("NOME"), "Bia");

    // Typing and posting without leaving: the post takes the pending text.
    e->setFocus();
    QTest::keyClicks(e, "na");
    registro.Post();
    EXPECT_EQ(valor("NOME"), "Biana");
    EXPECT_FALSE(e->isModified());

    // An emptied text clears the field; a cancel shows the stored value again.
    e->clear();
    QTest::keyClicks(e, "X");
    registro.Cancel();
    EXPECT_EQ(e->text(), "Biana");
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    outro->setFocus();
    EXPECT_TRUE(registro.FieldByName(QStringLiteral("NOME")).IsNull());
    testsupport::saveScreenshot(&janela, QStringLiteral("components_dbcontroles_edit"));
}

TEST_F(Controles, EditRecusadoMostraAMensagemEOValorDoCampo)
{
    registro.FieldByName(QStringLiteral("QTD")).OnValidate = [](TField& f) {
        if (f.AsInteger() < 0) throw Exception(QStringLiteral("Quantidade negativa"));
    };
    auto* e = poe(new TtkvDBEdit);
    e->SetDataSource(&fonte);
    e->SetDataField(QStringLiteral("QTD"));
    auto* outro = poe(new QLineEdit);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    e->setFocus();
    QTest::keyClicks(e, "-3");
    outro->setFocus();
    EXPECT_EQ(mensagens, QStringList{"Quantidade negativa"});
    EXPECT_TRUE(registro.FieldByName(QStringLiteral("QTD")).IsNull());
    EXPECT_EQ(e->text(), "");
    // An abort refuses silently.
    registro.FieldByName(QStringLiteral("QTD")).OnValidate = [](TField&) { throw EAbort(QString()); };
    e->setFocus();
    QTest::keyClicks(e, "7");
    outro->setFocus();
    EXPECT_EQ(mensagens.size(), 1);
    EXPECT_EQ(e->text(), "");
}

TEST_F(Controles, EditSomenteLeituraOuFonteSemEdicaoAutomaticaNaoMudaORegistro)
{
    fonte.SetAutoEdit(false);
    auto* e = poe(new TtkvDBEdit);
    e->SetDataSource(&fonte);
    e->SetDataField(QStringLiteral("NOME"));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    e->setFocus();
    QTest::keyClicks(e, "z");
    // The record cannot go into edit: the control shows the value again.
    EXPECT_EQ(registro.State(), dsBrowse);
    EXPECT_EQ(e->text(), "Ana");
    // A lookup text (a code shown as its name) is not limited by the field's size.
    e->Texto = [](const QVariant& v) { return QStringLiteral("Nome completo de ") + v.toString(); };
    e->setReadOnly(true);
    e->mostra();
    EXPECT_EQ(e->text(), "Nome completo de Ana");
}

TEST_F(Controles, ListaMostraCamposJuntosEComparaChavesSemCaixa)
{
    auto* c = poe(new TtkvDBLookupComboBox);
    c->SetDataSource(&fonte);
    c->SetDataField(QStringLiteral("UF"));
    lista.Last();
    c->SetListSource(&lista, QStringLiteral("SGL"), QStringLiteral("SGL;NOME"));
    // Read without moving the list's cursor; fields trimmed and joined.
    EXPECT_TRUE(lista.Eof() || lista.FieldByName(QStringLiteral("SGL")).AsString() == "SP");
    ASSERT_EQ(c->count(), 3);
    EXPECT_EQ(c->itemText(0), "DF - DISTRITO FEDERAL");
    // The record holds "df": the item "DF" shows.
    EXPECT_EQ(c->currentIndex(), 0);
    EXPECT_EQ(c->Chave().toString(), "df");
    EXPECT_EQ(c->ItemDaChave(QStringLiteral("go")), 1);

    int fechou = 0;
    c->AoFechar = [&] { ++fechou; };
    ASSERT_TRUE(c->Escolhe(QStringLiteral("sp")));
    EXPECT_EQ(registro.State(), dsEdit);
    EXPECT_EQ(valor("UF"), "SP");
    EXPECT_EQ(c->TextoMostrado(), "SP - SAO PAULO");
    EXPECT_FALSE(c->Escolhe(QStringLiteral("XX")));
    EXPECT_EQ(valor("UF"), "SP");
    c->hidePopup();
    EXPECT_EQ(fechou, 1);

    // The professor's choice (the list's activation) writes the key.
    emit c->activated(1);
    EXPECT_EQ(valor("UF"), "GO");
    registro.Post();
    // A refused key leaves the field and shows it again.
    registro.FieldByName(QStringLiteral("UF")).OnValidate = [](TField& f) {
        if (f.AsString() == "DF") throw Exception(QStringLiteral("UF recusada"));
    };
    EXPECT_FALSE(c->Escolhe(QStringLiteral("DF")));
    EXPECT_EQ(mensagens, QStringList{"UF recusada"});
    EXPECT_EQ(valor("UF"), "GO");
    EXPECT_EQ(c->currentIndex(), 1);
    // A cleared field shows no item; a closed record empties the control.
    registro.Edit();
    registro.FieldByName(QStringLiteral("UF")).Clear();
    EXPECT_EQ(c->currentIndex(), -1);
    registro.Cancel();
    registro.Close();
    EXPECT_EQ(c->currentIndex(), -1);
    EXPECT_FALSE(c->Escolhe(QStringLiteral("SP")));
}

TEST_F(Controles, ListaVaziaELidaQuandoAListaAbre)
{
    lista.Close();
    auto* c = poe(new TtkvDBLookupComboBox);
    c->SetListSource(&lista, QStringLiteral("SGL"), QStringLiteral("NOME"));
    c->SetDataSource(&fonte);
    c->SetDataField(QStringLiteral("UF"));
    EXPECT_EQ(c->count(), 0);
    lista.Open();
    registro.Edit();
    registro.FieldByName(QStringLiteral("UF")).SetAsString(QStringLiteral("GO"));
    EXPECT_EQ(c->count(), 3);
    EXPECT_EQ(c->TextoMostrado(), "GOIAS");
}

struct CasoMemo {
    const char* digitado;
    int maximo;
    const char* gravado;
};

class Memo : public Controles, public ::testing::WithParamInterface<CasoMemo> {};

TEST_P(Memo, LimiteContaAQuebraComoDoisCaracteres)
{
    const CasoMemo caso = GetParam();
    auto* m = poe(new TtkvDBMemo);
    m->Maximo = caso.maximo;
    m->SetDataSource(&fonte);
    m->SetDataField(QStringLiteral("OBS"));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    m->setFocus();
    const QStringList linhas = QString::fromUtf8(caso.digitado).split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        if (i > 0) QTest::keyClick(m, Qt::Key_Return);
        QTest::keyClicks(m, linhas[i]);
    }
    EXPECT_EQ(valor("OBS"), QString::fromUtf8(caso.gravado));
    QString mostrado = QString::fromUtf8(caso.gravado);
    mostrado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(m->toPlainText(), mostrado);
}

INSTANTIATE_TEST_SUITE_P(Casos, Memo,
                         ::testing::Values(CasoMemo{"abc", 5, "abc"}, CasoMemo{"abcdefg", 5, "abcde"},
                                           // "ab\r\nc": the break takes two of the five.
                                           CasoMemo{"ab\ncdef", 5, "ab\r\nc"},
                                           // A break that would be cut in half is left out.
                                           CasoMemo{"abcd\nef", 5, "abcde"},
                                           // Without a limit of its own, the field's size (20).
                                           CasoMemo{"0123456789012345678901234", 0, "01234567890123456789"}));

TEST_F(Controles, MemoMostraQuebrasGuardadasENaoEscreveComRegistroFechado)
{
    registro.Edit();
    registro.FieldByName(QStringLiteral("OBS")).SetAsString(QStringLiteral("um\r\ndois"));
    registro.Post();
    auto* m = poe(new TtkvDBMemo);
    m->SetDataSource(&fonte);
    m->SetDataField(QStringLiteral("OBS"));
    EXPECT_EQ(m->toPlainText(), "um\ndois");
    EXPECT_EQ(registro.State(), dsBrowse);
    registro.Close();
    EXPECT_TRUE(m->isReadOnly());
    m->setPlainText(QStringLiteral("tres"));
    registro.Open();
    EXPECT_EQ(valor("OBS"), "um\r\ndois");
    EXPECT_FALSE(m->isReadOnly());
}

TEST_F(Controles, CaixaGravaOsValoresMarcadoEDesmarcado)
{
    auto* c = poe(new TtkvDBCheckBox(QStringLiteral("Ativo")));
    c->ValorMarcado = QStringLiteral("S");
    c->ValorDesmarcado = QStringLiteral("N");
    c->SetDataSource(&fonte);
    c->SetDataField(QStringLiteral("ATIVO"));
    EXPECT_FALSE(c->isChecked());
    c->click();
    EXPECT_EQ(valor("ATIVO"), "S");
    c->click();
    EXPECT_EQ(valor("ATIVO"), "N");
    c->SetReadOnly(true);
    c->click();
    EXPECT_EQ(valor("ATIVO"), "N");
    EXPECT_FALSE(c->isChecked());
}

} // namespace
