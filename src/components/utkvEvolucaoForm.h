/*
 * Declares the Qt dialog that implements the progress window and the factory function that creates
 * it. The dialog keeps its child widgets, the windows it disabled, and the window that was active
 * before it opened.
 */
#pragma once
// The progress window of the widget layer.
#include "components/utkvEvolucao.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QLabel;
class QProgressBar;
class QStatusBar;
class QMovie;

class TftkvEvolucaoJanela : public QDialog, public TftkvEvolucao {
    Q_OBJECT
public:
    TftkvEvolucaoJanela(const QString& mensagem, const QString& status, int maximo, int animacao);
    ~TftkvEvolucaoJanela() override;

    void defineMensagem(const QString& texto) override;
    void defineStatus(const QString& texto) override;
    void definePosicao(int valor) override;
    QString mensagem() const override;
    QString status() const override;
    int posicao() const override;
    int maximo() const override { return m_maximo; }

    // The windows disabled while this one is open.
    const QList<QPointer<QWidget>>& desabilitadas() const { return m_desabilitadas; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void reabilita();
    QLabel* m_mensagem = nullptr;
    QLabel* m_animacao = nullptr;
    QMovie* m_filme = nullptr;
    QProgressBar* m_barra = nullptr;
    QStatusBar* m_status = nullptr;
    int m_maximo = 0;
    // Guarded pointers, so a window destroyed while the dialog is open reads as null instead of
    // dangling.
    QList<QPointer<QWidget>> m_desabilitadas;
    QPointer<QWidget> m_ativaAntes;
    // Set by the first reabilita call, so later calls return at once.
    bool m_reabilitado = false;
};

// The factory installed by the widget layer.
std::unique_ptr<TftkvEvolucao> AbreJanelaEvolucao(const QString& mensagem, const QString& status, int maximo, int animacao);
