#pragma once
// TfraAutores: the wizard page "Dados Autores". The co-authors of the selected productions
// (the production module's cdsAutoresDocumento) with the country and number of an identity
// document, edited in the grid; a document file (".dpc") opened or saved.
//   select a row    the row goes into edit (the delete action only cancels that edit)
//   after an edit   the row is stored. A Brazilian document must be a valid CPF (the data
//                   module refuses another and clears it); a number another co-author already
//                   has is refused with "Número de documento já existente na lista de
//                   colaboradores" and cleared; an empty number may repeat
//   open            the file is merged into the table as it is (MesclaDocumentoCoautores): a
//                   file that cannot be read changes nothing
//   save            the table is written to the chosen file
// What is typed is stored and the documents file saved on every way out of the page (leaving
// it, and before the wizard saves the session while it is shown).
#include "platform/DataSet.h"
#include "wizard/uDexQuadroAssistente.h"

#include <functional>

class QToolButton;
class TtkvDBGrid;
class TtkvDBGridCaption;
class TdtmDexModuloProducao;

class TfraAutores : public TDexQuadroAssistente {
    Q_OBJECT
public:
    explicit TfraAutores(QWidget* parent = nullptr);
    ~TfraAutores() override;

    void PreparaExibicao(TModulosSessao& sessao) override;
    void PaginaDeixada() override;
    void DefineLegenda(const QString& legenda) override;
    void GuardaPendencias() override;

    TtkvDBGridCaption* gcpAutores = nullptr;
    QToolButton* btnLerDocumentos = nullptr;
    QToolButton* btnSalvarDocumentos = nullptr;
    TtkvDBGrid* grdOutrosAutores = nullptr;
    plat::TDataSource dsrAutoresDocumento;

    static QString TextoDuplicado();   // "Número de documento já existente na lista de colaboradores"
    static QString FiltroArquivos();   // the open and save dialogs' filter

    // Stores the edited row and applies the duplicate rule; false when the row stays in edit
    // (an invalid CPF was refused).
    bool GravaLinha();
    // Merges a document file; false (table untouched, the professor told) when it cannot be read.
    bool LeArquivo(const QString& caminho);
    // Writes the table to a file.
    void GravaArquivo(const QString& caminho);

    // The file dialogs (tests replace them): the chosen path, empty when cancelled.
    std::function<QString()> EscolheArquivoLeitura;
    std::function<QString()> EscolheArquivoGravacao;

private:
    void editaLinha();
    TdtmDexModuloProducao* m_producao = nullptr;
    bool m_gravando = false;
};
