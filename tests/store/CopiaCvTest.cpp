// The copies of CV tables through the researcher module's query on the sample CV: what
// each copy holds, that its layout is the catalogue's, and that a bad table name fails
// quietly.
#include "support/DaoTestSupport.h"
#include "support/StoreTestSupport.h"

#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "store/uDexTabelasEmFlat.h"
#include "platform/FileOps.h"

#include <QFileInfo>

using namespace plat;

namespace {

class CopiaCv : public daotest::CvFixture {
protected:
    void SetUp() override
    {
        daotest::CvFixture::SetUp();
        // Binds the query dataset to this fixture's private copy of the sample CV, so the copies
        // read from that file.
        dst.SetDatabase(&db);
        consulta = std::make_unique<TConsultaTabelasEmFlat>(dst);
        // Registers the query for the CV-table copies; TearDown clears it, so that no later test
        // keeps a pointer to this fixture's query once it is destroyed.
        DefineConsultaTabelasCV(consulta.get());
    }
    void TearDown() override { DefineConsultaTabelasCV(nullptr); }

    // Returns -1 when the table can't be loaded, so a missing copy is told apart from an empty one
    // (0).
    int linhas(const QString& nome, int modo)
    {
        TClientDataSet t;
        if (!CarregaTabela(t, nome, modo, false)) return -1;
        return t.RecordCount();
    }

    storetest::PastasTemporarias pastas;
    TtkvDataSet dst;
    std::unique_ptr<TConsultaTabelasEmFlat> consulta;
};

} // namespace

TEST_F(CopiaCv, ReferenceCopiesHoldTheRightRowsInTheCatalogueLayout)
{
    daotest::sessaoExemplo();
    // Makes the shared reference copies that the loop below loads with mbTabelas.
    AtualizaTabelasReferencia();
    // Each case pairs a copied table and its folder with a count on the CV database. The mbSessao
    // tables count only the sample CV's rows, and En_Instituicao counts only rows whose COD_INST
    // equals COD_INST_MACRO.
    const struct { const char* tabela; int modo; const char* contagem; } casos[] = {
        {"En_Pais", mbTabelas, "SELECT COUNT(*) FROM EN_PAIS"},
        {"En_Nivel_Form", mbTabelas, "SELECT COUNT(*) FROM EN_NIVEL_FORM"},
        {"En_Area_Conhec", mbTabelas, "SELECT COUNT(*) FROM EN_AREA_CONHEC"},
        {"En_Instituicao", mbTabelas, "SELECT COUNT(*) FROM EN_INSTITUICAO WHERE COD_INST = COD_INST_MACRO"},
        {"En_Curso", mbTabelas, "SELECT COUNT(*) FROM EN_CURSO"},
        {"En_Instituicao_Outra", mbSessao, "SELECT COUNT(*) FROM EN_INSTITUICAO_OUTRA WHERE NRO_ID_TARQ = '7730512946813827'"},
        {"En_Area_Conhec_Outra", mbSessao, "SELECT COUNT(*) FROM EN_AREA_CONHEC_OUTRA WHERE NRO_ID_TARQ = '7730512946813827'"},
        {"En_Curso_Outro", mbSessao, "SELECT COUNT(*) FROM EN_CURSO_OUTRO WHERE NRO_ID_TARQ = '7730512946813827'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        const int esperado = valor(QString::fromLatin1(c.contagem)).toInt();
        // Without rows in the sample, an empty copy would pass by matching a zero count.
        EXPECT_GT(esperado, 0);
        EXPECT_EQ(linhas(QString::fromLatin1(c.tabela), c.modo), esperado);
        TClientDataSet t;
        ASSERT_TRUE(CarregaTabela(t, QString::fromLatin1(c.tabela), c.modo, false));
        // Returns one text per difference from the catalogue's layout; empty means they match.
        const QStringList dif = dexcat::ConfereEstrutura(t, dexcat::Tabela(QString::fromLatin1(c.tabela)));
        EXPECT_TRUE(dif.isEmpty()) << dif.join(QLatin1String("; ")).toStdString();
        // The catalogue's types are the ones the CV database gives.
        for (const auto& campo : dexcat::Tabela(QString::fromLatin1(c.tabela)).campos) {
            const TFieldDef* d = t.FieldDefs().Find(campo.nome);
            // Stops this case before the missing definition is dereferenced.
            ASSERT_NE(d, nullptr) << campo.nome.toStdString();
            EXPECT_EQ(dexcat::DescreveTipo(d->DataType, d->Size), dexcat::DescreveTipo(campo.tipo, campo.tamanho))
                << campo.nome.toStdString();
        }
    }
    // Only the professor's own rows: the other CV's are left out.
    TClientDataSet outra;
    ASSERT_TRUE(CarregaTabela(outra, QStringLiteral("En_Instituicao_Outra"), mbSessao, false));
    // Every row must carry the sample's CV identifier.
    for (outra.First(); !outra.Eof(); outra.Next())
        EXPECT_EQ(outra.FieldByName(QStringLiteral("NRO_ID_TARQ")).AsString(), daotest::kCv);
    // The query is back to its plain form and closed.
    EXPECT_FALSE(dst.Active());
    // The copy must leave the query inactive and with RegistraAlteracoes set again.
    EXPECT_TRUE(dst.RegistraAlteracoes());
}

TEST_F(CopiaCv, BadNamesAndMissingTablesFailQuietly)
{
    // A name with a second statement is refused; the later count shows that EN_PAIS kept the
    // sample's rows and that no .cds file was written.
    EXPECT_FALSE(CopiaTabelaCV(QStringLiteral("En_Pais; DELETE FROM EN_PAIS"), false));
    EXPECT_FALSE(CopiaTabelaCV(QStringLiteral("Tabela_Que_Nao_Existe"), false));
    EXPECT_FALSE(dst.Active());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM EN_PAIS")).toInt(), 14);
    EXPECT_TRUE(findFiles(pastas.tabelas(), QStringLiteral("*.cds")).isEmpty());
    // A CV identifier with a quote is a value, not SQL.
    DadosSessao[sesIdCV] = QStringLiteral("x' OR '1'='1");
    EXPECT_FALSE(CopiaTabelaCV(QStringLiteral("En_Curso_Outro"), true));
    // 0 rather than -1: the table loads but holds no rows, since the whole quoted text is compared
    // as one identifier.
    EXPECT_EQ(linhas(QStringLiteral("En_Curso_Outro"), mbSessao), 0);
}

TEST_F(CopiaCv, CatalogueTypesOfCvCopiesAreTheCvDatabases)
{
    // Columns the copies add to the CV table's own (query expressions and typed documents).
    const QStringList extras = {QStringLiteral("DSC_ABREV"), QStringLiteral("Flag"), QStringLiteral("Id_Producao"),
                                QStringLiteral("Dsc_PaisNascimento"), QStringLiteral("Num_Documento")};
    for (const auto& def : dexcat::Catalogo()) {
        // Only the catalogue entries that are copies of CV tables are checked.
        if (def.origem != dexcat::TOrigem::CopiaCV) continue;
        QString tabelaCv = def.nome;
        // These two catalogue entries are copied from CV tables with other names.
        if (def.nome == QLatin1String("En_Projeto_Financiador")) tabelaCv = QStringLiteral("En_Financiador_Projeto");
        if (def.nome == QLatin1String("Fl_CoAutor_Documento")) tabelaCv = QStringLiteral("En_CoAutor");
        SCOPED_TRACE(def.nome.toStdString());
        const bool compartilhada = def.local == dexcat::TLocal::Tabelas;
        // The result of the copy is not checked; the load below fails the case if no copy was
        // made.
        CopiaTabelaCV(tabelaCv, !compartilhada);
        TClientDataSet t;
        ASSERT_TRUE(CarregaTabela(t, tabelaCv, compartilhada ? mbTabelas : mbSessao, false));
        int proprios = 0;
        for (const auto& campo : def.campos) {
            const TFieldDef* d = t.FieldDefs().Find(campo.nome);
            // A catalogue column that the copy lacks must be one of the known extra columns.
            if (!d) {
                EXPECT_TRUE(extras.contains(campo.nome)) << campo.nome.toStdString();
                continue;
            }
            ++proprios;
            EXPECT_EQ(dexcat::DescreveTipo(d->DataType, d->Size), dexcat::DescreveTipo(campo.tipo, campo.tamanho))
                << campo.nome.toStdString();
        }
        // proprios counts catalogue columns found in the copy, so equality means the copy has no
        // column outside the catalogue.
        EXPECT_EQ(proprios, t.FieldDefs().Count());   // every CV column is in the catalogue
    }
}
