// The lookup combo and its search box: typing words in order filters the list, the choice is
// stored into the bound record, a name that matches no row asks for a new entry (posted),
// Enter on a closed combo with one row, the list's own filter kept, the editor mode.
#include "components/utkvLookupCombo.h"

#include "platform/ClientDataSet.h"
#include "support/GuiSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace plat;

namespace {

// Turns UTF-8 literals into QStrings so accented names compare equal to the dataset's values.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Types a text key by key (also letters with accents, which QTest::keyClicks cannot send).
void digita(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        // Anything but a space or an ASCII letter or digit is sent as Qt::Key_unknown, so the
        // combo has to read such characters from the event text.
        Qt::Key tecla = Qt::Key_unknown;
        if (c == QLatin1Char(' ')) tecla = Qt::Key_Space;
        else if (c.unicode() < 128 && c.isLetterOrNumber()) tecla = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, w, tecla, QString(c), Qt::NoModifier);
    }
}

// A window with a record (one row, field COD) and a list (COD, NOME, UF).
struct Janela {
    QWidget janela;
    TClientDataSet registro;
    TDataSource dtsRegistro{&registro};
    TClientDataSet lista;
    TDataSource dtsLista{&lista};
    TtkvLookupCombo* combo = nullptr;
    // One counter per combo event, so each test can check how often each event fired.
    int mudancas = 0, novos = 0, enters = 0, aberturas = 0, fechamentos = 0, confirmacoes = 0;
    QString textoNovo;

    Janela()
    {
        registro.FieldDefs().Add(QStringLiteral("COD"), ftString, 8);
        registro.CreateDataSet();
        // A single empty, posted row gives the combo a bound field with no value, so gravado
        // starts empty.
        registro.Append();
        registro.Post();
        lista.FieldDefs().Add(QStringLiteral("COD"), ftString, 8);
        lista.FieldDefs().Add(QStringLiteral("NOME"), ftString, 75);
        lista.FieldDefs().Add(QStringLiteral("UF"), ftString, 2);
        lista.CreateDataSet();
        const char* linhas[][3] = {
            {"1", "Universidade Federal do Rio de Janeiro", "RJ"},
            {"2", "Universidade do Rio Federal", "RJ"},
            {"3", "Fundação Educacional do Rio Grande", "RS"},
            {"4", "Universidade Federal de Goiás", "GO"},
            {"5", "Instituto Federal do Rio Grande do Sul", "RS"},
            {"6", "Escola Técnica Federal", "TO"},
        };
        for (auto& l : linhas) lista.AppendRecord({u(l[0]), u(l[1]), u(l[2])});
        // Makes the six appended rows the baseline, so ChangeCount starts at zero; the editor test
        // counts list edits from here.
        lista.MergeChangeLog();
        // Orders the list by name, which the arrow-key and clicked-row tests rely on.
        lista.SetIndexFieldNames(QStringLiteral("NOME"));
        janela.resize(420, 200);
        combo = new TtkvLookupCombo(&janela);
        combo->setObjectName(QStringLiteral("lucInstituicao"));
        combo->setGeometry(10, 10, 300, 22);
        // The record and DataField say where the choice is stored; KeyField is the list column
        // stored and ListField the column shown.
        combo->SetDataSource(&dtsRegistro);
        combo->SetDataField(QStringLiteral("COD"));
        combo->SetListSource(&dtsLista);
        combo->SetKeyField(QStringLiteral("COD"));
        combo->SetListField(QStringLiteral("NOME"));
        combo->OnChange = [this](TtkvDBLookupControl&) { ++mudancas; };
        combo->OnNewRecord = [this](TtkvLookupCombo& c) {
            ++novos;
            // Reads SearchText inside the event so the test sees what was typed at the moment of
            // the request.
            textoNovo = c.SearchText();
        };
        combo->OnVKEnter = [this](TtkvLookupCombo&) { ++enters; };
        combo->OnDropDown = [this](TtkvLookupCombo&) { ++aberturas; };
        combo->OnCloseUp = [this](TtkvLookupCombo&) { ++fechamentos; };
        combo->OnConfirm = [this](TtkvLookupCombo&) { ++confirmacoes; };
        janela.show();
        // The combo needs focus and processed events before simulated keys reach it.
        combo->setFocus();
        QApplication::processEvents();
    }

    // The key stored in the bound record; it is empty while nothing has been chosen.
    QString gravado() const { return registro.FieldByName(QStringLiteral("COD")).AsString(); }

    // The names the open list shows, in order.
    QStringList mostrados() const
    {
        QStringList out;
        QTableView* g = combo->Lista()->Grade();
        // Column 0 of the grid model holds the list field, here NOME.
        for (int r = 0; r < g->model()->rowCount(); ++r) out << g->model()->index(r, 0).data().toString();
        return out;
    }
};

} // namespace

TEST(LookupCombo, TypedWordsInOrderFilterTheOpenList)
{
    struct Caso { const char* digitado; QStringList esperado; };
    const Caso casos[] = {
        {"fed rio", {u("Instituto Federal do Rio Grande do Sul"), u("Universidade Federal do Rio de Janeiro")}},
        {"rio fed", {u("Universidade do Rio Federal")}},
        {"FUNDACAO", {u("Fundação Educacional do Rio Grande")}},
        {"goias", {u("Universidade Federal de Goiás")}},
        {"federal", {u("Escola Técnica Federal"), u("Instituto Federal do Rio Grande do Sul"), u("Universidade do Rio Federal"),
                     u("Universidade Federal de Goiás"), u("Universidade Federal do Rio de Janeiro")}},
        {"nada", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        // A fresh window per case, so counters and the list dataset start untouched.
        Janela j;
        digita(j.combo, QString::fromUtf8(c.digitado));
        ASSERT_TRUE(j.combo->ListaAberta());
        // Typing alone drops the list down, firing OnDropDown once.
        EXPECT_EQ(j.aberturas, 1);
        EXPECT_EQ(j.combo->Lista()->SearchText(), QString::fromUtf8(c.digitado));
        EXPECT_EQ(j.mostrados(), c.esperado);
        // The list dataset is filtered while the list is open ...
        EXPECT_EQ(j.lista.RecordCount(), c.esperado.size());
        QTest::keyClick(j.combo, Qt::Key_Escape);
        // ... and whole again, with nothing chosen, once it closed.
        EXPECT_FALSE(j.combo->ListaAberta());
        EXPECT_EQ(j.lista.RecordCount(), 6);
        EXPECT_EQ(j.gravado(), QString());
        EXPECT_EQ(j.mudancas, 0);
        EXPECT_EQ(j.fechamentos, 1);
    }
}

TEST(LookupCombo, BackspaceShortensTheSearchAndLeadingBlanksAreDropped)
{
    Janela j;
    // "goiasx" matches nothing; one Backspace leaves "goias", which matches one row.
    digita(j.combo, QStringLiteral("goiasx"));
    EXPECT_TRUE(j.mostrados().isEmpty());
    QTest::keyClick(j.combo, Qt::Key_Backspace);
    EXPECT_EQ(j.combo->Lista()->SearchText(), QStringLiteral("goias"));
    EXPECT_EQ(j.mostrados(), QStringList{u("Universidade Federal de Goiás")});
    // Five more Backspaces empty the search. "  rio" is then searched as "rio", which matches rows
    // 1, 2, 3 and 5.
    for (int i = 0; i < 5; ++i) QTest::keyClick(j.combo, Qt::Key_Backspace);
    digita(j.combo, QStringLiteral("  rio"));
    EXPECT_EQ(j.combo->Lista()->SearchText(), QStringLiteral("rio"));
    EXPECT_EQ(j.mostrados().size(), 4);
}

TEST(LookupCombo, EnterTakesTheRowWhoseNameDiffersOnlyInCaseOrAccents)
{
    // Spellings that differ only in case, accents and surrounding blanks must all resolve to row
    // 4.
    const char* digitados[] = {"universidade federal de goias", "UNIVERSIDADE FEDERAL DE GOIÁS", "  Universidade Federal de Goiás  "};
    for (const char* d : digitados) {
        SCOPED_TRACE(d);
        Janela j;
        digita(j.combo, QString::fromUtf8(d));
        // Return takes the row whose name matches; processEvents delivers anything the combo
        // posted.
        QTest::keyClick(j.combo, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(j.combo->ListaAberta());
        EXPECT_EQ(j.gravado(), "4");
        EXPECT_EQ(j.combo->KeyValue().toString(), "4");
        EXPECT_EQ(j.combo->Text(), u("Universidade Federal de Goiás"));
        EXPECT_EQ(j.novos, 0);
        EXPECT_EQ(j.enters, 1);
        EXPECT_EQ(j.mudancas, 1);
        EXPECT_EQ(j.registro.State(), dsEdit);   // the record went into edit state
    }
}

TEST(LookupCombo, ANameThatMatchesNoRowIsPostedAsANewEntryRequest)
{
    Janela j;
    // "fed rio" leaves two rows, but no name equals the typed text, so Return posts a new-entry
    // request instead of choosing.
    digita(j.combo, QStringLiteral("fed rio"));
    QTest::keyClick(j.combo, Qt::Key_Return);
    // The request is posted: nothing chosen, no Enter event, not yet raised.
    EXPECT_TRUE(j.combo->PedidoNovoPendente());
    EXPECT_EQ(j.novos, 0);
    EXPECT_EQ(j.enters, 0);
    EXPECT_EQ(j.gravado(), QString());
    // Draining the queue raises OnNewRecord. The search text is kept and the list is whole again
    // with six rows.
    QApplication::processEvents();
    EXPECT_FALSE(j.combo->PedidoNovoPendente());
    EXPECT_EQ(j.novos, 1);
    EXPECT_EQ(j.textoNovo, QStringLiteral("fed rio"));
    EXPECT_EQ(j.combo->SearchText(), QStringLiteral("fed rio"));
    EXPECT_EQ(j.gravado(), QString());
    EXPECT_EQ(j.lista.RecordCount(), 6);

    // Moving in the filtered list after typing takes the row instead.
    digita(j.combo, QStringLiteral("fed rio"));
    // After an explicit move in the filtered list, Return takes the current row rather than asking
    // for a new entry.
    QTest::keyClick(j.combo, Qt::Key_Down);
    QTest::keyClick(j.combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(j.novos, 1);
    EXPECT_EQ(j.gravado(), "1");
    EXPECT_EQ(j.enters, 1);
}

TEST(LookupCombo, EnterOnAClosedComboStoresTheOnlyRowOfItsList)
{
    Janela j;
    // Six rows: Enter chooses nothing.
    QTest::keyClick(j.combo, Qt::Key_Return);
    EXPECT_EQ(j.gravado(), QString());
    EXPECT_EQ(j.enters, 1);
    EXPECT_FALSE(j.combo->ListaAberta());
    // The list's own filter leaves one row.
    j.lista.SetFilter(QStringLiteral("UF='GO'"));
    j.lista.SetFiltered(true);
    QTest::keyClick(j.combo, Qt::Key_Return);
    EXPECT_FALSE(j.combo->ListaAberta());
    EXPECT_EQ(j.gravado(), "4");
    EXPECT_EQ(j.combo->Text(), u("Universidade Federal de Goiás"));
    EXPECT_EQ(j.enters, 2);
    // Storing the only row did not drop the list down.
    EXPECT_EQ(j.aberturas, 0);
}

TEST(LookupCombo, AClickedRowIsTheChoiceAndTheListKeepsItsOwnFilterHandler)
{
    Janela j;
    int proprias = 0;
    // The list's own handler hides the TO row. The combo's search must combine with it: of the
    // five "federal" rows, only four remain.
    j.lista.SetOnFilterRecord([&](TDataSet& d, bool& aceita) {
        ++proprias;
        aceita = d.FieldByName(QStringLiteral("UF")).AsString() != QLatin1String("TO");
    });
    j.lista.SetFiltered(true);
    ASSERT_EQ(j.lista.RecordCount(), 5);
    digita(j.combo, QStringLiteral("federal"));
    EXPECT_EQ(j.mostrados().size(), 4);   // the Escola (TO) stays out
    EXPECT_GT(proprias, 0);
    testsupport::saveScreenshot(j.combo->Lista(), QStringLiteral("components_lookupcombo_lista"));
    QTableView* g = j.combo->Lista()->Grade();
    // In name order the four rows are Instituto…, Universidade do Rio Federal, Universidade
    // Federal de Goiás and Universidade Federal do Rio de Janeiro, so index 2 is the Goiás row.
    const QModelIndex goias = g->model()->index(2, 0);
    ASSERT_EQ(goias.data().toString(), u("Universidade Federal de Goiás"));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(goias).center());
    EXPECT_FALSE(j.combo->ListaAberta());
    EXPECT_EQ(j.gravado(), "4");
    EXPECT_EQ(j.lista.RecordCount(), 5);
    // The counter is reset before Refresh, so a positive count proves the list's own handler still
    // runs after the combo's filter was removed.
    proprias = 0;
    j.lista.Refresh();
    EXPECT_GT(proprias, 0);   // the list's handler is back alone
    testsupport::saveScreenshot(&j.janela, QStringLiteral("components_lookupcombo_escolhido"));
}

TEST(LookupCombo, ClosedArrowsWalkTheListAndAltDownOpensIt)
{
    Janela j;
    QTest::keyClick(j.combo, Qt::Key_Down);
    EXPECT_EQ(j.gravado(), "6");   // the first by name: Escola Técnica Federal
    QTest::keyClick(j.combo, Qt::Key_Down);
    // The second Down steps on to Fundação Educacional do Rio Grande (code 3), and Up goes back.
    EXPECT_EQ(j.gravado(), "3");
    QTest::keyClick(j.combo, Qt::Key_Up);
    EXPECT_EQ(j.gravado(), "6");
    QTest::keyClick(j.combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(j.combo->ListaAberta());
    EXPECT_EQ(j.lista.FieldByName(QStringLiteral("COD")).AsString(), "6");   // opened on the choice
    // End moves to the last name in order, Universidade Federal do Rio de Janeiro, code 1.
    QTest::keyClick(j.combo, Qt::Key_End);
    QTest::keyClick(j.combo, Qt::Key_Up, Qt::AltModifier);   // closes taking the row
    EXPECT_FALSE(j.combo->ListaAberta());
    EXPECT_EQ(j.gravado(), "1");
}

TEST(LookupCombo, AReadOnlyComboNeverStores)
{
    Janela j;
    j.combo->SetReadOnly(true);
    j.lista.SetFilter(QStringLiteral("UF='GO'"));
    j.lista.SetFiltered(true);
    // Return on a one-row list and Down on a closed list would both store a value elsewhere;
    // read-only, the record stays in browse state.
    QTest::keyClick(j.combo, Qt::Key_Return);
    QTest::keyClick(j.combo, Qt::Key_Down);
    EXPECT_EQ(j.gravado(), QString());
    EXPECT_EQ(j.registro.State(), dsBrowse);
}

TEST(LookupCombo, TheRecordDrivesTheTextAndTheCaptionNewShowsWhenEmpty)
{
    Janela j;
    j.combo->SetCaptionNew(QStringLiteral("****** Escolha ******"));
    // While the record holds no key, Text() reports no text, whatever caption is set.
    EXPECT_EQ(j.combo->Text(), QString());
    j.registro.Edit();
    j.registro.FieldByName(QStringLiteral("COD")).SetAsString(QStringLiteral("5"));
    j.registro.Post();
    EXPECT_EQ(j.combo->KeyValue().toString(), "5");
    EXPECT_EQ(j.combo->Text(), u("Instituto Federal do Rio Grande do Sul"));
    EXPECT_EQ(j.mudancas, 0);   // not the professor's choice
    testsupport::saveScreenshot(&j.janela, QStringLiteral("components_lookupcombo_fechado"));
    // Without a record the combo keeps its key itself.
    TtkvLookupCombo solto(&j.janela);
    solto.SetListSource(&j.dtsLista);
    solto.SetKeyField(QStringLiteral("COD"));
    // Two list fields. Index 1 makes NOME the field shown, and CamposLista puts the shown field
    // first.
    solto.SetListField(QStringLiteral("UF;NOME"));
    solto.SetListFieldIndex(1);
    EXPECT_EQ(solto.CampoMostrado(), QStringLiteral("NOME"));
    EXPECT_EQ(solto.CamposLista(), (QStringList{"NOME", "UF"}));
    // DefineTexto finds a row by its shown name regardless of case and returns true. An unknown
    // name returns false and keeps the previous key.
    EXPECT_TRUE(solto.DefineTexto(u("escola técnica federal")));
    EXPECT_EQ(solto.KeyValue().toString(), "6");
    EXPECT_FALSE(solto.DefineTexto(QStringLiteral("Inexistente")));
    EXPECT_EQ(solto.KeyValue().toString(), "6");
}

TEST(LookupCombo, ALongTextShowsWholeInAHintOverTheCombo)
{
    Janela j;
    // At 90 pixels the name of row 1 does not fit, so hovering shows the whole text in the hint
    // window. At 400 pixels the next move hides it.
    j.combo->resize(90, 22);
    j.combo->SelecionaChave(QStringLiteral("1"));
    ASSERT_FALSE(j.combo->TextoCabe());
    QTest::mouseMove(j.combo, QPoint(20, 10));
    EXPECT_TRUE(j.combo->JanelaDica()->isVisible());
    EXPECT_EQ(j.combo->JanelaDica()->text(), u("Universidade Federal do Rio de Janeiro"));
    j.combo->resize(400, 22);
    QTest::mouseMove(j.combo, QPoint(30, 10));
    EXPECT_FALSE(j.combo->JanelaDica()->isVisible());
}

TEST(LookupCombo, TheEditorWritesATypedSpellingIntoTheListOnlyWhereTheOwnerAllows)
{
    for (bool permite : {false, true}) {
        SCOPED_TRACE(permite);
        Janela j;
        j.combo->SetEditorEnabled(true);
        j.combo->SetPermiteEditarLista(permite);
        j.combo->ShowEditor(true);
        ASSERT_TRUE(j.combo->EditorVisivel());
        EXPECT_EQ(j.combo->focusPolicy(), Qt::NoFocus);   // out of the tab order
        // This text differs from row 4 only in case and accents, so Return selects row 4. Only
        // with permission is the typed spelling written into the list, adding one change to its
        // log.
        j.combo->Editor()->setText(QStringLiteral("UNIVERSIDADE FEDERAL DE GOIAS"));
        QTest::keyClick(j.combo->Editor(), Qt::Key_Return);
        EXPECT_FALSE(j.combo->EditorVisivel());
        EXPECT_EQ(j.combo->focusPolicy(), Qt::StrongFocus);
        EXPECT_EQ(j.gravado(), "4");
        const QVariant nome = j.lista.Lookup(QStringLiteral("COD"), QStringLiteral("4"), QStringLiteral("NOME"));
        EXPECT_EQ(nome.toString(), permite ? QStringLiteral("UNIVERSIDADE FEDERAL DE GOIAS") : u("Universidade Federal de Goiás"));
        EXPECT_EQ(j.lista.ChangeCount(), permite ? 1 : 0);
        EXPECT_EQ(j.confirmacoes, 0);
    }
}

TEST(LookupCombo, TheEditorConfirmsATextWithoutRowsAndDropsTheListForAPartialOne)
{
    Janela j;
    j.combo->SetEditorEnabled(true);
    j.combo->ShowEditor(true);
    testsupport::saveScreenshot(&j.janela, QStringLiteral("components_lookupcombo_editor"));
    // A text that matches no row fires OnConfirm and closes the editor without storing anything.
    j.combo->Editor()->setText(QStringLiteral("Academia Inexistente"));
    j.combo->BotaoConfirma()->click();
    EXPECT_EQ(j.confirmacoes, 1);
    EXPECT_FALSE(j.combo->EditorVisivel());
    EXPECT_EQ(j.gravado(), QString());
    // Words of several rows: the list drops down filtered by them.
    j.combo->ShowEditor(true);
    // Text matching two rows is not confirmed; the list drops down filtered to them instead.
    j.combo->Editor()->setText(QStringLiteral("fed rio"));
    j.combo->ConfirmaEditor();
    EXPECT_EQ(j.confirmacoes, 1);
    ASSERT_TRUE(j.combo->ListaAberta());
    EXPECT_EQ(j.mostrados().size(), 2);
    QTest::keyClick(j.combo, Qt::Key_Escape);
    // An empty text only confirms.
    j.combo->ShowEditor(true);
    j.combo->Editor()->clear();
    j.combo->ConfirmaEditor();
    EXPECT_EQ(j.confirmacoes, 2);
    // Escape leaves the editor.
    j.combo->ShowEditor(true);
    QTest::keyClick(j.combo->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(j.combo->EditorVisivel());
}

TEST(LookupCombo, InEditorModeANewEntryRequestOpensTheEditorAndConfirmsAfterTheEvent)
{
    Janela j;
    j.combo->SetEditorEnabled(true);
    // The owner registers the new entry when asked: the editor's confirm then finds it.
    j.combo->OnNewRecord = [&](TtkvLookupCombo& c) {
        ++j.novos;
        EXPECT_TRUE(c.EditorVisivel());
        EXPECT_EQ(c.Editor()->text(), QStringLiteral("Academia Nova"));
        j.lista.AppendRecord({"7", "Academia Nova", "TO"});
    };
    digita(j.combo, QStringLiteral("Academia Nova"));
    QTest::keyClick(j.combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(j.novos, 1);
    EXPECT_FALSE(j.combo->EditorVisivel());
    EXPECT_EQ(j.gravado(), "7");
}
