/*
 * Turns the report page file into a Qt rich-text document and prints it to a printer or a PDF
 * file. NormalizaPaginaParaQt makes one forward pass over the UTF-16 text. It copies the input in
 * runs and splices in text only where a repair is needed, using leTag to classify each tag and
 * find its end. A stack with one entry per open table records whether a row is open and whether
 * that row was inserted. LePaginaParaQt decodes and repairs a file, CriaDocumentoPagina wraps the
 * HTML in a document, and ImprimePaginaPdf chains these with ImprimeDocumento into an A4 PDF
 * written through a temporary file.
 */
#include "viewer/uNrvDocumentoPagina.h"

#include "platform/Exceptions.h"
#include "platform/FileOps.h"
#include "viewer/utkvGeracaoHTML.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <vector>


namespace {

// Only ASCII letters and digits count, so a tag name ends at the first other character; "<h1
// class" yields the name "h1".
bool letra(char16_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

enum class Tag { Outra, Tabela, FimTabela, Linha, FimLinha, Celula };

// Kind of the tag that starts at p[i] == '<' and the position just past its closing '>'
// (quoted values skipped, so markup inside a value is not taken for a tag).
Tag leTag(const char16_t* p, qsizetype n, qsizetype i, qsizetype& fim)
{
    qsizetype j = i + 1;
    const bool fecha = j < n && p[j] == '/';
    if (fecha) ++j;
    const qsizetype inicioNome = j;
    while (j < n && letra(p[j])) ++j;
    const QStringView nome(p + inicioNome, j - inicioNome);
    char16_t aspas = 0;
    for (; j < n; ++j) {
        const char16_t c = p[j];
        if (aspas) {
            if (c == aspas) aspas = 0;
        } else if (c == '"' || c == '\'') {
            // A quote opens a value only right after '=' (blanks allowed between).
            qsizetype k = j - 1;
            while (k > i && (p[k] == ' ' || p[k] == '\t' || p[k] == '\r' || p[k] == '\n')) --k;
            // k stops at i, the '<', at the latest, so the walk back never leaves the tag. In
            // title="a>b" the quote follows '=' and the '>' inside is skipped; in an apostrophe
            // not after '=' no value opens.
            if (p[k] == '=') aspas = c;
        } else if (c == '>') {
            break;
        }
    }
    // A tag with no closing '>' runs to the end of the input.
    fim = j < n ? j + 1 : n;
    auto e = [&](QLatin1String s) { return nome.compare(s, Qt::CaseInsensitive) == 0; };
    if (e(QLatin1String("table"))) return fecha ? Tag::FimTabela : Tag::Tabela;
    if (e(QLatin1String("tr"))) return fecha ? Tag::FimLinha : Tag::Linha;
    // Closing cells are Outra because they change no row state.
    if (!fecha && (e(QLatin1String("td")) || e(QLatin1String("th")))) return Tag::Celula;
    return Tag::Outra;
}

} // namespace

QString NormalizaPaginaParaQt(const QString& html)
{
    // One entry per open table, so a nested table tracks its own rows and the outer state resumes
    // when it closes.
    struct Tabela {
        bool linhaAberta = false;     // a <tr> of the page is open
        bool linhaInserida = false;   // the open row is one we inserted
    };
    std::vector<Tabela> tabelas;
    QString out;
    // The extra sixteenth leaves room for inserted text without reallocating.
    out.reserve(html.size() + html.size() / 16);
    const char16_t* p = reinterpret_cast<const char16_t*>(html.utf16());
    const qsizetype n = html.size();
    qsizetype copiado = 0;
    // Copies the not-yet-copied span [copiado, ate); the output is thus the input with insertions
    // only.
    auto copiaAte = [&](qsizetype ate) {
        out.append(QStringView(p + copiado, ate - copiado));
        copiado = ate;
    };
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = p[i];
        if (c == '&') {
            // "&nbsp" not followed by ';' gets one, even at the very end of the input; "a&nbspb"
            // becomes "a&nbsp;b", while "&nbsp;" is left alone.
            if (i + 5 <= n && p[i + 1] == 'n' && p[i + 2] == 'b' && p[i + 3] == 's' && p[i + 4] == 'p'
                && (i + 5 == n || p[i + 5] != ';')) {
                copiaAte(i + 5);
                out += QLatin1Char(';');
                i += 5;
                continue;
            }
            ++i;
            continue;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        qsizetype fim = i + 1;
        const Tag tag = leTag(p, n, i, fim);
        auto insere = [&](QLatin1String texto) {
            // The text goes in just before the current tag, which is copied later with the rest of
            // its run.
            copiaAte(i);
            out += texto;
        };
        switch (tag) {
        case Tag::Tabela:
            tabelas.push_back({});
            break;
        case Tag::FimTabela:
            // Closing table and row tags outside any table are ignored.
            if (!tabelas.empty()) {
                if (tabelas.back().linhaInserida) insere(QLatin1String("</tr>"));
                tabelas.pop_back();
            }
            break;
        case Tag::Linha:
            if (!tabelas.empty()) {
                // A new page row first closes a row that was inserted; a row of the page's own is
                // left for the page to close.
                if (tabelas.back().linhaInserida) insere(QLatin1String("</tr>"));
                tabelas.back() = {true, false};
            }
            break;
        case Tag::FimLinha:
            if (!tabelas.empty()) tabelas.back() = {false, false};
            break;
        case Tag::Celula:
            // Example: "<table><td>a<td>b</table>" becomes "<table><tr><td>a<td>b</tr></table>";
            // the second cell finds the row already open and inserts nothing.
            if (!tabelas.empty() && !tabelas.back().linhaAberta) {
                insere(QLatin1String("<tr>"));
                tabelas.back() = {true, true};
            }
            break;
        case Tag::Outra:
            break;
        }
        i = fim;
    }
    copiaAte(n);
    return out;
}

QString LePaginaParaQt(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw plat::Exception(QStringLiteral("Não foi possível abrir o arquivo ") + caminho + QStringLiteral(": ")
                              + f.errorString());
    // The file is read whole and decoded as Windows-1252 before the repairs.
    return NormalizaPaginaParaQt(DecodificaWindows1252(f.readAll()));
}

std::unique_ptr<QTextDocument> CriaDocumentoPagina(const QString& html)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    doc->setHtml(html);
    return doc;
}

void ImprimeDocumento(const QTextDocument& documento, QPagedPaintDevice& dispositivo)
{
    const double m = kMargemImpressaoMm;
    // Margins are set on the device itself, so the page layout of the printer or PDF writer passed
    // in is changed.
    dispositivo.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    documento.print(&dispositivo);
}

void ImprimePaginaPdf(const QString& arquivoPagina, const QString& arquivoPdf)
{
    const auto doc = CriaDocumentoPagina(LePaginaParaQt(arquivoPagina));
    plat::atomicWriteWith(arquivoPdf, [&](const QString& temporario) {
        // The writer finishes the file when it goes out of scope, before the rename.
        QPdfWriter pdf(temporario);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // At 300 dpi the document's pixel-based layout is scaled to the PDF page.
        pdf.setResolution(300);
        pdf.setTitle(doc->metaInformation(QTextDocument::DocumentTitle));
        pdf.setCreator(QStringLiteral("Pró-Quorel Professor"));
        ImprimeDocumento(*doc, pdf);
    });
}
