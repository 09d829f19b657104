#pragma once
// The message window: icon, word-wrapped text, optional details that open and close,
// optional "do not show again" box and a row of circular buttons.
#include "components/utkvDialogs.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QCheckBox;
class QFrame;
class TtkvButton;

class TFormMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TFormMensagem(QWidget* parent = nullptr);

    int alturaNormal() const { return m_alturaNormal; }
    int alturaExpandida() const { return m_alturaExpandida; }
    int contextoAjuda = 0;
    QString arquivoAjuda;

    // Handlers (public so the behaviour can be driven like a click).
    void aoResultado(QObject* sender);
    void aoAjuda(QObject* sender);
    void aoDetalhes(QObject* sender);

    // Exposed for the layout code.
    int m_alturaNormal = 0;
    int m_alturaExpandida = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

// Builds the window without showing it; the caller owns it.
TFormMensagem* CriaFormMensagem(const QString& texto, TTipoMensagem tipo, TBotoesMensagem botoes,
                                bool detalhesAbertos, bool permiteNaoMostrar, const QString& detalhes);

// Shows the request modally in a message window (the presenter of the widget layer).
TRespostaMensagem ApresentaFormMensagem(const TPedidoMensagem& p);
