#pragma once
// TfDexGridProducaoCeT: "Produção", the tick list of the base year's productions (the
// production module's cdsProducoes, mark Escolha "1"/"0") with a kind filter. It chooses the
// productions that go into the file (mode "Selecao") and, for the project window, the
// productions and the theses linked to a project ("ProjetoProducao", "ProjetoTese").
//
// Callers: create; DefineModo; DefineFiltro; optionally DefinePrompt and the title; exec.
// Nothing is read back: the effect is in the data modules.
//   mode         the marks start as the selection, or as the open project's links
//   filter       the list is reloaded for the kinds (the marks of hidden productions stay);
//                the window keeps the filter expanded, as the filter dialog shows it
//   tick         a click on a row (the bar), Enter or Space toggles the row's mark
//   Confirmar    "Selecao": the selection rebuilt from the marks (AplicaSelecao); a project's
//                mode: its links replaced by the marks; then the co-authors are rebuilt at
//                the next refresh. Cancel changes nothing.
#include "framework/uTelarAppEdicao.h"
#include "platform/DataSet.h"
#include "session/uDexDataModuloProducao.h"

#include <memory>

class TfDexFiltroProducao;
class TtkvDBGrid;
class TtkvDBGridCaption;
class TdtmDexModuloProjeto;

class TfDexGridProducaoCeT : public TfTelarAppEdicao {
    Q_OBJECT
public:
    // On the production module and, for a project's modes, the projects module (the
    // module-wide ones when null).
    explicit TfDexGridProducaoCeT(QWidget* parent = nullptr, TdtmDexModuloProducao* producao = nullptr,
                                  TdtmDexModuloProjeto* projeto = nullptr);
    ~TfDexGridProducaoCeT() override;

    TtkvDBGridCaption* gcpVisual = nullptr;
    TtkvDBGrid* grdVisual = nullptr;
    TtkvButton* btnMarcarTodas = nullptr;
    TtkvButton* btnDesmarcarTodas = nullptr;
    plat::TDataSource dsrProducoes;

    static QString Legenda();         // "Produção"
    static QString PromptPadrao();    // "Selecione os itens de produção"
    static QString ModoSelecao() { return QStringLiteral("Selecao"); }
    static QString ModoProjetoProducao() { return QStringLiteral("ProjetoProducao"); }
    static QString ModoProjetoTese() { return QStringLiteral("ProjetoTese"); }

    void DefineModo(const QString& modo);
    QString Modo() const { return m_modo; }
    void DefineFiltro(const TConjuntoTipos& filtro);
    TConjuntoTipos Filtro() const { return m_filtro; }
    void DefinePrompt(const QString& prompt);
    // Whether the grid offers its filter button (the project's thesis grid opens it without).
    void DefineBotaoFiltro(bool visivel);

    // Toggles the mark of the current row and stores it.
    void AlternaMarca();
    // Sets every listed row to "1" or "0".
    void MarcaTodas(bool marcada);
    // Opens the filter dialog with the current filter; its result becomes the filter.
    void AbreFiltro();
    // The filter dialog while it is open (tests), else null.
    TfDexFiltroProducao* DialogoFiltro() const { return m_filtroAberto ? m_dialogoFiltro.get() : nullptr; }

    QString PalavraChaveAjuda() const override { return QStringLiteral("fDexGridProducaoCeT"); }
    void btnConfirmaClick(QObject* sender) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TdtmDexModuloProducao& m_producao;
    TdtmDexModuloProjeto* m_projeto;
    QString m_modo;
    TConjuntoTipos m_filtro;
    std::unique_ptr<TfDexFiltroProducao> m_dialogoFiltro;
    bool m_filtroAberto = false;
};
