#pragma once
#include "HostModules.h"

#include <QMainWindow>

class QLabel;

// The host's main window: the open CV and the modules' menu entries.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(HostModules& modules, QWidget* parent = nullptr);
    // The action of a menu entry (tests look entries up by their plain path).
    QAction* actionFor(const HostEntry& e) const;
    void runEntry(const HostEntry& e);
private:
    HostModules& m_modules;
    QLabel* m_info;
    std::vector<std::pair<const HostEntry*, QAction*>> m_actions;
};
