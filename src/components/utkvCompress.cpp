#include "components/utkvCompress.h"
#include "platform/Windows1252.h"

#include "platform/FileOps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <fcntl.h>
#include <locale.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kInicio[8] = {'S', 'P', 'I', 'S', '\x1A', 'L', 'H', '5'};
constexpr qint64 kBaseLH5 = 8;   // the ZIP stream of our kind starts after its eight bytes
constexpr qint64 kBloco = 64 * 1024;

// libarchive converts entry names through the thread's locale; under the "C" locale a name
// stored as UTF-8 with letters beyond ASCII cannot be read at all. Archives are therefore
// handled under a UTF-8 locale on this thread only, whatever the process uses.
class LocaleUtf8 {
public:
    LocaleUtf8()
    {
        static const locale_t utf8 = [] {
            locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(nullptr));
            if (!l) l = newlocale(LC_ALL_MASK, "en_US.UTF-8", locale_t(nullptr));
            return l;
        }();
        if (utf8) m_anterior = uselocale(utf8);
    }
    ~LocaleUtf8()
    {
        if (m_anterior) uselocale(m_anterior);
    }
    LocaleUtf8(const LocaleUtf8&) = delete;
    LocaleUtf8& operator=(const LocaleUtf8&) = delete;

private:
    locale_t m_anterior = locale_t(nullptr);
};

QString textoArchive(struct archive* a)
{
    const char* s = archive_error_string(a);
    return s ? QString::fromLocal8Bit(s) : QStringLiteral("erro desconhecido");
}

QString nomeEntrada(struct archive_entry* e)
{
    if (const char* u = archive_entry_pathname_utf8(e)) return QString::fromUtf8(u);
    if (const char* r = archive_entry_pathname(e)) {
        const QByteArray bruto(r);
        const QString utf8 = QString::fromUtf8(bruto);
        return utf8.contains(QChar::ReplacementCharacter) ? plat::DeWindows1252(bruto) : utf8;
    }
    return {};
}

// ---- Reading: a file seen from an offset on, so our kind's ZIP stream reads as a plain ZIP.

struct Fonte {
    QFile arquivo;
    qint64 base = 0;
    QByteArray bloco = QByteArray(int(kBloco), Qt::Uninitialized);
};

la_ssize_t le(struct archive*, void* dados, const void** buffer)
{
    auto* f = static_cast<Fonte*>(dados);
    const qint64 n = f->arquivo.read(f->bloco.data(), f->bloco.size());
    *buffer = f->bloco.constData();
    return n < 0 ? -1 : la_ssize_t(n);
}

la_int64_t salta(struct archive*, void* dados, la_int64_t pedido)
{
    auto* f = static_cast<Fonte*>(dados);
    const qint64 atual = f->arquivo.pos();
    const qint64 alvo = std::min(atual + pedido, f->arquivo.size());
    if (!f->arquivo.seek(alvo)) return 0;
    return alvo - atual;
}

la_int64_t posiciona(struct archive*, void* dados, la_int64_t deslocamento, int origem)
{
    auto* f = static_cast<Fonte*>(dados);
    qint64 alvo;
    switch (origem) {
    case SEEK_SET: alvo = f->base + deslocamento; break;
    case SEEK_CUR: alvo = f->arquivo.pos() + deslocamento; break;
    case SEEK_END: alvo = f->arquivo.size() + deslocamento; break;
    default: return ARCHIVE_FATAL;
    }
    if (alvo < f->base || !f->arquivo.seek(alvo)) return ARCHIVE_FATAL;
    return alvo - f->base;
}

// Opens an archive for reading: only a regular file (a FIFO in its place would hang the run).
void abreArquivo(QFile& f, const QString& caminho)
{
    QString problema;
    if (!plat::openRegularFile(f, caminho, &problema))
        throw EtkvCompress(QStringLiteral("Não foi possível ler o arquivo compactado \"%1\": %2").arg(caminho, problema));
}

struct ApagaLeitor { void operator()(struct archive* a) const { archive_read_free(a); } };
using Leitor = std::unique_ptr<struct archive, ApagaLeitor>;

// An open ZIP reader over `caminho` from byte `base` on.
class Leitura {
public:
    Leitura(const QString& caminho, qint64 base) : m_caminho(caminho)
    {
        m_fonte.base = base;
        abreArquivo(m_fonte.arquivo, caminho);
        if (!m_fonte.arquivo.seek(base))
            throw EtkvCompress(QStringLiteral("Não foi possível ler o arquivo compactado \"%1\": %2")
                                   .arg(caminho, m_fonte.arquivo.errorString()));
        m_a.reset(archive_read_new());
        if (!m_a) throw EtkvCompress(QStringLiteral("Memória insuficiente para ler \"%1\".").arg(caminho));
        archive_read_support_format_zip(m_a.get());
        archive_read_set_callback_data(m_a.get(), &m_fonte);
        archive_read_set_read_callback(m_a.get(), le);
        archive_read_set_skip_callback(m_a.get(), salta);
        archive_read_set_seek_callback(m_a.get(), posiciona);
        if (archive_read_open1(m_a.get()) != ARCHIVE_OK) danificado();
    }

    // The next entry, or null at the end.
    struct archive_entry* proxima()
    {
        struct archive_entry* e = nullptr;
        const int r = archive_read_next_header(m_a.get(), &e);
        if (r == ARCHIVE_EOF) return nullptr;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) danificado();
        return e;
    }

    struct archive* a() const { return m_a.get(); }

    [[noreturn]] void danificado() const
    {
        throw EtkvCompress(QStringLiteral("O arquivo compactado \"%1\" está danificado ou não pode ser lido: %2")
                               .arg(m_caminho, textoArchive(m_a.get())));
    }

private:
    LocaleUtf8 m_locale;    // first in, last out: outlives the reader
    QString m_caminho;
    Fonte m_fonte;
    Leitor m_a;
};

bool regular(struct archive_entry* e)
{
    return archive_entry_filetype(e) == AE_IFREG && !archive_entry_hardlink(e) && !archive_entry_symlink(e);
}

QList<TEntradaCompactada> lista(const QString& caminho, qint64 base)
{
    Leitura l(caminho, base);
    QList<TEntradaCompactada> r;
    while (struct archive_entry* e = l.proxima()) {
        TEntradaCompactada x;
        x.nome = nomeEntrada(e);
        x.tamanho = archive_entry_size_is_set(e) ? qint64(archive_entry_size(e)) : -1;
        x.arquivo = regular(e);
        r << x;
    }
    return r;
}

bool letraDeUnidade(const QString& s)
{
    return s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].isLetter() && s[0].unicode() < 128;
}

// Where an entry goes, as the parts of a path below the destination; nullopt when the entry
// yields no file name at all (skipped). Raises EtkvCompressNome for a name that would leave
// the destination.
std::optional<QStringList> destinoEntrada(const QString& arquivo, const QString& nome, bool semCaminhos)
{
    QString n = nome;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (semCaminhos) {
        QString base = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
        if (letraDeUnidade(base)) base = base.mid(2);
        if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) return std::nullopt;
        return QStringList{base};
    }
    if (n.startsWith(QLatin1Char('/')) || letraDeUnidade(n))
        throw EtkvCompressNome(QStringLiteral("O arquivo compactado \"%1\" contém um nome fora da pasta de destino: "
                                              "\"%2\"").arg(arquivo, nome));
    QStringList partes;
    for (const QString& p : n.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".")) continue;
        if (p == QLatin1String(".."))
            throw EtkvCompressNome(QStringLiteral("O arquivo compactado \"%1\" contém um nome fora da pasta de destino: "
                                                  "\"%2\"").arg(arquivo, nome));
        partes << p;
    }
    if (partes.isEmpty()) return std::nullopt;
    return partes;
}

// The folder for the parts before the last, created as needed below `pasta`. An existing
// folder is matched without regard to case; one that is a link is refused.
QString pastaPara(const QString& arquivo, const QString& pasta, const QStringList& partes)
{
    QString atual = plat::withSlash(pasta);
    for (qsizetype k = 0; k + 1 < partes.size(); ++k) {
        const QString achado = plat::resolveNoCase(atual, partes[k]);
        if (achado.isEmpty()) {
            if (!QDir().mkdir(atual + partes[k]))
                throw EtkvCompress(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(atual + partes[k]));
            atual += partes[k] + QLatin1Char('/');
            continue;
        }
        const QFileInfo info(atual + achado);
        if (info.isSymLink() || !info.isDir())
            throw EtkvCompressNome(QStringLiteral("O arquivo compactado \"%1\" contém um nome fora da pasta de destino: "
                                                  "\"%2\"").arg(arquivo, partes.join(QLatin1Char('/'))));
        atual += achado + QLatin1Char('/');
    }
    return atual;
}

// The scratch folder of one expansion: inside the destination (so its files move into place
// by rename, on the same disk) and named as our temporaries are, so what a killed run left
// goes at the next start. Removed with whatever it still holds.
class Rascunho {
public:
    Rascunho(const QString& pasta, const QString& arquivo)
    {
        QByteArray modelo = QFile::encodeName(plat::withSlash(pasta) + QLatin1Char('.') + QFileInfo(arquivo).fileName()
                                              + QStringLiteral(".tmp-XXXXXX"));
        if (!::mkdtemp(modelo.data()))
            throw EtkvCompress(QStringLiteral("Não foi possível expandir \"%1\" em \"%2\": %3")
                                   .arg(arquivo, pasta, plat::systemErrorText(errno)));
        m_pasta = plat::withSlash(QFile::decodeName(modelo));
    }
    ~Rascunho() { QDir(m_pasta).removeRecursively(); }
    Rascunho(const Rascunho&) = delete;
    Rascunho& operator=(const Rascunho&) = delete;
    const QString& pasta() const { return m_pasta; }

private:
    QString m_pasta;
};

[[noreturn]] void alemDoLimite(const QString& caminho)
{
    throw EtkvCompress(QStringLiteral("O arquivo compactado \"%1\" expande-se além do limite de %2 bytes.")
                           .arg(caminho).arg(kLimiteExpansao));
}

void fsyncPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int expande(const QString& caminho, qint64 base, const QString& pasta, bool semCaminhos,
            const TProgressoCompactacao& progresso, const TFiltroExpansao& aceita)
{
    auto aceito = [&](const std::optional<QStringList>& partes) {
        return partes && (!aceita || aceita(partes->constLast()));
    };
    // First the whole listing: a hostile name refuses the archive before anything is written,
    // and so does an archive whose entries say they unpack to more than the limit.
    const QList<TEntradaCompactada> entradas = lista(caminho, base);
    int total = 0;
    qint64 declarado = 0;
    for (const TEntradaCompactada& x : entradas) {
        if (!x.arquivo || !aceito(destinoEntrada(caminho, x.nome, semCaminhos))) continue;
        ++total;
        if (x.tamanho > 0) {
            if (x.tamanho > kLimiteExpansao - declarado) alemDoLimite(caminho);
            declarado += x.tamanho;
        }
    }

    if (!QDir().mkpath(pasta))
        throw EtkvCompress(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));

    // Every accepted file goes to the scratch folder first; only a complete expansion is moved
    // into place, so a refused archive leaves the destination as it was.
    const Rascunho rascunho(pasta, caminho);
    struct Expandido {
        QStringList partes;
        QString temporario;
    };
    std::vector<Expandido> expandidos;
    Leitura l(caminho, base);
    qint64 escritos = 0;
    QByteArray bloco(int(kBloco), Qt::Uninitialized);
    while (struct archive_entry* e = l.proxima()) {
        if (!regular(e)) continue;
        const std::optional<QStringList> partes = destinoEntrada(caminho, nomeEntrada(e), semCaminhos);
        if (!aceito(partes)) continue;
        if (progresso) progresso(int(expandidos.size()) + 1, total, partes->constLast());
        const qint64 tamanhoDito = archive_entry_size_is_set(e) ? qint64(archive_entry_size(e)) : -1;
        // Numbered names: the stored name never becomes a path before it was checked in place.
        const QString temporario = rascunho.pasta() + QString::number(expandidos.size());
        try {
            plat::FileWriter f(temporario, plat::withSlash(pasta) + partes->join(QLatin1Char('/')));
            qint64 desta = 0;
            for (;;) {
                const la_ssize_t n = archive_read_data(l.a(), bloco.data(), size_t(bloco.size()));
                if (n == 0) break;
                if (n < 0) l.danificado();
                escritos += n;
                desta += n;
                if (escritos > kLimiteExpansao) alemDoLimite(caminho);
                if (tamanhoDito >= 0 && desta > tamanhoDito)
                    throw EtkvCompress(QStringLiteral("O arquivo compactado \"%1\" está danificado: \"%2\" tem mais dados do que diz ter.")
                                           .arg(caminho, partes->join(QLatin1Char('/'))));
                f.write(bloco.constData(), n);
            }
            f.finish();
        } catch (const EtkvCompress&) {
            throw;
        } catch (const std::exception& x) {
            throw EtkvCompress(plat::exceptionText(x));
        }
        // The file's own time, as ZIP tools restore it.
        if (archive_entry_mtime_is_set(e)) {
            const struct timespec tempos[2] = {{0, UTIME_OMIT}, {time_t(archive_entry_mtime(e)), 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(temporario).constData(), tempos, 0);
        }
        expandidos.push_back({*partes, temporario});
    }

    // Where each file goes, checked for all before the first one moves. An existing file is
    // replaced under its own spelling, so a name in other letter case does not twin it.
    std::vector<QString> destinos;
    QHash<QString, QString> porNome;   // lower-case path -> the spelling in use
    for (const Expandido& x : expandidos) {
        const QString dir = pastaPara(caminho, pasta, x.partes);
        const QString nome = x.partes.constLast();
        const QString chave = (dir + nome).toLower();
        QString destino = porNome.value(chave);
        if (destino.isEmpty()) {
            const QString existente = plat::resolveNoCase(dir, nome);
            if (!existente.isEmpty()) {
                const QFileInfo info(dir + existente);
                if (info.isDir() && !info.isSymLink())
                    throw EtkvCompress(QStringLiteral("Já existe uma pasta com o nome \"%1\".").arg(dir + existente));
            }
            destino = dir + (existente.isEmpty() ? nome : existente);
            porNome.insert(chave, destino);
        }
        destinos.push_back(destino);
    }
    QSet<QString> pastas;
    for (std::size_t k = 0; k < expandidos.size(); ++k) {
        if (::rename(QFile::encodeName(expandidos[k].temporario).constData(), QFile::encodeName(destinos[k]).constData()) != 0)
            throw EtkvCompress(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(destinos[k], plat::systemErrorText(errno)));
        pastas.insert(QFileInfo(destinos[k]).absolutePath());
    }
    for (const QString& p : pastas) fsyncPasta(p);
    return int(expandidos.size());
}

// ---- Writing

struct Destino {
    std::optional<plat::FileWriter> arquivo;
    QString falha;      // why the last write failed, as the file layer says it
};

la_ssize_t escreve(struct archive* a, void* dados, const void* buffer, size_t tamanho)
{
    auto* d = static_cast<Destino*>(dados);
    try {
        d->arquivo->write(static_cast<const char*>(buffer), qint64(tamanho));
    } catch (const std::exception& e) {
        d->falha = plat::exceptionText(e);
        archive_set_error(a, EIO, "%s", d->falha.toUtf8().constData());
        return -1;
    }
    return la_ssize_t(tamanho);
}

struct ApagaEscritor { void operator()(struct archive* a) const { archive_write_free(a); } };
struct ApagaEntrada { void operator()(struct archive_entry* e) const { archive_entry_free(e); } };

void compactaEm(const QString& temporario, const QString& destinoFinal, const QStringList& arquivos,
                const TProgressoCompactacao& progresso)
{
    const LocaleUtf8 locale;
    Destino d;
    // A failed write says it in the file layer's words ("… sem espaço em disco").
    auto falha = [&](const QString& motivo) {
        return EtkvCompress(!d.falha.isEmpty() ? d.falha
                                               : QStringLiteral("Não foi possível criar o arquivo compactado \"%1\": %2").arg(destinoFinal, motivo));
    };
    try {
        d.arquivo.emplace(temporario);
        d.arquivo->write(kInicio, sizeof kInicio);
    } catch (const std::exception& e) {
        throw EtkvCompress(plat::exceptionText(e));
    }

    std::unique_ptr<struct archive, ApagaEscritor> a(archive_write_new());
    if (!a) throw falha(QStringLiteral("memória insuficiente"));
    archive_write_set_format_zip(a.get());
    archive_write_zip_set_compression_deflate(a.get());
    archive_write_set_options(a.get(), "zip:hdrcharset=UTF-8");
    // The fastest deflate: a whole session (17 MB of tables at 10,000 productions) is packed
    // at every close; the default level took four times as long for an archive a quarter
    // smaller. Any level reads back the same.
    archive_write_set_options(a.get(), "zip:compression-level=1");
    archive_write_set_bytes_per_block(a.get(), 0);
    if (archive_write_open(a.get(), &d, nullptr, escreve, nullptr) != ARCHIVE_OK) throw falha(textoArchive(a.get()));

    QByteArray bloco(int(kBloco), Qt::Uninitialized);
    for (qsizetype k = 0; k < arquivos.size(); ++k) {
        const QString& origem = arquivos[k];
        const QFileInfo info(origem);
        if (progresso) progresso(int(k + 1), int(arquivos.size()), info.fileName());
        QFile f;
        QString problema;
        if (!plat::openRegularFile(f, origem, &problema))
            throw falha(QStringLiteral("não foi possível ler \"%1\": %2").arg(origem, problema));
        std::unique_ptr<struct archive_entry, ApagaEntrada> e(archive_entry_new());
        archive_entry_set_pathname_utf8(e.get(), info.fileName().toUtf8().constData());
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0644);
        archive_entry_set_size(e.get(), f.size());
        archive_entry_set_mtime(e.get(), info.lastModified().toSecsSinceEpoch(), 0);
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK) throw falha(textoArchive(a.get()));
        qint64 lidos = 0;
        for (;;) {
            const qint64 n = f.read(bloco.data(), bloco.size());
            if (n < 0) throw falha(QStringLiteral("não foi possível ler \"%1\": %2").arg(origem, f.errorString()));
            if (n == 0) break;
            lidos += n;
            if (archive_write_data(a.get(), bloco.constData(), size_t(n)) != la_ssize_t(n)) throw falha(textoArchive(a.get()));
        }
        if (lidos != archive_entry_size(e.get()))
            throw falha(QStringLiteral("o arquivo \"%1\" mudou durante a compactação").arg(origem));
    }
    if (archive_write_close(a.get()) != ARCHIVE_OK) throw falha(textoArchive(a.get()));
    try {
        d.arquivo->finish();
    } catch (const std::exception& e) {
        throw EtkvCompress(plat::exceptionText(e));
    }
}

[[noreturn]] void tipoNaoSuportado(const QString& arquivo)
{
    throw EtkvCompressTipo(QStringLiteral("Tipo de compactação do arquivo \"%1\" não é suportado").arg(arquivo));
}

} // namespace

QByteArray InicioLH5() { return QByteArray(kInicio, sizeof kInicio); }

TTipoCompactacao TipoPeloInicio(const QByteArray& inicio)
{
    if (inicio.startsWith(InicioLH5())) return TTipoCompactacao::LH5;
    if (inicio.startsWith(QByteArrayLiteral("PK\x03\x04"))) return TTipoCompactacao::ZIP;
    return TTipoCompactacao::Desconhecido;
}

TTipoCompactacao TipoCompactacao(const QString& arquivo)
{
    QFile f;
    abreArquivo(f, arquivo);
    return TipoPeloInicio(f.read(sizeof kInicio));
}

int TtkvCompress::Compacta(const QString& arquivoDestino, const QStringList& arquivos, const TProgressoCompactacao& progresso)
{
    if (arquivoDestino.isEmpty()) throw EtkvCompress(QStringLiteral("Falta o nome do arquivo compactado."));
    try {
        plat::atomicWriteWith(arquivoDestino, [&](const QString& temporario) {
            compactaEm(temporario, arquivoDestino, arquivos, progresso);
        });
    } catch (const EtkvCompress&) {
        throw;
    } catch (const std::exception& e) {
        throw EtkvCompress(plat::exceptionText(e));
    }
    return int(arquivos.size());
}

QList<TEntradaCompactada> TtkvCompress::Lista(const QString& arquivo)
{
    if (TipoCompactacao(arquivo) != TTipoCompactacao::LH5) tipoNaoSuportado(arquivo);
    return lista(arquivo, kBaseLH5);
}

int TtkvCompress::Expande(const QString& arquivo, const QString& pasta, bool semCaminhos, const TProgressoCompactacao& progresso,
                          const TFiltroExpansao& aceita)
{
    if (TipoCompactacao(arquivo) != TTipoCompactacao::LH5) tipoNaoSuportado(arquivo);
    return expande(arquivo, kBaseLH5, pasta, semCaminhos, progresso, aceita);
}

QList<TEntradaCompactada> TtkvZip::Lista(const QString& arquivo)
{
    if (TipoCompactacao(arquivo) != TTipoCompactacao::ZIP) tipoNaoSuportado(arquivo);
    return lista(arquivo, 0);
}

int TtkvZip::Expande(const QString& arquivo, const QString& pasta, bool semCaminhos, const TProgressoCompactacao& progresso,
                     const TFiltroExpansao& aceita)
{
    if (TipoCompactacao(arquivo) != TTipoCompactacao::ZIP) tipoNaoSuportado(arquivo);
    return expande(arquivo, 0, pasta, semCaminhos, progresso, aceita);
}

QList<TEntradaCompactada> ListaArquivoCompactado(const QString& arquivo)
{
    switch (TipoCompactacao(arquivo)) {
    case TTipoCompactacao::LH5: return lista(arquivo, kBaseLH5);
    case TTipoCompactacao::ZIP: return lista(arquivo, 0);
    case TTipoCompactacao::Desconhecido: break;
    }
    tipoNaoSuportado(arquivo);
}

int ExpandeArquivoCompactado(const QString& arquivo, const QString& pasta, bool semCaminhos,
                             const TProgressoCompactacao& progresso, const TFiltroExpansao& aceita)
{
    switch (TipoCompactacao(arquivo)) {
    case TTipoCompactacao::LH5: return expande(arquivo, kBaseLH5, pasta, semCaminhos, progresso, aceita);
    case TTipoCompactacao::ZIP: return expande(arquivo, 0, pasta, semCaminhos, progresso, aceita);
    case TTipoCompactacao::Desconhecido: break;
    }
    tipoNaoSuportado(arquivo);
}
