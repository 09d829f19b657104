/*
 * Adds a host proxy that also answers extended operations besides the base commands. IIVitHost is
 * the interface module code calls. TIVitHost implements it on top of TISysHost: it forwards the
 * three base-command members straight to the base and sends the others through ChamaExtendido.
 * TIVitClass overrides CriaHostProxy to build a TIVitHost, and TIVitObject::VitHost gets the
 * interface back from the proxy its base object holds.
 */
#pragma once
// The Vitrum flavour of the binding: objects whose host proxy also answers the CV
// program's extended operations.
#include "module/utkvISysClientBind.h"

#include <utility>

// The host operations module code may call (IIVitHost).
class IIVitHost {
public:
    virtual ~IIVitHost() = default;
    virtual int VerificaCurriculoAno(int ano) = 0;                              // -7
    virtual VitObject* Database() = 0;                                           // -1
    virtual QString CodigoSistema() = 0;                                         // -12
    // The trailing numbers are the base command or the extended operation number that each member
    // sends.
    virtual bool Extendido5() = 0;                                               // ext 5
    virtual QString IdentificadorCV() = 0;                                       // ext 1
    virtual double Extendido6() = 0;                                             // ext 6
    virtual bool Extendido3() = 0;                                               // ext 3
    virtual bool Extendido4() = 0;                                               // ext 4
    virtual bool Extendido10(const QString& texto) = 0;                          // ext 10
    virtual bool Extendido2(bool a, bool b) = 0;                                 // ext 2
    virtual void Extendido7(bool valor) = 0;                                     // ext 7
    virtual void Extendido8(const QString& texto) = 0;                           // ext 8
    virtual std::pair<QString, QString> VersaoHost() = 0;                        // ext 9
    virtual void InformaCursoEscolhido(const QString& inst, const QString& curso) = 0; // ext 11
    virtual bool Extendido12(const QString& a, const QString& b, const QString& c, const QString& d,
                             int e, int f, const QVariant& g) = 0;               // ext 12
};

// The proxy inherits both the base binding and the interface, so one object serves both. The three
// base-command overrides only forward to TISysHost. This settles which function the interface's
// pure declarations of the same names resolve to.
class TIVitHost : public TISysHost, public IIVitHost {
public:
    using TISysHost::TISysHost;
    int VerificaCurriculoAno(int ano) override { return TISysHost::VerificaCurriculoAno(ano); }
    VitObject* Database() override { return TISysHost::Database(); }
    QString CodigoSistema() override { return TISysHost::CodigoSistema(); }
    bool Extendido5() override;
    QString IdentificadorCV() override;
    double Extendido6() override;
    bool Extendido3() override;
    bool Extendido4() override;
    bool Extendido10(const QString& texto) override;
    bool Extendido2(bool a, bool b) override;
    void Extendido7(bool valor) override;
    void Extendido8(const QString& texto) override;
    std::pair<QString, QString> VersaoHost() override;
    void InformaCursoEscolhido(const QString& inst, const QString& curso) override;
    bool Extendido12(const QString& a, const QString& b, const QString& c, const QString& d,
                     int e, int f, const QVariant& g) override;
};

class TIVitObject : public TISysObject {
public:
    using TISysObject::TISysObject;
    // Gives null when there is no proxy or when the proxy is not an IIVitHost. An example is an
    // object whose class builds a plain TISysHost.
    IIVitHost* VitHost() const { return dynamic_cast<IIVitHost*>(Host()); }
};

// Class-level part of TIVitObject: its proxy is a TIVitHost.
class TIVitClass : public TISysClass {
public:
    // Because this proxy is a TIVitHost, VitHost can cast it to IIVitHost. The unique_ptr converts
    // to the TISysHost owner type the base expects.
    std::unique_ptr<TISysHost> CriaHostProxy(TISysObject* dono) const override
    {
        return std::make_unique<TIVitHost>(dono);
    }
};
