#pragma once
// TfraProjeto: the wizard page "Projetos de pesquisa" (hidden by the wizard and moved last, but
// built, loaded and reachable): the research projects the professor coordinates in the base
// year (the projects module's dstProjetoPesquisa), with entry to the project window.
//   edit / select   the project window for the current project
//   insert          the project window for a new project; the list is read again afterwards,
//                   so a project added or undone there shows as the CV has it
//   delete          after a confirmation, the project goes with its team, links and funders
//                   in one step, or not at all (ExcluiProjeto)
//   title click     sorts by that column, ascending and descending in turn
#include "platform/DataSet.h"
#include "wizard/uDexQuadroAssistente.h"

class TtkvDBGrid;
class TtkvDBGridCaption;
class TdtmDexModuloProjeto;

class TfraProjeto : public TDexQuadroAssistente {
    Q_OBJECT
public:
    explicit TfraProjeto(QWidget* parent = nullptr);
    ~TfraProjeto() override;

    void PreparaExibicao(TModulosSessao& sessao) override;
    void AcrescentaLegenda(const QString& sufixo) override;

    TtkvDBGridCaption* gcpProjetos = nullptr;
    TtkvDBGrid* grdProjetosPesquisa = nullptr;
    plat::TDataSource dsrProjetoPesquisa;

    static QString TextoExcluir();   // the question before a project is deleted

    void Edita();
    void Inclui();
    void Exclui();
    // The row hint: name, situation and nature.
    QString Dica() const;

private:
    TdtmDexModuloProjeto* m_projeto = nullptr;
};
