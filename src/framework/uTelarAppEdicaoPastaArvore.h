#pragma once
// Paged edit windows walked step by step: the step tree wztArvoreAcompanhamento beside the
// pages (tabs hidden), the first page tbsInicio and the last page tbsFim with the panel
// pnlPaginaFinal holding btnConfirmar and btnDesistir.
//
// After every page change the tree follows the page, "A&vançar" / "&Retornar" are enabled
// unless the last / first item is current, the default button is "A&vançar" while enabled
// and btnConfirmar otherwise, and the keyword becomes the class name (+ page index after
// the first page). On tbsFim the window is complete when CampoVerificado1 and 2 have a text;
// btnConfirmar confirms only a complete window. "&Concluir" (btnConfirma) jumps to the last
// page; btnDesistir cancels as "Ca&ncelar" does.
//
// Per-window choices (defaults as the framework has them):
//   DefineLiberaAoFechar(true)          the window frees itself when closed (so it must be
//                                       made with new; after exec it is freed later)
//   DefineRedimensionavelModal(false)   the window cannot be resized
//   DefineReexibeCancelar(true)         page changes show btnCancelar (and enable it as
//                                       "A&vançar"); false leaves it as the window set it
//   DefineEmbutida(false)               an embedded window keeps btnConfirma/btnCancelar hidden
#include "framework/uTelarAppEdicaoPasta.h"
#include "framework/utkvWizardTree.h"

class TfTelarAppEdicaoPastaArvore : public TfTelarAppEdicaoPasta {
    Q_OBJECT
public:
    explicit TfTelarAppEdicaoPastaArvore(QWidget* parent = nullptr);

    TtkvWizardTree* wztArvoreAcompanhamento = nullptr;
    QWidget* tbsInicio = nullptr;
    QWidget* tbsFim = nullptr;
    QFrame* pnlPaginaFinal = nullptr;
    TtkvButton* btnConfirmar = nullptr;
    TtkvButton* btnDesistir = nullptr;

    // Pages added here go between tbsInicio and tbsFim.
    QWidget* AdicionaPagina(const QString& nome, const QString& legenda) override;

    bool Completo() const { return m_completo; }
    bool Embutida() const { return m_embutida; }
    void DefineEmbutida(bool e) { m_embutida = e; }
    bool ReexibeCancelar() const { return m_reexibeCancelar; }
    void DefineReexibeCancelar(bool r) { m_reexibeCancelar = r; }

    // True when both checked controls have a text (a missing control, a control of
    // another kind or an error while reading counts as filled).
    bool CamposPreenchidos() const;

    static QString TextoFaltaInformar();   // "Não é possível confirmar, pois falta informar :\r\n %s"
    static QString TextoDetalhesFalta();   // "Para confirmar o cadastro de %s, ..."

    void btnConfirmaClick(QObject* sender) override;
    virtual void btnConfirmarClick(QObject* sender);
    virtual void btnDesistirClick(QObject* sender);

    // The tree colour given to every folder-tree window at creation (invalid: none).
    static void DefineCorArvore(const QColor& c);
    static QColor CorArvore();

protected:
    void AposMudarPagina(int indice) override;
    void FormShow() override;
    // Called when tbsFim is shown.
    virtual void FimMostrado();
    void RecalculaPalavraChave();
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void centraPaginaFinal();
    bool m_completo = false;
    bool m_embutida = false;
    bool m_reexibeCancelar = true;
};
