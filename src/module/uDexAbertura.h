#pragma once
// The opening window: shown while the module-level objects of a session are created.
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;

class TfDexAbertura : public QWidget {
    Q_OBJECT
public:
    explicit TfDexAbertura(QWidget* parent = nullptr);
    QLabel* lblProgressBar;
    QProgressBar* prbProgresso;
    QLabel* imgAbertura;
protected:
    void showEvent(QShowEvent* e) override;
};

// One creation step: the label shown and the object created.
struct TEtapaCriacao {
    QString legenda;
    std::function<void()> cria;
};

// Shows the opening window, runs the steps with their labels and progress
// (maximum 90, 10 per step after an initial 10) and frees the window, also after an error.
// `observador`, when given, sees the window after each step (tests).
void CriaObjetosComAbertura(const std::vector<TEtapaCriacao>& etapas,
                            const std::function<void(TfDexAbertura*)>& observador = {});
