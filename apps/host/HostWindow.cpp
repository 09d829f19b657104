/*
 * The host's main window keeps a list of recently opened CV databases in the machine settings
 * store and builds the "Arquivo" menu, with the host's open, recent-files and quit actions around
 * the modules' entries. It also shows a summary of the open CV and of the loaded modules. The
 * recent-file functions are static and read or write the store on every call, so no copy of the
 * list is held in memory. openCv goes through HostModules::openDatabase, then updates the recent
 * list, rebuilds the recent menu and calls refresh; runEntry runs a module and then refreshes,
 * because a run writes into the CV.
 */
#include "HostWindow.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The host program's own settings, beside the modules' ("\SOFTWARE\Vitrum\<host program>").
const QString kChaveRecentes = QStringLiteral("\\SOFTWARE\\Vitrum\\vitrum-host\\ArquivosRecentes");

// Slot names are 1-based: i = 0 gives "Arquivo1" and i = 7 gives "Arquivo8".
QString valorRecente(int i) { return QStringLiteral("Arquivo%1").arg(i + 1); }

// The key used to compare paths. The canonical path resolves links and "..", but it is empty for a
// file that does not exist. Such a file falls back to its absolute path, so a deleted recent file
// can still be matched and removed.
QString mesmoArquivo(const QString& p)
{
    const QString canonico = QFileInfo(p).canonicalFilePath();
    return canonico.isEmpty() ? QFileInfo(p).absoluteFilePath() : canonico;
}

void gravaRecentes(const QStringList& lista)
{
    plat::SettingsStore& s = plat::SettingsStore::machine();
    try {
        // Every one of the kMaxRecent slots is written and slots past the list's end are deleted,
        // so a shorter list leaves no stale values behind; an empty list clears all eight.
        for (int i = 0; i < HostWindow::kMaxRecent; ++i) {
            if (i < lista.size()) s.setValue(kChaveRecentes, valorRecente(i), lista[i]);
            else s.deleteValue(kChaveRecentes, valorRecente(i));
        }
    } catch (...) {
        // The list is a convenience: a settings file that cannot be written loses only it.
    }
}

} // namespace

// Slots are read in order and absent or empty values are skipped, so gaps in the store close up;
// the result holds at most kMaxRecent paths.
QStringList HostWindow::recentFiles()
{
    QStringList lista;
    for (int i = 0; i < kMaxRecent; ++i) {
        const auto v = plat::SettingsStore::machine().value(kChaveRecentes, valorRecente(i));
        if (v && !v->toString().isEmpty()) lista << v->toString();
    }
    return lista;
}

// The normalised path goes to the front after any entry naming the same file under another
// spelling or link is dropped, so it appears only once. With eight entries and a new file, the
// oldest is cut by the loop below.
void HostWindow::rememberFile(const QString& path)
{
    const QString arquivo = mesmoArquivo(path);
    QStringList lista = recentFiles();
    lista.removeIf([&](const QString& f) { return mesmoArquivo(f) == arquivo; });
    lista.prepend(arquivo);
    while (lista.size() > kMaxRecent) lista.removeLast();
    gravaRecentes(lista);
}

void HostWindow::forgetFile(const QString& path)
{
    const QString arquivo = mesmoArquivo(path);
    QStringList lista = recentFiles();
    // The raw stored text is also compared with path, so an entry still matches when the two
    // spellings normalise differently.
    lista.removeIf([&](const QString& f) { return f == path || mesmoArquivo(f) == arquivo; });
    gravaRecentes(lista);
}

void HostWindow::clearRecentFiles() { gravaRecentes({}); }

// Returns the first recent path that is still a regular file, or an empty string when there is
// none.
QString HostWindow::startupFile()
{
    for (const QString& f : recentFiles())
        if (QFileInfo(f).isFile()) return f;
    return {};
}

HostWindow::HostWindow(HostModules& modules, QWidget* parent) : QMainWindow(parent), m_modules(modules)
{
    setObjectName(QStringLiteral("frmVitrumHost"));
    resize(760, 480);
    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);
    layout->setContentsMargins(32, 24, 32, 24);
    m_professor = new QLabel(centro);
    m_professor->setObjectName(QStringLiteral("lblProfessor"));
    QFont grande = m_professor->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setBold(true);
    m_professor->setFont(grande);
    m_professor->setWordWrap(true);
    m_detalhes = new QLabel(centro);
    m_detalhes->setObjectName(QStringLiteral("lblCurriculo"));
    m_detalhes->setWordWrap(true);
    m_detalhes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_detalhes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_professor);
    layout->addSpacing(12);
    layout->addWidget(m_detalhes, 1);
    setCentralWidget(centro);
    statusBar()->showMessage(QStringLiteral("Pronto"));

    // The host's own entries open the "Arquivo" menu; the modules' come below them.
    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    arquivo->setObjectName(QStringLiteral("mnuArquivo"));
    QAction* abrir = arquivo->addAction(QStringLiteral("&Abrir currículo…"));
    abrir->setObjectName(QStringLiteral("actAbrirCurriculo"));
    abrir->setShortcut(QKeySequence::Open);
    abrir->setStatusTip(QStringLiteral("Abre o banco de dados de um currículo"));
    connect(abrir, &QAction::triggered, this, &HostWindow::chooseCv);
    m_recentes = arquivo->addMenu(QStringLiteral("Currículos &recentes"));
    m_recentes->setObjectName(QStringLiteral("mnuRecentes"));
    connect(m_recentes, &QMenu::aboutToShow, this, &HostWindow::buildRecentMenu);
    buildRecentMenu();
    arquivo->addSeparator();

    for (const HostEntry& e : modules.entries()) {
        const QStringList niveis = HostModules::menuLevels(e.menuPath);
        if (niveis.isEmpty()) continue;
        QMenu* menu = nullptr;
        // Walks every level but the last, reusing a submenu whose action text equals that level
        // exactly, access-key markers included, and adding one otherwise. With levels A, B, C, A
        // is found or added on the menu bar, B inside A, and C becomes the action inside B. A
        // module level "&Arquivo" finds the host's menu, so its entries land between the two
        // separators.
        for (qsizetype i = 0; i + 1 < niveis.size(); ++i) {
            const QList<QAction*> acoes = menu ? menu->actions() : menuBar()->actions();
            QMenu* achado = nullptr;
            for (QAction* a : acoes)
                if (a->menu() && a->text() == niveis[i]) achado = a->menu();
            if (!achado) achado = menu ? menu->addMenu(niveis[i]) : menuBar()->addMenu(niveis[i]);
            menu = achado;
        }
        // A one-level path puts the action straight on the menu bar.
        QAction* acao = menu ? menu->addAction(niveis.last()) : menuBar()->addAction(niveis.last());
        acao->setStatusTip(e.description);
        acao->setToolTip(e.description);
        if (!e.menuIconPng.isEmpty()) {
            QPixmap pm;
            pm.loadFromData(e.menuIconPng, "PNG");
            acao->setIcon(QIcon(pm));
        }
        const HostEntry* entrada = &e;
        // The lambda and m_actions hold addresses of elements of modules.entries(), so that vector
        // must keep its elements in place for the window's lifetime.
        connect(acao, &QAction::triggered, this, [this, entrada] { runEntry(*entrada); });
        m_actions.emplace_back(entrada, acao);
    }
    arquivo->addSeparator();
    QAction* sair = arquivo->addAction(QStringLiteral("Sai&r"));
    sair->setObjectName(QStringLiteral("actSair"));
    sair->setShortcut(QKeySequence::Quit);
    connect(sair, &QAction::triggered, this, &QWidget::close);
    refresh();
}

// Rebuilt from the store each time the menu is about to show and after each open. Items get the
// access keys "&1" to "&8" and carry the full path in their tips and data.
void HostWindow::buildRecentMenu()
{
    m_recentes->clear();
    const QStringList lista = recentFiles();
    for (int i = 0; i < lista.size(); ++i) {
        const QString f = lista[i];
        QAction* a = m_recentes->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(f).fileName()));
        a->setObjectName(QStringLiteral("actRecente%1").arg(i + 1));
        a->setToolTip(f);
        a->setStatusTip(f);
        a->setData(f);
        connect(a, &QAction::triggered, this, [this, f] { openCv(f); });
    }
    if (lista.isEmpty()) m_recentes->addAction(QStringLiteral("(nenhum)"))->setEnabled(false);
    m_recentes->addSeparator();
    QAction* limpar = m_recentes->addAction(QStringLiteral("&Limpar a lista"));
    limpar->setObjectName(QStringLiteral("actLimparRecentes"));
    limpar->setEnabled(!lista.isEmpty());
    // The list is rebuilt right after clearing, so the placeholder and the disabled clear item
    // show at once.
    connect(limpar, &QAction::triggered, this, [this] {
        clearRecentFiles();
        buildRecentMenu();
    });
}

void HostWindow::showError(const QString& text)
{
    QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Vitrum"), text, QMessageBox::Ok, this);
    caixa.setObjectName(QStringLiteral("msgCurriculo"));
    caixa.exec();
}

bool HostWindow::openCv(const QString& path)
{
    // The CV of the file just opened, never the one of the file before.
    const QString anterior = m_modules.answers.cvIdentifier;
    m_modules.answers.cvIdentifier.clear();
    const QString erro = m_modules.openDatabase(path);
    if (!erro.isEmpty()) {
        // On failure the previous identifier comes back, matching the database that HostModules
        // keeps open.
        m_modules.answers.cvIdentifier = anterior;
        // Only a file that no longer exists leaves the recent list; an existing file that was
        // refused stays in it.
        if (!QFileInfo::exists(path)) forgetFile(path);
        buildRecentMenu();
        showError(erro);
        return false;
    }
    rememberFile(path);
    buildRecentMenu();
    refresh();
    statusBar()->showMessage(QStringLiteral("Currículo aberto: %1").arg(QFileInfo(path).fileName()), 5000);
    return true;
}

void HostWindow::chooseCv()
{
    QFileDialog dlg(this, QStringLiteral("Abrir currículo"));
    dlg.setObjectName(QStringLiteral("dlgAbrirCurriculo"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setNameFilters({QStringLiteral("Currículos do Vitrum (*.db *.sqlite *.sqlite3)"), QStringLiteral("Todos os arquivos (*)")});
    // Where the last CV came from.
    const QStringList recentes = recentFiles();
    // The dialog starts in the open database's folder, else in the most recent file's folder, else
    // in the home folder.
    const QString atual = m_modules.database() ? QString::fromUtf8(m_modules.database()->path) : recentes.value(0);
    dlg.setDirectory(atual.isEmpty() ? QDir::homePath() : QFileInfo(atual).absolutePath());
    // Cancelling does nothing and leaves the open CV as it is.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    openCv(dlg.selectedFiles().first());
}

void HostWindow::refresh()
{
    const HostDatabase* db = m_modules.database();
    QString modulos;
    for (const HostEntry& e : m_modules.entries()) {
        if (!modulos.isEmpty()) modulos += QStringLiteral(", ");
        // Each module appears as its menu path without access keys, with levels joined by " > ";
        // this line is shown whether or not a CV is open.
        modulos += HostModules::menuLevels(HostModules::plainCaption(e.menuPath)).join(QStringLiteral(" > "));
    }
    const QString linhaModulos = QStringLiteral("Módulos carregados: %1").arg(modulos.isEmpty() ? QStringLiteral("nenhum") : modulos);
    if (!db) {
        setWindowTitle(QStringLiteral("Vitrum - (nenhum currículo aberto)"));
        m_professor->setText(QStringLiteral("Nenhum currículo aberto"));
        m_detalhes->setText(QStringLiteral("Abra o banco de dados de um currículo em Arquivo > Abrir currículo….\n\n") + linhaModulos);
        return;
    }
    const HostCvSummary r = m_modules.cvSummary();
    const QString arquivo = QFile::decodeName(db->path);
    const QString nome = r.name.isEmpty() ? QStringLiteral("(currículo sem nome)") : r.name;
    setWindowTitle(QStringLiteral("Vitrum - %1 - %2").arg(nome, QFileInfo(arquivo).fileName()));
    m_professor->setText(nome);
    QStringList linhas;
    linhas << QStringLiteral("Identificador do currículo: %1").arg(r.identifier);
    linhas << QStringLiteral("Arquivo: %1").arg(arquivo);
    // A firstYear of 0 means no dated record. Equal years give one year, e.g. 2015 and 2015 give
    // "Anos cobertos: 2015"; otherwise it reads "de 2010 a 2020".
    if (r.firstYear > 0)
        linhas << (r.firstYear == r.lastYear ? QStringLiteral("Anos cobertos: %1").arg(r.firstYear)
                                             : QStringLiteral("Anos cobertos: de %1 a %2").arg(r.firstYear).arg(r.lastYear));
    else
        linhas << QStringLiteral("Anos cobertos: nenhum registro com ano");
    if (r.productions > 0) {
        QStringList anos;
        // In year order, for example "2019 (3), 2020 (5)".
        for (const auto& [ano, n] : r.productionsPerYear) anos << QStringLiteral("%1 (%2)").arg(ano).arg(n);
        linhas << QStringLiteral("Produções: %1 — por ano: %2").arg(r.productions).arg(anos.join(QStringLiteral(", ")));
    } else {
        linhas << QStringLiteral("Produções: nenhuma");
    }
    linhas << QString() << linhaModulos;
    m_detalhes->setText(linhas.join(QLatin1Char('\n')));
}

// A linear search by address, so e must be the very element of modules.entries() and not a copy;
// returns null when no action was made for it.
QAction* HostWindow::actionFor(const HostEntry& e) const
{
    for (const auto& [entrada, acao] : m_actions)
        if (entrada == &e) return acao;
    return nullptr;
}

void HostWindow::runEntry(const HostEntry& e)
{
    statusBar()->showMessage(e.description);
    // run creates, runs and destroys the instance before returning; false means only that creation
    // failed.
    if (!m_modules.run(e, this))
        QMessageBox::warning(this, QStringLiteral("Vitrum"),
                             QStringLiteral("Não foi possível criar o módulo %1.").arg(HostModules::plainCaption(e.menuPath)));
    statusBar()->showMessage(QStringLiteral("Pronto"));
    // A run writes into the CV (the programme's activity, its update date).
    refresh();
}
