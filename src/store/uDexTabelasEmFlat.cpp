/*
 * Opens CV tables through one shared TtkvDataSet by loading a variant of a single named query,
 * setting its NomeTabela macro and, for a per-researcher copy, its NROID parameter. FechaTabela
 * puts back the plain query and the change-logging setting that was saved by the first AbreTabela.
 */
#include "store/uDexTabelasEmFlat.h"

namespace {
const QString kUnidade = QStringLiteral("uDexDataModuloPrincipal");
const QString kConsulta = QStringLiteral("dstTabelasEmFlat");
} // namespace

TConsultaTabelasEmFlat::TConsultaTabelasEmFlat(TtkvDataSet& consulta) : m_consulta(consulta)
{
    if (m_consulta.Active()) m_consulta.Close();
    m_consulta.LoadQuery(kUnidade, kConsulta);
}

plat::TDataSet& TConsultaTabelasEmFlat::AbreTabela(const QString& tabela, TRecorteCV recorte, const QString& idCV)
{
    if (m_consulta.Active()) m_consulta.Close();
    switch (recorte) {
    case TRecorteCV::Todas: m_consulta.LoadQuery(kUnidade, kConsulta); break;
    case TRecorteCV::DoPesquisador: m_consulta.LoadQuery(kUnidade, kConsulta + QStringLiteral(".PorPesquisador")); break;
    case TRecorteCV::InstituicoesRaiz: m_consulta.LoadQuery(kUnidade, kConsulta + QStringLiteral(".Instituicoes")); break;
    }
    // A copy only reads the table: no undo log to keep meanwhile.
    if (!m_aberta) m_registraAnterior = m_consulta.RegistraAlteracoes();
    m_aberta = true;
    // The saved setting is taken only when no table was open. A second AbreTabela without a
    // FechaTabela therefore keeps the original value instead of the disabled one.
    m_consulta.SetRegistraAlteracoes(false);
    m_consulta.SetMacro(QStringLiteral("NomeTabela"), tabela);
    if (recorte == TRecorteCV::DoPesquisador) m_consulta.ParamByName(QStringLiteral("NROID")).SetAsString(idCV);
    m_consulta.Open();
    return m_consulta;
}

void TConsultaTabelasEmFlat::FechaTabela()
{
    if (m_consulta.Active()) m_consulta.Close();
    m_consulta.LoadQuery(kUnidade, kConsulta);
    // The setting is restored only after an open, so a close without a prior open leaves it as it
    // was.
    if (m_aberta) m_consulta.SetRegistraAlteracoes(m_registraAnterior);
    m_aberta = false;
}
