#pragma once
// Fixture of the store tests: private tables and session folders (the tables folder with
// an optional copy of the built installation files), the session values of a sample
// professor, and helpers to fill catalogue tables with values that exercise every type.
#include "store/uDexCatalogo.h"
#include "environment/uDexGlobal.h"
#include "platform/ClientDataSet.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

namespace storetest {

// Points the store at two private folders for the life of the object and sets the session
// values; everything is put back afterwards.
class PastasTemporarias {
public:
    explicit PastasTemporarias(bool comInstalacao = false)
    {
        m_tabelas = m_dir.path() + QStringLiteral("/Tabelas/");
        m_sessao = m_tabelas + QStringLiteral("MariaSILVA_31004016002P7_2003/");
        QDir().mkpath(m_sessao);
        if (comInstalacao)
            testsupport::copyInstallationTables(m_dir.path() + QStringLiteral("/Tabelas"));
        m_ambiente = Ambiente();
        m_slots = DadosSessao;
        Ambiente().pastaTabelas = m_tabelas;
        Ambiente().pastaSessao = m_sessao;
        Ambiente().arquivoReferencia = m_tabelas + QStringLiteral("ProQuorelProfessor.cfg");
        DadosSessao.fill(QVariant());
        DadosSessao[sesIdCV] = QStringLiteral("7730512946813827");
        DadosSessao[sesAnoBase] = QStringLiteral("2003");
        DadosSessao[sesSeqAtividade] = 2;
        DadosSessao[sesCodInstituicao] = QStringLiteral("000000008841");
        DadosSessao[sesCodCurso] = QStringLiteral("31004016");
        DadosSessao[sesSeqFuncao] = 4;
        DadosSessao[sesNomeInstituicao] = QStringLiteral("Universidade Federal do Vale das Anhumas");
        DadosSessao[sesNomeCurso] = QStringLiteral("Ciência da Computação");
        DadosSessao[sesNomeProfessor] = QStringLiteral("Marília Conceição D'Ávila Prates");
        DadosSessao[sesCodCursoNorva] = QStringLiteral("31004016002P7");
    }
    ~PastasTemporarias()
    {
        Ambiente() = m_ambiente;
        DadosSessao = m_slots;
    }
    const QString& tabelas() const { return m_tabelas; }
    const QString& sessao() const { return m_sessao; }
    QString raiz() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_tabelas, m_sessao;
    TDexAmbiente m_ambiente;
    std::array<QVariant, kDadosSessaoSlots> m_slots;
};

// A value of row `linha` for a field: texts with accents and quotes (a long one for memos),
// nulls and empty texts on alternate rows, dates with milliseconds, negative numbers.
inline QVariant valorDeTeste(const dexcat::TCampo& c, int linha)
{
    using namespace plat;
    if (linha % 5 == 4) return QVariant();   // a null in every field
    switch (c.tipo) {
    case ftString: {
        if (linha % 5 == 3) return QString::fromLatin1("");   // empty text, not null
        QString s = QStringLiteral("Ação d'Água “%1” ç%2").arg(linha).arg(c.nome);
        return s.left(c.tamanho);
    }
    case ftMemo: {
        if (linha % 5 == 3) return QString::fromLatin1("");
        QString s;
        for (int i = 0; i < 4000; ++i) s += QStringLiteral("Pesquisa número %1; ").arg(i);
        return s + QString::number(linha);
    }
    case ftSmallint: return QVariant(int(linha % 2 ? -32768 + linha : 32767 - linha));
    case ftInteger: return QVariant(int(linha % 2 ? -2000000000 + linha : 2000000000 - linha));
    case ftFloat: return QVariant(linha % 2 ? -1234.5 / (linha + 1) : 1e15 + 0.25);
    case ftDateTime: return QVariant(QDateTime(QDate(1899 + linha * 37, 12, 30), QTime(23, 59, 58, 123 + linha)));
    case ftAutoInc: return QVariant();       // numbered by the table
    default: return QVariant();
    }
}

// Appends `n` rows of test values (AutoInc fields left to the table).
inline void preencheTabela(plat::TClientDataSet& t, const dexcat::TTabela& def, int n)
{
    for (int linha = 0; linha < n; ++linha) {
        t.Append();
        for (const dexcat::TCampo& c : def.campos) {
            if (c.tipo == plat::ftAutoInc) continue;
            const QVariant v = valorDeTeste(c, linha);
            if (v.isValid()) t.FieldByName(c.nome).SetAsVariant(v);
        }
        t.Post();
    }
}

} // namespace storetest
