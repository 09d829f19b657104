#pragma once
// The module's one host-visible class: its run is the whole export session, its finish
// the cleanup when the host destroys it.
#include "module/uvitInterVitrumClientBind.h"

#include <QString>
#include <array>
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

// The steps of a session after the settings, installed by the units that own them (the
// library's start-up calls their installers). The run goes through them in order; a step
// that is not installed ends the run there, except the creations behind the opening
// window and the sub-steps of the confirmation, which are skipped.
struct TDexSessao {
    // Creates the researcher data module and attaches the host's database to its dtbVitrum,
    // which also becomes the reference service's database.
    std::function<void(IIVitHost* host, VitObject* database)> criaModuloPesquisador;
    // The programme dialog, shown modally; true when confirmed.
    std::function<bool(IIVitHost* host)> escolhePrograma;
    // The module-level objects created behind the opening window, in its order:
    // initialisation module, wizard window, working-store module, production, projects, errors.
    std::array<std::function<void()>, 6> criaObjetos;
    // The session start; false when the run must end (the reason was shown).
    std::function<bool()> iniciaSessao;
    // The researcher data module's initial load.
    std::function<void()> cargaInicial;
    // The wizard, the application's main window while shown modally; true when it ended with OK.
    std::function<bool()> executaAssistente;
    // After OK and a CV without errors for the year: co-authors, the session's save, the file.
    std::function<void()> atualizaCoautores;
    std::function<void()> gravaSessao;
    std::function<QString()> emailProfessor;
    std::function<bool(const QString& emailProfessor)> geraArquivo;   // true when generated
    // The wizard's session close (whether or not it ended with OK).
    std::function<void()> fechaSessao;
    // Cleanup step 1: deletes the tables folder's "*.cds" (installed by the file-generation
    // unit so that only files the reference archive or the installation can bring back go);
    // without it every "*.cds" of the tables folder is deleted.
    std::function<void()> apagaTabelas;
    // Cleanup: frees the module-level objects in their fixed order (wizard, working store,
    // production, projects, errors, initialisation).
    std::function<void()> liberaObjetos;
    // Cleanup: closes every dataset on dtbVitrum, gives the host's database back and frees the
    // researcher data module.
    std::function<void()> liberaModuloPesquisador;
};
// Labels of the opening window's steps, in the order of TDexSessao::criaObjetos.
const std::array<QString, 6>& LegendasCriacao();
// The message shown when the host's check or the generation refuses the file.
QString TextoGeracaoInterrompida(const QString& ano);
QString DetalhesGeracaoInterrompida(const QString& ano, const QString& curso, const QString& instituicao);
TDexSessao& SessaoDex();

// The parts of the run and the cleanup, callable on their own (tests).
void ExecutaModulo(IIVitHost* host);
void FinalizaModulo();
