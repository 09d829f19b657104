/*
 * Reads the tips file as an INI that keeps its order, decides from its VisibilidadeDicas section
 * whether a tip is shown, and drives one shared frameless tips window. MostraDicas reads the file
 * on each call and, for a tip that is visible or forced, creates the window once (kept in
 * st().janela) and passes it the key. The window keeps its own parsed copy in st().ini and reads
 * the file again only when the file's time/size stamp changes. Browsing moves an index over the
 * VisibilidadeDicas keys, and carregaDica rebuilds the title, HTML, layout and shaped outline.
 * Ticking the box writes one value straight into the file through gravaValor, and the destructor
 * retries writes that failed.
 */
#include "framework/uTelarDicas.h"
#include "platform/Windows1252.h"
#include "framework/uTelarApp.h"
#include "framework/uTelarRoteiro.h"
#include "environment/uDexGlobal.h"
#include "platform/Application.h"
#include "platform/FileOps.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <cmath>

namespace {

// --- Windows-1252 at the file's edge ----------------------------------------------------

QString de1252(const QByteArray& b) { return plat::DeWindows1252(b); }
QByteArray para1252(const QString& s) { return plat::ParaWindows1252(s); }

// --- The INI file, keeping the order of sections and keys -------------------------------

struct Ini {
    // A section and its key/value pairs in file order; keys keep their spelling but are matched
    // case-insensitively everywhere.
    struct Secao {
        QString nome;
        QList<QPair<QString, QString>> linhas;
    };
    QList<Secao> secoes;

    // Linear case-insensitive search. Because le merges repeated headers, a parsed file has at
    // most one section of each name.
    Secao* secao(const QString& nome)
    {
        for (Secao& s : secoes)
            if (s.nome.compare(nome, Qt::CaseInsensitive) == 0) return &s;
        return nullptr;
    }
    // The const overload reuses the mutable search, which changes nothing.
    const Secao* secao(const QString& nome) const { return const_cast<Ini*>(this)->secao(nome); }
    bool tem(const QString& sec, const QString& chave) const
    {
        const Secao* s = secao(sec);
        if (!s) return false;
        for (const auto& l : s->linhas)
            if (l.first.compare(chave, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    QString valor(const QString& sec, const QString& chave, const QString& padrao = QString()) const
    {
        const Secao* s = secao(sec);
        if (!s) return padrao;
        for (const auto& l : s->linhas)
            if (l.first.compare(chave, Qt::CaseInsensitive) == 0) return l.second;
        return padrao;
    }
    // Replaces the value of the first matching key in place, or appends the key at the end of the
    // section; a missing section is appended at the end of the list. Only the in-memory copy
    // changes, never the file.
    void define(const QString& sec, const QString& chave, const QString& v)
    {
        Secao* s = secao(sec);
        if (!s) {
            secoes.append({sec, {}});
            s = &secoes.last();
        }
        for (auto& l : s->linhas)
            if (l.first.compare(chave, Qt::CaseInsensitive) == 0) { l.second = v; return; }
        s->linhas.append({chave, v});
    }
    // Keys in file order; for VisibilidadeDicas this is the order in which tips are browsed.
    QStringList chaves(const QString& sec) const
    {
        QStringList out;
        if (const Secao* s = secao(sec))
            for (const auto& l : s->linhas) out << l.first;
        return out;
    }

    // *existe is false for an empty path or a file that cannot be opened, and the result is then
    // empty. A leading UTF-8 byte order mark selects UTF-8; any other bytes are read as
    // Windows-1252.
    static Ini le(const QString& caminho, bool* existe)
    {
        Ini ini;
        QFile f(caminho);
        *existe = !caminho.isEmpty() && f.open(QIODevice::ReadOnly);
        if (!*existe) return ini;
        QByteArray bytes = f.readAll();
        QString texto;
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            texto = QString::fromUtf8(bytes.mid(3));
        } else {
            texto = de1252(bytes);
        }
        Secao* atual = nullptr;
        // Splitting on \n and trimming also drops a trailing \r. Lines starting with ';' are
        // comments, and a header seen again reopens the existing section, so its keys merge into
        // the first one.
        for (QString linha : texto.split(QLatin1Char('\n'))) {
            linha = linha.trimmed();
            if (linha.isEmpty() || linha.startsWith(QLatin1Char(';'))) continue;
            if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
                const QString nome = linha.mid(1, linha.size() - 2).trimmed();
                atual = ini.secao(nome);
                if (!atual) {
                    ini.secoes.append({nome, {}});
                    atual = &ini.secoes.last();
                }
                continue;
            }
            const qsizetype igual = linha.indexOf(QLatin1Char('='));
            // Keys before any header and lines with no '=' or starting with '=' are skipped.
            // Example: 'titulo = "Dica"' gives key titulo and value Dica, because one pair of
            // enclosing quotes is removed.
            if (!atual || igual <= 0) continue;
            const QString chave = linha.left(igual).trimmed();
            QString valor = linha.mid(igual + 1).trimmed();
            if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
                valor = valor.mid(1, valor.size() - 2);
            // A repeated key keeps its first value, as the system's INI reader does.
            bool repetida = false;
            for (const auto& l : atual->linhas)
                if (l.first.compare(chave, Qt::CaseInsensitive) == 0) { repetida = true; break; }
            if (!repetida) atual->linhas.append({chave, valor});
        }
        return ini;
    }

    // Writes one value into the file as it is on disk, keeping its comments, order,
    // encoding and line ends (a missing file, section or key is created).
    static void gravaValor(const QString& caminho, const QString& sec, const QString& chave, const QString& v)
    {
        // A missing file starts as empty text; an existing file that cannot be read throws before
        // anything is written.
        QByteArray bytes;
        QFile f(caminho);
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly)) throw plat::Exception(QStringLiteral("Não foi possível ler ") + caminho);
            bytes = f.readAll();
            f.close();
        }
        const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
        const QString texto = utf8 ? QString::fromUtf8(bytes.mid(3)) : de1252(bytes);
        // CRLF is kept when the file contains any, and is also used for a new or empty file;
        // otherwise LF. The empty piece after the final line end is dropped so that the join below
        // adds no blank line.
        const QString fimLinha = texto.contains(QStringLiteral("\r\n")) || texto.isEmpty() ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QStringList linhas = texto.split(fimLinha);
        if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
        const QString nova = chave + QLatin1Char('=') + v;
        int inicio = -1, ultimaChave = -1;
        bool feito = false;
        // inicio is the section's header line and ultimaChave the last key line seen in it (the
        // header itself while no key is found). The scan stops at the next header, or as soon as
        // the key has been replaced.
        for (int i = 0; i < linhas.size() && !feito; ++i) {
            const QString l = linhas[i].trimmed();
            if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) {
                if (inicio >= 0) break;   // end of the section
                if (l.mid(1, l.size() - 2).trimmed().compare(sec, Qt::CaseInsensitive) == 0) inicio = ultimaChave = i;
                continue;
            }
            if (inicio < 0 || l.isEmpty() || l.startsWith(QLatin1Char(';'))) continue;
            const qsizetype igual = l.indexOf(QLatin1Char('='));
            if (igual <= 0) continue;
            ultimaChave = i;
            if (l.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0) {
                linhas[i] = nova;
                feito = true;
            }
        }
        // Example: lines '[A]', 'x=1', '', '[B]' with a new key y in A: ultimaChave is 1, so
        // 'y=...' is inserted at 2, after x=1 and before the blank line. An absent section is
        // appended after a blank separator line, together with the key.
        if (!feito) {
            if (inicio >= 0) {
                linhas.insert(ultimaChave + 1, nova);
            } else {
                if (!linhas.isEmpty()) linhas << QString();
                linhas << QLatin1Char('[') + sec + QLatin1Char(']') << nova;
            }
        }
        const QString saida = linhas.join(fimLinha) + fimLinha;
        // The text goes back in the encoding it was read in, with the byte order mark when there
        // was one. Any exception from reading or writing reaches the caller.
        plat::atomicWriteFile(caminho, utf8 ? QByteArray("\xEF\xBB\xBF") + saida.toUtf8() : para1252(saida));
    }
};

const QString kSecVisibilidade = QStringLiteral("VisibilidadeDicas");
const QString kSecContexto = QStringLiteral("HelpContext");

// Shared by the free functions and the window: janela reads null once the window is deleted,
// forcada is the one-shot flag set by ForcaDicas, and ini is the window's parsed copy of the file.
struct Estado {
    QPointer<TfTelarDicas> janela;
    bool forcada = false;
    Ini ini;              // the tips window's copy
};
Estado& st()
{
    static Estado e;
    return e;
}

// A number counts as true when non-zero, otherwise only the word "true" in any case does.
// Examples: " 2 " and "TRUE" are true; "0", "yes" and "" are false.
bool verdadeiro(const QString& v)
{
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (ok) return n != 0;
    return v.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Identifies the version of the file on disk (time and size).
QString carimbo(const QString& arquivo)
{
    // Empty for an empty path or a missing file; otherwise "modification time in ms/size".
    // MostraChave compares this text to decide whether to read the file again.
    const QFileInfo i(arquivo);
    if (arquivo.isEmpty() || !i.exists()) return {};
    return QString::number(i.lastModified().toMSecsSinceEpoch()) + QLatin1Char('/') + QString::number(i.size());
}

// Fixed window width. The text column is 20 narrower, and the text area never grows past
// kAlturaMaximaTexto; beyond that it scrolls.
constexpr int kLargura = 300;
constexpr int kAlturaBotoes = 56;
constexpr int kAlturaMaximaTexto = 360;

} // namespace

// Empty when no configuration folder is known; Ini::le and carimbo then treat the file as absent.
QString ArquivoDicas()
{
    const QString pasta = Ambiente().pastaConfiguracoes;
    if (pasta.isEmpty()) return {};
    return plat::pathNoCase(pasta, QStringLiteral("Dicas.cfg"));
}

// Reads the file on every call and keeps no state.
bool ExisteDica(const QString& chave)
{
    bool existe = false;
    const Ini ini = Ini::le(ArquivoDicas(), &existe);
    return existe && ini.tem(kSecVisibilidade, chave);
}

void ForcaDicas() { st().forcada = true; }

TfTelarDicas* JanelaDicas() { return st().janela; }

void LiberaJanelaDicas()
{
    delete st().janela.data();
}

// Each call reads the file afresh and clears the ForcaDicas flag on every path, so a force applies
// only to the next call. Returns false only after handing the key to the window; an unknown key or
// a missing file returns true without creating the window.
bool MostraDicas(const QString& chave, QWidget* janela)
{
    bool existe = false;
    const Ini ini = Ini::le(ArquivoDicas(), &existe);
    if (!existe || !ini.tem(kSecVisibilidade, chave)) {
        st().forcada = false;
        return true;
    }
    const bool naoVer = verdadeiro(ini.valor(kSecVisibilidade, chave));
    const bool forcada = std::exchange(st().forcada, false);
    if (naoVer && !forcada) return true;
    // Created once without a parent; MostraChave reparents it to the asking window.
    if (!st().janela) st().janela = new TfTelarDicas(nullptr);
    st().janela->MostraChave(chave, janela);
    return false;
}

// ---------------------------------------------------------------------------------------

TfTelarDicas::TfTelarDicas(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    // Window scripts are matched against this object name when MostraChave schedules them.
    setObjectName(QStringLiteral("fTelarDicas"));
    setWindowTitle(QStringLiteral("Dicas"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CorFundo());
    setPalette(pal);
    // paintEvent fills the whole background itself.
    setAutoFillBackground(false);

    // The user must be able to change the file.
    const QString arquivo = ArquivoDicas();
    // Write permission is added for the owner and user before anything else, so gravaValor can
    // rewrite the file later.
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
        QFile::setPermissions(arquivo, QFile::permissions(arquivo) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    // Read before the widgets exist, so m_chaves and an index of 0 are ready for the first
    // MostraChave.
    releArquivo();

    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setWordWrap(true);
    lblTitulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont ft = font();
    ft.setBold(true);
    ft.setPointSize(10);
    lblTitulo->setFont(ft);
    lblTitulo->setCursor(Qt::SizeAllCursor);
    // Mouse events on the title reach eventFilter, which drags the window with them.
    lblTitulo->installEventFilter(this);

    htmDica = new QTextBrowser(this);
    htmDica->setObjectName(QStringLiteral("htmDica"));
    htmDica->setFrameShape(QFrame::NoFrame);
    // Links in a tip's HTML are not followed.
    htmDica->setOpenLinks(false);
    htmDica->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    htmDica->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    pnlBotoes = new QFrame(this);
    pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
    pnlBotoes->installEventFilter(this);
    auto* colunas = new QVBoxLayout(pnlBotoes);
    colunas->setContentsMargins(2, 0, 2, 2);
    colunas->setSpacing(2);
    chkNaoVerDeNovo = new QCheckBox(QStringLiteral("Não ver de novo esta dica."), pnlBotoes);
    chkNaoVerDeNovo->setObjectName(QStringLiteral("chkNaoVerDeNovo"));
    colunas->addWidget(chkNaoVerDeNovo);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(3);
    colunas->addLayout(linha);
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, pnlBotoes);
        b->setObjectName(QLatin1String(nome));
        // No button becomes the default button when it gets focus.
        b->setAutoDefault(false);
        linha->addWidget(b);
        return b;
    };
    btnAnterior = botao("btnAnterior", QStringLiteral("Anterior"));
    btnProxima = botao("btnProxima", QStringLiteral("Próxima"));
    btnMais = botao("btnMais", QStringLiteral("Mais"));
    btnFechar = botao("btnFechar", QStringLiteral("Fechar"));

    connect(btnAnterior, &QPushButton::clicked, this, [this] { TrataErros([this] { Anterior(); }); });
    connect(btnProxima, &QPushButton::clicked, this, [this] { TrataErros([this] { Proxima(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { TrataErros([this] { Fecha(); }); });
    connect(btnMais, &QPushButton::clicked, this, [this] {
        // "Mais" opens help at the tip's context; carregaDica hides the button while the context
        // is 0.
        TrataErros([this] { if (m_contexto != 0) plat::Application::showHelp(m_contexto, QString()); });
    });
    // clicked is emitted only by user action, so carregaDica's setChecked writes nothing to the
    // file.
    connect(chkNaoVerDeNovo, &QCheckBox::clicked, this, [this](bool marcado) { gravaVisibilidade(marcado); });
    // Initial size only; carregaDica sets the real height for each tip.
    resize(kLargura, 200);
}

TfTelarDicas::~TfTelarDicas()
{
    // Choices whose writing failed are tried once more.
    for (auto it = m_pendentes.cbegin(); it != m_pendentes.cend(); ++it) {
        try {
            // Each pending key is written on its own, so one failure does not stop the others.
            Ini::gravaValor(ArquivoDicas(), kSecVisibilidade, it.key(), it.value());
        } catch (...) {
            // The visibility of a tip is not worth an error.
        }
    }
}

QString TfTelarDicas::ChaveAtual() const
{
    // Empty when the index is outside the key list, for example with an empty VisibilidadeDicas
    // section; the window then shows an empty tip and gravaVisibilidade writes nothing.
    return m_indice >= 0 && m_indice < m_chaves.size() ? m_chaves[m_indice] : QString();
}

void TfTelarDicas::releArquivo()
{
    // Resets browsing to the first tip and records the file's stamp; an unreadable file leaves an
    // empty key list.
    const QString arquivo = ArquivoDicas();
    bool existe = false;
    st().ini = Ini::le(arquivo, &existe);
    m_chaves = st().ini.chaves(kSecVisibilidade);
    m_indice = 0;
    m_carimbo = carimbo(arquivo);
}

void TfTelarDicas::MostraChave(const QString& chave, QWidget* solicitante)
{
    // A file changed since it was read is read again (unless this window has unsaved changes).
    if (m_pendentes.isEmpty() && carimbo(ArquivoDicas()) != m_carimbo) releArquivo();
    // The previous asker's window stops being watched before the new asker is taken.
    if (m_solicitante && m_solicitante != solicitante) m_solicitante->window()->removeEventFilter(this);
    m_solicitante = solicitante;
    // A tool window of the asking window, so a modal asker does not block it.
    QWidget* pai = solicitante ? solicitante->window() : nullptr;
    // setParent hides the widget, which is why show() follows; with no asker the tips window
    // becomes a parentless tool window.
    if (parentWidget() != pai) setParent(pai, Qt::Tool | Qt::FramelessWindowHint);
    // The filter lets eventFilter hide the tip when this window hides or closes.
    if (pai) pai->installEventFilter(this);
    const qsizetype i = [&] {
        for (qsizetype k = 0; k < m_chaves.size(); ++k)
            if (m_chaves[k].compare(chave, Qt::CaseInsensitive) == 0) return k;
        return qsizetype(-1);
    }();
    // A key missing from the list leaves the index where it was, so the tip shown last is shown
    // again.
    if (i >= 0) m_indice = int(i);
    // Cleared so that changeEvent closes the tip only after this showing has been activated at
    // least once.
    m_foiAtivada = false;
    carregaDica();
    show();
    raise();
    activateWindow();
    // Window-script lines for fTelarDicas run after the window has been shown.
    AgendaRoteiroJanela(this);
}

void TfTelarDicas::carregaDica()
{
    const QString chave = ChaveAtual();
    // Help context from HelpContext; 0 when the key is absent or its value is not a number.
    m_contexto = st().ini.valor(kSecContexto, chave, QStringLiteral("0")).trimmed().toInt();
    QString titulo;
    QStringList partes;
    // In the tip's own section, the first "titulo" line (any case) gives the title, and later ones
    // are ignored. Every other value, in file order, becomes text followed by a blank, and those
    // key names are not used.
    if (const Ini::Secao* s = st().ini.secao(chave)) {
        for (const auto& l : s->linhas) {
            if (l.first.compare(QLatin1String("titulo"), Qt::CaseInsensitive) == 0) {
                if (titulo.isEmpty()) titulo = l.second;
            } else {
                partes << l.second + QLatin1Char(' ');
            }
        }
    }
    m_html = QStringLiteral("<html><body BGCOLOR=\"#FFFFCC\"><font size=2 face=\"Times New Roman\">")
        + partes.join(QString()) + QStringLiteral("</font></body></html>");

    lblTitulo->setText(titulo);
    // A title gets 40 pixels and no title 15, so an untitled tip starts its text nearly at the
    // top.
    const int alturaTitulo = titulo.isEmpty() ? 15 : 40;
    const int larguraTexto = kLargura - 20;
    htmDica->setHtml(m_html);
    htmDica->document()->setTextWidth(larguraTexto);
    // The width is set before measuring, so the height is the wrapped height; 2 pixels are added
    // and the result is capped at 360.
    const int alturaTexto = std::min(kAlturaMaximaTexto, int(std::ceil(htmDica->document()->size().height())) + 2);

    const int topo = 4;
    lblTitulo->setGeometry(12, topo, larguraTexto - 4, alturaTitulo);
    htmDica->setGeometry(10, topo + alturaTitulo, larguraTexto, alturaTexto);
    pnlBotoes->setGeometry(8, topo + alturaTitulo + alturaTexto, kLargura - 16, kAlturaBotoes);
    // Example: a titled tip whose document is 100 high gives alturaTexto 102 and a window height
    // of 102+40+56+5+30 = 233. The buttons end at 4+40+102+56 = 202, the body outline ends at
    // 233-21 = 212, and the pointer fills the rest.
    const int altura = alturaTexto + alturaTitulo + kAlturaBotoes + 5 + 30;
    resize(kLargura, altura);
    // The mask gives the bubble shape and must follow resize, because it is built for the same
    // size.
    setMask(Contorno(kLargura, altura));

    btnAnterior->setEnabled(m_indice > 0);
    // The buttons stop at the ends of the list, and Anterior and Proxima check the same bounds
    // again.
    btnProxima->setEnabled(m_indice + 1 < m_chaves.size());
    btnMais->setVisible(m_contexto != 0);
    const QSignalBlocker bloqueio(chkNaoVerDeNovo);
    chkNaoVerDeNovo->setChecked(verdadeiro(st().ini.valor(kSecVisibilidade, chave)));
    // Repositioned for each tip, because the height changes.
    posiciona();
}

void TfTelarDicas::posiciona()
{
    // The application's main window is preferred, then the asker's window; with neither, the tip
    // stays where it is.
    QWidget* principal = qobject_cast<QWidget*>(plat::Application::mainWindow());
    if (!principal) principal = m_solicitante ? m_solicitante->window() : nullptr;
    if (!principal) return;
    const QRect g = principal->geometry();
    // Off-screen positions would hide the tip: it stays at least at the screen's origin.
    const int topo = g.height() - g.top() - height() - 100;
    // Example: main window at left 100, top 50, size 1200x800, tip 300x233: topo = 800-50-233-100
    // = 417 and esquerda = 1200-100-300-50 = 750.
    const int esquerda = g.width() - g.left() - width() - 50;
    move(std::max(0, esquerda), std::max(0, topo));
}

void TfTelarDicas::gravaVisibilidade(bool naoVer)
{
    const QString chave = ChaveAtual();
    if (chave.isEmpty()) return;
    const QString valor = naoVer ? QStringLiteral("1") : QStringLiteral("0");
    // The in-memory copy is updated first, so browsing back to this tip shows the choice even if
    // the write fails.
    st().ini.define(kSecVisibilidade, chave, valor);
    try {
        // Written at once, so that the next question about this tip sees it.
        const QString arquivo = ArquivoDicas();
        Ini::gravaValor(arquivo, kSecVisibilidade, chave, valor);
        m_pendentes.remove(chave);
        // The stamp is refreshed so that MostraChave does not take this window's own write for an
        // outside change and reread the file.
        m_carimbo = carimbo(arquivo);
    } catch (...) {
        // Ignored: the window tries again when it is freed.
        m_pendentes.insert(chave, valor);
    }
}

void TfTelarDicas::Fecha()
{
    // Only hidden: the window and its position in the list stay for the next MostraDicas.
    hide();
    PostaMensagem(m_solicitante, kMsgDicasFechada);
}

void TfTelarDicas::Anterior()
{
    if (m_indice > 0) {
        --m_indice;
        carregaDica();
    }
}

void TfTelarDicas::Proxima()
{
    if (m_indice + 1 < m_chaves.size()) {
        ++m_indice;
        carregaDica();
    }
}

QRegion TfTelarDicas::Contorno(int largura, int altura)
{
    QPainterPath arredondado;
    // The body is the rounded rectangle (radius 12.5) over the top altura-21 rows.
    arredondado.addRoundedRect(QRectF(0, 0, largura - 1, altura - 21), 12.5, 12.5);
    const QRegion corpo(arredondado.toFillPolygon().toPolygon());
    const int w = largura / 2;
    // The pointer starts 20 pixels wide at altura-22, one row above the body's lower edge so that
    // the union stays connected, and its tip sits at w+20, leaning right of centre.
    const QPolygon ponta({QPoint(w - 10, altura - 22), QPoint(w + 20, altura), QPoint(w + 10, altura - 22), QPoint(w - 10, altura - 22)});
    return corpo.united(QRegion(ponta));
}

void TfTelarDicas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The whole rectangle is filled; the mask clips everything outside the outline.
    p.fillRect(rect(), CorFundo());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    const int h = height(), w = width() / 2;
    // The border follows the same shape as Contorno, offset by half a pixel so the 1-pixel pen
    // falls on whole pixels.
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 2, h - 22), 12.5, 12.5);
    p.drawPolygon(QPolygonF({QPointF(w - 10, h - 22), QPointF(w + 20, h - 1), QPointF(w + 10, h - 22)}));
    // The seam between body and pointer disappears under the background colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(CorFundo(), 2));
    p.drawLine(w - 9, h - 22, w + 9, h - 22);
}

void TfTelarDicas::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    // Losing activation closes the tip only if it was active during this showing, so a tip shown
    // without ever taking focus does not close at once.
    if (isActiveWindow()) m_foiAtivada = true;
    else if (isVisible() && m_foiAtivada) Fecha();
}

bool TfTelarDicas::eventFilter(QObject* o, QEvent* e)
{
    if (o == lblTitulo || o == pnlBotoes) {
        // The window is dragged by its title and its button panel.
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
            m_arrastando = true;
            m_arrasto = m->globalPosition().toPoint() - pos();
            // The press is consumed so the title or panel does not act on it; the offset keeps the
            // grab point under the cursor.
            return true;
        }
        if (t == QEvent::MouseMove && m_arrastando && (m->buttons() & Qt::LeftButton)) {
            move(m->globalPosition().toPoint() - m_arrasto);
            return true;
        }
        // Release ends the drag but is still passed on.
        if (e->type() == QEvent::MouseButtonRelease) m_arrastando = false;
        return false;
    }
    if (m_solicitante && o == m_solicitante->window() && (e->type() == QEvent::Hide || e->type() == QEvent::Close)) {
        // The asking window goes away: the tip goes with it, the tips window stays for reuse.
        hide();
        o->removeEventFilter(this);
        // Without a parent, the tips window is not destroyed along with the asker; st().janela
        // keeps it for reuse.
        setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    }
    return false;
}
