#pragma once
// The tips window and the tips file "Dicas.cfg" of the configuration folder.
//
// "Dicas.cfg" is an INI file (Windows-1252; a UTF-8 byte order mark is honoured):
//   [VisibilidadeDicas]  one key per tip, in browsing order; "1" = the user asked not to
//                        see it again, "0" or absent = show
//   [HelpContext]        tip key = help context of its "Mais" topic (0 or absent: no "Mais")
//   [<tip key>]          titulo = the title; every other line's value is part of the text
//                        (HTML allowed), joined with a blank after each
// A tip's key is a window's help keyword (its class name, + page index on paged windows).
// The tips window is named "fTelarDicas" (lblTitulo, htmDica, chkNaoVerDeNovo, btnAnterior,
// btnProxima, btnMais, btnFechar); window scripts of that name apply each time it shows.
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTextBrowser;

// Full path of the tips file (empty when the configuration folder is not known).
QString ArquivoDicas();

// Shows the tip of `chave` for the window that asks; true when it was NOT shown (no such
// tip, or the user asked not to see it and ForcaDicas was not called).
bool MostraDicas(const QString& chave, QWidget* janela);
// True when "Dicas.cfg" exists and lists the key in "VisibilidadeDicas".
bool ExisteDica(const QString& chave);
// The next MostraDicas shows its tip even when the user asked not to see it.
void ForcaDicas();

class TfTelarDicas : public QWidget {
    Q_OBJECT
public:
    explicit TfTelarDicas(QWidget* parent = nullptr);
    ~TfTelarDicas() override;   // writes back the choices that could not be written before

    QLabel* lblTitulo = nullptr;
    QTextBrowser* htmDica = nullptr;
    QFrame* pnlBotoes = nullptr;
    QCheckBox* chkNaoVerDeNovo = nullptr;
    QPushButton* btnAnterior = nullptr;
    QPushButton* btnProxima = nullptr;
    QPushButton* btnMais = nullptr;
    QPushButton* btnFechar = nullptr;

    // Shows the tip of the key for the window that asked, in front.
    void MostraChave(const QString& chave, QWidget* solicitante);
    QString ChaveAtual() const;
    QStringList Chaves() const { return m_chaves; }
    int ContextoAtual() const { return m_contexto; }
    QString HtmlAtual() const { return m_html; }
    QWidget* Solicitante() const { return m_solicitante; }

    // "Fechar" and losing the focus: hide and tell the window that asked (message 6125).
    void Fecha();
    void Anterior();
    void Proxima();

    // The window's outline: a rounded rectangle with a pointer below its middle.
    static QRegion Contorno(int largura, int altura);
    static QColor CorFundo() { return QColor(255, 255, 157); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void releArquivo();
    void carregaDica();
    void posiciona();
    void gravaVisibilidade(bool naoVer);

    QStringList m_chaves;
    int m_indice = 0;
    int m_contexto = 0;
    QString m_html;
    QPointer<QWidget> m_solicitante;
    bool m_foiAtivada = false;
    QMap<QString, QString> m_pendentes;   // choices not yet written (key -> value)
    QString m_carimbo;
    QPoint m_arrasto;
    bool m_arrastando = false;
};

// The single tips window, when it exists (tests and cleanup).
TfTelarDicas* JanelaDicas();
// Frees the tips window (before the library is unloaded).
void LiberaJanelaDicas();
