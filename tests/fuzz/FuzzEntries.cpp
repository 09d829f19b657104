/*
 * Feeds raw fuzzer bytes to three readers of untrusted input: the table-file reader, the archive
 * reader and the settings store. Each reader is checked for the rules it must keep. Table bytes
 * are read as given and again with a coherent header. An accepted table is walked in every
 * declared index order and written and read back. Archive and settings bytes are first written
 * into one per-process scratch folder from rascunho(), which each entry empties with esvazia()
 * before returning, so one input never sees another's files. Refusals arrive as plat::Exception
 * and are swallowed. A broken rule calls falha(), which aborts so the fuzzer keeps the input.
 */
#include "FuzzEntries.h"

#include "components/utkvCompress.h"
#include "platform/ClientDataSet.h"
#include "platform/Exceptions.h"
#include "platform/SettingsStore.h"
#include "platform/TableFile_p.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fuzz {

namespace {

// One scratch folder per process, emptied after every input.
const QString& rascunho()
{
    // The lambda runs only on the first call, and the QTemporaryDir is itself static, so every
    // input reuses one folder that is removed at process exit. An invalid folder aborts because an
    // empty path would turn every later name into a file at the filesystem root.
    static const QString pasta = [] {
        static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/dex-fuzz-XXXXXX"));
        if (!dir.isValid()) {
            std::fprintf(stderr, "fuzz: no scratch folder\n");
            std::abort();
        }
        return dir.path();
    }();
    return pasta;
}

void esvazia(const QString& pasta)
{
    QDir d(pasta);
    // Hidden and system entries are listed too, so nothing an archive expanded survives into the
    // next input. A symlink to a folder is deleted as a link rather than recursed into, so
    // emptying never reaches outside the scratch folder.
    for (const QFileInfo& f : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (f.isDir() && !f.isSymLink()) QDir(f.filePath()).removeRecursively();
        else QFile::remove(f.filePath());
    }
}

void grava(const QString& caminho, const std::uint8_t* dados, std::size_t tamanho)
{
    QFile f(caminho);
    // Truncate is needed because the same file name is rewritten for every input. A short write
    // aborts, since the reader would otherwise see stale or partial bytes.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(dados), qint64(tamanho)) != qint64(tamanho)) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(caminho));
        std::abort();
    }
}

// Aborting rather than throwing keeps the readers' own catch blocks from swallowing a detected
// fault, and the fuzzer records it as a crash.
[[noreturn]] void falha(const char* motivo)
{
    std::fprintf(stderr, "fuzz: %s\n", motivo);
    std::abort();
}

// The same bytes with the header's payload size and both hashes recomputed.
QByteArray cabecalhoCoerente(QByteArray b)
{
    using namespace plat::tablefile;
    // Input shorter than a header gives an empty array, which TabelaArquivo takes as "no second
    // reading".
    if (b.size() < kHeaderSize) return {};
    char* h = b.data();
    // The payload size goes at offset 16 and the payload hash at 24. The header hash covers bytes
    // 0 to 31, including both fields just written, so it must be computed last. Example: an input
    // of kHeaderSize + 10 bytes gets size 10 and the hash of its last 10 bytes.
    const std::uint64_t tamanho = std::uint64_t(b.size() - kHeaderSize);
    const std::uint64_t hashDados = xxh64(h + kHeaderSize, std::size_t(tamanho));
    std::memcpy(h + 16, &tamanho, 8);
    std::memcpy(h + 24, &hashDados, 8);
    const std::uint64_t hashCabecalho = xxh64(h, 32);
    std::memcpy(h + 32, &hashCabecalho, 8);
    return b;
}

// Every cell of every row shown, as text and as a value.
void percorre(plat::TClientDataSet& t)
{
    // Reading every field both as text and as a variant exercises the conversions of each column
    // type the reader accepted.
    for (t.First(); !t.Eof(); t.Next())
        for (int c = 0; c < t.FieldCount(); ++c) {
            plat::TField& f = t.Fields(c);
            (void)f.AsString();
            (void)f.AsVariant();
        }
}

void leTabela(const QByteArray& bytes)
{
    plat::TClientDataSet t;
    try {
        t.SetData(bytes);
    } catch (const plat::Exception&) {
        return;   // refused: what the reader must do with bytes that are not a table
    }
    percorre(t);
    // The names are copied out first, so the loop below never iterates IndexDefs() while it
    // switches the active index.
    QStringList indices;
    for (const plat::TIndexDef& d : t.IndexDefs()) indices << d.Name;
    for (const QString& nome : indices) {
        try {
            // An index the file declares but the reader cannot apply is only a refusal, not a
            // fault.
            t.SetIndexName(nome);
            percorre(t);
        } catch (const plat::Exception&) {
        }
    }
    // Both Data() calls below are taken with no index selected, so the comparison does not depend
    // on the last order tried.
    t.SetIndexName(QString());
    // Written again and read again, the table must stay the same.
    const QByteArray primeira = t.Data();
    plat::TClientDataSet outra;
    try {
        // The first write, not the fuzz input, is the reference, because an accepted file need not
        // already be in the writer's own form.
        outra.SetData(primeira);
    } catch (const plat::Exception& e) {
        // The reader's reason is printed before aborting, so the crash log shows why the reread
        // failed.
        std::fprintf(stderr, "%s\n", e.what());
        falha("a table we wrote could not be read back");
    }
    if (outra.Data() != primeira) falha("a table changed on its way through a file");
}

} // namespace

void TabelaArquivo(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    leTabela(bytes);
    // The second reading happens only when the input was long enough and the header actually
    // changed, so an already coherent input is not decoded twice.
    const QByteArray coerente = cabecalhoCoerente(bytes);
    if (!coerente.isEmpty() && coerente != bytes) leTabela(coerente);
}

void ArquivoCompactado(const std::uint8_t* dados, std::size_t tamanho)
{
    const QString pasta = rascunho();
    const QString arquivo = pasta + QStringLiteral("/entrada.b1");
    const QString destino = pasta + QStringLiteral("/saida");
    grava(arquivo, dados, tamanho);
    // Listing runs first and on its own, so a fault in the listing code is caught even when every
    // expansion is refused.
    try {
        (void)ListaArquivoCompactado(arquivo);
    } catch (const plat::Exception&) {
    }
    const auto tabela = [](const QString& nome) { return nome.endsWith(QLatin1String(".cds"), Qt::CaseInsensitive); };
    // Three passes over the same file. Pass 0 drops stored folders, pass 1 keeps them, and pass 2
    // drops them and expands only names ending in ".cds" in any case.
    for (int vez = 0; vez < 3; ++vez) {
        const bool semCaminhos = vez != 1;
        const bool soTabelas = vez == 2;
        bool recusado = false;
        try {
            (void)ExpandeArquivoCompactado(arquivo, destino, semCaminhos, {}, soTabelas ? TFiltroExpansao(tabela) : TFiltroExpansao());
        } catch (const plat::Exception&) {
            recusado = true;
        }
        // Hidden and system names count too, because any leftover breaks the checks below.
        const QStringList dentro = QDir(destino).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // A refused archive leaves nothing behind, not even its scratch folder.
        if (recusado && !dentro.isEmpty()) falha("a refused archive left files in its destination");
        // Every name the filter would refuse must be absent. "a.CDS" passes the filter, "a.txt"
        // must never appear.
        if (soTabelas)
            for (const QString& n : dentro)
                if (!tabela(n)) falha("a name the filter refused was expanded");
        // Nothing may have been written outside the destination.
        const QStringList fora = QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Only the input file and the destination folder may sit in the scratch folder. Any other
        // name means an entry escaped destino, even through "..", an absolute path or a link.
        for (const QString& n : fora)
            if (n != QLatin1String("entrada.b1") && n != QLatin1String("saida")) falha("an archive wrote outside its folder");
        // The destination is removed after each pass, so the next pass's leftover check starts
        // from an empty folder.
        QDir(destino).removeRecursively();
    }
    esvazia(pasta);
}

void ArquivoConfiguracoes(const std::uint8_t* dados, std::size_t tamanho)
{
    const QString pasta = rascunho();
    const QString arquivo = pasta + QStringLiteral("/HKEY_LOCAL_MACHINE.json");
    grava(arquivo, dados, tamanho);
    {
        // The inner block ends the store's lifetime before esvazia empties the folder under it.
        plat::SettingsStore s(arquivo);
        const QString chave = QStringLiteral("\\SOFTWARE\\Vitrum\\ProQuorelProfessor\\Configuracoes");
        (void)s.keyExists(chave);
        (void)s.value(chave, QStringLiteral("Versao"));
        for (const QString& n : s.valueNames(chave)) (void)s.value(chave, n);
        (void)s.valueNames(QStringLiteral("\\software\\vitrum"));
        // The store may refuse the write with its own exception. Only a write that succeeds and
        // then reads back a different value is a fault.
        try {
            s.setValue(chave, QStringLiteral("Versao"), QStringLiteral("2.5.0"));
            if (s.value(chave, QStringLiteral("Versao")) != QVariant(QStringLiteral("2.5.0")))
                falha("a value written to the settings did not read back");
            (void)s.deleteValue(chave, QStringLiteral("versao"));
        } catch (const plat::Exception&) {
        }
    }
    esvazia(pasta);
}

} // namespace fuzz
