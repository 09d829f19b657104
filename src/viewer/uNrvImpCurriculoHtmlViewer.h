#pragma once
// TfrmHtmlViewer: shows the report page so the professor can read and print what the
// delivery file carries. Qt's rich-text browser renders the page (repaired in memory for
// Qt's HTML reader, see uNrvDocumentoPagina.h); printing goes page by page with the cell
// backgrounds.
#include <QDialog>
#include <QString>

class QPrinter;
class QTextBrowser;
class TtkvButton;

class TfrmHtmlViewer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHtmlViewer(QWidget* owner = nullptr);
    ~TfrmHtmlViewer() override;

    // Stores the path and shows the page; an error reading it reaches the caller.
    void CarregaArquivo(const QString& Caminho);
    const QString& Caminho() const { return m_caminho; }

    // Prints every page of the loaded page on the given printer, without a dialog.
    void Imprime(QPrinter& impressora);
    // "&Imprimir": the default printer without a dialog; with no printer configured the
    // print dialog opens with PDF output (next to the page file) instead of failing.
    void ImprimeClique();

    QTextBrowser* htmViewer = nullptr;
    QWidget* pnlBarraBotoes = nullptr;
    TtkvButton* btnConfirma = nullptr;
    TtkvButton* btnImprimir = nullptr;

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void avisaSemArquivo();
    QString m_caminho;
    int m_janelasProprias = 0;           // a message or dialog of this window is open
    bool m_ignoraProximaAtivacao = false;
};
