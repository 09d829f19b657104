#pragma once
// The windows of the file generation: the generation window `TfDexGeraArquivo` (never shown;
// it owns the save dialog and holds the packing's progress controls) and the installation of
// the generation's window actions (save dialog, generation window, mail dialog).
#include "export/uDexGeraArquivo.h"

#include <QDialog>

class QFileDialog;
class QLabel;
class QProgressBar;

class TfDexGeraArquivo : public QDialog, public IDexJanelaGeraArquivo {
    Q_OBJECT
public:
    explicit TfDexGeraArquivo(QWidget* owner = nullptr);

    void MostraProgresso(int posicao, int total, const QString& nomeArquivo) override;

    // Opens the save dialog with these settings; the name chosen, or nullopt when cancelled.
    std::optional<QString> EscolheArquivo(const TDialogoSalvarArquivo& dialogo);

    QProgressBar* pbaEvolucao = nullptr;
    QLabel* lblNomeArquivo = nullptr;
    QFileDialog* dlgSalvarArquivoCompacatado = nullptr;
};

// "desc|pattern|desc|pattern" filters as the save dialog takes them ("desc (pattern)").
QStringList FiltrosDialogo(const QString& filtro);

// Makes GeraArquivoEnvio use these windows and the mail dialog (TfDexEnvioMensagem).
void InstalaJanelasGeraArquivo();
