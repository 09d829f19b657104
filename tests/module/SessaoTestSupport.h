#pragma once
// Shared pieces of the programme-dialog and session-run tests: a private installation with
// the pictures, a private copy of the sample CV, a host that records what the module tells
// it, and a recorder of the messages.
#include "components/utkvDialogs.h"
#include "cv-synth/SyntheticCv.h"
#include "environment/uDexGlobal.h"
#include "module/uvitInterVitrumClientBind.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"
#include "support/MensagensTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <deque>
#include <memory>

namespace sessaotest {

inline const QString kCv = QStringLiteral("7730512946813827");

// The sample CV, built once per test program; every test copies it.
inline QString ModeloCv()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("modelo.db"));
        sqlite3* raw = nullptr;
        sqlite3_open(p.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        synthcv::createSample(raw);
        sqlite3_close(raw);
        return p;
    }();
    return path;
}

using Mensagens = testsupport::GravadorMensagens;

// The host side as the module sees it: answers the operations the run uses and records the
// course the programme dialog reports.
class HostGravador : public IIVitHost {
public:
    VitDatabase* banco = nullptr;
    QList<QPair<QString, QString>> cursos;
    std::vector<int> anosVerificados;
    int VerificaCurriculoAno(int ano) override { anosVerificados.push_back(ano); return 0; }
    VitObject* Database() override
    {
        if (!banco) return nullptr;
        banco->base.vtbl->addRef(&banco->base);
        return &banco->base;
    }
    QString CodigoSistema() override { return QStringLiteral("CUR"); }
    bool Extendido5() override { return false; }
    QString IdentificadorCV() override { return kCv; }
    double Extendido6() override { return 0; }
    bool Extendido3() override { return false; }
    bool Extendido4() override { return false; }
    bool Extendido10(const QString&) override { return false; }
    bool Extendido2(bool, bool) override { return false; }
    void Extendido7(bool) override {}
    void Extendido8(const QString&) override {}
    std::pair<QString, QString> VersaoHost() override { return {QStringLiteral("1.6.2.0"), QStringLiteral("120")}; }
    void InformaCursoEscolhido(const QString& inst, const QString& curso) override { cursos.append({inst, curso}); }
    bool Extendido12(const QString&, const QString&, const QString&, const QString&, int, int, const QVariant&) override
    {
        return false;
    }
};

// A private installation (module folder with its pictures) and a private copy of the sample CV.
class Instalacao {
public:
    Instalacao()
    {
        modulo = dir.path() + QStringLiteral("/Modulos/ProQuorelProfessor/");
        QDir().mkpath(modulo + QStringLiteral("Imagens"));
        for (const char* f : {"LogoAberturaDex.bmp", "LogoTelaPrincipalDex.bmp"})
            QFile::copy(testsupport::moduleDir() + QStringLiteral("/Imagens/") + QString::fromLatin1(f),
                        modulo + QStringLiteral("Imagens/") + QString::fromLatin1(f));
        testsupport::copyInstallationTables(modulo + QStringLiteral("Tabelas"));
        cv = dir.path() + QStringLiteral("/cv.db");
        QFile::copy(ModeloCv(), cv);
        QFile::setPermissions(cv, QFile::ReadOwner | QFile::WriteOwner);
        ReiniciaAmbienteParaTestes();
        IniciaAmbiente(QStringLiteral("Vitrum"), modulo + QStringLiteral("libProQuorelProfessor.so"));
    }
    ~Instalacao() { ReiniciaAmbienteParaTestes(); }
    QString tabelas() const { return modulo + QStringLiteral("Tabelas/"); }
    static QString chaveUsuario()
    {
        return QStringLiteral("\\SOFTWARE\\Vitrum\\") + NomeProgramaHost() + QLatin1Char('\\') + kCv
            + QStringLiteral("\\Configuracoes");
    }

    testsupport::ScopedSettingsRoot settings;
    QTemporaryDir dir;
    QString modulo, cv;
};

} // namespace sessaotest
