/*
 * Writes the intellectual-production part of the XML file from the session's production table.
 * TProducoes::Gerar opens the table, groups row numbers by code prefix when a plain prefix test
 * can stand in for the LIKE filter, and runs the writer of each family that has rows. Each family
 * walks its kinds and variants and hands every row of a variant's prefix to a TProducaoTipo, which
 * adds an element, runs the variant's steps over the production row and its detail row, then adds
 * the authors. Steps come from small builder functions and are run by one switch that reads text
 * fields as views where it can. The Producoes dataset's filter and cursor are shared by every
 * writer, and the filter is switched off after each family.
 */
#include "export/uExpXMLProducoes.h"
#include "platform/Texto.h"

#include "store/uDexDataModuloClones.h"
#include "export/uExpXMLProducaoArtistica.h"
#include "export/uExpXMLProducaoBibliografica.h"
#include "export/uExpXMLProducaoTecnica.h"
#include "environment/uDexGlobal.h"
#include "platform/FileOps.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <functional>

using plat::TClientDataSet;
using plat::TField;

namespace {

using plat::tr8;

// XML text of a value that is never null: a null result becomes an empty string, so callers can
// compare or write it without a null check.
QString textoDe(const QVariant& v)
{
    const QString s = TextoValorXML(v);
    return s.isNull() ? QString(QLatin1String("")) : s;
}

// The built-in country list by name (without regard to letter case); the first of equal names.
struct TIndicePaises {
    // Filled once; for duplicate names that fold to the same key, the first entry wins because of
    // the contains test below.
    QHash<QString, std::pair<QString, QString>> porNome;   // case-folded name -> (code, name)
    TIndicePaises()
    {
        for (const auto& p : TdtmDexModuloCDS_Clones::PaisesNorva()) {
            const QString nome = QString::fromUtf8(p.descricao);
            const QString chave = nome.toCaseFolded();
            if (!porNome.contains(chave)) porNome.insert(chave, {QString::fromUtf8(p.codigo), nome});
        }
    }
};

// The index is built on the first call and lives for the rest of the program, so the returned
// pointer stays valid; null means no country has this name, ignoring letter case.
const std::pair<QString, QString>* buscaPais(const QString& nome)
{
    static const TIndicePaises indice;
    const auto it = indice.porNome.constFind(nome.toCaseFolded());
    return it == indice.porNome.constEnd() ? nullptr : &*it;
}

// ContaProducoes appends the escaped prefix and "%'" to this text to get the full filter.
const QString kPrefixoFiltro = QStringLiteral("COD_TIPO_PRODUCAO LIKE '");

// The families the production writer walks, in its order, given how many productions a code
// prefix has. Technical production is also written when only the "133" kinds are present.
std::vector<const TDescricaoFamilia*> familiasPresentes(const std::function<int(const QString&)>& conta)
{
    std::vector<const TDescricaoFamilia*> r;
    if (conta(QStringLiteral("1")) > 0) r.push_back(&TProducaoBibliografica::Familia());
    if (conta(QStringLiteral("3")) > 0) r.push_back(&TProducaoArtistica::Familia());
    // With only "133..." codes, conta("2") is 0 but conta("133") is above 0, so technical is still
    // written; those codes also start with "1", so the bibliographic count includes them too.
    if (conta(QStringLiteral("2")) > 0 || conta(QStringLiteral("133")) > 0) r.push_back(&TProducaoTecnica::Familia());
    return r;
}

} // namespace

// Keeps only the address of elemento, so that declaration must outlive the descriptor; the
// variants are moved in.
TDescricaoTipo DescricaoTipo(const char* classe, const quorel::ElementDecl& elemento, const char* rotulo, int contexto,
                             std::vector<TVarianteTipo> variantes)
{
    TDescricaoTipo d;
    d.classe = classe;
    d.elemento = &elemento;
    d.rotulo = QString::fromUtf8(rotulo);
    d.contexto = contexto;
    d.variantes = std::move(variantes);
    return d;
}

// ---- Code tables ------------------------------------------------------------------------------------

namespace {
// Exact, case-sensitive match over the table; an unknown code gives an empty word, never null.
const char* palavraMeio(QStringView codigo)
{
    static const struct { const char* codigo; const char* nome; } kMeios[] = {
        {"F", "Filme"}, {"H", "Hipertexto"}, {"I", "Impresso"}, {"D", "Meio digital"},
        {"M", "Meio magnético"}, {"V", "Vários"}, {"O", "Outros"},
    };
    for (const auto& m : kMeios)
        if (codigo == QLatin1String(m.codigo)) return m.nome;
    return "";
}

// Exact, case-sensitive match; any unknown code, including "pt" in lower case or an empty one,
// gives "Outro", so a word is always returned.
const char* palavraIdioma(QStringView codigo)
{
    static const struct { const char* codigo; const char* nome; } kIdiomas[] = {
        {"PT", "Português"}, {"EN", "Inglês"}, {"DE", "Alemão"}, {"ES", "Espanhol"},
        {"FR", "Francês"}, {"IT", "Italiano"}, {"LA", "Latim"},
    };
    for (const auto& i : kIdiomas)
        if (codigo == QLatin1String(i.codigo)) return i.nome;
    return "Outro";
}
} // namespace

QString NomeMeio(const QString& codigo)
{
    return tr8(palavraMeio(codigo));
}

QString NomeIdioma(const QString& codigo)
{
    return tr8(palavraIdioma(codigo));
}

namespace {
// Counts characters by pairing a high surrogate with the low one after it; a lone surrogate counts
// as one. Example: "a😀b" is 4 UTF-16 units, and quantidade 2 takes 1 unit for "a" plus 2 for the
// pair, returning "a😀". Zero or a negative count gives an empty view.
QStringView truncaVista(QStringView texto, int quantidade)
{
    // Characters, not UTF-16 units: a character outside the basic plane is never cut in two
    // (half of it would be written as a space).
    qsizetype unidades = 0;
    for (int caracteres = 0; caracteres < quantidade && unidades < texto.size(); ++caracteres) {
        const bool par = texto[unidades].isHighSurrogate() && unidades + 1 < texto.size() && texto[unidades + 1].isLowSurrogate();
        unidades += par ? 2 : 1;
    }
    return texto.left(unidades);
}
} // namespace

// Same cut as truncaVista, returned as a string of its own.
QString Trunca(const QString& texto, int quantidade)
{
    return texto.left(truncaVista(texto, quantidade).size());
}

// Blank text gives an empty string rather than an error. Otherwise the short date format is tried
// on the whole text, then on the part before the first space: if that format is dd/MM/yyyy,
// "05/03/2020 10:00" fails at first and then gives "2020-03-05".
QString DataISO(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QString(QLatin1String(""));
    const QString formato = FormatosData().dataCurta;
    QDate data = QDate::fromString(t, formato);
    if (!data.isValid()) {
        // A date-time text: the date is what precedes the time.
        const qsizetype espaco = t.indexOf(QLatin1Char(' '));
        if (espaco > 0) data = QDate::fromString(t.left(espaco), formato);
    }
    // A year before 1 (a minus sign the format lets through) is no date the file can carry.
    if (!data.isValid() || data.year() < 1) throw plat::Exception(tr8("'%1' não é uma data válida").arg(texto));
    return data.toString(QStringLiteral("yyyy-MM-dd"));
}

// Empty gives "Não Informado", an unknown name gives "Outro", and a known name gives the list's
// own spelling, not the input's.
QString NomePaisNorva(const QString& nome)
{
    if (nome.isEmpty()) return tr8("Não Informado");
    const auto* p = buscaPais(nome);
    return p ? p->second : QStringLiteral("Outro");
}

// Empty gives "99"; an unknown name, or a known one with no code, gives "ZZ".
QString CodigoPaisNorva(const QString& nome)
{
    if (nome.isEmpty()) return QStringLiteral("99");
    const auto* p = buscaPais(nome);
    return p && !p->first.isEmpty() ? p->first : QStringLiteral("ZZ");
}

// A null word is returned as a null QString, which lets the Mapa step skip the attribute.
QString TMapaCodigo::Palavra(const QVariant& codigo) const
{
    const char* p = PalavraUtf8(textoDe(codigo));
    return p ? tr8(p) : QString();
}

// Text keys compare exactly. Numeric keys parse the trimmed text in base 10 and compare it with
// each item's code read as an integer, so " 07" matches "7". Text that is not a number, such as
// "abc", gives naoNumerico when that is set, else outro, and no match gives outro; either may be
// null.
const char* TMapaCodigo::PalavraUtf8(QStringView texto) const
{
    const auto resto = [this](const char* especial) { return especial ? especial : outro; };
    if (chave == Texto) {
        for (const TItem& i : itens)
            if (texto == QLatin1String(i.codigo)) return i.palavra;
        return resto(nullptr);
    }
    bool ok = false;
    const int numero = texto.trimmed().toInt(&ok, 10);
    if (!ok) return resto(naoNumerico);
    for (const TItem& i : itens)
        if (numero == QByteArray::fromRawData(i.codigo, qsizetype(std::strlen(i.codigo))).toInt()) return i.palavra;
    return resto(nullptr);
}

// ---- Step builders ------------------------------------------------------------------------------------

namespace {
// Attribute and field names go through tr8; a null campo leaves the step's field empty.
TPasso passo(TAcao acao, const char* atributo, const char* campo)
{
    TPasso p;
    p.acao = acao;
    p.atributo = tr8(atributo);
    if (campo) p.campo = tr8(campo);
    return p;
}
} // namespace

TPasso Valor(const char* atributo, const char* campo) { return passo(TAcao::Valor, atributo, campo); }
TPasso ValorNaoVazio(const char* atributo, const char* campo) { return passo(TAcao::ValorNaoVazio, atributo, campo); }
TPasso Texto(const char* atributo, const char* campo) { return passo(TAcao::Texto, atributo, campo); }
TPasso Inteiro(const char* atributo, const char* campo) { return passo(TAcao::Inteiro, atributo, campo); }
TPasso InteiroNaoVazio(const char* atributo, const char* campo) { return passo(TAcao::InteiroNaoVazio, atributo, campo); }
TPasso IdiomaSempre(const char* atributo, const char* campo) { return passo(TAcao::IdiomaSempre, atributo, campo); }
TPasso Data(const char* atributo, const char* campo) { return passo(TAcao::Data, atributo, campo); }
TPasso Contexto(const char* atributo, const char* campo) { return passo(TAcao::Contexto, atributo, campo); }
// No field: this step reads its two page columns itself.
TPasso PaginasCapitulo(const char* atributo) { return passo(TAcao::PaginasCapitulo, atributo, nullptr); }
// The field named here is read from the editions file, not from the row handed to the step.
TPasso EdicaoEvento(const char* atributo) { return passo(TAcao::EdicaoEvento, atributo, "EDICAO_ANAIS"); }

// Writes the same word for every production, whatever the row holds.
TPasso Fixo(const char* atributo, const char* palavra)
{
    TPasso p = passo(TAcao::Fixo, atributo, nullptr);
    p.palavra = tr8(palavra);
    return p;
}

// Only the map's address is kept, so the map must outlive the step.
TPasso Mapa(const char* atributo, const char* campo, const TMapaCodigo& mapa)
{
    TPasso p = passo(TAcao::Mapa, atributo, campo);
    p.mapa = &mapa;
    return p;
}

// outro is the word written for any value other than "S" or "N", null included.
TPasso SimNao(const char* atributo, const char* campo, const char* outro)
{
    TPasso p = passo(TAcao::SimNao, atributo, campo);
    p.palavra = tr8(outro);
    return p;
}

TPasso Pais() { return passo(TAcao::Pais, "pais", "DSC_ABREV"); }
TPasso Idioma() { return passo(TAcao::Idioma, "idioma", "COD_IDIOMA"); }
TPasso Meio() { return passo(TAcao::Meio, "divulgacao", "TPO_MEIO"); }
// A plain Valor step: a null URL reaches AtribuirTexto with its null flag.
TPasso Url() { return passo(TAcao::Valor, "url", "URL_PRODUCAO"); }
TPasso Observacao() { return passo(TAcao::Observacao, "observacao", "TXT_OBSERVACAO"); }

// A direct step sets the attribute itself instead of going through AtribuirTexto/AtribuirValor,
// and skips null values (see atribuiTexto and atribui).
TPasso Direto(TPasso p)
{
    p.direto = true;
    return p;
}

// ---- Production writer ---------------------------------------------------------------------------------

TProducaoTipo::TProducaoTipo(TExecucaoXML& execucao, const TDescricaoTipo& tipo, const TVarianteTipo& variante,
                             TXMLNode& elementoFamilia, const quorel::ElementDecl& familia)
    : TProducoes(execucao), m_tipo(tipo), m_variante(variante), m_elementoFamilia(elementoFamilia), m_familia(familia)
{
}

// Sets the kind's label, context number and title of the production now being written, for the
// messages of any error raised while it is written.
void TProducaoTipo::preencheContexto()
{
    TErroProducao& contexto = Execucao.ContextoProducao();
    contexto.Tipo = m_tipo.rotulo;
    contexto.TipoContexto = m_tipo.contexto;
    const TField& titulo = TabelaProducoes->Campo(QStringLiteral("TXT_TITULO_PRODUCAO"));
    QStringView texto;
    bool nulo = false;
    if (!titulo.StoredText(texto, nulo)) {
        contexto.Titulo = textoDe(titulo.AsVariant());
        return;
    }
    // Into the room the previous title left (one production after another), unless an error
    // entry shares it.
    contexto.Titulo.resize(texto.size());
    // data() on a non-const QString detaches a shared buffer first, so a title kept by an earlier
    // error entry keeps its own text.
    if (!texto.isEmpty()) std::memcpy(contexto.Titulo.data(), texto.data(), std::size_t(texto.size()) * sizeof(QChar));
}

// True when the text could be read as a view. With no row it reports a null text, so every step
// treats the field as null without touching a table. False means the field has no stored text, and
// callers fall back to reading a QVariant.
bool TProducaoTipo::texto(const TPasso& passo, TTabelaExportacao* registro, QStringView& texto, bool& nulo)
{
    if (!registro) {
        texto = QStringView();
        nulo = true;
        return true;
    }
    return registro->Campo(passo.campo).StoredText(texto, nulo);
}

// Only non-null text is set directly; otherwise AtribuirTexto gets the null flag and handles it.
void TProducaoTipo::atribuiTexto(const TPasso& passo, TXMLNode& elemento, QStringView texto, bool nulo)
{
    if (!passo.direto) {
        AtribuirTexto(elemento, passo.atributo, texto, nulo);
        return;
    }
    if (!nulo) elemento.SetAttribute(passo.atributo, texto);
}

// SEQ_PRODUCAO is read first because the detail row, the edition row and the authors are all
// looked up by it. The family element is held by reference from GerarFamilia, so the first
// production creates it and the later ones reuse it.
void TProducaoTipo::Gerar(IXMLQuorel_docente raiz)
{
    TTabelaExportacao& producao = *TabelaProducoes;
    m_seqProducao = producao.Campo(QStringLiteral("SEQ_PRODUCAO")).AsVariant();

    if (m_tipo.contextoAntesDoElemento) preencheContexto();
    // The family element exists only once one of its productions is written.
    if (m_elementoFamilia.IsNull())
        m_elementoFamilia = Execucao.ProducaoIntelectual(raiz).ChildNode(QLatin1String(m_familia.tag));
    // A new element of this kind under the family element for each production.
    TXMLNode elemento = TXMLNodeCollection(m_elementoFamilia, *m_tipo.elemento).AddNode();
    if (!m_tipo.contextoAntesDoElemento) preencheContexto();

    static const QString nomeProducao = QStringLiteral("nome_producao");
    static const QString anoProducao = QStringLiteral("ano_producao");
    const TField& titulo = producao.Campo(QStringLiteral("TXT_TITULO_PRODUCAO"));
    QStringView vista;
    bool nulo = false;
    // The title goes through the view when there is one, else as a QVariant; null goes to
    // AtribuirTexto with its flag.
    if (titulo.StoredText(vista, nulo))
        AtribuirTexto(elemento, nomeProducao, vista, nulo);
    else
        AtribuirValor(elemento, nomeProducao, titulo.AsVariant());
    const TField& anoCampo = producao.Campo(QStringLiteral("ANO_PRODUCAO"));
    // The year is written only when it is neither null nor empty, on both paths.
    if (anoCampo.StoredText(vista, nulo)) {
        if (!nulo && !vista.isEmpty()) AtribuirTexto(elemento, anoProducao, vista, false);
    } else {
        const QVariant ano = anoCampo.AsVariant();
        if (!ValorVazio(ano)) AtribuirValor(elemento, anoProducao, ano);
    }

    // Production steps read the production table's current row.
    for (const TPasso& p : m_variante.producao) executa(p, elemento, &producao);

    TTabelaExportacao& detalhe = Execucao.TabelaSessao(Pasta, m_variante.arquivoDetalhe);
    // An empty detail table skips the detail steps entirely, which differs from a missing row,
    // where each step still runs against null.
    if (!detalhe.Vazia()) {
        // A production without a detail row of its own reads every detail field as null.
        TTabelaExportacao* registro = detalhe.PosicionaProducao(m_seqProducao) ? &detalhe : nullptr;
        for (const TPasso& p : m_variante.detalhe) executa(p, elemento, registro);
    }

    // Author elements are declared by the kind's item declaration.
    const quorel::ElementDecl& autorDecl = *m_tipo.elemento->item;
    static const QString idAutor = QStringLiteral("id_autor");
    static const QString ordemAutor = QStringLiteral("ordem_autor");
    const TXMLNodeCollection autores(elemento, autorDecl);
    for (const TAutoria& a : Execucao.Autorias(Pasta, m_seqProducao)) {
        TXMLNode autor = autores.AddNode();
        // Authorship rows are kept only with a SEQ_COAUTOR above 0, never empty.
        autor.SetAttribute(idAutor, a.idAutor);
        // An empty order leaves the attribute out; a non-integer order throws, which ends this
        // production in GerarFamilia's catch.
        if (!a.ordemVazia) {
            if (!a.ordemValida) throw plat::Exception(tr8("'%1' não é um valor inteiro válido (campo 'SEQ_ORDEM_AUTORIA')").arg(a.ordemTexto));
            autor.SetAttribute(ordemAutor, a.ordemAutor);
        }
    }
}

// A direct set skips an invalid QVariant, writes an Int as a 32-bit integer and writes any other
// type as its XML text.
void TProducaoTipo::atribui(const TPasso& passo, TXMLNode& elemento, const QVariant& valor)
{
    if (!passo.direto) {
        AtribuirValor(elemento, passo.atributo, valor);
        return;
    }
    if (!valor.isValid()) return;
    if (valor.metaType().id() == QMetaType::Int)
        elemento.SetAttribute(passo.atributo, qint32(valor.toInt()));
    else
        elemento.SetAttribute(passo.atributo, TextoValorXML(valor));
}

// The lambdas read the field only when a case needs it; without a row, valor is null and inteiro
// is 0.
void TProducaoTipo::executa(const TPasso& passo, TXMLNode& elemento, TTabelaExportacao* registro)
{
    const auto valor = [&]() -> QVariant { return registro ? registro->Campo(passo.campo).AsVariant() : QVariant(); };
    const auto inteiro = [&]() -> int { return registro ? registro->Campo(passo.campo).AsInteger() : 0; };

    // Text fields are read without a copy where the step writes the value as it is.
    QStringView vista;
    bool nulo = false;
    switch (passo.acao) {
    case TAcao::Valor:
        if (texto(passo, registro, vista, nulo))
            atribuiTexto(passo, elemento, vista, nulo);
        else
            atribui(passo, elemento, valor());
        break;
    // Null and empty values are both left out, on both read paths.
    case TAcao::ValorNaoVazio: {
        if (texto(passo, registro, vista, nulo)) {
            if (!nulo && !vista.isEmpty()) atribuiTexto(passo, elemento, vista, false);
            break;
        }
        const QVariant v = valor();
        if (!ValorVazio(v)) atribui(passo, elemento, v);
        break;
    }
    // Null is written as an empty string, never passed on as null.
    case TAcao::Texto:
        if (texto(passo, registro, vista, nulo))
            atribuiTexto(passo, elemento, nulo ? QStringView(u"") : vista, false);
        else
            atribui(passo, elemento, textoDe(valor()));
        break;
    case TAcao::Inteiro:
        // An empty value is written as 0 instead of being read as an integer.
        atribui(passo, elemento, ValorVazio(valor()) ? 0 : inteiro());
        break;
    case TAcao::InteiroNaoVazio:
        if (!ValorVazio(valor())) atribui(passo, elemento, inteiro());
        break;
    case TAcao::Fixo:
        atribui(passo, elemento, passo.palavra);
        break;
    // Null is looked up as an empty code; when the map gives no word, nothing is written.
    case TAcao::Mapa: {
        if (texto(passo, registro, vista, nulo)) {
            if (const char* palavra = passo.mapa->PalavraUtf8(nulo ? QStringView(u"") : vista))
                atribuiTexto(passo, elemento, Execucao.Texto8(palavra), false);
            break;
        }
        const QString palavra = passo.mapa->Palavra(valor());
        if (!palavra.isNull()) atribui(passo, elemento, palavra);
        break;
    }
    // Slot 0 keeps the last input and its result, so consecutive rows with the same text (say
    // "Brasil" twice) reuse the name without a lookup. The comparison here is exact, while the
    // lookup itself ignores letter case.
    case TAcao::Pais: {
        if (texto(passo, registro, vista, nulo)) {
            if (nulo || vista.isEmpty()) break;
            TExecucaoXML::TUltimaConversao& u = Execucao.UltimaConversao(0);
            if (!u.feita || u.entrada != vista) {
                u.entrada = vista.toString();
                u.saida = NomePaisNorva(u.entrada);
                u.feita = true;
            }
            atribuiTexto(passo, elemento, u.saida, false);
            break;
        }
        const QVariant v = valor();
        if (!ValorVazio(v)) atribui(passo, elemento, NomePaisNorva(textoDe(v)));
        break;
    }
    // Null or empty is left out; any other code is written as its word, "Outro" when the code is
    // unknown.
    case TAcao::Idioma: {
        if (texto(passo, registro, vista, nulo)) {
            if (!nulo && !vista.isEmpty()) atribuiTexto(passo, elemento, Execucao.Texto8(palavraIdioma(vista)), false);
            break;
        }
        const QVariant v = valor();
        if (!ValorVazio(v)) atribui(passo, elemento, NomeIdioma(textoDe(v)));
        break;
    }
    case TAcao::Meio: {
        if (texto(passo, registro, vista, nulo)) {
            if (!nulo && !vista.isEmpty()) atribuiTexto(passo, elemento, Execucao.Texto8(palavraMeio(vista)), false);
            break;
        }
        const QVariant v = valor();
        if (!ValorVazio(v)) atribui(passo, elemento, NomeMeio(textoDe(v)));
        break;
    }
    // Always writes: null is looked up as an empty code and gives "Outro". The context is prepared
    // first, so a failing set names this value.
    case TAcao::IdiomaSempre: {
        if (texto(passo, registro, vista, nulo)) {
            PrepararContextoTexto(passo.atributo, vista, nulo);
            atribuiTexto(passo, elemento, Execucao.Texto8(palavraIdioma(nulo ? QStringView(u"") : vista)), false);
            break;
        }
        const QVariant v = valor();
        PrepararContexto(passo.atributo, v);
        atribui(passo, elemento, NomeIdioma(textoDe(v)));
        break;
    }
    // Cut to 246 characters by truncaVista/Trunca; null becomes an empty string.
    case TAcao::Observacao:
        if (texto(passo, registro, vista, nulo))
            atribuiTexto(passo, elemento, nulo ? QStringView(u"") : truncaVista(vista, 246), false);
        else
            atribui(passo, elemento, Trunca(textoDe(valor()), 246));
        break;
    // Exact match: "S" gives "Sim", "N" gives "Não", and anything else, lower case and null
    // included, gives the step's own word.
    case TAcao::SimNao: {
        if (texto(passo, registro, vista, nulo)) {
            const QStringView v = nulo ? QStringView(u"") : vista;
            atribuiTexto(passo, elemento, v == QLatin1String("S") ? Execucao.Texto8("Sim")
                                          : v == QLatin1String("N") ? Execucao.Texto8("Não")
                                                                    : passo.palavra, false);
            break;
        }
        const QString v = textoDe(valor());
        atribui(passo, elemento, v == QLatin1String("S") ? QStringLiteral("Sim")
                                 : v == QLatin1String("N") ? tr8("Não")
                                                           : passo.palavra);
        break;
    }
    // Read only as a QVariant. The context is prepared before DataISO, so a bad date throws with
    // this value recorded; an empty date is written as an empty string.
    case TAcao::Data: {
        const QVariant v = valor();
        PrepararContexto(passo.atributo, v);
        atribui(passo, elemento, DataISO(textoDe(v)));
        break;
    }
    // Writes nothing; it only records the field's value for error messages.
    case TAcao::Contexto:
        if (texto(passo, registro, vista, nulo))
            PrepararContextoTexto(passo.atributo, vista, nulo);
        else
            PrepararContexto(passo.atributo, valor());
        break;
    // Every set goes to the same attribute, so the last one stands. With pages 10 and 14 the sets
    // are 10, 10, 14, 14 and finally 14 - 10 + 1 = 5.
    case TAcao::PaginasCapitulo: {
        if (!registro) break;
        TField& inicial = registro->Campo(QStringLiteral("NRO_PAGINA_INICIAL_CAP"));
        TField& final = registro->Campo(QStringLiteral("NRO_PAGINA_FINAL_CAP"));
        if (ValorVazio(inicial.AsVariant()) && ValorVazio(final.AsVariant())) break;
        // Each set replaces the previous value and runs the checks on it.
        atribui(passo, elemento, inicial.AsVariant());
        atribui(passo, elemento, inicial.AsInteger());
        atribui(passo, elemento, final.AsVariant());
        if (!final.IsNull()) atribui(passo, elemento, final.AsInteger());
        if (!inicial.IsNull() && !final.IsNull()) atribui(passo, elemento, final.AsInteger() - inicial.AsInteger() + 1);
        break;
    }
    // The editions file is optional; when it is absent or has no row for this production, a null
    // value is passed to atribui.
    case TAcao::EdicaoEvento: {
        // Only this production's own row counts; without one (or without the file) nothing is
        // known about the edition.
        static const QString arquivo = QStringLiteral("Producao_EdicaoAnais.cds");
        QVariant edicao;
        if (TTabelaExportacao* edicoes = Execucao.TabelaSessaoOpcional(Pasta, arquivo))
            if (edicoes->PosicionaProducao(m_seqProducao)) edicao = edicoes->Campo(passo.campo).AsVariant();
        atribui(passo, elemento, edicao);
        break;
    }
    }
}

// ---- Family and kind dispatch -----------------------------------------------------------------------------

namespace {

// The rows of each prefix as the filter "COD_TIPO_PRODUCAO LIKE 'prefix%'" shows them (the
// table's order, its letter case option, null codes never), or null when that filter cannot
// be told by a plain prefix test (a wildcard in a prefix, a code column that is not text).
std::shared_ptr<const TProducoes::TGruposPrefixo> gruposPorPrefixo(plat::TClientDataSet& producoes,
                                                                   TTabelaExportacao& tabela)
{
    // The family tests' prefixes plus every variant's, so every count and walk can use the groups.
    QStringList prefixos = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("133")};
    for (const TDescricaoFamilia* f : FamiliasProducao())
        for (const TDescricaoTipo* tipo : f->tipos)
            for (const TVarianteTipo& variante : tipo->variantes) prefixos << variante.prefixo;
    prefixos.removeDuplicates();
    // A '%' or '_' in a prefix is a wildcard in LIKE, so startsWith would not give the same rows.
    for (const QString& p : prefixos)
        if (p.contains(QLatin1Char('%')) || p.contains(QLatin1Char('_'))) return nullptr;
    auto grupos = std::make_shared<TProducoes::TGruposPrefixo>();
    std::vector<std::pair<QString, std::vector<int>*>> destinos;
    // Each prefix's list is looked up once here, so the row loop does no lookups.
    for (const QString& p : prefixos) destinos.emplace_back(p, &grupos->linhas[p]);
    // Letter case follows the dataset's filter options, as the filter would.
    const Qt::CaseSensitivity caixa =
        producoes.FilterOptions() & plat::foCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const TField& codigo = tabela.Campo(QStringLiteral("COD_TIPO_PRODUCAO"));
    // Row numbers are taken with no filter, so they are positions in the whole table, as SetRecNo
    // expects in GerarFamilia.
    producoes.SetFiltered(false);
    int linha = 0;
    for (producoes.First(); !producoes.Eof(); producoes.Next()) {
        // The count starts at 1 for the first row.
        ++linha;
        QStringView texto;
        bool nulo = false;
        // A code with no stored text gives up on grouping, and every count falls back to the
        // filter.
        if (!codigo.StoredText(texto, nulo)) return nullptr;
        // A null code matches no LIKE, so it joins no group.
        if (nulo) continue;
        for (const auto& [prefixo, linhas] : destinos)
            if (texto.startsWith(prefixo, caixa)) linhas->push_back(linha);
    }
    return grupos;
}

} // namespace

// Uses the group's size when the prefix was grouped. Otherwise quotes are doubled for the filter:
// prefix "2'" becomes COD_TIPO_PRODUCAO LIKE '2''%'. This path leaves the dataset filtered and on
// its first matching row, and GerarFamilia's walk starts from there.
int TProducoes::ContaProducoes(const QString& prefixo)
{
    if (Grupos) {
        const auto it = Grupos->linhas.constFind(prefixo);
        if (it != Grupos->linhas.constEnd()) return int(it->size());
    }
    QString literal = prefixo;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    Producoes->SetFilter(kPrefixoFiltro + literal + QStringLiteral("%'"));
    Producoes->SetFiltered(true);
    Producoes->First();
    return Producoes->RecordCount();
}

// For each kind and variant in the family's order, every row whose code starts with the variant's
// prefix is written by its own TProducaoTipo; elementoFamilia starts null and is shared by
// reference with each of them.
void TProducoes::GerarFamilia(const TDescricaoFamilia& descricao, IXMLQuorel_docente raiz)
{
    TExecucaoXML& execucao = Execucao;
    plat::TClientDataSet& producoes = *Producoes;
    TXMLNode elementoFamilia;
    for (const TDescricaoTipo* tipo : descricao.tipos) {
        for (const TVarianteTipo& variante : tipo->variantes) {
            // A new writer for each row, given the shared table state.
            const auto escreve = [&] {
                TProducaoTipo escritor(execucao, *tipo, variante, elementoFamilia, *descricao.elemento);
                escritor.Pasta = Pasta;
                escritor.Producoes = Producoes;
                escritor.TabelaProducoes = TabelaProducoes;
                // One production's failure ends that production only; every listed error counts.
                try {
                    escritor.Gerar(raiz);
                } catch (const EAtributoObrigatorioVazio&) {
                    // Errors of these types are counted here by category; EGenerico was counted
                    // where it was raised.
                    execucao.ContaErro(MensagemCategoria(TCategoriaErro::ObrigatorioVazio));
                } catch (const EAtributoNaoEhNumerico&) {
                    execucao.ContaErro(MensagemCategoria(TCategoriaErro::NaoNumerico));
                } catch (const EAtributoNaoEhString&) {
                    execucao.ContaErro(MensagemCategoria(TCategoriaErro::NaoAlfanumerico));
                } catch (const EGenerico&) {
                    // counted and listed when it was raised
                } catch (...) {
                    execucao.ContaErro(MensagemCategoria(TCategoriaErro::FalhaProducoes));
                }
            };
            // The prefix's rows by their place in the unfiltered table when the groups were
            // found, else through the filter.
            const std::vector<int>* linhas = nullptr;
            if (Grupos) {
                const auto grupo = Grupos->linhas.constFind(variante.prefixo);
                if (grupo != Grupos->linhas.constEnd()) linhas = &*grupo;
            }
            if (linhas) {
                // The filter is switched off because the row numbers are positions in the
                // unfiltered table.
                if (!linhas->empty()) producoes.SetFiltered(false);
                for (const int linha : *linhas) {
                    producoes.SetRecNo(linha);
                    escreve();
                }
                continue;
            }
            // With no groups, ContaProducoes sets the filter and moves to its first row, and the
            // loop below walks the filtered rows from there.
            if (ContaProducoes(variante.prefixo) <= 0) continue;
            for (; !producoes.Eof(); producoes.Next()) escreve();
        }
    }
}

// The file name is matched without regard to letter case; the groups are found once and shared
// with each family's writer.
void TProducoes::Gerar(IXMLQuorel_docente raiz)
{
    m_producoes = std::make_unique<TTabelaExportacao>(
        plat::pathNoCase(plat::withSlash(Pasta), QStringLiteral("En_Producao_Cientif_Tecnol.cds")));
    TabelaProducoes = m_producoes.get();
    Producoes = &m_producoes->Tabela();
    Grupos = gruposPorPrefixo(*Producoes, *TabelaProducoes);

    // Families run in a fixed order: bibliographic, artistic, technical.
    for (const TDescricaoFamilia* f : familiasPresentes([this](const QString& prefixo) { return ContaProducoes(prefixo); })) {
        if (f == &TProducaoBibliografica::Familia()) executaFamilia<TProducaoBibliografica>(raiz);
        else if (f == &TProducaoArtistica::Familia()) executaFamilia<TProducaoArtistica>(raiz);
        else executaFamilia<TProducaoTecnica>(raiz);
    }
    // Leaves the dataset unfiltered for whatever reads it next.
    Producoes->SetFiltered(false);
}

// A fresh family writer gets the shared table, dataset and groups; the filter is switched off
// afterwards because ContaProducoes may have left it on.
template <class TFamilia>
void TProducoes::executaFamilia(IXMLQuorel_docente raiz)
{
    TFamilia escritor(Execucao);
    escritor.Pasta = Pasta;
    escritor.Producoes = Producoes;
    escritor.TabelaProducoes = TabelaProducoes;
    escritor.Grupos = Grupos;
    escritor.GerarProducoes(raiz);
    Producoes->SetFiltered(false);
}

std::vector<const TDescricaoFamilia*> FamiliasProducao()
{
    // Same order as familiasPresentes.
    return {&TProducaoBibliografica::Familia(), &TProducaoArtistica::Familia(), &TProducaoTecnica::Familia()};
}

// Counts rows per family without writing anything: it loads the file on its own and tests prefixes
// ignoring letter case. A family's count is the sum over its variants' prefixes, so a row that
// matches two prefixes counts twice; families with no rows keep the defaults of TContagemFamilias.
TContagemFamilias ContaProducoesSessao(const QString& pastaSessao)
{
    plat::TClientDataSet producoes;
    producoes.LoadFromFile(plat::pathNoCase(plat::withSlash(pastaSessao), QStringLiteral("En_Producao_Cientif_Tecnol.cds")));
    QStringList codigos;
    const plat::TField& codigo = producoes.FieldByName(QStringLiteral("COD_TIPO_PRODUCAO"));
    for (producoes.First(); !producoes.Eof(); producoes.Next()) codigos << codigo.AsString();
    // The writer's filter: the code starts with the prefix (LIKE 'prefix%', letter case ignored).
    auto conta = [&codigos](const QString& prefixo) {
        return int(std::count_if(codigos.cbegin(), codigos.cend(),
                                 [&](const QString& c) { return c.startsWith(prefixo, Qt::CaseInsensitive); }));
    };
    TContagemFamilias r;
    for (const TDescricaoFamilia* f : familiasPresentes(conta)) {
        int n = 0;
        for (const TDescricaoTipo* tipo : f->tipos)
            for (const TVarianteTipo& variante : tipo->variantes) n += conta(variante.prefixo);
        if (f == &TProducaoBibliografica::Familia()) r.bibliografica = n;
        else if (f == &TProducaoArtistica::Familia()) r.artistica = n;
        else r.tecnica = n;
    }
    return r;
}
