/*
 * Fixture of the error-check tests: each test gets a temporary module folder with a fresh copy of
 * the installation tables and a session of the sample professor, programme and base year, whose
 * tables are filled so that a check finds no errors. Tests then replace one table at a time with
 * grava and the record helpers, build a TdtmDexModuloErrosAvisos and run the check. The
 * environment is reset both before set-up and after tear-down, so the global Ambiente and
 * DadosSessao of one test never reach the next.
 */
#pragma once
// A private module folder with the installed tables and a session of the sample's professor,
// programme and year whose tables the check reads.
#include "validation/uDexDataModuloErrosAvisos.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "environment/uDexGlobal.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

using plat::TClientDataSet;

namespace verificacao {

// A private module folder with the installed tables and an open session of the sample's
// professor, programme and year.
class Verificacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables are copied into the Tabelas folder beside the module path that IniciaAmbiente
        // is given, before the environment is started.
        ReiniciaAmbienteParaTestes();
        testsupport::copyInstallationTables(inst.path() + "/Tabelas");
        IniciaAmbiente("Vitrum", inst.path() + "/libProQuorelProfessor.so");
        DadosSessao[sesIdCV] = "7730512946813827";
        DadosSessao[sesAnoBase] = "2003";
        DadosSessao[sesNomeProfessor] = QString::fromUtf8("Marília Conceição D'Ávila Prates");
        DadosSessao[sesCodCursoNorva] = "31004016002P7";
        IniciaPastasSessao();
        {   // the levels of training, copied from the CV at session start
            TClientDataSet n;
            dexcat::CriaTabela(n, "En_Nivel_Form");
            // Only levels 1, 4 and 9 exist, so a record with level 4 is valid and one with an
            // unknown level such as "Q" is not.
            for (const char* nivel : {"1", "4", "9"}) {
                n.Append();
                n.SetFieldValue("COD_NIVEL_FORM", nivel);
                n.SetFieldValue("DSC_NIVEL_FORM", QString("Nível ") + nivel);
                n.Post();
            }
            SalvaTabela(n, "En_Nivel_Form", false);
        }
        // A complete formation record: removing its COD_INST alone gives error 3.
        grava("Fl_Formacao_Maxima", [](TClientDataSet& t) {
            t.Append();
            t.SetFieldValue("NRO_ID_TARQ", "7730512946813827");
            t.SetFieldValue("Seq_Form", 1);
            t.SetFieldValue("COD_NIVEL_FORM", "4");
            t.SetFieldValue("ANO_TER_FORM", "1998");
            t.SetFieldValue("COD_INST", "000000008841");
            t.SetFieldValue("COD_AREA_CONHEC", "10300007");
            t.SetFieldValue("dsc_pais", "Brasil");
            t.Post();
        });
        // With NME_RH left empty, the formation record's title becomes "Pesquisador".
        grava("En_Recurso_Humano", [](TClientDataSet& t) {
            t.Append();
            t.SetFieldValue("NRO_ID_TARQ", "7730512946813827");
            t.SetFieldValue("NME_RH", QString::fromUtf8("Marília Conceição D'Ávila Prates"));
            t.Post();
        });
        grava("Fl_Outra_Atuacao", [](TClientDataSet& t) { outraAtuacao(t, "Banca de mestrado", "01", "02", "BRA"); });
        grava("En_Treinamento", [](TClientDataSet& t) { treinamento(t, "1", "4", "1", "2003", "UFVAN"); });
        // Production 10 has a matching edition row (same SEQ_PRODUCAO) below; production 11's type
        // is not among those the check examines.
        grava("Fl_Producoes_Selecionadas", [](TClientDataSet& t) {
            producao(t, 10, "121", "Trabalho completo em anais");
            producao(t, 11, "111", "Artigo em periódico");
        });
        grava("Producao_EdicaoAnais", [](TClientDataSet& t) {
            t.Append();
            t.SetFieldValue("NRO_ID_TARQ", "7730512946813827");
            t.SetFieldValue("SEQ_PRODUCAO", 10);
            t.SetFieldValue("EDICAO_ANAIS", "XII");
            t.SetFieldValue("TITULO_ANAIS", "Anais do XII Encontro");
            t.Post();
        });
    }
    void TearDown() override { ReiniciaAmbienteParaTestes(); }

    static void grava(const QString& nome, const std::function<void(TClientDataSet&)>& preenche)
    {
        TClientDataSet t;
        // The table is created empty from its catalogue definition, so each call replaces the
        // session table with just the rows `preenche` adds.
        dexcat::CriaTabela(t, nome);
        preenche(t);
        SalvaTabela(t, nome, true);
    }
    static void outraAtuacao(TClientDataSet& t, const char* comentario, const char* local, const char* tipo, const char* pais)
    {
        t.Append();
        t.SetFieldValue("NRO_ID_TARQ", "7730512946813827");
        t.SetFieldValue("ANO_BASE", "2003");
        // Comentário becomes the record's title in the error tree; a nullptr for place, type or
        // country leaves that field null, which is how tests provoke errors 6 and 8.
        t.SetFieldValue(QString::fromUtf8("Comentário"), QString::fromUtf8(comentario));
        if (local) t.SetFieldValue("IdLocal_Atividade", local);
        if (tipo) t.SetFieldValue("IdTipo_Atividade", tipo);
        if (pais) t.SetFieldValue("Sgl_Pais", pais);
        t.Post();
    }
    static void treinamento(TClientDataSet& t, const char* seq, const char* nivel, const char* mes, const char* ano, const char* inst)
    {
        t.Append();
        t.SetFieldValue("NRO_ID_TARQ", "7730512946813827");
        t.SetFieldValue("SEQ_TREINAMENTO", seq);
        // A nullptr level or institution leaves the field null; the sequence is passed as text and
        // appears in the record's keys.
        if (nivel) t.SetFieldValue("COD_NIVEL_FORM", nivel);
        t.SetFieldValue("MES_INI", mes);
        t.SetFieldValue("ANO_INIC", ano);
        t.SetFieldValue("COD_AREA_CONHEC", "10300007");
        if (inst) t.SetFieldValue("NME_INST", inst);
        t.SetFieldValue("SGL_PAIS", "BRA");
        t.Post();
    }
    static void producao(TClientDataSet& t, int seq, const char* tipo, const char* titulo)
    {
        t.Append();
        t.SetFieldValue("NRO_ID_TARQ", "7730512946813827");
        // SEQ_PRODUCAO is the key that links a production to its row in Producao_EdicaoAnais and
        // to its errors.
        t.SetFieldValue("SEQ_PRODUCAO", seq);
        t.SetFieldValue("COD_TIPO_PRODUCAO", tipo);
        t.SetFieldValue("Titulo_Producao", QString::fromUtf8(titulo));
        t.Post();
    }
    QStringList textos(const TdtmDexModuloErrosAvisos& m)
    {
        QStringList l;
        // Error texts in list order, joined into failure messages so a wrong count shows which
        // errors came out.
        for (const auto& e : m.Erros()) l << e.texto;
        return l;
    }
    // Removed with all its tables when the fixture object is destroyed.
    QTemporaryDir inst;
};

} // namespace verificacao
