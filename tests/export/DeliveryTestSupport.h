#pragma once
// Helpers of the delivery tests: private tables and session folders with the session values
// of a sample professor, a recorder that answers the message dialogs, ZIP archives with any
// entry a hostile tool could write, and a file-size limit that makes writes fail.
#include "components/utkvCompress.h"
#include "components/utkvDialogs.h"
#include "environment/uDexGlobal.h"
#include "support/TestSupport.h"
#include "support/MensagensTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <deque>
#include <sys/resource.h>
#include <vector>

namespace deliverytest {

// Points the folders and session files at a private tree for the life of the object:
//   <raiz>/Tabelas/                          tables folder (+ Originais/ when asked)
//   <raiz>/Tabelas/MariaSILVA_31004016002P7_2003/   session folder
class Pastas {
public:
    Pastas()
    {
        m_tabelas = m_dir.path() + QStringLiteral("/Tabelas/");
        m_nome = QStringLiteral("MariaSILVA_31004016002P7_2003");
        m_sessao = m_tabelas + m_nome + QLatin1Char('/');
        QDir().mkpath(m_sessao);
        m_ambiente = Ambiente();
        m_slots = DadosSessao;
        TDexAmbiente& a = Ambiente();
        a.pastaTabelas = m_tabelas;
        a.pastaSessao = m_sessao;
        a.nomePastaSessao = m_nome;
        a.arquivoReferencia = m_tabelas + QStringLiteral("ProQuorelProfessor.cfg");
        a.arquivoBackupSessao = m_tabelas + m_nome + QStringLiteral(".b1");
        a.arquivoCV = m_tabelas + QStringLiteral("7730512946813827.bcv");
        DadosSessao.fill(QVariant());
        DadosSessao[sesIdCV] = QStringLiteral("7730512946813827");
        DadosSessao[sesAnoBase] = QStringLiteral("2003");
        DadosSessao[sesNomeInstituicao] = QStringLiteral("Universidade Federal do Vale das Anhumas");
        DadosSessao[sesNomeCurso] = QStringLiteral("Ciência da Computação");
        DadosSessao[sesNomeProfessor] = QStringLiteral("Marília Conceição D'Ávila Prates");
        DadosSessao[sesCodCursoNorva] = QStringLiteral("31004016002P7");
    }
    ~Pastas()
    {
        Ambiente() = m_ambiente;
        DadosSessao = m_slots;
    }
    QString raiz() const { return m_dir.path(); }
    const QString& tabelas() const { return m_tabelas; }
    const QString& sessao() const { return m_sessao; }
    const QString& nomeSessao() const { return m_nome; }
    QString referencia() const { return Ambiente().arquivoReferencia; }
    QString copiaSessao() const { return Ambiente().arquivoBackupSessao; }
    QString originais() const { return m_tabelas + QStringLiteral("Originais/"); }

private:
    testsupport::ScopedSettingsRoot m_raiz;
    QTemporaryDir m_dir;
    QString m_tabelas, m_sessao, m_nome;
    TDexAmbiente m_ambiente;
    std::array<QVariant, kDadosSessaoSlots> m_slots;
};

// A question nobody scripted is cancelled.
struct Mensagens : testsupport::GravadorMensagens {
    Mensagens() : GravadorMensagens(mrCancel) {}
};

// Every file below a folder, relative path -> bytes.
inline std::map<QString, QByteArray> conteudo(const QString& pasta)
{
    std::map<QString, QByteArray> r;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString c = it.next();
        r[QDir(pasta).relativeFilePath(c)] = testsupport::readFile(c);
    }
    return r;
}

inline QStringList nomes(const QList<TEntradaCompactada>& l)
{
    QStringList r;
    for (const auto& e : l) r << e.nome;
    return r;
}

// Bytes that a text transfer or a careless copy would damage.
inline QByteArray bytesDificeis(int n, int semente)
{
    QByteArray b;
    for (int k = 0; k < 256; ++k) b += char(k);
    b += "\r\n\x1A\0PK\x03\x04SPIS\x1ALH5";
    quint32 x = quint32(semente) * 2654435761u + 1;
    for (int k = 0; k < n; ++k) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b += char(x & 0xFF);
    }
    return b;
}

// An entry of a hand-made ZIP archive.
struct EntradaZip {
    EntradaZip(QByteArray n, QByteArray d = {}, unsigned t = AE_IFREG, QByteArray a = {})
        : nome(std::move(n)), dados(std::move(d)), tipo(t), alvo(std::move(a)) {}
    QByteArray nome;            // raw name bytes, exactly as stored
    QByteArray dados;
    unsigned tipo;              // AE_IFREG, AE_IFDIR, AE_IFLNK
    QByteArray alvo;            // link target
};

// Writes a ZIP archive with these entries; with `nossoInicio` our kind's eight bytes come first.
inline void gravaZip(const QString& caminho, const std::vector<EntradaZip>& entradas, bool nossoInicio = false)
{
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_bytes_per_block(a, 0);
    QByteArray saida;
    archive_write_open(
        a, &saida, nullptr,
        [](struct archive*, void* d, const void* b, size_t n) -> la_ssize_t {
            static_cast<QByteArray*>(d)->append(static_cast<const char*>(b), qsizetype(n));
            return la_ssize_t(n);
        },
        nullptr);
    for (const EntradaZip& x : entradas) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, x.nome.constData());
        archive_entry_set_filetype(e, x.tipo);
        archive_entry_set_perm(e, x.tipo == AE_IFDIR ? 0755 : 0644);
        if (x.tipo == AE_IFLNK) archive_entry_set_symlink(e, x.alvo.constData());
        archive_entry_set_size(e, x.tipo == AE_IFREG ? x.dados.size() : 0);
        archive_entry_set_mtime(e, 1700000000, 0);
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
        if (x.tipo == AE_IFREG && !x.dados.isEmpty())
            archive_write_data(a, x.dados.constData(), size_t(x.dados.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    testsupport::writeFile(caminho, (nossoInicio ? InicioLH5() : QByteArray()) + saida);
}

// An entry of a ZIP archive written byte by byte, saying what it likes about itself.
struct EntradaDeclarada {
    QByteArray nome;
    QByteArray dados;
    qint64 tamanhoDito = -1;    // the unpacked size the headers state; -1: the true one
    bool crcErrado = false;     // a checksum that does not match the data
};

inline quint32 crc32(const QByteArray& b)
{
    quint32 c = 0xFFFFFFFFu;
    for (char ch : b) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A ZIP archive of stored entries written by hand (local headers, central directory, end
// record), so that sizes and checksums can lie; with `nossoInicio`, our kind's eight bytes first.
inline void gravaZipDeclarado(const QString& caminho, const std::vector<EntradaDeclarada>& entradas, bool nossoInicio = false)
{
    QByteArray z, central;
    auto u16 = [](QByteArray& b, quint32 v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); };
    auto u32 = [&](QByteArray& b, quint32 v) { u16(b, v & 0xFFFF); u16(b, v >> 16); };
    for (const EntradaDeclarada& e : entradas) {
        const quint32 crc = crc32(e.dados) ^ (e.crcErrado ? 0x5A5A5A5Au : 0u);
        const quint32 dito = quint32(e.tamanhoDito < 0 ? e.dados.size() : e.tamanhoDito);
        const quint32 offset = quint32(z.size());
        u32(z, 0x04034b50); u16(z, 20); u16(z, 0x0800); u16(z, 0); u16(z, 0); u16(z, 0x5821);
        u32(z, crc); u32(z, dito); u32(z, dito); u16(z, quint32(e.nome.size())); u16(z, 0);
        z += e.nome;
        z += e.dados;
        u32(central, 0x02014b50); u16(central, 0x031E); u16(central, 20); u16(central, 0x0800); u16(central, 0);
        u16(central, 0); u16(central, 0x5821); u32(central, crc); u32(central, dito); u32(central, dito);
        u16(central, quint32(e.nome.size())); u16(central, 0); u16(central, 0); u16(central, 0); u16(central, 0);
        u32(central, 0100644u << 16); u32(central, offset);
        central += e.nome;
    }
    const quint32 inicioCentral = quint32(z.size());
    z += central;
    u32(z, 0x06054b50); u16(z, 0); u16(z, 0); u16(z, quint32(entradas.size())); u16(z, quint32(entradas.size()));
    u32(z, quint32(central.size())); u32(z, inicioCentral); u16(z, 0);
    testsupport::writeFile(caminho, (nossoInicio ? InicioLH5() : QByteArray()) + z);
}

// Every entry of a folder, hidden ones and folders included (relative names, sorted).
inline QStringList tudoEm(const QString& pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) r << QDir(pasta).relativeFilePath(it.next());
    r.sort();
    return r;
}

// While alive, no file of this process may grow beyond `bytes`: writes past it fail (EFBIG).
class LimiteArquivo {
public:
    explicit LimiteArquivo(rlim_t bytes)
    {
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_antes);
        rlimit novo = m_antes;
        novo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    ~LimiteArquivo()
    {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }
    LimiteArquivo(const LimiteArquivo&) = delete;
    LimiteArquivo& operator=(const LimiteArquivo&) = delete;

private:
    rlimit m_antes{};
    void (*m_sinal)(int) = nullptr;
};

// Files of a folder whose names show a temporary file of an atomic write.
inline QStringList temporarios(const QString& pasta)
{
    return QDir(pasta).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden);
}

} // namespace deliverytest
