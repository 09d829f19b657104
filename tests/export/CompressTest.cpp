// Archives of working-store files: our kind written and read back byte for byte, kind
// detection, ZIP archives made by the zip tool, hostile entries, failed writes.
#include "components/utkvCompress.h"

#include "DeliveryTestSupport.h"

#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

using namespace deliverytest;

namespace {

// Builds a QString from UTF-8 bytes. File names with accented letters and the expected Portuguese
// messages are written as UTF-8 literals and pass through here.
QString u(const char* s) { return QString::fromUtf8(s); }

// Each test gets its own temporary tree. origem holds the files to pack, destino is where archives
// are expanded, and fora sits beside destino as the place hostile entries aim at, so it must stay
// empty.
class Arquivos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp ends the test at once if no temporary folder could be made, so no test
        // runs against empty paths.
        ASSERT_TRUE(m_dir.isValid());
        m_origem = m_dir.path() + QStringLiteral("/origem/");
        m_destino = m_dir.path() + QStringLiteral("/destino/");
        m_fora = m_dir.path() + QStringLiteral("/fora/");
        // destino is not created here. Tests such as UnknownOrShortStart check that a refused
        // expansion did not create or fill it.
        QDir().mkpath(m_origem);
        QDir().mkpath(m_fora);
    }
    // Writes the bytes under origem and returns the full path, so a list of files to pack can be
    // built inline.
    QString arquivo(const QString& nome, const QByteArray& dados)
    {
        testsupport::writeFile(m_origem + nome, dados);
        return m_origem + nome;
    }
    // Archives are placed at the top of the temporary tree, outside origem and destino. This keeps
    // them out of the file maps that conteudo compares.
    QString caminho(const QString& nome) const { return m_dir.path() + QLatin1Char('/') + nome; }

    QTemporaryDir m_dir;
    QString m_origem, m_destino, m_fora;
};

// Tests that need the external zip tool skip when it is not on the PATH.
bool temZip() { return !QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty(); }

} // namespace

TEST_F(Arquivos, RoundTripIsByteExactAndStartsWithOurEightBytes)
{
    // Covers a large pseudo-random file, an empty file, a name with non-ASCII letters, and a page
    // of 17 bytes repeated 50000 times (850000 bytes).
    const QStringList lista = {
        arquivo(QStringLiteral("En_Pais.cds"), bytesDificeis(300000, 1)),
        arquivo(QStringLiteral("Vazio.cds"), QByteArray()),
        arquivo(u("Ação_Conceição.cds"), bytesDificeis(10, 2)),
        arquivo(QStringLiteral("Visualizador.htm"), QByteArray("<html>\r\n</html>\r\n").repeated(50000)),
    };
    const QString cfg = caminho(QStringLiteral("ProQuorelProfessor.cfg"));
    // Compacta returns how many files it packed: here 4, the empty one included.
    EXPECT_EQ(TtkvCompress::Compacta(cfg, lista), 4);

    const QByteArray bytes = testsupport::readFile(cfg);
    // The archive must begin with these exact eight bytes. The length is given so the embedded
    // control byte is kept as data.
    EXPECT_EQ(bytes.left(8), QByteArray("SPIS\x1ALH5", 8));
    // Kind detection reads only the file's start, so the eight bytes above are enough to report
    // LH5.
    EXPECT_EQ(TipoCompactacao(cfg), TTipoCompactacao::LH5);
    // Compressed: the repetitive page (850 000 bytes) takes little room.
    EXPECT_LT(bytes.size(), 300000 + 50000);

    // Lista is expected to return the entries in the order they were given to Compacta.
    const QList<TEntradaCompactada> entradas = TtkvCompress::Lista(cfg);
    EXPECT_EQ(nomes(entradas), (QStringList{QStringLiteral("En_Pais.cds"), QStringLiteral("Vazio.cds"),
                                            u("Ação_Conceição.cds"), QStringLiteral("Visualizador.htm")}));
    // The arquivo flag marks a regular file. Links and folders report false, as
    // LinksAndFoldersAreNeverExpanded shows.
    for (const auto& e : entradas) EXPECT_TRUE(e.arquivo);
    EXPECT_EQ(entradas[1].tamanho, 0);

    std::vector<QString> vistos;
    // With flat names (true) the callback runs once per file. The position starts at 1 and must
    // equal the count seen so far plus one, which proves the order and that no file is reported
    // twice.
    EXPECT_EQ(TtkvCompress::Expande(cfg, m_destino, true,
                                    [&](int posicao, int total, const QString& nome) {
                                        EXPECT_EQ(total, 4);
                                        EXPECT_EQ(posicao, int(vistos.size()) + 1);
                                        vistos.push_back(nome);
                                    }),
              4);
    EXPECT_EQ(vistos.size(), 4u);
    // Compares relative path to bytes for every file, so a single changed byte or a missing empty
    // file fails the test.
    EXPECT_EQ(conteudo(m_destino), conteudo(m_origem));
}

// Checks that the bytes after the eight-byte start form a plain ZIP stream that an outside tool
// can read.
TEST_F(Arquivos, WhatFollowsOurStartIsAPlainZipStream)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) GTEST_SKIP() << "unzip not installed";
    const QString cfg = caminho(QStringLiteral("a.cfg"));
    TtkvCompress::Compacta(cfg, {arquivo(QStringLiteral("Fl_A.cds"), bytesDificeis(5000, 3))});
    const QString zip = caminho(QStringLiteral("a.zip"));
    // Drops the first eight bytes so unzip sees only the stream that follows them.
    testsupport::writeFile(zip, testsupport::readFile(cfg).mid(8));
    QProcess p;
    // With -p, unzip writes the named entry's bytes to standard output, so they can be compared
    // with the packed data.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("Fl_A.cds")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput(), bytesDificeis(5000, 3));
}

// TipoPeloInicio decides the kind from a byte array. The cases cover exact and longer starts,
// truncated starts, wrong letter case, and other formats' signatures.
TEST(TipoDoArquivo, DecidedByTheFirstBytes)
{
    // One starting byte sequence and the kind it must be classified as.
    struct Caso {
        QByteArray inicio;
        TTipoCompactacao tipo;
    };
    const Caso casos[] = {
        {QByteArray("SPIS\x1ALH5", 8), TTipoCompactacao::LH5},
        {QByteArray("SPIS\x1ALH5 and more", 17), TTipoCompactacao::LH5},
        {QByteArray("PK\x03\x04", 4), TTipoCompactacao::ZIP},         // only four bytes are looked at
        {QByteArray("PK\x03\x04\x14\0\0\0", 8), TTipoCompactacao::ZIP},
        {QByteArray("PK\x05\x06", 4), TTipoCompactacao::Desconhecido},  // an empty ZIP starts otherwise
        {QByteArray("SPIS\x1ALH", 7), TTipoCompactacao::Desconhecido},   // shorter than eight
        {QByteArray("SPIS\x1ALH6", 8), TTipoCompactacao::Desconhecido},
        {QByteArray("spis\x1Alh5", 8), TTipoCompactacao::Desconhecido},
        {QByteArray("PK\x03", 3), TTipoCompactacao::Desconhecido},
        {QByteArray(), TTipoCompactacao::Desconhecido},
        {QByteArray("\x1F\x8B\x08\0\0\0\0\0", 8), TTipoCompactacao::Desconhecido},  // gzip
    };
    // On failure, the start is printed in hex, because most cases hold unprintable bytes.
    for (const Caso& c : casos)
        EXPECT_EQ(TipoPeloInicio(c.inicio), c.tipo) << c.inicio.toHex().toStdString();
}

TEST_F(Arquivos, UnknownOrShortStartRaisesTheMessageWithTheArchiveName)
{
    // An empty file, a four-byte prefix of our start, an empty-ZIP start, and another format's
    // signature. None is a kind the reader accepts.
    const QByteArray inicios[] = {QByteArray(), QByteArray("SPIS"), QByteArray("PK\x05\x06", 4),
                                  QByteArray("Rar!\x1A\x07\x00 rest", 12)};
    // k gives each case its own file name, so each expected message names a different archive.
    int k = 0;
    for (const QByteArray& inicio : inicios) {
        const QString cfg = caminho(QStringLiteral("ProQuorelProfessor%1.cfg").arg(k++));
        testsupport::writeFile(cfg, inicio);
        // The unary plus turns each captureless lambda into a plain function pointer. Both
        // elements then share one type, which the braced list needs to deduce an initializer_list.
        for (auto chamada : {+[](const QString& a, const QString& d) { ExpandeArquivoCompactado(a, d, true); },
                             +[](const QString& a, const QString&) { ListaArquivoCompactado(a); }}) {
            try {
                chamada(cfg, m_destino);
                ADD_FAILURE() << "no exception for " << inicio.toHex().toStdString();
            } catch (const EtkvCompressTipo& e) {
                // The message is compared in full and must quote the archive path. The same text
                // is expected from both expansion and listing.
                EXPECT_EQ(e.message(), u("Tipo de compactação do arquivo \"%1\" não é suportado").arg(cfg));
            }
        }
    }
    // Passes if destino was never created, or exists but is empty.
    EXPECT_FALSE(QDir(m_destino).exists() && !QDir(m_destino).isEmpty());
}

TEST_F(Arquivos, MissingArchiveRaises)
{
    // A path that does not exist must raise EtkvCompress rather than return a count of zero.
    EXPECT_THROW(ExpandeArquivoCompactado(caminho(QStringLiteral("nao.cfg")), m_destino, true), EtkvCompress);
}

TEST_F(Arquivos, DamagedArchivesRaiseAndWriteNothing)
{
    const QString bom = caminho(QStringLiteral("bom.cfg"));
    TtkvCompress::Compacta(bom, {arquivo(QStringLiteral("A.cds"), bytesDificeis(20000, 4)),
                                 arquivo(QStringLiteral("B.cds"), bytesDificeis(20000, 5))});
    const QByteArray bytes = testsupport::readFile(bom);
    // Four cases: our start followed by garbage, the first half of a valid archive, our start
    // alone, and a ZIP header start with nothing after it.
    const QByteArray danificados[] = {
        InicioLH5() + QByteArray("not a zip stream at all"),
        bytes.left(bytes.size() / 2),   // cut in the middle: the directory at the end is gone
        bytes.left(8),
        QByteArray("PK\x03\x04", 4),     // a ZIP start and nothing after it
    };
    // All cases reuse one path, and each write replaces the previous file.
    for (const QByteArray& d : danificados) {
        const QString cfg = caminho(QStringLiteral("danificado.cfg"));
        testsupport::writeFile(cfg, d);
        try {
            // With flat names, any damaged case must raise EtkvCompress.
            ExpandeArquivoCompactado(cfg, m_destino, true);
            ADD_FAILURE() << "no exception for " << d.size() << " bytes";
        } catch (const EtkvCompressTipo&) {
            ADD_FAILURE() << "a damaged archive of our kind is not an unknown kind";
        } catch (const EtkvCompress& e) {
            EXPECT_TRUE(e.message().contains(cfg)) << e.message().toStdString();
        }
        // conteudo of a missing folder is an empty map, so this holds whether or not destino was
        // created.
        EXPECT_TRUE(conteudo(m_destino).empty());
    }
}

TEST_F(Arquivos, ZipMadeByTheZipToolIsReadEvenNamedCfg)
{
    // The archive is made by the external zip tool, not by this code, so the test skips without
    // it.
    if (!temZip()) GTEST_SKIP() << "zip not installed";
    arquivo(QStringLiteral("Fl_MesesAno.cds"), bytesDificeis(40000, 6));
    QDir().mkpath(m_origem + QStringLiteral("sub"));
    arquivo(QStringLiteral("sub/En_Curso.cds"), bytesDificeis(100, 7));
    const QString cfg = caminho(QStringLiteral("ProQuorelProfessor.cfg"));
    QProcess p;
    p.setWorkingDirectory(m_origem);
    // -r recurses into sub, -q silences output, and -X leaves out extra file attributes. Archiving
    // "." from origem stores names relative to it.
    p.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-X"), cfg, QStringLiteral(".")});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(cfg));
    // The file is named .cfg, yet its start is a ZIP header, so detection must say ZIP.
    EXPECT_EQ(TipoCompactacao(cfg), TTipoCompactacao::ZIP);

    const QList<TEntradaCompactada> l = ListaArquivoCompactado(cfg);
    // zip keeps the folder part in the stored name.
    EXPECT_TRUE(nomes(l).contains(QStringLiteral("sub/En_Curso.cds")));

    // Stored folders kept.
    EXPECT_EQ(ExpandeArquivoCompactado(cfg, m_destino, false), 2);
    // With folders kept, the tree matches origem exactly. The count of 2 shows that the folder
    // entry zip stores for sub is not counted as a file.
    EXPECT_EQ(conteudo(m_destino), conteudo(m_origem));

    // Bare names.
    const QString plano = m_dir.path() + QStringLiteral("/plano/");
    // With flat names, sub/En_Curso.cds lands directly in plano as En_Curso.cds.
    EXPECT_EQ(ExpandeArquivoCompactado(cfg, plano, true), 2);
    const auto c = conteudo(plano);
    // Exactly two files, so no folder or extra copy appears under plano.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c.at(QStringLiteral("En_Curso.cds")), bytesDificeis(100, 7));
    EXPECT_EQ(c.at(QStringLiteral("Fl_MesesAno.cds")), bytesDificeis(40000, 6));
    // Our own kind refuses to take a ZIP for itself.
    EXPECT_THROW(TtkvCompress::Expande(cfg, plano, true), EtkvCompressTipo);
}

// ---- Hostile archives --------------------------------------------------------------------------

struct CasoHostil {
    const char* nome;           // stored name
    // Passed to the expansion: true drops every folder part of the stored name.
    bool semCaminhos;
    const char* resultado;      // file expected below the destination; nullptr: archive refused
};

// Runs the hostile cases on the same temporary tree as Arquivos.
class Hostil : public Arquivos, public ::testing::WithParamInterface<CasoHostil> {};

TEST_P(Hostil, NothingLeavesTheDestination)
{
    const CasoHostil c = GetParam();
    // Each case runs twice: once as a bare ZIP named .zip, and once with our eight-byte start
    // named .cfg. This covers both readers.
    for (bool nosso : {false, true}) {
        const QString arq = caminho(nosso ? QStringLiteral("hostil.cfg") : QStringLiteral("hostil.zip"));
        // The first pass may have written files, so destino is cleared before the second.
        QDir(m_destino).removeRecursively();
        // A harmless entry comes before the hostile one. A refusal with an empty destino therefore
        // proves the whole archive was checked before any write.
        gravaZip(arq, {{QByteArray("Boa.cds"), QByteArray("boa")}, {QByteArray(c.nome), QByteArray("MAL")}}, nosso);
        if (!c.resultado) {
            // When folders are kept, parent steps, absolute paths and drive prefixes are refused
            // as EtkvCompressNome.
            EXPECT_THROW(ExpandeArquivoCompactado(arq, m_destino, c.semCaminhos), EtkvCompressNome) << c.nome;
            // Refused before anything was written.
            EXPECT_TRUE(conteudo(m_destino).empty()) << c.nome;
        } else {
            // With flat names such entries are reduced to their last part. With folders kept, "."
            // segments are dropped and backslashes act as separators.
            EXPECT_EQ(ExpandeArquivoCompactado(arq, m_destino, c.semCaminhos), 2) << c.nome;
            const auto d = conteudo(m_destino);
            // Checks that the key exists before at(), which would throw instead of reporting a
            // failure.
            ASSERT_EQ(d.count(QString::fromUtf8(c.resultado)), 1u) << c.nome;
            EXPECT_EQ(d.at(QString::fromUtf8(c.resultado)), QByteArray("MAL"));
            EXPECT_EQ(d.at(QStringLiteral("Boa.cds")), QByteArray("boa"));
        }
        EXPECT_TRUE(conteudo(m_fora).empty()) << c.nome;
        // destino is the tree's destino/ folder, so "../evil.cds" would land exactly here.
        EXPECT_FALSE(QFile::exists(m_dir.path() + QStringLiteral("/evil.cds"))) << c.nome;
    }
}

// A drive-relative name such as C:evil.cds is refused when folders are kept, but reduced to
// evil.cds with flat names.
INSTANTIATE_TEST_SUITE_P(
    Nomes, Hostil,
    ::testing::Values(
        CasoHostil{"../evil.cds", false, nullptr},
        CasoHostil{"../fora/evil.cds", false, nullptr},
        CasoHostil{"a/../../evil.cds", false, nullptr},
        CasoHostil{"..\\fora\\evil.cds", false, nullptr},
        CasoHostil{"/tmp/evil.cds", false, nullptr},
        CasoHostil{"C:\\evil.cds", false, nullptr},
        CasoHostil{"C:evil.cds", false, nullptr},
        CasoHostil{"../evil.cds", true, "evil.cds"},
        CasoHostil{"../../fora/evil.cds", true, "evil.cds"},
        CasoHostil{"/tmp/evil.cds", true, "evil.cds"},
        CasoHostil{"C:\\dados\\evil.cds", true, "evil.cds"},
        CasoHostil{"C:evil.cds", true, "evil.cds"},
        CasoHostil{"sub/./dir/evil.cds", false, "sub/dir/evil.cds"},
        CasoHostil{"sub\\evil.cds", false, "sub/evil.cds"},
        CasoHostil{"./evil.cds", false, "evil.cds"}));

TEST_F(Arquivos, LinksAndFoldersAreNeverExpanded)
{
    const QString arq = caminho(QStringLiteral("links.zip"));
    // A link entry pointing into fora, a folder entry and one regular file.
    gravaZip(arq, {
                      {QByteArray("ligacao.cds"), {}, AE_IFLNK, (m_fora + QStringLiteral("alvo.cds")).toUtf8()},
                      {QByteArray("pasta/"), {}, AE_IFDIR, {}},
                      {QByteArray("Boa.cds"), QByteArray("boa")},
                  });
    // Listing shows all three entries. Only the regular file has the arquivo flag set.
    const QList<TEntradaCompactada> l = ListaArquivoCompactado(arq);
    ASSERT_EQ(l.size(), 3);
    EXPECT_FALSE(l[0].arquivo);
    EXPECT_FALSE(l[1].arquivo);
    EXPECT_TRUE(l[2].arquivo);
    for (bool semCaminhos : {true, false}) {
        QDir(m_destino).removeRecursively();
        // In both modes only Boa.cds is written and counted. The folder entry is not created even
        // when folders are kept.
        EXPECT_EQ(ExpandeArquivoCompactado(arq, m_destino, semCaminhos), 1);
        // Hidden and system entries are included, so a link left behind would also be caught here.
        EXPECT_EQ(QDir(m_destino).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                  QStringList{QStringLiteral("Boa.cds")});
    }
    EXPECT_TRUE(conteudo(m_fora).empty());
}

TEST_F(Arquivos, AFolderOfTheDestinationThatIsALinkIsNotFollowed)
{
    QDir().mkpath(m_destino);
    // destino/sub is made a link to fora.
    ASSERT_TRUE(QFile::link(m_fora, m_destino + QStringLiteral("sub")));
    const QString arq = caminho(QStringLiteral("sub.zip"));
    // Upper-case SUB matches the existing sub, because names in another letter case map onto
    // existing entries. The link must be detected despite the different case.
    gravaZip(arq, {{QByteArray("SUB/evil.cds"), QByteArray("MAL")}});
    EXPECT_THROW(ExpandeArquivoCompactado(arq, m_destino, false), EtkvCompressNome);
    EXPECT_TRUE(conteudo(m_fora).empty());
}

TEST_F(Arquivos, AFileThatIsALinkIsReplacedNotWrittenThrough)
{
    QDir().mkpath(m_destino);
    testsupport::writeFile(m_fora + QStringLiteral("alvo.cds"), "intacto");
    // The destination file is a link into fora, whose target holds known text.
    ASSERT_TRUE(QFile::link(m_fora + QStringLiteral("alvo.cds"), m_destino + QStringLiteral("En_Pais.cds")));
    const QString cfg = caminho(QStringLiteral("a.cfg"));
    TtkvCompress::Compacta(cfg, {arquivo(QStringLiteral("En_Pais.cds"), "novo")});
    // The link is replaced by a regular file, and the target in fora keeps its old bytes.
    EXPECT_EQ(ExpandeArquivoCompactado(cfg, m_destino, true), 1);
    EXPECT_EQ(testsupport::readFile(m_fora + QStringLiteral("alvo.cds")), QByteArray("intacto"));
    EXPECT_FALSE(QFileInfo(m_destino + QStringLiteral("En_Pais.cds")).isSymLink());
    EXPECT_EQ(testsupport::readFile(m_destino + QStringLiteral("En_Pais.cds")), QByteArray("novo"));
}

TEST_F(Arquivos, ANameInOtherLetterCaseReplacesTheExistingFile)
{
    // Existing names are in upper case. The archive uses lower or mixed case for the same paths.
    QDir().mkpath(m_destino + QStringLiteral("SUB"));
    testsupport::writeFile(m_destino + QStringLiteral("FL_OUTRA_ATUACAO.CDS"), "velho");
    testsupport::writeFile(m_destino + QStringLiteral("SUB/X.cds"), "velho");
    const QString arq = caminho(QStringLiteral("caixa.zip"));
    gravaZip(arq, {{QByteArray("Fl_Outra_Atuacao.cds"), QByteArray("novo")},
                   {QByteArray("sub/x.CDS"), QByteArray("novo2")}});
    // The new contents go into the existing names, and their letter case is kept.
    EXPECT_EQ(ExpandeArquivoCompactado(arq, m_destino, false), 2);
    const auto d = conteudo(m_destino);
    // Two files, so no second file in the archive's letter case was created beside the old one.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d.at(QStringLiteral("FL_OUTRA_ATUACAO.CDS")), QByteArray("novo"));
    EXPECT_EQ(d.at(QStringLiteral("SUB/X.cds")), QByteArray("novo2"));
    // Names matching "*.tmp-*" are scratch files of an atomic write. None may remain.
    EXPECT_TRUE(temporarios(m_destino).isEmpty());
}

// ---- Failed writes ------------------------------------------------------------------------------

TEST_F(Arquivos, AFailedPackingLeavesTheOldArchiveIntact)
{
    // The first archive is the baseline the failed packings must not disturb.
    const QString cfg = caminho(QStringLiteral("ProQuorelProfessor.cfg"));
    TtkvCompress::Compacta(cfg, {arquivo(QStringLiteral("Antigo.cds"), "antigo")});
    const QByteArray antes = testsupport::readFile(cfg);

    // A file of the list is missing.
    EXPECT_THROW(TtkvCompress::Compacta(cfg, {arquivo(QStringLiteral("A.cds"), "a"), m_origem + QStringLiteral("Sumiu.cds")}),
                 EtkvCompress);
    EXPECT_EQ(testsupport::readFile(cfg), antes);

    // The disk refuses to take the new archive.
    const QString grande = arquivo(QStringLiteral("Grande.cds"), bytesDificeis(400000, 8));
    {
        // RLIMIT_FSIZE stops any file of this process at 4096 bytes. The 400000 pseudo-random
        // bytes cannot compress below that, so the new archive's write fails.
        LimiteArquivo limite(4096);
        EXPECT_THROW(TtkvCompress::Compacta(cfg, {grande}), EtkvCompress);
    }
    // The old archive is unchanged byte for byte and can still be listed.
    EXPECT_EQ(testsupport::readFile(cfg), antes);
    // The scratch file of the failed write is removed from the archive's folder.
    EXPECT_TRUE(temporarios(m_dir.path()).isEmpty());
    EXPECT_EQ(nomes(TtkvCompress::Lista(cfg)), QStringList{QStringLiteral("Antigo.cds")});
}

TEST_F(Arquivos, AFailedExpansionLeavesNoHalfWrittenFile)
{
    QDir().mkpath(m_destino);
    // Grande.cds already exists in destino. The failed expansion must leave its old text in place.
    testsupport::writeFile(m_destino + QStringLiteral("Grande.cds"), "anterior");
    const QString cfg = caminho(QStringLiteral("a.cfg"));
    TtkvCompress::Compacta(cfg, {arquivo(QStringLiteral("Grande.cds"), bytesDificeis(400000, 9))});
    {
        // The expanded 400000 bytes exceed the 4096-byte limit, so writing Grande.cds fails
        // partway.
        LimiteArquivo limite(4096);
        EXPECT_THROW(ExpandeArquivoCompactado(cfg, m_destino, true), EtkvCompress);
    }
    EXPECT_EQ(testsupport::readFile(m_destino + QStringLiteral("Grande.cds")), QByteArray("anterior"));
    EXPECT_TRUE(temporarios(m_destino).isEmpty());
}

// ---- Archives that must be refused whole ------------------------------------------------------

// What the entries say they hold is added up before anything is written: a single entry of
// 2 GiB, or 3,000 entries of 400 KB, is refused and the destination stays as it was.
TEST_F(Arquivos, AnArchiveThatSaysItUnpacksBeyondTheLimitIsRefusedBeforeAnyWrite)
{
    std::vector<EntradaDeclarada> muitas;
    // Each entry states 409600 bytes but holds one. 3000 of them total 1228800000, beyond the
    // 1073741824 limit named in the message.
    for (int k = 0; k < 3000; ++k) muitas.push_back({QStringLiteral("T%1.cds").arg(k).toUtf8(), "x", 400 * 1024});
    // 2 GiB is 2147483648 bytes, which still fits the 32-bit size field of the handwritten
    // headers.
    const std::pair<const char*, std::vector<EntradaDeclarada>> casos[] = {
        {"uma de 2 GiB", {{"Pequena.cds", "p"}, {"Grande.cds", "g", qint64(2) << 30}}},
        {"3000 de 400 KB", muitas},
    };
    QDir().mkpath(m_destino);
    // The first case also has a Pequena.cds entry, so this old file must survive it.
    testsupport::writeFile(m_destino + QStringLiteral("Pequena.cds"), "anterior");
    const QStringList antes = tudoEm(m_destino);
    for (const auto& [nome, entradas] : casos) {
        // Labels each failure with its case name.
        SCOPED_TRACE(nome);
        const QString b1 = caminho(QStringLiteral("grande.b1"));
        gravaZipDeclarado(b1, entradas, true);
        // Listing still succeeds. Only expansion checks the stated total.
        ASSERT_EQ(TtkvCompress::Lista(b1).size(), qsizetype(entradas.size()));
        // The counter staying 0 shows the refusal came before the first entry was reported.
        int progresso = 0;
        try {
            TtkvCompress::Expande(b1, m_destino, true, [&](int, int, const QString&) { ++progresso; });
            ADD_FAILURE() << "expanded";
        } catch (const EtkvCompress& e) {
            EXPECT_EQ(e.message(), u("O arquivo compactado \"%1\" expande-se além do limite de 1073741824 bytes.").arg(b1));
        }
        EXPECT_EQ(progresso, 0);
        EXPECT_EQ(tudoEm(m_destino), antes);
        EXPECT_EQ(testsupport::readFile(m_destino + QStringLiteral("Pequena.cds")), QByteArray("anterior"));
    }
}

// An archive found damaged after some files were read leaves nothing of them: not the new
// files, not the replaced ones, not the scratch folder.
TEST_F(Arquivos, AnArchiveRefusedMidwayLeavesTheDestinationAsItWas)
{
    QDir().mkpath(m_destino + QStringLiteral("sub"));
    testsupport::writeFile(m_destino + QStringLiteral("A.cds"), "anterior");
    const auto antes = conteudo(m_destino);
    const QStringList nomesAntes = tudoEm(m_destino);
    const QString b1 = caminho(QStringLiteral("danificado.b1"));
    // The third entry keeps its true size but has a wrong checksum. The damage is therefore found
    // only after A.cds and sub/B.cds were read.
    gravaZipDeclarado(b1, {{"A.cds", bytesDificeis(5000, 1)}, {"sub/B.cds", bytesDificeis(5000, 2)},
                           {"C.cds", bytesDificeis(5000, 3), -1, true}});
    // Both modes are checked. The flat mode would put B.cds at the top, and it must not appear
    // there either.
    for (bool semCaminhos : {true, false}) {
        try {
            ExpandeArquivoCompactado(b1, m_destino, semCaminhos);
            ADD_FAILURE() << "a wrong checksum went unnoticed";
        } catch (const EtkvCompress& e) {
            EXPECT_TRUE(e.message().contains(b1)) << e.message().toStdString();
        }
        // Contents and the full name list must match the snapshots, so no new file, replaced file
        // or scratch folder remains.
        EXPECT_EQ(conteudo(m_destino), antes);
        EXPECT_EQ(tudoEm(m_destino), nomesAntes);
    }
    // The same archive without the damaged entry goes in whole.
    gravaZipDeclarado(b1, {{"A.cds", "novo A"}, {"sub/B.cds", "novo B"}});
    // Without the damaged entry, both files are written, A.cds is replaced, and B.cds goes into
    // the existing sub.
    EXPECT_EQ(ExpandeArquivoCompactado(b1, m_destino, false), 2);
    EXPECT_EQ(testsupport::readFile(m_destino + QStringLiteral("A.cds")), QByteArray("novo A"));
    EXPECT_EQ(testsupport::readFile(m_destino + QStringLiteral("sub/B.cds")), QByteArray("novo B"));
    // tudoEm sorts, so the folder sub sits between the two files.
    EXPECT_EQ(tudoEm(m_destino), (QStringList{"A.cds", "sub", "sub/B.cds"}));
}

// Only the names the caller accepts are expanded (the reference archive takes tables, never
// a backup, a log or an archive); the others are skipped, and not counted in the progress.
TEST_F(Arquivos, OnlyAcceptedNamesAreExpanded)
{
    QDir().mkpath(m_destino);
    // An existing file in destino shares its name with an archive entry. It must keep its old
    // bytes.
    testsupport::writeFile(m_destino + QStringLiteral("MariaSILVA_31004016002P7_2003.b1"), "backup do professor");
    const QString cfg = caminho(QStringLiteral("ProQuorelProfessor.cfg"));
    // Five entries: two tables (one inside a folder), a backup, a log, and an entry named like the
    // archive itself.
    gravaZip(cfg, {{"En_Pais.cds", "paises"}, {"MariaSILVA_31004016002P7_2003.b1", "13 bytes ruins"},
                   {"ProQuorel.log", "log"}, {"pasta/En_Curso.cds", "cursos"}, {"ProQuorelProfessor.cfg", "eu"}},
             true);
    QStringList vistos;
    // The filter sees the name after the folder is dropped, and accepts .cds in any letter case.
    // Skipped entries are not counted in the total.
    EXPECT_EQ(ExpandeArquivoCompactado(cfg, m_destino, true,
                                       [&](int p, int t, const QString& n) { vistos << QStringLiteral("%1/%2 %3").arg(p).arg(t).arg(n); },
                                       [](const QString& nome) { return nome.endsWith(QLatin1String(".cds"), Qt::CaseInsensitive); }),
              2);
    // The total is 2, the accepted entries only. Positions follow the archive order.
    EXPECT_EQ(vistos, (QStringList{"1/2 En_Pais.cds", "2/2 En_Curso.cds"}));
    EXPECT_EQ(tudoEm(m_destino), (QStringList{"En_Curso.cds", "En_Pais.cds", "MariaSILVA_31004016002P7_2003.b1"}));
    EXPECT_EQ(testsupport::readFile(m_destino + QStringLiteral("MariaSILVA_31004016002P7_2003.b1")), QByteArray("backup do professor"));
}

// A FIFO in place of an archive is refused at once, whatever reads it.
TEST_F(Arquivos, AFifoInPlaceOfTheArchiveIsRefusedWithoutWaiting)
{
    // Opening a FIFO for reading blocks until a writer appears, so each reader must reject it by
    // its file type before opening.
    testsupport::FifoGuard fila(caminho(QStringLiteral("fila.b1")));
    // Four entry points: kind detection, listing, and both expansion paths.
    const std::function<void()> leituras[] = {
        [&] { TipoCompactacao(fila.path()); },
        [&] { ListaArquivoCompactado(fila.path()); },
        [&] { ExpandeArquivoCompactado(fila.path(), m_destino, true); },
        [&] { TtkvCompress::Expande(fila.path(), m_destino, true); },
    };
    for (const auto& leitura : leituras) {
        try {
            leitura();
            ADD_FAILURE() << "read";
        } catch (const EtkvCompress& e) {
            EXPECT_EQ(e.message(), u("Não foi possível ler o arquivo compactado \"%1\": não é um arquivo comum (é uma fila FIFO)").arg(fila.path()));
        }
    }
    // fila.waited() must stay false after all four reads.
    EXPECT_FALSE(fila.waited());
    // Nor is a FIFO among the files to pack waited on.
    testsupport::FifoGuard outra(m_origem + QStringLiteral("Fila.cds"));
    // A FIFO among the files to pack must raise EtkvCompress, and no archive file may be created.
    EXPECT_THROW(TtkvCompress::Compacta(caminho(QStringLiteral("x.cfg")), {outra.path()}), EtkvCompress);
    EXPECT_FALSE(outra.waited());
    EXPECT_FALSE(QFile::exists(caminho(QStringLiteral("x.cfg"))));
}

// A full disk while packing or unpacking is said as the system says it, naming the file; the
// old archive and the destination stay as they were.
TEST_F(Arquivos, AFullDiskIsSaidSoAndChangesNothing)
{
    const QString cfg = caminho(QStringLiteral("ProQuorelProfessor.cfg"));
    const QString grande = arquivo(QStringLiteral("Grande.cds"), bytesDificeis(400000, 8));
    TtkvCompress::Compacta(cfg, {arquivo(QStringLiteral("Antigo.cds"), "antigo")});
    const QByteArray antes = testsupport::readFile(cfg);
    // Two cases: the disk is full from the first byte, and it fills after 100000 bytes.
    for (qint64 aPartirDe : {qint64(0), qint64(100000)}) {
        // Writes to files of that name fail with ENOSPC from the given offset on.
        testsupport::WriteFaultScope discoCheio({QStringLiteral("ProQuorelProfessor.cfg")}, ENOSPC, aPartirDe);
        try {
            TtkvCompress::Compacta(cfg, {grande});
            ADD_FAILURE() << "packed";
        } catch (const EtkvCompress& e) {
            // The message names the archive path and the text for a full disk.
            EXPECT_EQ(e.message(), u("Não foi possível gravar %1: sem espaço em disco").arg(cfg)) << aPartirDe;
        }
        // After either failure, the old archive's bytes and the folder's lack of scratch files are
        // unchanged.
        EXPECT_EQ(testsupport::readFile(cfg), antes);
        EXPECT_TRUE(temporarios(m_dir.path()).isEmpty());
    }

    QDir().mkpath(m_destino);
    testsupport::writeFile(m_destino + QStringLiteral("Grande.cds"), "anterior");
    const QString b1 = caminho(QStringLiteral("s.b1"));
    // A.cds is packed ahead of Grande.cds, so it is expanded first.
    TtkvCompress::Compacta(b1, {arquivo(QStringLiteral("A.cds"), "a"), grande});
    // Only Grande.cds fails, after 4096 bytes.
    testsupport::WriteFaultScope discoCheio({QStringLiteral("Grande.cds")}, ENOSPC, 4096);
    try {
        ExpandeArquivoCompactado(b1, m_destino, true);
        ADD_FAILURE() << "expanded";
    } catch (const EtkvCompress& e) {
        EXPECT_EQ(e.message(), u("Não foi possível gravar %1Grande.cds: sem espaço em disco").arg(m_destino));
    }
    // destino holds only the old Grande.cds. The A.cds expanded before the failure is not left
    // behind.
    EXPECT_EQ(tudoEm(m_destino), QStringList{QStringLiteral("Grande.cds")});
    EXPECT_EQ(testsupport::readFile(m_destino + QStringLiteral("Grande.cds")), QByteArray("anterior"));
}
