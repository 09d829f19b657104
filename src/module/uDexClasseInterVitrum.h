#pragma once
// The module's one host-visible class: its run is the whole export session, its finish
// the cleanup when the host destroys it.
#include "module/uvitInterVitrumClientBind.h"

#include <functional>

class ToDexClasseInterVitrum : public TIVitObject {
public:
    explicit ToDexClasseInterVitrum(const TISysClass* classe) : TIVitObject(classe) {}
    void Executa() override;
    void Finaliza() override;
};

class TDexClasseInterVitrum : public TIVitClass {
public:
    const char* Nome() const override { return "ToDexClasseInterVitrum"; }
    TISysObject* CriaObjeto() const override { return new ToDexClasseInterVitrum(this); }
    TISysClassInfo* PreencheRegistro(TISysClassInfo* registro) const override;
    void ObtemIconeMenu(VitObject** slot) const override;
    void ObtemIconeAplicacao(VitObject** slot) const override;
    static const TDexClasseInterVitrum& Instancia();
};

// The module information record; GetModuleInfo fills its class list.
TISysModuleInfo* ObtemInfoModulo();

// A picture as a boundary object holding PNG bytes (icons); null when there are none.
VitObject* CriaImagemVit(const QByteArray& png);

// The steps of a session after the settings. Each subsystem installs its own part;
// a step that is not installed ends the run there.
struct TDexSessao {
    // Attaches the host's database and creates the researcher data module.
    std::function<void(IIVitHost* host, VitObject* database)> criaModuloPesquisador;
    // The rest of the run: programme dialog, session, wizard, generation.
    std::function<void(IIVitHost* host)> executaSessao;
    // The cleanup of the session's objects, in their fixed order.
    std::function<void()> liberaObjetos;
};
TDexSessao& SessaoDex();

// The parts of the run and the cleanup, callable on their own (tests).
void ExecutaModulo(IIVitHost* host);
void FinalizaModulo();
