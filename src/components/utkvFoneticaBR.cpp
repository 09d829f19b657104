#include "components/utkvFoneticaBR.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

bool umDe(char32_t c, std::u32string_view conjunto)
{
    return c != 0 && conjunto.find(c) != std::u32string_view::npos;
}

bool ehEIY(char32_t c) { return umDe(c, U"EIY"); }

// Windows-1252 capitals: ASCII, the Latin-1 small letters with a capital in the code
// page (not ß, ÿ maps to Ÿ), and the three pairs that live in 0x80..0x9F.
char32_t maiuscula1252(char32_t c)
{
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    switch (c) {
    case 0xFF: return 0x178;   // ÿ -> Ÿ
    case 0x161: return 0x160;  // š -> Š
    case 0x153: return 0x152;  // œ -> Œ
    case 0x17E: return 0x17D;  // ž -> Ž
    default: return c;
    }
}

// The name as single characters, cut at its first zero character.
std::u32string caracteres(const QString& texto)
{
    std::u32string s = texto.toStdU32String();
    const auto zero = s.find(char32_t(0));
    if (zero != std::u32string::npos) s.resize(zero);
    return s;
}

// Particles, titles and Roman numerals that carry no weight in a name, by first letter.
struct ListaIgnorada { char32_t inicial; std::u32string_view palavras[19]; };
constexpr ListaIgnorada kIgnoradas[] = {
    {U'A', {U"AG", U"AO", U"AOS", U"AS"}},
    {U'C', {U"CEL", U"COM"}},
    {U'D', {U"DA", U"DAS", U"DE", U"DO", U"DOS", U"DR"}},
    {U'E', {U"EX"}},
    {U'I', {U"IND", U"II", U"III", U"IV", U"IX"}},
    {U'J', {U"JR"}},
    {U'L', {U"LTDA"}},
    {U'M', {U"MAJ"}},
    {U'O', {U"OF", U"OS", U"OU"}},
    {U'P', {U"PARA", U"POR", U"PROFA"}},
    {U'S', {U"SOC", U"SR", U"SSMA", U"STA", U"STO", U"SUB"}},
    {U'V', {U"VI", U"VII", U"VIII"}},
    {U'X', {U"XI", U"XII", U"XIII", U"XIV", U"XIX", U"XV", U"XVI", U"XVII", U"XVIII", U"XX", U"XXI",
            U"XXII", U"XXIII", U"XXIV", U"XXIX", U"XXV", U"XXVI", U"XXVII", U"XXVIII"}},
};

bool ignorada(std::u32string_view palavra)
{
    if (palavra.empty()) return false;
    for (const auto& lista : kIgnoradas) {
        if (lista.inicial != palavra.front()) continue;
        for (const auto& p : lista.palavras)
            if (!p.empty() && p == palavra) return true;
        return false;
    }
    return false;
}

// First pass: letters normalised and the spelling rules of Portuguese applied in place.
// The rules look two characters back, so each one decides on the letter at i - 2 once
// the two letters after it are known. The buffer keeps two zero characters past the
// text so that "next" at the last position reads as the end.
void transforma(std::u32string& b, size_t& tam)
{
    size_t i = 0;
    while (i < tam) {
        if (b[i] == b[i + 1]) {         // doubled characters, compared as typed
            b.erase(i, 1);
            --tam;
            continue;
        }
        b[i] = NormalizaLetra(b[i]);

        if (i > 1 && b[i - 1] == U'-')  // a hyphen joins the words: it repeats this letter
            b[i - 1] = b[i];

        const char32_t proximo = b[i + 1];
        if (b[i] != U' ' && (proximo == 0 || proximo == U' ')) {
            // End of a word; a word of a single letter carries no sound.
            if (i == 0) b[0] = proximo;
            else if (b[i - 1] == U' ') b[i] = U' ';
        }

        if (i >= 2) {
            char32_t& l = b[i - 2];     // the letter being decided
            char32_t& ant = b[i - 1];   // the letter after it
            char32_t& atual = b[i];     // and the one after that
            switch (l) {
            case U'A':                  // final "AO" sounds as "AM"
                if (ant == U'O' && (atual == U' ' || atual == 0)) ant = U'M';
                break;
            case U'C':
                if (ehEIY(ant)) l = U'S';
                else if (ant == U'T') l = U'T';
                else if (ant == U'H') l = U'X';
                break;
            case U'G':
                if (ehEIY(ant)) {
                    l = U'J';
                    if (umDe(atual, U"AOU")) ant = atual;
                } else if (ant == U'U' && ehEIY(atual)) {
                    ant = atual;
                }
                break;
            case U'H':
                if (i - 2 == 0) l = U' ';
                break;
            case U'L':
                if (i >= 4 && b[i - 3] != U' ') {
                    if (ant == U'H') ant = U'I';
                    else if (!umDe(ant, U"AEILOUY")) l = U'R';
                }
                break;
            case U'P':
                if (ant == U'C' || ant == U'T') l = ant;
                else if (ant == U'F' || ant == U'H') l = U'F';
                break;
            case U'Q':
                if (ant == U'U' && ehEIY(atual)) ant = atual;
                break;
            case U'S':
                if (ant == U'H') {
                    l = U'X';
                    ant = U'X';
                } else if (ant == U'C') {
                    if (atual == U'H') {
                        l = ant = atual = U'X';
                    } else if (ehEIY(atual)) {
                        l = U'S';
                        ant = U'S';
                        atual = U'I';
                    }
                }
                if ((i - 2 == 0 || (i >= 4 && b[i - 3] == U' ')) && umDe(ant, U"AEHIOSUXYZ"))
                    l = U'I';
                break;
            default:
                break;
            }
        }
        ++i;
    }
}

} // namespace

char32_t NormalizaLetra(char32_t c)
{
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || c == U'-') return c;
    if (c >= U'a' && c <= U'z') return c - 0x20;
    switch (c) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4:
    case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4:
        return U'A';
    case 0xC7: case 0xE7:
        return U'C';
    case 0xC8: case 0xC9: case 0xCA: case 0xCB:
    case 0xE8: case 0xE9: case 0xEA: case 0xEB:
        return U'E';
    case 0xCC: case 0xCD: case 0xCE: case 0xCF:
    case 0xEC: case 0xED: case 0xEE: case 0xEF:
        return U'I';
    case 0xD2: case 0xD3: case 0xD4: case 0xD5: case 0xD6:
    case 0xF2: case 0xF3: case 0xF4: case 0xF5: case 0xF6:
        return U'O';
    case 0xD9: case 0xDA: case 0xDB: case 0xDC:
    case 0xF9: case 0xFA: case 0xFB: case 0xFC:
        return U'U';
    default:
        return U' ';
    }
}

char32_t RemoveAcento(char32_t c)
{
    switch (c) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC3:
    case 0xE0: case 0xE1: case 0xE2: case 0xE3:
        return U'A';
    case 0xC7: case 0xE7:
        return U'C';
    case 0xC8: case 0xC9: case 0xCA:
    case 0xE8: case 0xE9: case 0xEA:
        return U'E';
    case 0xCC: case 0xCD: case 0xCE:
    case 0xEC: case 0xED: case 0xEE:
        return U'I';
    case 0xD2: case 0xD3: case 0xD4: case 0xD5:
    case 0xF2: case 0xF3: case 0xF4: case 0xF5:
        return U'O';
    case 0xD9: case 0xDA: case 0xDC:
    case 0xF9: case 0xFA: case 0xFC:
        return U'U';
    default:
        return maiuscula1252(c);
    }
}

// Letters          Code    Letters   Code
// A                A       M N       B
// B P              1       O U       C
// C G K Q          2       R         D
// D T              3       S Z       E
// E I Y            4       X         F
// F V W            5       H         H (not written)
// J                8       L         9
// Digits 0..9 get a..j, so that numbers in names keep apart from each other and from
// the letters; the hyphen, like H, only separates.
char CodigoSom(char32_t letra)
{
    if (letra >= U'0' && letra <= U'9') return char('a' + (letra - U'0'));
    switch (letra) {
    case U'A': return 'A';
    case U'B': case U'P': return '1';
    case U'C': case U'G': case U'K': case U'Q': return '2';
    case U'D': case U'T': return '3';
    case U'E': case U'I': case U'Y': return '4';
    case U'F': case U'V': case U'W': return '5';
    case U'J': return '8';
    case U'L': return '9';
    case U'M': case U'N': return 'B';
    case U'O': case U'U': return 'C';
    case U'R': return 'D';
    case U'S': case U'Z': return 'E';
    case U'X': return 'F';
    case U'H': return 'H';
    default: return '-';
    }
}

QString PadraoChave(const QString& codigos)
{
    static const QString kConsoantes = QStringLiteral("12358");
    static const QString kSeguintes = QStringLiteral("49ACD");
    QString chave;
    chave.reserve(codigos.size() * 2);
    for (qsizetype k = 0; k < codigos.size(); ++k) {
        chave += codigos[k];
        // A consonant not followed by a vowel, L or R is read as if an I followed it.
        if (kConsoantes.contains(codigos[k]) && (k + 1 == codigos.size() || !kSeguintes.contains(codigos[k + 1])))
            chave += QLatin1Char('4');
    }
    return chave.left(kTamanhoChave).leftJustified(kTamanhoChave, QLatin1Char(' '));
}

bool PalavraIgnorada(const QString& palavra)
{
    return ignorada(palavra.toStdU32String());
}

void ChavesFoneticas(const QString& Nome, QStringList& Lista)
{
    std::u32string b = caracteres(Nome);
    // Blanks and signs around the name carry no sound; left in place, a leading one would
    // hide the word-initial S rule and a trailing one would change the last word.
    auto semSom = [](char32_t c) { return NormalizaLetra(c) == U' '; };
    size_t fim = b.size();
    while (fim > 0 && semSom(b[fim - 1])) --fim;
    size_t inicio = 0;
    while (inicio < fim && semSom(b[inicio])) ++inicio;
    b = b.substr(inicio, fim - inicio);
    if (b.size() > size_t(kTamanhoMaximoNome)) b.resize(kTamanhoMaximoNome);
    size_t tam = b.size();
    b.append(2, char32_t(0));

    transforma(b, tam);

    // Second pass: words and their sound codes, up to the first zero character.
    std::u32string letras;
    QString codigos;
    char ultimo = 0;
    auto terminaPalavra = [&] {
        if (!letras.empty() && !ignorada(letras)) Lista.append(PadraoChave(codigos));
        letras.clear();
        codigos.clear();
        ultimo = 0;
    };
    size_t j = 0;
    while (b[j] != 0) {
        if (b[j] == b[j + 1]) {
            b.erase(j, 1);
            continue;
        }
        if (b[j] == U' ') {
            terminaPalavra();
        } else {
            letras += b[j];
            const char som = CodigoSom(b[j]);
            if (som != ultimo && som != 'H' && som != '-') codigos += QLatin1Char(som);
            ultimo = som;   // H and the hyphen keep two equal codes apart
        }
        ++j;
    }
    terminaPalavra();
}

QStringList ChavesFoneticas(const QString& Nome)
{
    QStringList lista;
    ChavesFoneticas(Nome, lista);
    return lista;
}

void PalavrasNormalizadas(const QString& Texto, QStringList& Lista)
{
    const std::u32string s = Texto.toStdU32String();
    auto branco = [](char32_t c) { return c <= U' '; };
    size_t p = 0;
    while (p < s.size()) {
        while (p < s.size() && s[p] == U' ') ++p;
        const size_t inicio = p;
        while (p < s.size() && s[p] != U' ') ++p;
        std::u32string palavra = s.substr(inicio, std::min<size_t>(p - inicio, kTamanhoMaximoPalavra));
        size_t a = 0, z = palavra.size();
        while (a < z && branco(palavra[a])) ++a;
        while (z > a && branco(palavra[z - 1])) --z;
        palavra = palavra.substr(a, z - a);
        if (palavra.empty()) continue;
        for (auto& c : palavra) c = RemoveAcento(c);
        Lista.append(QString::fromStdU32String(palavra));
    }
}

QStringList PalavrasNormalizadas(const QString& Texto)
{
    QStringList lista;
    PalavrasNormalizadas(Texto, lista);
    return lista;
}

bool NomesSemelhantes(const QStringList& Novo, const QStringList& Existente)
{
    qsizetype iguais = 0;
    for (const QString& n : Novo)
        if (Existente.contains(n)) ++iguais;
    return iguais >= Novo.size();
}
