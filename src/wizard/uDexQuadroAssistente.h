#pragma once
// TDexQuadroAssistente: what the wizard window (TfDexPrincipal) asks of the frame on each of
// its pages. A page's frame derives from it, carries the frame's component name
// ("fraInicio") as objectName, and is placed on its page in one place: criaQuadros() in
// uDexPrincipal.cpp. Every hook has an empty default: a frame overrides what it needs.
//
// The window calls, in this order:
//   PreparaExibicao   once, when the wizard is shown: databases and identifiers for the
//                     choosers, hints, captions (" em " + year is added by AcrescentaLegenda)
//   PaginaMostrada    each time its page becomes the current one (after the window's own
//                     data steps for that page)
//   PaginaDeixada     each time the professor leaves its page (next, back, tree, close)
//   DefineLegenda     the caption the window computes for the page's grid (production and
//                     co-author pages)
//   GuardaPendencias  before the window saves the session while the page is shown (preview,
//                     session close): what the professor is still typing is stored
#include <QFrame>
#include <QString>

class TModulosSessao;

class TDexQuadroAssistente : public QFrame {
    Q_OBJECT
public:
    explicit TDexQuadroAssistente(QWidget* parent = nullptr) : QFrame(parent) {}

    virtual void PreparaExibicao(TModulosSessao& sessao) { (void)sessao; }
    virtual void PaginaMostrada() {}
    virtual void PaginaDeixada() {}
    // Appended to the caption of the page's grid (" em 2003").
    virtual void AcrescentaLegenda(const QString& sufixo) { (void)sufixo; }
    virtual void DefineLegenda(const QString& legenda) { (void)legenda; }
    virtual void GuardaPendencias() {}
};
