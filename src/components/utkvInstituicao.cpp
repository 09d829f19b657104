/*
 * Implements a button that opens the institution and course selection dialog and keeps the chosen
 * codes, names and own-entry flags in m_valores. Codes can also be set directly: DefineCodigo
 * splits an internal code into institution, organ and unit through the reference service, and
 * AtualizaDescricoes fills names, country, state and flags from those codes. AbreSelecao
 * configures the dialog from the current values and runs it inside a service transaction that is
 * committed only on OK. It then copies the result row into m_valores and raises evtNaConfirmacao,
 * or raises evtNoCancelamento when the dialog is cancelled or returns nothing. The deepest filled
 * level (unit, then organ, then institution) decides the selected code, name and own-entry flag.
 */
#include "components/utkvInstituicao.h"

#include "components/utkvDialogs.h"
#include "components/utkvEvolucao.h"
#include "components/utkvRecursos.h"
#include "cvdb/uvitDatabaseServ.h"
#include "framework/uTelarApp.h"
#include "platform/DataSet.h"

#include <QPainter>
#include <memory>

using namespace plat;

namespace {

// Null unless the service has both a database and an instance; the database is checked first.
IvitConIntituicaoServ* servico()
{
    return DatabaseServico() ? ServicoInstituicao() : nullptr;
}

// Element i of a list value; past the end, or for a value that is not a list, the result is empty.
QString item(const QVariant& v, int i)
{
    const QVariantList l = v.toList();
    return i < l.size() ? l[i].toString() : QString();
}

// The chooser's glyph: a small building, drawn when the libraries have no picture of it.
QPixmap glyphInstituicao()
{
    // A picture from the libraries wins; otherwise a 16x16 glyph is drawn.
    QPixmap pm = RecursoImagem(QStringLiteral("BMPINSTITUICAO"));
    if (!pm.isNull()) return pm;
    pm = QPixmap(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 64, 160), 1));
    p.setBrush(QColor(220, 230, 250));
    p.drawPolygon(QPolygonF({QPointF(1.5, 6), QPointF(8, 1.5), QPointF(14.5, 6)}));
    p.drawRect(QRectF(2.5, 6.5, 11, 7));
    for (double x : {4.5, 7.5, 10.5}) p.drawLine(QPointF(x, 8), QPointF(x, 12.5));
    p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
    return pm;
}

// Closes the progress window when the block ends, also after an error, so the windows
// it disabled are enabled again.
struct FechaEvolucaoAoSair {
    // A reference to the pointer, so it sees what MostraEvolucao stores there; while it is null
    // nothing is closed.
    TftkvEvolucao*& janela;
    ~FechaEvolucaoAoSair()
    {
        if (janela) FechaEvolucao(janela);
    }
};

} // namespace

TtkvInstituicao::TtkvInstituicao(QWidget* parent) : TtkvButton(parent)
{
    setObjectName(QStringLiteral("btnInstituicao"));
    setRaioBotao(37);
    setGlyph(glyphInstituicao());
    setHint(QStringLiteral("Escolher Instituição"));
    atualizaLegenda();
    resize(59, 53);
    // Errors from AbreSelecao go to TrataErros instead of leaving the signal.
    connect(this, &TtkvButton::clicked, this, [this] { TrataErros([this] { AbreSelecao(); }); });
}

TtkvInstituicao::~TtkvInstituicao() = default;

void TtkvInstituicao::setObjDatabase(TDAODatabase* database)
{
    m_database = database;
    // A null database is stored but does not change the service's database.
    if (database) DefineDatabaseServico(database);
}

void TtkvInstituicao::setEnmEstilo(TtkvInstEstiloAbertura estilo)
{
    m_estilo = estilo;
    atualizaLegenda();
}

void TtkvInstituicao::setStrCaption(const QString& legenda)
{
    m_legenda = legenda;
    atualizaLegenda();
}

void TtkvInstituicao::atualizaLegenda()
{
    // An explicit caption wins over the style's caption.
    setText(m_legenda.isEmpty() ? LegendaEstiloInstituicao(m_estilo) : m_legenda);
}

void TtkvInstituicao::DefineCodigo(const QString& codigoInterno)
{
    TValoresInstituicao& v = m_valores;
    IvitConIntituicaoServ* s = servico();
    const QString k = codigoInterno.trimmed();
    // Without a service, the trimmed code is kept as the institution code; with a service, an
    // empty code clears all three levels.
    if (!s || k.isEmpty()) {
        v.codigoInstituicao = s ? QString() : k;
        v.codigoOrgao.clear();
        v.codigoUnidade.clear();
        return;
    }
    const QString codigo = s->CodigoExterno(k);
    // Only the codes change here; names and flags wait for AtualizaDescricoes.
    s->DecompoeCodigo(v.identificador, codigo, v.codigoUnidade, v.codigoOrgao, v.codigoInstituicao);
}

void TtkvInstituicao::DefineCurso(const QString& codigoCurso)
{
    m_valores.codigoCurso = codigoCurso.trimmed();
    AtualizaDescricoes();
}

void TtkvInstituicao::AtualizaDescricoes()
{
    TValoresInstituicao& v = m_valores;
    // Flags are reset first, so a level without a code ends false.
    v.proprioInstituicao = v.proprioOrgao = v.proprioUnidade = v.proprioCurso = false;
    if (IvitConIntituicaoServ* s = servico()) {
        if (!v.codigoCurso.isEmpty()) {
            const QVariant curso = s->DadosCurso(v.identificador, v.codigoCurso);
            if (curso.isValid()) {
                v.nomeCurso = item(curso, 0);
                // The course's institution replaces the chosen one unless the course belongs to
                // it: a course that hangs from one of its organs or units must not turn the
                // choice into that organ or unit.
                const QString doCurso = item(curso, 1);
                QString u, o, i;
                // Example: with institution X chosen and a course whose code splits into
                // institution X through one of its organs, the choice stays X. Any other course
                // institution replaces institution, organ and unit. An empty course institution
                // leaves i empty, so the three codes are cleared.
                if (!v.codigoInstituicao.isEmpty() && !doCurso.isEmpty())
                    s->DecompoeCodigo(v.identificador, s->CodigoExterno(doCurso), u, o, i);
                if (v.codigoInstituicao.isEmpty() || i != v.codigoInstituicao) DefineCodigo(doCurso);
            }
            v.proprioCurso = CodigoCursoProprio(v.codigoCurso);
        }
        if (!v.codigoInstituicao.isEmpty()) {
            const QVariant d = s->DadosInstituicao(v.identificador, v.codigoInstituicao);
            if (d.isValid()) {
                v.siglaInstituicao = item(d, 0);
                v.nomeInstituicao = item(d, 1);
                v.codigoPais = item(d, 2);
                v.codigoUF = item(d, 3);
                const QString pais = s->NomePais(v.codigoPais);
                // An empty country or state name from the service keeps the earlier name.
                if (!pais.isEmpty()) v.nomePais = pais;
                const QString uf = s->NomeUF(v.codigoUF);
                if (!uf.isEmpty()) v.nomeUF = uf;
            }
            v.proprioInstituicao = CodigoInstituicaoProprio(v.codigoInstituicao);
        }
        if (!v.codigoOrgao.isEmpty()) {
            const QVariant d = s->DadosInstituicao(v.identificador, v.codigoOrgao);
            if (d.isValid()) v.nomeOrgao = item(d, 1);
            v.proprioOrgao = CodigoInstituicaoProprio(v.codigoOrgao);
        }
        if (!v.codigoUnidade.isEmpty()) {
            const QVariant d = s->DadosInstituicao(v.identificador, v.codigoUnidade);
            if (d.isValid()) v.nomeUnidade = item(d, 1);
            v.proprioUnidade = CodigoInstituicaoProprio(v.codigoUnidade);
        }
    }
    // Raised even when there is no service.
    if (evtNaConfirmacao) evtNaConfirmacao(*this);
}

void TtkvInstituicao::LimpaSelecao()
{
    // The researcher identifier survives the reset.
    const QString id = m_valores.identificador;
    m_valores = TValoresInstituicao();
    m_valores.identificador = id;
}

QString TtkvInstituicao::selecionado() const
{
    if (!m_valores.codigoUnidade.isEmpty()) return m_valores.codigoUnidade;
    if (!m_valores.codigoOrgao.isEmpty()) return m_valores.codigoOrgao;
    return m_valores.codigoInstituicao;
}

QString TtkvInstituicao::CodigoSelecionado() const
{
    const QString c = selecionado();
    IvitConIntituicaoServ* s = servico();
    // Without a service the code is returned unconverted.
    if (c.isEmpty() || !s) return c;
    return s->CodigoInterno(c);
}

QString TtkvInstituicao::NomeSelecionado() const
{
    if (!m_valores.codigoUnidade.isEmpty()) return m_valores.nomeUnidade;
    if (!m_valores.codigoOrgao.isEmpty()) return m_valores.nomeOrgao;
    return m_valores.nomeInstituicao;
}

bool TtkvInstituicao::EntradaPropria() const
{
    if (!m_valores.codigoUnidade.isEmpty()) return m_valores.proprioUnidade;
    if (!m_valores.codigoOrgao.isEmpty()) return m_valores.proprioOrgao;
    return m_valores.proprioInstituicao;
}

void TtkvInstituicao::AbreSelecao()
{
    if (m_aberta) return;
    m_aberta = true;
    // Resets m_aberta on every exit, including exceptions.
    struct Reabre { bool& a; ~Reabre() { a = false; } } reabre{m_aberta};

    try {
        if (evtAntesClique) evtAntesClique(*this);
    } catch (const EAbort&) {
        return;
    }
    // Without a database the click counts as a cancel.
    if (!m_database) {
        if (evtNoCancelamento) evtNoCancelamento(*this);
        return;
    }

    std::unique_ptr<TtkvConInstituicao> dialogo;
    {
        // A progress window someone else opened stays theirs to close.
        const bool jaAberta = EvolucaoAberta() != nullptr;
        TftkvEvolucao* evolucao = nullptr;
        if (!jaAberta)
            MostraEvolucao(evolucao, Text(), QStringLiteral("Abrindo consulta de instituição. Aguarde..."), 0, 1);
        // Closes its own progress window at the end of this block, after the dialog is configured
        // and before it runs.
        FechaEvolucaoAoSair fecha{evolucao};
        dialogo = std::make_unique<TtkvConInstituicao>(window());
        dialogo->DefineDatabase(m_database);
        dialogo->DefineTravaInstituicao(bolTravaInstituicao);
        dialogo->DefineTravaPais(bolTravaPais);
        dialogo->DefineEstiloInterface(EstiloInterface);
        dialogo->ConfiguraSelecao(m_valores.identificador, CodigoSelecionado(), bolUsarTabelaOutra,
                                  bolInstituicoesEnsino, m_estilo, QStringLiteral("BRA"), strGrauCurso,
                                  m_valores.codigoCurso);
    }

    IvitConIntituicaoServ* s = ServicoInstituicao();
    if (!s) throw Exception(QStringLiteral("O serviço de consulta de instituições não está disponível."));
    // The tables are kept alive while the dialog runs and are released before it.
    std::unique_ptr<TDAOTable> tabelaInstituicao = s->TabelaInstituicaoOutra();
    std::unique_ptr<TDAOTable> tabelaCurso = s->TabelaCursoOutro();
    // Registrations, renames and deletes made in the dialog are kept only on confirmation.
    s->IniciaTransacao();
    bool confirmado = false;
    // Starts as a copy, so the identifier and any level left empty keep their earlier values.
    TValoresInstituicao resultado = m_valores;
    try {
        if (dialogo->exec() == mrOk) {
            TClientDataSet& r = dialogo->ResultadoSelecao();
            // OK with an empty result still commits but counts as a cancel.
            if (!r.IsEmpty()) {
                r.First();
                auto texto = [&r](const char* campo) { return r.FieldByName(QString::fromLatin1(campo)).AsString(); };
                auto marca = [&r](const char* campo) { return r.FieldByName(QString::fromLatin1(campo)).AsBoolean(); };
                // Flags are reset, then set only for levels that have a code.
                resultado.proprioInstituicao = resultado.proprioOrgao = resultado.proprioUnidade =
                    resultado.proprioCurso = false;
                resultado.codigoInstituicao = texto("COD_INST").trimmed();
                resultado.codigoOrgao = texto("COD_ORG").trimmed();
                resultado.codigoUnidade = texto("COD_UNID").trimmed();
                resultado.codigoCurso = texto("COD_CURSO");
                if (!resultado.codigoInstituicao.isEmpty()) {
                    resultado.codigoPais = texto("SGL_PAIS");
                    resultado.nomePais = texto("DSC_PAIS");
                    resultado.codigoUF = texto("SGL_UF");
                    resultado.nomeUF = texto("DSC_UF");
                    resultado.siglaInstituicao = texto("SGL_INST");
                    resultado.nomeInstituicao = texto("DSC_INST");
                    resultado.proprioInstituicao = marca("FLG_INST");
                }
                if (!resultado.codigoOrgao.isEmpty()) {
                    resultado.nomeOrgao = texto("DSC_ORG");
                    resultado.proprioOrgao = marca("FLG_ORG");
                }
                if (!resultado.codigoUnidade.isEmpty()) {
                    resultado.nomeUnidade = texto("DSC_UNID");
                    resultado.proprioUnidade = marca("FLG_UNID");
                }
                if (!resultado.codigoCurso.isEmpty()) {
                    resultado.nomeCurso = texto("DSC_CURSO");
                    resultado.proprioCurso = marca("FLG_CURSO");
                }
                confirmado = true;
            }
            s->ConfirmaTransacao();
        } else {
            s->DesfazTransacao();
        }
    } catch (...) {
        try {
            s->DesfazTransacao();
        } catch (...) {
        }
        throw;
    }
    tabelaInstituicao.reset();
    tabelaCurso.reset();
    dialogo.reset();

    // m_valores changes only on a confirmed choice, after the dialog is destroyed.
    if (!confirmado) {
        if (evtNoCancelamento) evtNoCancelamento(*this);
        return;
    }
    m_valores = resultado;
    if (evtNaConfirmacao) evtNaConfirmacao(*this);
}
