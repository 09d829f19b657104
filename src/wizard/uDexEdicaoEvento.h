#pragma once
// TfDexEdicaoEvento: "Confirme a Edição e Título dos Anais". Opened by the production page for
// a work in event proceedings (a code that starts with "12"), for the current row of the
// selected productions: the professor confirms the edition or number of the proceedings; their
// title comes from the CV and is not edited here.
//
// The edition table (cdsEdicaoEvento of the production module) goes through the session
// folder's "Producao_EdicaoAnais.cds" at every opening and closing, so what is confirmed here
// reaches the checks and the proceedings writer:
//   creation   the file is loaded (an empty table is defined when there is none)
//   show       the reference with the production's title in bold; the production's row of
//              the table is edited, or a row is inserted with the title of the CV (not posted)
//   Confirmar  posts the row (an empty edition too: the checks judge it), result OK
//   Cancelar   drops the typing and a row inserted at show, result Cancel
//   close      the table is saved to the file (after either button)
#include "framework/uTelarAppEdicao.h"
#include "platform/DataSet.h"

class QGroupBox;
class QLabel;
class QTextEdit;
class TtkvDBEdit;
class TdtmDexModuloProducao;

class TfDexEdicaoEvento : public TfTelarAppEdicao {
    Q_OBJECT
public:
    // On the production module (the module-wide one when null).
    explicit TfDexEdicaoEvento(QWidget* parent = nullptr, TdtmDexModuloProducao* producao = nullptr);
    ~TfDexEdicaoEvento() override;

    QFrame* pnlTopo = nullptr;
    QLabel* Tipo = nullptr;
    QLabel* IdiomaPais = nullptr;
    QTextEdit* redTextoProducao = nullptr;
    QGroupBox* grpAnais = nullptr;
    TtkvDBEdit* edtEdicaoEvento = nullptr;
    TtkvDBEdit* edtTituloAnais = nullptr;
    plat::TDataSource dsrEdicaoEvento;

    static QString Legenda();   // "Confirme a Edição e Título dos Anais"
    static QString NomeArquivo();   // "Producao_EdicaoAnais"

    // What show does (called by FormShow; tests call it to see the prepared dialog).
    void Prepara();

    void btnConfirmaClick(QObject* sender) override;
    void btnCancelarClick(QObject* sender) override;
    void done(int resultado) override;

protected:
    void FormShow() override;

private:
    void realcaTitulo(const QString& titulo);
    void salva();
    TdtmDexModuloProducao& m_producao;
    bool m_preparado = false;
    bool m_salvo = false;
};
