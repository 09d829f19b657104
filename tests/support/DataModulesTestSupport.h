#pragma once
// Fixture of the data-module tests: a private copy of the sample CV attached to a database
// component, private tables and session folders holding the built installation files, the
// sample session's values, and the messages recorded instead of shown.
#include "support/DaoTestSupport.h"
#include "support/StoreTestSupport.h"

#include "components/utkvDialogs.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "store/uDexDataModuloClones.h"
#include "session/uDexDataModuloPrincipal.h"
#include "session/uDexModulosSessao.h"
#include "session/uDexDataModuloProducao.h"
#include "session/uDexDataModuloProjeto.h"
#include "platform/FileOps.h"
#include "support/MensagensTestSupport.h"

#include <QStringList>

#include <memory>

namespace datamodtest {

using Mensagens = testsupport::GravadorMensagens;

// The sample's session values as the programme dialog and the session start leave them.
inline void sessaoCompleta()
{
    daotest::sessaoExemplo();
    DadosSessao[sesSeqHistorico] = 3;
    DadosSessao[sesNomeInstituicao] = QStringLiteral("Universidade Federal do Vale das Anhumas");
    DadosSessao[sesSiglaInstituicao] = QStringLiteral("UFVAN");
    DadosSessao[sesNomeCurso] = QStringLiteral("Ciência da Computação");
    DadosSessao[sesNomeProfessor] = QStringLiteral("Marília Conceição D'Ávila Prates");
    DadosSessao[sesCodCursoNorva] = QString::fromLatin1(synthcv::kSampleCodCursoNorva);
}

class SessaoCv : public daotest::CvFixture {
protected:
    void SetUp() override
    {
        daotest::CvFixture::SetUp();
        sessaoCompleta();
    }

    // A table file of the session folder (an inactive table when missing).
    std::unique_ptr<plat::TClientDataSet> sessao(const QString& nome)
    {
        auto t = std::make_unique<plat::TClientDataSet>();
        t->SetName(nome);
        CarregaTabela(*t, nome, mbSessao, false);
        return t;
    }
    bool existeNaSessao(const QString& nome) const
    {
        return plat::fileExistsNoCase(pastas.sessao(), nome + QStringLiteral(".cds"));
    }
    int conta(const QString& sql) { return valor(sql).toInt(); }
    // What a session close leaves: the tables folder's own files are deleted, the session
    // folder stays (as the backup brings it back).
    void fechaSessao() { plat::deleteFiles(pastas.tabelas(), QStringLiteral("*.cds")); }

    storetest::PastasTemporarias pastas{true};
    Mensagens mensagens;
};

// Every value of a column of an open dataset, in its order, as text.
inline QStringList coluna(plat::TDataSet& t, const QString& campo)
{
    QStringList r;
    if (!t.Active()) return r;
    for (t.First(); !t.Eof(); t.Next()) r << t.FieldByName(campo).AsString();
    return r;
}

} // namespace datamodtest

namespace datamodtest {

// A private copy of the sample CV with its own folders, for tables of cases that each need
// a database of their own. Restores the folders and the session values when it goes.
class CvIsolado {
public:
    explicit CvIsolado(const QString& modelo)
    {
        const QString caminho = m_dir.filePath(QStringLiteral("exemplo.db"));
        QFile::copy(modelo, caminho);
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
        QString erro;
        VitDatabase* vit = dao::OpenDatabaseObject(caminho, false, &erro);
        if (!vit) throw plat::Exception(erro);
        db.AttachHandle(vit);
        vit->base.vtbl->release(&vit->base);
        sessaoCompleta();
    }
    QVariant valor(const QString& sql) { return db.SelectValue(sql); }
    void executa(const QString& sql) { db.ExecSQL(sql); }

    storetest::PastasTemporarias pastas{true};
    QTemporaryDir m_dir;
    TDAODatabase db;
};

} // namespace datamodtest
