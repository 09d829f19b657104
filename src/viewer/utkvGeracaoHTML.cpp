/*
 * Builds an HTML page as a list of text lines and turns those lines into Windows-1252 bytes,
 * either whole in BytesPagina or streamed to a file in blocks in SalvaArquivo. The page operations
 * append to the caller's Linhas in the order they are called. Table openings, horizontal rules and
 * row openings keep their last arguments and resulting line, so a repeat appends the same shared
 * string. Cell lines are assembled from borrowed string views by Pecas and joined once. All
 * encoding goes through codifica, which writes at a running offset into a byte array and grows it
 * when needed.
 */
#include "viewer/utkvGeracaoHTML.h"
#include "platform/Windows1252.h"

#include "components/utkvDialogs.h"
#include "platform/FileOps.h"

#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const QString kTd = QStringLiteral("  <td");
const QString kFimTd = QStringLiteral("  </td>");

// The decimal text of a width or font size: the small ones (all a page uses) are made once
// and lent; any other is made in `outro`.
QStringView numeroTexto(int n, QString& outro)
{
    // Built once, on first use: entry i holds the text of i - 10, so the table covers -10 to 119.
    static const std::array<QString, 130> pequenos = [] {
        std::array<QString, 130> a;
        for (int i = 0; i < int(a.size()); ++i) a[std::size_t(i)] = QString::number(i - 10);
        return a;
    }();
    // Example: n = 50 is served from entry 60 ("50"); n = 200 is formatted into outro, which the
    // caller must keep alive as long as the view.
    if (n >= -10 && n < int(pequenos.size()) - 10) return pequenos[std::size_t(n + 10)];
    outro = QString::number(n);
    return outro;
}

// The pieces of one line, joined into a text of exactly their size: a cell's line is made
// of up to twenty pieces, and appending them one by one cost a check and a copy routine each.
class Pecas {
public:
    // Stores only the view, not the characters, so every text given must outlive the call to
    // texto; there is no check against more than 32 pieces.
    Pecas& operator<<(QStringView v)
    {
        m_v[m_n++] = v;
        m_total += v.size();
        return *this;
    }
    QString texto() const
    {
        // Allocated once at the summed length and filled without initialisation, so the copy below
        // must cover every unit.
        QString l(m_total, Qt::Uninitialized);
        char16_t* o = reinterpret_cast<char16_t*>(l.data());
        for (int i = 0; i < m_n; ++i) {
            // Empty pieces are skipped for memcpy, since their data pointer may be null.
            if (!m_v[i].isEmpty()) std::memcpy(o, m_v[i].data(), std::size_t(m_v[i].size()) * sizeof(char16_t));
            o += m_v[i].size();
        }
        return l;
    }

private:
    std::array<QStringView, 32> m_v;   // a cell has at most 26
    int m_n = 0;
    qsizetype m_total = 0;
};

} // namespace

namespace {

// Writes the Windows-1252 bytes of a text at out[k...], growing `out` as needed; k ends
// past the last byte written.
void codifica(QByteArray& out, qsizetype& k, QStringView texto)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(texto.utf16());
    const qsizetype n = texto.size();
    // On entry there is room for one byte per UTF-16 unit; every path below writes at most one
    // byte per unit, except the character reference, which checks its own room.
    if (out.size() < k + n) out.resize(std::max(out.size() * 2, k + n + 64));
    char* d = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        // A page is mostly ASCII: sixteen, then eight units at a time while all are ASCII.
#ifdef __SSE2__
        while (i + 16 <= n) {
            // Two loads of 8 units each give 16 units; ORing them and masking with 0xFF80 leaves
            // zero in every lane only when all 16 units are below 0x80.
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
            const __m128i alto = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(alto, _mm_setzero_si128())) != 0xFFFF) break;
            // Packing with unsigned saturation turns the 16 units into 16 bytes unchanged, because
            // all of them are already known to be ASCII.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(a, b));
            k += 16;
            i += 16;
        }
#endif
        // The same test on 4 units per 64-bit word: any unit of 0x80 or more sets a bit under the
        // mask and ends the fast path.
        while (i + 8 <= n) {
            std::uint64_t a, b;
            std::memcpy(&a, p + i, sizeof a);
            std::memcpy(&b, p + i + 4, sizeof b);
            if ((a | b) & 0xFF80FF80FF80FF80ULL) break;
            for (int j = 0; j < 8; ++j) d[k + j] = char(p[i + j]);
            k += 8;
            i += 8;
        }
        // The fast loops can consume the whole text, and then no single unit is left.
        if (i >= n) break;
        char32_t c = p[i];
        if (c < 0x80) {
            d[k++] = char(c);
            // The continue also advances i through the for loop.
            continue;
        }
        // A valid surrogate pair is joined into one code point and both units are consumed; a lone
        // surrogate goes on as it is.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), p[i + 1]);
            ++i;
        }
        // A negative result means the code point has no Windows-1252 byte.
        const int b = plat::ByteWindows1252(c);
        if (b >= 0) {
            d[k++] = char(b);
            continue;
        }
        // A numeric character reference: at most 10 bytes, plus room for the rest.
        if (out.size() < k + 12 + (n - i)) {
            out.resize(std::max(out.size() * 2, k + 12 + (n - i) + 64));
            d = out.data();
        }
        // Example: U+1F600 is written as the 9 bytes "&#128512;".
        const QByteArray ref = "&#" + QByteArray::number(quint32(c)) + ';';
        std::memcpy(d + k, ref.constData(), std::size_t(ref.size()));
        k += ref.size();
    }
}

} // namespace

QByteArray CodificaWindows1252(const QString& texto)
{
    QByteArray out;
    qsizetype k = 0;
    codifica(out, k, texto);
    // Trims the growth slack, so the result holds only the bytes written.
    out.resize(k);
    return out;
}

QString DecodificaWindows1252(const QByteArray& bytes)
{
    return plat::DeWindows1252(bytes);
}

QString EscapaHtml(const QString& texto)
{
    // constData, not utf16: that one copies a literal's characters to end them with a zero.
    const char16_t* p = reinterpret_cast<const char16_t*>(texto.constData());
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n && p[i] != u'<' && p[i] != u'>' && p[i] != u'&' && p[i] != u'"') ++i;
    // An empty text goes down the building path and comes back as a new empty string rather than
    // the argument.
    if (i == n && n > 0) return texto;
    QString rich;
    // Reserves one eighth more room for entities, which squeeze returns at the end.
    rich.reserve(n + n / 8 + 8);
    rich.append(QStringView(p, i));
    for (; i < n; ++i) {
        switch (p[i]) {
        case u'<': rich.append(QLatin1String("&lt;")); break;
        case u'>': rich.append(QLatin1String("&gt;")); break;
        case u'&': rich.append(QLatin1String("&amp;")); break;
        case u'"': rich.append(QLatin1String("&quot;")); break;
        default: {
            // Copies the whole run of ordinary characters up to the next special one in one
            // append; setting i to j - 1 lets the loop's ++i land on that special character.
            qsizetype j = i;
            while (j < n && p[j] != u'<' && p[j] != u'>' && p[j] != u'&' && p[j] != u'"') ++j;
            rich.append(QStringView(p + i, j - i));
            i = j - 1;
        }
        }
    }
    rich.squeeze();
    return rich;
}

QStringList LeTextoVirgulas(const QString& texto)
{
    QStringList valores;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    // A bare value ends at a comma or at any character up to a space, control characters included.
    auto separador = [](QChar c) { return c == QLatin1Char(',') || c.unicode() <= ' '; };
    while (i < n) {
        while (i < n && texto[i].unicode() <= ' ') ++i;
        if (i >= n) break;
        QString valor;
        if (texto[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (texto[i] == QLatin1Char('"')) {
                    // A doubled quote inside a quoted value stands for one quote; a single quote
                    // ends the value.
                    if (i + 1 < n && texto[i + 1] == QLatin1Char('"')) {
                        valor += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                valor += texto[i++];
            }
        } else {
            while (i < n && !separador(texto[i])) valor += texto[i++];
        }
        // Example: "a,,b" gives a, an empty value, then b, because the second comma ends an empty
        // bare value at once; a trailing comma, as in "a,", adds no value.
        valores << valor;
        while (i < n && texto[i].unicode() <= ' ') ++i;
        if (i < n && texto[i] == QLatin1Char(',')) ++i;
    }
    return valores;
}

void TtkvGeracaoHTML::IniciaPagina(const QString& Gerador, const QString& Titulo, const QStringList& PalavrasChave)
{
    // Generator, title and keywords go in unescaped, joined with commas; the page opens with the
    // anchor "Índice", which TabelaIndice links can target.
    Linhas << QStringLiteral("<html>") << QStringLiteral("<head>")
           << QStringLiteral("  <meta http-equiv=\"generator\" content=\"") + Gerador + QStringLiteral("\">")
           << QStringLiteral("  <meta http-equiv=\"keywords\" content=\"") + PalavrasChave.join(QLatin1Char(','))
                  + QStringLiteral("\">")
           << QStringLiteral("  <title>") + Titulo + QStringLiteral("</title>") << QStringLiteral("</head>")
           << QStringLiteral("<body>") << QStringLiteral("<a name=\"Índice\"></a>") << QString();
}

void TtkvGeracaoHTML::FinalizaPagina()
{
    Linhas << QString() << QStringLiteral("</body>") << QStringLiteral("</html>");
}

void TtkvGeracaoHTML::QuebraLinha()
{
    // Two lines: a single space, then the break tag.
    Linhas << QStringLiteral(" ") << QStringLiteral("<br>");
}

void TtkvGeracaoHTML::AbreTabela(const QString& Alinhamento, const QString& Borda, const QString& EspacamentoCelulas,
                                 const QString& EspacoInterno, int Largura)
{
    // A page opens thousands of tables alike: the same arguments give the line made last
    // time, shared rather than built and stored again.
    if (!(m_ultimaTabela.alinhamento == Alinhamento && m_ultimaTabela.borda == Borda
          && m_ultimaTabela.espacamento == EspacamentoCelulas && m_ultimaTabela.espacoInterno == EspacoInterno
          && m_ultimaTabela.largura == Largura && !m_ultimaTabela.linha.isNull())) {
        // The isNull test above forces a build on the first call: null and empty strings compare
        // equal, so all-empty arguments and a width of 0 would otherwise match the
        // default-constructed cache.
        QString l = QStringLiteral("<table");
        if (!Alinhamento.isEmpty()) l.append(QLatin1String(" align=")).append(Alinhamento);
        if (!Borda.isEmpty()) l.append(QLatin1String(" border=")).append(Borda);
        if (!EspacamentoCelulas.isEmpty()) l.append(QLatin1String(" cellspacing=")).append(EspacamentoCelulas);
        if (!EspacoInterno.isEmpty()) l.append(QLatin1String(" cellpadding=")).append(EspacoInterno);
        if (Largura > 0) l.append(QLatin1String(" width=\"")).append(QString::number(Largura));
        l.append(QLatin1String("%\">"));
        l.squeeze();
        // The cached line is shared by every later call with equal arguments.
        m_ultimaTabela = {Alinhamento, Borda, EspacamentoCelulas, EspacoInterno, Largura, l};
    }
    Linhas << QString() << m_ultimaTabela.linha;
}

void TtkvGeracaoHTML::FechaTabela()
{
    Linhas << QStringLiteral("</table>");
}

void TtkvGeracaoHTML::CelulaLinhaHorizontal(const QString& CorFundo, const QString& Alinhamento, const QString& Marca,
                                            int Largura)
{
    if (!(m_ultimaRegua.corFundo == CorFundo && m_ultimaRegua.alinhamento == Alinhamento
          && m_ultimaRegua.marca == Marca && m_ultimaRegua.largura == Largura && !m_ultimaRegua.linha.isNull())) {
        // Alinhamento is written both as the name of the element that wraps the rule and as its
        // align value.
        QString l = kTd;
        if (!CorFundo.isEmpty()) l.append(QLatin1String(" bgcolor=\"")).append(CorFundo).append(QLatin1Char('"'));
        l.append(QStringLiteral(" width=\"") % QString::number(Largura) % QStringLiteral("%\"> <") % Alinhamento
                 % QStringLiteral("> <") % Marca % QStringLiteral(" align=\"") % Alinhamento % QStringLiteral("\"> </")
                 % Alinhamento % QStringLiteral("> </td>"));
        l.squeeze();
        m_ultimaRegua = {CorFundo, Alinhamento, Marca, Largura, l};
    }
    Linhas << m_ultimaRegua.linha;
}

void TtkvGeracaoHTML::AdicionaCelula(const QString& AlinhamentoLinha, const QString& AlinhamentoVerticalLinha,
                                     const QString& CorLinha, int Largura, int TamanhoFonte,
                                     const QString& Alinhamento, const QString& CorFundo, const QString& Fonte,
                                     const QString& CorFonte, const QString& Texto, const QString& Ancora,
                                     bool AbreLinha, bool FechaLinha, bool EscreveAncora,
                                     const QStringList& LinhasExtras)
{
    if (AbreLinha) {
        // A row opening is reused only when alignment, vertical alignment and colour all match and
        // a line has already been built.
        if (!(m_ultimaLinha.alinhamento == AlinhamentoLinha && m_ultimaLinha.vertical == AlinhamentoVerticalLinha
              && m_ultimaLinha.cor == CorLinha && !m_ultimaLinha.linha.isNull()))
            m_ultimaLinha = {AlinhamentoLinha, AlinhamentoVerticalLinha, CorLinha,
                             QStringLiteral("<tr align=") % AlinhamentoLinha % QStringLiteral(" valign=")
                                 % AlinhamentoVerticalLinha % QStringLiteral(" bgColor=\"") % CorLinha
                                 % QStringLiteral("\">")};
        Linhas << m_ultimaLinha.linha;
    }
    // Built in one text of exactly the size of its pieces.
    const QString& ancora = Ancora.isEmpty() ? Texto : Ancora;
    // These strings hold any width or size outside the small-number table; they are declared
    // before l so they outlive its views.
    QString largura, tamanho;
    Pecas l;
    l << kTd;
    // A width or font size of 0 leaves its attribute out.
    if (Largura != 0) l << u" width=\"" << numeroTexto(Largura, largura) << u"%\"";
    if (!Alinhamento.isEmpty()) l << u" align=" << Alinhamento;
    if (!CorFundo.isEmpty()) l << u" bgcolor=\"" << CorFundo << u"\"";
    l << u">";
    if (EscreveAncora) l << u"<a name=\"" << ancora << u"\"></a>";
    if (!Fonte.isEmpty()) l << u"<font face=\"" << Fonte << u"\"";
    if (TamanhoFonte != 0) l << u" size=\"" << numeroTexto(TamanhoFonte, tamanho) << u"\"";
    // The font element is opened only when a face is given; a size without a face is still
    // appended to the open cell tag.
    if (!Fonte.isEmpty()) l << u">";
    if (!CorFonte.isEmpty()) l << u"<font color=\"" << CorFonte << u"\">";
    if (Texto.isEmpty()) l << u"&nbsp";
    else l << Texto;
    if (!Fonte.isEmpty()) l << u" </font>";
    if (LinhasExtras.isEmpty()) {
        l << kFimTd;
        Linhas << l.texto();
    } else {
        // With extra lines, the cell closes on its own line after them, each extra written in
        // small Arial and, when given, in the font colour.
        if (!Texto.isEmpty()) l << u"<br>";
        Linhas << l.texto();
        for (const QString& extra : LinhasExtras) {
            if (!CorFonte.isEmpty())
                Linhas << QStringLiteral("    <font face=\"Arial,Helvetica\" size=-2 color=\"") + CorFonte
                              + QStringLiteral("\">") + extra + QStringLiteral(" </font><br>");
            else
                Linhas << QStringLiteral("    <font face=\"Arial,Helvetica\" size=-2>") + extra
                              + QStringLiteral(" </font><br>");
        }
        Linhas << kFimTd;
    }
    // Closing a row also adds an empty line after it.
    if (FechaLinha) Linhas << QStringLiteral("</tr>") << QString();
}

void TtkvGeracaoHTML::TabelaIndice(int Borda, int EspacoInterno, int Colunas, int Largura, const QString& Alinhamento,
                                   const QString& AlinhamentoVertical, const QString& CorFundo, const QString& Marca,
                                   bool AbreTabelaIndice, bool FechaTabelaIndice, const QString& Fonte,
                                   int TamanhoFonte, const QStringList& Itens)
{
    // The table is wrapped in an element named by Marca, opened here and closed when
    // FechaTabelaIndice is set.
    if (AbreTabelaIndice)
        Linhas << QStringLiteral("<") + Marca + QStringLiteral(">")
               << QStringLiteral("<table border=") + QString::number(Borda) + QStringLiteral(" align=") + Alinhamento
                      + QStringLiteral(" cellpadding=") + QString::number(EspacoInterno) + QStringLiteral(" cols=")
                      + QString::number(Colunas) + QStringLiteral(" width=\"") + QString::number(Largura)
                      + QStringLiteral("%\">");
    const QString linha = QStringLiteral("<tr align=") + Alinhamento + QStringLiteral(" valign=") + AlinhamentoVertical
        + QStringLiteral(" bgcolor=\"") + CorFundo + QStringLiteral("\">");
    Linhas << linha;
    // Each cell gets an equal share of the width, e.g. 100 / 3 = 33 percent; a column count of 0
    // gives width 0 and avoids the division.
    const int largura = Colunas != 0 ? Largura / Colunas : 0;
    auto celula = [&](const QString& ancora, const QString& legenda) {
        Linhas << QStringLiteral("  <td width=\"") + QString::number(largura) + QStringLiteral("%\"><font face=\"")
                      + Fonte + QStringLiteral("\" size=") + QString::number(TamanhoFonte) + QStringLiteral(">")
               << QStringLiteral("    <a href=\"#") + ancora + QStringLiteral("\">") + legenda
                      + QStringLiteral("</a></font></td>");
    };
    int contagem = 0;
    bool quebrou = false;
    for (const QString& item : Itens) {
        ++contagem;
        // Only the first overflow starts a new row. With 3 columns and 7 items, items 1 to 3 fill
        // the first row and items 4 to 7 all go on the second.
        if (contagem > Colunas && !quebrou) {
            Linhas << QStringLiteral("</tr>") << linha;
            contagem = 1;
            quebrou = true;
        }
        // Each item is "caption,anchor"; a missing anchor links to the caption itself.
        const QStringList valores = LeTextoVirgulas(item);
        const QString legenda = valores.value(0);
        const QString ancora = valores.value(1);
        celula(ancora.isEmpty() ? legenda : ancora, legenda);
    }
    // Pads the last row with empty cells; e.g. 3 columns and 2 items give one empty cell, and no
    // items give 3.
    for (; contagem < Colunas; ++contagem) celula(QString(), QString());
    Linhas << QStringLiteral("</tr>");
    if (FechaTabelaIndice) Linhas << QStringLiteral("</table>") << QStringLiteral("</") + Marca + QStringLiteral(">");
}

std::unique_ptr<plat::TClientDataSet> TtkvGeracaoHTML::CriaTabelaCelulas()
{
    try {
        auto t = std::make_unique<plat::TClientDataSet>();
        t->SetName(QStringLiteral("cdsCelulas"));
        // The text of a cell is unbounded: references and joined lists may pass 255 characters.
        t->FieldDefs().Add(QStringLiteral("Texto"), plat::ftMemo);
        t->FieldDefs().Add(QStringLiteral("TextoLink"), plat::ftString, 255);
        t->FieldDefs().Add(QStringLiteral("Tamanho"), plat::ftInteger, 0, true);
        t->FieldDefs().Add(QStringLiteral("Fonte"), plat::ftInteger, 0, true);
        t->FieldDefs().Add(QStringLiteral("Cor"), plat::ftString, 10, true);
        t->FieldDefs().Add(QStringLiteral("CorF"), plat::ftString, 10, true);
        t->FieldDefs().Add(QStringLiteral("Align"), plat::ftString, 10, true);
        t->FieldDefs().Add(QStringLiteral("RefLink"), plat::ftBoolean, 0, true);
        // Turning off the change log keeps rows only as data, with nothing kept for undo.
        t->SetLogChanges(false);
        t->CreateDataSet();
        return t;
    } catch (const std::exception& e) {
        // Errors are shown here and never passed on, so a caller learns of the failure only from
        // the null result.
        MostraMensagem(QString::fromUtf8(e.what()));
    } catch (...) {
        MostraMensagem(QStringLiteral("Erro desconhecido"));
    }
    return nullptr;
}

void TtkvGeracaoHTML::AdicionaLinhaCelulas(plat::TClientDataSet& tabela)
{
    // The fields are looked up once, not once per row.
    plat::TField& texto = tabela.FieldByName(QStringLiteral("Texto"));
    plat::TField& textoLink = tabela.FieldByName(QStringLiteral("TextoLink"));
    plat::TField& tamanho = tabela.FieldByName(QStringLiteral("Tamanho"));
    plat::TField& fonte = tabela.FieldByName(QStringLiteral("Fonte"));
    plat::TField& cor = tabela.FieldByName(QStringLiteral("Cor"));
    plat::TField& corF = tabela.FieldByName(QStringLiteral("CorF"));
    plat::TField& align = tabela.FieldByName(QStringLiteral("Align"));
    plat::TField& refLink = tabela.FieldByName(QStringLiteral("RefLink"));
    std::vector<TtkvCelula> celulas;
    // Reads from the first row, leaving the cursor at the end of the table.
    for (tabela.First(); !tabela.Eof(); tabela.Next())
        celulas.push_back({texto.AsString(), textoLink.AsString(), tamanho.AsInteger(), fonte.AsInteger(),
                           cor.AsString(), corF.AsString(), align.AsString(), refLink.AsBoolean()});
    AdicionaLinhaCelulas(celulas);
}

void TtkvGeracaoHTML::AdicionaLinhaCelulas(const std::vector<TtkvCelula>& celulas)
{
    static const QString fonteArial = QStringLiteral("Arial,Helvetica");
    static const QString topo = QStringLiteral("top");
    const int total = int(celulas.size());
    for (int n = 1; n <= total; ++n) {
        const TtkvCelula& c = celulas[std::size_t(n - 1)];
        const bool abre = n == 1;
        // The first cell opens the row and the last one, when there are at least two, closes it.
        const bool fecha = n > 1 && n == total;
        // The cell's Align sets both the row and the cell alignment, and Cor both the row colour
        // and the cell background; Tamanho becomes the width, Fonte the font size, with a fixed
        // top alignment and Arial font.
        AdicionaCelula(c.Align, topo, c.Cor, c.Tamanho, c.Fonte, c.Align, c.Cor, fonteArial, c.CorF, c.Texto,
                       c.TextoLink, abre, fecha, c.RefLink, {});
    }
}

QByteArray TtkvGeracaoHTML::BytesPagina(const QStringList& linhas)
{
    qsizetype tamanho = 0;
    // An estimate of one byte per unit plus CR LF per line; e.g. lines "ab" and "" give 6 bytes,
    // "ab\r\n\r\n". A character reference makes codifica grow the array past the estimate.
    for (const QString& l : linhas) tamanho += l.size() + 2;
    QByteArray out(tamanho, Qt::Uninitialized);
    qsizetype k = 0;
    static const QString crlf = QStringLiteral("\r\n");
    for (const QString& l : linhas) {
        codifica(out, k, l);
        codifica(out, k, crlf);
    }
    // Drops the unused part of the estimate.
    out.resize(k);
    return out;
}

void TtkvGeracaoHTML::SalvaArquivo(const QString& caminho) const
{
    // The bytes go out through a buffer of a megabyte instead of being made whole first (a
    // page of a large CV has tens of megabytes: memory the system must hand over page by page).
    plat::atomicWriteStreamed(caminho, [this](plat::FileWriter& arquivo) {
        constexpr qsizetype kBloco = qsizetype(1) << 20;
        // The 4096 spare bytes leave room for the line that crosses the megabyte mark; a longer
        // line grows the block through codifica.
        QByteArray bloco(kBloco + 4096, Qt::Uninitialized);
        qsizetype k = 0;
        for (const QString& l : Linhas) {
            codifica(bloco, k, l);
            // codifica guarantees room only for the text, so CR LF checks its own two bytes.
            if (bloco.size() < k + 2) bloco.resize(k + 2 + 64);
            bloco.data()[k++] = '\r';
            bloco.data()[k++] = '\n';
            // Flushing only after whole lines means a line is never split across two writes.
            if (k >= kBloco) {
                arquivo.write(bloco.constData(), k);
                k = 0;
            }
        }
        // Writes what is left after the last full block; it may be nothing.
        arquivo.write(bloco.constData(), k);
    });
}
