/*
 * Keeps a session's research projects: a query of the base year's projects, per-project production
 * and thesis queries, and an in-memory table of funders for every project. AbreProjetos opens the
 * projects and, once, fills the funders from the CV when no saved funder file exists. EditaProjeto
 * picks a project or appends a new one, then FiltraProjeto narrows the child queries and the
 * funders to it before the window runs. ConfirmaProjeto keeps and CancelaProjeto undoes what was
 * recorded since the window opened. ExcluiProjeto deletes a project and what refers to it in one
 * transaction, and GravaProjetos writes the session files and replaces the CV's funders for the
 * session's projects, all or nothing.
 */
#include "session/uDexDataModuloProjeto.h"
#include "platform/ControlesSuspensos.h"

#include "components/utkvDialogs.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "store/uDexDataModuloClones.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexDataModuloProducao.h"
#include "environment/uDexGlobal.h"
#include "session/uDexUtilDados.h"
#include "platform/FileOps.h"

#include <QSet>

using namespace plat;

TdtmDexModuloProjeto* dtmDexModuloProjeto = nullptr;

namespace {

const QString kUnidade = QStringLiteral("uDexDataModuloProjeto");
const QString kSeqProjeto = QStringLiteral("SEQ_PROJETO");


// Every query of this module is prepared under the same unit name, kUnidade, with its own query
// name.
void prepara(TtkvDataSet& q, TDAODatabase& banco, const char* nome) { PreparaConsulta(q, banco, kUnidade, nome); }

// Restores a table's filter (and its controls) when a block ends, also after an error.
class FiltroGuardado {
public:
    // Filtering is switched off for the guarded block so that it sees and walks every row, not
    // just the current project's.
    explicit FiltroGuardado(TDataSet& ds) : m_ds(ds), m_filtro(ds.Filter()), m_filtrado(ds.Filtered()), m_controles(ds)
    {
        m_ds.SetFiltered(false);
    }
    // The body runs before the members are destroyed, so the filter is restored before m_controles
    // (declared last) is released.
    ~FiltroGuardado()
    {
        // Errors are swallowed: this destructor may run while an exception unwinds, and throwing
        // then would terminate the program.
        try {
            m_ds.SetFilter(m_filtro);
            m_ds.SetFiltered(m_filtrado);
        } catch (...) {
        }
    }
    FiltroGuardado(const FiltroGuardado&) = delete;
    FiltroGuardado& operator=(const FiltroGuardado&) = delete;
private:
    TDataSet& m_ds;
    QString m_filtro;
    bool m_filtrado;
    TControlesSuspensos m_controles;
};

// Describes a funder row for the refusal report. The name falls back from acronym to full name to
// catalogue code to own code: with no acronym or name, an empty COD_INST and COD_INST_OUTRA "7",
// project 3 and funder 2 give "Projeto 3, financiador 2 (7)".
QString descricaoFinanciador(const TDataSet& t)
{
    auto v = [&t](const char* c) { return t.FieldByName(QString::fromLatin1(c)).AsString(); };
    QString nome = v("Sgl_Instituicao");
    if (nome.isEmpty()) nome = v("Nme_Instituicao");
    if (nome.isEmpty()) nome = v("COD_INST").isEmpty() ? v("COD_INST_OUTRA") : v("COD_INST");
    return QStringLiteral("Projeto %1, financiador %2 (%3)").arg(v("SEQ_PROJETO"), v("SEQ_FINANCIADOR"), nome);
}

} // namespace

// Collects the field's value from each visible row, in view order, and hands the list to
// ProximoSequencial; an inactive table or a missing field gives it an empty list.
int ProximoCodigoCoautor(TDataSet& lista, const QString& campo)
{
    QVariantList valores;
    if (lista.Active()) {
        if (const TField* f = lista.FindField(campo)) {
            const int idx = f->Index();
            for (int r = 0; r < lista.ViewRowCount(); ++r) valores << lista.ViewValue(r, idx);
        }
    }
    return ProximoSequencial(valores);
}

// ---- The data module ---------------------------------------------------------------------------------

TdtmDexModuloProjeto::TdtmDexModuloProjeto(TdtmDexModuloPrincipal& pesquisador, TdtmDexModuloProducao& producao)
    : m_banco(pesquisador.Banco()), m_producao(producao)
{
    // The queries are prepared first; the funder table gets its structure from the catalogue's
    // Fl_Projeto_Financiador definition.
    preparaConsultas(m_banco);
    cdsProjetoFinanciamento.SetName(QStringLiteral("cdsProjetoFinanciamento"));
    dexcat::CriaTabela(cdsProjetoFinanciamento, QStringLiteral("Fl_Projeto_Financiador"));
    // The clones module, when it exists, is given this table's address so that other code reaches
    // the funders through it.
    if (dtmDexModuloCDS_Clones) dtmDexModuloCDS_Clones->cdsProjetoFinanciamento = &cdsProjetoFinanciamento;
}

TdtmDexModuloProjeto::~TdtmDexModuloProjeto()
{
    // The pointer is cleared only while it still points at this table, so a table set there by
    // another module is left alone.
    if (dtmDexModuloCDS_Clones && dtmDexModuloCDS_Clones->cdsProjetoFinanciamento == &cdsProjetoFinanciamento)
        dtmDexModuloCDS_Clones->cdsProjetoFinanciamento = nullptr;
    for (TtkvDataSet* q : Consultas()) {
        // A query that fails to close does not stop the others from closing.
        try {
            q->Close();
        } catch (...) {
        }
    }
    cdsProjetoFinanciamento.Close();
    cdsProjetoFinanciamento.RemoveDeclaredFields();
}

// Seven queries: the list the destructor closes.
std::vector<TtkvDataSet*> TdtmDexModuloProjeto::Consultas()
{
    return {&dstProjetoPesquisa, &dstMaximoProjeto, &dstProjetoProducao, &dstProjetoTese,
            &dstProjetoFinanciamento, &dstProjetoEquipeTodos, &dstProjetoProducaoTodos};
}

void TdtmDexModuloProjeto::preparaConsultas(TDAODatabase& banco)
{
    prepara(dstProjetoPesquisa, banco, "dstProjetoPesquisa");
    prepara(dstMaximoProjeto, banco, "dstMaximoProjeto");
    prepara(dstProjetoProducao, banco, "dstProjetoProducao");
    prepara(dstProjetoTese, banco, "dstProjetoTese");
    prepara(dstProjetoFinanciamento, banco, "dstProjetoFinanciamento");
    prepara(dstProjetoEquipeTodos, banco, "dstProjetoEquipeTodos");
    prepara(dstProjetoProducaoTodos, banco, "dstProjetoProducaoTodos");
    // These three are only read (the maximum) or copied to session files, so their changes are not
    // recorded.
    for (TtkvDataSet* q : {&dstMaximoProjeto, &dstProjetoEquipeTodos, &dstProjetoProducaoTodos})
        q->SetRegistraAlteracoes(false);
}

// Runs once. The project query is closed before fields are declared; Situacao and Natureza become
// lookups that match their TPO_ code against Codigo in the clone tables and show Descricao, with
// no source when the clones module is absent.
void TdtmDexModuloProjeto::declaraCampos()
{
    if (m_camposDeclarados) return;
    TdtmDexModuloCDS_Clones* c = dtmDexModuloCDS_Clones;
    TtkvDataSet& p = dstProjetoPesquisa;
    p.Close();
    for (const dexcat::TCampo& campo : dexcat::Tabela(QStringLiteral("En_Projeto_PPG")).campos) {
        if (campo.nome == QLatin1String("Situacao"))
            p.AddLookupField(campo.nome, campo.tipo, campo.tamanho, QStringLiteral("TPO_SITUACAO"),
                             c ? &c->cdsSituacaoProjeto : nullptr, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
        else if (campo.nome == QLatin1String("Natureza"))
            p.AddLookupField(campo.nome, campo.tipo, campo.tamanho, QStringLiteral("TPO_NATUREZA"),
                             c ? &c->cdsNaturezaProjeto : nullptr, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
        else
            p.AddField(campo.nome, campo.tipo, campo.tamanho);
    }
    // Students involved: 0 to 999; another value is shown and refused.
    for (const char* n : {"NRO_GRADUACAO", "NRO_ESPECIALIZACAO", "NRO_MESTRADO_ACAD", "NRO_MESTRADO_PROFIS", "NRO_DOUTORADO"}) {
        TField& f = p.FieldByName(QString::fromLatin1(n));
        f.SetEditFormat(QStringLiteral("###"));
        LimitaFaixa(f, 999);
    }
    if (c) {
        TClientDataSet& t = cdsProjetoFinanciamento;
        // The funder table is reopened afterwards only if it was open, so adding the lookup does
        // not change its state.
        const bool ativa = t.Active();
        t.Close();
        t.AddLookupField(QStringLiteral("NaturezaFinanciamento"), ftString, 40, QStringLiteral("TPO_NATUREZA"),
                         &c->cdsCloneNaturezaFinanciamento, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
        if (ativa) t.Open();
    }
    m_camposDeclarados = true;
}

void TdtmDexModuloProjeto::AbreProjetos()
{
    declaraCampos();
    AbreConsultaSessao(dstProjetoPesquisa, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 2);
    // The funders are edited in memory and written back at every session save. Without a list
    // saved by an earlier session they start as the CV holds them: starting empty would have
    // the save delete the CV's funders.
    if (m_financiadoresIniciados) return;
    m_financiadoresIniciados = true;
    const QString arquivo = QStringLiteral("Fl_Projeto_Financiador.cds");
    // A saved list is looked for, case-insensitively, in the session folder first and then in the
    // tables folder.
    if (!fileExistsNoCase(Ambiente().pastaSessao, arquivo) && !fileExistsNoCase(Ambiente().pastaTabelas, arquivo))
        carregaFinanciadoresDoCV();
}

void TdtmDexModuloProjeto::carregaFinanciadoresDoCV()
{
    TClientDataSet& t = cdsProjetoFinanciamento;
    if (!t.Active()) t.Open();
    // The guard makes rows appended for every project visible while loading, and restores the
    // caller's filter on return or error.
    FiltroGuardado fg(t);
    TtkvDataSet& q = dstProjetoFinanciamento;
    AbreConsultaSessao(q, csNROID | csSeqAtiv | csFuncaoAtiv, 1);
    // A CV with no funders leaves the memory table as it is.
    if (q.IsEmpty()) {
        q.Close();
        return;
    }
    // Names and acronyms of the funders, from the catalogue or the professor's own list.
    TDAOTable instituicoes, proprias;
    instituicoes.SetDatabase(&m_banco);
    instituicoes.SetTableName(QStringLiteral("EN_INSTITUICAO"));
    proprias.SetDatabase(&m_banco);
    proprias.SetTableName(QStringLiteral("EN_INSTITUICAO_OUTRA"));
    try {
        instituicoes.Open();
        proprias.Open();
    } catch (...) {
        // Without them the funders keep empty names; the codes are what the CV is written with.
    }
    // An own-institution code is looked up by CV id and code first; otherwise the catalogue by
    // code. When neither table is open or finds the key, nome and sigla are left unchanged.
    auto nomes = [&](const QVariant& codigo, const QVariant& codigoProprio, QVariant& nome, QVariant& sigla) {
        TDAOTable* tab = nullptr;
        if (TemValor(codigoProprio) && proprias.Active() && proprias.FindKey({DadosSessao[sesIdCV], codigoProprio})) tab = &proprias;
        else if (TemValor(codigo) && instituicoes.Active() && instituicoes.FindKey({codigo})) tab = &instituicoes;
        if (!tab) return;
        nome = tab->FieldByName(QStringLiteral("NME_INST")).AsVariant();
        sigla = tab->FieldByName(QStringLiteral("SGL_INST")).AsVariant();
    };
    try {
        for (q.First(); !q.Eof(); q.Next()) {
            t.Append();
            // Fields are copied by name; nulls and fields the memory table lacks are skipped.
            for (int i = 0; i < q.FieldCount(); ++i) {
                const TField& src = q.Fields(i);
                if (TField* dst = t.FindField(src.FieldName()); dst && !src.IsNull()) dst->SetAsVariant(src.AsVariant());
            }
            QVariant nome, sigla;
            nomes(q.FieldByName(QStringLiteral("COD_INST")).AsVariant(), q.FieldByName(QStringLiteral("COD_INST_OUTRA")).AsVariant(),
                  nome, sigla);
            if (TemValor(nome)) t.FieldByName(QStringLiteral("Nme_Instituicao")).SetAsVariant(nome);
            if (TemValor(sigla)) t.FieldByName(QStringLiteral("Sgl_Instituicao")).SetAsVariant(sigla);
            t.Post();
        }
    } catch (...) {
        // Only the half-appended row is dropped: rows posted before the error stay in the table.
        if (t.State() == dsInsert) t.Cancel();
        q.Close();
        throw;
    }
    // The loaded rows become the table's base data instead of pending inserts.
    t.MergeChangeLog();
    q.Close();
}

// ---- The project window's data ---------------------------------------------------------------------

int TdtmDexModuloProjeto::EditaProjeto(const QVariantList& chave, bool editando)
{
    // chave holds CV id, activity and function at 0 to 2, and the project's number at 3 when
    // editing.
    declaraCampos();
    TtkvDataSet& p = dstProjetoPesquisa;
    if (!p.Active()) AbreConsultaSessao(p, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 2);
    // The window's undo record starts now: what was done before it opened is not undone by
    // its cancel (a project deleted in the grid stays deleted).
    p.LimpaAlteracoes();
    if (editando) {
        m_seqProjeto = chave.value(3).toInt();
    } else {
        TtkvDataSet& m = dstMaximoProjeto;
        m.Close();
        m.ParamByName(QStringLiteral("NROID")).SetAsString(chave.value(0).toString());
        m.ParamByName(QStringLiteral("pSeqAtiv")).SetAsInteger(chave.value(1).toLongLong());
        m.ParamByName(QStringLiteral("pFuncaoAtiv")).SetAsInteger(chave.value(2).toLongLong());
        m.Open();
        // With no rows for this CV, activity and function, ProximoSequencial receives a null
        // value.
        const QVariant maximo = m.IsEmpty() ? QVariant() : m.FieldByName(QStringLiteral("Maximo")).AsVariant();
        m.Close();
        m_seqProjeto = ProximoSequencial({maximo});
        p.Append();
        p.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(chave.value(0));
        p.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsVariant(chave.value(1));
        p.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsVariant(chave.value(2));
        p.FieldByName(kSeqProjeto).SetAsInteger(m_seqProjeto);
        // A new project's start year defaults to the session's base year.
        p.FieldByName(QStringLiteral("ANO_INIC")).SetAsVariant(DadosSessao[sesAnoBase]);
        try {
            p.Post();
        } catch (...) {
            // A refused post is cancelled so the query does not stay in insert state, then the
            // error goes on to the caller.
            p.Cancel();
            throw;
        }
    }
    p.Locate(kSeqProjeto, m_seqProjeto);
    FiltraProjeto(m_seqProjeto);
    // Returns the window's result, or 0 when no window has been set.
    return JanelaProjeto ? JanelaProjeto(*this, m_seqProjeto) : 0;
}

// Reopens the production and thesis queries for the project and filters the funders to it: project
// 12 gives the filter "SEQ_PROJETO = 12".
void TdtmDexModuloProjeto::FiltraProjeto(int seqProjeto)
{
    m_seqProjeto = seqProjeto;
    for (TtkvDataSet* q : {&dstProjetoProducao, &dstProjetoTese}) {
        q->Close();
        q->ParamByName(QStringLiteral("pSeqProjeto")).SetAsInteger(seqProjeto);
        AbreConsultaSessao(*q, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 1);
    }
    TClientDataSet& t = cdsProjetoFinanciamento;
    if (!t.Active()) t.Open();
    t.SetFilter(QStringLiteral("SEQ_PROJETO = ") + QString::number(seqProjeto));
    t.SetFiltered(true);
}

// Only the two per-project queries are closed; the funder filter stays as FiltraProjeto set it.
void TdtmDexModuloProjeto::FechaProjeto()
{
    dstProjetoProducao.Close();
    dstProjetoTese.Close();
}

QStringList TdtmDexModuloProjeto::CamposFaltando()
{
    QStringList faltando;
    const std::pair<const char*, const char*> obrigatorios[] = {{"TXT_NOME_PROJETO", "Nome do projeto"},
                                                                {"ANO_INIC", "Ano de início"},
                                                                {"TPO_SITUACAO", "Situação"},
                                                                {"TPO_NATUREZA", "Natureza"}};
    for (const auto& [campo, rotulo] : obrigatorios) {
        const TField& f = dstProjetoPesquisa.FieldByName(QString::fromLatin1(campo));
        // A null or an empty text counts as missing; the labels are reported in the array's order.
        if (f.IsNull() || f.AsString().isEmpty()) faltando << QString::fromUtf8(rotulo);
    }
    return faltando;
}

bool TdtmDexModuloProjeto::ValidaProjeto()
{
    const QStringList faltando = CamposFaltando();
    if (faltando.isEmpty()) return true;
    MensagemDlgDetalhes(QStringLiteral("Está faltando o preenchimento do(s) campo(s) :\r\n") + faltando.join(QStringLiteral(", ")),
                        tmError, {bmOK}, 0, QString(), false);
    return false;
}

// Pending edits are posted and the undo record is cleared, so a later cancel cannot undo what was
// confirmed.
void TdtmDexModuloProjeto::ConfirmaProjeto()
{
    for (TtkvDataSet* q : {&dstProjetoPesquisa, &dstProjetoProducao, &dstProjetoTese}) {
        if (!q->Active()) continue;
        q->CheckBrowseMode();
        q->LimpaAlteracoes();
    }
    // Set only after every active query is in browse mode; an error above leaves it unchanged.
    m_producao.PrimeiraCargaCoautores = true;
}

QString TdtmDexModuloProjeto::TextoDesfazerFalhou()
{
    return QStringLiteral("Não foi possível desfazer no currículo todas as alterações do projeto cancelado. "
                          "Confira o projeto antes de gerar o arquivo.");
}

bool TdtmDexModuloProjeto::CancelaProjeto()
{
    // The project's links are undone before the project itself; production and thesis links share
    // the RE_PROJETO_PRODUCAO table.
    const std::pair<TtkvDataSet*, const char*> consultas[] = {{&dstProjetoProducao, "RE_PROJETO_PRODUCAO"},
                                                              {&dstProjetoTese, "RE_PROJETO_PRODUCAO"},
                                                              {&dstProjetoPesquisa, "EN_PROJETO_PPG"}};
    QStringList falhas;
    for (const auto& [q, tabela] : consultas) {
        try {
            if (!q->Active()) continue;
            // A pending edit is cancelled first so that only posted, recorded changes remain to be
            // undone.
            if (q->State() == dsEdit || q->State() == dsInsert) q->Cancel();
            q->DesfazAlteracoes(QString::fromLatin1(tabela));
        } catch (const std::exception& e) {
            // The other tables are still undone; what failed is reported below.
            falhas << QString::fromLatin1(tabela) + QStringLiteral(": ") + exceptionText(e);
        } catch (...) {
            falhas << QString::fromLatin1(tabela);
        }
    }
    if (falhas.isEmpty()) return true;
    MensagemDlgDetalhes(TextoDesfazerFalhou(), tmError, {bmOK}, 0, falhas.join(QLatin1Char('\n')), false);
    return false;
}

// ---- Funders ------------------------------------------------------------------------------------------

void TdtmDexModuloProjeto::IncluiFinanciador(const QString& codigo, bool instituicaoPropria, const QString& nome,
                                             const QString& sigla)
{
    TClientDataSet& t = cdsProjetoFinanciamento;
    if (!t.Active()) t.Open();
    // The new funder takes one more than the aggregate: a maximum of 3 gives 4, and no maximum
    // gives 1.
    const QVariant maximo = t.AggregateValue(QStringLiteral("MaximaSeqFinanciador"));
    const int seq = TemValor(maximo) ? maximo.toInt() + 1 : 1;
    t.Append();
    t.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(DadosSessao[sesIdCV]);
    t.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsVariant(DadosSessao[sesSeqAtividade]);
    t.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsVariant(DadosSessao[sesSeqFuncao]);
    // The project comes from m_seqProjeto, so EditaProjeto or FiltraProjeto must have run for the
    // intended project.
    t.FieldByName(kSeqProjeto).SetAsInteger(m_seqProjeto);
    t.FieldByName(QStringLiteral("SEQ_FINANCIADOR")).SetAsInteger(seq);
    t.Post();
    // Post left the row in browse mode; the writer puts it back into edit to set the institution.
    EscreveInstituicaoFinanciador(codigo, instituicaoPropria, nome, sigla);
}

void TdtmDexModuloProjeto::EscreveInstituicaoFinanciador(const QString& codigo, bool instituicaoPropria,
                                                         const QString& nome, const QString& sigla)
{
    TClientDataSet& t = cdsProjetoFinanciamento;
    // A row already being edited or inserted is written as it stands; otherwise the current row is
    // edited.
    if (t.State() != dsEdit && t.State() != dsInsert) t.Edit();
    TField& inst = t.FieldByName(QStringLiteral("COD_INST"));
    TField& propria = t.FieldByName(QStringLiteral("COD_INST_OUTRA"));
    // Exactly one of the two code fields holds the code; the other is cleared so a changed
    // institution leaves no stale code.
    if (instituicaoPropria) {
        propria.SetAsString(codigo);
        inst.Clear();
    } else {
        inst.SetAsString(codigo);
        propria.Clear();
    }
    t.FieldByName(QStringLiteral("Nme_Instituicao")).SetAsString(nome);
    t.FieldByName(QStringLiteral("Sgl_Instituicao")).SetAsString(sigla);
    t.Post();
}

QStringList TdtmDexModuloProjeto::ProgramasAgencia(const QString& codigoInstituicao)
{
    // The list always starts with an empty entry, and is only that entry without the clones module
    // or an open programme table.
    QStringList out{QString(QLatin1String(""))};
    if (!dtmDexModuloCDS_Clones) return out;
    TClientDataSet& programas = dtmDexModuloCDS_Clones->cdsProgramaAgencia;
    if (!programas.Active()) return out;
    // A cloned cursor is filtered, so the shared programme table's filter and position are left
    // untouched.
    TClientDataSet cursor;
    cursor.CloneCursor(programas, true);
    cursor.SetFilter(QStringLiteral("(ANO_BASE = %1) AND (Cod_Inst=%2)")
                         .arg(LiteralFiltro(DadosSessao[sesAnoBase].toString()), LiteralFiltro(codigoInstituicao)));
    cursor.SetFiltered(true);
    const int col = cursor.FieldByName(QStringLiteral("dsc_ProgramaAgencia")).Index();
    for (int r = 0; r < cursor.ViewRowCount(); ++r) out << cursor.ViewValue(r, col).toString();
    return out;
}

// ---- Deleting a project -----------------------------------------------------------------------------------

void TdtmDexModuloProjeto::ExcluiProjeto(int seqProjeto)
{
    TtkvDataSet& p = dstProjetoPesquisa;
    if (!p.Active()) AbreProjetos();
    p.CheckBrowseMode();
    const TDAOParamValues chave = {{QStringLiteral("id"), DadosSessao[sesIdCV]},
                                   {QStringLiteral("a"), DadosSessao[sesSeqAtividade]},
                                   {QStringLiteral("f"), DadosSessao[sesSeqFuncao]},
                                   {QStringLiteral("p"), seqProjeto}};
    const QString filtro = QStringLiteral(" WHERE NRO_ID_TARQ = :id AND SEQ_ATIVIDADE = :a AND SEQ_FUNCAO_ATIV = :f "
                                          "AND SEQ_PROJETO = :p");
    try {
        // The transaction covers the dependent rows and the project; if Commit is not reached,
        // none of the deletes stay.
        TDAOTransaction transacao(m_banco);
        // What refers to the project goes first: the team, the links, the funders.
        for (const char* tabela : {"RE_PROJETO_EQUIPE", "RE_PROJETO_PRODUCAO", "EN_FINANCIADOR_PROJETO"})
            m_banco.ExecSQL(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabela) + filtro, chave);
        // A project the query shows is deleted through the query, which keeps its view in step
        // with the database.
        if (p.Locate(kSeqProjeto, seqProjeto)) {
            p.Delete();
        } else {
            // A project outside the base year's view is deleted by its key all the same.
            m_banco.ExecSQL(QStringLiteral("DELETE FROM EN_PROJETO_PPG") + filtro, chave);
        }
        transacao.Commit(true);
    } catch (...) {
        // Rolled back: the query is read again so that it shows the project that stays.
        try {
            p.Close();
            AbreProjetos();
        } catch (...) {
        }
        throw;
    }
    // Clears the record, so a later cancel in the project window cannot bring the deleted project
    // back.
    p.LimpaAlteracoes();

    // Its funders in memory, so the next save does not write them back.
    TClientDataSet& t = cdsProjetoFinanciamento;
    if (t.Active()) {
        // The guard shows every project's funders for the sweep and restores the filter
        // afterwards.
        FiltroGuardado fg(t);
        const TField& projeto = t.FieldByName(kSeqProjeto);
        t.First();
        while (!t.Eof()) {
            // Delete moves onto the following row, so Next is called only when the row is kept.
            if (!projeto.IsNull() && projeto.AsInteger() == seqProjeto) t.Delete();
            else t.Next();
        }
    }
    // The open project's child queries are closed when it is the one deleted.
    if (m_seqProjeto == seqProjeto) FechaProjeto();
}

// ---- Session save ---------------------------------------------------------------------------------------

void TdtmDexModuloProjeto::GravaProjetos()
{
    // Order: projects, team, production links, funder file, then the CV's funders.
    if (!dstProjetoPesquisa.Active()) AbreProjetos();
    CopiaESalvaTabela(dstProjetoPesquisa, QStringLiteral("En_Projeto_PPG"), true);

    const std::pair<TtkvDataSet*, const char*> todos[] = {{&dstProjetoEquipeTodos, "Re_Projeto_Equipe"},
                                                          {&dstProjetoProducaoTodos, "Re_Projeto_Producao"}};
    for (const auto& [q, nome] : todos) {
        // Each query is opened only for its copy and closed afterwards, also when the copy fails.
        AbreConsultaSessao(*q, csNROID | csAno | csSeqAtiv | csFuncaoAtiv, 2);
        try {
            CopiaESalvaTabela(*q, QString::fromLatin1(nome), true);
        } catch (...) {
            q->Close();
            throw;
        }
        q->Close();
    }

    if (!cdsProjetoFinanciamento.Active()) cdsProjetoFinanciamento.Open();
    SalvaTabela(cdsProjetoFinanciamento, QStringLiteral("Fl_Projeto_Financiador"), true);
    gravaFinanciadores();
}

void TdtmDexModuloProjeto::gravaFinanciadores()
{
    // Only the funders of the projects this session holds (the base year's) are replaced:
    // funders of other years' projects stay as the CV has them.
    QSet<int> projetos;
    {
        // The set holds each project number the project query currently shows.
        const int col = dstProjetoPesquisa.FieldByName(kSeqProjeto).Index();
        for (int r = 0; r < dstProjetoPesquisa.ViewRowCount(); ++r)
            projetos.insert(dstProjetoPesquisa.ViewValue(r, col).toInt());
    }
    TClientDataSet& t = cdsProjetoFinanciamento;
    FiltroGuardado fg(t);
    TtkvDataSet& q = dstProjetoFinanciamento;
    QStringList recusados;
    AbreConsultaSessao(q, csNROID | csSeqAtiv | csFuncaoAtiv, 1);
    {
        // Controls stay suspended while rows are deleted and appended, and come back at the end of
        // the block.
        TControlesSuspensos semControles(q);
        try {
            TDAOTransaction transacao(m_banco);
            TField& projetoCV = q.FieldByName(kSeqProjeto);
            q.First();
            while (!q.Eof()) {
                // CV rows of the session's projects are deleted; others are stepped over.
                if (projetos.contains(projetoCV.AsInteger())) q.Delete();
                else q.Next();
            }
            const TField& projeto = t.FieldByName(kSeqProjeto);
            for (t.First(); !t.Eof(); t.Next()) {
                if (!projetos.contains(projeto.AsInteger())) continue;
                try {
                    q.Append();
                    for (int i = 0; i < q.FieldCount(); ++i) {
                        TField& dst = q.Fields(i);
                        if (const TField* src = t.FindField(dst.FieldName()); src && !src->IsNull())
                            dst.SetAsVariant(src->AsVariant());
                    }
                    q.Post();
                } catch (const std::exception& e) {
                    // A refused row is cancelled and described, and the loop goes on so that every
                    // refusal is reported.
                    if (q.State() == dsInsert) q.Cancel();
                    recusados << descricaoFinanciador(t) + QStringLiteral(": ") + exceptionText(e);
                }
            }
            // All or nothing: a refused funder leaves the CV's funders as they were.
            if (recusados.isEmpty()) transacao.Commit(true);
        } catch (...) {
            q.Close();
            throw;
        }
    }
    if (!recusados.isEmpty()) {
        // The query's rows show the undone deletes: read what the CV holds again.
        q.Close();
        AbreConsultaSessao(q, csNROID | csSeqAtiv | csFuncaoAtiv, 1);
    }
    // The undo record is cleared before the query is copied to the En_Projeto_Financiador file.
    q.LimpaAlteracoes();
    try {
        CopiaESalvaTabela(q, QStringLiteral("En_Projeto_Financiador"), true);
    } catch (...) {
        q.Close();
        throw;
    }
    q.Close();
    // The message gives the number of refused funders, with each one's description and error in
    // the details.
    if (!recusados.isEmpty())
        MensagemDlgDetalhes(QStringLiteral("Os financiadores dos projetos de pesquisa não foram gravados no currículo: "
                                           "o currículo recusou %1 deles. Corrija-os e grave novamente.")
                                .arg(recusados.size()),
                            tmError, {bmOK}, 0, recusados.join(QStringLiteral("\r\n")), false);
}
