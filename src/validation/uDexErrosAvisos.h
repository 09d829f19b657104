#pragma once
// The window "Verificação de Erros": the errors of the check as a tree (sections, records,
// errors), and the navigation that takes the professor to the place of an error.
#include "framework/uTelarAppBarraBotao.h"
#include "validation/uDexDataModuloErrosAvisos.h"

#include <QPalette>
#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
namespace plat { class TDataSet; }

// Where an error is fixed, as the catalogue row and the kept key values say.
struct TDestinoErro {
    int numero = 0;
    QString janela;          // NME_FORM ("fDexPrincipal" for the wizard)
    QString pasta;           // NME_PASTA: the page control
    int pagina = 0;          // NRO_PAGINA
    QString campoFoco;       // NME_CAMPO_FOCUS
    QString quadro;          // REGRA: the wizard page's frame
    QString modulo;          // MODULO: the in-memory table the page shows
    QString grade;           // TELA: the grid showing that table
    QStringList camposChave; // NME_CHAVES
    QVariantList valores;    // the kept key values
    QString mensagem;        // NME_MSG_SIST
    QString legenda;         // "Erro " + SEQ_MSG + ": " + NME_MSG_SIST
};

// Takes the professor to an error. The wizard installs the one that knows its pages;
// tests install stand-ins.
class INavegacaoErros {
public:
    virtual ~INavegacaoErros() = default;
    // A window other than the wizard, opened by its class name "T" + janela.
    virtual void AbreJanela(const TDestinoErro& destino) = 0;
    // The wizard: page, record, grid and control.
    virtual void MostraNoAssistente(const TDestinoErro& destino) = 0;
    // "Ver erros": focuses again the control of the last error shown.
    virtual void VerErros() {}
};

// The navigation over a window built of named widgets: page controls (QTabWidget or
// QStackedWidget), frames, grids and controls found by objectName; the record located in
// the table that `tabelas` gives for a MODULO name. Errors of navigation are ignored.
class TNavegacaoErrosPadrao : public INavegacaoErros {
public:
    using TResolveTabela = std::function<plat::TDataSet*(const QString& modulo)>;
    TNavegacaoErrosPadrao(QWidget* assistente, TResolveTabela tabelas);
    void AbreJanela(const TDestinoErro& destino) override;
    void MostraNoAssistente(const TDestinoErro& destino) override;
    // Gives the control of the last error its former colour back and focuses it.
    void VerErros() override;
    // The errors are gone (their window closed): the last control gets its former colour
    // and hint back and is forgotten.
    void Esquece();
    QWidget* UltimoControle() const { return m_controle; }
private:
    void restaura(bool dica);
    QPointer<QWidget> m_assistente;
    TResolveTabela m_tabelas;
    QPointer<QWidget> m_pagina, m_quadro, m_controle;
    QPalette m_paletaAnterior;
    bool m_preenchiaAnterior = false;
    QString m_dicaAnterior;
    bool m_corMarcada = false, m_dicaMarcada = false;
};

class TfDexErrosAvisos : public TfTelarAppBarraBotao {
    Q_OBJECT
public:
    // Loads the catalogue and runs the check at once.
    TfDexErrosAvisos(TdtmDexModuloErrosAvisos& modulo, INavegacaoErros* navegacao, QWidget* parent = nullptr);

    QTreeWidget* tvwErros = nullptr;
    QLabel* lblTotalErros = nullptr;
    QCheckBox* chkVerificaModulo = nullptr;
    TtkvButton* btnFechar = nullptr;

    int TotalErros() const { return m_modulo.TotalErros(); }
    // Double click on a node: the section's message, or the navigation to the error.
    void AtivaNo(QTreeWidgetItem* no);
    void IrParaErro(int numero);
    TDestinoErro Destino(int numero);

    // "&Ajuda" and F1 on an error open its entry in the guide ("Erro" + the rule's number);
    // elsewhere the window's own section.
    QString PalavraChaveAjuda() const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void preencheArvore();
    TdtmDexModuloErrosAvisos& m_modulo;
    INavegacaoErros* m_navegacao;
};
