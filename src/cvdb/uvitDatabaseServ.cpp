/*
 * Serves institutions, organs, units, courses, areas of knowledge and project teams from the
 * database set by DefineDatabaseServico. Each method takes a named statement of the
 * "uvitDatabaseServ" unit from the embedded SQL catalogue, binds values converted to the types the
 * statement declares, and either executes it or copies its rows into a client dataset the caller
 * supplies. Institution codes have twelve digits: the first four give the institution, the next
 * two the organ, the next three the unit and the next two the origin, where "99" marks the
 * researcher's own entries. A code is valid only when DigitoVerificador of its first eleven digits
 * gives back the whole code. Every method reaches the database through database(), which connects
 * first and raises when no database has been set.
 */
#include "cvdb/uvitDatabaseServ.h"
#include "platform/Texto.h"
#include "platform/ControlesSuspensos.h"

#include "components/utkvGeral.h"
#include "cvdb/DaoDatabase.h"
#include "platform/Application.h"

#include <cmath>
#include <initializer_list>
#include <memory>

using namespace plat;

namespace {

using plat::tr8;

// The catalogue unit that every statement in this file is looked up in.
const QString kUnidade = QStringLiteral("uvitDatabaseServ");

// Shared by the whole module. The database is only pointed to here and never freed; the single
// service object is created by CriaServicoInstituicao and destroyed by LiberaServicoInstituicao.
TDAODatabase* g_database = nullptr;
std::unique_ptr<TvitConIntituicaoServ> g_servico;

const jetsql::SqlQuery& sqlDe(const char* nome)
{
    // query raises when the statement is absent. A catalogue error that is not an EDAOError is
    // raised again as one with the same message, so callers deal with a single error type.
    try {
        return jetsql::SqlCatalogue::embedded().query(kUnidade, QString::fromLatin1(nome));
    } catch (const EDAOError&) {
        throw;
    } catch (const plat::Exception& e) {
        throw EDAOError(e.message());
    }
}

using Valores = std::initializer_list<std::pair<const char*, QVariant>>;

// Values by the types the statement declares: text stays text (null stays null), int
// becomes an integer.
TDAOParamValues tipados(const jetsql::SqlQuery& q, Valores valores)
{
    TDAOParamValues out;
    // Values are bound in the order given. A name the statement does not declare keeps its value
    // unconverted. Example: 1 passed for a parameter declared as text binds "1", and "123" passed
    // for an int parameter binds 123.
    for (const auto& [nome, valor] : valores) {
        const QString n = QString::fromLatin1(nome);
        const jetsql::SqlParam* p = q.param(n);
        QVariant v = valor;
        if (v.isValid() && !v.isNull() && p) {
            if (p->type == jetsql::SqlParam::Type::Int) v = QVariant(qlonglong(v.toLongLong()));
            else if (p->type == jetsql::SqlParam::Type::Real) v = QVariant(v.toDouble());
            else v = QVariant(v.toString());
        }
        out << qMakePair(n, v);
    }
    return out;
}

// A query object for one call, opened; freed by the caller's scope.
std::unique_ptr<TDAOQuery> abre(TDAODatabase& db, const char* nome, Valores valores = {},
                                const QString& tabela = QString())
{
    const jetsql::SqlQuery& q = sqlDe(nome);
    auto query = std::make_unique<TDAOQuery>();
    query->SetDatabase(&db);
    query->LoadQuery(q);
    // These query objects are only read, so write-through is turned off.
    query->SetWriteThrough(false);
    for (const auto& [n, v] : tipados(q, valores)) query->ParamByName(n).SetValue(v);
    // The NomeTabela macro is set only when a table is named; otherwise the text keeps it
    // unsubstituted.
    if (!tabela.isEmpty()) query->SetMacro(QStringLiteral("NomeTabela"), tabela);
    query->Open();
    return query;
}

int executa(TDAODatabase& db, const char* nome, Valores valores)
{
    const jetsql::SqlQuery& q = sqlDe(nome);
    // Gives back ExecSQL's result. AlteraInstituicao and alteraEntrada treat 0 as no row changed.
    return db.ExecSQL(q.sql, tipados(q, valores));
}

QVariant valor(TDAODatabase& db, const char* nome, Valores valores, const QString& tabela = QString())
{
    const jetsql::SqlQuery& q = sqlDe(nome);
    QHash<QString, QString> macros;
    if (!tabela.isEmpty()) macros.insert(QStringLiteral("NomeTabela"), tabela);
    // Callers treat an invalid result as no row found; see LocalizaInstituicaoPorSigla.
    return db.SelectValue(q.sql, tipados(q, valores), macros);
}

QString texto(const QVariant& v) { return v.isValid() ? v.toString() : QString(); }

// An index past the end gives an invalid variant, so a short key or values list binds null.
QVariant item(const QVariantList& lista, int i) { return i < lista.size() ? lista[i] : QVariant(); }

// Text of a values-array item for a statement: an empty or missing item binds null.
QVariant textoOuNulo(const QVariantList& lista, int i)
{
    // Example: index 5 of a three-item list binds null, and an item holding 7 binds the text "7".
    const QVariant v = item(lista, i);
    if (!v.isValid() || v.isNull()) return {};
    return QVariant(v.toString());
}

// One field definition passed to redefine: name, type, size and whether it is required.
struct Campo {
    const char* nome;
    TFieldType tipo;
    int tamanho;
    bool obrigatorio;
};

// Empties the caller's dataset and gives it these fields.
void redefine(TClientDataSet& ds, std::initializer_list<Campo> campos)
{
    // Closing drops any rows the dataset held, and the index settings are cleared before the field
    // definitions are replaced.
    ds.Close();
    ds.SetIndexName(QString());
    ds.SetIndexFieldNames(QString());
    ds.IndexDefs().Clear();
    ds.FieldDefs().Clear();
    for (const Campo& c : campos) ds.FieldDefs().Add(QString::fromLatin1(c.nome), c.tipo, c.tamanho, c.obrigatorio);
    ds.CreateDataSet();
}

void defineElementos(TClientDataSet& ds)
{
    // The layout of the team lists built by ListaElementos and BuscaElemento. GravaElemento reads
    // CODE, TEXT, CITA and RESP back from the same layout.
    redefine(ds, {{"ORDER", ftInteger, 0, false},
                  {"TEXT", ftString, 60, false},
                  {"CODE", ftInteger, 0, false},
                  {"CITA", ftString, 60, false},
                  {"RESP", ftString, 1, false}});
}

void defineInstituicoes(TClientDataSet& ds)
{
    // The layout LocalizaInstituicao fills, one row per institution found.
    redefine(ds, {{"NME_INST", ftString, 75, false},
                  {"SGL_INST", ftString, 16, false},
                  {"COD_INST", ftString, 12, false},
                  {"COD_INST_MACRO", ftString, 12, false},
                  {"NRO_ID_TARQ", ftString, 16, false},
                  {"SGL_PAIS", ftString, 3, false},
                  {"SGL_UF", ftString, 2, false},
                  {"STA_AGENCIA_FOMENTO", ftString, 1, false},
                  {"COD_INST_TARQ", ftString, 12, false}});
}

// Sets a field when the caller's dataset has it (organ and unit lists leave some out).
void poe(TDataSet& ds, const char* nome, const QVariant& v)
{
    // A field the dataset lacks is skipped without error.
    if (TField* f = ds.FindField(QString::fromLatin1(nome))) f->SetAsVariant(v);
}

// "new": the field's new value, else its old value, else its current value.
QVariant novo(TDataSet& ds, const char* nome)
{
    // GravaElemento takes the values to write from here and the values that identify the existing
    // database row from velho.
    const TField& f = ds.FieldByName(QString::fromLatin1(nome));
    QVariant v = f.NewValue();
    if (v.isValid()) return v;
    v = f.OldValue();
    if (v.isValid()) return v;
    return f.AsVariant();
}

QVariant velho(TDataSet& ds, const char* nome)
{
    return ds.FieldByName(QString::fromLatin1(nome)).OldValue();
}

// Zero-padded to n: shorter texts get zeros on the left. A number that does not fit would
// silently become another entry's code, so it is refused.
QString preenche(const QVariant& maximo, int n)
{
    // Example: 41.6 with n = 4 rounds to 42 and gives "0042", and null gives "0000". 10000 with n
    // = 4 gives "10000", five characters, which raises.
    qint64 v = 0;
    if (maximo.isValid() && !maximo.isNull()) v = qint64(std::llround(maximo.toDouble()));
    QString s = QString::number(v).rightJustified(n, QLatin1Char('0'));
    if (s.size() > n) throw EDAOError(tr8("Não há mais códigos livres para novas entradas (%1)").arg(s));
    return s;
}

// CopiaDataSet redefines the caller's list; an index it had would name fields that may no
// longer exist, so the list starts without one.
void copia(TClientDataSet& ds, TDataSet& origem)
{
    ds.Close();
    ds.SetIndexName(QString());
    ds.SetIndexFieldNames(QString());
    ds.IndexDefs().Clear();
    // The source query stays owned by the caller; copia only reads it.
    CopiaDataSet(ds, origem);
}

// The message that replaces any error raised by a delete of an institution, organ or course.
const QString kErroDependentes = QStringLiteral("Existem registros dependentes. Exclusão abortada!");

} // namespace

// ==== Institution codes ================================================================================

bool CodigoInstituicaoValido(const QString& codigo)
{
    // Example: an eleven-character code or one containing a letter is refused before
    // DigitoVerificador is called.
    if (codigo.size() != 12) return false;
    for (QChar c : codigo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return DigitoVerificador(codigo.left(11)) == codigo;
}

void ValidaCodigoInstituicao(const QString& codigo)
{
    if (!CodigoInstituicaoValido(codigo))
        throw EDAOError(tr8("Código de instituição inválido: \"%1\"").arg(codigo));
}

// Only characters 9 and 10 are read, so a code shorter than eleven characters is simply not own.
bool CodigoProprio(const QString& codigo) { return codigo.mid(9, 2) == QLatin1String("99"); }

TNivelCodigo NivelCodigo(const QString& codigo)
{
    // Example: with characters 4 to 8 "00000" the code is an institution; with only 6 to 8 "000"
    // it is an organ; anything else is a unit.
    if (codigo.mid(4, 5) == QLatin1String("00000")) return TNivelCodigo::Instituicao;
    if (codigo.mid(6, 3) == QLatin1String("000")) return TNivelCodigo::Orgao;
    return TNivelCodigo::Unidade;
}

namespace {
// All changes to own entries pass through here: the code must be valid and its origin must be 99.
void exigeProprio(const QString& codigo)
{
    ValidaCodigoInstituicao(codigo);
    if (!CodigoProprio(codigo))
        throw EDAOError(tr8("O código \"%1\" não é de uma entrada própria do pesquisador (origem 99)").arg(codigo));
}
} // namespace

// ==== Module-wide references ===========================================================================

void DefineDatabaseServico(TDAODatabase* db) { g_database = db; }
TDAODatabase* DatabaseServico() { return g_database; }
IvitConIntituicaoServ* ServicoInstituicao() { return g_servico.get(); }
void CriaServicoInstituicao()
{
    // Creates the object once; later calls keep the existing one. ServicoInstituicao gives null
    // until this runs or after LiberaServicoInstituicao.
    if (!g_servico) g_servico = std::make_unique<TvitConIntituicaoServ>();
}
void LiberaServicoInstituicao() { g_servico.reset(); }

TDAODatabase& TvitConIntituicaoServ::database() const
{
    if (!g_database) throw EDAOError(tr8("Faltando associar database a camada de acesso a base"));
    // Every call of the service goes through here, so Conecta runs before each use of the
    // database.
    g_database->Conecta();
    return *g_database;
}

// ==== Co-authors and project teams ======================================================================

void TvitConIntituicaoServ::ListaCoautores(int tipo, const QVariantList& chave, TClientDataSet& ds)
{
    // Only tipo 1 is listed; any other value leaves the dataset as it was.
    if (tipo != 1) return;
    TDAODatabase& db = database();
    const QString id = texto(item(chave, 0));
    plat::TControlesSuspensos semControles(ds);
    // The researcher comes first, with CODE -1, followed by one row per co-author.
    redefine(ds, {{"CODE", ftInteger, 0, true}, {"TEXT", ftString, 60, false}, {"CITA", ftString, 60, false}});
    {
        // Scoped so that this query is freed before the co-author query is opened.
        auto q = abre(db, "ListaCoautores.Pesquisador", {{"0", id}});
        if (!q->IsEmpty()) {
            const QString nome = q->FieldByName(QStringLiteral("NME_RH")).AsString();
            ds.Append();
            poe(ds, "CODE", -1);
            poe(ds, "TEXT", nome);
            poe(ds, "CITA", FormaCitacao(nome));
            ds.Post();
        }
    }
    auto q = abre(db, "ListaCoautores.Coautores", {{"0", id}});
    for (q->First(); !q->Eof(); q->Next()) {
        ds.Append();
        poe(ds, "CODE", q->FieldByName(QStringLiteral("SEQ_COAUTOR")).AsVariant());
        poe(ds, "TEXT", q->FieldByName(QStringLiteral("NME_COAUTOR")).AsVariant());
        poe(ds, "CITA", q->FieldByName(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA")).AsVariant());
        ds.Post();
    }
}

void TvitConIntituicaoServ::ListaElementos(int tipo, const QVariantList& chave, TClientDataSet& ds)
{
    if (tipo != 1) return;
    TDAODatabase& db = database();
    plat::TControlesSuspensos semControles(ds);
    defineElementos(ds);
    // The responsible member gets ORDER 1, the researcher 1 or 2, and the rest count up from 3.
    // Example: A (not responsible), B (responsible), C gives A 3, B 1 and C 4, because B does not
    // advance the counter. The researcher is then 2, with RESP N.
    int contador = 3;
    bool comResponsavel = false;
    {
        auto q = abre(db, "ListaElementos.Equipe",
                      {{"0", item(chave, 0)}, {"1", item(chave, 1)}, {"2", item(chave, 2)}, {"3", item(chave, 3)}});
        for (q->First(); !q->Eof(); q->Next()) {
            ds.Append();
            poe(ds, "ORDER", contador);
            poe(ds, "CODE", q->FieldByName(QStringLiteral("SEQ_COAUTOR")).AsVariant());
            poe(ds, "TEXT", q->FieldByName(QStringLiteral("NME_COAUTOR")).AsVariant());
            poe(ds, "CITA", q->FieldByName(QStringLiteral("NME_CITACAO_BIBLIOGRAFICA")).AsVariant());
            // The comparison is made after upper-casing, so "s" also marks the responsible member.
            if (q->FieldByName(QStringLiteral("STA_RESPONSAVEL")).AsString().toUpper() == QLatin1String("S")) {
                poe(ds, "RESP", QStringLiteral("S"));
                poe(ds, "ORDER", 1);
                comResponsavel = true;
            } else {
                poe(ds, "RESP", QStringLiteral("N"));
            }
            const bool primeiro = ds.FieldByName(QStringLiteral("ORDER")).AsInteger() == 1;
            ds.Post();
            if (!primeiro) ++contador;
        }
    }
    auto q = abre(db, "ListaElementos.Pesquisador", {{"0", item(chave, 0)}});
    if (!q->IsEmpty()) {
        const QString nome = q->FieldByName(QStringLiteral("NME_RH")).AsString();
        ds.Append();
        // With no responsible member the researcher takes ORDER 1 and RESP S.
        poe(ds, "ORDER", comResponsavel ? 2 : 1);
        poe(ds, "CODE", -1);
        poe(ds, "TEXT", nome);
        poe(ds, "CITA", FormaCitacao(nome));
        poe(ds, "RESP", comResponsavel ? QStringLiteral("N") : QStringLiteral("S"));
        ds.Post();
    }
}

void TvitConIntituicaoServ::BuscaElemento(int tipo, const QVariantList& chaveElemento, TClientDataSet& ds, int ordem)
{
    if (tipo != 1) return;
    // Only items 0 and 4 of the element key are bound. No row found leaves the dataset untouched.
    auto q = abre(database(), "BuscaElemento", {{"0", item(chaveElemento, 0)}, {"1", item(chaveElemento, 4)}});
    if (q->IsEmpty()) return;
    // The layout is defined only when the dataset is closed, so the found member is appended to an
    // existing list at the order given. RESP and CITA are left unset.
    if (!ds.Active()) defineElementos(ds);
    ds.Append();
    poe(ds, "ORDER", ordem);
    poe(ds, "TEXT", q->FieldByName(QStringLiteral("NME_COAUTOR")).AsVariant());
    poe(ds, "CODE", q->FieldByName(QStringLiteral("SEQ_COAUTOR")).AsVariant());
    ds.Post();
}

void TvitConIntituicaoServ::GravaElemento(int tipo, const QVariantList& chave, TUpdateKind atualizacao, TDataSet& ds)
{
    // Runs once per record of a change packet. tipo 1 writes team rows under key items 0 to 3, and
    // tipo 2 writes co-authors under item 0; any other tipo writes nothing, though it still
    // connects.
    TDAODatabase& db = database();
    const QVariant k0 = item(chave, 0), k1 = item(chave, 1), k2 = item(chave, 2), k3 = item(chave, 3);
    if (tipo == 1) {
        switch (atualizacao) {
        case ukModify:
            // The old CODE finds the member, and the new CODE and RESP replace its values.
            executa(db, "GravaElemento.EquipeAltera",
                    {{"0", k0}, {"1", k1}, {"2", k2}, {"3", k3}, {"4", velho(ds, "CODE")},
                     {"5", novo(ds, "CODE")}, {"6", novo(ds, "RESP")}});
            break;
        case ukInsert:
            executa(db, "GravaElemento.EquipeInclui",
                    {{"0", k0}, {"1", k1}, {"2", k2}, {"3", k3}, {"4", novo(ds, "CODE")}, {"5", novo(ds, "RESP")}});
            break;
        case ukDelete:
            executa(db, "GravaElemento.EquipeExclui",
                    {{"0", k0}, {"1", k1}, {"2", k2}, {"3", k3}, {"4", velho(ds, "CODE")}});
            break;
        }
    } else if (tipo == 2) {
        switch (atualizacao) {
        case ukModify:
            executa(db, "GravaElemento.CoautorAltera",
                    {{"0", k0}, {"1", velho(ds, "CODE")}, {"2", novo(ds, "TEXT")}, {"3", novo(ds, "CITA")}});
            break;
        case ukInsert:
            executa(db, "GravaElemento.CoautorInclui",
                    {{"0", k0}, {"1", novo(ds, "CODE")}, {"2", novo(ds, "TEXT")}, {"3", novo(ds, "CITA")}});
            break;
        case ukDelete:
            executa(db, "GravaElemento.CoautorExclui", {{"0", k0}, {"1", velho(ds, "CODE")}});
            break;
        }
    }
}

// ==== Connection and transactions ======================================================================

void TvitConIntituicaoServ::Conecta() { database(); }
// Transactions go straight to the shared database, so they span every statement that other service
// methods run in between.
void TvitConIntituicaoServ::IniciaTransacao() { database().StartTransaction(); }
void TvitConIntituicaoServ::ConfirmaTransacao() { database().Commit(true); }
void TvitConIntituicaoServ::DesfazTransacao() { database().Rollback(); }

// ==== Countries, states, levels =========================================================================

void TvitConIntituicaoServ::ListaPaises(TClientDataSet& ds)
{
    auto q = abre(database(), "ListaPaises");
    // The query is freed when the method returns, after its rows have been copied.
    copia(ds, *q);
}

void TvitConIntituicaoServ::ListaNiveisCurso(TClientDataSet& ds)
{
    auto q = abre(database(), "ListaNiveisCurso");
    copia(ds, *q);
}

void TvitConIntituicaoServ::ListaNiveis(TClientDataSet& ds)
{
    auto q = abre(database(), "ListaNiveis");
    copia(ds, *q);
}

void TvitConIntituicaoServ::ListaUFs(TClientDataSet& ds, const QString& pais)
{
    TDAODatabase& db = database();
    // This query only reveals whether the state rows carry a country column, SGL_PAIS.
    auto q = abre(db, "ListaUFs.Colunas");
    const bool temPais = q->FindField(QStringLiteral("SGL_PAIS")) != nullptr;
    // With a country column, the states of the given country are listed. Without one, the whole
    // list is given, but only for "BRA"; any other country gets an empty dataset that still has
    // the two fields.
    const bool lista = pais == QLatin1String("BRA") || temPais;
    // Assigning the new query frees the previous one. When nothing is listed, q is still the first
    // query, which supplies the field types used below.
    if (lista) q = temPais ? abre(db, "ListaUFs.PorPais", {{"pSglPais", pais}}) : abre(db, "ListaUFs.Todas");
    const TField& uf = q->FieldByName(QStringLiteral("SGL_UF"));
    const TField& dsc = q->FieldByName(QStringLiteral("DSC_UF"));
    plat::TControlesSuspensos semControles(ds);
    ds.Close();
    ds.SetIndexName(QString());
    ds.SetIndexFieldNames(QString());
    ds.IndexDefs().Clear();
    ds.FieldDefs().Clear();
    // Type, size and required flag are copied from the source fields.
    ds.FieldDefs().Add(QStringLiteral("SGL_UF"), uf.DataType(), uf.Size(), uf.Required());
    // Room for the closing "{INTERESTADUAL}" row.
    ds.FieldDefs().Add(QStringLiteral("DSC_UF"), dsc.DataType(),
                       dsc.DataType() == ftString ? std::max(dsc.Size(), 15) : dsc.Size(), dsc.Required());
    ds.CreateDataSet();
    if (lista) {
        for (q->First(); !q->Eof(); q->Next())
            ds.AppendRecord({uf.AsVariant(), dsc.AsVariant()});
        ds.AppendRecord({QStringLiteral("ZZ"), QStringLiteral("{INTERESTADUAL}")});
        // Merged so that the appended rows are not left as pending changes of the list.
        ds.MergeChangeLog();
    }
    ds.SetIndexFieldNames(QStringLiteral("DSC_UF"));
    ds.First();
}

void TvitConIntituicaoServ::ListaCodigosNivel(TClientDataSet& ds)
{
    redefine(ds, {{"CODIGO", ftString, 2, false}});
    // A fixed list of five level codes, not read from the database.
    for (const char* c : {"MD", "GD", "GM", "GG", "DM"}) ds.AppendRecord({QString::fromLatin1(c)});
    ds.First();
}

// ==== Tables of own entries ===============================================================================

namespace {
std::unique_ptr<TDAOTable> abreTabela(TDAODatabase& db, const char* tabela)
{
    auto t = std::make_unique<TDAOTable>();
    t->SetName(QString::fromLatin1(tabela));
    t->SetDatabase(&db);
    t->SetTableName(QString::fromLatin1(tabela));
    // FindKey({id, codigo}) in IncluiArea, AlteraArea and ExcluiArea searches this index. The
    // caller owns the table that is returned.
    t->SetIndexName(QStringLiteral("PrimaryKey"));
    t->Open();
    return t;
}
} // namespace

std::unique_ptr<TDAOTable> TvitConIntituicaoServ::TabelaInstituicaoOutra()
{
    return abreTabela(database(), "EN_INSTITUICAO_OUTRA");
}

std::unique_ptr<TDAOTable> TvitConIntituicaoServ::TabelaCursoOutro()
{
    return abreTabela(database(), "EN_CURSO_OUTRO");
}

std::unique_ptr<TDAOTable> TvitConIntituicaoServ::TabelaAreaOutra()
{
    return abreTabela(database(), "EN_AREA_CONHEC_OUTRA");
}

// ==== Institutions =========================================================================================

void TvitConIntituicaoServ::ListaInstituicoes(TClientDataSet& ds, const QString& id, const QString& pais,
                                              const QString& uf, int tipoLista, bool somenteEnsino,
                                              const QString& codigoNivel)
{
    // The state is bound only for Brazil with a state given; otherwise it binds null.
    const bool porEstado = pais == QLatin1String("BRA") && !uf.isEmpty();
    // Example: tipoLista 3 with level "MD" binds 1, while level "CT" binds 0 whatever the other
    // arguments are.
    const bool ensino = (somenteEnsino || tipoLista == 3) && codigoNivel != QLatin1String("CT");
    auto q = abre(database(), "ListaInstituicoes",
                  {{"pSglPais", pais}, {"pSglUF", porEstado ? QVariant(uf) : QVariant()},
                   {"pSomenteEnsino", ensino ? 1 : 0}, {"pId", id}});
    copia(ds, *q);
}

void TvitConIntituicaoServ::ListaOrgaos(TClientDataSet& ds, const QString& id, const QString& codigoInstituicao)
{
    // Both the code as given and its internal form are bound; for an own code the two are the
    // same.
    const QString interno = CodigoInterno(codigoInstituicao);
    auto q = abre(database(), "ListaOrgaos",
                  {{"pCodigo", codigoInstituicao}, {"pCodigoInterno", interno}, {"pId", id}});
    copia(ds, *q);
}

void TvitConIntituicaoServ::ListaUnidades(TClientDataSet& ds, const QString& id, const QString& codigoOrgao)
{
    const QString interno = CodigoInterno(codigoOrgao);
    auto q = abre(database(), "ListaUnidades", {{"pCodigo", codigoOrgao}, {"pId", id}, {"pCodigoInterno", interno}});
    copia(ds, *q);
}

bool TvitConIntituicaoServ::LocalizaInstituicao(const QString& id, const QString& codigo, TClientDataSet& ds)
{
    TDAODatabase& db = database();
    // The layout is defined only when the dataset is closed, so repeated calls add rows.
    if (!ds.Active()) defineInstituicoes(ds);
    {
        auto q = abre(db, "LocalizaInstituicao.Referencia", {{"0", codigo}});
        if (!q->IsEmpty()) {
            ds.Append();
            poe(ds, "NME_INST", q->FieldByName(QStringLiteral("NME_INST")).AsVariant());
            poe(ds, "SGL_INST", q->FieldByName(QStringLiteral("SGL_INST")).AsVariant());
            // For a catalogue entry, COD_INST_VITRUM fills COD_INST, and the entry's own COD_INST
            // fills COD_INST_TARQ.
            poe(ds, "COD_INST", q->FieldByName(QStringLiteral("COD_INST_VITRUM")).AsVariant());
            poe(ds, "COD_INST_MACRO", q->FieldByName(QStringLiteral("COD_INST_MACRO")).AsVariant());
            poe(ds, "NRO_ID_TARQ", id);
            poe(ds, "SGL_PAIS", q->FieldByName(QStringLiteral("SGL_PAIS")).AsVariant());
            poe(ds, "SGL_UF", q->FieldByName(QStringLiteral("SGL_UF")).AsVariant());
            poe(ds, "STA_AGENCIA_FOMENTO", q->FieldByName(QStringLiteral("STA_AGENCIA_FOMENTO")).AsVariant());
            poe(ds, "COD_INST_TARQ", q->FieldByName(QStringLiteral("COD_INST")).AsVariant());
            ds.Post();
            return true;
        }
    }
    // Tried only when the catalogue has no row. An own entry's COD_INST_OUTRA fills both COD_INST
    // and COD_INST_TARQ. When neither lookup finds a row the method returns false and adds
    // nothing.
    auto q = abre(db, "LocalizaInstituicao.Propria", {{"0", id}, {"1", codigo}});
    if (q->IsEmpty()) return false;
    ds.Append();
    poe(ds, "NME_INST", q->FieldByName(QStringLiteral("NME_INST")).AsVariant());
    poe(ds, "SGL_INST", q->FieldByName(QStringLiteral("SGL_INST")).AsVariant());
    poe(ds, "COD_INST", q->FieldByName(QStringLiteral("COD_INST_OUTRA")).AsVariant());
    poe(ds, "COD_INST_MACRO", q->FieldByName(QStringLiteral("COD_INST")).AsVariant());
    poe(ds, "NRO_ID_TARQ", id);
    poe(ds, "SGL_PAIS", q->FieldByName(QStringLiteral("SGL_PAIS")).AsVariant());
    poe(ds, "SGL_UF", q->FieldByName(QStringLiteral("SGL_UF")).AsVariant());
    poe(ds, "STA_AGENCIA_FOMENTO", q->FieldByName(QStringLiteral("STA_AGENCIA_FOMENTO")).AsVariant());
    poe(ds, "COD_INST_TARQ", q->FieldByName(QStringLiteral("COD_INST_OUTRA")).AsVariant());
    ds.Post();
    return true;
}

bool TvitConIntituicaoServ::LocalizaInstituicaoPorSigla(const QString& id, const QString& pais, TClientDataSet& ds,
                                                        const QString& sigla)
{
    TDAODatabase& db = database();
    // The catalogue is searched first and own entries second. The code found is then passed to
    // LocalizaInstituicao, which appends the row.
    QVariant codigo = valor(db, "LocalizaInstituicaoPorSigla.Referencia", {{"0", sigla}, {"1", pais}});
    if (codigo.isValid()) return LocalizaInstituicao(id, codigo.toString(), ds);
    codigo = valor(db, "LocalizaInstituicaoPorSigla.Propria", {{"0", id}, {"1", sigla}, {"2", pais}});
    if (codigo.isValid()) return LocalizaInstituicao(id, codigo.toString(), ds);
    return false;
}

QVariant TvitConIntituicaoServ::DadosInstituicao(const QString& id, const QString& codigo)
{
    auto q = abre(database(), "DadosInstituicao", {{"pCodigo", codigo}, {"pId", id}});
    if (q->IsEmpty()) return {};
    QVariantList dados;
    // Null columns become empty strings, so a found row always gives five strings. ListaCursos
    // reads items 2 and 3 as country and state.
    for (int i = 0; i < 5; ++i) dados << QVariant(q->Fields(i).AsString().isNull() ? QString(QLatin1String("")) : q->Fields(i).AsString());
    return dados;
}

QVariant TvitConIntituicaoServ::DadosCurso(const QString& id, const QString& curso)
{
    auto q = abre(database(), "DadosCurso", {{"pCodigo", curso}, {"pId", id}});
    if (q->IsEmpty()) return {};
    QVariantList dados;
    // The same as DadosInstituicao, with four columns.
    for (int i = 0; i < 4; ++i) dados << QVariant(q->Fields(i).AsString().isNull() ? QString(QLatin1String("")) : q->Fields(i).AsString());
    return dados;
}

QString TvitConIntituicaoServ::NomePais(const QString& pais)
{
    return texto(valor(database(), "NomePais", {{"pSglPais", pais}}));
}

QString TvitConIntituicaoServ::NomeUF(const QString& uf)
{
    return texto(valor(database(), "NomeUF", {{"pSglUF", uf}}));
}

bool TvitConIntituicaoServ::InstituicaoEnsino(const QString& id, const QString& codigo)
{
    TDAODatabase& db = database();
    if (!CodigoProprio(codigo)) {
        const QString setor = texto(valor(db, "InstituicaoEnsino.Referencia", {{"pCodigo", codigo}}));
        // For a catalogue code the rule is fixed here: a sector that begins with '1', or is
        // exactly "6080", counts as teaching.
        return setor.startsWith(QLatin1Char('1')) || setor == QLatin1String("6080");
    }
    QString ensino = texto(valor(db, "InstituicaoEnsino.Propria", {{"pCodigo", codigo}, {"pId", id}}));
    // An own entry with no stored flag counts as teaching.
    if (ensino.isEmpty()) ensino = QStringLiteral("S");
    return ensino == QLatin1String("S");
}

QString TvitConIntituicaoServ::CodigoExterno(const QString& codigoInterno)
{
    // Own codes are the same in both forms. Other codes are looked up and give an empty string
    // when no row is found.
    if (CodigoProprio(codigoInterno)) return codigoInterno;
    return texto(valor(database(), "CodigoExterno", {{"pCodigo", codigoInterno}}));
}

QString TvitConIntituicaoServ::CodigoInterno(const QString& codigo)
{
    if (CodigoProprio(codigo)) return codigo;
    return texto(valor(database(), "CodigoInterno", {{"pCodigo", codigo}}));
}

QString TvitConIntituicaoServ::paiProprio(const QString& id, const QString& codigo)
{
    // The parent of an own entry, turned into its external code; an empty string when the entry
    // has no parent.
    const QString pai = texto(valor(database(), "DecompoeCodigo.Pai", {{"pCodigo", codigo}, {"pId", id}}));
    return pai.isEmpty() ? QString() : CodigoExterno(pai);
}

void TvitConIntituicaoServ::DecompoeCodigo(const QString& id, const QString& codigo, QString& unidade,
                                           QString& orgao, QString& instituicao)
{
    // The outputs are cleared first, so an empty code gives three empty strings and an invalid
    // code raises with all three cleared.
    unidade.clear();
    orgao.clear();
    instituicao.clear();
    if (codigo.isEmpty()) return;
    ValidaCodigoInstituicao(codigo);
    const QString origem = codigo.mid(9, 2);
    const bool nivelUnidade = codigo.mid(6, 3) != QLatin1String("000");
    // Organ level means not a unit and characters 4 and 5 not "00".
    const bool nivelOrgao = !nivelUnidade && codigo.mid(4, 2) != QLatin1String("00");
    if (!CodigoProprio(codigo)) {
        // Catalogue levels are derived from the digits alone. Example: for a unit whose first
        // eleven digits are 12340501710, the organ comes from 12340500010 and the institution from
        // 12340000010, each passed through DigitoVerificador.
        if (nivelUnidade) unidade = DigitoVerificador(codigo.left(9) + origem);
        if (nivelUnidade || nivelOrgao) orgao = DigitoVerificador(codigo.left(6) + QStringLiteral("000") + origem);
        instituicao = DigitoVerificador(codigo.left(4) + QStringLiteral("00000") + origem);
        return;
    }
    if (nivelUnidade) {
        unidade = codigo;
        // For an own unit, the parent is looked up. An own parent's parent gives the institution;
        // a catalogue parent's institution is derived from its digits.
        orgao = paiProprio(id, codigo);
        if (!orgao.isEmpty()) {
            if (CodigoProprio(orgao)) instituicao = paiProprio(id, orgao);
            else instituicao = DigitoVerificador(orgao.left(4) + QStringLiteral("00000") + orgao.mid(9, 2));
        } else {
            instituicao.clear();
        }
        // A unit registered directly under an institution: its parent is the institution.
        if (instituicao.isEmpty() || (!orgao.isEmpty() && NivelCodigo(orgao) == TNivelCodigo::Instituicao)) {
            instituicao = orgao;
            orgao.clear();
        }
    } else if (nivelOrgao) {
        orgao = codigo;
        instituicao = paiProprio(id, codigo);
    } else {
        instituicao = codigo;
    }
}

void TvitConIntituicaoServ::incluiEntrada(const QString& id, const QVariantList& v)
{
    const QString codigo = texto(item(v, 0));
    // Only own codes are added.
    exigeProprio(codigo);
    QVariant ensino;
    // An institution takes its teaching flag from item 7. An organ or unit inherits it from the
    // institution in item 5 as "S" or "N".
    if (NivelCodigo(codigo) == TNivelCodigo::Instituicao) ensino = textoOuNulo(v, 7);
    else ensino = InstituicaoEnsino(id, texto(item(v, 5))) ? QStringLiteral("S") : QStringLiteral("N");
    executa(database(), "IncluiInstituicao",
            {{"0", id}, {"1", codigo}, {"2", textoOuNulo(v, 1)}, {"3", textoOuNulo(v, 2)}, {"4", textoOuNulo(v, 3)},
             {"5", textoOuNulo(v, 4)}, {"6", textoOuNulo(v, 5)}, {"7", textoOuNulo(v, 6)}, {"8", ensino}});
}

void TvitConIntituicaoServ::IncluiInstituicao(const QString& id, const QVariantList& valores) { incluiEntrada(id, valores); }
void TvitConIntituicaoServ::IncluiOrgao(const QString& id, const QVariantList& valores) { incluiEntrada(id, valores); }
void TvitConIntituicaoServ::IncluiUnidade(const QString& id, const QVariantList& valores) { incluiEntrada(id, valores); }

void TvitConIntituicaoServ::AlteraInstituicao(const QString& id, const QVariantList& v)
{
    const QString codigo = texto(item(v, 0));
    exigeProprio(codigo);
    const int n = executa(database(), "AlteraInstituicao",
                          {{"0", id}, {"1", codigo}, {"2", textoOuNulo(v, 1)}, {"3", textoOuNulo(v, 2)},
                           {"4", textoOuNulo(v, 3)}, {"5", textoOuNulo(v, 4)}});
    // No row changed means there is no own entry with this id and code.
    if (n == 0) throw EDAOError(tr8("Nenhuma linha foi afetada"));
}

void TvitConIntituicaoServ::alteraEntrada(const QString& id, const QVariantList& v)
{
    const QString codigo = texto(item(v, 0));
    exigeProprio(codigo);
    TDAODatabase& db = database();
    // The entry and its children's state change together or not at all.
    TDAOTransaction t(db);
    const int n = executa(db, "AlteraOrgao", {{"0", id}, {"1", codigo}, {"2", textoOuNulo(v, 1)}, {"3", textoOuNulo(v, 2)}});
    if (n == 0) throw EDAOError(tr8("Nenhuma linha foi afetada"));
    // The children receive item 2, the same value bound as parameter 3 of the entry itself.
    executa(db, "AlteraOrgao.Filhos", {{"0", id}, {"1", codigo}, {"2", textoOuNulo(v, 2)}});
    t.Commit();
}

void TvitConIntituicaoServ::AlteraOrgao(const QString& id, const QVariantList& valores) { alteraEntrada(id, valores); }
void TvitConIntituicaoServ::AlteraUnidade(const QString& id, const QVariantList& valores) { alteraEntrada(id, valores); }

void TvitConIntituicaoServ::ExcluiInstituicao(const QString& id, const QString& codigo)
{
    // The delete goes by the first four digits: only an own institution may lead it, or the
    // researcher's organs and units under a catalogue institution would go with it.
    exigeProprio(codigo);
    try {
        // Matching on the first four digits removes the institution together with its own organs
        // and units. Any database error becomes the dependents message.
        executa(database(), "ExcluiInstituicao", {{"0", id}, {"1", codigo.left(4)}});
    } catch (const std::exception&) {
        throw EDAOError(kErroDependentes);
    }
}

void TvitConIntituicaoServ::ExcluiOrgao(const QString& id, const QString& codigo)
{
    exigeProprio(codigo);
    try {
        // The first six digits cover the organ and its units.
        executa(database(), "ExcluiOrgao", {{"0", id}, {"1", codigo.left(6)}});
    } catch (const std::exception&) {
        throw EDAOError(kErroDependentes);
    }
}

void TvitConIntituicaoServ::ExcluiUnidade(const QString& id, const QString& codigo)
{
    exigeProprio(codigo);
    // Only the exact code is removed, and an error passes through unchanged.
    executa(database(), "ExcluiUnidade", {{"0", id}, {"1", codigo}});
}

// ==== Courses ================================================================================================

void TvitConIntituicaoServ::ListaCursos(TClientDataSet& ds, const QString& id, const QString& codigoNivel,
                                        const QString& codigoInterno)
{
    TDAODatabase& db = database();
    // The institution's country and state; its data is found by its twelve-character code.
    const QVariant dados = DadosInstituicao(id, CodigoExterno(codigoInterno));
    QVariant pais, uf;
    if (dados.isValid()) {
        const QVariantList l = dados.toList();
        pais = item(l, 2);
        uf = item(l, 3);
        // An empty country or state is bound as null.
        if (pais.toString().isEmpty()) pais = QVariant();
        if (uf.toString().isEmpty()) uf = QVariant();
    }
    const QVariant macro = valor(db, "ListaCursos.Macro", {{"pCodInst", codigoInterno}});
    auto q = abre(db, "ListaCursos",
                  {{"pSglPais", pais}, {"pSglUF", uf}, {"pCodMacro", macro}, {"pNivel", codigoNivel},
                   {"pId", id}, {"pCodInst", codigoInterno}});
    copia(ds, *q);
}

void TvitConIntituicaoServ::ListaCursosPorArea(TClientDataSet& ds, const QString& id, const QString& codigoNivel,
                                               const QString& area, const QString& instituicao)
{
    auto q = abre(database(), "ListaCursosPorArea",
                  {{"pArea", area}, {"pCodInst", instituicao}, {"pNivel", codigoNivel}, {"pId", id}});
    // The layout is defined only when the dataset is closed, so rows are added to an existing
    // list. Fields are copied by name, and those missing from the query stay unset.
    if (!ds.Active())
        redefine(ds, {{"COD_CURSO", ftString, 8, false}, {"DSC_CURSO", ftString, 75, false},
                      {"SGL_PAIS", ftString, 3, false}, {"SGL_UF", ftString, 2, false}});
    plat::TControlesSuspensos semControles(ds);
    for (q->First(); !q->Eof(); q->Next()) {
        ds.Append();
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField& f = ds.Fields(i);
            if (f.FieldKind() != fkData) continue;
            if (TField* origem = q->FindField(f.FieldName())) f.SetAsVariant(origem->AsVariant());
        }
        ds.Post();
    }
}

void TvitConIntituicaoServ::IncluiCurso(const QString& id, const QVariantList& v)
{
    const QString instituicao = texto(item(v, 1));
    // Only an own institution code is checked; a catalogue code is passed on as given.
    if (CodigoProprio(instituicao)) ValidaCodigoInstituicao(instituicao);
    executa(database(), "IncluiCurso",
            {{"0", id}, {"1", textoOuNulo(v, 0)}, {"2", textoOuNulo(v, 1)}, {"3", textoOuNulo(v, 2)},
             {"4", textoOuNulo(v, 3)}, {"5", textoOuNulo(v, 4)}});
}

void TvitConIntituicaoServ::AlteraCurso(const QString& id, const QVariantList& v)
{
    executa(database(), "AlteraCurso",
            {{"0", id}, {"1", textoOuNulo(v, 0)}, {"2", textoOuNulo(v, 1)}, {"3", textoOuNulo(v, 2)}});
}

void TvitConIntituicaoServ::ExcluiCurso(const QString& id, const QString& curso)
{
    try {
        // Any error of the delete becomes the dependents message.
        executa(database(), "ExcluiCurso", {{"0", id}, {"1", curso}});
    } catch (const std::exception&) {
        throw EDAOError(kErroDependentes);
    }
}

// ==== Areas of knowledge =======================================================================================

void TvitConIntituicaoServ::AreaPrincipal(const QString& id, QString& area, QString& nome)
{
    // An empty area changes nothing.
    if (area.isEmpty()) return;
    TDAODatabase& db = database();
    QString codigo = area;
    bool primeiro = true;
    // Four levels at most; the bound also stops a cycle in damaged data.
    for (int passo = 0; passo < 8 && !codigo.isEmpty(); ++passo) {
        // Codes beginning with "9999" are looked up among the researcher's own areas; all others
        // in the catalogue.
        std::unique_ptr<TDAOQuery> q = codigo.left(4) != QLatin1String("9999")
            ? abre(db, "AreaPrincipal.Referencia", {{"pCodigo", codigo}})
            : abre(db, "AreaPrincipal.Propria", {{"pCodigo", codigo}, {"pId", id}});
        if (q->IsEmpty()) break;
        nome = q->FieldByName(QStringLiteral("NME_AREA_CONHEC")).AsString();
        // COD_AREA is tried first and COD_GRANDE_AREA only when it is empty.
        QString pai = q->FieldByName(QStringLiteral("COD_AREA")).AsString();
        if (pai.isEmpty()) pai = q->FieldByName(QStringLiteral("COD_GRANDE_AREA")).AsString();
        // area receives the parent found at the first step. nome ends as the name of the last row
        // read before the walk stops at a missing row, an empty parent or a row that is its own
        // parent.
        if (primeiro) {
            area = pai;
            primeiro = false;
        }
        if (pai == codigo) break;
        codigo = pai;
    }
}

QString TvitConIntituicaoServ::ProximoCodigoInstituicao(const QString& id)
{
    // Example: a result of 41 gives "0041" and the eleven digits 00410000099, which
    // DigitoVerificador completes. A null or zero result becomes 0001.
    QString n = preenche(valor(database(), "ProximoCodigoInstituicao", {{"pId", id}}), 4);
    if (n == QLatin1String("0000")) n = QStringLiteral("0001");
    return DigitoVerificador(n + QStringLiteral("0000099"));
}

QString TvitConIntituicaoServ::ProximoCodigoOrgao(const QString& id, const QString& codigoInstituicao)
{
    ValidaCodigoInstituicao(codigoInstituicao);
    // Example: a result of 7 under institution 1234 gives 1234, 07, 00099 as the eleven digits.
    QString n = preenche(valor(database(), "ProximoCodigoOrgao", {{"pId", id}, {"pCodigo", codigoInstituicao}}), 2);
    if (n == QLatin1String("00")) n = QStringLiteral("01");
    return DigitoVerificador(codigoInstituicao.left(4) + n + QStringLiteral("00099"));
}

QString TvitConIntituicaoServ::ProximoCodigoUnidade(const QString& id, const QString& codigoOrgao)
{
    ValidaCodigoInstituicao(codigoOrgao);
    // Example: a result of 12 gives the organ's first six digits, then 012, then 99.
    QString n = preenche(valor(database(), "ProximoCodigoUnidade", {{"pId", id}, {"pCodigo", codigoOrgao}}), 3);
    if (n == QLatin1String("000")) n = QStringLiteral("001");
    return DigitoVerificador(codigoOrgao.left(6) + n + QStringLiteral("99"));
}

QString TvitConIntituicaoServ::ProximoCodigoCurso(const QString& id)
{
    QString n = preenche(valor(database(), "ProximoCodigoCurso", {{"pId", id}}), 8);
    if (n == QLatin1String("00000000")) return QStringLiteral("90000001");
    // Example: 123 gives "00000123" and then "90000123". The leading 9 sets apart course codes
    // made here.
    n[0] = QLatin1Char('9');
    return n;
}

int TvitConIntituicaoServ::UsoInstituicao(const QString& id, const QString& codigo)
{
    ValidaCodigoInstituicao(codigo);
    QString padrao = codigo;
    // The search pattern widens with the level: an institution matches its first four digits plus
    // '*', an organ its first six plus '*', and a unit its whole code.
    if (codigo.mid(4, 5) == QLatin1String("00000")) padrao = codigo.left(4) + QLatin1Char('*');
    else if (codigo.mid(6, 3) == QLatin1String("000")) padrao = codigo.left(6) + QLatin1Char('*');
    auto q = abre(database(), "UsoInstituicao", {{"pId", id}, {"pPadrao", padrao}});
    return q->RecordCount();
}

int TvitConIntituicaoServ::UsoCurso(const QString& id, const QString& curso)
{
    auto q = abre(database(), "UsoCurso", {{"pId", id}, {"pCodigo", curso}});
    return q->RecordCount();
}

void TvitConIntituicaoServ::ArvoreAreas(TClientDataSet& ds, const QString& id, int nivelMaximo,
                                        int& maiorCodigoProprio, bool comProprias, IvitProgresso* progresso)
{
    TDAODatabase& db = database();
    plat::TControlesSuspensos semControles(ds);
    // CODPARENT holds "-1" for a top-level row.
    redefine(ds, {{"CODKEY", ftString, 8, true}, {"CODPARENT", ftString, 8, false}, {"DESCRICAO", ftString, 85, false}});
    auto referencia = abre(db, "ArvoreAreas.Referencia");
    std::unique_ptr<TDAOQuery> proprias;
    if (comProprias) proprias = abre(db, "ArvoreAreas.Propria", {{"pId", id}});
    if (progresso) {
        // Both counts are added to any maximum already set, so several calls can share one
        // progress bar.
        progresso->DefineMaximo(progresso->Maximo() + referencia->RecordCount()
                                + (proprias ? proprias->RecordCount() : 0));
        progresso->DefinePosicao(0);
    }
    auto acrescenta = [&](TDAOQuery& q, const QString& campoCodigo, bool limita, bool propria) {
        const TField& codigo = q.FieldByName(campoCodigo);
        const TField& especialidade = q.FieldByName(QStringLiteral("COD_ESPECIALIDADE"));
        const TField& subarea = q.FieldByName(QStringLiteral("COD_SUBAREA"));
        const TField& areaCampo = q.FieldByName(QStringLiteral("COD_AREA"));
        const TField& grande = q.FieldByName(QStringLiteral("COD_GRANDE_AREA"));
        const TField& nome = q.FieldByName(QStringLiteral("NME_AREA_CONHEC"));
        for (q.First(); !q.Eof(); q.Next()) {
            int nivel = 1;
            QVariant pai = QStringLiteral("-1");
            // The level is set by the most specific non-null column, and the parent by the column
            // one level up.
            if (!especialidade.IsNull()) { nivel = 4; pai = subarea.AsVariant(); }
            else if (!subarea.IsNull()) { nivel = 3; pai = areaCampo.AsVariant(); }
            else if (!areaCampo.IsNull()) { nivel = 2; pai = grande.AsVariant(); }
            // nivelMaximo limits only catalogue rows; 0 or less means no limit. Skipped rows still
            // advance the progress count.
            if (!(limita && nivelMaximo > 0 && nivel > nivelMaximo)) {
                ds.AppendRecord({codigo.AsVariant(), pai, nome.AsVariant()});
                if (propria) {
                    bool ok = false;
                    // Raised to the largest numeric own code. Non-numeric codes are ignored, and
                    // the caller's starting value is the lowest result.
                    const int n = codigo.AsString().toInt(&ok);
                    if (ok && n > maiorCodigoProprio) maiorCodigoProprio = n;
                }
            }
            if (progresso) progresso->DefinePosicao(progresso->Posicao() + 1);
            // Events are processed after each row.
            Application::processMessages();
        }
    };
    acrescenta(*referencia, QStringLiteral("COD_AREA_CONHEC"), true, false);
    if (proprias) acrescenta(*proprias, QStringLiteral("COD_AREA_CONHEC_OUTRA"), false, true);
    // Merged so that the built tree holds no pending changes.
    ds.MergeChangeLog();
    ds.First();
}

void TvitConIntituicaoServ::IncluiArea(TDAOTable& tabela, const QString& id, const QString& codigo,
                                       const QStringList& registro)
{
    if (tabela.FindKey({id, codigo})) return;   // already there: nothing to add
    // The record order is name, specialty, sub-area, area, grand area. An empty or missing item is
    // stored as null.
    auto campo = [&](int i) { return i < registro.size() && !registro[i].isEmpty() ? QVariant(registro[i]) : QVariant(); };
    tabela.Append();
    tabela.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsString(id);
    tabela.FieldByName(QStringLiteral("COD_AREA_CONHEC_OUTRA")).SetAsString(codigo);
    tabela.FieldByName(QStringLiteral("NME_AREA_CONHEC")).SetAsVariant(campo(0));
    tabela.FieldByName(QStringLiteral("COD_ESPECIALIDADE")).SetAsVariant(campo(1));
    tabela.FieldByName(QStringLiteral("COD_SUBAREA")).SetAsVariant(campo(2));
    tabela.FieldByName(QStringLiteral("COD_AREA")).SetAsVariant(campo(3));
    tabela.FieldByName(QStringLiteral("COD_GRANDE_AREA")).SetAsVariant(campo(4));
    try {
        tabela.Post();
    } catch (...) {
        // A failed post is cancelled so that the table does not stay in insert mode, and the error
        // is raised again.
        tabela.Cancel();
        throw;
    }
}

void TvitConIntituicaoServ::AlteraArea(TDAOTable& tabela, const QString& id, const QString& codigo, const QString& nome)
{
    // An absent key changes nothing.
    if (!tabela.FindKey({id, codigo})) return;
    tabela.Edit();
    tabela.FieldByName(QStringLiteral("NME_AREA_CONHEC")).SetAsString(nome);
    try {
        tabela.Post();
    } catch (...) {
        tabela.Cancel();
        throw;
    }
}

void TvitConIntituicaoServ::ExcluiArea(TDAOTable& tabela, const QString& id, const QString& codigo)
{
    if (tabela.FindKey({id, codigo})) tabela.Delete();
}

void TvitConIntituicaoServ::VerificaExclusaoArea(const QString& id, const QString& area)
{
    TDAODatabase& db = database();
    // Abort() is called when the count is above 1, and the remaining tables are not checked.
    if (valor(db, "VerificaExclusaoArea.Subareas", {{"pId", id}, {"pCodigo", area}}).toLongLong() > 1) Abort();
    for (const char* tabela : {"RE_AREA_LINHA", "RE_AREA_FORMACAO", "RE_AREA_PRODUCAO_RH", "RE_ATUACAO_RH",
                               "EN_TREINAMENTO", "EN_CURSO_OUTRO"}) {
        // One statement serves all six tables, each substituted as the NomeTabela macro; any use
        // aborts. The method returns normally only when every count is 0.
        if (valor(db, "VerificaExclusaoArea.Uso", {{"pId", id}, {"pCodigo", area}}, QString::fromLatin1(tabela))
                .toLongLong() > 0)
            Abort();
    }
}
