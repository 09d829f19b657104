#include "HostWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

HostWindow::HostWindow(HostModules& modules, QWidget* parent) : QMainWindow(parent), m_modules(modules)
{
    setObjectName(QStringLiteral("frmVitrumHost"));
    const QString arquivo = modules.database() ? QFileInfo(QString::fromUtf8(modules.database()->path)).fileName()
                                               : QStringLiteral("(sem currículo)");
    setWindowTitle(QStringLiteral("Vitrum - %1").arg(arquivo));
    resize(760, 480);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lblCurriculo"));
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setText(QStringLiteral("Currículo aberto: %1\nIdentificador: %2\nMódulos carregados: %3")
                        .arg(modules.database() ? QString::fromUtf8(modules.database()->path) : QStringLiteral("nenhum"),
                             modules.answers.cvIdentifier)
                        .arg(modules.entries().size()));
    setCentralWidget(m_info);
    statusBar()->showMessage(QStringLiteral("Pronto"));

    for (const HostEntry& e : modules.entries()) {
        const QStringList niveis = HostModules::menuLevels(e.menuPath);
        if (niveis.isEmpty()) continue;
        QMenu* menu = nullptr;
        for (qsizetype i = 0; i + 1 < niveis.size(); ++i) {
            const QList<QAction*> acoes = menu ? menu->actions() : menuBar()->actions();
            QMenu* achado = nullptr;
            for (QAction* a : acoes)
                if (a->menu() && a->text() == niveis[i]) achado = a->menu();
            if (!achado) achado = menu ? menu->addMenu(niveis[i]) : menuBar()->addMenu(niveis[i]);
            menu = achado;
        }
        QAction* acao = menu ? menu->addAction(niveis.last()) : menuBar()->addAction(niveis.last());
        acao->setStatusTip(e.description);
        acao->setToolTip(e.description);
        if (!e.menuIconPng.isEmpty()) {
            QPixmap pm;
            pm.loadFromData(e.menuIconPng, "PNG");
            acao->setIcon(QIcon(pm));
        }
        const HostEntry* entrada = &e;
        connect(acao, &QAction::triggered, this, [this, entrada] { runEntry(*entrada); });
        m_actions.emplace_back(entrada, acao);
    }
}

QAction* HostWindow::actionFor(const HostEntry& e) const
{
    for (const auto& [entrada, acao] : m_actions)
        if (entrada == &e) return acao;
    return nullptr;
}

void HostWindow::runEntry(const HostEntry& e)
{
    statusBar()->showMessage(e.description);
    if (!m_modules.run(e, this))
        QMessageBox::warning(this, QStringLiteral("Vitrum"),
                             QStringLiteral("Não foi possível criar o módulo %1.").arg(HostModules::plainCaption(e.menuPath)));
    statusBar()->showMessage(QStringLiteral("Pronto"));
}
