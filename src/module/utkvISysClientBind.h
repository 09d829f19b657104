#pragma once
// The module's side of the plug-in binding: registration of host-visible classes into
// class records, the entries the host calls, and the host proxy through which module
// code reaches the host's dispatch callback.
#include "platform/InterVitrumABI.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <memory>

class TISysHost;
class TISysClass;

// Base of host-visible objects: reference counted, holds its host proxy.
class TISysObject {
public:
    explicit TISysObject(const TISysClass* classe);
    virtual ~TISysObject();

    // Operations in the order the host binding knows them.
    virtual intptr_t ObtemHandle() { return 0; }          // get window handle
    virtual void Executa() {}                             // run
    virtual void Finaliza() {}                            // finish (host destroys the instance)
    virtual QVariant ObtemValor() { return {}; }          // host command -1
    virtual bool Consulta(int) { return true; }           // host command -2
    virtual void Ativa() {}                               // host command -3
    virtual bool EhJanela() const { return false; }

    void AddRef() { ++m_refs; }
    void Release();
    int Referencias() const { return m_refs; }
    TISysHost* Host() const { return m_host.get(); }
    const TISysClass* Classe() const { return m_classe; }

private:
    std::atomic<int> m_refs{0};
    std::unique_ptr<TISysHost> m_host;
    const TISysClass* m_classe;
};

enum class TISysFamilia { Nenhuma, Objeto, Janela, JanelaSemLayout };

// Class-level operations (what the original kept as class methods).
class TISysClass {
public:
    virtual ~TISysClass() = default;
    virtual const char* Nome() const = 0;
    virtual TISysFamilia Familia() const { return TISysFamilia::Objeto; }
    virtual TISysObject* CriaObjeto() const = 0;
    // Fills the class record: generic filling; descendants then set their own fields.
    virtual TISysClassInfo* PreencheRegistro(TISysClassInfo* registro) const;
    virtual std::unique_ptr<TISysHost> CriaHostProxy(TISysObject* dono) const;
    virtual void ObtemIconeMenu(VitObject** slot) const { if (slot) *slot = nullptr; }
    virtual void ObtemIconeAplicacao(VitObject** slot) const { if (slot) *slot = nullptr; }
};

// Proxy of the host for one module object (IISysHost).
class TISysHost {
public:
    explicit TISysHost(TISysObject* dono) : m_dono(dono) {}
    virtual ~TISysHost() = default;

    void Vincula(VitHostCallback codigo, void* dados) { m_codigo = codigo; m_dados = dados; }
    bool Vinculado() const { return m_codigo != nullptr; }
    TISysObject* Dono() const { return m_dono; }

    // Incoming command from the host (entry "send command").
    void ComandoRecebido(int32_t op, const VitVariant& arg, VitVariant* resultado);

    int VerificaCurriculoAno(int ano);                 // -7
    bool Fecha();                                      // -3
    bool Habilita(bool habilitar);                     // -9 / -8
    bool Consulta(int valor);                          // -2
    void Progresso(int16_t primeiro, int16_t segundo, int16_t terceiro); // -6
    void Status(const QString& texto);                 // -5 (only when it changed)
    QString Texto();                                   // -10
    VitObject* Database();                             // -1, the caller owns the reference
    bool Sinal();                                      // -11
    QString CodigoSistema();                           // -12, "CUR" when empty

protected:
    // Calls the host; `chamou` is false when no callback is bound.
    VitVariant Chama(int32_t op, const VitVariant& arg, bool* chamou = nullptr);
    VitVariant ChamaExtendido(int32_t numero, const QVariantList& argumentos, bool* chamou = nullptr);

private:
    TISysObject* m_dono;
    VitHostCallback m_codigo = nullptr;
    void* m_dados = nullptr;
};

// Conversions between the boundary variant and QVariant (texts are UTF-8).
VitVariant ParaVitVariant(const QVariant& v);
QVariant DeVitVariant(const VitVariant& v);
QString TextoDe(const VitVariant& v);

// Registry of classes: returns the class record, creating and filling it the first time.
// Raises for a class of another family.
TISysClassInfo* RegistraClasse(const TISysClass* classe);
// Releases every class record and stub (library unload).
void LiberaClasses();
// Live objects (entries ignore pointers that are not module objects).
bool ObjetoVivo(void* objeto);
int ObjetosVivos();

// Process-wide remembered values of the proxies (forgotten at unload).
void EsqueceValoresHost();
