/*
 * Builds the Qt side of the file generation and installs it as the generation's actions.
 * TfDexGeraArquivo holds a hidden progress bar and label, which MostraProgresso updates while
 * files are packed, and owns the save dialog that EscolheArquivo sets up from a
 * TDialogoSalvarArquivo. FiltrosDialogo converts its "desc|pattern" filter.
 * InstalaJanelasGeraArquivo hands DefineAcoesGeraArquivo lambdas that create the window under the
 * application's owner window, open its save dialog, and open the mail dialog.
 */
#include "export/uDexGeraArquivoForm.h"

#include "mail/uDexEnvioMensagem.h"
#include "platform/Application.h"

#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfDexGeraArquivo::TfDexGeraArquivo(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fDexGeraArquivo"));
    setWindowTitle(QStringLiteral("Gerando arquivo para envio"));
    resize(395, 107);
    auto* layout = new QVBoxLayout(this);

    pbaEvolucao = new QProgressBar(this);
    pbaEvolucao->setObjectName(QStringLiteral("pbaEvolucao"));
    // The bar and the label start hidden, and MostraProgresso only changes their values, so their
    // visibility is left to whoever shows the window.
    pbaEvolucao->setVisible(false);
    layout->addWidget(pbaEvolucao);

    lblNomeArquivo = new QLabel(QStringLiteral("Nome do arquivo"), this);
    lblNomeArquivo->setObjectName(QStringLiteral("lblNomeArquivo"));
    lblNomeArquivo->setFixedWidth(360);
    lblNomeArquivo->setVisible(false);
    layout->addWidget(lblNomeArquivo);

    dlgSalvarArquivoCompacatado = new QFileDialog(this);
    dlgSalvarArquivoCompacatado->setObjectName(QStringLiteral("dlgSalvarArquivoCompacatado"));
    dlgSalvarArquivoCompacatado->setAcceptMode(QFileDialog::AcceptSave);
    dlgSalvarArquivoCompacatado->setFileMode(QFileDialog::AnyFile);
    // The generation asks about an existing file itself, once ".xml" has been added.
    dlgSalvarArquivoCompacatado->setOption(QFileDialog::DontConfirmOverwrite, true);
    dlgSalvarArquivoCompacatado->setSizeGripEnabled(true);
}

void TfDexGeraArquivo::MostraProgresso(int posicao, int total, const QString& nomeArquivo)
{
    // The range is set again on every call, so the total may change between files; with total 0
    // and position 0 Qt shows a busy bar instead of a percentage.
    pbaEvolucao->setRange(0, total);
    pbaEvolucao->setValue(posicao);
    lblNomeArquivo->setText(nomeArquivo);
}

std::optional<QString> TfDexGeraArquivo::EscolheArquivo(const TDialogoSalvarArquivo& d)
{
    QFileDialog* dlg = dlgSalvarArquivoCompacatado;
    dlg->setNameFilters(FiltrosDialogo(d.filtro));
    dlg->setDefaultSuffix(d.extensaoPadrao);
    dlg->setDirectory(d.pastaInicial);
    dlg->selectFile(d.nomeArquivo);
    // Both cancelling the dialog and an accepted dialog with no selection give nullopt, which the
    // flow treats as "cancelled".
    if (dlg->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList escolhidos = dlg->selectedFiles();
    if (escolhidos.isEmpty()) return std::nullopt;
    return escolhidos.first();
}

QStringList FiltrosDialogo(const QString& filtro)
{
    // Pairs are read as description then pattern, and a trailing odd part is ignored. For example,
    // "Textos|*.txt;*.doc" becomes "Textos (*.txt *.doc)", because Qt separates patterns with
    // spaces. An empty or single-part filter falls back to "* (*)".
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList r;
    for (qsizetype k = 0; k + 1 < partes.size(); k += 2) {
        QString padrao = partes[k + 1];
        padrao.replace(QLatin1Char(';'), QLatin1Char(' '));
        r << partes[k] + QStringLiteral(" (") + padrao + QLatin1Char(')');
    }
    if (r.isEmpty()) r << QStringLiteral("* (*)");
    return r;
}

void InstalaJanelasGeraArquivo()
{
    TAcoesGeraArquivo a;
    a.CriaJanela = []() -> std::unique_ptr<IDexJanelaGeraArquivo> {
        return std::make_unique<TfDexGeraArquivo>(qobject_cast<QWidget*>(plat::Application::ownerWindow()));
    };
    a.EscolheArquivo = [](IDexJanelaGeraArquivo* janela, const TDialogoSalvarArquivo& d) -> std::optional<QString> {
        // When the flow passes the Qt window, its own dialog is used. Any other window, including
        // null or a test double, gets a temporary TfDexGeraArquivo on the stack, which is
        // destroyed when the lambda returns.
        if (auto* j = dynamic_cast<TfDexGeraArquivo*>(janela)) return j->EscolheArquivo(d);
        TfDexGeraArquivo propria(qobject_cast<QWidget*>(plat::Application::ownerWindow()));
        return propria.EscolheArquivo(d);
    };
    a.EnviaCorreio = TfDexEnvioMensagem::EnviaArquivoCorreio;
    DefineAcoesGeraArquivo(std::move(a));
}
