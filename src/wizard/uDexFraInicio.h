#pragma once
// TfraInicio: the identification page. Who the professor is (the CV's professor query) and
// his highest degree (the working store's "Fl_Formacao_Maxima"); everything is read-only,
// the hints say such data are changed only in the CV system. A foreign professor without CPF
// sees "Passaporte" with the passport number instead. The area of the highest degree is
// chosen with the area picker; it changes the working store's row only (the CV is not
// touched) and reaches "Fl_Formacao_Maxima" with the next final save.
#include "wizard/uDexQuadroAssistente.h"

#include "platform/DataSet.h"

#include <QList>

class QGroupBox;
class QLabel;
class TtkvAreaConhecButton;
class TtkvDBCheckBox;
class TtkvDBEdit;

class TfraInicio : public TDexQuadroAssistente {
    Q_OBJECT
public:
    explicit TfraInicio(QWidget* parent = nullptr);

    QGroupBox* grpDadosPessoais = nullptr;
    TtkvDBEdit *edtNome = nullptr, *edtNomeCitacao = nullptr, *edtDataAtualizacao = nullptr, *edtCpf = nullptr,
               *edtNacionalidade = nullptr, *edtSexo = nullptr, *edtAnoNascimento = nullptr, *edtEmail = nullptr;
    QLabel* lblCpf = nullptr;

    QGroupBox* grpFormacao = nullptr;
    TtkvDBEdit *edtTitulacao = nullptr, *edtAno = nullptr, *edtPais = nullptr, *edtArea = nullptr,
               *edtInstituicao = nullptr, *edtSigla = nullptr;
    TtkvDBCheckBox *chkTitulacaoIES = nullptr, *chkPosDoutorado = nullptr, *chkLivreDocente = nullptr;
    // The one thing the professor does here: the area of the highest degree.
    TtkvAreaConhecButton* btnAreaConhecButtonFormacaoMaior = nullptr;

    plat::TDataSource dtsPesquisador;
    plat::TDataSource dtsFormacaoMaxima;

    void PreparaExibicao(TModulosSessao& sessao) override;

    // The area picker's click and confirmation.
    void AreaClicada();
    void AreaConfirmada();

private:
    QList<QLabel*> m_sublinhados;
    TModulosSessao* m_sessao = nullptr;
};
