/*
 * Text helpers for names and titles: citation forms of a personal name in Portuguese or Spanish
 * order, chosen by a file-level flag that FormaCitacao reads; accent folding and search keys; an
 * ordered word match; punctuation removal; and two digit checks, the CPF mod-11 test and a
 * weighted mod-11 check digit. Apart from that flag, the helpers share only the word splitter
 * palavras and the upper-case lookup em.
 */
#include "components/utkvGeral.h"
#include "platform/Exceptions.h"

#include <QRegularExpression>

namespace {

QStringList palavras(const QString& texto)
{
    // Words are separated by blanks and control characters.
    QStringList out;
    QString atual;
    for (QChar c : texto) {
        if (c.isSpace() || c.unicode() < 32 || c.category() == QChar::Other_Control) {
            if (!atual.isEmpty()) out << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.isEmpty()) out << atual;
    return out;
}

QString capitalizada(const QString& w)
{
    if (w.isEmpty()) return w;
    return w.left(1).toUpper() + w.mid(1).toLower();
}

QStringList lista(std::initializer_list<const char*> palavras)
{
    QStringList out;
    for (const char* p : palavras) out << QString::fromUtf8(p);
    return out;
}

// Whether the word, in upper case, is one of `lista` (upper-case words, made once: a name
// is formed for every author of every reference).
bool em(const QString& w, const QStringList& lista) { return lista.contains(w.toUpper()); }

} // namespace

QString FormaCitacaoPortugues(const QString& nome)
{
    const QStringList w = palavras(nome);
    if (w.isEmpty()) return {};
    if (w.size() == 1) return w[0].toUpper();
    // A first word ending in a comma marks a name already in citation form, so the name comes back
    // untouched.
    if (w[0].endsWith(QLatin1Char(','))) return nome;
    static const QStringList sufixos = lista({
        "JUNIOR", "JÚNIOR", "NETO", "NETTO", "JR.", "JR", "FILHO", "Fº", "SOBRINHO", "SOBRINA",
        "NETA", "NETTA", "FILHA", "PHD", "ENG", "MSC", "DR."});
    static const QStringList particulas = lista({"DE", "DA", "DOS", "DAS", "NAS", "NOS", "E"});
    QString out;
    qsizetype usados;
    // Example: "josé santos filho" ends in a suffix, so two words form the head, giving "SANTOS
    // FILHO, José"; "joão da silva" gives "SILVA, João da".
    if (!em(w.last(), sufixos)) {
        out = w.last().toUpper() + QLatin1Char(',');
        usados = 1;
    } else {
        out = w[w.size() - 2].toUpper() + QLatin1Char(' ') + w.last().toUpper() + QLatin1Char(',');
        usados = 2;
    }
    for (qsizetype i = 0; i < w.size() - usados; ++i) {
        const QString& p = w[i];
        out += QLatin1Char(' ');
        out += em(p, particulas) ? p.toLower() : capitalizada(p);
    }
    return out;
}

QString FormaCitacaoEspanhol(const QString& nome)
{
    // A comma means the name is already inverted, so it is only trimmed and put in capitals.
    if (nome.contains(QLatin1Char(',')))
        return nome.trimmed().toUpper();
    const QStringList w = nome.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static const QStringList particulas = lista({"DE", "DEL", "DA", "DO", "LOS", "LA", "E", "Y"});
    QStringList sobrenome;
    int tomadas = 0;
    qsizetype i = w.size() - 1;
    // Walks back from the end, taking two non-particle words and every particle met before a third
    // one. Example: "Juan Carlos de la Torre Garcia" gives "DE LA TORRE GARCIA, JUAN CARLOS". When
    // every word is taken, the given name is empty and the result ends with the comma.
    for (; i >= 0; --i) {
        const bool particula = em(w[i], particulas);
        if (tomadas < 2 || particula) {
            sobrenome.prepend(w[i]);
            if (!particula) ++tomadas;
        } else {
            break;
        }
    }
    const QString prenome = w.mid(0, i + 1).join(QLatin1Char(' '));
    return (sobrenome.join(QLatin1Char(' ')) + QStringLiteral(", ") + prenome).trimmed().toUpper();
}

namespace {
bool g_citacaoEspanhol = false;
}

// Read by every later FormaCitacao call; false, the default, keeps the Portuguese order.
void DefineCitacaoEspanhol(bool espanhol) { g_citacaoEspanhol = espanhol; }

QString FormaCitacao(const QString& nome)
{
    if (g_citacaoEspanhol)
        return FormaCitacaoEspanhol(nome);
    return FormaCitacaoPortugues(nome);
}

QString SemAcentos(const QString& texto)
{
    // Folds the Latin-1 accented vowels, Ç and Ñ to their base letters, keeping case, and turns
    // the grave and acute accent signs into blanks; other characters pass unchanged.
    QString out = texto;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        if (u >= 0xC0 && u <= 0xC4) c = QLatin1Char('A');
        else if (u == 0xC7) c = QLatin1Char('C');
        else if (u >= 0xC8 && u <= 0xCB) c = QLatin1Char('E');
        else if (u >= 0xCC && u <= 0xCF) c = QLatin1Char('I');
        else if (u == 0xD1) c = QLatin1Char('N');
        else if (u >= 0xD2 && u <= 0xD6) c = QLatin1Char('O');
        else if (u >= 0xD9 && u <= 0xDC) c = QLatin1Char('U');
        else if (u >= 0xE0 && u <= 0xE4) c = QLatin1Char('a');
        else if (u == 0xE7) c = QLatin1Char('c');
        else if (u >= 0xE8 && u <= 0xEB) c = QLatin1Char('e');
        else if (u >= 0xEC && u <= 0xEF) c = QLatin1Char('i');
        else if (u == 0xF1) c = QLatin1Char('n');
        else if (u >= 0xF2 && u <= 0xF6) c = QLatin1Char('o');
        else if (u >= 0xF9 && u <= 0xFC) c = QLatin1Char('u');
        else if (u == 0x60 || u == 0xB4) c = QLatin1Char(' ');
    }
    return out;
}

QString ChaveBusca(const QString& palavra)
{
    return SemAcentos(palavra.left(20).trimmed().toUpper());
}

bool ContemPalavras(const QString& texto, const QString& busca)
{
    // Compared as the user types: without regard to case or accents.
    const QString alvo = SemAcentos(busca).toUpper();
    qsizetype pos = 0;
    // Every word of texto must occur in busca as a substring, in the same order and without
    // overlap. Example: "jo sil" matches "João Silva" (JO at 0, SIL at 5), but "sil jo" does not,
    // because the search for JO starts after SIL. An empty texto matches anything.
    for (const QString& w : palavras(SemAcentos(texto).toUpper())) {
        const qsizetype achou = alvo.indexOf(w, pos);
        if (achou < 0) return false;
        pos = achou + w.size();
    }
    return true;
}

int IndiceTexto(const QString& texto, const QStringList& lista)
{
    return int(lista.indexOf(texto));
}

bool ExisteTexto(const QString& texto, const QStringList& lista)
{
    return IndiceTexto(texto, lista) >= 0;
}

QString LimpaPontuacao(const QString& texto)
{
    static const QString sinais = QStringLiteral("()\"!@$%¨&*_+=~^´{[}]?/:;><\\|.,-");
    // Trimming happens before the signs become blanks, so a sign at either end leaves a blank
    // there.
    QString out = texto.trimmed();
    for (QChar& c : out)
        if (sinais.contains(c)) c = QLatin1Char(' ');
    return out;
}

bool ValidaCPF(const QString& texto)
{
    QList<int> d;
    // Quote, hyphen and dot are skipped, and reading stops at the eleventh digit. Any other
    // character in the first eleven positions rejects the text; from position 11 on, such
    // characters are ignored.
    for (qsizetype i = 0; i < texto.size() && d.size() < 11; ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            continue;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d << (c.unicode() - '0');
        else if (i < 11)
            return false;
    }
    if (d.size() != 11) return false;
    // Weighted sum of the first n digits, with weights from pesoInicial downward; a remainder
    // below 2 gives 0, otherwise 11 minus the remainder. Example: sum 105, remainder 6, digit 5.
    auto verificador = [&](int n, int pesoInicial) {
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += d[i] * (pesoInicial - i);
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    bool todosIguais = true;
    // Eleven equal digits are rejected even when their check digits work out, as they do for all
    // zeros.
    for (int x : d) todosIguais = todosIguais && x == d[0];
    return !todosIguais && verificador(9, 10) == d[9] && verificador(10, 11) == d[10];
}

QString DigitoVerificador(const QString& texto)
{
    // The code is cut or padded with blanks to eleven characters; a blank fails the digit test, so
    // a shorter code throws.
    const QString onze = texto.left(11).leftJustified(11, QLatin1Char(' '));
    static const int pesos[11] = {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 11; ++i) {
        const QChar c = onze[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw plat::Exception(QStringLiteral("Código inválido para o dígito verificador: \"%1\"").arg(texto));
        soma += (c.unicode() - '0') * pesos[i];
    }
    // Example: a weighted sum of 25 gives 250 % 11 = 8, so "8" is appended; a remainder of 10
    // becomes 0.
    return onze + QString::number((soma * 10) % 11 % 10);
}

QStringList PalavrasTitulo(const QString& texto)
{
    static const QStringList romanos = {
        QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"), QStringLiteral("VI"),
        QStringLiteral("VII"), QStringLiteral("VIII"), QStringLiteral("IX"), QStringLiteral("X"),
        QStringLiteral("XI"), QStringLiteral("XII"), QStringLiteral("XIII"), QStringLiteral("XIV"),
        QStringLiteral("XV"), QStringLiteral("XVI"), QStringLiteral("XVII"), QStringLiteral("XVIII"),
        QStringLiteral("XIX"), QStringLiteral("XX")};
    static const QStringList particulas = lista({"DE", "DA", "DAS", "DO", "DOS", "NA", "NAS", "NO", "NOS"});
    QStringList out;
    for (const QString& w : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // One-letter words are kept as typed, before the particle and numeral tests.
        if (w.size() == 1) out << w;
        else if (em(w, particulas)) out << w.toLower();
        else if (romanos.contains(w.toUpper())) out << w.toUpper();
        else out << capitalizada(w);
    }
    return out;
}
