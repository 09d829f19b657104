#pragma once
// Edit windows: the button bar with "Dicas", "Ca&ncelar" and "&Confirmar"; the window ends
// only through its buttons (the close box, Alt+F4 and Escape do nothing).
//
// Confirm: result OK (1) and message 6032 to the application's main window. Cancel: the
// question "Tem certeza de que deseja cancelar?" (Yes/No, may be suppressed); Yes or a
// suppressed question ends the window with Cancel (2), any other answer leaves it open.
// A descendant that must check or store data overrides btnConfirmaClick /
// btnCancelarClick and calls Confirma() / Cancela() where the framework's step belongs.
#include "framework/uTelarAppBarraBotao.h"

#include <QPointer>
#include <QToolButton>

class TfTelarAppEdicao : public TfTelarAppBarraBotao {
    Q_OBJECT
public:
    explicit TfTelarAppEdicao(QWidget* parent = nullptr);

    QToolButton* btnDicas = nullptr;      // speed button 33 x 35, hint "Dicas"
    TtkvButton* btnCancelar = nullptr;    // 50 x 48, "Ca&ncelar"
    TtkvButton* btnConfirma = nullptr;    // 54 x 48, "&Confirmar", tag 1

    // The two controls whose texts the final page of a folder-tree window checks, and the
    // description of those fields for the message.
    QPointer<QWidget> CampoVerificado1;
    QPointer<QWidget> CampoVerificado2;
    QString DescricaoCampos;

    static QString TextoPerguntaCancelar();   // "Tem certeza de que deseja cancelar?"

    // The framework's confirm: posts 6032 to the main window and closes with OK.
    void Confirma();
    // The framework's cancel (the question above); true when the window was closed.
    bool Cancela();

    virtual void btnConfirmaClick(QObject* sender);
    virtual void btnCancelarClick(QObject* sender);
    virtual void btnDicasClick();

    // Answer to message 6124: shows the tip of the keyword, or falls back to the class name.
    virtual void VerificaDicas();

protected:
    void FormShow() override;
    bool PodeFecharPelaMoldura() const override { return false; }
    bool event(QEvent* e) override;
};

// The auxiliary edit form: a narrower "&Confirmar" (40 pixels).
class TfTelarAppEdicaoAuxiliar : public TfTelarAppEdicao {
    Q_OBJECT
public:
    explicit TfTelarAppEdicaoAuxiliar(QWidget* parent = nullptr);
};
