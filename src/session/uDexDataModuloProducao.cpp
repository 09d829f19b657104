/*
 * Loads a researcher's production records from the database into in-memory client tables, keeps
 * which of them are marked and which are selected, builds bibliographic reference texts and keeps
 * the document data typed for co-authors. Free helpers come first: a bit set of kind numbers that
 * ExpandeFiltro widens and MontaFiltroTipos turns into code lists with the kind catalogue,
 * TextoReferencia that formats one reference from TDadosReferencia, and CasaDocumentosCoautores
 * that pairs document rows with co-authors through prefix indexes. The module's constructor
 * prepares its queries and creates its tables. AbreModuloProducao then loads kinds, selection,
 * references and co-authors in that order, and GravaProducao copies the selection's rows to
 * session tables and saves the in-memory ones. The marks table is shared with the clones module
 * through a pointer that the constructor sets and the destructor clears.
 */
#include "session/uDexDataModuloProducao.h"
#include "platform/ControlesSuspensos.h"

#include "components/utkvDialogs.h"
#include "components/utkvGeral.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "store/uDexCopiaTabela.h"
#include "store/uDexDataModuloClones.h"
#include "session/uDexDataModuloPrincipal.h"
#include "environment/uDexGlobal.h"
#include "session/uDexUtilDados.h"
#include "platform/FileOps.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

using namespace plat;
using namespace Qt::StringLiterals;

// The module instance used when ModuloProducao is called without one; it stays null until it is
// assigned.
TdtmDexModuloProducao* dtmDexModuloProducao = nullptr;

// Returns the module passed in when it is not null, otherwise the global one, and throws when both
// are null, so callers never get a null reference.
TdtmDexModuloProducao& ModuloProducao(TdtmDexModuloProducao* dado)
{
    if (dado) return *dado;
    if (!dtmDexModuloProducao) throw plat::Exception(QStringLiteral("O módulo de produção não foi criado."));
    return *dtmDexModuloProducao;
}

namespace {

// Unit name that prepara passes to PreparaConsulta together with each query name.
const QString kUnidade = QStringLiteral("uDexDataModuloProducao");
const QString kTipoFiltro = QStringLiteral("TipoFiltro");
const QString kNomeTabela = QStringLiteral("NomeTabela");
const QString kSeqProducao = QStringLiteral("SEQ_PRODUCAO");
// Edit mask put on Num_Documento only while a row whose birth country is kBrasil is being edited
// or inserted (ajustaMascaraDocumento).
const QString kMascaraCpf = QStringLiteral("999\\.999\\.999\\-99;0;_");
const QString kPaisNascimento = QStringLiteral("Dsc_PaisNascimento");
const QString kDocumento = QStringLiteral("Num_Documento");
// Default birth country for co-authors with an empty one, and the country that turns on the
// document mask and the CPF check.
const QString kBrasil = QStringLiteral("Brasil");



// Reads a variant as an int and falls back to 0 on anything it cannot read. For example Int 7
// gives 7, the text " 42 " gives 42, the text "4.5" gives 0, a null variant gives 0, and a
// ULongLong of 5000000000 gives 0 because it does not fit.
int inteiro(const QVariant& v)
{
    // Whole numbers as they are (the text of one reads back as the same number when it fits);
    // anything else as its text reads.
    switch (v.typeId()) {
    case QMetaType::Int: return v.toInt();
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // Whole numbers outside the int range give 0 instead of being cut down; for ULongLong the
        // unsigned value itself is also checked against the int maximum.
        if (ok && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()
            && (v.typeId() != QMetaType::ULongLong || v.toULongLong() <= quint64(std::numeric_limits<int>::max())))
            return int(n);
        return 0;
    }
    default: break;
    }
    bool ok = false;
    // Text is trimmed before parsing, and a failed parse gives 0 rather than a partial number.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The values of one column over every row of a client table, whatever filter or range its
// own cursor shows (a private cursor on the same rows).
QVariantList colunaTabela(TClientDataSet& tabela, const QString& campo)
{
    QVariantList out;
    // An inactive table or a missing column gives an empty list instead of an error.
    if (!tabela.Active()) return out;
    TClientDataSet cursor;
    // The clone is a local cursor that is discarded at return, so the caller's table keeps its
    // current row, index and filter.
    cursor.CloneCursor(tabela, true);
    const TField* f = cursor.FindField(campo);
    if (!f) return out;
    const int idx = f->Index();
    const int n = cursor.ViewRowCount();
    out.reserve(n);
    for (int r = 0; r < n; ++r) out << cursor.ViewValue(r, idx);
    return out;
}

// The values of one column over the rows a dataset shows, without moving its cursor.
QVariantList colunaConsulta(const TDataSet& ds, const QString& campo)
{
    QVariantList out;
    if (!ds.Active()) return out;
    const TField* f = ds.FindField(campo);
    if (!f) return out;
    const int idx = f->Index();
    const int n = ds.ViewRowCount();
    out.reserve(n);
    for (int r = 0; r < n; ++r) out << ds.ViewValue(r, idx);
    return out;
}

// The field names of an open dataset in upper case, by field index.
QStringList nomesMaiusculos(const TDataSet& ds)
{
    QStringList out;
    out.reserve(ds.FieldCount());
    // The list position equals the field index; linhaAtual depends on this order.
    for (int i = 0; i < ds.FieldCount(); ++i) out << ds.Fields(i).FieldName().toUpper();
    return out;
}

// The current row of an open dataset as field name (upper case) -> value; `nomes` from
// nomesMaiusculos, made once for a walk over the rows.
QHash<QString, QVariant> linhaAtual(const TDataSet& ds, const QStringList& nomes)
{
    QHash<QString, QVariant> out;
    out.reserve(nomes.size());
    for (int i = 0; i < ds.FieldCount(); ++i) out.insert(nomes[i], ds.Fields(i).AsVariant());
    return out;
}

QHash<QString, QVariant> linhaAtual(const TDataSet& ds) { return linhaAtual(ds, nomesMaiusculos(ds)); }

// The detail fields a reference text reads (TextoReferencia): the references of a whole year
// keep only these of each detail row.
const QSet<QString>& camposDetalheReferencia()
{
    // Built once on first use and shared by every call; a field that TextoReferencia reads but
    // that is missing here comes out empty in MontaReferencias while dadosReferencia still sees
    // it.
    static const QSet<QString> campos = {
        QStringLiteral("NME_AUTOR"), QStringLiteral("TXT_TITULO_PERIODICO_PUBLIC"), QStringLiteral("TXT_CIDADE_EDITORA"),
        QStringLiteral("NRO_VOLUME"), QStringLiteral("NRO_FASCICULO"), QStringLiteral("NRO_PAGINA_INICIAL"),
        QStringLiteral("NRO_PAGINA_FINAL"), QStringLiteral("TXT_TITULO_EVENTO"), QStringLiteral("ANO_REALIZACAO_EVENTO"),
        QStringLiteral("TXT_CIDADE_EVENTO"), QStringLiteral("TXT_EDITORA"), QStringLiteral("TXT_ORGANIZADORES"),
        QStringLiteral("TXT_TITULO_LIVRO_CAP"), QStringLiteral("NRO_EDICAO_LIVRO"), QStringLiteral("NRO_PAGINA_INICIAL_CAP"),
        QStringLiteral("NRO_PAGINA_FINAL_CAP"), QStringLiteral("NRO_PAGINAS_LIVRO")};
    return campos;
}

// Joins numbers with commas and no spaces, for example {3, 17, 42} gives "3,17,42"; an empty list
// gives an empty text, which the callers replace with "0".
QString lista(const QList<int>& numeros)
{
    QStringList l;
    l.reserve(numeros.size());
    for (int n : numeros) l << QString::number(n);
    return l.join(QLatin1Char(','));
}


// Prepares a query of this unit by name on the given database.
void prepara(TtkvDataSet& q, TDAODatabase& banco, const char* nome) { PreparaConsulta(q, banco, kUnidade, nome); }

} // namespace

// ---- TConjuntoTipos -------------------------------------------------------------------------------

TConjuntoTipos::TConjuntoTipos(std::initializer_list<int> numeros)
{
    // Numbers outside 0..kMaiorNumero are dropped by Inclui, so the set holds only the valid ones.
    for (int n : numeros) Inclui(n);
}

TConjuntoTipos& TConjuntoTipos::Inclui(int n)
{
    // Sets bit n, so Inclui(5) adds 32 to m_bits; out-of-range numbers are ignored without an
    // error.
    if (n >= 0 && n <= kMaiorNumero) m_bits |= std::uint64_t(1) << n;
    return *this;
}

TConjuntoTipos& TConjuntoTipos::Exclui(int n)
{
    // Clears bit n; out-of-range numbers are ignored, as in Inclui.
    if (n >= 0 && n <= kMaiorNumero) m_bits &= ~(std::uint64_t(1) << n);
    return *this;
}

QList<int> TConjuntoTipos::Numeros() const
{
    QList<int> out;
    // Numbers come out in ascending order whatever order they were added in.
    for (int n = 0; n <= kMaiorNumero; ++n)
        if (Contem(n)) out << n;
    return out;
}

QByteArray TConjuntoTipos::Bytes() const
{
    // Seven bytes, lowest bits first, so only bits 0..55 are written. For {1, 2, 3, 5} m_bits is
    // 46 and the bytes are 46 followed by six zeros.
    QByteArray b(7, '\0');
    for (int i = 0; i < 7; ++i) b[i] = char((m_bits >> (8 * i)) & 0xFFu);
    return b;
}

// Kinds used when no filter is chosen: 1, 2, 3 and 5.
TConjuntoTipos FiltroPadrao() { return {1, 2, 3, 5}; }

// Widens a filter before it is used. Kind 0 stands for the default kinds, 1 brings in 10 to 14 and
// 2 brings in 20 to 24, so {0} becomes {1, 2, 3, 5, 10..14, 20..24}.
TConjuntoTipos ExpandeFiltro(TConjuntoTipos f)
{
    // 0 is replaced first so that the 1 and 2 it brings in are also widened by the tests below.
    if (f.Contem(0)) {
        f.Exclui(0);
        for (int n : {1, 2, 3, 5}) f.Inclui(n);
    }
    if (f.Contem(1))
        for (int n = 10; n <= 14; ++n) f.Inclui(n);
    if (f.Contem(2))
        for (int n = 20; n <= 24; ++n) f.Inclui(n);
    return f;
}

// ---- Kind catalogue and filter ------------------------------------------------------------------

TCatalogoTipos TCatalogoTipos::Inicial()
{
    // Fixed code list with empty names and empty index lists, so MontaFiltroTipos given this
    // catalogue finds no lettered codes to add.
    TCatalogoTipos c;
    for (const char* s : {"11", "12", "13", "14", "10", "21", "22", "23", "24", "20", "3", "4", "5"})
        c.CodigosTipo << QString::fromLatin1(s);
    for (int i = 0; i < c.CodigosTipo.size(); ++i) {
        c.NomesTipo << QString();
        c.NomesTipoPlural << QString();
    }
    return c;
}

// Builds the catalogue from the database's (code, name) pairs in their order and sorts each index
// into a group by text comparison of the code. "1C" falls between "1A" and "1Z" and counts as
// bibliographic, while "11" does not, because '1' sorts before 'A'.
TCatalogoTipos TCatalogoTipos::Monta(const QList<QPair<QString, QString>>& tipos, const QHash<QString, QString>& plurais)
{
    TCatalogoTipos c;
    auto entre = [](const QString& codigo, const char* de, const char* ate) {
        return codigo.compare(QLatin1String(de)) >= 0 && codigo.compare(QLatin1String(ate)) <= 0;
    };
    for (int i = 0; i < tipos.size(); ++i) {
        const QString codigo = tipos[i].first;
        if (entre(codigo, "1A", "1Z")) c.IndicesBibliograficos << i;
        else if (entre(codigo, "2A", "2Z")) c.IndicesTecnicos << i;
        else if (entre(codigo, "31", "3Z")) c.IndicesArtisticos << i;
        // "1Z" and "2Z" are kept as "10" and "20" so they read as numbers in MontaFiltroTipos,
        // which turns them back into "1Z" and "2Z".
        QString guardado = codigo;
        if (codigo == QLatin1String("1Z")) guardado = QStringLiteral("10");
        else if (codigo == QLatin1String("2Z")) guardado = QStringLiteral("20");
        c.CodigosTipo << guardado;
        c.NomesTipo << tipos[i].second;
        // The plural list keeps the CV's own codes ("1Z", not "10").
        const auto p = plurais.constFind(codigo);
        // A code without a plural name takes its singular name.
        c.NomesTipoPlural << (p != plurais.constEnd() ? *p : tipos[i].second);
    }
    return c;
}

// Each non-empty list becomes a quoted in-clause, and the clauses are joined with " or ". Grupos
// {"3"} and tipos {"31"} give "(grp_producao in ('3')) or (COD_TIPO_PRODUCAO in ('31'))"; three
// empty lists give an empty text.
QString TFiltroTipos::Texto() const
{
    auto cita = [](const QStringList& l) {
        QStringList q;
        for (const QString& s : l) q << QLatin1Char('\'') + s + QLatin1Char('\'');
        return q.join(QLatin1Char(','));
    };
    QStringList partes;
    if (!grupos.isEmpty()) partes << QStringLiteral("(grp_producao in (%1))").arg(cita(grupos));
    if (!subGrupos.isEmpty()) partes << QStringLiteral("(sub_grupo_producao in (%1))").arg(cita(subGrupos));
    if (!tipos.isEmpty()) partes << QStringLiteral("(COD_TIPO_PRODUCAO in (%1))").arg(cita(tipos));
    return partes.join(QStringLiteral(" or "));
}

// Turns a widened kind set into group, subgroup and type code lists. Only catalogue codes that
// read as numbers and are in the set are used; "10" and "20" stand for every lettered code of
// their group, and "3" stands for every artistic code.
TFiltroTipos MontaFiltroTipos(const TCatalogoTipos& c, const TConjuntoTipos& filtro)
{
    QStringList bibliograficos, tecnicos, artisticos;
    // The lettered code lists keep the database's own codes, so the stored "10" and "20" go back
    // to "1Z" and "2Z".
    for (int i : c.IndicesBibliograficos) {
        const QString s = c.CodigosTipo.value(i);
        bibliograficos << (s == QLatin1String("10") ? QStringLiteral("1Z") : s);
    }
    for (int i : c.IndicesTecnicos) {
        const QString s = c.CodigosTipo.value(i);
        tecnicos << (s == QLatin1String("20") ? QStringLiteral("2Z") : s);
    }
    for (int i : c.IndicesArtisticos) artisticos << c.CodigosTipo.value(i);

    TFiltroTipos f;
    for (const QString& codigo : c.CodigosTipo) {
        bool ok = false;
        const int n = codigo.toInt(&ok);
        // Lettered codes such as "1C" never parse, so they enter only through the lists above. For
        // example, with catalogue codes "1A", "1Z", "11", "3" and "31" and the set {3, 10, 11},
        // subGrupos becomes {"1A", "1Z", "11", "31"}.
        if (!ok || !filtro.Contem(n)) continue;
        const bool letrasBib = codigo == QLatin1String("10");
        const bool letrasTec = codigo == QLatin1String("20");
        // One-character codes are groups; two-character codes are subgroups; longer codes go only
        // into the type list below.
        if (codigo.size() == 1) {
            f.grupos << codigo;
            if (codigo == QLatin1String("3")) f.subGrupos << artisticos;
        } else if (codigo.size() == 2) {
            if (letrasBib) f.subGrupos << bibliograficos;
            else if (letrasTec) f.subGrupos << tecnicos;
            else f.subGrupos << codigo;
        }
        if (letrasBib) f.tipos << bibliograficos;
        else if (letrasTec) f.tipos << tecnicos;
        else if (codigo == QLatin1String("3")) f.tipos << artisticos;
        else f.tipos << codigo;
    }
    return f;
}

// ---- References ---------------------------------------------------------------------------------------

int ClasseProducao(const QString& codigoTipo)
{
    const QString parte = codigoTipo.compare(QLatin1String("4")) < 0 ? codigoTipo.left(2) : codigoTipo.left(1);
    auto entre = [&parte](const char* de, const char* ate) {
        return parte.compare(QLatin1String(de)) >= 0 && parte.compare(QLatin1String(ate)) <= 0;
    };
    if (entre("1A", "1Z")) return 10;
    if (entre("2A", "2Z")) return 20;
    if (entre("31", "3Z")) return 3;
    bool ok = false;
    const int n = parte.toInt(&ok);
    return ok ? n : 0;
}

// Detail table read for a class; an empty text means no detail row is read for it.
QString TabelaDetalheReferencia(int classe)
{
    switch (classe) {
    case 10: case 11: case 12: case 14: return QStringLiteral("En_Artigo_Trabalho_RH");
    case 13: return QStringLiteral("En_Livro_Capitulo_RH");
    case 4: return QStringLiteral("En_Tese_Orientada_RH");
    default: return QString();
    }
}

// Takes the professor, course and institution names from the session data.
TSessaoReferencia TSessaoReferencia::Atual()
{
    TSessaoReferencia s;
    s.professor = DadosSessao[sesNomeProfessor].toString();
    s.curso = DadosSessao[sesNomeCurso].toString();
    s.instituicao = DadosSessao[sesNomeInstituicao].toString();
    // The professor is cited in every reference: each name is formed once per set of
    // references, not once per production.
    auto formadas = std::make_shared<QHash<QString, QString>>();
    // The cache sits behind a shared_ptr, so copies of this session share it and a name is formed
    // only once across all of them.
    s.citacao = [formadas](const QString& nome) {
        auto it = formadas->constFind(nome);
        if (it == formadas->cend()) it = formadas->insert(nome, FormaCitacao(nome));
        return *it;
    };
    return s;
}

QString TextoReferencia(const TDadosReferencia& r, const TSessaoReferencia& s)
{
    // Without a cache each name is formed again on every call.
    const auto cita = s.citacao ? s.citacao : [](const QString& nome) { return FormaCitacao(nome); };
    // Field names are literals with static data: a lookup makes no text of its own. A detail
    // field read here must also be in camposDetalheReferencia (the year's references keep
    // only those).
    auto campo = [&r](const QString& nome) { return r.detalhe.value(nome); };
    auto tem = [&campo](const QString& nome) { return TemValor(campo(nome)); };
    auto texto = [&campo](const QString& nome) { return campo(nome).toString(); };
    const bool temAno = TemValor(r.ano);
    const QString ano = r.ano.toString();
    const int classe = ClasseProducao(r.codigoTipo);

    // Class 4 is laid out from the detail row's author, the title and the year, a degree text
    // chosen by the code, and then the session's course, institution and professor; class-4 codes
    // other than 41 to 45 get no degree text.
    if (classe == 4) {
        QString t = cita(texto(u"NME_AUTOR"_s)) + r.titulo + QStringLiteral(", ") + ano;
        if (r.codigoTipo == QLatin1String("41")) t += QStringLiteral(". Dissertação (Mestrado)");
        else if (r.codigoTipo == QLatin1String("42")) t += QStringLiteral(". Tese (Doutorado)");
        else if (r.codigoTipo == QLatin1String("44")) t += QStringLiteral(". Trabalho de conclusão de curso (Graduação)");
        else if (r.codigoTipo == QLatin1String("43")) t += QStringLiteral(". Monografia (Aperfeiçoamento/Especialização)");
        else if (r.codigoTipo == QLatin1String("45")) t += QStringLiteral(". Trabalho de Iniciação Científica");
        return t + QStringLiteral(", ") + s.curso + QStringLiteral(", ") + s.instituicao + QStringLiteral(", ") + s.professor;
    }

    // Authors in order, the professor before the first co-author placed at or after her.
    const int lugar = inteiro(r.ordemAutoria);
    QStringList autores;
    bool inserido = false;
    // For example, authors with orders 1, 2 and 4 and a place of 3 give "A1; A2; Professor; A4".
    for (const TAutorReferencia& a : r.autores) {
        if (!inserido && a.ordem >= lugar) {
            autores << cita(s.professor);
            inserido = true;
        }
        autores << a.citacao;
    }
    // When no author reaches the place, or there are no authors, the professor is added last.
    if (!inserido) autores << cita(s.professor);
    QString t = autores.join(QStringLiteral("; ")) + QLatin1Char(' ') + r.titulo + QLatin1Char('.');

    // Pages are written only when the first page is present, and the last page only after it.
    auto paginas = [&](const QString& inicial, const QString& final_) {
        if (!tem(inicial)) return;
        t += QStringLiteral(", p. ") + texto(inicial);
        if (tem(final_)) t += QLatin1Char('-') + texto(final_);
    };
    // Class 11 and 14 take periodical fields, 12 takes event fields, 13 takes book fields (code
    // "132" as a chapter), and 10 takes city, publisher and year; every other class gets only the
    // year.
    switch (classe) {
    case 11:
    case 14:
        if (tem(u"TXT_TITULO_PERIODICO_PUBLIC"_s)) t += QStringLiteral("  ") + texto(u"TXT_TITULO_PERIODICO_PUBLIC"_s);
        if (tem(u"TXT_CIDADE_EDITORA"_s)) t += QStringLiteral(",  ") + texto(u"TXT_CIDADE_EDITORA"_s);
        if (tem(u"NRO_VOLUME"_s)) t += QStringLiteral(", v. ") + texto(u"NRO_VOLUME"_s);
        if (tem(u"NRO_FASCICULO"_s)) t += QStringLiteral(", n. ") + texto(u"NRO_FASCICULO"_s);
        paginas(u"NRO_PAGINA_INICIAL"_s, u"NRO_PAGINA_FINAL"_s);
        if (temAno) t += QStringLiteral(", ") + ano;
        break;
    case 12:
        if (tem(u"TXT_TITULO_EVENTO"_s)) t += QStringLiteral(" In. ") + texto(u"TXT_TITULO_EVENTO"_s).toUpper();
        if (tem(u"ANO_REALIZACAO_EVENTO"_s)) t += QStringLiteral(", ") + texto(u"ANO_REALIZACAO_EVENTO"_s);
        if (tem(u"TXT_CIDADE_EVENTO"_s)) t += QStringLiteral(",  ") + texto(u"TXT_CIDADE_EVENTO"_s);
        if (tem(u"TXT_TITULO_PERIODICO_PUBLIC"_s)) t += QStringLiteral(",  ") + texto(u"TXT_TITULO_PERIODICO_PUBLIC"_s);
        if (tem(u"TXT_CIDADE_EDITORA"_s)) t += QStringLiteral(",  ") + texto(u"TXT_CIDADE_EDITORA"_s);
        if (tem(u"TXT_EDITORA"_s)) t += QStringLiteral("   ") + texto(u"TXT_EDITORA"_s);
        if (temAno) t += QStringLiteral(", ") + ano;
        if (tem(u"NRO_VOLUME"_s)) t += QStringLiteral(", v. ") + texto(u"NRO_VOLUME"_s);
        if (tem(u"NRO_FASCICULO"_s)) t += QStringLiteral(", n. ") + texto(u"NRO_FASCICULO"_s);
        paginas(u"NRO_PAGINA_INICIAL"_s, u"NRO_PAGINA_FINAL"_s);
        break;
    case 13: {
        // Only code "132" adds organisers, the book title and the chapter's page range; other
        // class-13 codes take the book's page count instead.
        const bool capitulo = r.codigoTipo == QLatin1String("132");
        if (capitulo) {
            if (tem(u"TXT_ORGANIZADORES"_s)) t += QStringLiteral(" Organizado por: ") + texto(u"TXT_ORGANIZADORES"_s);
            if (tem(u"TXT_TITULO_LIVRO_CAP"_s)) t += QLatin1Char(' ') + texto(u"TXT_TITULO_LIVRO_CAP"_s) + QLatin1Char(':');
        }
        if (tem(u"NRO_EDICAO_LIVRO"_s)) t += QStringLiteral("ed. ") + texto(u"NRO_EDICAO_LIVRO"_s) + QStringLiteral(" ed.");
        if (tem(u"TXT_CIDADE_EDITORA"_s)) t += QStringLiteral(", ") + texto(u"TXT_CIDADE_EDITORA"_s) + QLatin1Char(':');
        if (tem(u"TXT_EDITORA"_s)) t += QStringLiteral(", ") + texto(u"TXT_EDITORA"_s);
        if (temAno) t += QStringLiteral(", ") + ano;
        if (tem(u"NRO_VOLUME"_s)) t += QStringLiteral(", v. ") + texto(u"NRO_VOLUME"_s);
        if (capitulo) paginas(u"NRO_PAGINA_INICIAL_CAP"_s, u"NRO_PAGINA_FINAL_CAP"_s);
        else if (tem(u"NRO_PAGINAS_LIVRO"_s)) t += QStringLiteral(", p. ") + texto(u"NRO_PAGINAS_LIVRO"_s);
        break;
    }
    case 10: {
        // Commas are placed only between the parts that are present, so a missing city leaves no
        // leading separator.
        const bool cidade = tem(u"TXT_CIDADE_EDITORA"_s);
        const bool editora = tem(u"TXT_EDITORA"_s);
        if (cidade) t += QLatin1Char(' ') + texto(u"TXT_CIDADE_EDITORA"_s);
        if (editora) t += (cidade ? QStringLiteral(", ") : QString()) + texto(u"TXT_EDITORA"_s);
        if (temAno) t += ((cidade || editora) ? QStringLiteral(", ") : QString()) + ano;
        break;
    }
    default:
        if (temAno) t += QLatin1Char(' ') + ano;
        break;
    }
    return t;
}

// ---- Co-author documents ---------------------------------------------------------------------------

namespace {

// Keys of one column, case-folded and sorted, for "begins with" searches that give the
// first row (in table order) among the matches: the matches are one run of the sorted keys,
// and a sparse table gives the smallest row number of any run at once.
class IndicePrefixo {
public:
    // Sorts (folded key, row) pairs, so equal keys keep row order, and builds a sparse table whose
    // level k holds the smallest row of each run of 2^k sorted keys. For five keys, levels 0, 1
    // and 2 have 5, 4 and 2 entries.
    explicit IndicePrefixo(const QStringList& valores)
    {
        m_chaves.reserve(std::size_t(valores.size()));
        for (int i = 0; i < valores.size(); ++i) m_chaves.emplace_back(valores[i].toCaseFolded(), i);
        std::sort(m_chaves.begin(), m_chaves.end());
        const std::size_t n = m_chaves.size();
        // Level 0 always exists, even when it is empty, so busca can index it.
        m_minimo.emplace_back(n);
        for (std::size_t i = 0; i < n; ++i) m_minimo[0][i] = m_chaves[i].second;
        // Levels stop at the largest power of two that fits in the key count.
        for (std::size_t k = 1; (std::size_t(1) << k) <= n; ++k) {
            const std::size_t passo = std::size_t(1) << (k - 1);
            std::vector<int> nivel(n - (std::size_t(1) << k) + 1);
            for (std::size_t i = 0; i < nivel.size(); ++i)
                nivel[i] = std::min(m_minimo[k - 1][i], m_minimo[k - 1][i + passo]);
            m_minimo.push_back(std::move(nivel));
        }
    }
    // -1 when the key is empty or nothing begins with it.
    int busca(const QString& chave) const
    {
        // Blank keys never match, which keeps empty names from matching every row.
        if (chave.trimmed().isEmpty()) return -1;
        const QString k = chave.toCaseFolded();
        // In sorted order every key that begins with k lies in one run starting at the first key
        // not below k; partition_point finds where that run ends.
        const auto inicio = std::lower_bound(m_chaves.begin(), m_chaves.end(), k,
                                             [](const std::pair<QString, int>& e, const QString& c) { return e.first < c; });
        const auto fim = std::partition_point(inicio, m_chaves.end(),
                                              [&k](const std::pair<QString, int>& e) { return e.first.startsWith(k); });
        if (inicio == fim) return -1;
        const std::size_t a = std::size_t(inicio - m_chaves.begin());
        const std::size_t b = std::size_t(fim - m_chaves.begin());   // exclusive
        std::size_t nivel = 0;
        while ((std::size_t(2) << nivel) <= b - a) ++nivel;
        return std::min(m_minimo[nivel][a], m_minimo[nivel][b - (std::size_t(1) << nivel)]);
    }
private:
    std::vector<std::pair<QString, int>> m_chaves;
    std::vector<std::vector<int>> m_minimo;   // m_minimo[k][i]: smallest row of keys i .. i + 2^k - 1
};

} // namespace

// For each document gives the index of the co-author it belongs to, or -1. It tries, in turn, a
// co-author citation beginning with the document's citation, a co-author name beginning with the
// document's name, and a citation formed from the document's name; when several co-authors match,
// the first in list order wins.
QList<int> CasaDocumentosCoautores(const QList<TCoautorDocumento>& coautores, const QList<TCoautorDocumento>& documentos,
                                   const std::function<QString(const QString&)>& citacao)
{
    QStringList nomes, citacoes;
    for (const TCoautorDocumento& c : coautores) {
        nomes << c.nome;
        citacoes << c.citacao;
    }
    const IndicePrefixo porCitacao(citacoes), porNome(nomes);
    QList<int> out;
    out.reserve(documentos.size());
    for (const TCoautorDocumento& d : documentos) {
        int achado = porCitacao.busca(d.citacao);
        if (achado < 0) achado = porNome.busca(d.nome);
        // An empty `citacao` function falls back to FormaCitacao.
        if (achado < 0 && !d.nome.trimmed().isEmpty()) achado = porCitacao.busca(citacao ? citacao(d.nome) : FormaCitacao(d.nome));
        out << achado;
    }
    return out;
}

// ---- The data module ---------------------------------------------------------------------------------

TdtmDexModuloProducao::TdtmDexModuloProducao(TdtmDexModuloPrincipal& pesquisador) : m_pesquisador(pesquisador)
{
    // Queries are prepared before the tables are created.
    preparaConsultas(pesquisador.Banco());
    criaTabelas();
}

TdtmDexModuloProducao::~TdtmDexModuloProducao()
{
    // Cleared only when the clones module still points at this table, so it does not keep the
    // address of a table that is being destroyed.
    if (dtmDexModuloCDS_Clones && dtmDexModuloCDS_Clones->cdsProducoesMarcadasTemporaria == &cdsProducoesMarcadasTemporaria)
        dtmDexModuloCDS_Clones->cdsProducoesMarcadasTemporaria = nullptr;
    // Close errors are swallowed so that every query is still closed and the destructor does not
    // throw.
    for (TtkvDataSet* q : Consultas()) {
        try {
            q->Close();
        } catch (...) {
        }
    }
}

// The 13 queries that preparaConsultas and the destructor both walk; a new query must be added
// here as well as prepared there.
std::vector<TtkvDataSet*> TdtmDexModuloProducao::Consultas()
{
    return {&dstTiposProducaoCompleto, &dstDataSet, &dstProdAno, &dstProducoesExportadas, &dstListaProducaoCT,
            &dstProducaoExportadaEspecial, &dstProducoesExportadasComFlag, &dstEn_Tese_Orientada_RH, &dstDefesas,
            &dstPalavrasChaves, &dstAutoresProducao, &dstAutoresListaProducaoCT, &dstDataSetIndicadores};
}

// Every client table of the module.
std::vector<TClientDataSet*> TdtmDexModuloProducao::Tabelas()
{
    return {&cdsProducoes, &cdsProducoesMarcadasTemporaria, &cdsProducoesSelecionadas, &cdsProducoesNaoSelecionadas,
            &cdsVinculoTrabalhoConclusao, &cdsDadosEventoProducao, &cdsAutoresDocumento, &cdsAutoresDocumentoProvisorio,
            &cdsArquivoGeralAutores, &cdsTiposProducaoPlural, &cdsRefProdAno, &cdsReferenciaProdSelec, &cdsEdicaoEvento};
}

void TdtmDexModuloProducao::preparaConsultas(TDAODatabase& banco)
{
    prepara(dstTiposProducaoCompleto, banco, "dstTiposProducaoCompleto");
    prepara(dstDataSet, banco, "dstDataSet");
    prepara(dstProdAno, banco, "dstProdAno");
    prepara(dstProducoesExportadas, banco, "dstProducoesExportadas");
    prepara(dstListaProducaoCT, banco, "dstListaProducaoCT");
    prepara(dstProducaoExportadaEspecial, banco, "dstProducaoExportadaEspecial");
    prepara(dstProducoesExportadasComFlag, banco, "dstProducoesExportadasComFlag");
    prepara(dstEn_Tese_Orientada_RH, banco, "dstEn_Tese_Orientada_RH");
    prepara(dstDefesas, banco, "dstDefesas");
    prepara(dstPalavrasChaves, banco, "dstPalavrasChaves");
    prepara(dstAutoresProducao, banco, "dstAutoresProducao");
    prepara(dstAutoresListaProducaoCT, banco, "dstAutoresListaProducaoCT");
    prepara(dstDataSetIndicadores, banco, "dstDataSetIndicadores");

    // Copies and lookups only read: no undo record to keep.
    for (TtkvDataSet* q : Consultas()) q->SetRegistraAlteracoes(false);
    // The summary page's totals are read by field name. Their field list is not declared: a
    // year without production gives the computed columns no type of their own, and a
    // declared Float "Total" would then refuse to open.
}

void TdtmDexModuloProducao::criaTabelas()
{
    const std::pair<TClientDataSet*, const char*> nomes[] = {
        {&cdsProducoes, "cdsProducoes"},
        {&cdsProducoesMarcadasTemporaria, "cdsProducoesMarcadasTemporaria"},
        {&cdsProducoesSelecionadas, "cdsProducoesSelecionadas"},
        {&cdsProducoesNaoSelecionadas, "cdsProducoesNaoSelecionadas"},
        {&cdsVinculoTrabalhoConclusao, "cdsVinculoTrabalhoConclusao"},
        {&cdsDadosEventoProducao, "cdsDadosEventoProducao"},
        {&cdsAutoresDocumento, "cdsAutoresDocumento"},
        {&cdsAutoresDocumentoProvisorio, "cdsAutoresDocumentoProvisorio"},
        {&cdsArquivoGeralAutores, "cdsArquivoGeralAutores"},
        {&cdsTiposProducaoPlural, "cdsTiposProducaoPlural"},
        {&cdsRefProdAno, "cdsRefProdAno"},
        {&cdsReferenciaProdSelec, "cdsReferenciaProdSelec"},
        {&cdsEdicaoEvento, "cdsEdicaoEvento"},
    };
    // Each table is named after its member.
    for (const auto& [t, n] : nomes) t->SetName(QString::fromLatin1(n));

    // Lists rebuilt in memory: no change log to keep.
    for (TClientDataSet* t : {&cdsProducoes, &cdsProducoesMarcadasTemporaria, &cdsProducoesSelecionadas,
                              &cdsProducoesNaoSelecionadas, &cdsRefProdAno, &cdsReferenciaProdSelec})
        t->SetLogChanges(false);

    dexcat::CriaTabela(cdsProducoesMarcadasTemporaria, QStringLiteral("Fl_Producoes_Temporaria"));
    dexcat::CriaTabela(cdsProducoesNaoSelecionadas, QStringLiteral("Fl_Producoes_Nao_Selecionadas"));
    dexcat::CriaTabela(cdsVinculoTrabalhoConclusao, QStringLiteral("Fl_Vinculo_Trabalho_Conclusao"));
    dexcat::CriaTabela(cdsDadosEventoProducao, QStringLiteral("Fl_Dados_Evento_Producao"));
    dexcat::CriaTabela(cdsReferenciaProdSelec, QStringLiteral("Fl_Ref_Producoes_Selecionadas"));
    // Kept in production order so its rows are looked up by production number.
    cdsReferenciaProdSelec.SetIndexFieldNames(QStringLiteral("seq_producao"));
    dexcat::CriaTabela(cdsEdicaoEvento, QStringLiteral("Producao_EdicaoAnais"));

    // Added before the table is created; TotalSelecionadas reads this count.
    cdsProducoesSelecionadas.AddAggregate(QStringLiteral("TotalProducao"), QStringLiteral("COUNT(*)"));
    dexcat::CriaTabela(cdsProducoesSelecionadas, QStringLiteral("Fl_Producoes_Selecionadas"));

    // The five case-insensitive indexes of the production list are defined before its structure is
    // set and the dataset is created.
    for (const auto& [nome, campo] : {std::pair{"cdsProducoesIndexPrincipal", "Titulo_Producao"},
                                      std::pair{"cdsProducoesIndexTipo", "Tipo"},
                                      std::pair{"cdsProducoesIndexEscolha", "Escolha"},
                                      std::pair{"cdsProducoesIndexPais", "DSC_ABREV"},
                                      std::pair{"cdsProducoesIndexIdioma", "DSC_IDIOMA"}})
        cdsProducoes.IndexDefs().Add(QString::fromLatin1(nome), QString::fromLatin1(campo), ixCaseInsensitive);
    // The production list takes the structure of Fl_Producoes_Selecionadas.
    dexcat::DefineEstrutura(cdsProducoes, dexcat::Tabela(QStringLiteral("Fl_Producoes_Selecionadas")));
    cdsProducoes.CreateDataSet();

    cdsAutoresDocumento.AddAggregate(QStringLiteral("TotalAutores"), QStringLiteral("COUNT(*)"));
    // The document rules are installed again each time the co-author document table opens.
    cdsAutoresDocumento.AfterOpen = [this](TDataSet&) { instalaRegrasDocumento(); };

    // The clones module reads the marks through this pointer.
    if (dtmDexModuloCDS_Clones) dtmDexModuloCDS_Clones->cdsProducoesMarcadasTemporaria = &cdsProducoesMarcadasTemporaria;
}

// ---- Kinds ------------------------------------------------------------------------------------------------

void TdtmDexModuloProducao::CarregaTiposProducao()
{
    // Fills Tipos from the full kind list and the plural names of En_tipo_producao_relatorio, then
    // closes both sources.
    AbreConsultaSessao(dstTiposProducaoCompleto, 0);
    QHash<QString, QString> plurais;
    if (CarregaTabela(cdsTiposProducaoPlural, QStringLiteral("En_tipo_producao_relatorio"), mbTabelas, false)) {
        const QVariantList codigos = colunaTabela(cdsTiposProducaoPlural, QStringLiteral("COD_TIPO_PRODUCAO"));
        const QVariantList nomes = colunaTabela(cdsTiposProducaoPlural, QStringLiteral("TPO_PRODUCAO_PLURAL"));
        for (int i = 0; i < codigos.size() && i < nomes.size(); ++i) {
            const QString c = codigos[i].toString();
            // With a repeated code the first plural name read is kept.
            if (!plurais.contains(c)) plurais.insert(c, nomes[i].toString());
        }
    }
    QList<QPair<QString, QString>> tipos;
    const QVariantList codigos = colunaConsulta(dstTiposProducaoCompleto, QStringLiteral("COD_TIPO_PRODUCAO"));
    const QVariantList nomes = colunaConsulta(dstTiposProducaoCompleto, QStringLiteral("TPO_PRODUCAO"));
    // A missing name gives an empty text instead of shifting later pairs.
    for (int i = 0; i < codigos.size(); ++i) tipos.append({codigos[i].toString(), nomes.value(i).toString()});
    Tipos = TCatalogoTipos::Monta(tipos, plurais);
    dstTiposProducaoCompleto.Close();
    if (cdsTiposProducaoPlural.Active()) cdsTiposProducaoPlural.Close();
}

// Reopens the production query with the widened kind set; each parameter gets a plain comma list
// of codes, without the quotes Texto adds.
void TdtmDexModuloProducao::aplicaFiltroTipos(const TConjuntoTipos& expandido)
{
    const TFiltroTipos f = MontaFiltroTipos(Tipos, expandido);
    TControlesSuspensos sc(dstDataSet);
    dstDataSet.Close();
    dstDataSet.ParamByName(QStringLiteral("pGrupos")).SetAsString(f.grupos.join(QLatin1Char(',')));
    dstDataSet.ParamByName(QStringLiteral("pSubGrupos")).SetAsString(f.subGrupos.join(QLatin1Char(',')));
    dstDataSet.ParamByName(QStringLiteral("pTipos")).SetAsString(f.tipos.join(QLatin1Char(',')));
    // Opened with the researcher and the base year of the session.
    AbreConsultaSessao(dstDataSet, csNROID | csAno, 1);
}

// ---- Productions and marks ---------------------------------------------------------------------------------

QSet<int> TdtmDexModuloProducao::Marcas() const
{
    // The production numbers in the marks table, read through a clone so the table's own cursor
    // does not move.
    QSet<int> m;
    auto& t = const_cast<TClientDataSet&>(cdsProducoesMarcadasTemporaria);
    for (const QVariant& v : colunaTabela(t, QStringLiteral("Seq_Producao"))) m.insert(inteiro(v));
    return m;
}

namespace {

// Rewrites the marks table with these numbers, in this order.
void gravaMarcas(TClientDataSet& marcas, const QList<int>& numeros)
{
    // Empties the table and appends the numbers as given, duplicates included; callers remove
    // duplicates first.
    TControlesSuspensos sc(marcas);
    if (!marcas.Active()) marcas.Open();
    marcas.EmptyDataSet();
    TField& f = marcas.FieldByName(QStringLiteral("Seq_Producao"));
    for (int n : numeros) {
        marcas.Append();
        f.SetAsInteger(n);
        marcas.Post();
    }
    marcas.MergeChangeLog();
    marcas.First();
}

} // namespace

// Brings the marks table in line with the Escolha column of the shown list. It does nothing while
// MarcasRecentes is set, since the marks were then written by MarcaProducoes after the list was
// copied and the column does not show them.
void TdtmDexModuloProducao::AtualizaMarcas()
{
    if (MarcasRecentes) return;
    // Without a list or its Escolha column there is nothing to read.
    if (!cdsProducoes.Active() || !cdsProducoes.FindField(QStringLiteral("Escolha"))) return;
    QList<int> ordem;
    for (const QVariant& v : colunaTabela(cdsProducoesMarcadasTemporaria, QStringLiteral("Seq_Producao"))) ordem << inteiro(v);
    const QVariantList seqs = colunaTabela(cdsProducoes, kSeqProducao);
    const QVariantList escolhas = colunaTabela(cdsProducoes, QStringLiteral("Escolha"));
    QSet<int> listadas, marcadas;
    QList<int> novas;
    for (int i = 0; i < seqs.size(); ++i) {
        const int s = inteiro(seqs[i]);
        listadas.insert(s);
        if (inteiro(escolhas.value(i)) == 1) {
            marcadas.insert(s);
            novas << s;
        }
    }
    // Marks of productions the list does not show (another filter) stay.
    QList<int> resultado;
    QSet<int> postas;
    for (int s : ordem) {
        if (listadas.contains(s) && !marcadas.contains(s)) continue;
        if (postas.contains(s)) continue;
        resultado << s;
        postas.insert(s);
    }
    for (int s : novas) {
        if (postas.contains(s)) continue;
        resultado << s;
        postas.insert(s);
    }
    gravaMarcas(cdsProducoesMarcadasTemporaria, resultado);
}

// Writes Escolha 1 or 0 on every row of the production list from the marks table, then restores
// its index and its current row, or goes to the first row when that row is gone.
void TdtmDexModuloProducao::AplicaMarcas()
{
    const QSet<int> marcas = Marcas();
    TClientDataSet& t = cdsProducoes;
    TControlesSuspensos sc(t);
    const TBookmark atual = t.GetBookmark();
    // In natural order, so an edit of Escolha never moves the row the walk stands on.
    const QString indice = t.IndexName();
    const QString campos = t.IndexFieldNames();
    t.SetIndexName(QString());
    t.SetIndexFieldNames(QString());
    TField& escolha = t.FieldByName(QStringLiteral("Escolha"));
    TField& seq = t.FieldByName(kSeqProducao);
    for (t.First(); !t.Eof(); t.Next()) {
        const int valor = marcas.contains(seq.AsInteger()) ? 1 : 0;
        // A null Escolha is always written, even when the value is 0.
        if (!escolha.IsNull() && escolha.AsInteger() == valor) continue;
        t.Edit();
        escolha.SetAsInteger(valor);
        t.Post();
    }
    t.MergeChangeLog();
    // The index name takes precedence over index field names when both were set.
    if (!indice.isEmpty()) t.SetIndexName(indice);
    else if (!campos.isEmpty()) t.SetIndexFieldNames(campos);
    if (!atual.IsNull() && t.BookmarkValid(atual)) t.GotoBookmark(atual);
    else t.First();
}

// Saves the checks of the current list into the marks before the list is replaced. The caller's
// filter is widened in place, so it sees the expanded set afterwards.
void TdtmDexModuloProducao::CarregaProducoes(TConjuntoTipos& filtro)
{
    AtualizaMarcas();
    filtro = ExpandeFiltro(filtro);
    aplicaFiltroTipos(filtro);
    // The copy takes the marks as it goes (Escolha 1 for a marked production, else 0).
    const QSet<int> marcas = Marcas();
    const int colSeq = dstDataSet.FieldByName(kSeqProducao).Index();
    const int colEscolha = dstDataSet.FieldByName(QStringLiteral("Escolha")).Index();
    // The callback keeps every row and only sets Escolha.
    dexcopia::CopiaTabela(cdsProducoes, dstDataSet, [&](QVariantList& v) {
        v[colEscolha] = marcas.contains(inteiro(v[colSeq])) ? 1 : 0;
        return true;
    });
    // The list now matches the marks, so AtualizaMarcas reads it again.
    MarcasRecentes = false;
}

// With carregaSalvas, reads the saved list of removed productions; when that is not asked for or
// not found, starts it empty.
void TdtmDexModuloProducao::CarregaListasProducao(bool carregaSalvas)
{
    bool carregou = false;
    if (carregaSalvas)
        carregou = CarregaTabela(cdsProducoesNaoSelecionadas, QStringLiteral("Fl_Producoes_Nao_Selecionadas"), mbSessao, false);
    if (!carregou) dexcat::CriaTabela(cdsProducoesNaoSelecionadas, QStringLiteral("Fl_Producoes_Nao_Selecionadas"));

    TConjuntoTipos filtro = FiltroPadrao();
    // Leaves dstDataSet open with the default kinds, and that result is copied again below into
    // the selection.
    CarregaProducoes(filtro);

    // Everything of the default kinds, except (when the saved list was read) what the
    // professor removed: productions new since the last session come in selected.
    QSet<int> removidas;
    if (carregou)
        for (const QVariant& v : colunaTabela(cdsProducoesNaoSelecionadas, kSeqProducao)) removidas.insert(inteiro(v));
    const int colSeq = dstDataSet.FieldByName(kSeqProducao).Index();
    // Rows whose production number is in the removed list are skipped.
    dexcopia::CopiaTabela(cdsProducoesSelecionadas, dstDataSet,
                          [&](QVariantList& v) { return !removidas.contains(inteiro(v[colSeq])); });
}

// Rebuilds the selection, loads event data and trabalho links, and marks linked selections with
// TeseAssociada "Sim".
void TdtmDexModuloProducao::CarregaSelecao(bool carregaSalvas)
{
    CarregaListasProducao(carregaSalvas);
    CarregaTabela(cdsDadosEventoProducao, QStringLiteral("Fl_Dados_Evento_Producao"), mbSessaoOuTabelas, false);
    const bool vinculos =
        CarregaTabela(cdsVinculoTrabalhoConclusao, QStringLiteral("Fl_Vinculo_Trabalho_Conclusao"), mbSessaoOuTabelas, false);
    // Without a links file the session table is filtered, and no selection row is marked.
    if (!vinculos) {
        FiltraTabelaSessao(cdsVinculoTrabalhoConclusao, fsPesquisador | fsAnoBase | fsAtividade | fsFuncao);
        return;
    }
    // Selected productions linked to a final work: "Sim". An error ends the walk; the links
    // applied so far stay.
    try {
        // Production number to bookmark, taken from the rows the selection shows before any edit;
        // with a repeated number the first row is kept.
        std::map<int, TBookmark> selecionadas;
        {
            const QVariantList seqs = colunaConsulta(cdsProducoesSelecionadas, kSeqProducao);
            for (int r = 0; r < seqs.size(); ++r)
                selecionadas.emplace(inteiro(seqs[r]), cdsProducoesSelecionadas.ViewBookmark(r));
        }
        TControlesSuspensos sc(cdsProducoesSelecionadas);
        for (const QVariant& v : colunaTabela(cdsVinculoTrabalhoConclusao, kSeqProducao)) {
            const auto it = selecionadas.find(inteiro(v));
            if (it == selecionadas.end()) continue;
            cdsProducoesSelecionadas.GotoBookmark(it->second);
            cdsProducoesSelecionadas.Edit();
            cdsProducoesSelecionadas.FieldByName(QStringLiteral("TeseAssociada")).SetAsString(QStringLiteral("Sim"));
            cdsProducoesSelecionadas.Post();
        }
    } catch (...) {
        // A failure mid-edit cancels that row, so no half-written row stays in edit state.
        if (cdsProducoesSelecionadas.State() == dsEdit) cdsProducoesSelecionadas.Cancel();
    }
    cdsProducoesSelecionadas.MergeChangeLog();
    cdsProducoesSelecionadas.First();
}

// Replaces the marks with the production numbers of any dataset, keeping first occurrences in
// order: [5, 8, 5, 2] gives [5, 8, 2]. Client tables are read through a clone and other datasets
// as they show their rows.
void TdtmDexModuloProducao::MarcaProducoes(TDataSet& producoes)
{
    MarcasRecentes = true;
    QList<int> numeros;
    QVariantList valores;
    if (auto* cds = dynamic_cast<TClientDataSet*>(&producoes)) valores = colunaTabela(*cds, kSeqProducao);
    else valores = colunaConsulta(producoes, kSeqProducao);
    QSet<int> postas;
    for (const QVariant& v : valores) {
        const int n = inteiro(v);
        if (postas.contains(n)) continue;
        postas.insert(n);
        numeros << n;
    }
    gravaMarcas(cdsProducoesMarcadasTemporaria, numeros);
}

void TdtmDexModuloProducao::MarcaSelecionadas() { MarcaProducoes(cdsProducoesSelecionadas); }

// Reloads the full selection of the default kinds without the saved removals, then removes every
// production that is not marked and records it in the removed list.
void TdtmDexModuloProducao::AplicaSelecao()
{
    CarregaSelecao(false);
    dexcat::CriaTabela(cdsProducoesNaoSelecionadas, QStringLiteral("Fl_Producoes_Nao_Selecionadas"));
    const QSet<int> marcas = Marcas();
    TClientDataSet& s = cdsProducoesSelecionadas;
    TControlesSuspensos sc(s);
    const QString indice = s.IndexName();
    const QString campos = s.IndexFieldNames();
    // Natural order, with no index, for the walk.
    s.SetIndexName(QString());
    s.SetIndexFieldNames(QString());
    TField& seq = s.FieldByName(kSeqProducao);
    TField& removida = cdsProducoesNaoSelecionadas.FieldByName(kSeqProducao);
    s.First();
    while (!s.Eof()) {
        const int n = seq.AsInteger();
        if (marcas.contains(n)) {
            s.Next();
            continue;
        }
        cdsProducoesNaoSelecionadas.Append();
        removida.SetAsInteger(n);
        cdsProducoesNaoSelecionadas.Post();
        // Delete leaves the cursor on the next row, so this branch does not call Next.
        s.Delete();
    }
    cdsProducoesNaoSelecionadas.MergeChangeLog();
    s.MergeChangeLog();
    if (!indice.isEmpty()) s.SetIndexName(indice);
    else if (!campos.isEmpty()) s.SetIndexFieldNames(campos);
    s.First();
}

// Replaces every row of the destination with one row per mark, taking the project, researcher,
// activity and function from the destination's own parameters.
void TdtmDexModuloProducao::VinculaProducoesProjeto(TtkvDataSet& destino)
{
    TControlesSuspensos sc(destino);
    destino.CheckBrowseMode();
    destino.First();
    while (!destino.IsEmpty()) destino.Delete();
    // The marks are refreshed from the list's checks before they are read.
    AtualizaMarcas();
    const QVariant projeto = destino.ParamByName(QStringLiteral("pSeqProjeto")).Value();
    const QVariant pesquisador = destino.ParamByName(QStringLiteral("NROID")).Value();
    const QVariant atividade = destino.ParamByName(QStringLiteral("pSeqAtiv")).Value();
    const QVariant funcao = destino.ParamByName(QStringLiteral("pFuncaoAtiv")).Value();
    for (const QVariant& marca : colunaTabela(cdsProducoesMarcadasTemporaria, QStringLiteral("Seq_Producao"))) {
        destino.Append();
        destino.FieldByName(QStringLiteral("SEQ_PROJETO")).SetAsVariant(projeto);
        destino.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(pesquisador);
        destino.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsVariant(atividade);
        destino.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsVariant(funcao);
        destino.FieldByName(kSeqProducao).SetAsVariant(marca);
        destino.Post();
    }
}

// Comma list of the selected production numbers, for example "12,40", or "0" when there are none,
// so the filter parameter is never an empty text.
QString TdtmDexModuloProducao::ListaSelecionadas()
{
    QStringList l;
    for (const QVariant& v : colunaTabela(cdsProducoesSelecionadas, kSeqProducao)) l << QString::number(inteiro(v));
    return l.isEmpty() ? QStringLiteral("0") : l.join(QLatin1Char(','));
}

int TdtmDexModuloProducao::TotalSelecionadas() const
{
    return cdsProducoesSelecionadas.AggregateValue(QStringLiteral("TotalProducao")).toInt();
}

// ---- Co-authors ---------------------------------------------------------------------------------------------

void TdtmDexModuloProducao::CopiaCoautores(const QString& lista)
{
    dstAutoresProducao.Close();
    dstAutoresProducao.ParamByName(kTipoFiltro).SetAsString(lista);
    AbreConsultaSessao(dstAutoresProducao, csNROID, 1);
    try {
        dexcopia::CopiaESalvaTabela(dstAutoresProducao, QStringLiteral("En_CoAutor"), true);
    } catch (...) {
        dstAutoresProducao.Close();
        throw;
    }
    dstAutoresProducao.Close();
    // The document table is built from the copy only on the first load.
    if (PrimeiraCargaCoautores) MontaDocumentoCoautores(QStringLiteral("Fl_CoAutor_Documento"));
}

void TdtmDexModuloProducao::AtualizaCoautores()
{
    // Typed documents are saved to file before the co-authors are copied again.
    if (cdsAutoresDocumento.Active()) GuardaDocumentoCoautores();
    CopiaCoautores(ListaSelecionadas());
}

// 0 while the document table is closed.
int TdtmDexModuloProducao::TotalAutores() const
{
    return cdsAutoresDocumento.Active() ? cdsAutoresDocumento.AggregateValue(QStringLiteral("TotalAutores")).toInt() : 0;
}

// Rebuilds the co-author document table from the session's co-authors plus the two document
// fields, and fills those fields from earlier typed documents in `arquivo`.
void TdtmDexModuloProducao::MontaDocumentoCoautores(const QString& arquivo)
{
    TControlesSuspensos sc(cdsAutoresDocumento);
    // 1. The co-authors of the selection (the session's En_CoAutor) with the document fields.
    TClientDataSet& rascunho = cdsAutoresDocumentoProvisorio;
    // A missing En_CoAutor gives an empty table of that structure.
    if (!CarregaTabela(rascunho, QStringLiteral("En_CoAutor"), mbSessao, false))
        dexcat::CriaTabela(rascunho, QStringLiteral("En_CoAutor"));
    if (!rascunho.Active()) rascunho.Open();

    TFieldDefs defs = rascunho.FieldDefs();
    // The birth-country and document fields are added to the definitions only when the co-author
    // table lacks them.
    if (defs.IndexOf(kPaisNascimento) < 0) defs.Add(kPaisNascimento, ftString, 30);
    if (defs.IndexOf(kDocumento) < 0) defs.Add(kDocumento, ftString, 20);
    const int colPais = defs.IndexOf(kPaisNascimento);
    const int colDoc = defs.IndexOf(kDocumento);
    const int colNome = defs.IndexOf(QStringLiteral("NME_COAUTOR"));
    const int colCitacao = defs.IndexOf(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"));

    std::vector<QVariantList> linhas;
    {
        // Columns with no source in the scratch table, such as the added fields, start null.
        std::vector<int> origem;   // column of the scratch table behind each column (-1 none)
        for (const TFieldDef& d : defs) {
            const TField* f = rascunho.FindField(d.Name);
            origem.push_back(f ? f->Index() : -1);
        }
        TClientDataSet cursor;
        cursor.CloneCursor(rascunho, true);
        const int n = cursor.ViewRowCount();
        linhas.reserve(std::size_t(n));
        for (int r = 0; r < n; ++r) {
            QVariantList l;
            for (int c : origem) l << (c >= 0 ? cursor.ViewValue(r, c) : QVariant());
            const QString pais = l[colPais].toString();
            // An empty birth country becomes kBrasil.
            if (pais.isEmpty()) l[colPais] = kBrasil;
            linhas.push_back(std::move(l));
        }
    }

    // 2. Documents typed earlier, from the given file, matched to their co-author.
    const bool carregou = CarregaTabela(cdsArquivoGeralAutores, arquivo, mbSessaoOuTabelas, false);
    // Matching needs the file and both name columns; otherwise every document field stays empty.
    if (carregou && colNome >= 0 && colCitacao >= 0) {
        QList<TCoautorDocumento> coautores, documentos;
        for (const QVariantList& l : linhas) coautores.append({l[colNome].toString(), l[colCitacao].toString()});
        const QVariantList nomes = colunaTabela(cdsArquivoGeralAutores, QStringLiteral("NME_COAUTOR"));
        const QVariantList citacoes = colunaTabela(cdsArquivoGeralAutores, QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"));
        const QVariantList paises = colunaTabela(cdsArquivoGeralAutores, kPaisNascimento);
        const QVariantList numeros = colunaTabela(cdsArquivoGeralAutores, kDocumento);
        // Document rows number as many as the longer of the two name columns; missing values read
        // as empty text.
        const int n = std::max(nomes.size(), citacoes.size());
        for (int i = 0; i < n; ++i) documentos.append({nomes.value(i).toString(), citacoes.value(i).toString()});
        const QList<int> destino = CasaDocumentosCoautores(coautores, documentos, {});
        // When several file rows match the same co-author, the later one overwrites the earlier.
        for (int i = 0; i < destino.size(); ++i) {
            if (destino[i] < 0) continue;
            QVariantList& l = linhas[std::size_t(destino[i])];
            if (i < paises.size()) l[colPais] = paises[i];
            if (i < numeros.size()) l[colDoc] = numeros[i];
        }
    }

    // The table itself: the co-authors' columns and the two document fields, with indexes.
    cdsAutoresDocumento.Close();
    cdsAutoresDocumento.FieldDefs() = defs;
    for (const auto& [nome, campo] : {std::pair{"IndiceNME_COAUTOR", "NME_COAUTOR"},
                                      std::pair{"IndiceNME_CITACAO_BIBLIOGRAFICA", "NME_CITACAO_BIBLIOGRAFICA"},
                                      std::pair{"IndiceDsc_PaisNascimento", "Dsc_PaisNascimento"},
                                      std::pair{"IndiceNum_Documento", "Num_Documento"}}) {
        // Indexes are added only when they are absent, since the table is rebuilt without being
        // recreated.
        if (!cdsAutoresDocumento.IndexDefs().Find(QString::fromLatin1(nome)))
            cdsAutoresDocumento.IndexDefs().Add(QString::fromLatin1(nome), QString::fromLatin1(campo));
    }
    dexcopia::MontaTabela(cdsAutoresDocumento, defs, linhas);

    // 3. The first time, the documents file starts from this table.
    QString base = arquivo;
    // The extension is dropped without regard to case, so "fl_coautor_documento.CDS" also counts
    // as the documents file.
    if (base.endsWith(QStringLiteral(".cds"), Qt::CaseInsensitive)) base.chop(4);
    // Saved only when nothing was loaded and `arquivo` names the documents file.
    if (!carregou && base.compare(QLatin1String("Fl_CoAutor_Documento"), Qt::CaseInsensitive) == 0)
        SalvaTabela(cdsAutoresDocumento, QStringLiteral("Fl_CoAutor_Documento"), true);
    PrimeiraCargaCoautores = false;
}

// Fills the country and document of matching co-authors from a document file. It returns false
// when the table is closed, the file fails to load, or the file lacks the document field or both
// name fields; otherwise it returns true, even when nothing matched.
bool TdtmDexModuloProducao::MesclaDocumentoCoautores(const QString& caminho)
{
    TClientDataSet& t = cdsAutoresDocumento;
    if (!t.Active()) return false;
    // Read whole or not at all: a file that fails halfway leaves nothing behind.
    TClientDataSet arquivo;
    try {
        arquivo.LoadFromFile(caminho);
        if (!arquivo.Active()) arquivo.Open();
    } catch (const std::exception&) {
        return false;
    }
    // A table without the document and the name fields is no document file.
    if (!arquivo.FindField(kDocumento)
        || (!arquivo.FindField(QStringLiteral("NME_COAUTOR")) && !arquivo.FindField(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"))))
        return false;
    const QVariantList nomes = colunaTabela(arquivo, QStringLiteral("NME_COAUTOR"));
    const QVariantList citacoes = colunaTabela(arquivo, QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"));
    const QVariantList paises = colunaTabela(arquivo, kPaisNascimento);
    const QVariantList numeros = colunaTabela(arquivo, kDocumento);

    // Any pending edit is finished before the row bookmarks are taken.
    t.CheckBrowseMode();
    TControlesSuspensos sc(t);
    QList<TCoautorDocumento> coautores, documentos;
    std::vector<TBookmark> linhas;
    {
        const int colNome = t.FieldByName(QStringLiteral("NME_COAUTOR")).Index();
        const int colCitacao = t.FieldByName(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA")).Index();
        // Co-authors and their bookmarks in the order the table shows, so match index r addresses
        // bookmark r.
        for (int r = 0; r < t.ViewRowCount(); ++r) {
            coautores.append({t.ViewValue(r, colNome).toString(), t.ViewValue(r, colCitacao).toString()});
            linhas.push_back(t.ViewBookmark(r));
        }
    }
    const int n = int(std::max(nomes.size(), citacoes.size()));
    for (int i = 0; i < n; ++i) documentos.append({nomes.value(i).toString(), citacoes.value(i).toString()});
    const QList<int> destino = CasaDocumentosCoautores(coautores, documentos, {});
    const TBookmark atual = t.GetBookmark();
    // The file's numbers were checked when they were typed; they are copied as they stand.
    m_copiandoDocumentos = true;
    struct Fim { bool& b; ~Fim() { b = false; } } fim{m_copiandoDocumentos};
    TField& pais = t.FieldByName(kPaisNascimento);
    TField& doc = t.FieldByName(kDocumento);
    for (int i = 0; i < destino.size(); ++i) {
        // Unmatched rows and rows with a blank number are skipped, so they never erase a document
        // already typed.
        if (destino[i] < 0 || numeros.value(i).toString().trimmed().isEmpty()) continue;
        t.GotoBookmark(linhas[std::size_t(destino[i])]);
        t.Edit();
        // An empty country in the file is written as kBrasil.
        pais.SetAsVariant(paises.value(i).toString().isEmpty() ? QVariant(kBrasil) : paises.value(i));
        doc.SetAsVariant(numeros.value(i));
        t.Post();
    }
    if (!atual.IsNull() && t.BookmarkValid(atual)) t.GotoBookmark(atual);
    return true;
}

// Puts the mask on only during an edit or insert of a row whose country is kBrasil, and removes it
// in every other state.
void TdtmDexModuloProducao::ajustaMascaraDocumento()
{
    TField* doc = cdsAutoresDocumento.FindField(kDocumento);
    TField* pais = cdsAutoresDocumento.FindField(kPaisNascimento);
    if (!doc || !pais) return;
    const TDataSetState st = cdsAutoresDocumento.State();
    const bool editando = st == dsEdit || st == dsInsert;
    doc->SetEditMask(editando && pais->AsString() == kBrasil ? kMascaraCpf : QString());
}

// Assigned anew on each open, so each hook holds exactly one handler. The mask follows changes of
// country and every entry to and exit from edit state.
void TdtmDexModuloProducao::instalaRegrasDocumento()
{
    TClientDataSet& t = cdsAutoresDocumento;
    if (TField* pais = t.FindField(kPaisNascimento)) pais->OnChange = [this](TField&) { ajustaMascaraDocumento(); };
    t.AfterEdit = [this](TDataSet&) { ajustaMascaraDocumento(); };
    t.AfterInsert = [this](TDataSet&) { ajustaMascaraDocumento(); };
    t.AfterPost = [this](TDataSet&) { ajustaMascaraDocumento(); };
    t.AfterCancel = [this](TDataSet&) { ajustaMascaraDocumento(); };
    // A Brazilian co-author's document is a CPF: an invalid one is refused and cleared.
    t.BeforePost = [this](TDataSet& ds) {
        if (m_copiandoDocumentos) return;
        TField* pais = ds.FindField(kPaisNascimento);
        TField* doc = ds.FindField(kDocumento);
        if (!pais || !doc) return;
        const QString numero = doc->AsString();
        if (pais->AsString() != kBrasil || numero.isEmpty() || ValidaCPF(numero)) return;
        MostraMensagem(QStringLiteral("O CPF '") + numero + QStringLiteral("' é inválido"));
        doc->Clear();
        Abort();
    };
}

// Posts a pending edit of the document table. When the CPF check refuses it, the number has been
// cleared, so the second Post passes the check.
void TdtmDexModuloProducao::confirmaEdicaoDocumento()
{
    TClientDataSet& t = cdsAutoresDocumento;
    if (t.State() != dsEdit && t.State() != dsInsert) return;
    try {
        t.Post();
    } catch (const EAbort&) {
        // An invalid CPF was cleared by the refusal: the row posts without it.
        t.Post();
    }
}

// Saves to Fl_CoAutor_Documento after finishing any pending edit.
void TdtmDexModuloProducao::GuardaDocumentoCoautores()
{
    TClientDataSet& t = cdsAutoresDocumento;
    if (!t.Active()) return;
    // The typed documents are kept every time: the next rebuild merges them back from this
    // file, so an older file would lose what was typed since.
    confirmaEdicaoDocumento();
    SalvaTabela(t, QStringLiteral("Fl_CoAutor_Documento"), true);
}

// ---- References ---------------------------------------------------------------------------------------------

namespace {

// Points the query at `tabela` through its macro and filters it by the production list.
void abreListaProducoes(TtkvDataSet& q, const QString& tabela, const QString& lista)
{
    q.Close();
    q.SetMacro(kNomeTabela, tabela);
    q.ParamByName(kTipoFiltro).SetAsString(lista);
    AbreConsultaSessao(q, csNROID, 1);
}

// By author order, then by co-author number, for example (2, 9), (1, 5), (2, 4) as (order, number)
// become (1, 5), (2, 4), (2, 9).
void ordenaAutores(QList<QPair<int, TAutorReferencia>>& autores)
{
    std::stable_sort(autores.begin(), autores.end(), [](const auto& a, const auto& b) {
        if (a.second.ordem != b.second.ordem) return a.second.ordem < b.second.ordem;
        return a.first < b.first;
    });
}

// Master rows of productions: code, title, year, the professor's place.
struct TMestre {
    QString codigo;
    QString titulo;
    QVariant ano;
    QVariant ordem;
};

TMestre mestreAtual(const TDataSet& q)
{
    TMestre m;
    m.codigo = q.FieldByName(QStringLiteral("COD_TIPO_PRODUCAO")).AsString();
    m.titulo = q.FieldByName(QStringLiteral("TXT_TITULO_PRODUCAO")).AsString();
    m.ano = q.FieldByName(QStringLiteral("ANO_PRODUCAO")).AsVariant();
    m.ordem = q.FieldByName(QStringLiteral("SEQ_ORDEM_AUTORIA")).AsVariant();
    return m;
}

} // namespace

// Reads everything the reference of one production needs. It returns false, with `d` reset, when
// the production is not found.
bool TdtmDexModuloProducao::dadosReferencia(int seqProducao, TDadosReferencia& d)
{
    d = TDadosReferencia();
    const QString seq = QString::number(seqProducao);
    abreListaProducoes(dstListaProducaoCT, QStringLiteral("En_Producao_Cientif_Tecnol"), seq);
    if (dstListaProducaoCT.IsEmpty()) {
        dstListaProducaoCT.Close();
        return false;
    }
    const TMestre m = mestreAtual(dstListaProducaoCT);
    dstListaProducaoCT.Close();
    d.codigoTipo = m.codigo;
    d.titulo = m.titulo;
    d.ano = m.ano;
    d.ordemAutoria = m.ordem;

    // Class 4 takes its author from the detail row, so no co-author list is read.
    const int classe = ClasseProducao(m.codigo);
    if (classe != 4) {
        dstAutoresListaProducaoCT.Close();
        dstAutoresListaProducaoCT.ParamByName(QStringLiteral("SEQPRODUCAO")).SetAsInteger(seqProducao);
        AbreConsultaSessao(dstAutoresListaProducaoCT, csNROID, 1);
        QList<QPair<int, TAutorReferencia>> autores;
        for (dstAutoresListaProducaoCT.First(); !dstAutoresListaProducaoCT.Eof(); dstAutoresListaProducaoCT.Next()) {
            TAutorReferencia a;
            a.ordem = inteiro(dstAutoresListaProducaoCT.FieldByName(QStringLiteral("ORDEM")).AsVariant());
            a.citacao = dstAutoresListaProducaoCT.FieldByName(QStringLiteral("CITACAO")).AsString();
            autores.append({inteiro(dstAutoresListaProducaoCT.FieldByName(QStringLiteral("SEQ_COAUTOR")).AsVariant()), a});
        }
        dstAutoresListaProducaoCT.Close();
        ordenaAutores(autores);
        for (const auto& a : autores) d.autores << a.second;
    }
    const QString tabela = TabelaDetalheReferencia(classe);
    if (!tabela.isEmpty()) {
        abreListaProducoes(dstProducoesExportadas, tabela, seq);
        // Only the first detail row is used, with upper-case field names as TextoReferencia reads
        // them.
        if (!dstProducoesExportadas.IsEmpty()) d.detalhe = linhaAtual(dstProducoesExportadas);
        dstProducoesExportadas.Close();
    }
    return true;
}

// Empty text when the production is not found. Each call starts a new session, so the citation
// cache is not kept between calls.
QString TdtmDexModuloProducao::MontaReferencia(int seqProducao)
{
    TDadosReferencia d;
    if (!dadosReferencia(seqProducao, d)) return QString();
    return TextoReferencia(d, TSessaoReferencia::Atual());
}

// Rebuilds Fl_Ref_Producoes_Selecionadas with one reference per production row of the year.
void TdtmDexModuloProducao::MontaReferencias()
{
    // Everything the references need, each CV table read once for the whole year: the
    // year's productions with their master fields, the authorships with their citations,
    // the detail rows.
    AbreConsultaSessao(dstProdAno, csNROID | csAno, 1);
    // The year's list is also kept in cdsRefProdAno.
    dexcopia::CopiaTabela(cdsRefProdAno, dstProdAno);
    QList<int> seqs;
    QHash<int, TMestre> mestres;
    {
        const TField& seq = dstProdAno.FieldByName(kSeqProducao);
        const TField& codigo = dstProdAno.FieldByName(QStringLiteral("COD_TIPO_PRODUCAO"));
        const TField& titulo = dstProdAno.FieldByName(QStringLiteral("TXT_TITULO_PRODUCAO"));
        const TField& ano = dstProdAno.FieldByName(QStringLiteral("ANO_PRODUCAO"));
        const TField& ordem = dstProdAno.FieldByName(QStringLiteral("SEQ_ORDEM_AUTORIA"));
        seqs.reserve(dstProdAno.RecordCount());
        mestres.reserve(dstProdAno.RecordCount());
        for (dstProdAno.First(); !dstProdAno.Eof(); dstProdAno.Next()) {
            const int s = inteiro(seq.AsVariant());
            seqs << s;
            // `seqs` keeps every row in order, repeats included, while the master fields come from
            // the first row of each production.
            if (!mestres.contains(s)) mestres.insert(s, {codigo.AsString(), titulo.AsString(), ano.AsVariant(), ordem.AsVariant()});
        }
    }
    dstProdAno.Close();
    // "0" stands in for an empty year so the filter parameter is never empty.
    const QString todas = seqs.isEmpty() ? QStringLiteral("0") : lista(seqs);

    // The citations of the CV's co-authors, and the year's authorships: each table read once,
    // only the columns a reference takes; joined here.
    QHash<int, QString> citacoes;   // co-author number (above 0) -> citation
    {
        TtkvDataSet q;
        prepara(q, m_pesquisador.Banco(), "MontaReferencias.Citacoes");
        q.SetRegistraAlteracoes(false);
        AbreConsultaSessao(q, csNROID, 1);
        const QVariantList numeros = colunaConsulta(q, QStringLiteral("SEQ_COAUTOR"));
        const QVariantList textos = colunaConsulta(q, QStringLiteral("NME_CITACAO_BIBLIOGRAFICA"));
        q.Close();
        citacoes.reserve(numeros.size());
        // With a repeated co-author number the last citation read is kept.
        for (int i = 0; i < numeros.size(); ++i) citacoes.insert(inteiro(numeros[i]), textos.value(i).toString());
    }
    QHash<int, QList<QPair<int, TAutorReferencia>>> autores;
    {
        TtkvDataSet q;
        prepara(q, m_pesquisador.Banco(), "MontaReferencias.Autorias");
        q.SetRegistraAlteracoes(false);
        q.ParamByName(kTipoFiltro).SetAsString(todas);
        AbreConsultaSessao(q, csNROID, 1);
        const QVariantList producoes = colunaConsulta(q, kSeqProducao);
        const QVariantList numeros = colunaConsulta(q, QStringLiteral("SEQ_COAUTOR"));
        const QVariantList ordens = colunaConsulta(q, QStringLiteral("SEQ_ORDEM_AUTORIA"));
        q.Close();
        autores.reserve(seqs.size());
        for (int i = 0; i < producoes.size(); ++i) {
            const int coautor = inteiro(numeros.value(i));
            const auto c = citacoes.constFind(coautor);
            // Authorships whose co-author has no citation row leave that author out of the
            // reference.
            if (c == citacoes.constEnd()) continue;   // authorship without a co-author row
            TAutorReferencia a;
            a.ordem = inteiro(ordens.value(i));
            a.citacao = *c;
            autores[inteiro(producoes[i])].append({coautor, a});
        }
        // Sorted as in dadosReferencia, so both paths list authors alike.
        for (auto& lista : autores) ordenaAutores(lista);
    }

    // Detail table, then production number, then the fields a reference reads, taken from the
    // first row of each production.
    QHash<QString, QHash<int, QHash<QString, QVariant>>> detalhes;
    for (const QString& tabela : {QStringLiteral("En_Artigo_Trabalho_RH"), QStringLiteral("En_Livro_Capitulo_RH"),
                                  QStringLiteral("En_Tese_Orientada_RH")}) {
        auto& porProducao = detalhes[tabela];
        TtkvDataSet q;
        prepara(q, m_pesquisador.Banco(), "MontaReferencias.Detalhes");
        q.SetRegistraAlteracoes(false);
        abreListaProducoes(q, tabela, todas);
        const TField& seq = q.FieldByName(kSeqProducao);
        const QStringList nomes = nomesMaiusculos(q);
        std::vector<std::pair<QString, const TField*>> usados;
        for (int i = 0; i < nomes.size(); ++i)
            if (camposDetalheReferencia().contains(nomes[i])) usados.emplace_back(nomes[i], &q.Fields(i));
        for (q.First(); !q.Eof(); q.Next()) {
            const int s = seq.AsInteger();
            if (porProducao.contains(s)) continue;
            QHash<QString, QVariant> linha;
            linha.reserve(qsizetype(usados.size()));
            for (const auto& [nome, campo] : usados) linha.insert(nome, campo->AsVariant());
            porProducao.insert(s, linha);
        }
        q.Close();
    }

    const TSessaoReferencia sessao = TSessaoReferencia::Atual();
    std::vector<QVariantList> linhas;
    linhas.reserve(std::size_t(seqs.size()));
    // One output row per entry of `seqs`, so a repeated production gets repeated rows.
    for (int s : seqs) {
        QString texto;
        const auto m = mestres.constFind(s);
        if (m != mestres.constEnd()) {
            TDadosReferencia d;
            d.codigoTipo = m->codigo;
            d.titulo = m->titulo;
            d.ano = m->ano;
            d.ordemAutoria = m->ordem;
            const int classe = ClasseProducao(m->codigo);
            if (classe != 4) {
                const auto lista = autores.constFind(s);
                if (lista != autores.constEnd()) {
                    d.autores.reserve(lista->size());
                    for (const auto& a : *lista) d.autores << a.second;
                }
            }
            const QString tabela = TabelaDetalheReferencia(classe);
            if (!tabela.isEmpty()) {
                const auto porProducao = detalhes.constFind(tabela);
                if (porProducao != detalhes.constEnd()) d.detalhe = porProducao->value(s);
            }
            texto = TextoReferencia(d, sessao);
        }
        // CV id, production number and text, in the column order of the references table.
        linhas.push_back({DadosSessao[sesIdCV], s, texto});
    }
    TClientDataSet& ref = cdsReferenciaProdSelec;
    const TFieldDefs defs = ref.FieldDefs();
    // Rebuilt with the table's own field definitions, then saved to the session.
    dexcopia::MontaTabela(ref, defs, linhas);
    SalvaTabela(ref, QStringLiteral("Fl_Ref_Producoes_Selecionadas"), true);
}

// ---- Loading and saving -----------------------------------------------------------------------------------

void TdtmDexModuloProducao::AbreModuloProducao()
{
    // The kinds are loaded before the selection because MontaFiltroTipos reads Tipos, and the
    // selection before the co-authors because AtualizaCoautores lists the selected productions.
    CarregaTiposProducao();
    CarregaSelecao(true);
    MontaReferencias();
    m_pesquisador.CarregaTodosAutores();
    AtualizaCoautores();
    // The event edition table is created only when its file is missing from the session folder.
    if (!fileExistsNoCase(Ambiente().pastaSessao, QStringLiteral("Producao_EdicaoAnais.cds"))) CriaTabelaEdicaoEvento();
}

// Recreates the event edition table empty and saves it when `grava` is set.
void TdtmDexModuloProducao::CriaTabelaEdicaoEvento(bool grava)
{
    dexcat::CriaTabela(cdsEdicaoEvento, QStringLiteral("Producao_EdicaoAnais"));
    if (grava) SalvaTabela(cdsEdicaoEvento, QStringLiteral("Producao_EdicaoAnais"), true);
}

// Copies one table's rows for the listed productions to the session; on failure the query is
// closed and the error passes on.
void TdtmDexModuloProducao::copiaProducoes(TtkvDataSet& consulta, const QString& tabela, const QString& lista)
{
    abreListaProducoes(consulta, tabela, lista);
    try {
        dexcopia::CopiaESalvaTabela(consulta, tabela, true);
    } catch (...) {
        consulta.Close();
        throw;
    }
    consulta.Close();
}

// Writes the session copy of every table tied to the selected productions, and then saves the
// in-memory tables.
void TdtmDexModuloProducao::GravaProducao()
{
    const QString lista = ListaSelecionadas();

    copiaProducoes(dstProducaoExportadaEspecial, QStringLiteral("En_Producao_Cientif_Tecnol"), lista);
    for (const char* t : {"En_Artigo_Trabalho_RH", "En_Livro_Capitulo_RH", "En_Produto_Processo_RH", "En_Artistica_Demais"})
        copiaProducoes(dstProducoesExportadas, QString::fromLatin1(t), lista);

    // Supervised theses are filtered by researcher, year and course rather than by the selection
    // list.
    AbreConsultaSessao(dstEn_Tese_Orientada_RH, csNROID | csAno | csCodCurso, 1);
    try {
        dexcopia::CopiaESalvaTabela(dstEn_Tese_Orientada_RH, QStringLiteral("En_Tese_Orientada_RH"), true);
    } catch (...) {
        dstEn_Tese_Orientada_RH.Close();
        throw;
    }
    dstEn_Tese_Orientada_RH.Close();

    for (const char* t : {"En_Patente", "Re_Setor_Producao_RH", "Re_Plv_Chave_Producao_RH"})
        copiaProducoes(dstProducoesExportadas, QString::fromLatin1(t), lista);
    copiaProducoes(dstProducoesExportadasComFlag, QStringLiteral("Re_CoAutor_Producao_RH"), lista);
    copiaProducoes(dstProducoesExportadas, QStringLiteral("Re_Area_Producao_RH"), lista);

    dstPalavrasChaves.Close();
    dstPalavrasChaves.ParamByName(kTipoFiltro).SetAsString(lista);
    AbreConsultaSessao(dstPalavrasChaves, csNROID, 1);
    try {
        dexcopia::CopiaESalvaTabela(dstPalavrasChaves, QStringLiteral("En_Plv_Chave"), true);
    } catch (...) {
        dstPalavrasChaves.Close();
        throw;
    }
    dstPalavrasChaves.Close();

    // The co-author documents are saved under both En_CoAutor and the documents file after any
    // pending edit is finished.
    if (cdsAutoresDocumento.Active()) {
        confirmaEdicaoDocumento();
        SalvaTabela(cdsAutoresDocumento, QStringLiteral("En_CoAutor"), true);
        SalvaTabela(cdsAutoresDocumento, QStringLiteral("Fl_CoAutor_Documento"), true);
    }

    if (TdtmDexModuloCDS_Clones* c = dtmDexModuloCDS_Clones) {
        // The filter is switched off so that every row is saved.
        c->cdsFinanciadorTese.SetFiltered(false);
        SalvaTabela(c->cdsFinanciadorTese, QStringLiteral("Fl_Tese_Financiador"), true);
    }
    SalvaTabela(cdsVinculoTrabalhoConclusao, QStringLiteral("Fl_Vinculo_Trabalho_Conclusao"), true);
    SalvaTabela(cdsDadosEventoProducao, QStringLiteral("Fl_Dados_Evento_Producao"), true);
}
