#pragma once
#include "HostModules.h"

#include <QMainWindow>

class QLabel;
class QMenu;

// The host's main window: the open CV (its owner, the years it covers, its productions per
// year), "Arquivo > Abrir currículo…" with the recent files, and the modules' menu entries.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(HostModules& modules, QWidget* parent = nullptr);
    // The action of a menu entry (tests look entries up by their plain path).
    QAction* actionFor(const HostEntry& e) const;
    void runEntry(const HostEntry& e);

    // Opens a CV database. On success the window shows it and it heads the recent files; on
    // failure the professor is told why (a file that is not a CV, a missing one) and the CV
    // open before stays open. A missing recent file leaves the list.
    bool openCv(const QString& path);
    // "Abrir currículo…": the file dialog (objectName dlgAbrirCurriculo), then openCv.
    void chooseCv();
    // Shows the open CV (title, owner, years, productions) again.
    void refresh();

    // The recent files, most recent first, as the settings store keeps them.
    static QStringList recentFiles();
    static void rememberFile(const QString& path);
    static void forgetFile(const QString& path);
    static void clearRecentFiles();
    // The CV the window opens at start when none is named: the most recent file still there.
    static QString startupFile();
    static constexpr int kMaxRecent = 8;

private:
    void buildRecentMenu();
    void showError(const QString& text);

    HostModules& m_modules;
    QLabel* m_professor;
    QLabel* m_detalhes;
    QMenu* m_recentes = nullptr;
    std::vector<std::pair<const HostEntry*, QAction*>> m_actions;
};
