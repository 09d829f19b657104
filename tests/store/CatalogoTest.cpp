// The catalogue: every table survives a save and a load with its layout, rows, nulls,
// long memos, dates, accents, AutoInc numbers, indexes and aggregates; every installation
// file is built, loads, has the catalogue's layout and sensible rows.
#include "support/StoreTestSupport.h"

#include "store/uDexArmazem.h"
#include "store/uDexCatalogo.h"
#include "store/uDexDataModuloClones.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <limits>

using namespace plat;
using storetest::PastasTemporarias;

namespace {

// Maps a table's location to the load mode CarregaTabela takes: session tables are read as
// mbSessao, every other location as mbTabelas. Memoria tables would also get mbTabelas, but
// tabelasComArquivo keeps them out of the tests that call this.
int modoDoLocal(dexcat::TLocal l) { return l == dexcat::TLocal::Sessao ? mbSessao : mbTabelas; }

// Collects the catalogue entries whose location is not Memoria, the tables that have a file to
// write and read back. This list is the parameter set of RoundTrip.
std::vector<const dexcat::TTabela*> tabelasComArquivo()
{
    std::vector<const dexcat::TTabela*> r;
    for (const auto& t : dexcat::Catalogo())
        if (t.local != dexcat::TLocal::Memoria) r.push_back(&t);
    return r;
}

} // namespace

// Checks four things for each table. Table names and field names are unique regardless of letter
// case. BuscaTabela finds a table by its name or by its file name in any case. String fields have
// a size. Every index field names a field of the table.
TEST(Catalogo, NamesAreUniqueAndFoundInAnyCase)
{
    QSet<QString> nomes;
    for (const auto& t : dexcat::Catalogo()) {
        // Names are compared case-folded, so two names that differ only in case count as
        // duplicates, since either spelling would reach the same lookup.
        EXPECT_FALSE(nomes.contains(t.nome.toCaseFolded())) << t.nome.toStdString();
        nomes.insert(t.nome.toCaseFolded());
        // Pointer equality: the lookup must return the catalogue's own entry, which the later
        // lookups also compare against.
        EXPECT_EQ(dexcat::BuscaTabela(t.nome.toUpper()), &t);
        // Tables with no file name have nothing to look up by file.
        if (!t.arquivo.isEmpty()) {
            EXPECT_EQ(dexcat::BuscaTabela(t.arquivo.toLower()), &t);
        }
        QSet<QString> campos;
        for (const auto& c : t.campos) {
            EXPECT_FALSE(campos.contains(c.nome.toCaseFolded())) << t.nome.toStdString() << "." << c.nome.toStdString();
            campos.insert(c.nome.toCaseFolded());
            // A String field with size zero or less would give a column that can hold no text.
            if (c.tipo == ftString) {
                EXPECT_GT(c.tamanho, 0) << c.nome.toStdString();
            }
        }
        // Index field lists are ';'-separated, so "A;B" is checked as the two fields A and B.
        for (const auto& i : t.indices)
            for (const QString& f : i.campos.split(QLatin1Char(';')))
                EXPECT_NE(t.campo(f), nullptr) << t.nome.toStdString() << " index " << i.nome.toStdString();
    }
    // The spellings the readers use reach the tables written under another case.
    EXPECT_EQ(dexcat::BuscaTabela(QStringLiteral("fl_Outra_Atuacao.cds")), &dexcat::Tabela(QStringLiteral("Fl_Outra_Atuacao")));
    // The file name differs from the table name only in case, and the ".cds" suffix is accepted by
    // the lookup.
    EXPECT_EQ(dexcat::BuscaTabela(QStringLiteral("RE_CoAutor_Producao_RH.cds"))->nome, QStringLiteral("Re_CoAutor_Producao_RH"));
    EXPECT_EQ(dexcat::BuscaTabela(QStringLiteral("Fl_Coautor_Documento.cds"))->nome, QStringLiteral("Fl_CoAutor_Documento"));
    // The two lookup styles differ on an unknown name: BuscaTabela returns nullptr, while Tabela
    // throws plat::Exception.
    EXPECT_EQ(dexcat::BuscaTabela(QStringLiteral("Nao_Existe")), nullptr);
    EXPECT_THROW(dexcat::Tabela(QStringLiteral("Nao_Existe")), plat::Exception);
}

// Compares a few catalogue layouts with the exact names, types, sizes and positions the reading
// code addresses.
TEST(Catalogo, LayoutsOfTablesTheReadersRelyOn)
{
    // A few layouts checked field by field against what the readers address.
    const auto& info = dexcat::Tabela(QStringLiteral("Fl_Info_Gerais"));
    QStringList nomes;
    // Builds one "NAME Type" entry per field by prepending the name and a space to DescreveTipo's
    // text, for example "COD_CURSO String(8)".
    for (const auto& c : info.campos) nomes << dexcat::DescreveTipo(c.tipo, c.tamanho).prepend(c.nome + QLatin1Char(' '));
    // The whole layout is compared as one string in field order, so a reordered, renamed, retyped
    // or resized field fails here.
    EXPECT_EQ(nomes.join(QLatin1String(", ")),
              QStringLiteral("COD_CURSO String(8), COD_INST String(12), COD_RH String(16), ANO_BASE String(4), "
                             "NME_CURSO String(50), NME_INST String(75), NME_RH String(60), SEQ_ATIVIDADE Integer, "
                             "SEQ_FUNCAO_ATIV Integer, DTA_GRAVACAO DateTime, COD_CURSO_NORVA String(13)"));
    const auto& outra = dexcat::Tabela(QStringLiteral("Fl_Outra_Atuacao"));
    // Asserted first so that the indexed reads of fields 8 and 10 below stay in range.
    ASSERT_EQ(outra.campos.size(), 12u);
    // The accented field name must match exactly, letter case and accent included.
    EXPECT_EQ(outra.campos[8].nome, QStringLiteral("Comentário"));
    EXPECT_EQ(outra.campos[10].tipo, ftAutoInc);
    EXPECT_EQ(outra.indices.size(), 4u);
    EXPECT_EQ(dexcat::Tabela(QStringLiteral("Fl_Tese_Financiador")).agregados.at(0).nome, QStringLiteral("MaximaSeqFinanciador"));
    EXPECT_EQ(dexcat::Tabela(QStringLiteral("Producao_EdicaoAnais")).arquivo, QStringLiteral("Producao_EdicaoAnais.cds"));
    EXPECT_EQ(dexcat::Tabela(QStringLiteral("col_producao_detalhamento")).arquivo, QStringLiteral("col_producao_detalhamento.cds"));
    // The table carried from session to session has a layout, so an empty one can be saved.
    EXPECT_FALSE(dexcat::Tabela(QStringLiteral("Fl_Dados_Evento_Producao")).campos.empty());
}

// Every table of the catalogue, filled with values that exercise its types, goes through
// SalvaTabela and CarregaTabela (under another letter case) unchanged.
class RoundTrip : public ::testing::TestWithParam<const dexcat::TTabela*> {};

// Builds a table from its definition and fills ten rows. It then saves the table, loads it back
// under a lower-case file name, and compares fields, indexes, every value, the next AutoInc number
// and the first aggregate with what was written.
TEST_P(RoundTrip, SaveAndLoadKeepLayoutRowsAndIndexes)
{
    PastasTemporarias pastas;
    const dexcat::TTabela& def = *GetParam();
    TClientDataSet t;
    dexcat::CriaTabela(t, def);
    // ConfereEstrutura returns the list of differences, and an empty list means a match. Asserting
    // before filling keeps later failures about data, not layout.
    ASSERT_TRUE(dexcat::ConfereEstrutura(t, def).isEmpty());
    constexpr int kLinhas = 10;
    // Each field gets storetest::valorDeTeste(field, row), which the checks below recompute to
    // know what to expect.
    storetest::preencheTabela(t, def, kLinhas);
    // SalvaTabela takes the base name without ".cds" and a flag that selects the session folder.
    const QString nome = QFileInfo(def.arquivo).completeBaseName();
    const bool naSessao = def.local == dexcat::TLocal::Sessao;
    SalvaTabela(t, nome, naSessao);
    // The file must land in the folder that matches the table's location, under the catalogue's
    // exact file name.
    ASSERT_TRUE(QFileInfo::exists((naSessao ? pastas.sessao() : pastas.tabelas()) + def.arquivo));

    TClientDataSet u;
    // The lower-case name exercises a case-insensitive load. The last argument false loads all
    // rows, without the base-year filter.
    ASSERT_TRUE(CarregaTabela(u, def.arquivo.toLower(), modoDoLocal(def.local), false));
    EXPECT_TRUE(u.FieldDefs() == t.FieldDefs());
    const QStringList dif = dexcat::ConfereEstrutura(u, def);
    EXPECT_TRUE(dif.isEmpty()) << dif.join(QLatin1String("; ")).toStdString();
    // Indexes must come back in catalogue order with the same names and field lists.
    ASSERT_EQ(u.IndexDefs().Count(), int(def.indices.size()));
    for (int i = 0; i < u.IndexDefs().Count(); ++i) {
        EXPECT_EQ(u.IndexDefs()[i].Name, def.indices[std::size_t(i)].nome);
        EXPECT_EQ(u.IndexDefs()[i].Fields, def.indices[std::size_t(i)].campos);
    }
    ASSERT_EQ(u.RecordCount(), kLinhas);
    u.First();
    // Next() runs in the loop increment, so linha always equals the cursor's record position.
    for (int linha = 0; linha < kLinhas; ++linha, u.Next()) {
        for (const auto& c : def.campos) {
            const TField& f = u.FieldByName(c.nome);
            // AutoInc values count from 1 in insertion order: row 0 holds 1 and row 9 holds 10.
            // The test value is not used for these fields.
            if (c.tipo == ftAutoInc) {
                EXPECT_EQ(f.AsInteger(), linha + 1) << c.nome.toStdString();
                continue;
            }
            const QVariant esperado = storetest::valorDeTeste(c, linha);
            SCOPED_TRACE(def.nome.toStdString() + "." + c.nome.toStdString() + " row " + std::to_string(linha));
            // An invalid QVariant from valorDeTeste marks a value that was left null when filling.
            if (!esperado.isValid()) {
                EXPECT_TRUE(f.IsNull());
            } else if (c.tipo == ftString || c.tipo == ftMemo) {
                EXPECT_FALSE(f.IsNull());   // empty text stays empty text, not null
                EXPECT_EQ(f.AsString(), esperado.toString());
            } else if (c.tipo == ftDateTime) {
                EXPECT_EQ(f.AsDateTime(), esperado.toDateTime());
            } else if (c.tipo == ftFloat) {
                // Exact comparison: the stored double must come back bit for bit.
                EXPECT_EQ(f.AsFloat(), esperado.toDouble());
            } else {
                EXPECT_EQ(f.AsInteger(), esperado.toInt());
            }
        }
    }
    // The next AutoInc number continues after the stored rows.
    if (const auto* ai = [&]() -> const dexcat::TCampo* {
            for (const auto& c : def.campos) if (c.tipo == ftAutoInc) return &c;
            return nullptr;
        }()) {
        u.Append();
        u.Post();
        // The new row gets 11, not 1: the AutoInc counter is restored from the stored rows.
        EXPECT_EQ(u.FieldByName(ai->nome).AsInteger(), kLinhas + 1);
    }
    // Aggregates are declared by the catalogue and survive the load.
    if (!def.agregados.empty()) {
        // A fresh dataset is created from the catalogue before loading, so the aggregates
        // CriaTabela declares are present. This load uses the base name without extension, unlike
        // the load of u.
        TClientDataSet v;
        dexcat::CriaTabela(v, def);
        ASSERT_TRUE(CarregaTabela(v, nome, modoDoLocal(def.local), false));
        // Takes the field out of the aggregate expression: for "MAX(SEQ)", section after the first
        // '(' gives "SEQ)", and chopped(1) drops the ')', leaving "SEQ". This needs a single-field
        // expression whose field exists in the table, because def.campo is dereferenced below.
        const QString campo = def.agregados[0].expressao.section(QLatin1Char('('), 1).chopped(1);
        // Starting from the lowest int and skipping rows whose test value is null, the expected
        // maximum ignores nulls, as the test requires of the aggregate.
        int maximo = std::numeric_limits<int>::min();
        for (int linha = 0; linha < kLinhas; ++linha) {
            const QVariant x = storetest::valorDeTeste(*def.campo(campo), linha);
            if (x.isValid()) maximo = std::max(maximo, x.toInt());
        }
        EXPECT_EQ(v.AggregateValue(def.agregados[0].nome).toInt(), maximo);
    }
}

// One test instance per table with a file, named after the table so that a failure shows which
// table broke.
INSTANTIATE_TEST_SUITE_P(TodasAsTabelas, RoundTrip, ::testing::ValuesIn(tabelasComArquivo()),
                         [](const ::testing::TestParamInfo<const dexcat::TTabela*>& i) {
                             return i.param->nome.toStdString();
                         });

// Six rows alternate two identifiers, with years 2002 for i < 3 and 2003 from i = 3 on. The
// researcher and year filters keep the odd i with 2003, that is i = 3 and i = 5, giving the 2 rows
// asserted.
TEST(RoundTrip, FilteredTableIsSavedWholeAndStaysFiltered)
{
    PastasTemporarias pastas;
    TClientDataSet t;
    dexcat::CriaTabela(t, QStringLiteral("Fl_Outra_Atuacao"));
    for (int i = 0; i < 6; ++i)
        t.AppendRecord({i % 2 ? QStringLiteral("7730512946813827") : QStringLiteral("1184420937716603"), 2, 4,
                        i < 3 ? QStringLiteral("2002") : QStringLiteral("2003")});
    FiltraTabelaSessao(t, fsPesquisador | fsAnoBase);
    ASSERT_EQ(t.RecordCount(), 2);
    // The saved file holds all six rows, as the load of u shows, yet the table keeps its filter
    // and its two visible rows afterwards.
    SalvaTabela(t, QStringLiteral("Fl_Outra_Atuacao"), true);
    EXPECT_TRUE(t.Filtered());
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.Filter(), QStringLiteral("(NRO_ID_TARQ = '7730512946813827') AND (ANO_BASE = '2003')"));

    TClientDataSet u;
    ASSERT_TRUE(CarregaTabela(u, QStringLiteral("Fl_Outra_Atuacao"), mbSessao, false));
    EXPECT_EQ(u.RecordCount(), 6);
    // Loaded with the year filter: the base year's rows only.
    TClientDataSet w;
    // With the year filter on, only the 2003 rows load (i = 3, 4, 5), whatever their researcher.
    ASSERT_TRUE(CarregaTabela(w, QStringLiteral("Fl_Outra_Atuacao"), mbSessao, true));
    EXPECT_EQ(w.RecordCount(), 3);
}

TEST(RoundTrip, ChangeLogIsMergedIntoTheSavedRows)
{
    PastasTemporarias pastas;
    TClientDataSet t;
    dexcat::CriaTabela(t, QStringLiteral("Fl_Producoes_Nao_Selecionadas"));
    t.AppendRecord({7});
    t.AppendRecord({9});
    // The appended rows are still pending in the change log.
    ASSERT_GT(t.ChangeCount(), 0);
    SalvaTabela(t, QStringLiteral("Fl_Producoes_Nao_Selecionadas"), true);
    // Saving merges the log into the data, so nothing stays pending in memory.
    EXPECT_EQ(t.ChangeCount(), 0);
    TClientDataSet u;
    ASSERT_TRUE(CarregaTabela(u, QStringLiteral("Fl_Producoes_Nao_Selecionadas"), mbSessao, false));
    EXPECT_EQ(u.ChangeCount(), 0);
    EXPECT_EQ(u.RecordCount(), 2);
    // CancelUpdates would drop rows that are still pending. Both rows survive because the file
    // already held them as data.
    u.CancelUpdates();   // nothing pending: the rows are the original data
    EXPECT_EQ(u.RecordCount(), 2);
}

// ---- Installation files ---------------------------------------------------------------------

class Instalacao : public ::testing::TestWithParam<const dexcat::TTabela*> {};

// Loads each installation table from a fresh copy of the installed folder and from the read-only
// pristine copies. Each must match the catalogue layout and hold rows, except three tables that
// ship empty.
TEST_P(Instalacao, BuiltLoadsAndHasTheCatalogueLayout)
{
    const dexcat::TTabela& def = *GetParam();
    // A fresh copy of what the build installed: a run of the build's installation may have
    // packed its tables folder away (its pristine copies stay).
    const QString tabelas = testsupport::freshInstallationTables();
    const QString originais = testsupport::moduleDir() + QStringLiteral("/Tabelas/Originais/");
    for (const QString& pasta : {tabelas, originais}) {
        const QString caminho = pasta + def.arquivo;
        ASSERT_TRUE(QFileInfo(caminho).isFile()) << caminho.toStdString();
        TClientDataSet t;
        // LoadFromFile is called directly rather than CarregaTabela, so the raw shipped file is
        // what gets checked.
        ASSERT_NO_THROW(t.LoadFromFile(caminho));
        const QStringList dif = dexcat::ConfereEstrutura(t, def);
        EXPECT_TRUE(dif.isEmpty()) << dif.join(QLatin1String("; ")).toStdString();
        // These three tables ship as empty templates; any other shipped table must have at least
        // one row.
        const bool modeloVazio = def.nome == QLatin1String("Fl_Info_Gerais")
            || def.nome == QLatin1String("Fl_Producoes_Temporaria") || def.nome == QLatin1String("Fl_Dados_Evento_Producao");
        if (modeloVazio) {
            EXPECT_EQ(t.RecordCount(), 0);
        } else {
            EXPECT_GT(t.RecordCount(), 0);
        }
    }
    // The pristine copy cannot be written over by mistake.
    const QFile::Permissions p = QFile::permissions(originais + def.arquivo);
    // None of the owner, group or other write bits may be set on the pristine file.
    EXPECT_FALSE(p & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

INSTANTIATE_TEST_SUITE_P(Arquivos, Instalacao, ::testing::ValuesIn(dexcat::TabelasInstalacao()),
                         [](const ::testing::TestParamInfo<const dexcat::TTabela*>& i) {
                             return i.param->nome.toStdString();
                         });

// Each .txt file under data/Tabelas in the source tree must name a catalogue table marked for
// installation, whose file is exactly that base name plus ".cds". The final count ties the number
// of distinct sources to the number of installation tables.
TEST(Instalacao, EverySourceIsAnInstallationTableOfTheCatalogue)
{
    QSet<QString> fontes;
    QDirIterator it(testsupport::sourceDir() + QStringLiteral("/data/Tabelas"), {QStringLiteral("*.txt")}, QDir::Files);
    while (it.hasNext()) {
        const QString nome = QFileInfo(it.next()).completeBaseName();
        const dexcat::TTabela* t = dexcat::BuscaTabela(nome);
        ASSERT_NE(t, nullptr) << nome.toStdString();
        EXPECT_TRUE(t->instalacao) << nome.toStdString();
        EXPECT_EQ(t->arquivo, nome + QStringLiteral(".cds"));   // exact spelling of the shipped file
        fontes.insert(nome);
    }
    EXPECT_EQ(fontes.size(), int(dexcat::TabelasInstalacao().size()));
}

namespace {
// Loads the shipped file of the named catalogue table from a fresh installation copy and returns
// the same dataset, so calls can be chained. Tabela throws on an unknown name.
TClientDataSet& instalada(TClientDataSet& t, const QString& nome)
{
    t.LoadFromFile(testsupport::freshInstallationTables() + dexcat::Tabela(nome).arquivo);
    return t;
}
// Walks the cursor from First to Eof and collects the field as text. It follows the active filter
// and index order, and leaves the cursor at Eof.
QStringList valores(TDataSet& t, const QString& campo)
{
    QStringList r;
    for (t.First(); !t.Eof(); t.Next()) r << t.FieldByName(campo).AsString();
    return r;
}
} // namespace

// For each table filtered by year, every base year from 2001 to 2010 must select the same
// non-empty rows as 2001, and 2011 must select none. The year reaches the filter through the
// shared session value DadosSessao[sesAnoBase].
TEST(Instalacao, YearListsHaveTheSameRowsForEverySelectableYear)
{
    PastasTemporarias pastas;
    for (const auto* def : dexcat::TabelasInstalacao()) {
        if (!def->filtradaPorAno) continue;
        TClientDataSet t;
        instalada(t, def->nome);
        QStringList referencia;
        for (int ano = 2001; ano <= 2010; ++ano) {
            DadosSessao[sesAnoBase] = QString::number(ano);
            FiltraTabelaSessao(t, fsAnoBase);
            SCOPED_TRACE(def->nome.toStdString() + " " + std::to_string(ano));
            EXPECT_GT(t.RecordCount(), 0);
            // Tables without a Codigo field are compared on dsc_ProgramaAgencia instead.
            const QString campo = def->campo(QStringLiteral("Codigo")) ? QStringLiteral("Codigo") : QStringLiteral("dsc_ProgramaAgencia");
            const QStringList v = valores(t, campo);
            // The first year's list becomes the reference for the years after it.
            if (referencia.isEmpty()) referencia = v;
            EXPECT_EQ(v, referencia);
        }
        // A year past the covered range must leave the filtered list empty.
        DadosSessao[sesAnoBase] = QStringLiteral("2011");
        FiltraTabelaSessao(t, fsAnoBase);
        EXPECT_EQ(t.RecordCount(), 0) << def->nome.toStdString();
    }
}

TEST(Instalacao, ListsHoldTheCodesTheModuleRelies)
{
    TClientDataSet meses;
    // Exactly the twelve codes, in file order.
    EXPECT_EQ(valores(instalada(meses, QStringLiteral("Fl_MesesAno")), QStringLiteral("Codigo")),
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    // Every entity code the classification of other activities can give.
    TClientDataSet local;
    instalada(local, QStringLiteral("Fl_Local_Atividade"));
    // The year is filtered directly here rather than through the session value.
    local.SetFilter(QStringLiteral("AnoBase = '2003'"));
    local.SetFiltered(true);
    const QStringList codigos = valores(local, QStringLiteral("Codigo"));
    // Each listed code must be present; the list may hold other codes too.
    for (const char* c : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "13", "14", "15", "99"})
        EXPECT_TRUE(codigos.contains(QString::fromLatin1(c))) << c;
    // The activity names the classification looks for.
    TClientDataSet tipo;
    instalada(tipo, QStringLiteral("Fl_Tipo_Atividade"));
    const QStringList nomes = valores(tipo, QStringLiteral("Descricao"));
    EXPECT_TRUE(nomes.contains(QStringLiteral("Docência")));
    EXPECT_TRUE(nomes.contains(QStringLiteral("Outra")));
    // Codes the CV database records for projects and funders have names.
    TClientDataSet nat, sit, fin, perc;
    // Joining without a separator checks content and order at once; for example, four one-letter
    // codes P, D, E, O give "PDEO".
    EXPECT_EQ(valores(instalada(nat, QStringLiteral("Fl_Natureza_Projeto")), QStringLiteral("Codigo")).join(QString()), QStringLiteral("PDEO"));
    EXPECT_EQ(valores(instalada(sit, QStringLiteral("Fl_Situacao_Projeto")), QStringLiteral("Codigo")).join(QString()), QStringLiteral("ACD"));
    const QStringList naturezas = valores(instalada(fin, QStringLiteral("Fl_Natureza_Financiamento")), QStringLiteral("Codigo"));
    for (const char* c : {"A", "B", "R"}) EXPECT_TRUE(naturezas.contains(QString::fromLatin1(c)));
    EXPECT_EQ(valores(instalada(perc, QStringLiteral("Fl_Percentual_Carga_Horaria")), QStringLiteral("Codigo")).join(QString()),
              QStringLiteral("1234"));
}

// Every row of the shipped country table must carry a code from the built-in PaisesNorva list, and
// its names must be unique. Each CV spelling in the cases below must then filter down to exactly
// one row with the expected code.
TEST(Instalacao, CountryCodesMapCvNamesToTheAgencyList)
{
    TClientDataSet p;
    instalada(p, QStringLiteral("PaisesVitrumNorva"));
    // Asserted first so that SetIndexName is only given an index the file defines.
    ASSERT_NE(p.IndexDefs().Find(QStringLiteral("DSC_ABREV")), nullptr);
    p.SetIndexName(QStringLiteral("DSC_ABREV"));
    QSet<QString> codigosNorva;
    for (const auto& n : TdtmDexModuloCDS_Clones::PaisesNorva()) codigosNorva.insert(QString::fromLatin1(n.codigo));
    QSet<QString> nomes;
    for (p.First(); !p.Eof(); p.Next()) {
        EXPECT_TRUE(codigosNorva.contains(p.FieldByName(QStringLiteral("Codigo")).AsString()))
            << p.FieldByName(QStringLiteral("DSC_ABREV")).AsString().toStdString();
        // Unique names are what make the one-row filters below possible.
        EXPECT_FALSE(nomes.contains(p.FieldByName(QStringLiteral("DSC_ABREV")).AsString()));
        nomes.insert(p.FieldByName(QStringLiteral("DSC_ABREV")).AsString());
    }
    // The writers filter by the CV's own spelling.
    const struct { const char* nome; const char* codigo; } casos[] = {
        {"Brasil", "BR"}, {"Moçambique", "MO"}, {"Estados Unidos", "EU"}, {"França", "FR"},
        {"Grã-Bretanha", "GB"}, {"Costa do Marfim", "CM"}, {"Japão", "JA"}, {"Canadá", "CA"}};
    for (const auto& c : casos) {
        // LiteralFiltro turns the name into a filter literal. The names are read as UTF-8 because
        // of their accented letters.
        p.SetFilter(QStringLiteral("DSC_ABREV = ") + LiteralFiltro(QString::fromUtf8(c.nome)));
        p.SetFiltered(true);
        ASSERT_EQ(p.RecordCount(), 1) << c.nome;
        EXPECT_EQ(p.FieldByName(QStringLiteral("Codigo")).AsString(), QString::fromLatin1(c.codigo));
    }
}

// Checks that each shipped rule belongs to base year 2003 and that attribute names and codes are
// unique within a production kind. Obrigatorio and TipoConteudo must be S or N, the year attribute
// must be numeric, and each kind from 1 to 30 must have the name and year attributes.
TEST(Instalacao, ValueRulesCoverEveryProductionKind)
{
    TClientDataSet r;
    instalada(r, QStringLiteral("col_producao_detalhamento"));
    // Per production kind, the attribute names and codes seen so far, used to catch duplicates.
    QHash<int, QSet<QString>> atributos;
    QHash<int, QSet<int>> codigos;
    for (r.First(); !r.Eof(); r.Next()) {
        EXPECT_EQ(r.FieldByName(QStringLiteral("AnoBase")).AsString(), QStringLiteral("2003"));
        const int k = r.FieldByName(QStringLiteral("IdTipoProducao")).AsInteger();
        const QString a = r.FieldByName(QStringLiteral("LmpcAttrName")).AsString();
        const int c = r.FieldByName(QStringLiteral("Codigo")).AsInteger();
        EXPECT_FALSE(atributos[k].contains(a)) << k << " " << a.toStdString();
        EXPECT_FALSE(codigos[k].contains(c)) << k << " " << c;
        atributos[k].insert(a);
        codigos[k].insert(c);
        const QString obrig = r.FieldByName(QStringLiteral("Obrigatorio")).AsString();
        const QString tipo = r.FieldByName(QStringLiteral("TipoConteudo")).AsString();
        EXPECT_TRUE(obrig == QLatin1String("S") || obrig == QLatin1String("N"));
        EXPECT_TRUE(tipo == QLatin1String("S") || tipo == QLatin1String("N"));
        if (a == QLatin1String("ano_producao")) {
            EXPECT_EQ(tipo, QStringLiteral("N"));
        }
    }
    // QHash::operator[] inserts an empty set for a kind that has no rows, so a missing kind fails
    // both checks.
    for (int k = 1; k <= 30; ++k) {
        EXPECT_TRUE(atributos[k].contains(QStringLiteral("nome_producao"))) << k;
        EXPECT_TRUE(atributos[k].contains(QStringLiteral("ano_producao"))) << k;
    }
    // The rules of the export are found with exact keys.
    EXPECT_TRUE(r.Locate(QStringLiteral("AnoBase;IdTipoProducao;LmpcAttrName"),
                         QVariantList{QStringLiteral("2003"), 3, QStringLiteral("edicao_evento")}));
    EXPECT_EQ(r.FieldByName(QStringLiteral("Codigo")).AsInteger(), 18);
}

TEST(Instalacao, ErrorRulesNameTheWizardsPagesControlsAndTables)
{
    TClientDataSet e;
    instalada(e, QStringLiteral("Fl_MensagensErros"));
    // What every rule of one section must carry: the table and calculated fields its field names
    // refer to, and the frame, page, module, screen and focusable controls.
    struct Secao {
        const char* tabela;      // catalogue table the section checks
        const char* calculados;  // calculated fields of the module table, ';'-separated
        const char* regra;       // frame
        int pagina;
        const char* modulo;
        const char* tela;
        const char* controles;   // controls of the frame a rule may focus
    };
    // Keyed by the value of NME_TABELA, which holds section names here rather than catalogue table
    // names.
    const QHash<QString, Secao> secoes = {
        {QStringLiteral("Formacao"), {"Fl_Formacao_Maxima", "CADASTRO_INSTITUICAO;Nme_Pesquisador", "fraInicio", 0,
                                      "cdsFormacaoMaxima", "", "edtTitulacao;edtAno;edtPais;edtArea;btnAreaConhecButtonFormacaoMaior;edtInstituicao;edtSigla;chkTitulacaoIES;chkPosDoutorado;chkLivreDocente"}},
        {QStringLiteral("OutraAtuacao"), {"Fl_Outra_Atuacao", "", "fraOutrasAtuacoes", 2, "cdsOutraAtuacao", "grdOutrasAtuacoes",
                                          "grdOutrasAtuacoes;edtEntidade;edtAtividade;lucPaisOutra;edtUF;edtInstituicaoOutra;btnInstituicaoOutraAtuacao"}},
        {QStringLiteral("Treinamento"), {"En_Treinamento", "NIVEL", "fraFormacao", 1, "dstTreinamento", "grdTreinamento",
                                         "grdTreinamento;lucMesInicioTreinamento;speAnoInicioTreinamento;lucMesFimTreinamento;speAnoFimTreinamento;edtNivel;btnAreaConhecButtonTreinamento;edtNomeArea;btnGenInstituicao;edtInstituicaoTreinamento;edtSiglaInstituicao;edtPaisTreinamento"}},
        {QStringLiteral("ProducaoIntelectual"), {"Producao_EdicaoAnais", "", "fraProducao", 3, "cdsProducoesSelecionadas",
                                                 "grdProducaoCT", "grdProducaoCT"}},
    };
    QSet<int> numeros;
    QHash<QString, int> porSecao;
    for (e.First(); !e.Eof(); e.Next()) {
        auto s = [&](const char* f) { return e.FieldByName(QString::fromLatin1(f)).AsString(); };
        const int seq = e.FieldByName(QStringLiteral("SEQ_MSG")).AsInteger();
        SCOPED_TRACE("rule " + std::to_string(seq));
        EXPECT_FALSE(numeros.contains(seq));
        numeros.insert(seq);
        // Asserted first, because the const operator[] below would otherwise return a default
        // Secao with null pointers.
        ASSERT_TRUE(secoes.contains(s("NME_TABELA")));
        const Secao& sec = secoes[s("NME_TABELA")];
        porSecao[s("NME_TABELA")]++;
        const dexcat::TTabela& tab = dexcat::Tabela(QString::fromLatin1(sec.tabela));
        const QStringList calc = QString::fromLatin1(sec.calculados).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // A field counts as existing if the section's catalogue table has it, or if it is among
        // the calculated fields, compared without case.
        auto existe = [&](const QString& campo) { return tab.campo(campo) || calc.contains(campo, Qt::CaseInsensitive); };
        EXPECT_FALSE(s("NME_MSG_SIST").isEmpty());
        EXPECT_EQ(s("NME_FORM"), QStringLiteral("fDexPrincipal"));
        EXPECT_EQ(s("NME_PASTA"), QStringLiteral("pgePasta"));
        EXPECT_EQ(e.FieldByName(QStringLiteral("NRO_PAGINA")).AsInteger(), sec.pagina);
        EXPECT_EQ(s("REGRA"), QString::fromLatin1(sec.regra));
        EXPECT_EQ(s("MODULO"), QString::fromLatin1(sec.modulo));
        EXPECT_EQ(s("TELA"), QString::fromLatin1(sec.tela));
        EXPECT_TRUE(QString::fromLatin1(sec.controles).split(QLatin1Char(';')).contains(s("NME_CAMPO_FOCUS")))
            << s("NME_CAMPO_FOCUS").toStdString();
        EXPECT_TRUE(existe(s("NME_CAMPO"))) << s("NME_CAMPO").toStdString();
        // The production section's title field lives in Fl_Producoes_Selecionadas rather than in
        // the section's own table.
        if (s("NME_TABELA") == QLatin1String("ProducaoIntelectual"))
            EXPECT_TRUE(dexcat::Tabela(QStringLiteral("Fl_Producoes_Selecionadas")).campo(s("NME_CAMPO_TITULO")));
        else
            EXPECT_TRUE(existe(s("NME_CAMPO_TITULO"))) << s("NME_CAMPO_TITULO").toStdString();
        const QString chaves = s("NME_CHAVES");
        EXPECT_TRUE(chaves.endsWith(QLatin1Char(';')));
        // The key list ends with ';'. For "A;B;", SkipEmptyParts drops the trailing empty part and
        // leaves two keys; between one and four are allowed.
        const QStringList lista = chaves.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        EXPECT_GE(lista.size(), 1);
        EXPECT_LE(lista.size(), 4);
        for (const QString& k : lista) EXPECT_TRUE(existe(k)) << k.toStdString();
    }
    // value() gives 0 for a section with no rules, so every section must have at least one.
    for (const QString& secao : secoes.keys()) EXPECT_GT(porSecao.value(secao), 0) << secao.toStdString();
}
