#pragma once
// Message dialogs answered without a window, for the life of the object: every request is
// kept, and answered from `respostas` in order, then with `padrao`.
#include "components/utkvDialogs.h"

#include <QList>
#include <QStringList>

#include <deque>

namespace testsupport {

class GravadorMensagens {
public:
    explicit GravadorMensagens(int padraoInicial = mrOk) : padrao(padraoInicial)
    {
        m_anterior = DefineApresentadorMensagem([this](const TPedidoMensagem& p) {
            pedidos << p;
            int r = padrao;
            if (!respostas.empty()) {
                r = respostas.front();
                respostas.pop_front();
            }
            return TRespostaMensagem{r, naoMostrar};
        });
    }
    ~GravadorMensagens() { DefineApresentadorMensagem(std::move(m_anterior)); }
    GravadorMensagens(const GravadorMensagens&) = delete;
    GravadorMensagens& operator=(const GravadorMensagens&) = delete;

    QStringList textos() const
    {
        QStringList t;
        for (const auto& p : pedidos) t << p.texto;
        return t;
    }
    QStringList detalhes() const
    {
        QStringList t;
        for (const auto& p : pedidos) t << p.detalhes;
        return t;
    }
    int conta(const QString& texto) const
    {
        int n = 0;
        for (const auto& p : pedidos) n += p.texto == texto;
        return n;
    }

    QList<TPedidoMensagem> pedidos;
    std::deque<int> respostas;
    int padrao;
    bool naoMostrar = false;   // the "do not show again" box, as every answer leaves it

private:
    TApresentadorMensagem m_anterior;
};

} // namespace testsupport
