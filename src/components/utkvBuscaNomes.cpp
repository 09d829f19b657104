/*
 * Folds names to a comparable form and filters list rows by typed words. Text is turned into
 * unaccented capitals one UTF-16 unit at a time. TPalavrasEmOrdem keeps the search words and tests
 * each row's text against them in order. TtkvFiltroPalavras chains that test after the dataset's
 * existing row handler. Remove puts back the handler, the filter text and the filtered state saved
 * by Instala.
 */
#include "components/utkvBuscaNomes.h"

#include "components/utkvFoneticaBR.h"
#include "components/utkvGeral.h"

using namespace plat;

namespace {

// One UTF-16 unit without its accent, in capitals. Units outside the Latin range (surrogates
// among them) map to themselves, as in the plain words.
inline char16_t semAcento(char16_t c)
{
    // ASCII takes a fast path: only a–z change, by subtracting 0x20 ('a' 0x61 becomes 'A' 0x41),
    // and every other ASCII unit stays as it is.
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    const char32_t r = RemoveAcento(c);
    // A result outside the BMP cannot fit in one UTF-16 unit, so the original unit is kept.
    return r < 0x10000 ? char16_t(r) : c;
}

// Into a buffer that keeps its room between calls (the filter runs once per row).
void semAcentoEm(QStringView texto, QString& destino)
{
    // The output has exactly one unit for each input unit, so positions in the folded text match
    // positions in the original.
    destino.resize(texto.size());
    QChar* d = destino.data();
    const QChar* o = texto.data();
    for (qsizetype i = 0, n = texto.size(); i < n; ++i) d[i] = QChar(semAcento(o[i].unicode()));
}

} // namespace

QString TextoSemAcento(const QString& texto)
{
    QString out;
    semAcentoEm(texto, out);
    return out;
}

QString TextoComparavel(const QString& texto)
{
    // Trimming comes before folding, so " José " and "JOSE" compare equal.
    return TextoSemAcento(texto.trimmed());
}

bool TextosEquivalentes(const QString& a, const QString& b)
{
    return TextoComparavel(a) == TextoComparavel(b);
}

// ---- Words in order ---------------------------------------------------------------------------------

TPalavrasEmOrdem::TPalavrasEmOrdem(const QString& busca) : m_palavras(PalavrasNormalizadas(busca)) {}

bool TPalavrasEmOrdem::AceitaNormalizado(const QString& normalizado) const
{
    // pos is the first index where the next word may be found. Example: with the words FED and RIO
    // in "UNIVERSIDADE FEDERAL DO RIO", FED is found at 13, the next search starts at 17, and RIO
    // is found at 24. In "FEDRIO", RIO starts at 3, before pos 4, so the row is rejected.
    qsizetype pos = 0;
    for (const QString& p : m_palavras) {
        const qsizetype achou = normalizado.indexOf(p, pos);
        if (achou < 0) return false;
        // The next word starts after this one and one more character.
        pos = achou + p.size() + 1;
    }
    return true;
}

bool TPalavrasEmOrdem::Aceita(const QString& texto) const
{
    // With no words, every row passes and its text is never folded.
    if (m_palavras.isEmpty()) return true;
    semAcentoEm(texto, m_normalizado);
    return AceitaNormalizado(m_normalizado);
}

bool PalavrasEmOrdem(const QString& texto, const QString& busca)
{
    return TPalavrasEmOrdem(busca).Aceita(texto);
}

// ---- The row filter ---------------------------------------------------------------------------------

TtkvFiltroPalavras::~TtkvFiltroPalavras()
{
    // Anything Remove raises is swallowed, because an exception leaving a destructor would
    // terminate the program.
    try {
        Remove();
    } catch (...) {
    }
}

void TtkvFiltroPalavras::Instala(TDataSet& ds, const QString& campo)
{
    // Undoing an earlier installation first keeps our own old handler from being saved as the
    // "previous" one on the same list.
    Remove();
    auto estado = std::make_shared<Estado>();
    estado->campo = campo;
    estado->anterior = ds.OnFilterRecord;
    const TField* f = ds.Active() ? ds.FindField(campo) : nullptr;
    // The field type is checked only on an open list. On a closed one campoTexto stays false, and
    // every row passes until Instala runs again.
    estado->campoTexto = f && IsTextType(f->DataType());
    m_estado = estado;
    m_ds = &ds;
    m_filtradoAntes = ds.Filtered();
    m_textoAntes = ds.Filter();
    // A text filter that was not in force must not come into force with ours.
    if (!m_filtradoAntes && !m_textoAntes.isEmpty()) ds.SetFilter(QString());
    // The handler holds the shared Estado by value, so the state lives on after Remove or Esquece
    // drops the filter's own reference.
    ds.OnFilterRecord = [estado](TDataSet& d, bool& aceita) {
        if (estado->anterior) {
            estado->anterior(d, aceita);
            if (!aceita) return;
        }
        // For a non-text field or an empty search, the verdict already in aceita stands.
        if (!estado->campoTexto || estado->palavras.Vazia()) return;
        // The field is found by its position, checked by name: the list may be reopened
        // with other fields while the filter is installed.
        int& i = estado->indice;
        if (i < 0 || i >= d.FieldCount() || d.Fields(i).FieldName() != estado->campo) {
            const TField* campoLista = d.FindField(estado->campo);
            i = campoLista ? campoLista->Index() : -1;
            // A missing field leaves indice at -1, so the lookup by name is repeated on the next
            // row and this row passes.
            if (i < 0) return;
        }
        aceita = estado->palavras.Aceita(d.Fields(i).AsString());
    };
    m_busca.clear();
    // Switching Filtered on applies the new handler. If it was already on, Refresh makes the rows
    // go through the new handler.
    if (ds.Active()) {
        if (!ds.Filtered()) ds.SetFiltered(true);
        else ds.Refresh();
    } else {
        ds.SetFiltered(true);
    }
}

void TtkvFiltroPalavras::DefineBusca(const QString& busca)
{
    m_busca = busca;
    // Without an installed filter the text is only stored, and a later Instala clears it.
    if (!m_estado) return;
    const TPalavrasEmOrdem novas(busca);
    if (novas.Palavras() == m_estado->palavras.Palavras()) return;   // a trailing blank finds the same rows
    m_estado->palavras = novas;
    // Refresh runs the rows through the new words; on a closed list they apply when it opens.
    if (m_ds && m_ds->Active()) m_ds->Refresh();
}

void TtkvFiltroPalavras::Remove()
{
    if (!m_ds) return;
    TDataSet& ds = *m_ds;
    // m_ds is cleared before any dataset call, so a second Remove, or the destructor after a throw
    // here, returns at once.
    m_ds = nullptr;
    ds.OnFilterRecord = m_estado->anterior;
    m_estado.reset();
    // The text filter that Instala cleared comes back only if no other filter text was set
    // meanwhile.
    if (!m_filtradoAntes && !m_textoAntes.isEmpty() && ds.Filter().isEmpty()) ds.SetFilter(m_textoAntes);
    if (ds.Active()) {
        // Changing Filtered reapplies the filtering; when it is unchanged, Refresh is what drops
        // the effect of our handler.
        if (ds.Filtered() != m_filtradoAntes) ds.SetFiltered(m_filtradoAntes);
        else ds.Refresh();
    } else {
        ds.SetFiltered(m_filtradoAntes);
    }
    m_busca.clear();
}

void TtkvFiltroPalavras::Esquece()
{
    // The handler stays on the list with its own reference to Estado, so it keeps filtering with
    // the last words.
    m_ds = nullptr;
    m_estado.reset();
    m_busca.clear();
}

// ---- Abbreviations, filters, similar names, acronyms ---------------------------------------------

QString ExpandeAbreviaturas(const QString& nome)
{
    const QString limpo = LimpaPontuacao(nome);
    // Both lists come from the same cleaned text. The capitals are matched against the
    // abbreviations, and each other word takes the title-case word at the same index, or the
    // capital word when that list is shorter.
    const QStringList maiusculas = limpo.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList titulo = PalavrasTitulo(limpo);
    QStringList out;
    for (qsizetype i = 0; i < maiusculas.size(); ++i) {
        const QString& w = maiusculas[i];
        if (w == QLatin1String("UNIV") || w == QLatin1String("UNIVER")) out << QStringLiteral("Universidade");
        else if (w == QLatin1String("FED")) out << QStringLiteral("Federal de");
        else if (w == QLatin1String("DEPTO")) out << QStringLiteral("Departamento");
        else out << (i < titulo.size() ? titulo[i] : w);
    }
    return out.join(QLatin1Char(' ')).trimmed();
}

QString JuntaFiltro(const QString& filtro, const QString& clausula)
{
    // A side made only of blanks counts as empty, so "x" joined with "  " gives "x".
    if (filtro.trimmed().isEmpty()) return clausula;
    if (clausula.trimmed().isEmpty()) return filtro;
    return filtro + QStringLiteral(" and ") + clausula;
}

TFormasNome FormasNome(const QString& nome)
{
    TFormasNome f;
    ChavesFoneticas(nome, f.chaves);
    PalavrasNormalizadas(nome, f.palavras);
    return f;
}

bool NomeSemelhante(const TFormasNome& novo, const QString& existente)
{
    const TFormasNome e = FormasNome(existente);
    // The plain words are compared only when the phonetic keys do not already match.
    return NomesSemelhantes(novo.chaves, e.chaves) || NomesSemelhantes(novo.palavras, e.palavras);
}

QString SiglaDiferenciada(const QString& sigla, int largura)
{
    const QString nova = sigla + QLatin1Char('*');
    // Example: "UFRJ" with largura 4 gives "UFRJ*", which has 5 characters, so the result is
    // empty; with largura 5 or 0 the result is "UFRJ*".
    if (largura > 0 && nova.size() > largura) return {};
    return nova;
}
