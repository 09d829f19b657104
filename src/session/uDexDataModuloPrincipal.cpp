/*
 * Data module for the professor's CV rows in a session: it prepares its named queries on the given
 * database (its own dtbVitrum when none is given), declares their field lists from the store's
 * catalogue once, and fills the session tables from them. The rule functions at the top take plain
 * values and hold the decisions; the module's builders feed them rows. CarregaDadosPesquisador
 * opens the researcher, employment, visitor, degree and training queries, copying degrees into
 * training and adding the academic-activity and supervision rows when they are missing;
 * ConcluiCargaInicial then builds the other-activity table and opens the remaining lookups. Every
 * builder reads its keys from the shared DadosSessao slots and writes into the tables of
 * dtmDexModuloCDS_Clones, which must exist first or clones() throws. MontaFormacaoMaxima and
 * RevisaTreinamentos rebuild the highest-degree and training files and save them.
 */
#include "session/uDexDataModuloPrincipal.h"
#include "platform/ControlesSuspensos.h"

#include "components/utkvDialogs.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "store/uDexCopiaTabela.h"
#include "store/uDexDataModuloClones.h"
#include "environment/uDexGlobal.h"
#include "session/uDexUtilDados.h"
#include "platform/Application.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

using namespace plat;

// Starts null; nothing in this file assigns it.
TdtmDexModuloPrincipal* dtmDexModuloPrincipal = nullptr;

namespace {

// Unit name passed with each query name to PreparaConsulta.
const QString kUnidade = QStringLiteral("uDexDataModuloPrincipal");

// Session value `i` as text; used below with 3 and 4, which are compared with a row's institution
// and course codes.
QString slot(int i) { return DadosSessao[std::size_t(i)].toString(); }


// A month as a number, or the given default when it is not one.
int mes(const QVariant& v, int padrao)
{
    // Trimmed before parsing, so " 7 " gives 7, while "", "X" or a null value fail the parse and
    // give `padrao`.
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : padrao;
}

// Shorthand that ties every query of this module to the same unit name.
void prepara(TtkvDataSet& q, TDAODatabase& banco, const char* nome) { PreparaConsulta(q, banco, kUnidade, nome); }

// A lookup field of a declared field list: key field of the query, source, source key,
// source result.
struct TPesquisa {
    // Name of the lookup field itself, matched without regard to case against the catalogue's
    // field names.
    const char* campo;
    const char* chave;
    TDataSet* origem;
    const char* chaveOrigem;
    const char* resultado;
};

// Declares on a closed query the field list of its copy in the store, in the catalogue's
// order, with the lookups among them.
void declaraCamposDoCatalogo(TDataSet& q, const QString& tabela, std::initializer_list<TPesquisa> pesquisas)
{
    // Each catalogue field becomes a plain field unless an entry of `pesquisas` names it; the
    // catalogue's order decides the field order.
    for (const dexcat::TCampo& c : dexcat::Tabela(tabela).campos) {
        const TPesquisa* p = nullptr;
        // No break: if two entries name the same field, the later one wins.
        for (const TPesquisa& x : pesquisas)
            if (c.nome.compare(QString::fromLatin1(x.campo), Qt::CaseInsensitive) == 0) p = &x;
        if (p)
            q.AddLookupField(c.nome, c.tipo, c.tamanho, QString::fromLatin1(p->chave), p->origem,
                             QString::fromLatin1(p->chaveOrigem), QString::fromLatin1(p->resultado));
        else
            q.AddField(c.nome, c.tipo, c.tamanho);
    }
}

TdtmDexModuloCDS_Clones& clones()
{
    // Every step that reads or writes a clone table goes through here, so running before the clone
    // module exists fails with this message instead of a null dereference.
    if (!dtmDexModuloCDS_Clones) throw Exception(QStringLiteral("O módulo de tabelas da sessão não foi criado"));
    return *dtmDexModuloCDS_Clones;
}

} // namespace

// ---- Pure rules ------------------------------------------------------------------------------------------

int SetorEconomico(const QVariant& codigo)
{
    // " 6080" gives 6080; a null, empty or non-numeric code gives 0, which falls outside every
    // sector range tested by ClassificaOutraAtuacao.
    bool ok = false;
    const int n = codigo.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Same institution decides first and returns early: same course gives "1"; otherwise "Coordenador
// de programa" with no course, or "Coordenador de curso", gives "1", and any other activity gives
// "2". Elsewhere the sector and name tests run in order and the first hit wins, so a sector 1500
// name containing "NORVA" still gets "3", and a name holding both "MCT" and "MEC" gets "8".
TClassificacaoAtuacao ClassificaOutraAtuacao(bool mesmoCurso, bool mesmaInstituicao, int setor, const QString& atividade,
                                             const QString& nomeMaiusculo, bool agencia, bool cursoAusente,
                                             const std::function<QString(int)>& descricaoSetor)
{
    TClassificacaoAtuacao r;
    if (mesmaInstituicao) {
        r.comentario = QStringLiteral("Mesma Instituição, ");
        if (mesmoCurso) {
            r.comentario += QStringLiteral("Mesmo curso, ");
            r.codigo = QStringLiteral("1");
        } else {
            // Only this same-institution branch looks at `cursoAusente`; the other-institution
            // tests ignore it.
            if (cursoAusente && atividade == QLatin1String("Coordenador de programa")) r.codigo = QStringLiteral("1");
            else if (atividade != QLatin1String("Coordenador de curso")) r.codigo = QStringLiteral("2");
            else r.codigo = QStringLiteral("1");
            r.comentario += QStringLiteral("Curso não identificado, Atividade: ") + atividade + QStringLiteral(", ");
        }
        return r;
    }
    // The group is the sector rounded down to its thousand, e.g. 4321 gives 4000; without a
    // describer both texts stay empty and the comment keeps its separators.
    const QString grupo = descricaoSetor ? descricaoSetor(setor - setor % 1000) : QString();
    const QString detalhe = descricaoSetor ? descricaoSetor(setor) : QString();
    r.comentario = nomeMaiusculo + QStringLiteral(", ") + QStringLiteral("Setor econômico: ") + grupo + QStringLiteral(" - ")
                 + detalhe + QStringLiteral(", ") + QStringLiteral("Atividade: ") + atividade;
    // The test is case-sensitive, so `nomeMaiusculo` must already be upper case; the module's
    // caller upper-cases the institution name before passing it.
    auto contem = [&nomeMaiusculo](const char* s) { return nomeMaiusculo.contains(QString::fromUtf8(s)); };
    if (setor >= 1000 && setor <= 1999) r.codigo = QStringLiteral("3");
    else if (setor == 6080) r.codigo = QStringLiteral("14");
    else if (contem("NORVA")) r.codigo = QStringLiteral("4");
    else if (contem("TARQ")) r.codigo = QStringLiteral("5");
    else if (contem("FINEP")) r.codigo = QStringLiteral("6");
    else if (contem("MCT")) r.codigo = QStringLiteral("8");
    else if (contem("MEC")) r.codigo = QStringLiteral("7");
    else if (contem("FUNDAÇÃO") && contem("PESQUISA")) r.codigo = QStringLiteral("9");
    else if (agencia) r.codigo = QStringLiteral("10");
    else if (setor == 5030) r.codigo = QStringLiteral("12");
    else if (setor >= 4000 && setor <= 4999) r.codigo = QStringLiteral("13");
    else r.codigo = QStringLiteral("99");
    return r;
}

// Levels "5" and "6" only set the flags; only "1", "3" and "4" compete, by numeric value, and the
// strict comparison keeps the first of equal levels. For ["3","5","4","4"] the result is index 2
// with posDoutorado set; with no competing level `indice` keeps its default.
TResultadoFormacaoMaxima EscolheFormacaoMaxima(const QList<TFormacaoCandidata>& formacoes)
{
    TResultadoFormacaoMaxima r;
    int maior = 0;
    for (int i = 0; i < formacoes.size(); ++i) {
        const QString& n = formacoes[i].nivel;
        if (n == QLatin1String("5")) r.posDoutorado = true;
        else if (n == QLatin1String("6")) r.livreDocencia = true;
        else if (n == QLatin1String("1") || n == QLatin1String("3") || n == QLatin1String("4")) {
            const int v = n.toInt();
            if (v > maior) {
                maior = v;
                r.indice = i;
            }
        }
    }
    return r;
}

// A missing start month counts as 1 and a missing end as 12. A row is marked overlapping when any
// other row (different seq) starts inside its own [start, end]; only the other row's start is
// tested. Rows 3–6 and 5–9: the first sees 5 inside 3–6 and is marked, the second sees 3 outside
// 5–9 and is not.
QStringList RevisaPeriodosTreinamento(const QList<TPeriodoTreinamento>& linhas, const QList<TPeriodoTreinamento>& todas)
{
    QStringList out;
    out.reserve(linhas.size());
    for (const TPeriodoTreinamento& l : linhas) {
        const int s1 = mes(l.mesInicio, 1);
        const int e1 = mes(l.mesFim, 12);
        bool sobrepoe = false;
        for (const TPeriodoTreinamento& o : todas) {
            // Skips the row itself by seq, and with it any other row that shares that seq.
            if (o.seq == l.seq) continue;
            const int s2 = mes(o.mesInicio, 1);
            if (s2 >= s1 && e1 >= s2) {
                sobrepoe = true;
                break;
            }
        }
        // One mark per entry of `linhas`, in the same order: empty text when overlapping, "0"
        // otherwise; RevisaTreinamentos applies them by position.
        out << (sobrepoe ? QString(QLatin1String("")) : QStringLiteral("0"));
    }
    return out;
}

// Level "2" with a recorded load under 360 hours becomes "X", e.g. ("2", 180) gives "X"; ("2",
// 360) or "2" without a load stays "2"; any other level passes through unchanged.
QString NivelTreinamentoDaFormacao(const QVariant& nivel, const QVariant& cargaHoraria)
{
    const QString n = nivel.toString();
    if (n == QLatin1String("2") && TemValor(cargaHoraria) && cargaHoraria.toDouble() < 360) return QStringLiteral("X");
    return n;
}

// Largest numeric value plus one, truncated: {"7.9"} gives 8, {null} gives 1, and non-numeric,
// infinite or negative values never raise the start of 0, so an all-empty list gives 1.
int ProximoSequencial(const QVariantList& valores)
{
    double maior = 0;
    for (const QVariant& v : valores) {
        if (!TemValor(v)) continue;
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d) && d > maior) maior = d;
    }
    return int(std::floor(maior)) + 1;
}

// Opens the "Maximo" query with the session flags, reads the value only when a row came back, and
// closes it before computing, so each call queries again; an empty result gives 1.
int NovoSequencial(TDAOQuery& consulta, int flags, int anos)
{
    AbreConsultaSessao(consulta, flags, anos);
    QVariant maximo;
    if (!consulta.IsEmpty()) maximo = consulta.FieldByName(QStringLiteral("Maximo")).AsVariant();
    consulta.Close();
    return ProximoSequencial({maximo});
}

// ---- The data module ----------------------------------------------------------------------------------------

TdtmDexModuloPrincipal::TdtmDexModuloPrincipal(TDAODatabase* banco) : m_banco(banco ? banco : &dtbVitrum)
{
    dtbVitrum.SetName(QStringLiteral("dtbVitrum"));
    dtbVitrum.SetVersion(QStringLiteral("2.00"));
    preparaConsultas();
    cdsTodosAutores.SetName(QStringLiteral("cdsTodosAutores"));
    // Installs the flat-table query as the global CV table lookup; the destructor removes it only
    // if it is still the installed one.
    m_consultaTabelas = std::make_unique<TConsultaTabelasEmFlat>(dstTabelasEmFlat);
    DefineConsultaTabelasCV(m_consultaTabelas.get());
}

TdtmDexModuloPrincipal::~TdtmDexModuloPrincipal()
{
    // Another module may have installed its own lookup since, and that one must stay.
    if (ConsultaTabelasCV() == m_consultaTabelas.get()) DefineConsultaTabelasCV(nullptr);
    // Errors while closing are swallowed so destruction cannot throw.
    for (TtkvDataSet* q : Consultas()) {
        try {
            q->Close();
        } catch (...) {
        }
    }
}

// The same queries preparaConsultas prepares; a query added to one list must be added to the
// other, or the destructor will not close it.
std::vector<TtkvDataSet*> TdtmDexModuloPrincipal::Consultas()
{
    return {&dstPesquisador, &dstFormacoes, &dstVinculoIES, &dstProfessorVisitante, &dstAtuacaoAcademica,
            &dstAtuacoesCurriculo, &dstMaximoAtuacaoAcademica, &dstNumeroOrientandos, &dstTreinamento,
            &dstTreinamento_2, &dstTreinamentoFormacao, &dstMaximoTreinamento, &dstOutraAtuacao,
            &dstSetorEconomicoInstituicao, &dstNivelFormacao, &dstNivelFormacao2, &dstAutores, &dstTodosAutores,
            &dstPaises, &dstPais2, &dstPais3, &dstPais4, &dstPais5, &dstUF, &dstAreaConhec, &dstInstituicao,
            &dstTabelasEmFlat};
}

void TdtmDexModuloPrincipal::preparaConsultas()
{
    // Binds every query to the module's database by its stored name; the field lists that need
    // clone tables wait for declaraCampos.
    TDAODatabase& b = *m_banco;
    prepara(dstPesquisador, b, "dstPesquisador");
    prepara(dstFormacoes, b, "dstFormacoes");
    prepara(dstVinculoIES, b, "dstVinculoIES");
    prepara(dstProfessorVisitante, b, "dstProfessorVisitante");
    prepara(dstAtuacaoAcademica, b, "dstAtuacaoAcademica");
    prepara(dstAtuacoesCurriculo, b, "dstAtuacoesCurriculo");
    prepara(dstMaximoAtuacaoAcademica, b, "dstMaximoAtuacaoAcademica");
    prepara(dstNumeroOrientandos, b, "dstNumeroOrientandos");
    prepara(dstTreinamento, b, "dstTreinamento");
    prepara(dstTreinamento_2, b, "dstTreinamento_2");
    prepara(dstTreinamentoFormacao, b, "dstTreinamentoFormacao");
    prepara(dstMaximoTreinamento, b, "dstMaximoTreinamento");
    prepara(dstOutraAtuacao, b, "dstOutraAtuacao");
    prepara(dstSetorEconomicoInstituicao, b, "dstSetorEconomicoInstituicao");
    prepara(dstNivelFormacao, b, "dstNivelFormacao");
    prepara(dstNivelFormacao2, b, "dstNivelFormacao2");
    prepara(dstAutores, b, "dstAutores");
    prepara(dstTodosAutores, b, "dstTodosAutores");
    prepara(dstPaises, b, "dstPaises");
    prepara(dstPais2, b, "dstPais2");
    prepara(dstPais3, b, "dstPais3");
    prepara(dstPais4, b, "dstPais4");
    prepara(dstPais5, b, "dstPais5");
    prepara(dstUF, b, "dstUF");
    prepara(dstAreaConhec, b, "dstAreaConhec");
    prepara(dstInstituicao, b, "dstInstituicao");
    prepara(dstTabelasEmFlat, b, "dstTabelasEmFlat");

    // Fields that do not depend on the store's lookup tables.
    TtkvDataSet& o = dstOutraAtuacao;
    // These fields read only dstPais4, a query of this module, so they can be declared at
    // construction; MontaOutrasAtuacoes opens dstPais4 before reading DSCPAIS.
    o.AddCalcField(QStringLiteral("Entidade"), ftString, 50);
    o.AddLookupField(QStringLiteral("DSCPAIS"), ftString, 20, QStringLiteral("SiglaPais"), &dstPais4,
                     QStringLiteral("SGL_PAIS"), QStringLiteral("DSC_ABREV"));
}

// Runs once per instance; the six queries are closed first because their fields are declared on
// closed queries.
void TdtmDexModuloPrincipal::declaraCampos()
{
    if (m_camposDeclarados) return;
    // Fetched before any query is closed, so a missing clone module throws before any query is
    // touched.
    TdtmDexModuloCDS_Clones& c = clones();
    for (TtkvDataSet* q : {&dstPesquisador, &dstVinculoIES, &dstProfessorVisitante, &dstAtuacaoAcademica,
                           &dstNumeroOrientandos, &dstTreinamento})
        q->Close();

    declaraCamposDoCatalogo(dstPesquisador, QStringLiteral("En_Recurso_Humano"), {});
    // Masks the CPF with its punctuation for editing.
    dstPesquisador.FieldByName(QStringLiteral("CPF_RH")).SetEditMask(QStringLiteral("999\\.999\\.999\\-99;0;_"));
    dstPesquisador.FieldByName(QStringLiteral("DTA_ATUALIZACAO_CURRICULO")).SetDisplayFormat(QStringLiteral("d/m/yyyy h:nn"));

    declaraCamposDoCatalogo(dstVinculoIES, QStringLiteral("En_Vinculo_IES"),
                            {{"NomeMesInicio", "INICIO", &c.cdsCloneMeses1, "Codigo", "Descricao"},
                             {"NomeMesFim", "MES_FIM", &c.cdsCloneMeses2, "Codigo", "Descricao"}});
    auto rotulo = [](TDataSet& q, const char* campo, const char* texto) {
        q.FieldByName(QString::fromLatin1(campo)).SetDisplayLabel(QString::fromUtf8(texto));
    };
    rotulo(dstVinculoIES, "INICIO", "Início");
    rotulo(dstVinculoIES, "FIM", "Fim");
    rotulo(dstVinculoIES, "STA_PROFESSOR_TITULAR", "Professor titular");
    rotulo(dstVinculoIES, "TPO_REGIME_TRABALHO", "Dedicação exclusiva");
    rotulo(dstVinculoIES, "DSC_VINCULO", "Vínculo");
    rotulo(dstVinculoIES, "NRO_CARGA_HORARIA", "Carga horária");
    // The bond description and the hour load are shown but not editable.
    dstVinculoIES.FieldByName(QStringLiteral("DSC_VINCULO")).SetReadOnly(true);
    dstVinculoIES.FieldByName(QStringLiteral("NRO_CARGA_HORARIA")).SetReadOnly(true);

    declaraCamposDoCatalogo(dstProfessorVisitante, QStringLiteral("En_Professor_Visitante"), {});

    declaraCamposDoCatalogo(dstAtuacaoAcademica, QStringLiteral("En_Atuacao_Academica"),
                            {{"dscPercentualCargaHoraria", "DSC_PERC_CARGA_HORARIA", &c.cdsClonePercentualAtuacao,
                              "Codigo", "Descricao"},
                             {"NomeMesInicio", "INICIO", &c.cdsCloneMeses3, "Codigo", "Descricao"},
                             {"NomeMesFim", "FIM", &c.cdsCloneMeses4, "Codigo", "Descricao"}});
    rotulo(dstAtuacaoAcademica, "INICIO", "Início");
    rotulo(dstAtuacaoAcademica, "FIM", "Fim");
    rotulo(dstAtuacaoAcademica, "DSC_PERC_CARGA_HORARIA", "Carga horária");
    rotulo(dstAtuacaoAcademica, "STA_DOCENCIA", "Docência");
    rotulo(dstAtuacaoAcademica, "STA_PESQUISA", "Pesquisa");
    rotulo(dstAtuacaoAcademica, "STA_ORIENTACAO", "Orientação");
    rotulo(dstAtuacaoAcademica, "TXT_COMENTARIO", "Comentário");
    dstAtuacaoAcademica.FieldByName(QStringLiteral("INICIO")).SetReadOnly(true);
    dstAtuacaoAcademica.FieldByName(QStringLiteral("FIM")).SetReadOnly(true);

    declaraCamposDoCatalogo(dstNumeroOrientandos, QStringLiteral("En_Numero_Orientados"), {});
    // Each supervisee count is edited as a plain integer and passed 99 as its limit.
    for (const char* n : {"NRO_ESPECIALIZACAO", "NRO_MESTRADO_ACAD", "NRO_MESTRADO_PROFIS", "NRO_DOUTORADO",
                          "NRO_PROJETO_FINAL", "NRO_INIC_CIENTIFICA", "NRO_TUTORIA", "NRO_OUTROS"}) {
        TField& f = dstNumeroOrientandos.FieldByName(QString::fromLatin1(n));
        f.SetEditFormat(QStringLiteral("#0"));
        LimitaFaixa(f, 99);
    }

    // The level lookup reads dstNivelFormacao, which carregaNiveisFormacao opens before
    // dstTreinamento is opened.
    declaraCamposDoCatalogo(dstTreinamento, QStringLiteral("En_Treinamento"),
                            {{"NomePais", "SGL_PAIS", &dstPaises, "SGL_PAIS", "DSC_ABREV"},
                             {"Nivel", "COD_NIVEL_FORM", &dstNivelFormacao, "COD_NIVEL_FORM", "Nivel"}});
    // Set last: if a step above throws, the next call runs the declarations again.
    m_camposDeclarados = true;
}

// ---- Initial load -------------------------------------------------------------------------------------------

void TdtmDexModuloPrincipal::CarregaDadosPesquisador()
{
    HourGlass ampulheta;
    // Must run while the queries are still closed; after the first call it returns at once.
    declaraCampos();
    TdtmDexModuloCDS_Clones& c = clones();

    AbreConsultaSessao(dstPesquisador, csNROID, 1);
    // The clone tables are opened before the queries whose lookups read them.
    c.AbreClones();
    carregaNiveisFormacao();

    // Employment rows are read over three years, the visitor and degree rows over one.
    AbreConsultaSessao(dstVinculoIES, csNROID | csAno | csSeqAtiv, 3);
    AbreConsultaSessao(dstProfessorVisitante, csNROID | csSeqAtiv, 1);
    AbreConsultaSessao(dstFormacoes, csNROID, 1);

    AbreConsultaSessao(dstTreinamento, csNROID | csAno, 2);
    // With no training row for the year, the degrees are copied in and the query is reopened so it
    // shows the rows just posted.
    if (dstTreinamento.IsEmpty()) {
        CopiaFormacoesParaTreinamentos();
        AbreConsultaSessao(dstTreinamento, csNROID | csAno, 2);
    }

    // Both steps add rows only when none exist for the session's activity and function, so
    // repeating the load adds nothing.
    GaranteAtuacaoAcademica();
    GaranteNumeroOrientados();
}

void TdtmDexModuloPrincipal::ConcluiCargaInicial()
{
    HourGlass ampulheta;
    TdtmDexModuloCDS_Clones& c = clones();
    // Rows already in the other-activity table are kept; it is built only when empty.
    if (!c.cdsOutraAtuacao.Active()) c.cdsOutraAtuacao.Open();
    if (c.cdsOutraAtuacao.IsEmpty()) MontaOutrasAtuacoes();

    AbreAutores();
    // Opened only when closed, so an open query keeps its current row.
    for (TtkvDataSet* q : {&dstPaises, &dstPais2, &dstUF, &dstNivelFormacao2})
        if (!q->Active()) q->Open();
}

// Copies the training levels into the clone module, renumbers two of them, and indexes the copy by
// order and its clone by level name.
void TdtmDexModuloPrincipal::carregaNiveisFormacao()
{
    TdtmDexModuloCDS_Clones& c = clones();
    if (!dstNivelFormacao.Active()) dstNivelFormacao.Open();
    TClientDataSet& niveis = c.cdsNivelFormacao;
    // The copy and the renumbering work on an unindexed table; the order index is applied only
    // after the numbers change.
    niveis.SetIndexFieldNames(QString());
    CopiaDataSet(niveis, dstNivelFormacao);
    // The short course and the improvement course sort first.
    for (const auto& [de, para] : {std::pair{11, 1}, std::pair{14, 2}}) {
        // Locate finds the first row with that order; order 14 is the one IniciaSessao gives level
        // "X", so it becomes 2 and order 11 becomes 1.
        if (niveis.Locate(QStringLiteral("SEQ_ORDEM_NIVEL_FORM"), de)) {
            niveis.Edit();
            niveis.FieldByName(QStringLiteral("SEQ_ORDEM_NIVEL_FORM")).SetAsInteger(para);
            niveis.Post();
        }
    }
    // Merges the edits into the data, so the renumbering counts as loaded data rather than pending
    // changes.
    niveis.MergeChangeLog();
    // A second cursor over the same levels, indexed by Nivel while the original is indexed by
    // order.
    c.cdsCloneNivelFormacao.CloneCursor(niveis, true);
    niveis.SetIndexFieldNames(QStringLiteral("SEQ_ORDEM_NIVEL_FORM"));
    c.cdsCloneNivelFormacao.SetIndexFieldNames(QStringLiteral("Nivel"));
    niveis.First();
    c.cdsCloneNivelFormacao.First();
}

// Adds one training row for each degree row of the base year. Each row takes a fresh sequence from
// dstMaximoTreinamento, or 1 if that query fails; the level goes through
// NivelTreinamentoDaFormacao. On any error the pending insert is cancelled, the degree query
// closed and the error raised again; rows already posted stay.
void TdtmDexModuloPrincipal::CopiaFormacoesParaTreinamentos()
{
    AbreConsultaSessao(dstTreinamentoFormacao, csNROID | csAno, 2);
    TtkvDataSet& f = dstTreinamentoFormacao;
    TtkvDataSet& t = dstTreinamento;
    if (!t.Active()) AbreConsultaSessao(t, csNROID | csAno, 2);
    try {
        for (f.First(); !f.Eof(); f.Next()) {
            int seq = 1;
            try {
                seq = NovoSequencial(dstMaximoTreinamento, csNROID, 1);
            } catch (...) {
                seq = 1;
            }
            t.Append();
            // The sequence is stored as text in SEQ_TREINAMENTO.
            t.FieldByName(QStringLiteral("SEQ_TREINAMENTO")).SetAsString(QString::number(seq));
            t.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(DadosSessao[sesIdCV]);
            t.FieldByName(QStringLiteral("COD_AREA_CONHEC")).SetAsVariant(f.FieldByName(QStringLiteral("CodigoArea")).AsVariant());
            t.FieldByName(QStringLiteral("ANO_INIC")).SetAsVariant(f.FieldByName(QStringLiteral("ANO_INI_FORM")).AsVariant());
            t.FieldByName(QStringLiteral("ANO_FIM")).SetAsVariant(f.FieldByName(QStringLiteral("ANO_TER_FORM")).AsVariant());
            t.FieldByName(QStringLiteral("COD_NIVEL_FORM"))
                .SetAsString(NivelTreinamentoDaFormacao(f.FieldByName(QStringLiteral("COD_NIVEL_FORM")).AsVariant(),
                                                        f.FieldByName(QStringLiteral("TOT_CARGA_HORARIA")).AsVariant()));
            t.FieldByName(QStringLiteral("SGL_INST")).SetAsVariant(f.FieldByName(QStringLiteral("SiglaInstituicao")).AsVariant());
            t.FieldByName(QStringLiteral("NME_INST")).SetAsVariant(f.FieldByName(QStringLiteral("NomeInstituicao")).AsVariant());
            t.FieldByName(QStringLiteral("SGL_PAIS")).SetAsVariant(f.FieldByName(QStringLiteral("SiglaPais")).AsVariant());
            t.Post();
        }
    } catch (...) {
        if (t.State() == dsInsert) t.Cancel();
        f.Close();
        throw;
    }
    f.Close();
}

// Builds academic-activity rows from the curriculum's activities only when the year has none. The
// curriculum query is opened even when nothing is added, and a row is skipped when its MES_INIC
// and MES_FIM pair is already present. A month given as "X" is treated as missing and left unset,
// so a curriculum row with "X" for both months adds a row with no months.
void TdtmDexModuloPrincipal::GaranteAtuacaoAcademica()
{
    TtkvDataSet& a = dstAtuacaoAcademica;
    TtkvDataSet& fc = dstAtuacoesCurriculo;
    AbreConsultaSessao(a, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 1);
    const bool vazia = a.IsEmpty();
    AbreConsultaSessao(fc, csNROID | csAno | csSeqAtiv, 3);
    if (!vazia) return;
    auto mesDe = [](const QVariant& v) { return v.toString() == QLatin1String("X") ? QVariant() : v; };
    try {
        for (fc.First(); !fc.Eof(); fc.Next()) {
            const QVariantList chave{fc.FieldByName(QStringLiteral("MES_INIC")).AsVariant(),
                                     fc.FieldByName(QStringLiteral("MES_FIM")).AsVariant()};
            if (a.Locate(QStringLiteral("MES_INIC;MES_FIM"), chave)) continue;
            // Each new row takes its sequence from a fresh maximum over the activity, so a row
            // posted here raises the next one.
            const int seq = NovoSequencial(dstMaximoAtuacaoAcademica, csNROID | csSeqAtiv, 1);
            a.Append();
            a.FieldByName(QStringLiteral("SEQ_ATUACAO_ACAD")).SetAsInteger(seq);
            a.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(DadosSessao[sesIdCV]);
            a.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsVariant(DadosSessao[sesSeqAtividade]);
            a.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsVariant(DadosSessao[sesSeqFuncao]);
            a.FieldByName(QStringLiteral("ANO_BASE")).SetAsVariant(DadosSessao[sesAnoBase]);
            const QVariant inicio = mesDe(fc.FieldByName(QStringLiteral("INICIO")).AsVariant());
            const QVariant fim = mesDe(fc.FieldByName(QStringLiteral("FIM")).AsVariant());
            if (TemValor(inicio)) a.FieldByName(QStringLiteral("MES_INIC")).SetAsVariant(inicio);
            if (TemValor(fim)) a.FieldByName(QStringLiteral("MES_FIM")).SetAsVariant(fim);
            a.Post();
        }
    } catch (...) {
        // A failing row leaves no half-made insert; rows already posted stay, and the error goes
        // on to the caller.
        if (a.State() == dsInsert) a.Cancel();
        throw;
    }
    a.First();
}

// Makes sure the supervision counts have one row in the CV query and one in the session's
// complement table for the current activity and function. A refused post in the CV query is
// cancelled and raised again. The complement table is loaded from the session or the tables folder
// and filtered by researcher, year, activity and function before the emptiness test, so only this
// session's row counts.
void TdtmDexModuloPrincipal::GaranteNumeroOrientados()
{
    TtkvDataSet& n = dstNumeroOrientandos;
    AbreConsultaSessao(n, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 1);
    if (n.IsEmpty()) {
        n.Append();
        n.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(DadosSessao[sesIdCV]);
        n.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsVariant(DadosSessao[sesSeqAtividade]);
        n.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsVariant(DadosSessao[sesSeqFuncao]);
        n.FieldByName(QStringLiteral("ANO_BASE")).SetAsVariant(DadosSessao[sesAnoBase]);
        try {
            n.Post();
        } catch (...) {
            n.Cancel();
            throw;
        }
    }
    TClientDataSet& comp = clones().cdsComplNumOrientandos;
    CarregaTabela(comp, QStringLiteral("Fl_Numero_Orientados_Complemento"), mbSessaoOuTabelas, false);
    if (!comp.Active()) comp.Open();
    FiltraTabelaSessao(comp, fsPesquisador | fsAnoBase | fsAtividade | fsFuncao);
    if (comp.IsEmpty()) {
        comp.Append();
        comp.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(DadosSessao[sesIdCV]);
        comp.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsVariant(DadosSessao[sesSeqAtividade]);
        comp.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsVariant(DadosSessao[sesSeqFuncao]);
        comp.FieldByName(QStringLiteral("ANO_BASE")).SetAsVariant(DadosSessao[sesAnoBase]);
        comp.Post();
    }
}

// ---- Other activities ---------------------------------------------------------------------------------------

QString TdtmDexModuloPrincipal::DescricaoSetor(int setor)
{
    // Sends the sector as a text parameter and returns the first column of the first row, or empty
    // text when none; the query is closed again every time.
    TtkvDataSet& q = dstSetorEconomicoInstituicao;
    q.Close();
    q.ParamByName(QStringLiteral("pCOD_SETOR_ECON")).SetAsString(QString::number(setor));
    q.Open();
    const QString d = q.IsEmpty() ? QString() : q.Fields(0).AsString();
    q.Close();
    return d;
}

// Gives the rule function this module's sector lookup; each classification from a different
// institution runs the sector query twice, once for the group and once for the sector.
TClassificacaoAtuacao TdtmDexModuloPrincipal::ClassificaOutraAtuacao(bool mesmoCurso, bool mesmaInstituicao, int setor,
                                                                     const QString& atividade,
                                                                     const QString& nomeMaiusculo, bool agencia,
                                                                     bool cursoAusente)
{
    return ::ClassificaOutraAtuacao(mesmoCurso, mesmaInstituicao, setor, atividade, nomeMaiusculo, agencia, cursoAusente,
                                    [this](int s) { return DescricaoSetor(s); });
}

// Builds the other-activity table from the CV query, one row per distinct place code, kind,
// country and state. Kinds are matched by description prefix, the current kind row being the
// fallback. On any error the pending insert is cancelled, the query closed and the error raised
// again.
void TdtmDexModuloPrincipal::MontaOutrasAtuacoes()
{
    TdtmDexModuloCDS_Clones& c = clones();
    TClientDataSet& tipos = c.cdsNaturezaAtividade;
    TClientDataSet& outras = c.cdsOutraAtuacao;
    if (!tipos.Active()) tipos.Open();
    if (!outras.Active()) outras.Open();
    if (!dstPais4.Active()) dstPais4.Open();
    AbreConsultaSessao(dstOutraAtuacao, csNROID | csAno | csNROID2, 4);
    TtkvDataSet& q = dstOutraAtuacao;

    // Kinds of activity in their order (by description), read once.
    QStringList codigos, descricoes;
    {
        // Codes and descriptions are read from the view rows once, in the table's current order,
        // instead of moving its cursor for each activity.
        const TField* fc = tipos.FindField(QStringLiteral("Codigo"));
        const TField* fd = tipos.FindField(QStringLiteral("Descricao"));
        if (fc && fd)
            for (int r = 0; r < tipos.ViewRowCount(); ++r) {
                codigos << tipos.ViewValue(r, fc->Index()).toString();
                descricoes << tipos.ViewValue(r, fd->Index()).toString();
            }
    }
    // The kind at the table's current row is the default for activities whose text starts no
    // description.
    const QVariant tipoAtual = tipos.IsEmpty() ? QVariant() : tipos.FieldByName(QStringLiteral("Codigo")).AsVariant();

    {
        TControlesSuspensos semControles(outras);
        try {
            for (q.First(); !q.Eof(); q.Next()) {
                const int setor = SetorEconomico(q.FieldByName(QStringLiteral("COD_SETOR_ECON")).AsVariant());
                const TField& curso = q.FieldByName(QStringLiteral("COD_CURSO"));
                // A null course never counts as the same course; its nullness is passed on as
                // `cursoAusente`.
                const bool mesmoCurso = !curso.IsNull() && curso.AsString() == slot(4);
                const TField& inst = q.FieldByName(QStringLiteral("COD_INST"));
                const bool mesmaInst = !inst.IsNull() && inst.AsString() == slot(3);
                const bool agencia = q.FieldByName(QStringLiteral("STA_AGENCIA_FOMENTO")).AsString() == QLatin1String("S");
                // Upper-cased here because the name tests of ClassificaOutraAtuacao compare
                // case-sensitively with upper-case words.
                const QString nome = q.FieldByName(QStringLiteral("NomeInstituicao")).AsString().toUpper();
                const QString atividade = q.FieldByName(QStringLiteral("ATIVIDADE")).AsString();
                const TClassificacaoAtuacao cl =
                    ClassificaOutraAtuacao(mesmoCurso, mesmaInst, setor, atividade, nome, agencia, curso.IsNull());

                QVariant tipo = tipoAtual;
                // First description starting with the activity text, ignoring case, gives the
                // kind; an empty activity text matches the first description.
                for (int i = 0; i < descricoes.size(); ++i)
                    if (descricoes[i].startsWith(atividade, Qt::CaseInsensitive)) {
                        tipo = codigos[i];
                        break;
                    }

                const QVariant pais = q.FieldByName(QStringLiteral("SiglaPais")).AsVariant();
                const QVariant uf = q.FieldByName(QStringLiteral("SiglaUF")).AsVariant();
                // An entry with the same place code, kind, country and state as a row already
                // built adds nothing, so several CV rows can collapse into one.
                if (outras.Locate(QStringLiteral("IdLocal_Atividade;IdTipo_Atividade;Sgl_Pais;Cod_UF"),
                                  QVariantList{cl.codigo, tipo, pais, uf}))
                    continue;
                outras.Append();
                outras.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(DadosSessao[sesIdCV]);
                outras.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsVariant(DadosSessao[sesSeqAtividade]);
                outras.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsVariant(DadosSessao[sesSeqFuncao]);
                outras.FieldByName(QStringLiteral("ANO_BASE")).SetAsVariant(DadosSessao[sesAnoBase]);
                outras.FieldByName(QStringLiteral("IdLocal_Atividade")).SetAsString(cl.codigo);
                outras.FieldByName(QStringLiteral("IdTipo_Atividade")).SetAsVariant(tipo);
                outras.FieldByName(QStringLiteral("Dsc_Pais")).SetAsVariant(q.FieldByName(QStringLiteral("DSCPAIS")).AsVariant());
                outras.FieldByName(QStringLiteral("Cod_UF")).SetAsVariant(uf);
                outras.FieldByName(QStringLiteral("Comentário")).SetAsString(cl.comentario);
                outras.FieldByName(QStringLiteral("Sgl_Pais")).SetAsVariant(pais);
                outras.Post();
            }
        } catch (...) {
            if (outras.State() == dsInsert) outras.Cancel();
            q.Close();
            throw;
        }
    }
    q.Close();
    outras.First();
    // The clone reads the same table; it is refreshed after the rebuild so it sees the new rows.
    c.cdsCloneOutraAtuacao.Refresh();
    c.cdsCloneOutraAtuacao.First();
}

// ---- Highest degree ----------------------------------------------------------------------------------------

void TdtmDexModuloPrincipal::MontaFormacaoMaxima()
{
    // Rebuilds the one-row highest-degree table from the professor's degrees and saves it as
    // Fl_Formacao_Maxima. With no degrees it holds a placeholder row (Seq_Form 0, empty id); with
    // degrees but none of level 1, 3 or 4 it is left empty.
    TdtmDexModuloCDS_Clones& c = clones();
    TClientDataSet& t = c.cdsFormacaoMaxima;
    TtkvDataSet& f = dstFormacoes;
    // Reopened when a previous build closed it, so a second build gives the same result.
    if (!f.Active()) AbreConsultaSessao(f, csNROID, 1);
    if (!dstPais3.Active()) dstPais3.Open();
    if (!t.Active()) t.Open();

    // Values are read by view row and each row's bookmark kept, so the chosen index leads back to
    // its row without moving the cursor during the scan.
    QList<TFormacaoCandidata> candidatas;
    std::vector<TBookmark> linhas;
    const int n = f.ViewRowCount();
    const int colNivel = f.FieldByName(QStringLiteral("COD_NIVEL_FORM")).Index();
    const int colSeq = f.FieldByName(QStringLiteral("Seq_Form")).Index();
    for (int r = 0; r < n; ++r) {
        candidatas.append({f.ViewValue(r, colNivel).toString(), f.ViewValue(r, colSeq).toInt()});
        linhas.push_back(f.ViewBookmark(r));
    }
    const TResultadoFormacaoMaxima res = EscolheFormacaoMaxima(candidatas);

    // The area the professor may have corrected on the identification page is kept.
    QVariant areaNome, areaCodigo;
    // Any error while reading the previous row leaves both area values null.
    try {
        if (!t.IsEmpty()) {
            areaNome = t.FieldByName(QStringLiteral("NME_AREA_CONHEC")).AsVariant();
            areaCodigo = t.FieldByName(QStringLiteral("COD_AREA_CONHEC")).AsVariant();
        }
    } catch (...) {
    }
    // Null values and empty text both count as not filled.
    auto preenchido = [](const QVariant& v) { return TemValor(v) && !v.toString().isEmpty(); };
    const bool lembrada = preenchido(areaNome) || preenchido(areaCodigo);

    {
        TControlesSuspensos semControles(t);
        try {
            // The previous row is dropped before the new one is written, which is why its area was
            // read first.
            t.EmptyDataSet();
            if (n == 0) {
                t.Append();
                t.FieldByName(QStringLiteral("Seq_Form")).SetAsInteger(0);
                t.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsString(QString(QLatin1String("")));
                t.Post();
            } else if (res.indice >= 0) {
                f.GotoBookmark(linhas[std::size_t(res.indice)]);
                auto v = [&f](const QString& campo) { return f.FieldByName(campo).AsVariant(); };
                const QString tipo = v(QStringLiteral("Tipo")).toString();
                const bool outraInst = tipo == QLatin1String("OI");
                // Institution and area columns come in pairs named after their alias ("INO.NME_INST").
                const QString inst = QLatin1String(outraInst ? "INO." : "INS.");
                const QString area = QLatin1String(tipo == QLatin1String("ICR") ? "AC." : "ACO.");
                auto de = [&v](const QString& alias, const char* campo) { return v(alias + QLatin1String(campo)); };
                const QVariant codigoInst = outraInst ? v(QStringLiteral("COD_INST_OUTRA")) : v(QStringLiteral("COD_INST"));
                const QVariant pais = de(inst, "SGL_PAIS");
                QVariant nomeArea = de(area, "NME_AREA_CONHEC");
                QVariant codArea = de(area, "COD_AREA_CONHEC");
                // A remembered area always wins; otherwise the degree's area is used unless both
                // of its values are empty.
                if (lembrada || (!preenchido(nomeArea) && !preenchido(codArea))) {
                    nomeArea = areaNome;
                    codArea = areaCodigo;
                }
                auto poe = [&t](const char* campo, const QVariant& valor) {
                    TField& fld = t.FieldByName(QString::fromLatin1(campo));
                    // A missing value clears the field instead of writing null text into it.
                    if (TemValor(valor)) fld.SetAsVariant(valor);
                    else fld.Clear();
                };
                t.Append();
                poe("Seq_Form", v(QStringLiteral("Seq_Form")));
                poe("NRO_ID_TARQ", v(QStringLiteral("NRO_ID_TARQ")));
                poe("COD_NIVEL_FORM", v(QStringLiteral("COD_NIVEL_FORM")));
                poe("ANO_TER_FORM", v(QStringLiteral("ANO_TER_FORM")));
                poe("DSC_NIVEL_FORM", v(QStringLiteral("DSC_NIVEL_FORM")));
                poe("COD_INST", v(QStringLiteral("COD_INST")));
                poe("COD_INST_OUTRA", v(QStringLiteral("COD_INST_OUTRA")));
                poe("COD_CURSO", v(QStringLiteral("COD_CURSO")));
                poe("COD_CURSO_OUTRO", v(QStringLiteral("COD_CURSO_OUTRO")));
                poe("NME_INST", de(inst, "NME_INST"));
                poe("SGL_PAIS", pais);
                poe("SGL_INST", de(inst, "SGL_INST"));
                poe("NME_AREA_CONHEC", nomeArea);
                poe("COD_AREA_CONHEC", codArea);
                poe("DSC_CURSO", tipo == QLatin1String("ICR") ? v(QStringLiteral("DSC_CURSO")) : v(QStringLiteral("DSC_CURSO_OUTRO")));
                // "1" when the degree's institution is the session's institution, "0" otherwise or
                // without a code.
                poe("TitulacaoIES", QString::fromLatin1(TemValor(codigoInst) && codigoInst.toString() == slot(3) ? "1" : "0"));
                poe("PosDoutorado", QString::fromLatin1(res.posDoutorado ? "1" : "0"));
                poe("LivreDocencia", QString::fromLatin1(res.livreDocencia ? "1" : "0"));
                poe("dsc_pais", TemValor(pais) ? dstPais3.Lookup(QStringLiteral("SGL_PAIS"), pais, QStringLiteral("DSC_ABREV"))
                                               : QVariant());
                t.Post();
            }
            // The rebuilt row becomes the table's base data before it is saved.
            t.MergeChangeLog();
        } catch (...) {
            if (t.State() == dsInsert) t.Cancel();
            f.Close();
            throw;
        }
    }
    t.First();
    // Closed after use; the next build reopens it at the start.
    f.Close();
    SalvaTabela(t, QStringLiteral("Fl_Formacao_Maxima"), true);
}

// ---- Final save ---------------------------------------------------------------------------------------------

void TdtmDexModuloPrincipal::RevisaTreinamentos()
{
    // Marks each saved training row as overlapping or not and saves the table back. Only the
    // session's saved En_Treinamento is read; without it nothing happens. Overlaps are judged
    // against the open training query when it is active, else against the saved rows themselves.
    TClientDataSet salvo;
    salvo.SetName(QStringLiteral("En_Treinamento"));
    if (!CarregaTabela(salvo, QStringLiteral("En_Treinamento"), mbSessao, false)) return;
    auto periodos = [](const TDataSet& ds) {
        QList<TPeriodoTreinamento> out;
        const TField* s = ds.FindField(QStringLiteral("SEQ_TREINAMENTO"));
        const TField* i = ds.FindField(QStringLiteral("MES_INI"));
        const TField* e = ds.FindField(QStringLiteral("MES_FIM"));
        if (!s || !i || !e) return out;
        for (int r = 0; r < ds.ViewRowCount(); ++r)
            out.append({ds.ViewValue(r, s->Index()).toString(), ds.ViewValue(r, i->Index()), ds.ViewValue(r, e->Index())});
        return out;
    };
    const QList<TPeriodoTreinamento> linhas = periodos(salvo);
    const QList<TPeriodoTreinamento> todas = dstTreinamento.Active() ? periodos(dstTreinamento) : linhas;
    const QStringList marcas = RevisaPeriodosTreinamento(linhas, todas);
    // Holds the mark: empty text for an overlapping row, "0" for one that is not.
    TField& anoMes = salvo.FieldByName(QStringLiteral("ANO_MES"));
    int r = 0;
    // The marks were computed over the view rows in order; this walk assumes the same order, and a
    // row past the end of the list gets empty text.
    for (salvo.First(); !salvo.Eof(); salvo.Next(), ++r) {
        salvo.Edit();
        anoMes.SetAsString(marcas.value(r));
        salvo.Post();
    }
    SalvaTabela(salvo, QStringLiteral("En_Treinamento"), true);
}

// Hands out pointers to this module's queries, valid only while the module lives, and a callback
// that revises the training file.
void TdtmDexModuloPrincipal::PreencheTabelasSessao(TTabelasSessao& t)
{
    t.pesquisador = &dstPesquisador;
    t.vinculoIES = &dstVinculoIES;
    t.professorVisitante = &dstProfessorVisitante;
    t.atuacaoAcademica = &dstAtuacaoAcademica;
    t.numeroOrientandos = &dstNumeroOrientandos;
    t.treinamento = &dstTreinamento;
    t.revisaTreinamentos = [this] { RevisaTreinamentos(); };
}

// Stamps the current time as the CV update date; a failing stamp is cancelled and swallowed so it
// does not stop the save, while a pending supervision-count edit is posted afterwards without that
// guard.
void TdtmDexModuloPrincipal::AtualizaDataCurriculo()
{
    try {
        dstPesquisador.Edit();
        dstPesquisador.FieldByName(QStringLiteral("DTA_ATUALIZACAO_CURRICULO")).SetAsDateTime(QDateTime::currentDateTime());
        dstPesquisador.Post();
    } catch (...) {
        try {
            if (dstPesquisador.State() == dsEdit || dstPesquisador.State() == dsInsert) dstPesquisador.Cancel();
        } catch (...) {
        }
    }
    if (dstNumeroOrientandos.State() == dsEdit || dstNumeroOrientandos.State() == dsInsert) dstNumeroOrientandos.Post();
}

void TdtmDexModuloPrincipal::AbreAutores()
{
    // Opened only when closed, so an open author query keeps its rows and position.
    if (!dstAutores.Active()) AbreConsultaSessao(dstAutores, csNROID | csAno, 1);
}

// Copies every author row of the professor into cdsTodosAutores; the query is closed whether or
// not the copy succeeds, and a failure is raised again.
void TdtmDexModuloPrincipal::CarregaTodosAutores()
{
    AbreConsultaSessao(dstTodosAutores, csNROID, 1);
    try {
        dexcopia::CopiaTabela(cdsTodosAutores, dstTodosAutores);
    } catch (...) {
        dstTodosAutores.Close();
        throw;
    }
    dstTodosAutores.Close();
}

QString TdtmDexModuloPrincipal::NomeAreaConhecimento(const QString& codigo)
{
    // An empty code returns at once without opening the area table.
    if (codigo.isEmpty()) return QString();
    if (!dstAreaConhec.Active()) dstAreaConhec.Open();
    // No matching area, or a null name, gives empty text.
    const QVariant v = dstAreaConhec.Lookup(QStringLiteral("COD_AREA"), codigo, QStringLiteral("NomeArea"));
    return TemValor(v) ? v.toString() : QString();
}
