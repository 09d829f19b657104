#pragma once
// TtkvAreaConhecButton: the small glyph button of the pages that opens the area picker and
// keeps the chosen code.
//
//   auto* b = new TtkvAreaConhecButton(pagina);
//   b->dtbDatabase = &dtbVitrum;
//   b->Identificador = idPesquisador;
//   b->setIntNivelObrigatorio(2);
//   b->OnConfirm = [](TtkvAreaConhecButton& b) { ... b.Codigo() ... };
#include "platform/DataSet.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

class QToolButton;
class TDAODatabase;

// The glyph of the button (also on the course wizard's area button).
QPixmap GlyphAreaConhecimento();

inline constexpr char kTextoBotaoAreaSemDatabase[] = "Propriedade TtkvAreaConhecButton.dtbDatabase está nula.\rClique cancelado.";

class TtkvAreaConhecButton : public QWidget {
    Q_OBJECT
public:
    explicit TtkvAreaConhecButton(QWidget* parent = nullptr);

    TDAODatabase* dtbDatabase = nullptr;
    bool bolUsarTabelaOutra = true;
    plat::TDataSet* dtsIntegridade = nullptr;
    int intNivelVisivel() const { return m_visivel; }
    void setIntNivelVisivel(int n);            // kept in 1..4
    int intNivelObrigatorio() const { return m_obrigatorio; }
    void setIntNivelObrigatorio(int n);        // kept in 0..4, never above the visible level
    QString Identificador;
    QString Codigo() const { return m_codigo; }
    void DefineCodigo(const QString& c) { m_codigo = c; }

    std::function<void(TtkvAreaConhecButton&)> OnClick;
    std::function<void(TtkvAreaConhecButton&)> OnConfirm;
    std::function<void(TtkvAreaConhecButton&)> OnCancel;

    QToolButton* Botao() const { return m_botao; }
    // The click (also when pressed in code).
    void Clique();

private:
    QToolButton* m_botao = nullptr;
    int m_visivel = 4;
    int m_obrigatorio = 0;
    QString m_codigo;
};
