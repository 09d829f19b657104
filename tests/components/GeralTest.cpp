/*
 * Checks text helpers against tables of inputs and expected outputs. Names are turned into
 * citation forms in a Portuguese and a Spanish style. Text has its accents and punctuation
 * removed, search keys are built from it, and the words of a title are matched and capitalised.
 * CPF numbers are validated, and DigitoVerificador must raise plat::Exception on input that is too
 * short or holds a letter.
 */
#include "components/utkvGeral.h"
#include "environment/uDexGlobal.h"
#include "platform/Exceptions.h"

#include "support/TestSupport.h"
#include <gtest/gtest.h>

// An input and its expected output, both written in UTF-8.
struct Caso { const char* entrada; const char* esperado; };

TEST(FormaCitacao, PortugueseFormTable)
{
    // The last surname goes first in capitals, together with a following FILHO or JÚNIOR. The
    // other names come after the comma, with particles in lower case. Text that already has a
    // comma is kept unchanged, and a single word is only put in capitals.
    const Caso casos[] = {
        {"joão souza filho", "SOUZA FILHO, João"},
        {"Maria Clara da Silva", "SILVA, Maria Clara da"},
        {"Ana", "ANA"},
        {"Silva, Ana", "Silva, Ana"},
        {"", ""},
        {"   ", ""},
        {"  pedro   DOS  santos  ", "SANTOS, Pedro dos"},
        {"José de Souza Júnior", "SOUZA JÚNIOR, José de"},
        {"Carlos Fº", "CARLOS Fº,"},
        {"ana e maria das dores", "DORES, Ana e Maria das"},
        {"Renato\tD'Ávila", "D'ÁVILA, Renato"},
        {"Σωκράτης Πλάτων", "ΠΛΆΤΩΝ, Σωκράτης"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormaCitacaoPortugues(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << c.entrada;
}

TEST(FormaCitacao, SpanishFormTable)
{
    // The whole result is in capitals. "Pedro Lopez" comes back whole, with a bare comma at the
    // end.
    const Caso casos[] = {
        {"Juan Carlos de la Fuente Garcia", "DE LA FUENTE GARCIA, JUAN CARLOS"},
        {"Garcia, Juan ", "GARCIA, JUAN"},
        {"Pedro Lopez", "PEDRO LOPEZ,"},
        {"Maria del Carmen Ruiz y Soto", "RUIZ Y SOTO, MARIA DEL CARMEN"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormaCitacaoEspanhol(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << c.entrada;
}

TEST(TextUtilities, AccentsSearchKeysAndPunctuation)
{
    EXPECT_EQ(SemAcentos(QString::fromUtf8("ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ àáâãä ç èéêë ìíîï ñ òóôõö ùúûü")),
              "AAAAA C EEEE IIII N OOOOO UUUU aaaaa c eeee iiii n ooooo uuuu");
    EXPECT_EQ(SemAcentos(QString::fromUtf8("D`Ávila´s Ø")), QString::fromUtf8("D Avila s Ø"));
    // The result is trimmed, without accents, in capitals and cut to 18 characters: "PROGRAMACAO
    // DE COM" is exactly 18.
    EXPECT_EQ(ChaveBusca(QString::fromUtf8("  programação de computadores avançada")), "PROGRAMACAO DE COM");
    EXPECT_EQ(ChaveBusca(""), "");
    // Signs become blanks while accented letters are kept.
    EXPECT_EQ(LimpaPontuacao(QString::fromUtf8("  (Ciência) da Computação: teoria/prática.  ")),
              QString::fromUtf8(" Ciência  da Computação  teoria prática "));
    EXPECT_EQ(LimpaPontuacao(QString::fromUtf8("a¨b´c|d\\e")), "a b c d e");
}

TEST(TextUtilities, WordsInOrderAndExactLists)
{
    EXPECT_TRUE(ContemPalavras("ciencia comp", QString::fromUtf8("Ciência da Computação")));
    // Accents and case are ignored and a word may match the start of a longer word, so this second
    // call fails only because the words are in the other order.
    EXPECT_FALSE(ContemPalavras("comp ciencia", QString::fromUtf8("Ciência da Computação")));
    EXPECT_TRUE(ContemPalavras("", "qualquer"));
    EXPECT_FALSE(ContemPalavras("fisica", QString::fromUtf8("Química")));
    EXPECT_TRUE(ExisteTexto("B", {"A", "B"}));
    EXPECT_FALSE(ExisteTexto("b", {"A", "B"}));
    EXPECT_EQ(IndiceTexto("C", {"A", "B"}), -1);
}

TEST(TextUtilities, TitleWords)
{
    // Runs of blanks collapse and particles go to lower case; IV stays in capitals while XXI does
    // not.
    EXPECT_EQ(PalavrasTitulo(QString::fromUtf8("CONGRESSO  brasileiro DE física iv a ÓPTICA xxi")),
              (QStringList{"Congresso", "Brasileiro", "de", QString::fromUtf8("Física"), "IV", "a", QString::fromUtf8("Óptica"), "Xxi"}));
    EXPECT_TRUE(PalavrasTitulo("   ").isEmpty());
}

TEST(ValidaCPF, Table)
{
    struct { const char* cpf; bool valido; } casos[] = {
        {"11144477735", true},
        {"111.444.777-35", true},
        {"111.444.777-36", false},
        {"11111111111", false},       // all digits equal
        {"1114447773", false},        // ten digits
        {"", false},
        {"111a44477735", false},      // letter among the first eleven characters
        {"11144477735 x", true},      // trailing text after the number
        {"529.982.247-25", true},
        {"١١١٤٤٤٧٧٧٣٥", false},       // non-Latin digits
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidaCPF(QString::fromUtf8(c.cpf)), c.valido) << c.cpf;
}

TEST(DigitoVerificador, AppendsWeightedModulo11Digit)
{
    EXPECT_EQ(DigitoVerificador("12345678901"), "123456789010");
    EXPECT_EQ(DigitoVerificador("00000000000"), "000000000000");
    // Input longer than eleven characters is cut before the digit is appended, so 13 digits give
    // the result of their first 11.
    EXPECT_EQ(DigitoVerificador("1234567890123"), "123456789010"); // cut to eleven
    EXPECT_EQ(DigitoVerificador("00010000099"), "000100000991");
    // Too few digits or a letter raise plat::Exception instead of giving a digit.
    EXPECT_THROW(DigitoVerificador("12345"), plat::Exception);
    EXPECT_THROW(DigitoVerificador("1234567890a"), plat::Exception);
}
