#pragma once
// TfDexErrosXML: the window that lists the problems that kept the export from writing the
// delivery file. The driver's report entries are appended while the run goes on; showing the
// window closes the HTML text and loads it into the viewer.
#include "export/uExpXMLNorvaClass.h"

#include <QDialog>
#include <QString>

class QPrinter;
class QTextBrowser;
class TtkvButton;

class TfDexErrosXML : public QDialog {
    Q_OBJECT
public:
    explicit TfDexErrosXML(QWidget* owner = nullptr);

    // Appends HTML (report entries) to the text; returns the whole text so far.
    QString AdicionaLinhaErroXML(const QString& linha);
    // The accumulated HTML (complete once the window was shown).
    const QString& TextoHTML() const { return m_texto; }

    // Prints every page of the report on the given printer.
    void Imprime(QPrinter& impressora);

    QTextBrowser* textoErroXML = nullptr;
    QWidget* pnlBarraBotoes = nullptr;
    TtkvButton* btnImprimir = nullptr;
    TtkvButton* btnConfirma = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void btnImprimirClick();
    void btnConfirmaClick();
    QString m_texto;
    bool m_fechado = false;   // the end of the HTML text was appended
};

// Shows the report of a run with errors modally and releases the window.
void MostraErrosXML(const TResultadoExportacaoXML& resultado);
// Makes GerarArquivoXML show its reports in this window.
void InstalaJanelaErrosXML();
