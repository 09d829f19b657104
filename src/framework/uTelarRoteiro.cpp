/*
 * Runs scripted answers in windows. Lines of the form "janela <window> define|clica <control>
 * [value]" are parsed from the UTF-8 file named by the VITRUM_RESPOSTAS environment variable,
 * loaded on first use and kept in st(). AgendaRoteiroJanela is called by windows themselves and by
 * the application-wide watcher on each Show of a named top-level window; it queues
 * AplicaRoteiroJanela on a zero-delay timer, which applies in file order the lines whose window
 * name matches the window's objectName. The watcher counts showings in a dynamic property, so each
 * showing is applied once. Values are set according to the control's kind, and problems are
 * printed to stderr instead of being thrown.
 */
#include "framework/uTelarRoteiro.h"
#include "components/utkvButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

namespace {

// The showing a window is in (counted by the watcher) and the showing its lines were applied in.
const char* const kPropExibicao = "dexRoteiroExibicao";
// Holds the count of the showing whose lines were last applied, or -1 when no watcher counts
// showings.
const char* const kPropAplicada = "dexRoteiroAplicado";

// carregado means loading was already attempted, even if it failed, so a missing file is not tried
// again until DescarregaRoteiroJanelas.
struct Estado {
    bool carregado = false;
    QList<TAcaoRoteiro> acoes;
};
Estado& st()
{
    static Estado e;
    return e;
}

void relata(const QString& texto)
{
    std::fprintf(stderr, "[roteiro] %s\n", texto.toUtf8().constData());
}

// The value as written: quotes keep blanks, \n is a line break.
QString valorDe(QString v)
{
    // One pair of enclosing quotes is removed, then each backslash-n becomes a line break.
    // Example: the text "" a\nb "" becomes " a", line break, "b " with its blanks kept.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    v.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return v;
}

bool simNao(const QString& v, bool* ok)
{
    // Only S or N in any case and with blanks around are valid; anything else sets *ok false and
    // returns false.
    const QString t = v.trimmed().toUpper();
    *ok = t == QLatin1String("S") || t == QLatin1String("N");
    return t == QLatin1String("S");
}

// The control of that name inside the window (the window itself does not count). Several
// grids of a paged window have children of the same name (their row bars, their new-item
// bars): the one the person sees is meant.
QWidget* controleDe(QWidget* janela, const QString& nome)
{
    QWidget* primeiro = nullptr;
    // findChildren searches all levels, so controls inside nested top-level windows are excluded
    // by the window() check. Names are matched case-insensitively, and a visible match beats an
    // earlier hidden one.
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (w->window() != janela || w->objectName().compare(nome, Qt::CaseInsensitive) != 0) continue;
        if (w->isVisible()) return w;
        if (!primeiro) primeiro = w;
    }
    // A hidden match is still returned, so that AplicaAcaoRoteiro can report it as hidden rather
    // than as not found.
    return primeiro;
}

// A row of a list or grid: its number, or the first row that shows the text in a column.
int linhaDe(QAbstractItemModel* m, const QString& valor)
{
    bool ok;
    const int n = valor.trimmed().toInt(&ok);
    // A number is always taken as a 0-based row index and never searched as text; out of range
    // gives -1. Example: "3" means the fourth row, not a row that shows "3".
    if (ok) return n >= 0 && n < m->rowCount() ? n : -1;
    // Text is compared, trimmed and case-insensitively, against every column's display text; the
    // first matching row wins.
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data(Qt::DisplayRole).toString().trimmed().compare(valor.trimmed(), Qt::CaseInsensitive) == 0)
                return r;
    return -1;
}

// "row" makes the row current; "row | column title | value" types the value into that cell.
bool defineGrade(QAbstractItemView* v, const QString& valor, QString* erro)
{
    auto falha = [&](const QString& t) { if (erro) *erro = t; return false; };
    QAbstractItemModel* m = v->model();
    if (!m) return falha(QStringLiteral("lista sem dados"));
    const QStringList partes = valor.split(QLatin1Char('|'));
    // Example: "2 | Nome | Ana" sets the Nome column of row 2 to Ana, while "Ana" alone makes the
    // first row showing Ana current.
    if (partes.size() != 1 && partes.size() != 3) return falha(QStringLiteral("use linha ou linha|coluna|valor: ") + valor);
    const int linha = linhaDe(m, partes[0]);
    if (linha < 0) return falha(QStringLiteral("linha não encontrada: ") + partes[0].trimmed());
    int coluna = -1;
    if (partes.size() == 3) {
        for (int c = 0; c < m->columnCount() && coluna < 0; ++c)
            if (m->headerData(c, Qt::Horizontal).toString().compare(partes[1].trimmed(), Qt::CaseInsensitive) == 0) coluna = c;
        if (coluna < 0) return falha(QStringLiteral("coluna não encontrada: ") + partes[1].trimmed());
    } else {
        // With only a row, the first column not hidden by a table view is used; other views take
        // column 0, and if all columns are hidden qMax falls back to 0.
        for (int c = 0; c < m->columnCount() && coluna < 0; ++c)
            if (auto* t = qobject_cast<QTableView*>(v); !t || !t->isColumnHidden(c)) coluna = c;
    }
    const QModelIndex i = m->index(linha, qMax(coluna, 0));
    v->setCurrentIndex(i);
    v->scrollTo(i);
    // The cell is made current and scrolled to before setData, so it stays selected even when the
    // model refuses the value.
    if (partes.size() == 3 && !m->setData(i, partes[2].trimmed(), Qt::EditRole))
        return falha(QStringLiteral("valor recusado: ") + partes[2].trimmed());
    return true;
}

bool define(QWidget* c, const QString& valor, QString* erro)
{
    auto falha = [&](const QString& t) { if (erro) *erro = t; return false; };
    if (auto* chk = qobject_cast<QCheckBox*>(c)) {
        bool ok;
        const bool marcar = simNao(valor, &ok);
        if (!ok) return falha(QStringLiteral("valor de caixa de marcação deve ser S ou N: ") + valor);
        // click() is used, and only when the state differs, so the box emits its user signals only
        // for a real change.
        if (chk->isChecked() != marcar) chk->click();
        return true;
    }
    if (auto* rad = qobject_cast<QRadioButton*>(c)) {
        bool ok;
        const bool marcar = simNao(valor, &ok);
        if (!ok) return falha(QStringLiteral("valor de botão de opção deve ser S ou N: ") + valor);
        if (marcar && !rad->isChecked()) rad->click();
        else if (!marcar && rad->isChecked()) rad->setChecked(false);
        return true;
    }
    if (auto* cmb = qobject_cast<QComboBox*>(c)) {
        int i = cmb->findText(valor, Qt::MatchExactly);
        // Exact match first, then MatchFixedString, which compares case-insensitively; activated
        // is emitted as a user's choice would.
        if (i < 0) i = cmb->findText(valor, Qt::MatchFixedString);
        if (i >= 0) {
            cmb->setCurrentIndex(i);
            emit cmb->activated(i);
            return true;
        }
        if (cmb->isEditable()) {
            // An editable combo takes any text not in the list, without emitting activated.
            cmb->setEditText(valor);
            return true;
        }
        return falha(QStringLiteral("a lista não tem o item ") + valor);
    }
    if (auto* le = qobject_cast<QLineEdit*>(c)) {
        le->setText(valor);
        // Emitted as if the user had typed the text and left the field.
        emit le->textEdited(valor);
        emit le->editingFinished();
        return true;
    }
    if (auto* sp = qobject_cast<QSpinBox*>(c)) {
        bool ok;
        const int v = valor.trimmed().toInt(&ok);
        if (!ok) return falha(QStringLiteral("número inválido: ") + valor);
        sp->setValue(v);
        emit sp->editingFinished();
        return true;
    }
    if (auto* dsp = qobject_cast<QDoubleSpinBox*>(c)) {
        bool ok;
        // A decimal comma is accepted: "3,5" becomes 3.5.
        const double v = QString(valor.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) return falha(QStringLiteral("número inválido: ") + valor);
        dsp->setValue(v);
        emit dsp->editingFinished();
        return true;
    }
    if (auto* de = qobject_cast<QDateTimeEdit*>(c)) {
        // Only day/month/four-digit year is accepted; the time part of the control is not changed.
        const QDate d = QDate::fromString(valor.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) return falha(QStringLiteral("data inválida (dd/MM/aaaa): ") + valor);
        de->setDate(d);
        emit de->editingFinished();
        return true;
    }
    if (auto* pte = qobject_cast<QPlainTextEdit*>(c)) {
        pte->setPlainText(valor);
        return true;
    }
    if (auto* te = qobject_cast<QTextEdit*>(c)) {
        te->setPlainText(valor);
        return true;
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(c)) return defineGrade(v, valor, erro);
    // A page is given as a 0-based index or as the object name of the page widget, matched
    // case-insensitively.
    auto pagina = [&](int n, auto paginaEm) -> int {
        bool ok;
        const int i = valor.trimmed().toInt(&ok);
        if (ok) return i >= 0 && i < n ? i : -1;
        for (int k = 0; k < n; ++k)
            if (paginaEm(k)->objectName().compare(valor.trimmed(), Qt::CaseInsensitive) == 0) return k;
        return -1;
    };
    if (auto* tab = qobject_cast<QTabWidget*>(c)) {
        const int i = pagina(tab->count(), [tab](int k) { return tab->widget(k); });
        if (i < 0) return falha(QStringLiteral("página inexistente: ") + valor);
        tab->setCurrentIndex(i);
        return true;
    }
    if (auto* pilha = qobject_cast<QStackedWidget*>(c)) {
        const int i = pagina(pilha->count(), [pilha](int k) { return pilha->widget(k); });
        if (i < 0) return falha(QStringLiteral("página inexistente: ") + valor);
        pilha->setCurrentIndex(i);
        return true;
    }
    // Fallback for other controls: the string is converted to the type of the control's user
    // property before it is written.
    const QMetaProperty p = c->metaObject()->userProperty();
    if (p.isValid() && p.isWritable()) {
        QVariant v(valor);
        if (!v.convert(p.metaType())) return falha(QStringLiteral("valor inválido para ") + QLatin1String(p.name()) + QStringLiteral(": ") + valor);
        if (!p.write(c, v)) return falha(QStringLiteral("valor recusado: ") + valor);
        return true;
    }
    return falha(QStringLiteral("controle sem valor definível (") + QLatin1String(c->metaObject()->className()) + QLatin1Char(')'));
}

bool clica(QWidget* c, QString* erro)
{
    // TtkvButton is checked before QAbstractButton and is activated through its own press().
    if (auto* b = qobject_cast<TtkvButton*>(c)) {
        b->press();
        return true;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        b->click();
        return true;
    }
    (void)erro;
    // Other widgets get a left press and release at their centre; the guard skips the release when
    // the press handler destroyed the widget.
    const QPointF centro = QRectF(c->rect()).center();
    const QPointF global = c->mapToGlobal(centro);
    QMouseEvent press(QEvent::MouseButtonPress, centro, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centro, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QPointer<QWidget> alvo(c);
    QApplication::sendEvent(c, &press);
    if (alvo) QApplication::sendEvent(c, &release);
    return true;
}

} // namespace

QList<TAcaoRoteiro> InterpretaRoteiroJanelas(const QString& texto, QStringList* erros)
{
    QList<TAcaoRoteiro> acoes;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (int n = 0; n < linhas.size(); ++n) {
        QString linha = linhas[n];
        // The \r of a CRLF file is dropped before the line is examined.
        if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        const QString limpa = linha.trimmed();
        // Only lines that start with the word "janela" are window lines.
        if (!limpa.startsWith(QLatin1String("janela"), Qt::CaseInsensitive)) continue;
        // "janela" must be followed by a blank or end the line, so "janelas ..." is skipped rather
        // than reported.
        if (limpa.size() > 6 && !limpa.at(6).isSpace()) continue;
        // Split off four words; the value keeps its inner blanks.
        QStringList palavras;
        qsizetype pos = 0;
        QString resto;
        while (palavras.size() < 4) {
            while (pos < limpa.size() && limpa.at(pos).isSpace()) ++pos;
            if (pos >= limpa.size()) break;
            qsizetype fim = pos;
            while (fim < limpa.size() && !limpa.at(fim).isSpace()) ++fim;
            palavras << limpa.mid(pos, fim - pos);
            pos = fim;
        }
        while (pos < limpa.size() && limpa.at(pos).isSpace()) ++pos;
        // The words are "janela", window, verb and control; everything after them is the value.
        // Example: janela fX define edtNome "Ana  Maria" gives control edtNome and value "Ana
        // Maria", with both inner blanks kept.
        resto = limpa.mid(pos);
        auto malformada = [&](const QString& motivo) {
            if (erros) erros->append(QStringLiteral("linha %1: %2").arg(n + 1).arg(motivo));
        };
        // Bad lines are reported with their 1-based line number and left out; parsing goes on with
        // the next line.
        if (palavras.size() < 4) {
            malformada(QStringLiteral("faltam palavras"));
            continue;
        }
        TAcaoRoteiro a;
        a.janela = palavras[1];
        a.controle = palavras[3];
        a.linha = n + 1;
        const QString verbo = palavras[2].toLower();
        if (verbo == QLatin1String("define")) {
            a.tipo = TAcaoRoteiro::Define;
            a.valor = valorDe(resto);
        } else if (verbo == QLatin1String("clica")) {
            a.tipo = TAcaoRoteiro::Clica;
            if (!resto.isEmpty()) {
                malformada(QStringLiteral("\"clica\" não leva valor"));
                continue;
            }
        } else {
            malformada(QStringLiteral("ação desconhecida: ") + palavras[2]);
            continue;
        }
        acoes << a;
    }
    return acoes;
}

bool CarregaRoteiroJanelas(const QString& arquivo)
{
    // Any earlier script is dropped before opening, so an unreadable file leaves an empty script
    // and stops the environment variable from being read.
    st().carregado = true;
    st().acoes.clear();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QStringList erros;
    st().acoes = InterpretaRoteiroJanelas(QString::fromUtf8(f.readAll()), &erros);
    for (const QString& e : erros) relata(arquivo + QStringLiteral(", ") + e);
    // True whenever the file could be read, even if some lines were bad; good lines are kept and
    // bad ones reported.
    return true;
}

void DescarregaRoteiroJanelas()
{
    // The next RoteiroJanelasAtivo reads the environment variable again.
    st().carregado = false;
    st().acoes.clear();
}

const QList<TAcaoRoteiro>& RoteiroJanelasAtivo()
{
    if (!st().carregado) {
        const QString arquivo = qEnvironmentVariable("VITRUM_RESPOSTAS");
        // Marked before loading, so an empty variable or an unreadable file is not retried on each
        // call.
        st().carregado = true;
        if (!arquivo.isEmpty() && !CarregaRoteiroJanelas(arquivo))
            relata(QStringLiteral("roteiro ilegível: ") + arquivo);
    }
    return st().acoes;
}

bool AplicaAcaoRoteiro(QWidget* janela, const TAcaoRoteiro& acao, QString* erro)
{
    if (!janela) return false;
    // A file dialog named as its own control: "define" chooses the file and accepts.
    if (auto* arquivo = qobject_cast<QFileDialog*>(janela);
        arquivo && acao.controle.compare(janela->objectName(), Qt::CaseInsensitive) == 0) {
        // Example: a file dialog named dlgArquivo with "janela dlgArquivo define dlgArquivo
        // relatorio.txt" selects relatorio.txt and accepts.
        if (acao.tipo != TAcaoRoteiro::Define) {
            if (erro) *erro = QStringLiteral("um diálogo de arquivo só aceita \"define\" com o nome do arquivo");
            return false;
        }
        arquivo->selectFile(acao.valor);
        static_cast<QDialog*>(arquivo)->accept();   // the file dialog's own accept (checks and overwrite)
        return true;
    }
    QWidget* c = controleDe(janela, acao.controle);
    if (!c) {
        if (erro) *erro = QStringLiteral("controle não encontrado: ") + acao.controle;
        return false;
    }
    // Controls that are hidden or disabled are refused instead of being changed behind the user's
    // view.
    if (!c->isVisible() || !c->isEnabled()) {
        if (erro) *erro = QStringLiteral("controle oculto ou desabilitado: ") + acao.controle;
        return false;
    }
    return acao.tipo == TAcaoRoteiro::Define ? define(c, acao.valor, erro) : clica(c, erro);
}

int AplicaRoteiroJanela(QWidget* janela)
{
    if (!janela) return 0;
    const QString nome = janela->objectName();
    if (nome.isEmpty()) return 0;
    // Once per showing, however many ways asked for it (the window itself, the watcher).
    const QVariant vez = janela->property(kPropExibicao);
    // Example: the watcher counted showing 3; the first call stores 3 and applies, and a second
    // call for the same showing sees 3 and returns 0. Without a count, vez is invalid and every
    // call applies.
    if (vez.isValid() && janela->property(kPropAplicada) == vez) return 0;
    janela->setProperty(kPropAplicada, vez.isValid() ? vez : QVariant(-1));
    // A copy: an action may open a window that reloads or applies the script itself.
    const QList<TAcaoRoteiro> acoes = RoteiroJanelasAtivo();
    QPointer<QWidget> alvo(janela);
    int aplicadas = 0;
    for (const TAcaoRoteiro& a : acoes) {
        if (a.janela.compare(nome, Qt::CaseInsensitive) != 0) continue;
        // Stops at the first matching line after the window has closed or hidden; a failed line is
        // reported and the next one is still tried.
        if (!alvo || !alvo->isVisible()) break;   // closed by an earlier action
        QString erro;
        if (AplicaAcaoRoteiro(alvo, a, &erro)) ++aplicadas;
        else relata(QStringLiteral("linha %1, janela %2: %3").arg(a.linha).arg(nome, erro));
    }
    return aplicadas;
}

namespace {

// Every top-level window that is shown gets its script lines applied, also windows that do
// not ask for it themselves (standard dialogs, the mail window).
class TObservadorRoteiro : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w->isWindow() && !w->objectName().isEmpty()) {
                // The count rises before scheduling, so AplicaRoteiroJanela sees a new showing and
                // applies again.
                w->setProperty(kPropExibicao, w->property(kPropExibicao).toInt() + 1);
                AgendaRoteiroJanela(w);
            }
        }
        return false;
    }
};

QPointer<TObservadorRoteiro>& observador()
{
    // The guarded pointer becomes null after deletion, so InstalaObservadorRoteiro can install a
    // new watcher.
    static QPointer<TObservadorRoteiro> o;
    return o;
}

} // namespace

void InstalaObservadorRoteiro()
{
    // Does nothing if a watcher is already installed or no application object exists yet.
    if (observador() || !QCoreApplication::instance()) return;
    observador() = new TObservadorRoteiro;
    QCoreApplication::instance()->installEventFilter(observador());
}

void RemoveObservadorRoteiro()
{
    if (!observador()) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(observador());
    // The filter is removed before deletion, while the application still exists.
    delete observador().data();
}

void AgendaRoteiroJanela(QWidget* janela)
{
    if (!janela || janela->objectName().isEmpty()) return;
    bool tem = false;
    // Reading the script here loads it on first use; windows without lines in it get no timer.
    for (const TAcaoRoteiro& a : RoteiroJanelasAtivo())
        if (a.janela.compare(janela->objectName(), Qt::CaseInsensitive) == 0) { tem = true; break; }
    if (!tem) return;
    // The zero-delay timer runs after the current event is handled, so the window's own show code
    // has run first. With janela as context, the call is dropped if the window is destroyed, and
    // the showing guard in AplicaRoteiroJanela makes double scheduling harmless.
    QTimer::singleShot(0, janela, [janela] { AplicaRoteiroJanela(janela); });
}
