/*
 * Holds the lookup lists and clone cursors that the session screens share, plus a fixed list of
 * country codes and names. Construction creates each table from the catalogue, adds the persistent
 * and lookup fields, fills the country table and points the clones at their sources. AbreClones
 * later loads the lists from the tables folder or the session and points the clones again.
 * CodigoPaisNorva and NomePaisNorva map a country name to its code or to the list's own spelling.
 * PreencheTabelasSessao hands four of the tables and the general-info filler to other modules.
 */
#include "store/uDexDataModuloClones.h"
#include "platform/ControlesSuspensos.h"

#include "components/utkvDialogs.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "environment/uDexGlobal.h"

#include <QDateTime>

using namespace plat;

TdtmDexModuloCDS_Clones* dtmDexModuloCDS_Clones = nullptr;

namespace {

// A country pair held as QString, converted once from the UTF-8 literals, so comparisons work on
// letters rather than bytes.
struct TPaisTexto {
    QString codigo;
    QString descricao;
};

// Built on the first call, in the same order as PaisesNorva. First-match searches and the table
// fill therefore follow that order.
const std::vector<TPaisTexto>& paisesTexto()
{
    static const std::vector<TPaisTexto> v = [] {
        std::vector<TPaisTexto> r;
        for (const auto& p : TdtmDexModuloCDS_Clones::PaisesNorva())
            r.push_back({QString::fromUtf8(p.codigo), QString::fromUtf8(p.descricao)});
        return r;
    }();
    return v;
}

// First row whose name equals `nome` without regard to letter case (accented letters too).
const TPaisTexto* buscaPais(const QString& nome)
{
    // Linear scan over descriptions only; codes are never searched. The first match wins:
    // "MOÇAMBIQUE" appears under "MO" and again later under "M", so the search yields the "MO"
    // row.
    for (const TPaisTexto& p : paisesTexto())
        if (p.descricao.compare(nome, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

} // namespace

// Code and name pairs as UTF-8 literals, kept in this order. The "99" and "ZZ" rows carry the same
// texts that CodigoPaisNorva and NomePaisNorva return as fallbacks.
const std::vector<TdtmDexModuloCDS_Clones::TPaisNorva>& TdtmDexModuloCDS_Clones::PaisesNorva()
{
    static const std::vector<TPaisNorva> v = {
        {"99", "Não Informado"},
        {"AC", "AFRICA DO SUL"},
        {"AG", "ARGELIA"},
        {"AL", "ALEMANHA"},
        {"AN", "ANGOLA"},
        {"AR", "ARGENTINA"},
        {"AS", "ARABIA SAUDITA"},
        {"AT", "AUSTRIA"},
        {"AU", "AUSTRALIA"},
        {"BE", "BELGICA"},
        {"BG", "BULGARIA"},
        {"BO", "BOLIVIA"},
        {"BR", "BRASIL"},
        {"CA", "CANADA"},
        {"CH", "CHILE"},
        {"CI", "CHINA"},
        {"CO", "COLOMBIA"},
        {"CQ", "CHECOSLOVAQUIA"},
        {"CR", "COSTA RICA"},
        {"CS", "COREIA DO SUL"},
        {"CT", "COREIA DO NORTE"},
        {"CU", "CUBA"},
        {"DI", "DINAMARCA"},
        {"EC", "ESCÓCIA"},
        {"EL", "EL SALVADOR"},
        {"EQ", "EQUADOR"},
        {"ES", "ESPANHA"},
        {"ET", "EGITO"},
        {"EU", "ESTADOS UNIDOS"},
        {"FR", "FRANÇA"},
        {"GB", "GRÃ-BRETANHA"},
        {"GG", "GUIANA"},
        {"GI", "GUINÉ"},
        {"GR", "GRÉCIA"},
        {"GU", "GUATEMALA"},
        {"HA", "HAITI"},
        {"HL", "HOLANDA"},
        {"HO", "HONDURAS"},
        {"HU", "HUNGRIA"},
        {"IA", "IRLANDA"},
        {"IL", "ISRAEL"},
        {"IN", "INDIA"},
        {"IQ", "IRAQUE"},
        {"IR", "IRÃ"},
        {"IT", "ITÁLIA"},
        {"IU", "IUGOSLÁVIA"},
        {"JA", "JAPÃO"},
        {"JO", "JORDÂNIA"},
        {"LB", "LÍBANO"},
        {"LI", "LÍBIA"},
        {"MA", "MARROCOS"},
        {"MO", "MOÇAMBIQUE"},
        {"MX", "MÉXICO"},
        {"NA", "NICARAGUA"},
        {"NI", "NIGÉRIA"},
        {"NO", "NORUEGA"},
        {"NZ", "NOVA ZELÂNDIA"},
        {"PE", "PERU"},
        {"PG", "PARAGUAI"},
        {"PM", "PANAMÁ"},
        {"PO", "POLÔNIA"},
        {"PR", "PORTO RICO"},
        {"PT", "PORTUGAL"},
        {"RC", "REPÚBLICA TCHECA"},
        {"RD", "REPÚBLICA DOMINICANA"},
        {"RM", "ROMENIA"},
        {"RO", "RODESIA"},
        {"RS", "RÚSSIA"},
        {"SE", "SUECIA"},
        {"SI", "SURINAME"},
        {"SL", "SIRI LANKA"},
        {"SR", "SÍRIA"},
        {"SU", "SUÍÇA"},
        {"TR", "TURQUIA"},
        {"TW", "TAIWAN"},
        {"UC", "UCRANIA"},
        {"UR", "UNIÃO SOVIÉTICA"},
        {"UY", "URUGUAI"},
        {"VE", "VENEZUELA"},
        {"VN", "VIETNÃ"},
        {"VT", "VATICANO"},
        {"ZZ", "Outro"},
        {"AD", "ANDORRA"},
        {"AF", "AFGANISTÃO"},
        {"AM", "ARMÊNIA"},
        {"BB", "BAHREIN"},
        {"BD", "BARBADOS"},
        {"BH", "BUTÃO"},
        {"BN", "BENGALA"},
        {"BS", "BAHAMAS"},
        {"BT", "BOTSUANA"},
        {"BU", "BIRMANIA"},
        {"CG", "CINGAPURA"},
        {"CM", "COSTA DO MARFIM"},
        {"CN", "CHINA NACIONALISTA"},
        {"CV", "CABO VERDE"},
        {"CY", "CHIPRE"},
        {"DA", "DAOME"},
        {"EA", "ETIOPIA"},
        {"FI", "FINLÂNDIA"},
        {"FP", "FILIPINAS"},
        {"GA", "GABÃO"},
        {"GN", "GANA"},
        {"HW", "HAWAÍ"},
        {"ID", "INDONÉSIA"},
        {"IS", "ISLÂNDIA"},
        {"JM", "JAMAICA"},
        {"LA", "LAOS"},
        {"LN", "LIECHTENSTEIN"},
        {"LR", "Libéria"},
        {"LU", "LUXEMBURGO"},
        {"M", "MOÇAMBIQUE"},
        {"MC", "MONACO"},
        {"MD", "MADAGASCAR"},
        {"MI", "MALI"},
        {"ML", "MALTA"},
        {"MS", "MALÁSIA"},
        {"MT", "MAURITÂNIA"},
        {"NP", "NEPAL"},
        {"PQ", "PAQUISTÃO"},
        {"QE", "QUÊNIA"},
        {"RA", "Rep dos Camarões"},
        {"RB", "REPÚBLICA DO BENIN"},
        {"SD", "SUDÃO"},
        {"SG", "SINGAPURA"},
        {"SM", "SAN MARINO"},
        {"SN", "SENEGAL"},
        {"SO", "SOMALIA"},
        {"ST", "Sao Tome"},
        {"TA", "TANZÂNIA"},
        {"TD", "TRINDAD TOBAGO"},
        {"TI", "TAILÂNDIA"},
        {"TO", "TOGO"},
        {"TU", "TUNISIA"},
        {"UG", "UGANDA"},
        {"YN", "YEMEN DEMOCRÁTICA"},
        {"YS", "YEMEN DO SUL"},
        {"ZB", "ZÂMBIA"},
        {"ZR", "ZAIRE"},
    };
    return v;
}

// By the end of construction, every table in the defs list is defined and open, and the clones
// point at their sources, before any file is read.
TdtmDexModuloCDS_Clones::TdtmDexModuloCDS_Clones()
{
    criaTabelas();
}

TdtmDexModuloCDS_Clones::~TdtmDexModuloCDS_Clones()
{
    // Lookup fields point at sibling tables: drop them before the members go.
    cdsOutraAtuacao.Close();
    cdsOutraAtuacao.RemoveDeclaredFields();
    cdsFinanciadorTese.Close();
    cdsFinanciadorTese.RemoveDeclaredFields();
}

// The module's own 35 tables, clones included. The tables reached through cdsProjetoFinanciamento
// and cdsProducoesMarcadasTemporaria are not listed, so TabelaPorNome never returns them.
std::vector<TClientDataSet*> TdtmDexModuloCDS_Clones::Tabelas()
{
    return {&cdsMeses, &cdsCloneMeses1, &cdsCloneMeses2, &cdsCloneMeses3, &cdsCloneMeses4, &cdsCloneMeses5,
            &cdsCloneMeses6, &cdsCloneMeses7, &cdsCloneMeses8, &cdsCloneMeses9, &cdsExpectativaAtuacao,
            &cdsVinculoAtual, &cdsNaturezaProjeto, &cdsSituacaoProjeto, &cdsVinculoHistorico,
            &cdsPercentualAtuacao, &cdsClonePercentualAtuacao, &cdsLocalAtividade, &cdsLocalAtividade_2,
            &cdsNaturezaAtividade, &cdsNaturezaAtividade_2, &cdsOutraAtuacao, &cdsCloneOutraAtuacao,
            &cdsProgramaAgencia, &cdsNaturezaFinanciamento, &cdsCloneNaturezaFinanciamento, &cdsFinanciadorTese,
            &cdsInfoGerais, &cdsFormacaoMaxima, &cdsComplNumOrientandos, &cdsNivelFormacao,
            &cdsCloneNivelFormacao, &cdsNiveisDisciplinas, &cdsDisciplinas, &cdsPaisesNorva};
}

// Compares against the component names set in criaTabelas, ignoring letter case. Returns the first
// match, or null when no table has that name.
TClientDataSet* TdtmDexModuloCDS_Clones::TabelaPorNome(const QString& nome)
{
    for (TClientDataSet* t : Tabelas())
        if (t->Name().compare(nome, Qt::CaseInsensitive) == 0) return t;
    return nullptr;
}

// Each entry pairs a component name with a catalogue name. Some catalogue entries serve two
// components: both Fl_Local_Atividade tables get the same layout but keep separate rows.
// cdsCloneNivelFormacao is created here as a table of its own rather than cloned.
void TdtmDexModuloCDS_Clones::criaTabelas()
{
    struct Def {
        TClientDataSet* tabela;
        const char* componente;
        const char* catalogo;
    };
    const Def defs[] = {
        {&cdsMeses, "cdsMeses", "Fl_MesesAno"},
        {&cdsExpectativaAtuacao, "cdsExpectativaAtuacao", "Fl_Expectativa_Atuacao"},
        {&cdsVinculoAtual, "cdsVinculoAtual", "Fl_Vinculo_Atual"},
        {&cdsNaturezaProjeto, "cdsNaturezaProjeto", "Fl_Natureza_Projeto"},
        {&cdsSituacaoProjeto, "cdsSituacaoProjeto", "Fl_Situacao_Projeto"},
        {&cdsVinculoHistorico, "cdsVinculoHistorico", "Fl_Tipo_Natureza_Vinculo"},
        {&cdsPercentualAtuacao, "cdsPercentualAtuacao", "Fl_Percentual_Carga_Horaria"},
        {&cdsLocalAtividade, "cdsLocalAtividade", "Fl_Local_Atividade"},
        {&cdsLocalAtividade_2, "cdsLocalAtividade_2", "Fl_Local_Atividade"},
        {&cdsNaturezaAtividade, "cdsNaturezaAtividade", "Fl_Tipo_Atividade"},
        {&cdsNaturezaAtividade_2, "cdsNaturezaAtividade_2", "Fl_Tipo_Atividade"},
        {&cdsOutraAtuacao, "cdsOutraAtuacao", "Fl_Outra_Atuacao"},
        {&cdsProgramaAgencia, "cdsProgramaAgencia", "Fl_Programa_Agencia"},
        {&cdsNaturezaFinanciamento, "cdsNaturezaFinanciamento", "Fl_Natureza_Financiamento"},
        {&cdsCloneNaturezaFinanciamento, "cdsCloneNaturezaFinanciamento", "Fl_Natureza_Financiamento"},
        {&cdsFinanciadorTese, "cdsFinanciadorTese", "Fl_Tese_Financiador"},
        {&cdsInfoGerais, "cdsInfoGerais", "Fl_Info_Gerais"},
        {&cdsFormacaoMaxima, "cdsFormacaoMaxima", "Fl_Formacao_Maxima"},
        {&cdsComplNumOrientandos, "cdsComplNumOrientandos", "Fl_Numero_Orientados_Complemento"},
        {&cdsNivelFormacao, "cdsNivelFormacao", "cdsNivelFormacao"},
        {&cdsCloneNivelFormacao, "cdsCloneNivelFormacao", "cdsNivelFormacao"},
        {&cdsNiveisDisciplinas, "cdsNiveisDisciplinas", "cdsNiveisDisciplinas"},
        {&cdsDisciplinas, "cdsDisciplinas", "cdsDisciplinas"},
        {&cdsPaisesNorva, "cdsPaisesNorva", "cdsPaisesNorva"},
    };
    for (const Def& d : defs) {
        d.tabela->SetName(QString::fromLatin1(d.componente));
        dexcat::CriaTabela(*d.tabela, QString::fromLatin1(d.catalogo));
    }
    // Order matters. The lookups in declaraPesquisas point at cdsLocalAtividade_2,
    // cdsNaturezaAtividade_2 and cdsCloneNaturezaFinanciamento, which must already exist. The
    // country fill needs cdsPaisesNorva created and open.
    declaraCamposComplemento();
    declaraPesquisas();
    preenchePaisesNorva();

    // The clones share their sources' rows from the start, so they are usable before the
    // tables are loaded; AbreClones points them at the loaded rows.
    const std::pair<TClientDataSet*, const char*> clones[] = {
        {&cdsCloneMeses1, "cdsCloneMeses1"}, {&cdsCloneMeses2, "cdsCloneMeses2"},
        {&cdsCloneMeses3, "cdsCloneMeses3"}, {&cdsCloneMeses4, "cdsCloneMeses4"},
        {&cdsCloneMeses5, "cdsCloneMeses5"}, {&cdsCloneMeses6, "cdsCloneMeses6"},
        {&cdsCloneMeses7, "cdsCloneMeses7"}, {&cdsCloneMeses8, "cdsCloneMeses8"},
        {&cdsCloneMeses9, "cdsCloneMeses9"}, {&cdsClonePercentualAtuacao, "cdsClonePercentualAtuacao"},
        {&cdsCloneOutraAtuacao, "cdsCloneOutraAtuacao"}};
    // The clones are absent from defs, so they get only a name here; their layout comes from
    // CloneCursor in apontaClones.
    for (const auto& [clone, nome] : clones) clone->SetName(QString::fromLatin1(nome));
    apontaClones();
}

void TdtmDexModuloCDS_Clones::apontaClones()
{
    // Must run after the sources have been created or loaded. cdsCloneNaturezaFinanciamento and
    // cdsCloneNivelFormacao are not touched here; they are ordinary tables with their own rows.
    for (TClientDataSet* c : {&cdsCloneMeses1, &cdsCloneMeses2, &cdsCloneMeses3, &cdsCloneMeses4, &cdsCloneMeses5,
                              &cdsCloneMeses6, &cdsCloneMeses7, &cdsCloneMeses8, &cdsCloneMeses9})
        c->CloneCursor(cdsMeses, false);
    cdsClonePercentualAtuacao.CloneCursor(cdsPercentualAtuacao, false);
    cdsCloneOutraAtuacao.CloneCursor(cdsOutraAtuacao, false);
}

// Rebuilds the already created table with one declared field per catalogue field, in stored order
// with the same name, type and size. The layout therefore still matches the catalogue.
void TdtmDexModuloCDS_Clones::declaraCamposComplemento()
{
    // Persistent fields, so the edit formats and the range rule survive every reload.
    TClientDataSet& t = cdsComplNumOrientandos;
    t.Close();
    for (const dexcat::TCampo& c : dexcat::Tabela(QStringLiteral("Fl_Numero_Orientados_Complemento")).campos)
        t.AddField(c.nome, c.tipo, c.tamanho);
    // The edit masks allow up to three digits and up to two digits, in line with the 0 to 999 rule
    // below.
    t.FieldByName(QStringLiteral("CARGA_HORARIA_ANUAL")).SetEditFormat(QStringLiteral("##0"));
    t.FieldByName(QStringLiteral("NUMERO_DISCIPLINAS")).SetEditFormat(QStringLiteral("#0"));
    // Null passes unchecked, and the bounds 0 and 999 are both accepted. For example, 1200 fails
    // the test, the message shows "0" and "999", and Abort stops the assignment.
    t.FieldByName(QStringLiteral("CARGA_HORARIA_ANUAL")).OnValidate = [](TField& f) {
        if (f.IsNull()) return;
        const std::int32_t v = f.AsInteger();
        if (v >= 0 && v <= 999) return;
        MostraMensagem(QStringLiteral("O valor deve estar compreendido entre %1 e %2.")
                           .arg(QStringLiteral("0"), QStringLiteral("999")));
        // Refused: the field keeps its previous value and the row stays in edit.
        Abort();
    };
    t.Open();
}

void TdtmDexModuloCDS_Clones::declaraPesquisas()
{
    // Shown in the grids, computed from the year's lists, never stored.
    cdsOutraAtuacao.Close();
    // Entidade matches IdLocal_Atividade to Codigo in cdsLocalAtividade_2 and shows its Descricao.
    // Using the _2 copies keeps the lookup sources apart from cdsNaturezaAtividade, which
    // AbreTabelasAuxiliares re-sorts by Descricao.
    cdsOutraAtuacao.AddLookupField(QStringLiteral("Entidade"), ftString, 60, QStringLiteral("IdLocal_Atividade"),
                                   &cdsLocalAtividade_2, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    cdsOutraAtuacao.AddLookupField(QStringLiteral("Atividade"), ftString, 40, QStringLiteral("IdTipo_Atividade"),
                                   &cdsNaturezaAtividade_2, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    cdsOutraAtuacao.Open();
    cdsFinanciadorTese.Close();
    // Reads through cdsCloneNaturezaFinanciamento, a separately loaded copy of the
    // financing-nature list, not through cdsNaturezaFinanciamento itself.
    cdsFinanciadorTese.AddLookupField(QStringLiteral("NaturezaFinanciamento"), ftString, 40,
                                      QStringLiteral("Tpo_Natureza"), &cdsCloneNaturezaFinanciamento,
                                      QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    cdsFinanciadorTese.Open();
}

void TdtmDexModuloCDS_Clones::preenchePaisesNorva()
{
    // Appends the pairs in list order. MergeChangeLog then turns them into base rows instead of
    // pending inserts, and First leaves the cursor on the "99" row.
    TControlesSuspensos semControles(cdsPaisesNorva);
    for (const TPaisTexto& p : paisesTexto()) cdsPaisesNorva.AppendRecord({p.codigo, p.descricao});
    cdsPaisesNorva.MergeChangeLog();
    cdsPaisesNorva.First();
}

void TdtmDexModuloCDS_Clones::AbreTabelasAuxiliares()
{
    // Passes the mode and year flag through and returns CarregaTabela's result, which the
    // conditional loads below test.
    auto carrega = [](TClientDataSet& t, const char* nome, int modo, bool ano) {
        return CarregaTabela(t, QString::fromLatin1(nome), modo, ano);
    };
    // Shipped lists deleted by an earlier session close come back before anything is read.
    RestauraTabelasOriginais();
    AtualizaTabelasReferencia();
    carrega(cdsExpectativaAtuacao, "Fl_Expectativa_Atuacao", mbTabelas, false);
    carrega(cdsVinculoAtual, "Fl_Vinculo_Atual", mbTabelas, false);
    carrega(cdsNaturezaProjeto, "Fl_Natureza_Projeto", mbTabelas, false);
    carrega(cdsSituacaoProjeto, "Fl_Situacao_Projeto", mbTabelas, false);
    carrega(cdsMeses, "Fl_MesesAno", mbTabelas, false);
    carrega(cdsVinculoHistorico, "Fl_Tipo_Natureza_Vinculo", mbTabelas, true);
    carrega(cdsPercentualAtuacao, "Fl_Percentual_Carga_Horaria", mbTabelas, false);
    // The second copy of a list loads only when the first load reports success. Passing true
    // limits these lists to rows for the base year.
    if (carrega(cdsLocalAtividade, "Fl_Local_Atividade", mbTabelas, true))
        carrega(cdsLocalAtividade_2, "Fl_Local_Atividade", mbTabelas, true);
    if (carrega(cdsNaturezaAtividade, "Fl_Tipo_Atividade", mbTabelas, true))
        carrega(cdsNaturezaAtividade_2, "Fl_Tipo_Atividade", mbTabelas, true);
    // Set after the load so that it applies to the rows just read; only this copy is re-sorted,
    // not cdsNaturezaAtividade_2.
    cdsNaturezaAtividade.SetIndexFieldNames(QStringLiteral("Descricao"));
    // Tables the user edits in a session use mbSessaoOuTabelas; the plain lists use mbTabelas.
    carrega(cdsOutraAtuacao, "Fl_Outra_Atuacao", mbSessaoOuTabelas, false);
    carrega(cdsProgramaAgencia, "Fl_Programa_Agencia", mbTabelas, true);
    if (carrega(cdsNaturezaFinanciamento, "Fl_Natureza_Financiamento", mbTabelas, true))
        carrega(cdsCloneNaturezaFinanciamento, "Fl_Natureza_Financiamento", mbTabelas, true);
    carrega(cdsFinanciadorTese, "Fl_Tese_Financiador", mbSessaoOuTabelas, false);
    // These two tables are supplied from outside through pointers and are skipped while those
    // pointers are null.
    if (cdsProjetoFinanciamento) carrega(*cdsProjetoFinanciamento, "Fl_Projeto_Financiador", mbSessaoOuTabelas, false);
    carrega(cdsInfoGerais, "Fl_Info_Gerais", mbTabelas, false);
    if (cdsProducoesMarcadasTemporaria)
        carrega(*cdsProducoesMarcadasTemporaria, "Fl_Producoes_Temporaria", mbTabelas, false);
    carrega(cdsFormacaoMaxima, "Fl_Formacao_Maxima", mbSessaoOuTabelas, false);
}

// Loading comes first and re-pointing follows, so the clones see the rows just loaded. Calling
// AbreTabelasAuxiliares alone leaves the clones as they were.
void TdtmDexModuloCDS_Clones::AbreClones()
{
    AbreTabelasAuxiliares();
    apontaClones();
}

// Empties the table first, so it ends with exactly one posted row. That row holds session values
// copied by slot position, plus the current date and time in DTA_GRAVACAO.
void TdtmDexModuloCDS_Clones::PreencheInfoGerais()
{
    TClientDataSet& t = cdsInfoGerais;
    if (!t.Active()) t.Open();
    t.EmptyDataSet();
    t.Append();
    // Reads DadosSessao by position, so it needs at least 13 entries because slot 12 is the
    // highest one used.
    auto campo = [&t](const char* nome, int slot) { t.FieldByName(QString::fromLatin1(nome)).SetAsVariant(DadosSessao[std::size_t(slot)]); };
    campo("COD_RH", 0);
    campo("COD_CURSO", 4);
    campo("COD_CURSO_NORVA", 12);
    campo("COD_INST", 3);
    campo("ANO_BASE", 1);
    campo("NME_CURSO", 10);
    campo("NME_INST", 8);
    campo("NME_RH", 11);
    campo("SEQ_ATIVIDADE", 2);
    campo("SEQ_FUNCAO_ATIV", 6);
    t.FieldByName(QStringLiteral("DTA_GRAVACAO")).SetAsDateTime(QDateTime::currentDateTime());
    t.Post();
}

// Appends through the clone cursor, so the row lands in cdsOutraAtuacao's shared rows. The key
// fields come from the session and the row is posted immediately, leaving the other fields empty.
void TdtmDexModuloCDS_Clones::NovaOutraAtuacao()
{
    TClientDataSet& t = cdsCloneOutraAtuacao;
    if (!t.Active()) t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(DadosSessao[sesIdCV]);
    t.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsVariant(DadosSessao[sesSeqAtividade]);
    t.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsVariant(DadosSessao[sesSeqFuncao]);
    t.FieldByName(QStringLiteral("ANO_BASE")).SetAsVariant(DadosSessao[sesAnoBase]);
    t.Post();
}

// An empty name gives "99" and an unknown name gives "ZZ", as does a match with an empty code. For
// example, "brasil" matches "BRASIL" and yields "BR".
QString TdtmDexModuloCDS_Clones::CodigoPaisNorva(const QString& nome) const
{
    if (nome.isEmpty()) return QStringLiteral("99");
    const TPaisTexto* p = buscaPais(nome);
    return p && !p->codigo.isEmpty() ? p->codigo : QStringLiteral("ZZ");
}

// Returns the list's own spelling. For example, "frança" yields "FRANÇA", an empty name gives "Não
// Informado" and an unknown name gives "Outro".
QString TdtmDexModuloCDS_Clones::NomePaisNorva(const QString& nome) const
{
    if (nome.isEmpty()) return QStringLiteral("Não Informado");
    const TPaisTexto* p = buscaPais(nome);
    return p ? p->descricao : QStringLiteral("Outro");
}

// Hands out raw pointers and a callback that captures this, so the module must outlive every user
// of t.
void TdtmDexModuloCDS_Clones::PreencheTabelasSessao(TTabelasSessao& t)
{
    t.preencheInfoGerais = [this] { PreencheInfoGerais(); };
    t.infoGerais = &cdsInfoGerais;
    t.formacaoMaxima = &cdsFormacaoMaxima;
    t.complNumOrientandos = &cdsComplNumOrientandos;
    t.outraAtuacao = &cdsOutraAtuacao;
}
