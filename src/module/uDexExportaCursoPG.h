#pragma once
// TfDexExportaCursoPG: "Indicação do Programa de Pós-Graduação". Before anything is loaded the
// professor states the graduate programme (institution and course) and the base year; the
// dialog checks that he works at that institution, tells the host the choice, and on
// confirmation writes it into the session values (slots 1, 3, 4, 8, 9, 10) and remembers
// institution and course in his per-user settings.
//
//   TfDexExportaCursoPG dlg(dono, host);        // raises when the picture is missing
//   if (dlg.exec() != mrOk) return;              // DadosSessao holds the choice
#include "components/utkvInstituicao.h"
#include "cvdb/utkvDataSet.h"
#include "framework/uTelarAppEdicao.h"

class IIVitHost;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;

class TfDexExportaCursoPG : public TfTelarAppEdicao {
    Q_OBJECT
public:
    // `host` may be null (no host to tell the choice to).
    TfDexExportaCursoPG(QWidget* dono, IIVitHost* host);
    ~TfDexExportaCursoPG() override;

    QLabel* imgLogo = nullptr;
    QLabel* lblPrograma = nullptr;
    QFrame* bvlBarraEsquerda = nullptr;
    QFrame* bvlBarraDireita = nullptr;
    QFrame* bvlBarraInferior = nullptr;
    QFrame* bvlBarraSuperior2 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* lblIntituicao = nullptr;
    QLineEdit* edtInstituicao = nullptr;
    QLabel* lblNomeCurso = nullptr;
    QLineEdit* edtCurso = nullptr;
    TtkvInstituicao* btnInstituicao = nullptr;
    QLabel* lblAnoAvaliacao = nullptr;
    QSpinBox* edtAno = nullptr;
    TtkvDataSet dstDataSet;

    static QString TextoSemAtuacao();      // no professional activity at the institution
    static QString TextoEscolhaPrograma(); // confirm without institution or course

    void btnConfirmaClick(QObject* sender) override;
    // Handlers of the chooser.
    void btnInstituicaoAntesClique(TtkvInstituicao& sender);
    void btnInstituicaoNaConfirmacao(TtkvInstituicao& sender);

protected:
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // True when the professor has a professional activity at the top-level institution of
    // the internal code.
    bool temAtuacao(const QString& codigoInterno);

    IIVitHost* m_host = nullptr;
};
