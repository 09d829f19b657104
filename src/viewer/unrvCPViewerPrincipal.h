#pragma once
// The viewer library's work for one call: the parameter window TfnrvCPViewerPrincipal
// (mode 1), the generation of the page and the display window afterwards.
#include "viewer/unrvCPViewerDMPrincipal.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QGroupBox;
class QStatusBar;
class TtkvButton;

class TfnrvCPViewerPrincipal : public QDialog, public TnrvObservadorGeracao {
    Q_OBJECT
public:
    TfnrvCPViewerPrincipal(TfnrvCPViewerDMPrincipal& dm, const TParametrosViewer& parametros, QWidget* owner);
    ~TfnrvCPViewerPrincipal() override;

    TnrvComposicaoCurriculo Composicao;
    QString CaminhoPagina() const { return Composicao.ArquivoPagina; }
    bool PaginaGerada() const { return Composicao.PaginaGerada; }

    void CarregaInfoGerais() { Composicao.CarregaInfoGerais(); }
    void Gerar();           // "&Visualizar"
    void Interromper();     // "&Interromper"
    void Fechar();          // "&Fechar"

    QGroupBox* grbParametros = nullptr;
    QLineEdit* edtInstituicao = nullptr;
    QLineEdit* edtCurso = nullptr;
    QLineEdit* edtAnoBase = nullptr;
    QStatusBar* stbStatus = nullptr;
    QLabel* pnlStatus0 = nullptr;
    QLabel* pnlStatus1 = nullptr;
    TtkvButton* btnAjuda = nullptr;
    TtkvButton* btnFechar = nullptr;
    TtkvButton* btnVisualizar = nullptr;
    TtkvButton* btnInterromper = nullptr;

    // TnrvObservadorGeracao
    void MostraStatus(int painel, const QString& texto) override;
    void HabilitaInterromper(bool habilitado) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TfnrvCPViewerDMPrincipal& m_dm;
};

// Everything a viewer call does inside the library (steps of ViewerCurriculoAc after the
// conversion of the parameters). `owner` becomes the owner of every window; without a
// QApplication only the composition runs (mode 2), no window is shown. Errors are shown
// to the user here; only a failure of the error handling itself can escape.
void ExecutaViewerCurriculo(QObject* owner, const TParametrosViewer& parametros, TfnrvCPViewerDMPrincipal& dm);
