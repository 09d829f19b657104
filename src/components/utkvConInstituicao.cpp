/*
 * Runs the dialog that picks a country, state, institution, organ, unit or course, keeping the
 * choice apart from the widgets. TtkvSelecaoInstituicao holds the choice as codes in the one-row
 * cdsRegistroTela and the candidate lists as datasets filled through the institution service. Its
 * Define* methods cascade downward: a new value clears the levels below, closes their lists and
 * loads the next list, and every change ends in muda(), which calls AoMudar. TtkvConInstituicao
 * binds its lookup combos to those lists, sends the user's picks to the state and, through
 * sincroniza, pushes the state back into the combos, with m_sincronizando breaking the loop.
 * ResultadoSelecao turns the final choice into a one-row result dataset.
 */
#include "components/utkvConInstituicao.h"

#include "components/utkvDialogs.h"
#include "cvdb/uvitDatabaseServ.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QToolButton>

using namespace plat;

namespace {

// One registration assistant for the whole program, kept in a function-local static. It stays
// empty until DefineAssistenteCadastroInstituicao installs one; NovoItem and ModificaItem give up
// while it is empty.
TAssistenteCadastroInstituicao& assistente()
{
    static TAssistenteCadastroInstituicao a;
    return a;
}

// Throws plat::Exception when no service is registered, so every caller can use the reference
// without its own null check.
IvitConIntituicaoServ& servico()
{
    IvitConIntituicaoServ* s = ServicoInstituicao();
    if (!s) throw Exception(QStringLiteral("O serviço de consulta de instituições não está disponível."));
    return *s;
}

// Quotes a value for a dataset filter expression by doubling inner single quotes, e.g. O'X becomes
// 'O''X'.
QString citado(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Returns the i-th element of a list variant as text. A value that is not a list converts to an
// empty list, so it yields an empty string, as an index past the end does.
QString item(const QVariant& v, int i)
{
    const QVariantList l = v.toList();
    return i < l.size() ? l[i].toString() : QString();
}

} // namespace

QString TituloEstiloInstituicao(TtkvInstEstiloAbertura estilo)
{
    switch (estilo) {
    case ieaInstituicao: return QStringLiteral("Seleção de Instituição");
    case ieaInstituicaoOrgao: return QStringLiteral("Seleção de Instituição/Órgão");
    case ieaInstituicaoOrgaoUnidade: return QStringLiteral("Seleção de Instituição/Órgão/Unidade");
    // The %1 is filled in by ConfiguraSelecao with the description of the course level.
    case ieaInstituicaoCurso: return QStringLiteral("Seleção de Instituição/Curso - %1");
    case ieaAgenciaFomento: return QStringLiteral("Seleção de Agência de Fomento");
    }
    return {};
}

QString LegendaEstiloInstituicao(TtkvInstEstiloAbertura estilo)
{
    switch (estilo) {
    case ieaInstituicaoCurso: return QStringLiteral("Instituição/Curso");
    case ieaAgenciaFomento: return QStringLiteral("Agência");
    // All three institution styles share this caption.
    default: return QStringLiteral("Instituição");
    }
}

QString TopicoAjudaEstiloInstituicao(TtkvInstEstiloAbertura estilo)
{
    switch (estilo) {
    case ieaInstituicao: return QStringLiteral("utkvConInstituicaoHelp");
    case ieaInstituicaoOrgao: return QStringLiteral("utkvConInstituicaoOrgaoHelp");
    case ieaInstituicaoOrgaoUnidade: return QStringLiteral("utkvConInstituicaoOrgaoUnidadeHelp");
    case ieaInstituicaoCurso: return QStringLiteral("utkvConInstituicaoCursoHelp");
    case ieaAgenciaFomento: return QStringLiteral("utkvConInstituicaoFomentoHelp");
    }
    return {};
}

// Own institutions carry "99" in the two characters that start at zero-based position 9. A code
// shorter than ten characters never matches.
bool CodigoInstituicaoProprio(const QString& codigo) { return codigo.mid(9, 2) == QLatin1String("99"); }
bool CodigoCursoProprio(const QString& codigo) { return codigo.startsWith(QLatin1Char('9')); }

// Installs a new assistant and returns the previous one, so a caller can put it back later.
TAssistenteCadastroInstituicao DefineAssistenteCadastroInstituicao(TAssistenteCadastroInstituicao a)
{
    return std::exchange(assistente(), std::move(a));
}

bool AssistenteCadastroInstituicaoInstalado() { return bool(assistente()); }

// ==== The dialog's state =====================================================================

TtkvSelecaoInstituicao::TtkvSelecaoInstituicao()
{
    // The current choice as one row of codes. valor and grava read and write it only while it is
    // active, and CreateDataSet below opens it at once.
    cdsRegistroTela.SetName(QStringLiteral("cdsRegistroTela"));
    cdsRegistroTela.FieldDefs().Add(QStringLiteral("SGL_PAIS"), ftString, 3);
    cdsRegistroTela.FieldDefs().Add(QStringLiteral("SGL_UF"), ftString, 3);
    cdsRegistroTela.FieldDefs().Add(QStringLiteral("COD_INST"), ftString, 12);
    cdsRegistroTela.FieldDefs().Add(QStringLiteral("COD_ORGAO"), ftString, 12);
    cdsRegistroTela.FieldDefs().Add(QStringLiteral("COD_UNIDADE"), ftString, 12);
    cdsRegistroTela.FieldDefs().Add(QStringLiteral("COD_CURSO"), ftString, 8);
    cdsRegistroTela.CreateDataSet();

    // Only the fields are defined here; ResultadoSelecao creates or empties the dataset each time
    // it is asked for.
    cdsResultado.SetName(QStringLiteral("cdsResultado"));
    struct Campo { const char* nome; TFieldType tipo; int tamanho; };
    const Campo campos[] = {
        {"SGL_PAIS", ftString, 3}, {"DSC_PAIS", ftString, 20}, {"SGL_UF", ftString, 2}, {"DSC_UF", ftString, 25},
        {"COD_INST", ftString, 12}, {"SGL_INST", ftString, 16}, {"DSC_INST", ftString, 75}, {"FLG_INST", ftBoolean, 0},
        {"COD_ORG", ftString, 12}, {"DSC_ORG", ftString, 75}, {"FLG_ORG", ftBoolean, 0},
        {"COD_UNID", ftString, 12}, {"DSC_UNID", ftString, 75}, {"FLG_UNID", ftBoolean, 0},
        {"COD_CURSO", ftString, 8}, {"DSC_CURSO", ftString, 75}, {"FLG_CURSO", ftBoolean, 0},
    };
    for (const Campo& c : campos) cdsResultado.FieldDefs().Add(QString::fromLatin1(c.nome), c.tipo, c.tamanho);

    const std::pair<TClientDataSet*, const char*> nomes[] = {
        {&cdsPais, "cdsPais"}, {&cdsUFs, "cdsUFs"}, {&cdsInstituicao, "cdsInstituicao"}, {&cdsSigla, "cdsSigla"},
        {&cdsOrgao, "cdsOrgao"}, {&cdsUnidade, "cdsUnidade"}, {&cdsCurso, "cdsCurso"}, {&cdsNivelCurso, "cdsNivelCurso"},
    };
    // The lists stay closed until the service fills them.
    for (const auto& [ds, nome] : nomes) ds->SetName(QString::fromLatin1(nome));
}

TtkvSelecaoInstituicao::~TtkvSelecaoInstituicao()
{
    // The clone goes first: it shares the institution list's rows.
    cdsSigla.Close();
}

QString TtkvSelecaoInstituicao::valor(const char* campo) const
{
    // Empty when no row exists yet. Values are trimmed, so padded codes compare equal to typed
    // ones.
    if (!cdsRegistroTela.Active() || cdsRegistroTela.IsEmpty()) return {};
    return cdsRegistroTela.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
}

// Does nothing until the record is active. The first write appends the single row and later writes
// edit it. Each write is posted at once, so readers always see committed values. An empty value
// clears the field to null instead of storing an empty string.
void TtkvSelecaoInstituicao::grava(const char* campo, const QString& v)
{
    if (!cdsRegistroTela.Active()) return;
    if (cdsRegistroTela.IsEmpty()) cdsRegistroTela.Append();
    else if (cdsRegistroTela.State() == dsBrowse) cdsRegistroTela.Edit();
    TField& f = cdsRegistroTela.FieldByName(QString::fromLatin1(campo));
    if (v.isEmpty()) f.Clear();
    else f.SetAsString(v);
    cdsRegistroTela.Post();
}

void TtkvSelecaoInstituicao::muda()
{
    if (AoMudar) AoMudar();
}

QString TtkvSelecaoInstituicao::Codigo(TNivelInstituicao nivel) const
{
    switch (nivel) {
    case TNivelInstituicao::Instituicao: return Instituicao();
    case TNivelInstituicao::Orgao: return Orgao();
    case TNivelInstituicao::Unidade: return Unidade();
    case TNivelInstituicao::Curso: return Curso();
    }
    return {};
}

// There is no country list here; any level without its own list falls back to the institution
// list.
TClientDataSet& TtkvSelecaoInstituicao::Lista(TNivelInstituicao nivel)
{
    switch (nivel) {
    case TNivelInstituicao::Orgao: return cdsOrgao;
    case TNivelInstituicao::Unidade: return cdsUnidade;
    case TNivelInstituicao::Curso: return cdsCurso;
    default: return cdsInstituicao;
    }
}

// Which rows each style shows: institution always, organ in both organ styles, unit only with
// ieaInstituicaoOrgaoUnidade, course only with ieaInstituicaoCurso. ieaAgenciaFomento offers the
// institution alone.
bool TtkvSelecaoInstituicao::NivelOferecido(TNivelInstituicao nivel) const
{
    switch (nivel) {
    case TNivelInstituicao::Instituicao: return true;
    case TNivelInstituicao::Orgao: return m_estilo == ieaInstituicaoOrgao || m_estilo == ieaInstituicaoOrgaoUnidade;
    case TNivelInstituicao::Unidade: return m_estilo == ieaInstituicaoOrgaoUnidade;
    case TNivelInstituicao::Curso: return m_estilo == ieaInstituicaoCurso;
    }
    return false;
}

bool TtkvSelecaoInstituicao::ListaAberta(TNivelInstituicao nivel) const
{
    // const_cast only because Lista is non-const; the call reads the active flag and changes
    // nothing.
    return const_cast<TtkvSelecaoInstituicao*>(this)->Lista(nivel).Active();
}

// The modify and delete buttons of a level show only when other-table entries are allowed, the
// level is offered, a code is chosen, a locked institution is not involved and the entry is one of
// the program's own.
bool TtkvSelecaoInstituicao::EdicaoVisivel(TNivelInstituicao nivel) const
{
    if (!m_usarTabelaOutra || !NivelOferecido(nivel)) return false;
    const QString c = Codigo(nivel);
    if (c.isEmpty()) return false;
    if (nivel == TNivelInstituicao::Instituicao && bolTravaInstituicao) return false;
    return nivel == TNivelInstituicao::Curso ? CodigoCursoProprio(c) : CodigoInstituicaoProprio(c);
}

void TtkvSelecaoInstituicao::ConfiguraSelecao(const QString& identificador, const QString& codigoInicial,
                                              bool usarTabelaOutra, bool instituicoesEnsino,
                                              TtkvInstEstiloAbertura estilo, const QString& paisPadrao,
                                              const QString& codigoNivel, const QString& codigoCurso)
{
    IvitConIntituicaoServ& s = servico();
    // The service is fetched first, so a missing service throws before any state is touched. The
    // initial code goes through CodigoExterno before it is compared or split.
    const QString inicial = codigoInicial.trimmed().isEmpty() ? QString() : s.CodigoExterno(codigoInicial.trimmed());
    const QString curso = codigoCurso.trimmed();
    m_id = identificador;
    m_estilo = estilo;
    m_nivel = codigoNivel;
    m_usarTabelaOutra = usarTabelaOutra;
    m_ensino = instituicoesEnsino;

    m_titulo = TituloEstiloInstituicao(estilo);
    if (estilo == ieaInstituicaoCurso) {
        s.ListaNiveisCurso(cdsNivelCurso);
        m_titulo = m_titulo.arg(cdsNivelCurso.Lookup(QStringLiteral("CODIGO"), m_nivel, QStringLiteral("DESCRICAO")).toString());
    }

    // cdsSigla is closed before cdsInstituicao because the clone shares the institution list's
    // rows.
    for (TClientDataSet* ds : {&cdsUFs, &cdsOrgao, &cdsUnidade, &cdsCurso}) ds->Close();
    cdsSigla.Close();
    cdsInstituicao.Close();
    // Forgetting the listed country makes the next carregaInstituicoes reload instead of only
    // refiltering.
    m_paisLista.clear();
    m_ufVisivel = true;
    s.ListaPaises(cdsPais);
    // The record is reset to one blank posted row, so later grava calls edit that row instead of
    // appending more.
    cdsRegistroTela.EmptyDataSet();
    cdsRegistroTela.Append();
    cdsRegistroTela.Post();
    ++m_revisao;

    QString instituicao, orgao, unidade;
    if (!curso.isEmpty()) {
        const QVariant dados = s.DadosCurso(m_id, curso);
        const QString doCurso = dados.isValid() ? s.CodigoExterno(item(dados, 1)) : QString();
        // A course may hang from an organ or unit of the institution already chosen: the
        // choice stays as it is, so that opening and confirming gives back the same entry.
        QString u, o, i, ui, oi, ii;
        // Both codes are split into unit, organ and institution only when both exist. Otherwise i
        // stays empty and the course's own institution wins.
        if (!inicial.isEmpty() && !doCurso.isEmpty()) {
            s.DecompoeCodigo(m_id, inicial, u, o, i);
            s.DecompoeCodigo(m_id, doCurso, ui, oi, ii);
        }
        if (!i.isEmpty() && i == ii) instituicao = inicial;
        else instituicao = doCurso;
    } else if (!inicial.isEmpty()) {
        // In the organ styles the initial code may be an organ or unit code, so it is split to
        // rebuild the chain above it.
        if (estilo == ieaInstituicaoOrgao || estilo == ieaInstituicaoOrgaoUnidade)
            s.DecompoeCodigo(m_id, inicial, unidade, orgao, instituicao);
        else
            instituicao = inicial;
    }
    if (!instituicao.isEmpty()) {
        // The country comes from element 2 of the institution's data. It is set first because
        // DefinePais clears the institution and loads the list that garanteNaLista and
        // DefineInstituicao need.
        DefinePais(item(s.DadosInstituicao(m_id, instituicao), 2));
        // The starting institution may fall outside the loaded list; it is added so the combo can
        // show it.
        garanteNaLista(instituicao);
        DefineInstituicao(instituicao);
        if (!orgao.isEmpty()) DefineOrgao(orgao);
        if (!unidade.isEmpty()) DefineUnidade(unidade);
    }
    // Set after the institution, because DefineInstituicao clears COD_CURSO.
    if (!curso.isEmpty()) DefineCurso(curso);
    // The default country applies only when no institution supplied one.
    if (Pais().isEmpty()) DefinePais(paisPadrao);
    muda();
}

// A repeated value does nothing. Otherwise the institution and every level below it are cleared,
// the state is cleared, and the state and institution lists are reloaded for the new country.
void TtkvSelecaoInstituicao::DefinePais(const QString& pais)
{
    if (pais == Pais()) return;
    grava("SGL_PAIS", pais);
    DefineInstituicao(QString());
    grava("SGL_UF", QString());
    carregaUFs();
    carregaInstituicoes(false);
    muda();
}

void TtkvSelecaoInstituicao::DefineUF(const QString& uf)
{
    if (uf == UF()) return;
    grava("SGL_UF", uf);
    // Changing the state keeps the country but drops the chosen institution. The list is only
    // refiltered, because the country is unchanged.
    DefineInstituicao(QString());
    carregaInstituicoes(false);
    muda();
}

void TtkvSelecaoInstituicao::carregaUFs()
{
    servico().ListaUFs(cdsUFs, Pais());
    // A country without states skips the state combo.
    m_ufVisivel = cdsUFs.RecordCount() > 1;
    if (!m_ufVisivel) cdsUFs.Close();
    // m_revisao is bumped each time a list is loaded, refiltered or closed.
    ++m_revisao;
}

void TtkvSelecaoInstituicao::carregaInstituicoes(bool forcar)
{
    // The list is fetched again only when forced, still closed or built for another country. A
    // change of state only refilters.
    if (forcar || !cdsInstituicao.Active() || m_paisLista != Pais()) {
        cdsSigla.Close();
        // With the institution locked and teaching institutions or the course style, "CT" goes to
        // the service in place of the course level.
        const bool semSetor = bolTravaInstituicao && (m_ensino || m_estilo == ieaInstituicaoCurso);
        servico().ListaInstituicoes(cdsInstituicao, m_id, Pais(), QString(), int(m_estilo), m_ensino,
                                    semSetor ? QStringLiteral("CT") : m_nivel);
        m_paisLista = Pais();
    }
    filtraInstituicoes();
}

// Builds the shared filter and rebuilds the acronym clone after it. For example, state SP in the
// agency style gives SGL_UF='SP' and STA_AGENCIA_FOMENTO='S'.
void TtkvSelecaoInstituicao::filtraInstituicoes()
{
    QStringList partes;
    if (!UF().isEmpty()) partes << QStringLiteral("SGL_UF=") + citado(UF());
    if (m_estilo == ieaAgenciaFomento) partes << QStringLiteral("STA_AGENCIA_FOMENTO='S'");
    const QString filtro = partes.join(QStringLiteral(" and "));
    cdsInstituicao.SetFilter(filtro);
    cdsInstituicao.SetFiltered(!filtro.isEmpty());
    cdsInstituicao.SetIndexFieldNames(QStringLiteral("NME_INST"));
    // The clone is rebuilt after every refilter. It adds "SGL_INST is not null", so the acronym
    // combo lists only institutions that have an acronym, sorted by acronym.
    cdsSigla.CloneCursor(cdsInstituicao, true);
    cdsSigla.SetFilter(filtro.isEmpty() ? QStringLiteral("SGL_INST is not null")
                                        : filtro + QStringLiteral(" and SGL_INST is not null"));
    cdsSigla.SetFiltered(true);
    cdsSigla.SetIndexFieldNames(QStringLiteral("SGL_INST"));
    ++m_revisao;
}

void TtkvSelecaoInstituicao::carregaOrgaos()
{
    servico().ListaOrgaos(cdsOrgao, m_id, Instituicao());
    cdsOrgao.SetIndexFieldNames(QStringLiteral("NME_INST"));
    ++m_revisao;
}

void TtkvSelecaoInstituicao::carregaUnidades()
{
    servico().ListaUnidades(cdsUnidade, m_id, Orgao());
    cdsUnidade.SetIndexFieldNames(QStringLiteral("NME_INST"));
    ++m_revisao;
}

void TtkvSelecaoInstituicao::carregaCursos()
{
    IvitConIntituicaoServ& s = servico();
    // Courses are asked for with the institution's internal code, not the external one the record
    // stores.
    s.ListaCursos(cdsCurso, m_id, m_nivel, s.CodigoInterno(Instituicao()));
    cdsCurso.SetIndexFieldNames(QStringLiteral("DSC_CURSO"));
    ++m_revisao;
}

// The revision moves only when a list was actually open.
void TtkvSelecaoInstituicao::fechaLista(TClientDataSet& ds)
{
    if (!ds.Active()) return;
    ds.Close();
    ++m_revisao;
}

void TtkvSelecaoInstituicao::DefineInstituicao(const QString& codigo)
{
    if (codigo == Instituicao()) return;
    grava("COD_INST", codigo);
    // The lower levels start again; an emptied level closes the lists below it.
    grava("COD_ORGAO", QString());
    grava("COD_UNIDADE", QString());
    grava("COD_CURSO", QString());
    fechaLista(cdsOrgao);
    fechaLista(cdsUnidade);
    fechaLista(cdsCurso);
    // An emptied institution loads nothing, so the lists below stay closed.
    if (!codigo.isEmpty()) {
        if (m_estilo == ieaInstituicaoOrgao || m_estilo == ieaInstituicaoOrgaoUnidade) carregaOrgaos();
        if (m_estilo == ieaInstituicaoCurso) carregaCursos();
        // The institution's state shows in the state combo; the list keeps its filter.
        const QString uf = campoLista(cdsInstituicao, "COD_INST", codigo, "SGL_UF").toString();
        if (!uf.isEmpty()) grava("SGL_UF", uf);
    }
    muda();
}

void TtkvSelecaoInstituicao::DefineOrgao(const QString& codigo)
{
    if (codigo == Orgao()) return;
    grava("COD_ORGAO", codigo);
    grava("COD_UNIDADE", QString());
    fechaLista(cdsUnidade);
    // Units are loaded only in the style that offers them.
    if (!codigo.isEmpty() && m_estilo == ieaInstituicaoOrgaoUnidade) carregaUnidades();
    muda();
}

void TtkvSelecaoInstituicao::DefineUnidade(const QString& codigo)
{
    if (codigo == Unidade()) return;
    grava("COD_UNIDADE", codigo);
    muda();
}

void TtkvSelecaoInstituicao::DefineCurso(const QString& codigo)
{
    if (codigo == Curso()) return;
    grava("COD_CURSO", codigo);
    muda();
}

void TtkvSelecaoInstituicao::Define(TNivelInstituicao nivel, const QString& codigo)
{
    switch (nivel) {
    case TNivelInstituicao::Instituicao: DefineInstituicao(codigo); break;
    case TNivelInstituicao::Orgao: DefineOrgao(codigo); break;
    case TNivelInstituicao::Unidade: DefineUnidade(codigo); break;
    case TNivelInstituicao::Curso: DefineCurso(codigo); break;
    }
}

// Clears only the state; the country stays. muda runs again because DefineUF returns early when
// the state is already empty, and the dialog must still resync.
void TtkvSelecaoInstituicao::Recomeca()
{
    DefineUF(QString());
    muda();
}

// Returns an invalid QVariant when the list is closed or the code is empty. The filter is lifted
// for the lookup and put back afterwards.
QVariant TtkvSelecaoInstituicao::campoLista(TClientDataSet& ds, const char* chave, const QString& codigo,
                                           const char* campo)
{
    if (!ds.Active() || codigo.isEmpty()) return {};
    // Looked up in the whole list, whatever its filter shows.
    const bool filtrada = ds.Filtered();
    if (filtrada) ds.SetFiltered(false);
    const QVariant v = ds.Lookup(QString::fromLatin1(chave), codigo, QString::fromLatin1(campo));
    if (filtrada) ds.SetFiltered(true);
    return v;
}

// Looks up the key field itself and treats a valid result as found.
bool TtkvSelecaoInstituicao::naLista(TClientDataSet& ds, const char* chave, const QString& codigo)
{
    return campoLista(ds, chave, codigo, chave).isValid();
}

// Does nothing for an empty code, a code already listed or a closed list. Otherwise the service is
// asked to locate the code into cdsInstituicao, and the filter and acronym clone are rebuilt
// around it.
void TtkvSelecaoInstituicao::garanteNaLista(const QString& codigo)
{
    if (codigo.isEmpty() || naLista(cdsInstituicao, "COD_INST", codigo)) return;
    if (!cdsInstituicao.Active()) return;
    // The clone is closed before the service touches the rows it shares.
    cdsSigla.Close();
    servico().LocalizaInstituicao(m_id, codigo, cdsInstituicao);
    filtraInstituicoes();
}

// Deletes a row even when the current filter hides it, then puts the filter back.
void TtkvSelecaoInstituicao::removeDaLista(TClientDataSet& ds, const char* chave, const QString& codigo)
{
    if (!ds.Active()) return;
    const bool filtrada = ds.Filtered();
    if (filtrada) ds.SetFiltered(false);
    if (ds.Locate(QString::fromLatin1(chave), codigo)) ds.Delete();
    if (filtrada) ds.SetFiltered(true);
    ++m_revisao;
}

QString TtkvSelecaoInstituicao::nomeDe(TNivelInstituicao nivel)
{
    switch (nivel) {
    case TNivelInstituicao::Curso: return campoLista(cdsCurso, "COD_CURSO", Curso(), "DSC_CURSO").toString();
    // Organ and unit lists are keyed and named with the institution field names COD_INST and
    // NME_INST.
    default: return campoLista(Lista(nivel), "COD_INST", Codigo(nivel), "NME_INST").toString();
    }
}

// Fills a registration request from the current choice. lista is null when that level's list is
// closed. The parent is the institution for organs and courses; for a unit it is the organ, or the
// institution when no organ is chosen.
TPedidoCadastroInstituicao TtkvSelecaoInstituicao::pedidoBase(TNivelInstituicao nivel) const
{
    auto* self = const_cast<TtkvSelecaoInstituicao*>(this);
    TPedidoCadastroInstituicao p;
    p.nivel = nivel;
    p.identificador = m_id;
    p.pais = Pais();
    p.uf = UF();
    p.agenciaFomento = m_estilo == ieaAgenciaFomento ? QStringLiteral("S") : QStringLiteral("N");
    p.nivelCurso = m_nivel;
    p.nomePais = self->campoLista(self->cdsPais, "SGL_PAIS", Pais(), "DSC_ABREV").toString();
    if (!Instituicao().isEmpty())
        p.siglaInstituicao = self->campoLista(self->cdsInstituicao, "COD_INST", Instituicao(), "SGL_INST").toString();
    TClientDataSet& lista = self->Lista(nivel);
    p.lista = lista.Active() ? &lista : nullptr;
    switch (nivel) {
    case TNivelInstituicao::Orgao:
    case TNivelInstituicao::Curso:
        p.codigoPai = Instituicao();
        p.nomesPais << self->nomeDe(TNivelInstituicao::Instituicao);
        break;
    case TNivelInstituicao::Unidade:
        p.codigoPai = Orgao().isEmpty() ? Instituicao() : Orgao();
        p.nomesPais << self->nomeDe(TNivelInstituicao::Instituicao);
        if (!Orgao().isEmpty()) p.nomesPais << self->nomeDe(TNivelInstituicao::Orgao);
        break;
    default:
        break;
    }
    return p;
}

// Returns what aplicaCadastro returns; the dialog confirms itself only on true.
bool TtkvSelecaoInstituicao::NovoItem(TNivelInstituicao nivel, const QString& texto, bool comoSigla)
{
    if (!m_usarTabelaOutra) return false;
    // A course can be registered only under a known course level.
    if (nivel == TNivelInstituicao::Curso && m_nivel.isEmpty()) {
        MensagemDlg(QString::fromUtf8(kTextoCursoNaoInformado), tmError, {bmOK}, 0);
        return false;
    }
    // The assistant is copied before it is called.
    const TAssistenteCadastroInstituicao a = assistente();
    if (!a) return false;
    TPedidoCadastroInstituicao p = pedidoBase(nivel);
    (comoSigla ? p.sigla : p.nome) = texto.trimmed();
    return aplicaCadastro(nivel, a(p), true);
}

bool TtkvSelecaoInstituicao::ModificaItem(TNivelInstituicao nivel)
{
    if (!m_usarTabelaOutra || Codigo(nivel).isEmpty()) return false;
    if (nivel == TNivelInstituicao::Curso && m_nivel.isEmpty()) {
        MensagemDlg(QString::fromUtf8(kTextoCursoNaoInformado), tmError, {bmOK}, 0);
        return false;
    }
    const TAssistenteCadastroInstituicao a = assistente();
    if (!a) return false;
    TPedidoCadastroInstituicao p = pedidoBase(nivel);
    p.alteracao = true;
    p.codigo = Codigo(nivel);
    p.nome = nomeDe(nivel);
    // Element 3 of the course data fills the area field.
    if (nivel == TNivelInstituicao::Curso) p.area = item(servico().DadosCurso(m_id, p.codigo), 3);
    if (nivel != TNivelInstituicao::Curso)
        p.sigla = campoLista(Lista(nivel), "COD_INST", p.codigo, "SGL_INST").toString();
    return aplicaCadastro(nivel, a(p), false);
}

// Does nothing when the assistant was cancelled. It reloads the list of the edited level, then
// selects the returned code if it differs from the current one.
bool TtkvSelecaoInstituicao::aplicaCadastro(TNivelInstituicao nivel, const TResultadoCadastroInstituicao& r, bool novo)
{
    if (!r.confirmado) return false;
    if (!r.uf.isEmpty() && r.uf != UF()) grava("SGL_UF", r.uf);
    switch (nivel) {
    case TNivelInstituicao::Instituicao: carregaInstituicoes(true); break;
    case TNivelInstituicao::Orgao: carregaOrgaos(); break;
    case TNivelInstituicao::Unidade: carregaUnidades(); break;
    case TNivelInstituicao::Curso: carregaCursos(); break;
    }
    if (!r.codigo.isEmpty() && r.codigo != Codigo(nivel)) {
        // Institutions go through garanteNaLista so the filter and clone are rebuilt. Organs and
        // units are located only when missing; courses rely on the reload above.
        if (nivel == TNivelInstituicao::Instituicao) garanteNaLista(r.codigo);
        else if (nivel != TNivelInstituicao::Curso && !naLista(Lista(nivel), "COD_INST", r.codigo))
            servico().LocalizaInstituicao(m_id, r.codigo, Lista(nivel));
        // Goes through Define, so the lower levels are cleared and reloaded as a normal pick would
        // do.
        Define(nivel, r.codigo);
    }
    // true is returned only here, and only for a new institution in the agency style that was not
    // registered as an agency.
    if (m_estilo == ieaAgenciaFomento && nivel == TNivelInstituicao::Instituicao && novo && !r.agenciaFomento) {
        // Only agencies may be chosen here: the dialog ends without a choice.
        grava("COD_INST", QString());
        grava("SGL_UF", QString());
        grava("SGL_PAIS", QString());
        muda();
        return true;
    }
    muda();
    return false;
}

void TtkvSelecaoInstituicao::ApagaItem(TNivelInstituicao nivel)
{
    const QString codigo = Codigo(nivel);
    if (codigo.isEmpty()) return;
    IvitConIntituicaoServ& s = servico();
    // Courses and institution-type levels are checked with separate usage counts; any nonzero
    // count refuses the deletion.
    const int usos = nivel == TNivelInstituicao::Curso ? s.UsoCurso(m_id, codigo) : s.UsoInstituicao(m_id, codigo);
    if (usos != 0) {
        MensagemDlg(QString::fromUtf8(kTextoExistemDependentes), tmError, {bmOK}, 0);
        return;
    }
    switch (nivel) {
    case TNivelInstituicao::Instituicao:
        s.ExcluiInstituicao(m_id, codigo);
        removeDaLista(cdsInstituicao, "COD_INST", codigo);
        // Its own organs and units went with it.
        grava("COD_INST", QString());
        grava("SGL_UF", QString());
        grava("COD_ORGAO", QString());
        grava("COD_UNIDADE", QString());
        grava("COD_CURSO", QString());
        fechaLista(cdsOrgao);
        fechaLista(cdsUnidade);
        fechaLista(cdsCurso);
        break;
    case TNivelInstituicao::Orgao:
        s.ExcluiOrgao(m_id, codigo);
        removeDaLista(cdsOrgao, "COD_INST", codigo);
        grava("COD_ORGAO", QString());
        grava("COD_UNIDADE", QString());
        fechaLista(cdsUnidade);
        break;
    case TNivelInstituicao::Unidade:
        s.ExcluiUnidade(m_id, codigo);
        removeDaLista(cdsUnidade, "COD_INST", codigo);
        grava("COD_UNIDADE", QString());
        break;
    case TNivelInstituicao::Curso:
        s.ExcluiCurso(m_id, codigo);
        removeDaLista(cdsCurso, "COD_CURSO", codigo);
        grava("COD_CURSO", QString());
        break;
    }
    muda();
}

bool TtkvSelecaoInstituicao::VerificaConfirmacao()
{
    // In the course style the dialog cannot confirm without a course.
    if (m_estilo == ieaInstituicaoCurso && Curso().isEmpty()) {
        MensagemDlg(QString::fromUtf8(kTextoCursoNaoInformado), tmError, {bmOK}, 0);
        return false;
    }
    return true;
}

TClientDataSet& TtkvSelecaoInstituicao::ResultadoSelecao()
{
    // Posts any pending edit of the record, so the reads below see it.
    cdsRegistroTela.CheckBrowseMode();
    if (cdsResultado.Active()) cdsResultado.EmptyDataSet();
    else cdsResultado.CreateDataSet();
    cdsResultado.Append();
    // Skips invalid and null values, so parts that were not found stay null in the result.
    auto poe = [this](const char* campo, const QVariant& v) {
        if (v.isValid() && !v.isNull()) cdsResultado.FieldByName(QString::fromLatin1(campo)).SetAsVariant(v);
    };
    const QString pais = Pais();
    // State fields are written only when the country is found in its list.
    if (naLista(cdsPais, "SGL_PAIS", pais)) {
        poe("SGL_PAIS", pais);
        poe("DSC_PAIS", campoLista(cdsPais, "SGL_PAIS", pais, "DSC_ABREV"));
        poe("SGL_UF", UF().isEmpty() ? QVariant() : QVariant(UF()));
        poe("DSC_UF", campoLista(cdsUFs, "SGL_UF", UF(), "DSC_UF"));
    }
    struct Nivel { TNivelInstituicao nivel; const char* cod; const char* dsc; const char* flg; const char* sgl; };
    const Nivel niveis[] = {
        {TNivelInstituicao::Instituicao, "COD_INST", "DSC_INST", "FLG_INST", "SGL_INST"},
        {TNivelInstituicao::Orgao, "COD_ORG", "DSC_ORG", "FLG_ORG", nullptr},
        {TNivelInstituicao::Unidade, "COD_UNID", "DSC_UNID", "FLG_UNID", nullptr},
    };
    // Each level is written only when its code is found in its list, so a stale code gives no
    // partial row. The own-entry flag comes from the code pattern, not from the list.
    for (const Nivel& n : niveis) {
        const QString c = Codigo(n.nivel);
        TClientDataSet& lista = Lista(n.nivel);
        if (!naLista(lista, "COD_INST", c)) continue;
        // The result uses COD_ORG and COD_UNID where the record uses COD_ORGAO and COD_UNIDADE.
        poe(n.cod, c);
        if (n.sgl) poe(n.sgl, campoLista(lista, "COD_INST", c, "SGL_INST"));
        poe(n.dsc, campoLista(lista, "COD_INST", c, "NME_INST"));
        cdsResultado.FieldByName(QString::fromLatin1(n.flg)).SetAsBoolean(CodigoInstituicaoProprio(c));
    }
    const QString curso = Curso();
    if (naLista(cdsCurso, "COD_CURSO", curso)) {
        poe("COD_CURSO", curso);
        poe("DSC_CURSO", campoLista(cdsCurso, "COD_CURSO", curso, "DSC_CURSO"));
        cdsResultado.FieldByName(QStringLiteral("FLG_CURSO")).SetAsBoolean(CodigoCursoProprio(curso));
    }
    cdsResultado.Post();
    return cdsResultado;
}

// ==== The dialog ===============================================================================

namespace {

// Small flat button, 22 by 22 pixels, for a row's edit panel.
QToolButton* botaoEdicao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    b->setFixedSize(22, 22);
    return b;
}

// Shows up to 16 rows. campos may name several fields separated by ';'.
TtkvLookupCombo* comboLista(QWidget* pai, const QString& nome, plat::TDataSource* lista, const char* chave,
                            const char* campos)
{
    auto* c = new TtkvLookupCombo(pai);
    c->setObjectName(nome);
    c->SetDropDownRows(16);
    c->SetListSource(lista);
    c->SetKeyField(QString::fromLatin1(chave));
    c->SetListField(QString::fromLatin1(campos));
    return c;
}

} // namespace

TtkvConInstituicao::TtkvConInstituicao(QWidget* parent) : TfTelarAppEdicaoAuxiliar(parent)
{
    DefineNomeClasse(QStringLiteral("TtkvConInstituicao"));
    setWindowTitle(QStringLiteral("Seleção de instituição / órgão / unidade / curso"));
    // Each combo list reads one of the state's datasets through these data sources.
    m_dtsPais.SetDataSet(&m_estado.cdsPais);
    m_dtsUFs.SetDataSet(&m_estado.cdsUFs);
    m_dtsSigla.SetDataSet(&m_estado.cdsSigla);
    m_dtsInstituicao.SetDataSet(&m_estado.cdsInstituicao);
    m_dtsOrgao.SetDataSet(&m_estado.cdsOrgao);
    m_dtsUnidade.SetDataSet(&m_estado.cdsUnidade);
    m_dtsCurso.SetDataSet(&m_estado.cdsCurso);
    montaTela();
    // Connected last, after every widget sincroniza touches exists.
    m_estado.AoMudar = [this] { sincroniza(); };
}

TtkvConInstituicao::~TtkvConInstituicao()
{
    // Cut first, so list changes during teardown no longer reach widgets being destroyed.
    m_estado.AoMudar = nullptr;
    // The combos let go of the lists before the lists go.
    for (TtkvLookupCombo* c : {lucPais, lucUF, lucSigla, lucInstituicao, lucOrgao, lucUnidade, lucCurso}) {
        c->CloseUp(false);
        c->SetListSource(nullptr);
    }
}

void TtkvConInstituicao::montaTela()
{
    pnlPais = new QFrame(pnlLocalJanelas);
    pnlPais->setObjectName(QStringLiteral("pnlPais"));
    lblPais = new QLabel(QStringLiteral("País:"), pnlPais);
    lblPais->setObjectName(QStringLiteral("lblPais"));
    lucPais = comboLista(pnlPais, QStringLiteral("lucPais"), &m_dtsPais, "SGL_PAIS", "DSC_ABREV");
    lblUF = new QLabel(QStringLiteral("UF:"), pnlPais);
    lblUF->setObjectName(QStringLiteral("lblUF"));
    lucUF = comboLista(pnlPais, QStringLiteral("lucUF"), &m_dtsUFs, "SGL_UF", "SGL_UF;DSC_UF");
    lucUF->SetDropDownWidth(220);
    btnLimpaFiltro = new TtkvButton(pnlPais);
    btnLimpaFiltro->setObjectName(QStringLiteral("btnLimpaFiltro"));
    btnLimpaFiltro->setText(QStringLiteral("&Recomeçar"));
    btnLimpaFiltro->setGlyph(GlyphFramework(QStringLiteral("btnAnterior")));
    btnLimpaFiltro->resize(62, 44);
    // Starting again keeps the country and moves the focus to the acronym combo.
    btnLimpaFiltro->OnClick = [this](QObject*) {
        TrataErros([this] {
            m_estado.Recomeca();
            lucSigla->setFocus();
        });
    };

    pnlLista = new QFrame(pnlLocalJanelas);
    pnlLista->setObjectName(QStringLiteral("pnlLista"));
    // Created without a parent; criaLinha reparents these combos into their row.
    lucSigla = comboLista(nullptr, QStringLiteral("lucSigla"), &m_dtsSigla, "COD_INST", "SGL_INST");
    lucSigla->setToolTip(QStringLiteral("Para novos itens digite a sigla e tecle enter"));
    lucSigla->SetDropDownWidth(340);
    lucInstituicao = comboLista(nullptr, QStringLiteral("lucInstituicao"), &m_dtsInstituicao, "COD_INST", "NME_INST");
    lucOrgao = comboLista(nullptr, QStringLiteral("lucOrgao"), &m_dtsOrgao, "COD_INST", "NME_INST");
    lucUnidade = comboLista(nullptr, QStringLiteral("lucUnidade"), &m_dtsUnidade, "COD_INST", "NME_INST");
    lucCurso = comboLista(nullptr, QStringLiteral("lucCurso"), &m_dtsCurso, "COD_CURSO", "DSC_CURSO");
    for (TtkvLookupCombo* c : {lucInstituicao, lucOrgao, lucUnidade, lucCurso})
        c->setToolTip(QStringLiteral("Para novos itens digite o nome e tecle enter"));

    criaLinha(TNivelInstituicao::Instituicao, QStringLiteral("Instituição:"), QStringLiteral("Instituicao"), 0);
    criaLinha(TNivelInstituicao::Orgao, QStringLiteral("Órgão:"), QStringLiteral("Orgao"), 1);
    criaLinha(TNivelInstituicao::Unidade, QStringLiteral("Unidade:"), QStringLiteral("Unidade"), 2);
    criaLinha(TNivelInstituicao::Curso, QStringLiteral("Curso:"), QStringLiteral("Curso"), 3);

    // Every combo reports its picks. Country and state cannot add entries or confirm with Enter.
    for (TtkvLookupCombo* c : {lucPais, lucUF, lucSigla, lucInstituicao, lucOrgao, lucUnidade, lucCurso}) {
        c->OnChange = [this, c](TtkvDBLookupControl&) { TrataErros([&] { escolhido(c); }); };
        if (c == lucPais || c == lucUF) continue;
        c->OnNewRecord = [this, c](TtkvLookupCombo&) { TrataErros([&] { novoNoCombo(c); }); };
        c->OnVKEnter = [this, c](TtkvLookupCombo&) {
            TrataErros([&] {
                // Enter confirms only from the last level the style offers.
                if (enterConfirma(c)) btnConfirmaClick(c);
            });
        };
    }
    aplicaInterface();
}

// The institution row places the acronym combo beside the name combo, and the other rows hold one
// wider combo. The hidden edit panel is shown by sincroniza through EdicaoVisivel. The last
// argument is not used.
void TtkvConInstituicao::criaLinha(TNivelInstituicao nivel, const QString& rotulo, const QString& nomeNivel, int)
{
    auto* painel = new QFrame(pnlLista);
    painel->setObjectName(QStringLiteral("pnl") + nomeNivel);
    auto* lbl = new QLabel(rotulo, painel);
    lbl->setObjectName(QStringLiteral("lbl") + nomeNivel);
    TtkvLookupCombo* combo = ComboNivel(nivel);
    if (nivel == TNivelInstituicao::Instituicao) {
        lucSigla->setParent(painel);
        lucSigla->setGeometry(80, 3, 90, 22);
        combo->setParent(painel);
        combo->setGeometry(174, 3, 252, 22);
    } else {
        combo->setParent(painel);
        combo->setGeometry(80, 3, 346, 22);
    }
    lbl->setGeometry(8, 6, 70, 16);
    lbl->setBuddy(combo);
    auto* edicao = new QFrame(painel);
    edicao->setObjectName(QStringLiteral("pnlEdicao") + nomeNivel);
    edicao->setGeometry(430, 3, 48, 22);
    // The label minus its colon, in lower case, e.g. "Órgão:" gives the tooltip "Modifica órgão".
    const QString nomeMin = rotulo.left(rotulo.size() - 1).toLower();
    auto* modifica = botaoEdicao(edicao, QStringLiteral("btnModifica") + nomeNivel, QStringLiteral("✎"),
                                 QStringLiteral("Modifica ") + nomeMin);
    modifica->move(0, 0);
    auto* apaga = botaoEdicao(edicao, QStringLiteral("btnApaga") + nomeNivel, QStringLiteral("✖"),
                              QStringLiteral("Apaga ") + nomeMin);
    apaga->move(24, 0);
    edicao->hide();
    connect(modifica, &QToolButton::clicked, this, [this, nivel] {
        TrataErros([&] {
            if (m_estado.ModificaItem(nivel)) Confirma();
        });
    });
    connect(apaga, &QToolButton::clicked, this, [this, nivel] { TrataErros([&] { m_estado.ApagaItem(nivel); }); });
    // Stored by idx(nivel), so sincroniza and aplicaTravas can reach each row's widgets.
    m_painel[idx(nivel)] = painel;
    m_edicao[idx(nivel)] = edicao;
    m_modifica[idx(nivel)] = modifica;
    m_apaga[idx(nivel)] = apaga;
    m_rotulo[idx(nivel)] = lbl;
}

TtkvLookupCombo* TtkvConInstituicao::ComboNivel(TNivelInstituicao nivel) const
{
    switch (nivel) {
    case TNivelInstituicao::Orgao: return lucOrgao;
    case TNivelInstituicao::Unidade: return lucUnidade;
    case TNivelInstituicao::Curso: return lucCurso;
    default: return lucInstituicao;
    }
}

// Any combo that is not organ, unit or course counts as the institution level, so the acronym and
// name combos both map here.
TNivelInstituicao TtkvConInstituicao::nivelDoCombo(const TtkvLookupCombo* combo) const
{
    if (combo == lucOrgao) return TNivelInstituicao::Orgao;
    if (combo == lucUnidade) return TNivelInstituicao::Unidade;
    if (combo == lucCurso) return TNivelInstituicao::Curso;
    return TNivelInstituicao::Instituicao;
}

void TtkvConInstituicao::DefineDatabase(TDAODatabase* database)
{
    DefineDatabaseServico(database);
}

void TtkvConInstituicao::DefineEstiloInterface(TtkvEstiloInterfaceInstituicao estilo)
{
    m_interface = estilo;
    aplicaInterface();
}

// eiiCVORB puts country and state on two rows with right-aligned labels and shows only the state's
// description. The other layout shares one row and shows code and description.
void TtkvConInstituicao::aplicaInterface()
{
    if (m_interface == eiiCVORB) {
        pnlPais->setFixedHeight(63);
        lblPais->setGeometry(7, 17, 120, 16);
        lblPais->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lucPais->setGeometry(128, 13, 250, 22);
        lblUF->setGeometry(7, 41, 120, 16);
        lblUF->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lucUF->setGeometry(128, 37, 250, 22);
        lucUF->SetListField(QStringLiteral("DSC_UF"));
        btnLimpaFiltro->move(445, 11);
    } else {
        pnlPais->setFixedHeight(46);
        lblPais->setGeometry(8, 17, 26, 16);
        lblPais->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lucPais->setGeometry(35, 13, 266, 22);
        lblUF->setGeometry(308, 17, 20, 16);
        lblUF->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lucUF->setGeometry(328, 13, 41, 22);
        lucUF->SetListField(QStringLiteral("SGL_UF;DSC_UF"));
        btnLimpaFiltro->move(397, 1);
    }
    // Resyncs only once the record has its row, which does not happen during construction.
    if (m_estado.cdsRegistroTela.Active() && !m_estado.cdsRegistroTela.IsEmpty()) sincroniza();
}

void TtkvConInstituicao::ConfiguraSelecao(const QString& identificador, const QString& codigoInicial,
                                          bool usarTabelaOutra, bool instituicoesEnsino,
                                          TtkvInstEstiloAbertura estilo, const QString& paisPadrao,
                                          const QString& codigoNivel, const QString& codigoCurso)
{
    // While the state is rebuilt every muda reaches sincroniza and returns early. The flag is
    // reset even when configuration throws, and one full sincroniza runs at the end.
    m_sincronizando = true;
    try {
        m_estado.ConfiguraSelecao(identificador, codigoInicial, usarTabelaOutra, instituicoesEnsino, estilo,
                                  paisPadrao, codigoNivel, codigoCurso);
    } catch (...) {
        m_sincronizando = false;
        throw;
    }
    m_sincronizando = false;
    setWindowTitle(m_estado.Titulo());
    sincroniza();
}

void TtkvConInstituicao::sincroniza()
{
    if (m_sincronizando) return;
    m_sincronizando = true;
    // Clears the flag on every exit, including an exception.
    struct Fim { bool& b; ~Fim() { b = false; } } fim{m_sincronizando};
    TtkvSelecaoInstituicao& e = m_estado;
    // The lists follow their datasets through the combos' links; the keys come from the state.
    lucPais->SetKeyValue(e.Pais());
    lucUF->SetKeyValue(e.UF());
    lucSigla->SetKeyValue(e.Instituicao());
    lucInstituicao->SetKeyValue(e.Instituicao());
    lucOrgao->SetKeyValue(e.Orgao());
    lucUnidade->SetKeyValue(e.Unidade());
    lucCurso->SetKeyValue(e.Curso());

    // A country without states has no state combo.
    lblUF->setVisible(e.UFVisivel());
    lucUF->setVisible(e.UFVisivel());
    lucUF->setFocusPolicy(e.UFVisivel() ? Qt::StrongFocus : Qt::NoFocus);

    // Panels of the levels the style offers; the list panel holds the visible rows + 4 pixels.
    int topo = 0;
    for (TNivelInstituicao n : {TNivelInstituicao::Instituicao, TNivelInstituicao::Orgao, TNivelInstituicao::Unidade,
                                TNivelInstituicao::Curso}) {
        QFrame* p = m_painel[idx(n)];
        const bool mostra = e.NivelOferecido(n);
        p->setVisible(mostra);
        if (mostra) {
            p->setGeometry(0, topo, 490, 28);
            topo += 28;
        }
        m_edicao[idx(n)]->setVisible(e.EdicaoVisivel(n));
    }
    pnlLista->setFixedHeight(topo + 4);
    pnlPais->setGeometry(0, 0, 490, pnlPais->height());
    pnlLista->setGeometry(0, pnlPais->height(), 490, topo + 4);
    pnlLocalJanelas->setMinimumSize(490, pnlPais->height() + topo + 4);

    // An open list shows the window colour, a closed one the button face.
    const QPalette base = QApplication::palette();
    auto pinta = [&](TtkvLookupCombo* c, bool aberta) {
        c->SetColor(aberta ? base.color(QPalette::Base) : base.color(QPalette::Button));
    };
    pinta(lucSigla, e.ListaAberta(TNivelInstituicao::Instituicao));
    pinta(lucInstituicao, e.ListaAberta(TNivelInstituicao::Instituicao));
    pinta(lucOrgao, e.ListaAberta(TNivelInstituicao::Orgao));
    pinta(lucUnidade, e.ListaAberta(TNivelInstituicao::Unidade));
    pinta(lucCurso, e.ListaAberta(TNivelInstituicao::Curso));
    aplicaTravas();
}

void TtkvConInstituicao::aplicaTravas()
{
    // A locked institution also locks the country. It further disables the state, acronym and name
    // combos and the edit buttons at index 0. Those are only disabled here, never enabled again.
    const bool travaPais = m_estado.bolTravaPais || m_estado.bolTravaInstituicao;
    lucPais->setEnabled(!travaPais);
    if (m_estado.bolTravaInstituicao) {
        lucUF->setEnabled(false);
        lucSigla->setEnabled(false);
        lucInstituicao->setEnabled(false);
        m_modifica[0]->setEnabled(false);
        m_apaga[0]->setEnabled(false);
    }
    btnLimpaFiltro->setButtonEnabled(!travaPais);
}

void TtkvConInstituicao::escolhido(TtkvLookupCombo* combo)
{
    if (m_sincronizando) return;
    const QVariant k = combo->KeyValue();
    // A null or invalid key becomes an empty code, which clears the level and everything below it.
    const QString chave = k.isValid() && !k.isNull() ? k.toString() : QString();
    if (combo == lucPais) m_estado.DefinePais(chave);
    else if (combo == lucUF) m_estado.DefineUF(chave);
    else m_estado.Define(nivelDoCombo(combo), chave);
}

bool TtkvConInstituicao::enterConfirma(const TtkvLookupCombo* combo) const
{
    const auto mostra = [this](TNivelInstituicao n) { return m_estado.NivelOferecido(n); };
    // In ieaInstituicaoOrgao, for example, Enter confirms from the organ combo but not from the
    // institution combo.
    if (combo == lucCurso || combo == lucUnidade) return true;
    if (combo == lucOrgao) return !mostra(TNivelInstituicao::Unidade);
    if (combo == lucSigla || combo == lucInstituicao)
        return !mostra(TNivelInstituicao::Orgao) && !mostra(TNivelInstituicao::Curso);
    return false;
}

void TtkvConInstituicao::novoNoCombo(TtkvLookupCombo* combo)
{
    const QString texto = combo->SearchText().trimmed();
    // Blank text adds nothing.
    if (texto.isEmpty()) return;
    // A text that is not in the list: a new own entry.
    if (m_estado.NovoItem(nivelDoCombo(combo), texto, combo == lucSigla)) Confirma();
}

void TtkvConInstituicao::btnConfirmaClick(QObject*)
{
    if (!m_estado.VerificaConfirmacao()) {
        // Sends the user back to the missing course when its combo is visible.
        if (lucCurso->isVisible()) lucCurso->setFocus();
        return;
    }
    Confirma();
}

QString TtkvConInstituicao::PalavraChaveAjuda() const
{
    return TopicoAjudaEstiloInstituicao(m_estado.Estilo());
}

// Focus goes to the first step still open: the country, then the institution, then the level below
// it that the style offers.
QWidget* TtkvConInstituicao::primeiroFoco() const
{
    if (m_estado.Pais().isEmpty()) return lucPais;
    if (m_estado.Instituicao().isEmpty()) return lucSigla;
    switch (m_estado.Estilo()) {
    case ieaInstituicaoOrgao: return lucOrgao;
    case ieaInstituicaoOrgaoUnidade: return m_estado.Orgao().isEmpty() ? lucOrgao : lucUnidade;
    case ieaInstituicaoCurso: return lucCurso;
    default: return lucSigla;
    }
}

void TtkvConInstituicao::FormShow()
{
    TfTelarAppEdicaoAuxiliar::FormShow();
    sincroniza();
    QWidget* foco = primeiroFoco();
    // Focus is set only on a widget that is enabled and visible, so a locked combo is skipped.
    if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
}
