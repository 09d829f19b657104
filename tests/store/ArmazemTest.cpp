// Load and save rules of the working store: the search-mode matrix, names in any letter
// case, damaged files, the current directory, extensions, crash safety of a save, the
// pristine copy of the installation files, the session filter, the grid-title sort, the
// copies of CV tables and the order of the final save.
#include "support/StoreTestSupport.h"

#include "components/utkvDialogs.h"
#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "store/uDexDataModuloClones.h"
#include "platform/Application.h"
#include "platform/FileOps.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace plat;
using storetest::PastasTemporarias;

namespace {

// A one-column table whose single row tells where it came from.
void tabelaOrigem(TClientDataSet& t, const QString& origem)
{
    // Closing and clearing the field list first lets the helper be called again on a table that is
    // already open, as the tests do to reset a table to its "anterior" row. The result is always
    // one field, "Origem", and exactly one row.
    t.Close();
    t.FieldDefs().Clear();
    t.FieldDefs().Add(QStringLiteral("Origem"), ftString, 20);
    t.CreateDataSet();
    t.AppendRecord({origem});
}

// Writes a one-row file whose only value names where it was written. A later load then shows which
// folder or path was actually read by the value of origemDe.
void gravaOrigem(const QString& caminho, const QString& origem)
{
    TClientDataSet t;
    tabelaOrigem(t, origem);
    t.SaveToFile(caminho);
}

// Moves to the first row before reading. Every table built by tabelaOrigem has a single row, so
// this is the only value it holds.
QString origemDe(TClientDataSet& t)
{
    t.First();
    return t.FieldByName(QStringLiteral("Origem")).AsString();
}

QStringList arquivosDe(const QString& pasta)
{
    // Hidden files are included, so a stray hidden file left in a folder also changes the listing.
    // Sorting by name keeps comparisons with a fixed QStringList independent of directory order.
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// ---- The search-mode matrix --------------------------------------------------------------------

struct CasoModo {
    // Going by the matrix below: 0 reads only the session folder, 1 only the tables folder, 2 the
    // session folder and then the tables folder, and 3 the reverse. Any other value reads nothing.
    int modo;
    bool naSessao, nasTabelas;         // where the file is
    // A damaged file holds bytes that are not a table, written with testsupport::writeFile instead
    // of gravaOrigem.
    bool sessaoDanificada, tabelasDanificada;
    // "anterior" means the table must still hold the row it had before the call, and CarregaTabela
    // must return false.
    const char* esperado;              // "sessao", "tabelas" or "anterior" (nothing loaded)
};

// The bool runs each case twice: once with the name spelled exactly as the file on disk, and once
// in a different letter case.
class ModoCarga : public ::testing::TestWithParam<std::tuple<CasoModo, bool>> {};

TEST_P(ModoCarga, LoadsFromTheRightFolderAndSkipsDamagedFiles)
{
    // Structured binding copies the case and the letter-case switch out of the (CasoModo, bool)
    // tuple.
    const auto [caso, minusculas] = GetParam();
    PastasTemporarias pastas;
    // Any bytes that cannot be read as a table serve as the damaged content. They are compared
    // byte for byte later to prove a damaged file was moved or left untouched, never rewritten.
    const QByteArray lixo("isto não é uma tabela");
    if (caso.naSessao) {
        const QString c = pastas.sessao() + QStringLiteral("Fl_Teste_Modo.cds");
        if (caso.sessaoDanificada) testsupport::writeFile(c, lixo);
        else gravaOrigem(c, QStringLiteral("sessao"));
    }
    if (caso.nasTabelas) {
        const QString c = pastas.tabelas() + QStringLiteral("Fl_Teste_Modo.cds");
        if (caso.tabelasDanificada) testsupport::writeFile(c, lixo);
        else gravaOrigem(c, QStringLiteral("tabelas"));
    }
    TClientDataSet t;
    // The table is preloaded with an "anterior" row, so a load that fails or is skipped can be
    // told apart from a successful one.
    tabelaOrigem(t, QStringLiteral("anterior"));
    // No extension is given, so ".cds" must be added. "fl_teste_MODO" still has to find
    // "Fl_Teste_Modo.cds", so the search ignores letter case.
    const QString nome = minusculas ? QStringLiteral("fl_teste_MODO") : QStringLiteral("Fl_Teste_Modo");
    QStringList avisos;
    // Warnings are captured instead of shown, and each one is answered with mrOk. The previous
    // presenter is kept in antes so it can be put back.
    const TApresentadorMensagem antes = DefineApresentadorMensagem([&avisos](const TPedidoMensagem& p) {
        avisos << p.texto;
        return TRespostaMensagem{mrOk, false};
    });
    const bool carregou = CarregaTabela(t, nome, caso.modo, false);
    // The presenter is restored before any ASSERT below can return early from the test, so a
    // failed assertion cannot leave the capturing lambda installed.
    DefineApresentadorMensagem(antes);
    // The return value must be true exactly when one of the two files was loaded, whatever the
    // mode or damage.
    EXPECT_EQ(carregou, QString::fromLatin1(caso.esperado) != QLatin1String("anterior"));
    EXPECT_EQ(origemDe(t), QString::fromLatin1(caso.esperado));
    // One row, not two: a successful load replaces the preloaded row rather than appending to it.
    EXPECT_EQ(t.RecordCount(), 1);
    // A damaged session file that was read is moved aside whole (the next save cannot write
    // over it) and the professor is told; one that was not read stays where it is.
    const bool leuSessao = caso.modo == mbSessao || caso.modo == mbSessaoOuTabelas
        || (caso.modo == mbTabelasOuSessao && (!caso.nasTabelas || caso.tabelasDanificada));
    // leuSessao tells whether this mode reached the session file at all. For example, mode 3 with
    // both files present reads the tables copy and never opens the session one, unless the tables
    // copy is missing or damaged.
    if (caso.naSessao && caso.sessaoDanificada && leuSessao) {
        EXPECT_FALSE(QFileInfo::exists(pastas.sessao() + QStringLiteral("Fl_Teste_Modo.cds")));
        // Exactly one file must have been moved into the damaged-tables folder.
        const QStringList guardados = QDir(PastaTabelasDanificadas()).entryList(QDir::Files);
        ASSERT_EQ(guardados.size(), 1);
        // The moved name begins with a prefix built from the session set up by PastasTemporarias,
        // then the table name. The rest of the name is not fixed, so only the start is checked.
        EXPECT_TRUE(guardados.first().startsWith(QLatin1String("MariaSILVA_31004016002P7_2003_Fl_Teste_Modo_")));
        EXPECT_EQ(testsupport::readFile(PastaTabelasDanificadas() + guardados.first()), lixo);
        ASSERT_EQ(avisos.size(), 1);
        // The single warning must name both the original file and the name it was moved to.
        EXPECT_TRUE(avisos.first().contains(QLatin1String("Fl_Teste_Modo.cds")));
        EXPECT_TRUE(avisos.first().contains(guardados.first()));
    } else {
        // On failure the captured warnings are printed joined by '|' to show what was unexpectedly
        // reported.
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('|')).toStdString();
    }
    // A damaged session file that the mode never read keeps its bytes and its place.
    if (caso.naSessao && caso.sessaoDanificada && !leuSessao) {
        EXPECT_EQ(testsupport::readFile(pastas.sessao() + QStringLiteral("Fl_Teste_Modo.cds")), lixo);
    }
    // A damaged tables-folder file is never moved, in any mode, even when it was read.
    if (caso.nasTabelas && caso.tabelasDanificada) {
        EXPECT_EQ(testsupport::readFile(pastas.tabelas() + QStringLiteral("Fl_Teste_Modo.cds")), lixo);
    }
}

// There are 29 cases, and ::testing::Combine with Bool doubles them to 58 instances. Both-damaged
// rows exist only for modes 2 and 3, the ones that read both folders. The last rows check that
// modes 4, -1 and 99 load nothing even when valid files exist.
INSTANTIATE_TEST_SUITE_P(
    Matriz, ModoCarga,
    ::testing::Combine(
        ::testing::Values(
            // nowhere
            CasoModo{0, false, false, false, false, "anterior"}, CasoModo{1, false, false, false, false, "anterior"},
            CasoModo{2, false, false, false, false, "anterior"}, CasoModo{3, false, false, false, false, "anterior"},
            // session folder only
            CasoModo{0, true, false, false, false, "sessao"}, CasoModo{1, true, false, false, false, "anterior"},
            CasoModo{2, true, false, false, false, "sessao"}, CasoModo{3, true, false, false, false, "sessao"},
            // tables folder only
            CasoModo{0, false, true, false, false, "anterior"}, CasoModo{1, false, true, false, false, "tabelas"},
            CasoModo{2, false, true, false, false, "tabelas"}, CasoModo{3, false, true, false, false, "tabelas"},
            // both
            CasoModo{0, true, true, false, false, "sessao"}, CasoModo{1, true, true, false, false, "tabelas"},
            CasoModo{2, true, true, false, false, "sessao"}, CasoModo{3, true, true, false, false, "tabelas"},
            // both, the session copy damaged
            CasoModo{0, true, true, true, false, "anterior"}, CasoModo{1, true, true, true, false, "tabelas"},
            CasoModo{2, true, true, true, false, "tabelas"}, CasoModo{3, true, true, true, false, "tabelas"},
            // both, the tables copy damaged
            CasoModo{0, true, true, false, true, "sessao"}, CasoModo{1, true, true, false, true, "anterior"},
            CasoModo{2, true, true, false, true, "sessao"}, CasoModo{3, true, true, false, true, "sessao"},
            // both damaged
            CasoModo{2, true, true, true, true, "anterior"}, CasoModo{3, true, true, true, true, "anterior"},
            // other modes search nothing
            CasoModo{4, true, true, false, false, "anterior"}, CasoModo{-1, true, true, false, false, "anterior"},
            CasoModo{99, true, true, false, false, "anterior"}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<CasoModo, bool>>& i) {
        // Test names may hold only letters, digits and underscores, so -1 is spelled "menos1". For
        // example, {3, true, true, false, true} in lowercase becomes
        // "modo3_sessao_tabelasDanificada_minusculas".
        const CasoModo& c = std::get<0>(i.param);
        std::string n = "modo" + std::string(c.modo < 0 ? "menos1" : std::to_string(c.modo));
        n += c.naSessao ? (c.sessaoDanificada ? "_sessaoDanificada" : "_sessao") : "";
        n += c.nasTabelas ? (c.tabelasDanificada ? "_tabelasDanificada" : "_tabelas") : "";
        if (!c.naSessao && !c.nasTabelas) n += "_nenhum";
        return n + (std::get<1>(i.param) ? "_minusculas" : "_exato");
    });

// A file in the current directory must never be found by a relative name, whether or not the name
// has ".cds" and whatever the mode.
TEST(CarregaTabela, RelativeNameNeverReadsTheCurrentDirectory)
{
    PastasTemporarias pastas;
    const QString cwd = pastas.raiz() + QStringLiteral("/cwd/");
    QDir().mkpath(cwd);
    gravaOrigem(cwd + QStringLiteral("Fl_Cwd.cds"), QStringLiteral("cwd"));
    const QString anterior = QDir::currentPath();
    // The current directory is switched to a folder holding only Fl_Cwd.cds, so any load that
    // succeeds here must have read it.
    ASSERT_TRUE(QDir::setCurrent(cwd));
    TClientDataSet t;
    tabelaOrigem(t, QStringLiteral("anterior"));
    // Mode 9 is included alongside the four search modes. Both spellings of the name are tried in
    // every mode.
    for (int modo : {0, 1, 2, 3, 9}) {
        EXPECT_FALSE(CarregaTabela(t, QStringLiteral("Fl_Cwd"), modo, false)) << modo;
        EXPECT_FALSE(CarregaTabela(t, QStringLiteral("Fl_Cwd.cds"), modo, false)) << modo;
    }
    // Folders not set yet are not the current directory either.
    Ambiente().pastaSessao.clear();
    // With both folder paths empty, a name must not fall back to resolving against the current
    // directory.
    Ambiente().pastaTabelas.clear();
    for (int modo : {0, 1, 2, 3}) EXPECT_FALSE(CarregaTabela(t, QStringLiteral("Fl_Cwd"), modo, false)) << modo;
    // After all the failed loads above, the table still holds the row it started with.
    EXPECT_EQ(origemDe(t), QStringLiteral("anterior"));
    // An absolute path is the one way to name a file outside the folders.
    EXPECT_TRUE(CarregaTabela(t, cwd + QStringLiteral("Fl_Cwd.cds"), mbSessaoOuTabelas, false));
    EXPECT_EQ(origemDe(t), QStringLiteral("cwd"));
    // Puts back the current directory so later tests see the one they started with.
    QDir::setCurrent(anterior);
}

// A file outside both folders, with a non-".cds" extension, is reachable only by its absolute
// path. That path is used as given.
TEST(CarregaTabela, AbsolutePathIsTheLastResortAndADamagedOneIsSkipped)
{
    PastasTemporarias pastas;
    const QString fora = pastas.raiz() + QStringLiteral("/documentos/Autores.dpc");
    QDir().mkpath(QFileInfo(fora).absolutePath());
    gravaOrigem(fora, QStringLiteral("fora"));
    TClientDataSet t;
    tabelaOrigem(t, QStringLiteral("anterior"));
    EXPECT_TRUE(CarregaTabela(t, fora, mbSessaoOuTabelas, false));   // other extension, as given
    EXPECT_EQ(origemDe(t), QStringLiteral("fora"));
    // Overwrites the file that loaded fine a moment ago with bytes that are not a table.
    testsupport::writeFile(fora, "lixo");
    // The table is reset because the previous successful load replaced its "anterior" row.
    tabelaOrigem(t, QStringLiteral("anterior"));
    // A damaged absolute file makes the load return false and leaves the table as it was.
    EXPECT_FALSE(CarregaTabela(t, fora, mbSessaoOuTabelas, false));
    EXPECT_EQ(origemDe(t), QStringLiteral("anterior"));
}

TEST(CarregaTabela, NameWithAnotherExtensionIsSearchedAsGiven)
{
    PastasTemporarias pastas;
    // Both "Autores.dpc" and "Autores.dpc.cds" exist. Loading "AUTORES.DPC" must pick the former,
    // so a name that already has an extension gets no ".cds" added.
    gravaOrigem(pastas.sessao() + QStringLiteral("Autores.dpc"), QStringLiteral("dpc"));
    gravaOrigem(pastas.sessao() + QStringLiteral("Autores.dpc.cds"), QStringLiteral("dpc.cds"));
    TClientDataSet t;
    ASSERT_TRUE(CarregaTabela(t, QStringLiteral("AUTORES.DPC"), mbSessao, false));
    EXPECT_EQ(origemDe(t), QStringLiteral("dpc"));
    // SalvaTabela always appends ".cds".
    SalvaTabela(t, QStringLiteral("Copia.cds"), true);
    // The third argument true writes to the session folder. Even a name that already ends in
    // ".cds" gets the suffix again, giving "Copia.cds.cds".
    EXPECT_TRUE(QFileInfo::exists(pastas.sessao() + QStringLiteral("Copia.cds.cds")));
}

TEST(CarregaTabela, YearFilterUsesAnoBaseOrAnoBaseSpelledOtherwiseOrNothing)
{
    // The fourth argument of CarregaTabela asks for the year filter. The expected value '2003' is
    // the base year of the session PastasTemporarias sets up.
    PastasTemporarias pastas;
    struct Caso { const char* campo; int visiveis; const char* filtro; };
    // The field name is matched ignoring underscores and case. "ANO_BASE" and "AnoBase" are kept
    // as spelled, while "Ano_Base" comes out as "ANO_BASE". A table with none of these gets an
    // empty filter and all 3 rows.
    const Caso casos[] = {{"ANO_BASE", 1, "(ANO_BASE = '2003')"},
                          {"AnoBase", 1, "(AnoBase = '2003')"},
                          {"Ano_Base", 1, "(ANO_BASE = '2003')"},
                          {"AnoProducao", 3, ""}};
    for (const Caso& c : casos) {
        TClientDataSet t;
        t.FieldDefs().Add(QString::fromLatin1(c.campo), ftString, 4);
        t.CreateDataSet();
        // Three rows, one per year, so a working filter leaves exactly one visible.
        for (const char* ano : {"2002", "2003", "2004"}) t.AppendRecord({QString::fromLatin1(ano)});
        // false writes to the tables folder, which is why the loads below use mbTabelas.
        SalvaTabela(t, QStringLiteral("Fl_Ano"), false);
        TClientDataSet u;
        ASSERT_TRUE(CarregaTabela(u, QStringLiteral("Fl_Ano"), mbTabelas, true));
        // Filtered is switched on even when the filter text is empty, as in the AnoProducao case.
        EXPECT_TRUE(u.Filtered()) << c.campo;
        EXPECT_EQ(u.Filter(), QString::fromLatin1(c.filtro)) << c.campo;
        EXPECT_EQ(u.RecordCount(), c.visiveis) << c.campo;
        // Without the year filter the table is left as it was.
        TClientDataSet w;
        // The same file loaded without the year filter must come back unfiltered.
        ASSERT_TRUE(CarregaTabela(w, QStringLiteral("Fl_Ano"), mbTabelas, false));
        EXPECT_FALSE(w.Filtered());
    }
}

// ---- Saving -----------------------------------------------------------------------------------------

TEST(SalvaTabela, ReplacesTheFileWrittenUnderAnotherLetterCase)
{
    // The file already exists as "RE_..." and the save names it "Re_...". Afterwards only one file
    // may remain, keeping the name it had, with the new content.
    PastasTemporarias pastas;
    gravaOrigem(pastas.sessao() + QStringLiteral("RE_CoAutor_Producao_RH.cds"), QStringLiteral("antigo"));
    TClientDataSet t;
    tabelaOrigem(t, QStringLiteral("novo"));
    SalvaTabela(t, QStringLiteral("Re_CoAutor_Producao_RH"), true);
    EXPECT_EQ(arquivosDe(pastas.sessao()), QStringList{QStringLiteral("RE_CoAutor_Producao_RH.cds")});
    TClientDataSet u;
    // Both the base name and the ".CDS" extension are given in a different letter case than the
    // file on disk.
    ASSERT_TRUE(CarregaTabela(u, QStringLiteral("re_coautor_producao_rh.CDS"), mbSessao, false));
    EXPECT_EQ(origemDe(u), QStringLiteral("novo"));
}

TEST(SalvaTabela, OpensAClosedTableAndFailsForATableWithoutFields)
{
    // Saving a closed table reopens it first, and its row still reaches the file.
    PastasTemporarias pastas;
    TClientDataSet t;
    tabelaOrigem(t, QStringLiteral("fechada"));
    t.Close();
    SalvaTabela(t, QStringLiteral("Fl_Fechada"), true);
    EXPECT_TRUE(t.Active());
    TClientDataSet u;
    ASSERT_TRUE(CarregaTabela(u, QStringLiteral("Fl_Fechada"), mbSessao, false));
    EXPECT_EQ(origemDe(u), QStringLiteral("fechada"));

    TClientDataSet vazia;   // neither fields nor rows
    // A dataset with no field definitions cannot be saved. The call throws and no file is created.
    EXPECT_THROW(SalvaTabela(vazia, QStringLiteral("Fl_Vazia"), true), plat::Exception);
    EXPECT_FALSE(QFileInfo::exists(pastas.sessao() + QStringLiteral("Fl_Vazia.cds")));
    // A folder that was never set is an error, not the current directory.
    Ambiente().pastaSessao.clear();
    // With the session folder cleared, the save throws instead of writing to the current
    // directory.
    EXPECT_THROW(SalvaTabela(t, QStringLiteral("Fl_Fechada"), true), plat::Exception);
}

TEST(SalvaTabela, EventDataOfAnEarlierSessionIsNeverNeededToSave)
{
    // Nothing to carry over (no file anywhere): the final save still writes the table.
    PastasTemporarias pastas;
    TClientDataSet t;
    // CriaTabela gives the table its catalog layout. The load that follows finds no file, returns
    // false, and leaves that empty layout in place.
    dexcat::CriaTabela(t, QStringLiteral("Fl_Dados_Evento_Producao"));
    EXPECT_FALSE(CarregaTabela(t, QStringLiteral("Fl_Dados_Evento_Producao"), mbSessaoOuTabelas, false));
    // With no earlier file, the save still writes the empty table: 0 rows.
    ASSERT_NO_THROW(SalvaTabela(t, QStringLiteral("Fl_Dados_Evento_Producao"), true));
    TClientDataSet u;
    ASSERT_TRUE(CarregaTabela(u, QStringLiteral("Fl_Dados_Evento_Producao"), mbSessao, false));
    EXPECT_EQ(u.RecordCount(), 0);
    // A file of an earlier session with its own layout is carried unchanged.
    QFile::remove(pastas.sessao() + QStringLiteral("Fl_Dados_Evento_Producao.cds"));
    // Removing the file just written leaves the lowercase file below as the only candidate, even
    // on a file system where both names could coexist.
    TClientDataSet antiga;
    // This is a hand-built layout with three fields. The comparison below shows that the load
    // replaces the catalog layout with the file's, and the save keeps it.
    antiga.FieldDefs().Add(QStringLiteral("NRO_ID_TARQ"), ftString, 16);
    antiga.FieldDefs().Add(QStringLiteral("SEQ_PRODUCAO"), ftSmallint);
    antiga.FieldDefs().Add(QStringLiteral("NME_EVENTO"), ftString, 120);
    antiga.CreateDataSet();
    antiga.AppendRecord({QStringLiteral("7730512946813827"), 12, QStringLiteral("Congresso da Sociedade")});
    antiga.SaveToFile(pastas.sessao() + QStringLiteral("fl_dados_evento_producao.cds"));
    ASSERT_TRUE(CarregaTabela(t, QStringLiteral("Fl_Dados_Evento_Producao"), mbSessaoOuTabelas, false));
    SalvaTabela(t, QStringLiteral("Fl_Dados_Evento_Producao"), true);
    TClientDataSet w;
    ASSERT_TRUE(CarregaTabela(w, QStringLiteral("Fl_Dados_Evento_Producao"), mbSessao, false));
    // The reloaded field definitions must equal the earlier session's, not the catalog's.
    EXPECT_TRUE(w.FieldDefs() == antiga.FieldDefs());
    EXPECT_EQ(w.FieldByName(QStringLiteral("NME_EVENTO")).AsString(), QStringLiteral("Congresso da Sociedade"));
}

TEST(SalvaTabela, AFailureMidwayLeavesThePreviousFileIntactAndLoadable)
{
    PastasTemporarias pastas;
    TClientDataSet t;
    dexcat::CriaTabela(t, QStringLiteral("Fl_Ref_Producoes_Selecionadas"));
    // The first save holds 5 rows. Its exact bytes are kept to compare after the failed save.
    storetest::preencheTabela(t, dexcat::Tabela(QStringLiteral("Fl_Ref_Producoes_Selecionadas")), 5);
    SalvaTabela(t, QStringLiteral("Fl_Ref_Producoes_Selecionadas"), true);
    const QString caminho = pastas.sessao() + QStringLiteral("Fl_Ref_Producoes_Selecionadas.cds");
    const QByteArray antes = testsupport::readFile(caminho);
    ASSERT_FALSE(antes.isEmpty());

    // Adds 20 more rows, for 25 in all. This makes the next file large enough to pass the
    // 4096-byte limit set below.
    storetest::preencheTabela(t, dexcat::Tabela(QStringLiteral("Fl_Ref_Producoes_Selecionadas")), 20);
    // The probe is called with the number of bytes written so far and throws past 4096, imitating
    // a full disk partway through the save.
    plat::SetTableFileWriteProbe([](qint64 escritos) {
        if (escritos > 4096) throw plat::Exception(QStringLiteral("disco cheio"));
    });
    EXPECT_THROW(SalvaTabela(t, QStringLiteral("Fl_Ref_Producoes_Selecionadas"), true), plat::Exception);
    // The probe is cleared before the checks, so the save further down runs without it.
    plat::SetTableFileWriteProbe({});

    // The earlier file must be unchanged to the byte, and no second file may remain beside it in
    // the session folder.
    EXPECT_EQ(testsupport::readFile(caminho), antes);
    EXPECT_EQ(arquivosDe(pastas.sessao()), QStringList{QStringLiteral("Fl_Ref_Producoes_Selecionadas.cds")});
    TClientDataSet u;
    ASSERT_TRUE(CarregaTabela(u, QStringLiteral("Fl_Ref_Producoes_Selecionadas"), mbSessao, false));
    // The surviving file still loads, with its 5 rows.
    EXPECT_EQ(u.RecordCount(), 5);
    // The next save that succeeds writes everything.
    SalvaTabela(t, QStringLiteral("Fl_Ref_Producoes_Selecionadas"), true);
    // The save after the failure writes all 25 rows: 5 from before plus 20 added.
    ASSERT_TRUE(CarregaTabela(u, QStringLiteral("Fl_Ref_Producoes_Selecionadas"), mbSessao, false));
    EXPECT_EQ(u.RecordCount(), 25);
}

TEST(CopiaESalvaTabela, CopiesFieldsAndRowsOfAnyDataset)
{
    PastasTemporarias pastas;
    TClientDataSet origem;
    // The fourth argument true makes SGL_PAIS required. FieldDefs equality below covers that flag
    // too.
    origem.FieldDefs().Add(QStringLiteral("SGL_PAIS"), ftString, 3, true);
    origem.FieldDefs().Add(QStringLiteral("DSC_ABREV"), ftString, 20);
    origem.FieldDefs().Add(QStringLiteral("SEQ_IMPORTANCIA"), ftSmallint);
    origem.CreateDataSet();
    origem.AppendRecord({QStringLiteral("BRA"), QStringLiteral("Brasil"), 1});
    origem.AppendRecord({QStringLiteral("MOZ"), QStringLiteral("Moçambique"), QVariant()});
    // With the filter on, only the MOZ row is visible, so the copy must hold that one row and not
    // the BRA row.
    origem.SetFilter(QStringLiteral("SGL_PAIS = 'MOZ'"));
    origem.SetFiltered(true);   // the copy takes what the source shows
    CopiaESalvaTabela(origem, QStringLiteral("En_Pais"), false);
    TClientDataSet u;
    ASSERT_TRUE(CarregaTabela(u, QStringLiteral("En_Pais"), mbTabelas, false));
    EXPECT_TRUE(u.FieldDefs() == origem.FieldDefs());
    ASSERT_EQ(u.RecordCount(), 1);
    EXPECT_EQ(u.FieldByName(QStringLiteral("DSC_ABREV")).AsString(), QStringLiteral("Moçambique"));
    // A null in the source stays null in the copy; it is not turned into 0.
    EXPECT_TRUE(u.FieldByName(QStringLiteral("SEQ_IMPORTANCIA")).IsNull());
    // An empty ConfereEstrutura list means the copy passes the catalog's structure check for
    // En_Pais.
    EXPECT_TRUE(dexcat::ConfereEstrutura(u, dexcat::Tabela(QStringLiteral("En_Pais"))).isEmpty());
}

TEST(CopiaESalvaTabela, CvCopiesCarryColumnsTheHostAddedAndReadersStillFindTheirs)
{
    PastasTemporarias pastas;
    TClientDataSet origem;
    origem.FieldDefs().Add(QStringLiteral("COD_NIVEL_FORM"), ftString, 1);
    // An extra column sits between known ones. The check below shows that an En_ table may carry
    // columns the catalog lacks.
    origem.FieldDefs().Add(QStringLiteral("STA_NOVA_COLUNA"), ftString, 1);   // a later CV version's column
    origem.FieldDefs().Add(QStringLiteral("DSC_NIVEL_FORM"), ftString, 50);
    origem.FieldDefs().Add(QStringLiteral("SEQ_ORDEM_NIVEL_FORM"), ftSmallint);
    origem.CreateDataSet();
    origem.AppendRecord({QStringLiteral("4"), QStringLiteral("S"), QStringLiteral("Doutorado"), 8});
    CopiaESalvaTabela(origem, QStringLiteral("En_Nivel_Form"), false);
    TClientDataSet u;
    ASSERT_TRUE(CarregaTabela(u, QStringLiteral("en_nivel_form"), mbTabelas, false));
    EXPECT_EQ(u.FieldByName(QStringLiteral("STA_NOVA_COLUNA")).AsString(), QStringLiteral("S"));
    // The structure check still passes because every catalog column of En_Nivel_Form is present.
    EXPECT_TRUE(dexcat::ConfereEstrutura(u, dexcat::Tabela(QStringLiteral("En_Nivel_Form"))).isEmpty());
    // A module table must keep exactly its layout.
    TClientDataSet modulo;
    // Fl_Producoes_Nao_Selecionadas is expected to have exactly one Integer field, SEQ_PRODUCAO.
    // One extra field gives the count message.
    modulo.FieldDefs().Add(QStringLiteral("SEQ_PRODUCAO"), ftInteger);
    modulo.FieldDefs().Add(QStringLiteral("Extra"), ftString, 5);
    modulo.CreateDataSet();
    EXPECT_EQ(dexcat::ConfereEstrutura(modulo, dexcat::Tabela(QStringLiteral("Fl_Producoes_Nao_Selecionadas"))),
              QStringList{QStringLiteral("2 campos em vez de 1")});
    TClientDataSet tipoErrado;
    // Right name, wrong type: Smallint instead of Integer gives the type message.
    tipoErrado.FieldDefs().Add(QStringLiteral("SEQ_PRODUCAO"), ftSmallint);
    tipoErrado.CreateDataSet();
    EXPECT_EQ(dexcat::ConfereEstrutura(tipoErrado, dexcat::Tabela(QStringLiteral("Fl_Producoes_Nao_Selecionadas"))),
              QStringList{QStringLiteral("campo SEQ_PRODUCAO é Smallint em vez de Integer")});
}

// ---- Installation files: the pristine copy ------------------------------------------------------

TEST(Originais, SessionCloseDeletingTheTablesFolderLosesNoShippedFile)
{
    // With true, the tables folder holds the shipped tables, and PastaOriginais holds a copy of
    // each.
    PastasTemporarias pastas(true);
    const auto instalacao = dexcat::TabelasInstalacao();
    // The session close deletes the tables folder's "*.cds" (the pristine copy is in a
    // sub-folder and stays).
    EXPECT_EQ(deleteFiles(pastas.tabelas(), QStringLiteral("*.cds")), int(instalacao.size()));
    // deleteFiles removed exactly one file per shipped table. The pristine copy in its sub-folder
    // still has all of them.
    ASSERT_EQ(findFiles(PastaOriginais(), QStringLiteral("*.cds")).size(), qsizetype(instalacao.size()));

    // Loading a shipped list brings the file back first.
    TClientDataSet meses;
    // Loading a deleted shipped list by a lowercase name first brings the file back from the
    // pristine copy, then reads its 12 rows.
    dexcat::CriaTabela(meses, QStringLiteral("Fl_MesesAno"));
    ASSERT_TRUE(CarregaTabela(meses, QStringLiteral("fl_mesesano"), mbTabelas, false));
    EXPECT_EQ(meses.RecordCount(), 12);
    const QString restaurado = pastas.tabelas() + QStringLiteral("Fl_MesesAno.cds");
    ASSERT_TRUE(QFileInfo::exists(restaurado));
    // The restored file must allow the owner to write it, unlike what a pristine file may allow.
    EXPECT_TRUE(QFile::permissions(restaurado) & QFile::WriteOwner);   // a working copy again
    EXPECT_EQ(testsupport::readFile(restaurado), testsupport::readFile(PastaOriginais() + QStringLiteral("Fl_MesesAno.cds")));

    // The rest come back all at once.
    EXPECT_EQ(RestauraTabelasOriginais(), int(instalacao.size()) - 1);
    // The restore count is one less than the number of shipped tables, since Fl_MesesAno is
    // already back. The second call restores nothing and returns 0.
    for (const auto* def : instalacao) EXPECT_TRUE(QFileInfo::exists(pastas.tabelas() + def->arquivo)) << def->arquivo.toStdString();
    EXPECT_EQ(RestauraTabelasOriginais(), 0);
}

TEST(Originais, AWorkingCopyIsNeverOverwrittenAndADamagedOneIsReadFromThePristineCopy)
{
    PastasTemporarias pastas(true);
    const QString caminho = pastas.tabelas() + QStringLiteral("Fl_Situacao_Projeto.cds");
    // A list edited in place by the installation stays as it is.
    TClientDataSet propria;
    // A one-row list is saved over the shipped file in the tables folder. This stands for a list
    // edited by the installation.
    dexcat::CriaTabela(propria, QStringLiteral("Fl_Situacao_Projeto"));
    propria.AppendRecord({QStringLiteral("X"), QStringLiteral("Própria")});
    SalvaTabela(propria, QStringLiteral("Fl_Situacao_Projeto"), false);
    // Asking for a restore of a shipped file that is present returns true but leaves the edited
    // copy, so the load still sees 1 row.
    EXPECT_TRUE(RestauraTabelaOriginal(QStringLiteral("Fl_Situacao_Projeto.cds")));
    TClientDataSet t;
    ASSERT_TRUE(CarregaTabela(t, QStringLiteral("Fl_Situacao_Projeto"), mbTabelas, false));
    EXPECT_EQ(t.RecordCount(), 1);

    // A damaged working copy is left in place; the shipped rows are read from the pristine copy.
    testsupport::writeFile(caminho, "lixo");
    // The working copy is now damaged. The load reads the pristine copy's 3 rows and leaves the
    // damaged bytes in the tables folder.
    TClientDataSet u;
    ASSERT_TRUE(CarregaTabela(u, QStringLiteral("Fl_Situacao_Projeto"), mbTabelas, false));
    EXPECT_EQ(u.RecordCount(), 3);
    EXPECT_EQ(testsupport::readFile(caminho), QByteArray("lixo"));
    // Files that are not shipped have no pristine copy.
    EXPECT_FALSE(RestauraTabelaOriginal(QStringLiteral("En_Pais.cds")));
}

// ---- Session filter ----------------------------------------------------------------------------------

TEST(FiltraTabelaSessao, FlagSetsBuildTheFilterAndShowTheSessionRows)
{
    // The apostrophe in the value checks that quotes are doubled inside the filter literal.
    PastasTemporarias pastas;
    DadosSessao[sesIdCV] = QStringLiteral("O'Brien");   // a quote in a value must not break the filter
    TClientDataSet t;
    dexcat::CriaTabela(t, QStringLiteral("Fl_Vinculo_Trabalho_Conclusao"));
    // Rows: every combination of (professor, year, activity, function) matching or not.
    for (int i = 0; i < 16; ++i) {
        // Row i sets bit 0 for the matching id, bit 1 for the year, bit 2 for activity 2 and bit 3
        // for function 4. Each flag alone then keeps 8 of the 16 rows, two flags keep 4, and all
        // four keep only row 15.
        t.Append();
        t.FieldByName(QStringLiteral("NRO_ID_TARQ")).SetAsString(i & 1 ? QStringLiteral("O'Brien") : QStringLiteral("Outro"));
        t.FieldByName(QStringLiteral("ANO_BASE")).SetAsString(i & 2 ? QStringLiteral("2003") : QStringLiteral("2002"));
        t.FieldByName(QStringLiteral("SEQ_ATIVIDADE")).SetAsInteger(i & 4 ? 2 : 3);
        t.FieldByName(QStringLiteral("SEQ_FUNCAO_ATIV")).SetAsInteger(i & 8 ? 4 : 5);
        t.FieldByName(QStringLiteral("SEQ_PRODUCAO")).SetAsInteger(i);
        t.Post();
    }
    // Parts always come in the order id, year, activity, function, joined by " AND ". The last
    // case sets only bits that add no part: the filter is empty and all 16 rows show.
    struct Caso { unsigned flags; const char* filtro; int visiveis; };
    const Caso casos[] = {
        {0, "", 16},
        {fsPesquisador, "(NRO_ID_TARQ = 'O''Brien')", 8},
        {fsAnoBase, "(ANO_BASE = '2003')", 8},
        {fsAtividade, "(SEQ_ATIVIDADE = 2)", 8},
        {fsFuncao, "(SEQ_FUNCAO_ATIV = 4)", 8},
        {fsPesquisador | fsAnoBase, "(NRO_ID_TARQ = 'O''Brien') AND (ANO_BASE = '2003')", 4},
        {fsAtividade | fsFuncao, "(SEQ_ATIVIDADE = 2) AND (SEQ_FUNCAO_ATIV = 4)", 4},
        {fsPesquisador | fsAnoBase | fsAtividade | fsFuncao,
         "(NRO_ID_TARQ = 'O''Brien') AND (ANO_BASE = '2003') AND (SEQ_ATIVIDADE = 2) AND (SEQ_FUNCAO_ATIV = 4)", 1},
        {0x08 | 0x10 | 0x20 | 0x80, "", 16},   // flags without a part
    };
    for (const Caso& c : casos) {
        // Each call replaces the previous filter rather than adding to it. The Filter text
        // therefore equals only this case's parts.
        FiltraTabelaSessao(t, c.flags);
        EXPECT_TRUE(t.Filtered()) << c.flags;
        EXPECT_EQ(t.Filter(), QString::fromLatin1(c.filtro)) << c.flags;
        EXPECT_EQ(t.RecordCount(), c.visiveis) << c.flags;
    }
    // A raw mask given as a number instead of named flags. The single row left, 15, is the one
    // where all four bits of i are set.
    FiltraTabelaSessao(t, 0x47);
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName(QStringLiteral("SEQ_PRODUCAO")).AsInteger(), 15);
}

TEST(FiltraTabelaSessao, MissingNumbersFilterAsZeroAndTablesWithoutTheFieldRaise)
{
    PastasTemporarias pastas;
    // A null value and a non-numeric text both yield 0 in the numeric parts, as the expected
    // string shows.
    DadosSessao[sesSeqAtividade] = QVariant();
    DadosSessao[sesSeqFuncao] = QStringLiteral("x");
    TClientDataSet t;
    dexcat::CriaTabela(t, QStringLiteral("Fl_Numero_Orientados_Complemento"));
    // FiltroSessao only builds the text. Unlike FiltraTabelaSessao, it does not apply it to the
    // table.
    EXPECT_EQ(FiltroSessao(t, fsAtividade | fsFuncao), QStringLiteral("(SEQ_ATIVIDADE = 0) AND (SEQ_FUNCAO_ATIV = 0)"));
    // A flag naming a field the table lacks is the caller's mistake and is reported.
    TClientDataSet semCampos;
    semCampos.FieldDefs().Add(QStringLiteral("Codigo"), ftString, 2);
    semCampos.CreateDataSet();
    // The id part needs NRO_ID_TARQ. A table lacking that field makes the call throw
    // plat::EFilterError.
    EXPECT_THROW(FiltraTabelaSessao(semCampos, fsPesquisador), plat::EFilterError);
    // The year part follows the year-field rule of CarregaTabela. Without such a field the part is
    // dropped, and the result is an empty string.
    EXPECT_EQ(FiltroSessao(semCampos, fsAnoBase), QString());   // the year part is left out instead
}

TEST(LiteralFiltro, DoublesQuotes)
{
    // The value is wrapped in single quotes and each quote inside is doubled. "''" holds two
    // quotes, so it becomes 2 + 4 = 6 quotes, and an empty value becomes "''".
    EXPECT_EQ(LiteralFiltro(QStringLiteral("D'Ávila")), QStringLiteral("'D''Ávila'"));
    EXPECT_EQ(LiteralFiltro(QStringLiteral("''")), QStringLiteral("''''''"));
    EXPECT_EQ(LiteralFiltro(QString()), QStringLiteral("''"));
}

// ---- Sorting by a grid column -------------------------------------------------------------------------

TEST(AlternaOrdemIndice, AlwaysAscendingByTheLastIndexOverTheColumn)
{
    // The catalog layout of Fl_CoAutor_Documento already includes an index named IndiceNME_COAUTOR
    // over NME_COAUTOR.
    PastasTemporarias pastas;
    TClientDataSet t;
    dexcat::CriaTabela(t, QStringLiteral("Fl_CoAutor_Documento"));
    const char* const nomes[] = {"Carla", "ana", "Bruno", "Érica", "Davi"};
    int seq = 0;
    for (const char* n : nomes)
        t.AppendRecord({QStringLiteral("7730512946813827"), ++seq, QString::fromUtf8(n), QString::fromUtf8(n).toUpper()});
    // Walks from First to Eof and joins the names, so it always reports the whole current order.
    // It leaves the cursor past the last row.
    auto ordem = [&t] {
        QStringList r;
        for (t.First(); !t.Eof(); t.Next()) r << t.FieldByName(QStringLiteral("NME_COAUTOR")).AsString();
        return r.join(QLatin1Char(','));
    };
    const QString natural = ordem();
    AlternaOrdemIndice(t, QStringLiteral("NME_COAUTOR"));
    EXPECT_EQ(t.IndexName(), QStringLiteral("IndiceNME_COAUTOR"));
    const QString crescente = ordem();
    // Ascending ignores letter case, so "ana" comes first. "Érica" sorts after "Davi" rather than
    // at the end of the alphabet.
    EXPECT_EQ(crescente, QStringLiteral("ana,Bruno,Carla,Davi,Érica"));
    // The same column named in lowercase does not flip to descending. The order stays ascending.
    AlternaOrdemIndice(t, QStringLiteral("nme_coautor"));   // the same column again: still ascending
    EXPECT_EQ(ordem(), crescente);

    // A descending index over the column is used ascending; the last one over it wins.
    t.AddIndex(QStringLiteral("IdxNomeDesc"), QStringLiteral("NME_COAUTOR"), ixDescending);
    // When more than one index covers the column, the one added last is used.
    AlternaOrdemIndice(t, QStringLiteral("NME_COAUTOR"));
    EXPECT_EQ(t.IndexName(), QStringLiteral("IdxNomeDesc"));
    EXPECT_EQ(ordem(), crescente);
    // The chosen descending index has its descending option cleared, which is how it ends up read
    // ascending.
    EXPECT_FALSE(t.IndexDefs().Find(QStringLiteral("IdxNomeDesc"))->Options & ixDescending);

    // A column without an index over it (or a compound one) gives the natural order.
    t.AddIndex(QStringLiteral("IdxComposto"), QStringLiteral("NME_COAUTOR;SEQ_COAUTOR"));
    // SEQ_COAUTOR appears only in a compound index. No index is selected, IndexName is empty, and
    // the rows return to insertion order.
    AlternaOrdemIndice(t, QStringLiteral("SEQ_COAUTOR"));
    EXPECT_TRUE(t.IndexName().isEmpty());
    EXPECT_EQ(ordem(), natural);
    // An unknown column leaves the table open with all 5 rows in natural order instead of raising.
    AlternaOrdemIndice(t, QStringLiteral("Campo_Que_Nao_Existe"));
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(ordem(), natural);
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST(AlternaOrdemIndice, AnIndexThatCannotBeUsedLeavesTheTableOpenInNaturalOrder)
{
    PastasTemporarias pastas;
    TClientDataSet t;
    dexcat::CriaTabela(t, QStringLiteral("Fl_Producoes_Nao_Selecionadas"));
    // Rows are appended as 3 then 1, so natural order puts 3 first.
    t.AppendRecord({3});
    t.AppendRecord({1});
    // The index definition refers to a field the table lacks, so it cannot be built when selected.
    t.IndexDefs().Add(QStringLiteral("IdxQuebrado"), QStringLiteral("Campo_Ausente"));
    AlternaOrdemIndice(t, QStringLiteral("Campo_Ausente"));
    EXPECT_TRUE(t.Active());
    EXPECT_TRUE(t.IndexName().isEmpty());
    t.First();
    // A first row of 3 shows the table fell back to insertion order.
    EXPECT_EQ(t.FieldByName(QStringLiteral("SEQ_PRODUCAO")).AsInteger(), 3);
}

// ---- Copies of CV tables -----------------------------------------------------------------------------

namespace {

// Each open is recorded, with its table, cut and id. A table listed in falhas throws before dados
// is touched. Otherwise it returns one row holding the id passed in and the table name, so tests
// can tell which query a saved copy came from. Each close is counted.
class ConsultaFalsa : public IConsultaTabelasCV {
public:
    struct Chamada { QString tabela; TRecorteCV recorte; QString id; };
    std::vector<Chamada> chamadas;
    int fechamentos = 0;
    QSet<QString> falhas;   // tables whose opening fails
    TClientDataSet dados;

    TDataSet& AbreTabela(const QString& tabela, TRecorteCV recorte, const QString& idCV) override
    {
        chamadas.push_back({tabela, recorte, idCV});
        if (falhas.contains(tabela)) throw plat::Exception(QStringLiteral("tabela inexistente"));
        dados.Close();
        dados.FieldDefs().Clear();
        dados.FieldDefs().Add(QStringLiteral("NRO_ID_TARQ"), ftString, 16);
        dados.FieldDefs().Add(QStringLiteral("Tabela"), ftString, 40);
        dados.CreateDataSet();
        dados.AppendRecord({idCV, tabela});
        // The same member dataset is returned on every call, so each open replaces the previous
        // result.
        return dados;
    }
    void FechaTabela() override
    {
        ++fechamentos;
        dados.Close();
    }
};

// Installs the fake query for the scope of a test. On destruction it removes the query and clears
// the reference packer, so neither leaks into later tests.
struct ConsultaInstalada {
    explicit ConsultaInstalada(IConsultaTabelasCV* c) { DefineConsultaTabelasCV(c); }
    ~ConsultaInstalada()
    {
        DefineConsultaTabelasCV(nullptr);
        DefineCompactadorReferencia({});
    }
};

} // namespace

TEST(CopiaTabelaCV, SharedCopiesAreMadeOnceAndPerProfessorOnesAlways)
{
    PastasTemporarias pastas;
    ConsultaFalsa consulta;
    ConsultaInstalada instalada(&consulta);

    // En_Pais is missing, so it is fetched with the Todas cut and written to the tables folder.
    // The call returns false, and true only when the file already existed.
    EXPECT_FALSE(CopiaTabelaCV(QStringLiteral("En_Pais"), false));
    ASSERT_EQ(consulta.chamadas.size(), 1u);
    EXPECT_EQ(consulta.chamadas[0].recorte, TRecorteCV::Todas);
    EXPECT_TRUE(QFileInfo::exists(pastas.tabelas() + QStringLiteral("En_Pais.cds")));
    // Found under any letter case: no query is made and the call count stays at 1.
    EXPECT_TRUE(CopiaTabelaCV(QStringLiteral("EN_PAIS"), false));   // exists (any case): nothing done
    EXPECT_EQ(consulta.chamadas.size(), 1u);

    EXPECT_FALSE(CopiaTabelaCV(QStringLiteral("EN_INSTITUICAO"), false));
    EXPECT_EQ(consulta.chamadas.back().recorte, TRecorteCV::InstituicoesRaiz);

    // With true the copy is made again on every call, each with the DoPesquisador cut and the
    // session's CV id. That is 1 + 1 + 2 = 4 queries in all.
    EXPECT_FALSE(CopiaTabelaCV(QStringLiteral("En_Curso_Outro"), true));
    EXPECT_FALSE(CopiaTabelaCV(QStringLiteral("En_Curso_Outro"), true));
    EXPECT_EQ(consulta.chamadas.back().recorte, TRecorteCV::DoPesquisador);
    EXPECT_EQ(consulta.chamadas.back().id, QStringLiteral("7730512946813827"));
    EXPECT_EQ(consulta.chamadas.size(), 4u);
    TClientDataSet t;
    // Per-professor copies are written to the session folder, which is why they load with
    // mbSessao.
    ASSERT_TRUE(CarregaTabela(t, QStringLiteral("En_Curso_Outro"), mbSessao, false));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NRO_ID_TARQ")).AsString(), QStringLiteral("7730512946813827"));
    // All 4 queries were closed after use.
    EXPECT_EQ(consulta.fechamentos, 4);
}

TEST(CopiaTabelaCV, ErrorsAreSwallowedAndTheQueryIsClosed)
{
    PastasTemporarias pastas;
    ConsultaFalsa consulta;
    ConsultaInstalada instalada(&consulta);
    consulta.falhas.insert(QStringLiteral("En_Area_Conhec"));
    // The failing open still leads to exactly one close. No file is written and no exception
    // escapes.
    EXPECT_FALSE(CopiaTabelaCV(QStringLiteral("En_Area_Conhec"), false));
    EXPECT_EQ(consulta.fechamentos, 1);
    EXPECT_FALSE(QFileInfo::exists(pastas.tabelas() + QStringLiteral("En_Area_Conhec.cds")));
    // A folder that cannot be written fails the save inside; still no error reaches the caller.
    Ambiente().pastaSessao = pastas.raiz() + QStringLiteral("/nao/existe/");
    // The session folder points to a path that does not exist, so saving the per-professor copy
    // fails inside the call. The caller still sees no exception, and the query is closed again.
    EXPECT_NO_THROW(CopiaTabelaCV(QStringLiteral("En_Instituicao_Outra"), true));
    EXPECT_EQ(consulta.fechamentos, 2);
    // Without a query nothing is copied.
    DefineConsultaTabelasCV(nullptr);
    // With no query installed, the call returns false and makes no call on the fake.
    EXPECT_FALSE(CopiaTabelaCV(QStringLiteral("En_Nivel_Form"), false));
}

TEST(AtualizaTabelasReferencia, RebuildsTheArchiveOnlyWhenASharedCopyOrItsEntryWasMissing)
{
    PastasTemporarias pastas;
    ConsultaFalsa consulta;
    ConsultaInstalada instalada(&consulta);
    QStringList empacotamentos;
    // The "archive": the names of the tables it was made of, one a line.
    DefineCompactadorReferencia([&](const QString& destino, const QString& origem) {
        // The fake packer writes the names of the ".cds" files found in the source folder, one per
        // line. The reader below splits them back, so the archive's contents can be checked
        // against the files.
        empacotamentos << destino + QLatin1Char('|') + origem;
        testsupport::writeFile(destino, QDir(origem).entryList({QStringLiteral("*.cds")}, QDir::Files).join(QLatin1Char('\n')).toUtf8());
        return true;
    });
    DefineListaReferencia([](const QString& arquivo) {
        return QString::fromUtf8(testsupport::readFile(arquivo)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    });
    AtualizaTabelasReferencia();
    // On the first run all 8 tables are queried in this fixed order, and the archive is packed
    // once from the tables folder.
    ASSERT_EQ(consulta.chamadas.size(), 8u);
    const char* const ordem[] = {"En_Pais", "En_Nivel_Form", "En_Area_Conhec", "En_Instituicao", "En_Curso",
                                 "En_Instituicao_Outra", "En_Area_Conhec_Outra", "En_Curso_Outro"};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(consulta.chamadas[i].tabela, QString::fromLatin1(ordem[i]));
    ASSERT_EQ(empacotamentos.size(), 1);
    EXPECT_EQ(empacotamentos[0], pastas.tabelas() + QStringLiteral("ProQuorelProfessor.cfg|") + pastas.tabelas());

    // Everything in place: only the per-professor copies are made again, no packing.
    consulta.chamadas.clear();
    // With every shared copy in place, only the three tables copied every time are queried, and
    // nothing is packed.
    AtualizaTabelasReferencia();
    EXPECT_EQ(consulta.chamadas.size(), 3u);
    EXPECT_EQ(empacotamentos.size(), 1);

    // A deleted reference copy is regenerated and the archive rebuilt.
    QFile::remove(pastas.tabelas() + QStringLiteral("En_Nivel_Form.cds"));
    consulta.chamadas.clear();
    // Only the missing shared copy is fetched again, ahead of the three per-professor ones (4
    // calls in all), and the archive is rebuilt.
    AtualizaTabelasReferencia();
    EXPECT_EQ(consulta.chamadas.size(), 4u);
    EXPECT_EQ(consulta.chamadas[0].tabela, QStringLiteral("En_Nivel_Form"));
    EXPECT_EQ(empacotamentos.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(pastas.tabelas() + QStringLiteral("En_Nivel_Form.cds")));

    // Every copy in place but the archive without one of them (a run killed between the copies
    // and the rebuild), or no archive at all: rebuilt.
    testsupport::writeFile(pastas.tabelas() + QStringLiteral("ProQuorelProfessor.cfg"), "En_Pais.cds\nEn_Curso.cds\n");
    // An archive that lists only two tables lacks some entries and is rebuilt. A missing archive
    // is rebuilt too. The third call, with everything in place, packs nothing, so the count stays
    // at 4.
    AtualizaTabelasReferencia();
    EXPECT_EQ(empacotamentos.size(), 3);
    QFile::remove(pastas.tabelas() + QStringLiteral("ProQuorelProfessor.cfg"));
    AtualizaTabelasReferencia();
    EXPECT_EQ(empacotamentos.size(), 4);
    AtualizaTabelasReferencia();
    EXPECT_EQ(empacotamentos.size(), 4);
    // Clears both hooks. The packer would also be cleared by ConsultaInstalada, but the list
    // reader is cleared only here.
    DefineCompactadorReferencia({});
    DefineListaReferencia({});
}

// ---- Final save ----------------------------------------------------------------------------------------

TEST(GravaTabelasSessao, WritesTheSessionInOrderWithTheHourglass)
{
    PastasTemporarias pastas;
    // The clones module supplies the tables TTabelasSessao needs beyond those set by hand below.
    TdtmDexModuloCDS_Clones clones;
    std::vector<bool> cursor;
    // Records each busy-cursor change, so the test can check it is turned on once and off once,
    // also when a step throws.
    Application::setBusyCursorHook([&](bool b) { cursor.push_back(b); });

    auto consulta = [](const QString& nome) {
        auto t = std::make_unique<TClientDataSet>();
        t->FieldDefs().Add(QStringLiteral("NRO_ID_TARQ"), ftString, 16);
        t->FieldDefs().Add(QStringLiteral("Origem"), ftString, 40);
        t->CreateDataSet();
        t->AppendRecord({QStringLiteral("7730512946813827"), nome});
        return t;
    };
    auto pesquisador = consulta(QStringLiteral("dstPesquisador"));
    auto vinculo = consulta(QStringLiteral("dstVinculoIES"));
    auto visitante = consulta(QStringLiteral("dstProfessorVisitante"));
    auto atuacao = consulta(QStringLiteral("dstAtuacaoAcademica"));
    auto orientandos = consulta(QStringLiteral("dstNumeroOrientandos"));
    auto treinamento = consulta(QStringLiteral("dstTreinamento"));
    TClientDataSet selecionadas, naoSelecionadas;
    dexcat::CriaTabela(selecionadas, QStringLiteral("Fl_Producoes_Selecionadas"));
    dexcat::CriaTabela(naoSelecionadas, QStringLiteral("Fl_Producoes_Nao_Selecionadas"));

    QStringList passos;
    auto existentes = [&pastas] {
        QStringList r;
        // completeBaseName drops the ".cds" suffix. The list follows arquivosDe's name order, so
        // it can be compared with a fixed string.
        for (const QString& a : arquivosDe(pastas.sessao())) r << QFileInfo(a).completeBaseName();
        return r;
    };
    TTabelasSessao t;
    // Fills the struct from the clones first. The assignments that follow then override the six
    // query datasets, the two production lists and the three step callbacks.
    clones.PreencheTabelasSessao(t);
    t.pesquisador = pesquisador.get();
    t.vinculoIES = vinculo.get();
    t.professorVisitante = visitante.get();
    t.atuacaoAcademica = atuacao.get();
    t.numeroOrientandos = orientandos.get();
    t.treinamento = treinamento.get();
    t.producoesSelecionadas = &selecionadas;
    t.producoesNaoSelecionadas = &naoSelecionadas;
    // Each step records the session folder's contents or file count at the moment it runs,
    // exposing what was saved before it.
    t.revisaTreinamentos = [&] { passos << QStringLiteral("revisa:") + existentes().join(QLatin1Char(',')); };
    t.gravaProjetos = [&] { passos << QStringLiteral("projetos:") + QString::number(existentes().size()); };
    t.gravaProducao = [&] { passos << QStringLiteral("producao:") + QString::number(existentes().size()); };
    GravaTabelasSessao(t);

    ASSERT_EQ(passos.size(), 3);
    // Everything of the researcher is on disk before the training revision runs.
    EXPECT_EQ(passos[0], QStringLiteral("revisa:En_Atuacao_Academica,En_Numero_Orientados,En_Professor_Visitante,"
                                        "En_Recurso_Humano,En_Treinamento,En_Vinculo_IES,Fl_Formacao_Maxima,"
                                        "Fl_Info_Gerais,Fl_Numero_Orientados_Complemento,Fl_Outra_Atuacao"));
    // Nothing new is written between the revision and the projects step: the count is still 10.
    EXPECT_EQ(passos[1], QStringLiteral("projetos:10"));
    // The two production lists are saved after the projects step and before the production step:
    // 10 + 2 = 12.
    EXPECT_EQ(passos[2], QStringLiteral("producao:12"));   // the two production lists come before it
    TClientDataSet rh;
    ASSERT_TRUE(CarregaTabela(rh, QStringLiteral("En_Recurso_Humano"), mbSessao, false));
    // En_Recurso_Humano is written from the pesquisador dataset, as its Origem value shows.
    EXPECT_EQ(rh.FieldByName(QStringLiteral("Origem")).AsString(), QStringLiteral("dstPesquisador"));
    TClientDataSet info;
    ASSERT_TRUE(CarregaTabela(info, QStringLiteral("Fl_Info_Gerais"), mbSessao, false));
    EXPECT_EQ(info.RecordCount(), 1);
    // Fl_Info_Gerais holds a single row whose course code comes from the session.
    EXPECT_EQ(info.FieldByName(QStringLiteral("COD_CURSO_NORVA")).AsString(), QStringLiteral("31004016002P7"));
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));

    // An error in a step reaches the caller, and the pointer is restored.
    cursor.clear();
    // A failing projects step propagates its exception. The production step after it never runs.
    t.gravaProjetos = [] { throw plat::Exception(QStringLiteral("falha no banco")); };
    passos.clear();
    EXPECT_THROW(GravaTabelasSessao(t), plat::Exception);
    // Only the revision recorded a step; the projects step threw before it could record anything.
    EXPECT_EQ(passos.size(), 1);   // the production save did not run
    // The busy cursor was still turned off despite the exception.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    Application::setBusyCursorHook({});
}
