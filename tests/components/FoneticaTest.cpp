/*
 * Checks the phonetic keys of names. ChavesFoneticas gives one eight-character key for each kept
 * word of a name, and NomesSemelhantes compares two lists of keys or of plain words. Tables of
 * names and their expected keys fix the spelling rules, and separate tables check the smaller
 * helpers each on its own. Expected keys are written without padding and are padded to eight
 * characters by chaves before being compared.
 */
#include "components/utkvFoneticaBR.h"

#include <gtest/gtest.h>

namespace {

// Reads a literal as UTF-8, so accented and non-Latin names reach the code as real characters.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Keys as written in the tables below: without their padding blanks.
QStringList chaves(std::initializer_list<const char*> semPreenchimento)
{
    QStringList r;
    // leftJustified pads on the right and never shortens. For example, "8CAB" becomes "8CAB" plus
    // four blanks, and "" becomes eight blanks, which is the key of a word made only of H.
    for (const char* c : semPreenchimento) r << QString::fromLatin1(c).leftJustified(8, QLatin1Char(' '));
    return r;
}

// Shows a list as "[a|b]", so failure messages make empty lists and padded keys visible; an empty
// list shows as "[]".
QString mostra(const QStringList& l) { return QLatin1Char('[') + l.join(QLatin1Char('|')) + QLatin1Char(']'); }

// One row of the key table: a name and its expected keys in word order, without padding.
struct CasoChave {
    const char* nome;
    std::initializer_list<const char*> esperado;
};

} // namespace

TEST(ChavesFoneticas, ExamplesAndRules)
{
    // There is one key for each kept word. Stop words and one-letter words add none, so "JOAO DA
    // SILVA" gives two keys and "A" gives none. Read with the CodigoSom table, JORGE is J=8, O=C,
    // R=D, G=2, E=4, and GEORGE reaches the same key.
    const CasoChave casos[] = {
        // the worked examples
        {"JOAO DA SILVA", {"8CAB", "4D5A"}},
        {"JORGE", {"8CD24"}},
        {"GEORGE", {"8CD24"}},
        {"MARIA HELENA", {"BAD4A", "494BA"}},
        {"A", {}},
        // doubled letters collapse
        {"ANNA", {"ABA"}},
        {"ANA", {"ABA"}},
        // final AO becomes AM only when something follows it; the end is never decided
        {"JOAO", {"8CAC"}},
        {"JOAO DOS SANTOS JR", {"8CAB", "4AB3CE"}},
        // L: kept at the end of the name, R before a blank or consonant, kept at a word start
        {"MANUEL", {"BABC49"}},
        {"MANUEL SOUZA", {"BABC4D", "4CEA"}},
        {"MILHO", {"B494C"}},
        {"MILIO", {"B494C"}},
        // C and S
        {"CECILIA", {"E4E494A"}},
        {"SESILIA", {"4E494A"}},
        {"CHICO", {"F42C"}},
        {"XICO", {"F42C"}},
        {"NASCIMENTO", {"BAE4B4B3"}},
        {"NASIMENTO", {"BAE4B4B3"}},
        {"SHIRLEY", {"4F4D94"}},
        {"SCHMIDT", {"4FB434"}},
        // G, Q, P
        {"GUERRA", {"24DA"}},
        {"GERRA", {"84DA"}},
        {"QUEIROZ", {"24DCE"}},
        {"KEIROZ", {"24DCE"}},
        {"PHILIPE", {"549414"}},
        {"FILIPE", {"549414"}},
        {"BAPTISTA", {"1A34E3A"}},
        {"BATISTA", {"1A34E3A"}},
        // hyphen joins the words
        {"ANA-MARIA", {"ABABAD4A"}},
        {"ANA MARIA", {"ABA", "BAD4A"}},
        // a word of H alone keeps a key of blanks
        {"H-H", {""}},
        {"SILVA H.X", {"4D5A", ""}},
        // doubles are compared as typed: "ÁA" is not a one-letter word
        {"ÁA", {"A"}},
        // digits keep their own codes and separate numbers from each other
        {"ANA 2", {"ABA"}},
        {"ANA 23", {"ABA", "cd"}},
        {"ANA 32", {"ABA", "dc"}},
    };
    // Each name is checked on its own, and the keys obtained are printed in brackets, so a wrong
    // count or wrong padding shows in the failure message.
    for (const auto& c : casos) {
        const QStringList esperado = chaves(c.esperado);
        const QStringList obtido = ChavesFoneticas(u(c.nome));
        EXPECT_EQ(obtido, esperado) << c.nome << " gave " << mostra(obtido).toStdString();
    }
}

TEST(ChavesFoneticas, NamesWithoutKey)
{
    // None of these yields a key: blanks, signs, names made only of stop words or single letters,
    // Roman numerals, and scripts outside Windows-1252, whose characters count as blanks.
    const char* nomes[] = {"", "   ", "A", "H", "-", "...", "DA DE DOS", "A E I O", "DA E DO", "XXI II IV",
                           "ИВАН ПЕТРОВ", "😀"};
    for (const char* n : nomes)
        EXPECT_TRUE(ChavesFoneticas(u(n)).isEmpty()) << n << " gave " << mostra(ChavesFoneticas(u(n))).toStdString();
}

TEST(ChavesFoneticas, SpellingVariantsGiveTheSameKeys)
{
    // Each pair is two spellings that must give the same keys, and the second spelling must give
    // at least one key.
    const std::pair<const char*, const char*> pares[] = {
        {"JOÃO DA SILVA", "JOAO DA SILVA"},
        {"joão da silva", "JOAO DA SILVA"},
        {"JOAO  DA    SILVA", "JOAO DA SILVA"},
        {"José", "JOSE"},
        {"Maria Hélena", "MARIA HELENA"},
        {"Ëlza Çôrtes", "ELZA CORTES"},
        {"E SILVA", "SILVA"},
        // blanks and signs around the name do not change its keys
        {" SILVA", "SILVA"},
        {"   JOAO DA SILVA  ", "JOAO DA SILVA"},
        {"(SILVA)", "SILVA"},
        {"\"JOAO\"", "JOAO"},
        // text ends at its first zero character
        {"JOAO\0DA SILVA", "JOAO"},
        // characters without a Windows-1252 form count as blanks
        {"MARIA\xe2\x80\x83HELENA", "MARIA HELENA"},
        {"JOAO ДА SILVA", "JOAO SILVA"},
    };
    for (const auto& [a, b] : pares) {
        // The string_view comparison sees only the text before the zero, "JOAO", and among the
        // first members only the embedded-zero literal has that text. That literal is rebuilt with
        // its full 13 bytes, so the zero reaches ChavesFoneticas.
        const QString na = a == std::string_view("JOAO\0DA SILVA") ? QString::fromUtf8("JOAO\0DA SILVA", 13) : u(a);
        EXPECT_EQ(ChavesFoneticas(na), ChavesFoneticas(u(b))) << a << " / " << b;
        EXPECT_FALSE(ChavesFoneticas(u(b)).isEmpty()) << b;
    }
    // The zero ends the text, so only JOAO's key "8CAC" remains, the same key as for "JOAO" alone.
    EXPECT_EQ(ChavesFoneticas(QString::fromUtf8("JOAO\0DA SILVA", 13)), chaves({"8CAC"}));
    // a letter outside Windows-1252 is no letter at all
    EXPECT_EQ(ChavesFoneticas(u("ŁUKASZ")), chaves({"C2AE"}));
    // Š drops out in the same way, so the name is keyed as ILVA and does not share SILVA's key
    // "4D5A".
    EXPECT_EQ(ChavesFoneticas(u("ŠILVA")), chaves({"495A"}));
}

TEST(ChavesFoneticas, AppendsToTheGivenList)
{
    // The list starts non-empty to show that this overload appends instead of replacing. "DA", a
    // stop word alone, appends nothing.
    QStringList lista{QStringLiteral("antes")};
    ChavesFoneticas(u("MARIA HELENA"), lista);
    ChavesFoneticas(u("DA"), lista);
    ChavesFoneticas(u("JORGE"), lista);
    EXPECT_EQ(lista, QStringList{QStringLiteral("antes")} + chaves({"BAD4A", "494BA", "8CD24"}));
}

TEST(ChavesFoneticas, LongNamesAreCutAt300Characters)
{
    // 49 times "MARIA " (294) + "PEDRO" = 299 characters; the 300th is the blank before SOUZA.
    QString base = QStringLiteral("MARIA ").repeated(49) + QStringLiteral("PEDRO");
    ASSERT_EQ(base.size(), 299);
    QStringList esperado;
    for (int k = 0; k < 49; ++k) esperado << chaves({"BAD4A"});
    esperado << chaves({"143DC"});
    // " SOUZA" lies wholly past the 300-character cut, so the keys stop at PEDRO: 49 keys for
    // MARIA, then "143DC".
    EXPECT_EQ(ChavesFoneticas(base + QStringLiteral(" SOUZA")), esperado);
    // With S in place of the blank, the 300th character belongs to PEDROS. That word is kept and
    // gives the 50th key, "143DCE", and SOUZA is still cut off.
    EXPECT_EQ(ChavesFoneticas(base + QStringLiteral("S SOUZA")).size(), 50);
    EXPECT_EQ(ChavesFoneticas(base + QStringLiteral("S SOUZA")).last(), chaves({"143DCE"}).first());

    // Characters count once each, whatever their size in memory.
    QString acentos = QStringLiteral("MÁRIA ").repeated(49) + QStringLiteral("PEDRO");
    // Á counts as one character like A, so the cut falls at the same place and the keys equal
    // those of the unaccented name.
    EXPECT_EQ(ChavesFoneticas(acentos + QStringLiteral(" SOUZA")), esperado);
    QString emojis = QStringLiteral("PEDRO ") + u("😀").repeated(150) + QStringLiteral(" MARIA");
    ASSERT_GT(emojis.size(), 300);   // 312 UTF-16 units, 162 characters
    // Counted in characters the text is under the limit, so MARIA survives; the emoji count as
    // blanks and add no key.
    EXPECT_EQ(ChavesFoneticas(emojis), chaves({"143DC", "BAD4A"}));
}

TEST(ChavesFoneticas, PaddingIsPartOfTheKey)
{
    const QStringList k = ChavesFoneticas(u("SILVA"));
    ASSERT_EQ(k.size(), 1);
    EXPECT_EQ(k.first(), QStringLiteral("4D5A    "));
    EXPECT_NE(k.first(), QStringLiteral("4D5A4   "));
    // Keys are compared whole, so "4D5A4" plus padding does not match SILVA's key, although it
    // begins with it.
    EXPECT_FALSE(NomesSemelhantes(QStringList{QStringLiteral("4D5A4   ")}, k));
    // Every key is exactly eight characters long. This includes NASCIMENTO's full-length key and
    // the all-blank key of H-H.
    for (const QString& c : ChavesFoneticas(QStringLiteral("NASCIMENTO JOAO H-H A PEDRO")))
        EXPECT_EQ(c.size(), 8) << c.toStdString();
}

TEST(PadraoChave, InsertsVowelAfterBareConsonantsAndPads)
{
    // A bare consonant code gains a 4 unless a vowel code, D or 9 follows it, and the result is
    // padded or cut to eight. Traced on "1234567": 1, 2, 3 and 5 each gain a 4 and the 4 stays as
    // it is, giving the nine characters "142434454", which are cut to "14243454".
    const std::pair<const char*, const char*> casos[] = {
        {"", "        "},
        {"8CAB", "8CAB    "},
        {"5", "54      "},
        {"23", "2434    "},
        {"2D", "2D      "},
        {"29", "29      "},
        {"1A", "1A      "},
        {"1C", "1C      "},
        {"B5", "B54     "},
        {"8E", "84E     "},
        {"1234567", "14243454"},
        {"ABCDEF4949", "ABCDEF49"},
    };
    for (const auto& [entrada, saida] : casos)
        EXPECT_EQ(PadraoChave(QString::fromLatin1(entrada)), QString::fromLatin1(saida)) << entrada;
}

TEST(CodigoSom, LetterTable)
{
    // Letters that share a code are grouped together. Counting every listed letter up to 26 ties
    // the table to the size of the alphabet.
    const std::pair<const char*, char> grupos[] = {
        {"A", 'A'}, {"BP", '1'}, {"CGKQ", '2'}, {"DT", '3'}, {"EIY", '4'}, {"FVW", '5'}, {"J", '8'},
        {"L", '9'}, {"MN", 'B'}, {"OU", 'C'}, {"R", 'D'}, {"SZ", 'E'}, {"X", 'F'}, {"H", 'H'},
    };
    QString vistas;
    for (const auto& [letras, codigo] : grupos)
        for (const char* l = letras; *l; ++l) {
            EXPECT_EQ(CodigoSom(char32_t(*l)), codigo) << *l;
            vistas += QLatin1Char(*l);
        }
    EXPECT_EQ(vistas.size(), 26);
    // digits and the hyphen: codes of their own, apart from every letter code
    EXPECT_EQ(CodigoSom(U'0'), 'a');
    EXPECT_EQ(CodigoSom(U'9'), 'j');
    EXPECT_EQ(CodigoSom(U'-'), '-');
}

TEST(NormalizaLetra, Table)
{
    const std::pair<char32_t, char32_t> casos[] = {
        {U'a', U'A'}, {U'z', U'Z'}, {U'Q', U'Q'}, {U'5', U'5'}, {U'-', U'-'},
        {U'À', U'A'}, {U'Á', U'A'}, {U'Â', U'A'}, {U'Ã', U'A'}, {U'Ä', U'A'}, {U'ä', U'A'}, {U'ã', U'A'},
        {U'Ç', U'C'}, {U'ç', U'C'}, {U'È', U'E'}, {U'Ë', U'E'}, {U'ê', U'E'}, {U'Ì', U'I'}, {U'Ï', U'I'},
        {U'í', U'I'}, {U'Ò', U'O'}, {U'Ö', U'O'}, {U'õ', U'O'}, {U'Ù', U'U'}, {U'Û', U'U'}, {U'Ü', U'U'},
        {U'ú', U'U'},
        // everything else is a blank, letters of other forms included
        {U'Å', U' '}, {U'å', U' '}, {U'Ñ', U' '}, {U'ñ', U' '}, {U'Ø', U' '}, {U'Ý', U' '}, {U'ÿ', U' '},
        {U'ß', U' '}, {U'Š', U' '}, {U'Æ', U' '}, {U'_', U' '}, {U'.', U' '}, {U'\t', U' '}, {U' ', U' '},
        {U'ª', U' '}, {char32_t(0xA0), U' '}, {U'Ł', U' '}, {U'ж', U' '}, {char32_t(0x1F600), U' '},
    };
    for (const auto& [de, para] : casos)
        EXPECT_EQ(NormalizaLetra(de), para) << std::hex << uint32_t(de);
}

TEST(RemoveAcento, Table)
{
    // Unlike NormalizaLetra, characters that are not handled are returned unchanged instead of
    // becoming blanks, and some marks are kept in capitals.
    const std::pair<char32_t, char32_t> casos[] = {
        {U'x', U'X'}, {U'X', U'X'}, {U'1', U'1'}, {U'-', U'-'}, {U'.', U'.'}, {U' ', U' '},
        {U'À', U'A'}, {U'á', U'A'}, {U'Â', U'A'}, {U'ã', U'A'}, {U'ç', U'C'}, {U'È', U'E'}, {U'é', U'E'},
        {U'ê', U'E'}, {U'Ì', U'I'}, {U'í', U'I'}, {U'î', U'I'}, {U'Ò', U'O'}, {U'ó', U'O'}, {U'ô', U'O'},
        {U'õ', U'O'}, {U'Ù', U'U'}, {U'ú', U'U'}, {U'ü', U'U'}, {U'Ü', U'U'},
        // these keep their marks, in capitals
        {U'Ä', U'Ä'}, {U'ä', U'Ä'}, {U'Ë', U'Ë'}, {U'ë', U'Ë'}, {U'Ï', U'Ï'}, {U'ï', U'Ï'}, {U'Ö', U'Ö'},
        {U'ö', U'Ö'}, {U'Û', U'Û'}, {U'û', U'Û'}, {U'ñ', U'Ñ'}, {U'å', U'Å'}, {U'ÿ', U'Ÿ'}, {U'š', U'Š'},
        {U'œ', U'Œ'}, {U'ž', U'Ž'},
        // no capital in the code page, or no place in it at all: unchanged
        {U'ß', U'ß'}, {U'µ', U'µ'}, {U'÷', U'÷'}, {U'ª', U'ª'}, {U'ж', U'ж'}, {U'ł', U'ł'},
        {char32_t(0x1F600), char32_t(0x1F600)},
    };
    for (const auto& [de, para] : casos)
        EXPECT_EQ(RemoveAcento(de), para) << std::hex << uint32_t(de);
}

TEST(PalavrasNormalizadas, Table)
{
    struct Caso { const char* texto; std::initializer_list<const char*> palavras; };
    // Only blanks split words: an inner tab stays inside a word, while outer tabs and control
    // characters are dropped. Each word is cut to 20 characters, as the 22 Á and the long word
    // show.
    const Caso casos[] = {
        {"", {}},
        {"     ", {}},
        {"  joão   da  silva ", {"JOAO", "DA", "SILVA"}},
        {"Pôrto Álegre", {"PORTO", "ALEGRE"}},
        {"São-Paulo", {"SAO-PAULO"}},
        {"Ä Ë Ï Ö Û ä ö ü û", {"Ä", "Ë", "Ï", "Ö", "Û", "Ä", "Ö", "U", "Û"}},
        {"ñandú ÿ šœž ß µ", {"ÑANDU", "Ÿ", "ŠŒŽ", "ß", "µ"}},
        {"Dª. Maria", {"Dª.", "MARIA"}},
        {"\tana\t  \x01", {"ANA"}},
        {"tab\tinside", {"TAB\tINSIDE"}},
        {"Pneumoultramicroscopicossilicovulcanoconiótico x", {"PNEUMOULTRAMICROSCOP", "X"}},
        {"ÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁ", {"AAAAAAAAAAAAAAAAAAAA"}},
        {"иван Петров", {"иван", "Петров"}},
        {"a\xe2\x80\x83" "b", {"A\xe2\x80\x83" "B"}},
    };
    for (const auto& c : casos) {
        QStringList esperado;
        for (const char* p : c.palavras) esperado << u(p);
        const QStringList obtido = PalavrasNormalizadas(u(c.texto));
        EXPECT_EQ(obtido, esperado) << c.texto << " gave " << mostra(obtido).toStdString();
    }
}

TEST(PalavrasNormalizadas, WordsAreCutByCharactersNotMemoryUnits)
{
    // The 25 emoji form one word, cut to 20 emoji. Each emoji takes two UTF-16 units, so a cut
    // counted in units would keep only 10.
    const QString emojis = u("😀").repeated(25);
    const QStringList r = PalavrasNormalizadas(emojis + QStringLiteral(" fim"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], u("😀").repeated(20));
    EXPECT_EQ(r[1], QStringLiteral("FIM"));
    // appends to what the list already holds
    QStringList lista{QStringLiteral("X")};
    PalavrasNormalizadas(QStringLiteral("a b"), lista);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("B")}));
    // no cut of the whole text at 300 characters: every word is kept
    EXPECT_EQ(PalavrasNormalizadas(QStringLiteral("ab ").repeated(200)).size(), 200);
}

TEST(PalavraIgnorada, StopWordLists)
{
    const char* sim[] = {"AG", "AO", "AOS", "AS", "CEL", "COM", "DA", "DAS", "DE", "DO", "DOS", "DR", "EX", "IND",
                         "II", "III", "IV", "IX", "JR", "LTDA", "MAJ", "OF", "OS", "OU", "PARA", "POR", "PROFA",
                         "SOC", "SR", "SSMA", "STA", "STO", "SUB", "VI", "VII", "VIII", "XI", "XIV", "XIX", "XX",
                         "XXIX", "XXVIII"};
    // Matching is exact and case sensitive: "da", "PARAS", "-DA" and "XXVIIII" are not ignored,
    // and neither are single letters such as V and X.
    const char* nao[] = {"", "A", "D", "DAVI", "DAX", "XXX", "V", "X", "E", "da", "PARAS", "B", "ZE", "-DA", "XXVIIII"};
    for (const char* p : sim) EXPECT_TRUE(PalavraIgnorada(QString::fromLatin1(p))) << p;
    for (const char* p : nao) EXPECT_FALSE(PalavraIgnorada(QString::fromLatin1(p))) << p;
}

TEST(NomesSemelhantes, Table)
{
    using L = QStringList;
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C");
    struct Caso { L novo, existente; bool esperado; };
    // The result is true when every entry of the first list appears somewhere in the second, so an
    // empty first list is always similar. Entries compare as whole strings, with case and padding.
    const Caso casos[] = {
        {{}, {}, true},
        {{}, {a}, true},
        {{a}, {}, false},
        {{a}, {a}, true},
        {{a, a}, {a}, true},           // an existing entry may match more than once
        {{a, b}, {b, c, a}, true},     // order does not matter
        {{a, b}, {a}, false},
        {{a}, {QStringLiteral("a")}, false},
        {{QStringLiteral("4D5A    ")}, {QStringLiteral("4D5A")}, false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(NomesSemelhantes(caso.novo, caso.existente), caso.esperado)
            << mostra(caso.novo).toStdString() << " in " << mostra(caso.existente).toStdString();
}

TEST(NomesSemelhantes, KeysAndPlainWordsOfRealNames)
{
    // a shorter new name sounds like an existing longer one, not the other way round
    EXPECT_TRUE(NomesSemelhantes(ChavesFoneticas(u("Universidade de São Paulo")),
                                 ChavesFoneticas(u("UNIVERSIDADE DO SAO PAULO - USP"))));
    EXPECT_TRUE(NomesSemelhantes(ChavesFoneticas(u("Jorge Nascimento")), ChavesFoneticas(u("George Nacimento"))));
    // "Filho" has no counterpart in the existing name, so the longer new name is not similar to
    // it.
    EXPECT_FALSE(NomesSemelhantes(ChavesFoneticas(u("Jorge Nascimento Filho")),
                                  ChavesFoneticas(u("George Nacimento"))));
    // The same check works on plain words: SAO and PAULO both occur in the first longer name, but
    // PAULO is missing from the Sao Carlos one.
    EXPECT_TRUE(NomesSemelhantes(PalavrasNormalizadas(u("são paulo")), PalavrasNormalizadas(u("Universidade de São Paulo"))));
    EXPECT_FALSE(NomesSemelhantes(PalavrasNormalizadas(u("são paulo")), PalavrasNormalizadas(u("Universidade de Sao Carlos"))));
}
