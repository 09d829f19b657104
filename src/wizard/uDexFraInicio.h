#pragma once
// TfraInicio: the identification page. Who the professor is (the CV's professor query) and
// his highest degree (the working store's "Fl_Formacao_Maxima"); everything is read-only,
// the hints say such data are changed only in the CV system. A foreign professor without CPF
// sees "Passaporte" with the passport number instead.
#include "wizard/uDexQuadroAssistente.h"

#include "platform/DataSet.h"

#include <QList>

class QGroupBox;
class QLabel;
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

    plat::TDataSource dtsPesquisador;
    plat::TDataSource dtsFormacaoMaxima;

    void PreparaExibicao(TModulosSessao& sessao) override;

private:
    QList<QLabel*> m_sublinhados;
};
