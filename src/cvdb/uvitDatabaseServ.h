#pragma once
// The reference-data service: the one access layer to the reference tables of the CV
// database (countries, states, course levels, institutions with their organs and units,
// courses, areas of knowledge), to the researcher's own additions (the _OUTRA / _OUTRO
// tables) and to the co-author and project-team lists of the ordered-grid editors.
//
// One instance lives from library load to unload (CriaServicoInstituicao /
// LiberaServicoInstituicao); callers reach it through ServicoInstituicao(). It holds no
// database of its own: it runs every statement on the module-wide database that the run
// sets (DefineDatabaseServico(&dtbVitrum)). Values are always bound as parameters.
//
// Institution codes have twelve characters: institution 4, organ 2, unit 3, origin 2
// ("99" for the researcher's own entries), check digit 1 (DigitoVerificador over the first
// eleven). Operations that create, change or delete own entries, or build codes from a
// given one, refuse a code of another length, with other characters or a wrong check
// digit ("Código de instituição inválido: ...").
#include "cvdb/DaoQuery.h"
#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

class TDAODatabase;

// The progress bar of a long listing (the area tree): QtCore has no widgets, so the caller
// hands this in.
class IvitProgresso {
public:
    virtual ~IvitProgresso() = default;
    virtual int Maximo() const = 0;
    virtual void DefineMaximo(int maximo) = 0;
    virtual void DefinePosicao(int posicao) = 0;
    virtual int Posicao() const = 0;
};

// Interface identifier {0B099B53-53DA-11D3-BFB8-00A0C9EC1123}; operations in their order.
class IvitConIntituicaoServ {
public:
    static constexpr const char* kIID = "{0B099B53-53DA-11D3-BFB8-00A0C9EC1123}";
    virtual ~IvitConIntituicaoServ() = default;

    // 1-4: co-authors (kind 1) and project teams. chave: researcher id, SEQ_ATIVIDADE,
    // SEQ_FUNCAO_ATIV, SEQ_PROJETO; chaveElemento adds the co-author number as fifth item.
    virtual void ListaCoautores(int tipo, const QVariantList& chave, plat::TClientDataSet& ds) = 0;
    virtual void ListaElementos(int tipo, const QVariantList& chave, plat::TClientDataSet& ds) = 0;
    virtual void BuscaElemento(int tipo, const QVariantList& chaveElemento, plat::TClientDataSet& ds, int ordem) = 0;
    // ds is positioned on the record of a change packet (kind 1: team row; kind 2: co-author).
    virtual void GravaElemento(int tipo, const QVariantList& chave, plat::TUpdateKind atualizacao,
                               plat::TDataSet& ds) = 0;
    // 5-8: connection and transactions of the module-wide database.
    virtual void Conecta() = 0;
    virtual void IniciaTransacao() = 0;
    virtual void ConfirmaTransacao() = 0;
    virtual void DesfazTransacao() = 0;
    // 9-11
    virtual void ListaPaises(plat::TClientDataSet& ds) = 0;
    virtual void ListaNiveisCurso(plat::TClientDataSet& ds) = 0;
    virtual void ListaUFs(plat::TClientDataSet& ds, const QString& pais) = 0;
    // 12: EN_INSTITUICAO_OUTRA on "PrimaryKey", open; the caller owns it.
    virtual std::unique_ptr<TDAOTable> TabelaInstituicaoOutra() = 0;
    // 13-15
    virtual void ListaInstituicoes(plat::TClientDataSet& ds, const QString& id, const QString& pais,
                                   const QString& uf, int tipoLista, bool somenteEnsino,
                                   const QString& codigoNivel) = 0;
    virtual void ListaOrgaos(plat::TClientDataSet& ds, const QString& id, const QString& codigoInstituicao) = 0;
    virtual void ListaUnidades(plat::TClientDataSet& ds, const QString& id, const QString& codigoOrgao) = 0;
    // 16
    virtual std::unique_ptr<TDAOTable> TabelaCursoOutro() = 0;
    // 17: courses of an institution (internal code) at a level.
    virtual void ListaCursos(plat::TClientDataSet& ds, const QString& id, const QString& codigoNivel,
                             const QString& codigoInterno) = 0;
    // 18-19: append the institution row to ds; false when not found.
    virtual bool LocalizaInstituicao(const QString& id, const QString& codigo, plat::TClientDataSet& ds) = 0;
    virtual bool LocalizaInstituicaoPorSigla(const QString& id, const QString& pais, plat::TClientDataSet& ds,
                                             const QString& sigla) = 0;
    // 20-21: arrays of texts, or an invalid QVariant when there is none.
    virtual QVariant DadosInstituicao(const QString& id, const QString& codigo) = 0;
    virtual QVariant DadosCurso(const QString& id, const QString& curso) = 0;
    // 22-27
    virtual QString NomePais(const QString& pais) = 0;
    virtual QString NomeUF(const QString& uf) = 0;
    virtual bool InstituicaoEnsino(const QString& id, const QString& codigo) = 0;
    virtual void DecompoeCodigo(const QString& id, const QString& codigo, QString& unidade, QString& orgao,
                                QString& instituicao) = 0;
    virtual QString CodigoExterno(const QString& codigoInterno) = 0;
    virtual QString CodigoInterno(const QString& codigo) = 0;
    // 28-30: values: code, state, country, name, acronym, parent code, agency flag, teaching flag.
    virtual void IncluiInstituicao(const QString& id, const QVariantList& valores) = 0;
    // values: code, acronym, name, state, teaching flag.
    virtual void AlteraInstituicao(const QString& id, const QVariantList& valores) = 0;
    virtual void ExcluiInstituicao(const QString& id, const QString& codigo) = 0;
    // 31-32
    virtual void ListaNiveis(plat::TClientDataSet& ds) = 0;
    virtual void ListaCodigosNivel(plat::TClientDataSet& ds) = 0;
    // 33-38: values of AlteraOrgao / AlteraUnidade: code, name, state.
    virtual void IncluiOrgao(const QString& id, const QVariantList& valores) = 0;
    virtual void AlteraOrgao(const QString& id, const QVariantList& valores) = 0;
    virtual void ExcluiOrgao(const QString& id, const QString& codigo) = 0;
    virtual void IncluiUnidade(const QString& id, const QVariantList& valores) = 0;
    virtual void AlteraUnidade(const QString& id, const QVariantList& valores) = 0;
    virtual void ExcluiUnidade(const QString& id, const QString& codigo) = 0;
    // 39-41: IncluiCurso values: course code, institution code, area code, description,
    // level; AlteraCurso values: course code, area code, description.
    virtual void IncluiCurso(const QString& id, const QVariantList& valores) = 0;
    virtual void AlteraCurso(const QString& id, const QVariantList& valores) = 0;
    virtual void ExcluiCurso(const QString& id, const QString& curso) = 0;
    // 42: ds already defined by the caller (COD_CURSO, DSC_CURSO, SGL_PAIS, SGL_UF).
    virtual void ListaCursosPorArea(plat::TClientDataSet& ds, const QString& id, const QString& codigoNivel,
                                    const QString& area, const QString& instituicao) = 0;
    // 43
    virtual void AreaPrincipal(const QString& id, QString& area, QString& nome) = 0;
    // 44-47
    virtual QString ProximoCodigoInstituicao(const QString& id) = 0;
    virtual QString ProximoCodigoOrgao(const QString& id, const QString& codigoInstituicao) = 0;
    virtual QString ProximoCodigoUnidade(const QString& id, const QString& codigoOrgao) = 0;
    virtual QString ProximoCodigoCurso(const QString& id) = 0;
    // 48-49
    virtual int UsoInstituicao(const QString& id, const QString& codigo) = 0;
    virtual int UsoCurso(const QString& id, const QString& curso) = 0;
    // 50-55: the area tree and the own-area table.
    virtual void ArvoreAreas(plat::TClientDataSet& ds, const QString& id, int nivelMaximo, int& maiorCodigoProprio,
                             bool comProprias, IvitProgresso* progresso) = 0;
    virtual std::unique_ptr<TDAOTable> TabelaAreaOutra() = 0;
    // registro: name, speciality, sub-area, area, great-area codes.
    virtual void IncluiArea(TDAOTable& tabela, const QString& id, const QString& codigo,
                            const QStringList& registro) = 0;
    virtual void AlteraArea(TDAOTable& tabela, const QString& id, const QString& codigo, const QString& nome) = 0;
    virtual void ExcluiArea(TDAOTable& tabela, const QString& id, const QString& codigo) = 0;
    // Returns normally when the own area may go; raises a silent abort (plat::EAbort) when
    // it is still in use.
    virtual void VerificaExclusaoArea(const QString& id, const QString& area) = 0;
};

class TvitConIntituicaoServ : public IvitConIntituicaoServ {
public:
    void ListaCoautores(int tipo, const QVariantList& chave, plat::TClientDataSet& ds) override;
    void ListaElementos(int tipo, const QVariantList& chave, plat::TClientDataSet& ds) override;
    void BuscaElemento(int tipo, const QVariantList& chaveElemento, plat::TClientDataSet& ds, int ordem) override;
    void GravaElemento(int tipo, const QVariantList& chave, plat::TUpdateKind atualizacao, plat::TDataSet& ds) override;
    void Conecta() override;
    void IniciaTransacao() override;
    void ConfirmaTransacao() override;
    void DesfazTransacao() override;
    void ListaPaises(plat::TClientDataSet& ds) override;
    void ListaNiveisCurso(plat::TClientDataSet& ds) override;
    void ListaUFs(plat::TClientDataSet& ds, const QString& pais) override;
    std::unique_ptr<TDAOTable> TabelaInstituicaoOutra() override;
    void ListaInstituicoes(plat::TClientDataSet& ds, const QString& id, const QString& pais, const QString& uf,
                           int tipoLista, bool somenteEnsino, const QString& codigoNivel) override;
    void ListaOrgaos(plat::TClientDataSet& ds, const QString& id, const QString& codigoInstituicao) override;
    void ListaUnidades(plat::TClientDataSet& ds, const QString& id, const QString& codigoOrgao) override;
    std::unique_ptr<TDAOTable> TabelaCursoOutro() override;
    void ListaCursos(plat::TClientDataSet& ds, const QString& id, const QString& codigoNivel,
                     const QString& codigoInterno) override;
    bool LocalizaInstituicao(const QString& id, const QString& codigo, plat::TClientDataSet& ds) override;
    bool LocalizaInstituicaoPorSigla(const QString& id, const QString& pais, plat::TClientDataSet& ds,
                                     const QString& sigla) override;
    QVariant DadosInstituicao(const QString& id, const QString& codigo) override;
    QVariant DadosCurso(const QString& id, const QString& curso) override;
    QString NomePais(const QString& pais) override;
    QString NomeUF(const QString& uf) override;
    bool InstituicaoEnsino(const QString& id, const QString& codigo) override;
    void DecompoeCodigo(const QString& id, const QString& codigo, QString& unidade, QString& orgao,
                        QString& instituicao) override;
    QString CodigoExterno(const QString& codigoInterno) override;
    QString CodigoInterno(const QString& codigo) override;
    void IncluiInstituicao(const QString& id, const QVariantList& valores) override;
    void AlteraInstituicao(const QString& id, const QVariantList& valores) override;
    void ExcluiInstituicao(const QString& id, const QString& codigo) override;
    void ListaNiveis(plat::TClientDataSet& ds) override;
    void ListaCodigosNivel(plat::TClientDataSet& ds) override;
    void IncluiOrgao(const QString& id, const QVariantList& valores) override;
    void AlteraOrgao(const QString& id, const QVariantList& valores) override;
    void ExcluiOrgao(const QString& id, const QString& codigo) override;
    void IncluiUnidade(const QString& id, const QVariantList& valores) override;
    void AlteraUnidade(const QString& id, const QVariantList& valores) override;
    void ExcluiUnidade(const QString& id, const QString& codigo) override;
    void IncluiCurso(const QString& id, const QVariantList& valores) override;
    void AlteraCurso(const QString& id, const QVariantList& valores) override;
    void ExcluiCurso(const QString& id, const QString& curso) override;
    void ListaCursosPorArea(plat::TClientDataSet& ds, const QString& id, const QString& codigoNivel,
                            const QString& area, const QString& instituicao) override;
    void AreaPrincipal(const QString& id, QString& area, QString& nome) override;
    QString ProximoCodigoInstituicao(const QString& id) override;
    QString ProximoCodigoOrgao(const QString& id, const QString& codigoInstituicao) override;
    QString ProximoCodigoUnidade(const QString& id, const QString& codigoOrgao) override;
    QString ProximoCodigoCurso(const QString& id) override;
    int UsoInstituicao(const QString& id, const QString& codigo) override;
    int UsoCurso(const QString& id, const QString& curso) override;
    void ArvoreAreas(plat::TClientDataSet& ds, const QString& id, int nivelMaximo, int& maiorCodigoProprio,
                     bool comProprias, IvitProgresso* progresso) override;
    std::unique_ptr<TDAOTable> TabelaAreaOutra() override;
    void IncluiArea(TDAOTable& tabela, const QString& id, const QString& codigo, const QStringList& registro) override;
    void AlteraArea(TDAOTable& tabela, const QString& id, const QString& codigo, const QString& nome) override;
    void ExcluiArea(TDAOTable& tabela, const QString& id, const QString& codigo) override;
    void VerificaExclusaoArea(const QString& id, const QString& area) override;

private:
    TDAODatabase& database() const;
    void incluiEntrada(const QString& id, const QVariantList& valores);
    void alteraEntrada(const QString& id, const QVariantList& valores);
    QString paiProprio(const QString& id, const QString& codigo);
};

// ---- Module-wide references ----------------------------------------------------------------------

// The database the service uses (the run sets it to dtbVitrum; null clears it).
void DefineDatabaseServico(TDAODatabase* db);
TDAODatabase* DatabaseServico();
// The service instance: created at library load, freed at unload. Null when absent.
IvitConIntituicaoServ* ServicoInstituicao();
void CriaServicoInstituicao();
void LiberaServicoInstituicao();

// ---- Institution codes ------------------------------------------------------------------------------

enum class TNivelCodigo { Instituicao, Orgao, Unidade };
// Twelve digits whose last is the check digit of the first eleven.
bool CodigoInstituicaoValido(const QString& codigo);
// Raises "Código de instituição inválido: ..." for an invalid code.
void ValidaCodigoInstituicao(const QString& codigo);
// Origin "99": an entry of the researcher's own table.
bool CodigoProprio(const QString& codigo);
TNivelCodigo NivelCodigo(const QString& codigo);
