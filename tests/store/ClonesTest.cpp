// TdtmDexModuloCDS_Clones: the tables it creates and loads, the clones, the year filters,
// the lookups of the other-activities and thesis-funder tables, the session header, new
// other activities, the teaching-load rule and the agency's country lookups.
#include "support/StoreTestSupport.h"

#include "components/utkvDialogs.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "store/uDexDataModuloClones.h"
#include "platform/FileOps.h"
#include "support/MensagensTestSupport.h"

#include <QFileInfo>

using namespace plat;
using storetest::PastasTemporarias;

namespace {

using Mensagens = testsupport::GravadorMensagens;

// Walks the cursor from First to Eof and collects the field as text, following any active filter,
// and leaves the cursor at Eof.
QStringList coluna(TDataSet& t, const QString& campo)
{
    QStringList r;
    for (t.First(); !t.Eof(); t.Next()) r << t.FieldByName(campo).AsString();
    return r;
}

} // namespace

// Right after construction, each of the module's 35 tables must be open, have fields, and be found
// by TabelaPorNome from its lower-case name.
TEST(Clones, EveryTableIsUsableBeforeAnythingIsLoaded)
{
    PastasTemporarias pastas;
    TdtmDexModuloCDS_Clones m;
    for (TClientDataSet* t : m.Tabelas()) {
        EXPECT_TRUE(t->Active()) << t->Name().toStdString();
        EXPECT_GT(t->FieldCount(), 0) << t->Name().toStdString();
        EXPECT_EQ(m.TabelaPorNome(t->Name().toLower()), t);
    }
    EXPECT_EQ(m.Tabelas().size(), 35u);
    EXPECT_EQ(m.TabelaPorNome(QStringLiteral("cdsNaoExiste")), nullptr);
    EXPECT_TRUE(m.cdsNiveisDisciplinas.FindField(QStringLiteral("fldNomeNivelDisciplina")));
    EXPECT_EQ(m.cdsDisciplinas.FieldByName(QStringLiteral("Numero")).DataType(), ftSmallint);
    // An empty session header can be filled and saved at once.
    m.PreencheInfoGerais();
    // The session header can be filled and saved without any file having been loaded first.
    EXPECT_NO_THROW(SalvaTabela(m.cdsInfoGerais, QStringLiteral("Fl_Info_Gerais"), true));
}

// The country list is built in memory with 139 rows and no pending changes. Its first, thirteenth
// and last codes are fixed, and Moçambique appears in two descriptions.
TEST(Clones, AgencyCountryListIsBuiltInInOrder)
{
    TdtmDexModuloCDS_Clones m;
    TClientDataSet& p = m.cdsPaisesNorva;
    ASSERT_EQ(p.RecordCount(), 139);
    EXPECT_EQ(p.ChangeCount(), 0);
    p.First();
    EXPECT_EQ(p.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("99"));
    EXPECT_EQ(p.FieldByName(QStringLiteral("Descricao")).AsString(), QStringLiteral("Não Informado"));
    p.SetRecNo(13);
    EXPECT_EQ(p.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("BR"));
    p.Last();
    EXPECT_EQ(p.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("ZR"));
    // QStringList::filter matches substrings case-sensitively, so both upper-case entries are
    // counted.
    EXPECT_EQ(coluna(p, QStringLiteral("Descricao")).filter(QStringLiteral("MOÇAMBIQUE")).size(), 2);
}

// Each name maps to a code and a name in the agency list. Case is ignored, accented letters
// included, but accents are not dropped and spaces are not trimmed. Unknown names give ZZ / Outro,
// the empty name gives 99, and of the two Moçambique entries the first is used.
TEST(Clones, CountryLookups)
{
    TdtmDexModuloCDS_Clones m;
    struct Caso { const char* nome; const char* codigo; const char* nomeNorva; };
    const Caso casos[] = {
        {"", "99", "Não Informado"},
        {"brasil", "BR", "BRASIL"},
        {"BRASIL", "BR", "BRASIL"},
        {"Brasil", "BR", "BRASIL"},
        {"França", "FR", "FRANÇA"},          // accented letters compare without case too
        {"frança", "FR", "FRANÇA"},
        {"Franca", "ZZ", "Outro"},           // but an accent is not dropped
        {"Moçambique", "MO", "MOÇAMBIQUE"},  // twice in the list: the first one
        {"MOÇAMBIQUE", "MO", "MOÇAMBIQUE"},
        {"moçambique", "MO", "MOÇAMBIQUE"},
        {"libéria", "LR", "Libéria"},
        {"estados unidos", "EU", "ESTADOS UNIDOS"},
        {"Grã-Bretanha", "GB", "GRÃ-BRETANHA"},
        {"Atlântida", "ZZ", "Outro"},
        {" Brasil", "ZZ", "Outro"},          // names are compared as they are
        {"não informado", "99", "Não Informado"},
        {"outro", "ZZ", "Outro"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(m.CodigoPaisNorva(QString::fromUtf8(c.nome)), QString::fromUtf8(c.codigo)) << c.nome;
        EXPECT_EQ(m.NomePaisNorva(QString::fromUtf8(c.nome)), QString::fromUtf8(c.nomeNorva)) << c.nome;
    }
    // A null QString behaves like the empty name.
    EXPECT_EQ(m.CodigoPaisNorva(QString()), QStringLiteral("99"));
}

TEST(Clones, AbreClonesLoadsTheInstallationListsForTheBaseYear)
{
    // The true argument provides the installation files that AbreClones reads; the default, used
    // in a later test, has none.
    PastasTemporarias pastas(true);
    TdtmDexModuloCDS_Clones m;
    TClientDataSet financiamento, marcas;
    dexcat::CriaTabela(financiamento, QStringLiteral("Fl_Projeto_Financiador"));
    dexcat::CriaTabela(marcas, QStringLiteral("Fl_Producoes_Temporaria"));
    // The module reads tables owned by other modules through these pointers, so the local datasets
    // must stay alive while the module uses them.
    m.cdsProjetoFinanciamento = &financiamento;
    m.cdsProducoesMarcadasTemporaria = &marcas;
    // An earlier session's other activities and funders come back from the session folder.
    {
        TClientDataSet outra;
        dexcat::CriaTabela(outra, QStringLiteral("Fl_Outra_Atuacao"));
        outra.AppendRecord({QStringLiteral("7730512946813827"), 2, 4, QStringLiteral("2003"), QStringLiteral("3"),
                            QStringLiteral("01"), QStringLiteral("Argentina"), QVariant(), QStringLiteral("UNTA"),
                            QStringLiteral("ARG")});
        // Saved under a lower-case "fl_" spelling, so the load must find the file regardless of
        // case.
        outra.SaveToFile(pastas.sessao() + QStringLiteral("fl_Outra_Atuacao.cds"));
        TClientDataSet fin;
        dexcat::CriaTabela(fin, QStringLiteral("Fl_Projeto_Financiador"));
        fin.AppendRecord({QStringLiteral("7730512946813827"), 2, 4, 1, 1});
        fin.AppendRecord({QStringLiteral("7730512946813827"), 2, 4, 1, 2});
        fin.SaveToFile(pastas.sessao() + QStringLiteral("Fl_Projeto_Financiador.cds"));
    }
    m.AbreClones();

    EXPECT_EQ(coluna(m.cdsMeses, QStringLiteral("Descricao")).first(), QStringLiteral("Janeiro"));
    EXPECT_EQ(m.cdsMeses.RecordCount(), 12);
    EXPECT_GT(m.cdsExpectativaAtuacao.RecordCount(), 0);
    EXPECT_GT(m.cdsVinculoAtual.RecordCount(), 0);
    EXPECT_EQ(m.cdsNaturezaProjeto.RecordCount(), 4);
    EXPECT_EQ(m.cdsSituacaoProjeto.RecordCount(), 3);
    EXPECT_EQ(m.cdsPercentualAtuacao.RecordCount(), 4);
    // Year lists show the base year only.
    for (TClientDataSet* t : {&m.cdsVinculoHistorico, &m.cdsLocalAtividade, &m.cdsLocalAtividade_2,
                              &m.cdsNaturezaAtividade, &m.cdsNaturezaAtividade_2, &m.cdsProgramaAgencia,
                              &m.cdsNaturezaFinanciamento, &m.cdsCloneNaturezaFinanciamento}) {
        SCOPED_TRACE(t->Name().toStdString());
        EXPECT_TRUE(t->Filtered());
        EXPECT_GT(t->RecordCount(), 0);
        const QString campo = t->FindField(QStringLiteral("ANO_BASE")) ? QStringLiteral("ANO_BASE") : QStringLiteral("AnoBase");
        // removeDuplicates returns how many entries it removed. Removing size - 1 entries means
        // all rows share one year, and the next check makes that year 2003; for example, five 2003
        // rows give 4 removed.
        EXPECT_EQ(coluna(*t, campo).removeDuplicates(), coluna(*t, campo).size() - 1);
        t->First();
        EXPECT_EQ(t->FieldByName(campo).AsString(), QStringLiteral("2003"));
    }
    // The activity kinds list is ordered by name.
    EXPECT_EQ(coluna(m.cdsNaturezaAtividade, QStringLiteral("Descricao")).join(QLatin1Char('|')),
              QStringLiteral("Consultoria ou assessoria|Coordenação de curso|Coordenação de programa|"
                             "Direção ou administração|Docência|Extensão|Orientação|Outra|"
                             "Participação em conselho ou comissão|Pesquisa"));
    // Session-folder tables of the other modules too.
    EXPECT_EQ(financiamento.RecordCount(), 2);
    EXPECT_EQ(financiamento.AggregateValue(QStringLiteral("MaximaSeqFinanciador")).toInt(), 2);
    EXPECT_EQ(marcas.RecordCount(), 0);
    EXPECT_EQ(m.cdsInfoGerais.RecordCount(), 0);

    // The other activities came back, and their lookups name entity and activity of the year.
    ASSERT_EQ(m.cdsOutraAtuacao.RecordCount(), 1);
    m.cdsOutraAtuacao.First();
    // These lookup fields are resolved from the stored codes against the 2003 lists, while the
    // stored comment comes back as written.
    EXPECT_EQ(m.cdsOutraAtuacao.FieldByName(QStringLiteral("Entidade")).AsString(), QStringLiteral("Em outra instituição de ensino"));
    EXPECT_EQ(m.cdsOutraAtuacao.FieldByName(QStringLiteral("Atividade")).AsString(), QStringLiteral("Docência"));
    EXPECT_EQ(m.cdsOutraAtuacao.FieldByName(QStringLiteral("Comentário")).AsString(), QStringLiteral("UNTA"));
    // The clones share the rows of their sources, with cursors of their own.
    EXPECT_EQ(m.cdsCloneOutraAtuacao.RecordCount(), 1);
    for (TClientDataSet* c : {&m.cdsCloneMeses1, &m.cdsCloneMeses5, &m.cdsCloneMeses9}) {
        EXPECT_TRUE(c->Active());
        EXPECT_EQ(c->RecordCount(), 12);
    }
    // Moving a clone's cursor to the last row leaves the source's cursor where its own First put
    // it.
    m.cdsCloneMeses3.Last();
    EXPECT_EQ(m.cdsCloneMeses3.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("12"));
    m.cdsMeses.First();
    EXPECT_EQ(m.cdsMeses.FieldByName(QStringLiteral("Codigo")).AsString(), QStringLiteral("1"));
    EXPECT_TRUE(m.cdsCloneMeses4.Locate(QStringLiteral("Codigo"), QStringLiteral("3")));
    EXPECT_EQ(m.cdsCloneMeses4.FieldByName(QStringLiteral("Descricao")).AsString(), QStringLiteral("Março"));
    EXPECT_EQ(m.cdsClonePercentualAtuacao.RecordCount(), 4);
    // The thesis funders' nature is read from the year's list.
    m.cdsFinanciadorTese.Append();
    // The nature code is stored, and the lookup turns it into the name from the year's financing
    // list.
    m.cdsFinanciadorTese.FieldByName(QStringLiteral("Tpo_Natureza")).SetAsString(QStringLiteral("B"));
    m.cdsFinanciadorTese.Post();
    EXPECT_EQ(m.cdsFinanciadorTese.FieldByName(QStringLiteral("NaturezaFinanciamento")).AsString(), QStringLiteral("Bolsa"));
}

TEST(Clones, AbreTabelasAuxiliaresRestoresShippedListsAndMakesTheReferenceCopies)
{
    PastasTemporarias pastas(true);
    // An empty tables folder makes AbreTabelasAuxiliares rebuild the shipped lists.
    deleteFiles(pastas.tabelas(), QStringLiteral("*.cds"));   // as a session close leaves it
    struct Consulta : IConsultaTabelasCV {
        QStringList tabelas;
        TClientDataSet d;
        TDataSet& AbreTabela(const QString& tabela, TRecorteCV, const QString&) override
        {
            tabelas << tabela;
            d.Close();
            d.FieldDefs().Clear();
            d.FieldDefs().Add(QStringLiteral("Campo"), ftString, 10);
            d.CreateDataSet();
            return d;
        }
        void FechaTabela() override { d.Close(); }
    } consulta;
    DefineConsultaTabelasCV(&consulta);
    QStringList arquivosNoEmpacotamento;
    // The packing hook records which .cds files are in the folder when the reference archive is
    // packed, and reports success.
    DefineCompactadorReferencia([&](const QString&, const QString& pasta) {
        arquivosNoEmpacotamento = findFiles(pasta, QStringLiteral("*.cds"));
        return true;
    });
    TdtmDexModuloCDS_Clones m;
    m.AbreTabelasAuxiliares();
    // Both hooks are cleared before the local stubs go out of scope, so no later test reaches
    // them.
    DefineConsultaTabelasCV(nullptr);
    DefineCompactadorReferencia({});

    // Eight tables are asked of the CV query during the opening.
    EXPECT_EQ(consulta.tabelas.size(), 8);
    EXPECT_EQ(m.cdsMeses.RecordCount(), 12);
    EXPECT_GT(m.cdsLocalAtividade.RecordCount(), 0);
    // The reference archive is packed with the shipped lists in it.
    EXPECT_TRUE(arquivosNoEmpacotamento.contains(QStringLiteral("Fl_MesesAno.cds")));
    EXPECT_TRUE(arquivosNoEmpacotamento.contains(QStringLiteral("En_Pais.cds")));
    EXPECT_TRUE(arquivosNoEmpacotamento.contains(QStringLiteral("Fl_MensagensErros.cds")));
}

// With no files anywhere, every list opens empty but active and unfiltered. A new other activity
// can still be added, with its lookup left null.
TEST(Clones, ListsMissingEverywhereLeaveEmptyUsableTables)
{
    PastasTemporarias pastas;   // no installation files, no pristine copy
    TdtmDexModuloCDS_Clones m;
    m.AbreClones();
    EXPECT_EQ(m.cdsMeses.RecordCount(), 0);
    EXPECT_TRUE(m.cdsCloneMeses1.Active());
    EXPECT_FALSE(m.cdsLocalAtividade.Filtered());   // not loaded: not filtered either
    m.NovaOutraAtuacao();
    EXPECT_EQ(m.cdsOutraAtuacao.RecordCount(), 1);
    EXPECT_TRUE(m.cdsOutraAtuacao.FieldByName(QStringLiteral("Entidade")).IsNull());
}

TEST(Clones, PreencheInfoGeraisWritesOneRowFromTheSessionValues)
{
    PastasTemporarias pastas;
    TdtmDexModuloCDS_Clones m;
    // The one-second margin lets the stored time compare as not earlier than the start even if it
    // loses sub-second precision.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    m.PreencheInfoGerais();
    // A second call replaces the row rather than adding one.
    m.PreencheInfoGerais();
    TClientDataSet& t = m.cdsInfoGerais;
    ASSERT_EQ(t.RecordCount(), 1);
    auto s = [&t](const char* f) { return t.FieldByName(QString::fromLatin1(f)).AsString(); };
    EXPECT_EQ(s("COD_RH"), QStringLiteral("7730512946813827")); // the whole CV identifier, never cut
    EXPECT_EQ(s("COD_CURSO"), QStringLiteral("31004016"));
    EXPECT_EQ(s("COD_CURSO_NORVA"), QStringLiteral("31004016002P7"));
    EXPECT_EQ(s("COD_INST"), QStringLiteral("000000008841"));
    EXPECT_EQ(s("ANO_BASE"), QStringLiteral("2003"));
    EXPECT_EQ(s("NME_CURSO"), QStringLiteral("Ciência da Computação"));
    EXPECT_EQ(s("NME_INST"), QStringLiteral("Universidade Federal do Vale das Anhumas"));
    EXPECT_EQ(s("NME_RH"), QStringLiteral("Marília Conceição D'Ávila Prates"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).AsInteger(), 2);
    EXPECT_EQ(t.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).AsInteger(), 4);
    EXPECT_GE(t.FieldByName(QStringLiteral("DTA_GRAVACAO")).AsDateTime(), antes);
    EXPECT_LE(t.FieldByName(QStringLiteral("DTA_GRAVACAO")).AsDateTime(), QDateTime::currentDateTime());
}

// Each call appends a row keyed from the session values with the next sequence number, and leaves
// the clone browsing. The saved rows must come back in a new module's AbreClones.
TEST(Clones, NovaOutraAtuacaoAppendsASessionRowSeenByTheGrid)
{
    PastasTemporarias pastas;
    TdtmDexModuloCDS_Clones m;
    m.AbreClones();
    m.NovaOutraAtuacao();
    m.NovaOutraAtuacao();
    EXPECT_EQ(m.cdsCloneOutraAtuacao.State(), dsBrowse);
    ASSERT_EQ(m.cdsOutraAtuacao.RecordCount(), 2);
    m.cdsOutraAtuacao.Last();
    auto s = [&m](const char* f) { return m.cdsOutraAtuacao.FieldByName(QString::fromLatin1(f)).AsString(); };
    EXPECT_EQ(s("NRO_ID_TARQ"), QStringLiteral("7730512946813827"));
    EXPECT_EQ(s("SEQ_ATIVIDADE"), QStringLiteral("2"));
    EXPECT_EQ(s("SEQ_FUNCAO_ATIV"), QStringLiteral("4"));
    EXPECT_EQ(s("ANO_BASE"), QStringLiteral("2003"));
    EXPECT_EQ(m.cdsOutraAtuacao.FieldByName(QStringLiteral("Seq_OutraAtuacao")).AsInteger(), 2);
    // Saved and loaded back (mode 2), the rows are the session's.
    SalvaTabela(m.cdsOutraAtuacao, QStringLiteral("Fl_Outra_Atuacao"), true);
    TdtmDexModuloCDS_Clones outra;
    outra.AbreClones();
    EXPECT_EQ(outra.cdsOutraAtuacao.RecordCount(), 2);
    EXPECT_EQ(outra.cdsCloneOutraAtuacao.RecordCount(), 2);
}

// Trace of the rule: 40 is accepted, then 1000 and -1 are rejected and 40 stays. Next 0 and 999
// are accepted, and 123456 is rejected, leaving 999. Each rejection shows the one message and
// aborts, while the row stays in insert mode.
TEST(Clones, TeachingLoadAcceptsZeroTo999AndKeepsThePreviousValueOtherwise)
{
    PastasTemporarias pastas;
    Mensagens msg;
    TdtmDexModuloCDS_Clones m;
    TClientDataSet& t = m.cdsComplNumOrientandos;
    EXPECT_EQ(t.FieldByName(QStringLiteral("CARGA_HORARIA_ANUAL")).EditFormat(), QStringLiteral("##0"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO_DISCIPLINAS")).EditFormat(), QStringLiteral("#0"));
    t.Append();
    TField& f = t.FieldByName(QStringLiteral("CARGA_HORARIA_ANUAL"));
    struct Caso { int valor; bool aceito; };
    const Caso casos[] = {{40, true}, {1000, false}, {-1, false}, {0, true}, {999, true}, {123456, false}};
    int atual = 0;
    for (const Caso& c : casos) {
        // Recorded messages are cleared so that each case sees only its own.
        msg.pedidos.clear();
        try {
            // A rejected value raises EAbort, which is caught so the loop goes on to the next
            // case.
            f.SetAsInteger(c.valor);
        } catch (const EAbort&) {
        }
        if (c.aceito) {
            atual = c.valor;
            EXPECT_TRUE(msg.textos().isEmpty()) << c.valor;
        } else {
            EXPECT_EQ(msg.textos(), QStringList{QStringLiteral("O valor deve estar compreendido entre 0 e 999.")}) << c.valor;
        }
        EXPECT_EQ(f.AsInteger(), atual) << c.valor;
        EXPECT_EQ(t.State(), dsInsert);   // the row is not rejected
    }
    // Clearing the field must not trigger the range message.
    f.Clear();   // an empty value is no error
    EXPECT_TRUE(f.IsNull());
    f.SetAsInteger(500);
    // The key fields come from the session values, so the session filter after the reload finds
    // this row.
    t.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsVariant(DadosSessao[sesIdCV]);
    t.FieldByName(QStringLiteral("ANO_BASE")).SetAsVariant(DadosSessao[sesAnoBase]);
    t.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsVariant(DadosSessao[sesSeqAtividade]);
    t.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsVariant(DadosSessao[sesSeqFuncao]);
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);

    // The rule survives a reload of the table, as the researcher module does at its start.
    SalvaTabela(t, QStringLiteral("Fl_Numero_Orientados_Complemento"), true);
    // The table is reloaded in place, and the rule must still be attached to the field afterwards.
    ASSERT_TRUE(CarregaTabela(t, QStringLiteral("Fl_Numero_Orientados_Complemento"), mbSessaoOuTabelas, false));
    FiltraTabelaSessao(t, fsPesquisador | fsAnoBase | fsAtividade | fsFuncao);
    ASSERT_EQ(t.RecordCount(), 1);
    t.Edit();
    msg.pedidos.clear();
    EXPECT_THROW(t.FieldByName(QStringLiteral("CARGA_HORARIA_ANUAL")).SetAsInteger(1500), EAbort);
    EXPECT_EQ(msg.textos().size(), 1);
    EXPECT_EQ(t.FieldByName(QStringLiteral("CARGA_HORARIA_ANUAL")).AsInteger(), 500);
    // Cancel discards the open edit, leaving the stored 500.
    t.Cancel();
}
