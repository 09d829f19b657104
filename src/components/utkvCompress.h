#pragma once
// Archives of working-store files: the reference archive of the tables folder and the
// session backups. An archive holds a flat set of files stored under their bare names.
//
// Kinds, recognised by the first bytes of the file:
//   - our own: the eight bytes "SPIS", 0x1A, "LH5", then a ZIP stream (deflate) — written
//     and read;
//   - ZIP: "PK", 3, 4 — read only (archives made by the usual ZIP tools).
//
// Reading never trusts the archive: the archive itself must be a regular file (a FIFO in its
// place is refused, not waited on); only regular entries are expanded (folders, links and
// devices are skipped), and of those only the names the caller accepts; no name may leave the
// destination folder (absolute names, drive letters and ".." are refused, and so is a folder
// of the destination that is a link); an archive whose entries say they unpack to more than
// the limit is refused before anything is written. Everything is expanded into a scratch
// folder inside the destination (".ARCHIVE.tmp-XXXXXX") and moved into place only when the
// whole archive was read: a refused archive leaves the destination as it was. An existing
// file whose name differs only in letter case is replaced, not twinned. QtCore and libarchive
// only.
#include "platform/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Every failure of packing or unpacking; the text is meant for the professor.
DEX_DECLARE_EXCEPTION(EtkvCompress, plat::Exception)
// The file starts like no archive kind we read.
DEX_DECLARE_EXCEPTION(EtkvCompressTipo, EtkvCompress)
// An entry's name would leave the destination folder; nothing was expanded.
DEX_DECLARE_EXCEPTION(EtkvCompressNome, EtkvCompress)

enum class TTipoCompactacao { Desconhecido, LH5, ZIP };

// The eight bytes every archive we write starts with.
QByteArray InicioLH5();
// The kind given by the first bytes of a file (at most eight are looked at; the ZIP test
// uses the first four). Shorter starts that match nothing are Desconhecido.
TTipoCompactacao TipoPeloInicio(const QByteArray& inicio);
// Reads the first bytes of `arquivo`; raises EtkvCompress when it cannot be read.
TTipoCompactacao TipoCompactacao(const QString& arquivo);

struct TEntradaCompactada {
    QString nome;           // as stored, folders separated by '/'
    qint64 tamanho = -1;    // unpacked size; -1 when the archive does not say
    bool arquivo = true;    // a regular file; anything else is never expanded
};

// Called before each file: its position (from 1), the number of files and its name.
using TProgressoCompactacao = std::function<void(int posicao, int total, const QString& nome)>;

// The most an expansion writes: an archive whose entries say they unpack to more is refused
// before anything is written, one that unpacks to more than it said midway.
inline constexpr qint64 kLimiteExpansao = qint64(1) << 30;

// Which files of an archive are expanded, by their bare name (the last part of the stored
// name); an empty filter takes every regular file. The others are skipped silently.
using TFiltroExpansao = std::function<bool(const QString& nome)>;

// Our archive kind.
class TtkvCompress {
public:
    // Writes a new archive with the files (full paths), each stored under its bare name,
    // through a temporary file renamed over `arquivoDestino`: when anything fails the
    // previous archive stays as it was. Returns the number of files packed (all of them);
    // raises EtkvCompress on failure.
    static int Compacta(const QString& arquivoDestino, const QStringList& arquivos,
                        const TProgressoCompactacao& progresso = {});
    static QList<TEntradaCompactada> Lista(const QString& arquivo);
    // Expands every accepted file into `pasta` (created as needed), overwriting. With
    // `semCaminhos` the stored folders are dropped. Returns the number of files written.
    static int Expande(const QString& arquivo, const QString& pasta, bool semCaminhos,
                       const TProgressoCompactacao& progresso = {}, const TFiltroExpansao& aceita = {});
};

// ZIP archives: listing and expansion only.
class TtkvZip {
public:
    static QList<TEntradaCompactada> Lista(const QString& arquivo);
    static int Expande(const QString& arquivo, const QString& pasta, bool semCaminhos,
                       const TProgressoCompactacao& progresso = {}, const TFiltroExpansao& aceita = {});
};

// Either kind, decided by the first bytes. Another start raises EtkvCompressTipo with
// "Tipo de compactação do arquivo "<arquivo>" não é suportado".
QList<TEntradaCompactada> ListaArquivoCompactado(const QString& arquivo);
int ExpandeArquivoCompactado(const QString& arquivo, const QString& pasta, bool semCaminhos,
                             const TProgressoCompactacao& progresso = {}, const TFiltroExpansao& aceita = {});
